// Reconnect logs in again only with the remembered password: the session
// keeps no password of its own once the login went out.
#include "collab_fixture.h"

using namespace collab_test;

namespace {

class Reconnect : public ClientFixture {};

TEST_F(Reconnect, WithoutARememberedPasswordItAsksForTheLoginAndSendsNoOldPassword)
{
    db.Login("anna", "secret");
    ASSERT_TRUE(waitFor([&] { return !peer.received().isEmpty(); }));
    EXPECT_EQ(peer.received().first(), "1,anna,secret,");
    peer.close();
    ASSERT_TRUE(waitFor([&] { return !db.Connected; }));

    db.Reconnect();
    EXPECT_TRUE(waitFor([&] { return windows.events.contains("login dialog"); }));
    EXPECT_FALSE(db.Connected) << "nothing to log in with: no connection is made";
}

} // namespace
