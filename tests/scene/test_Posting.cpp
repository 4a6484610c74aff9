// Every class that goes to the server sends exactly one message 4 per change.
#include "records_fixture.h"
#include "scene/ObjectFactory.h"

using namespace records_test;

namespace {

// One class the factory makes, with the number its insert record must carry as "type".
struct PostingCase {
    const char *cls;
    int type; // the record's "type"
};

// gtest prints the parameter with this, so a failing case shows its class name.
void PrintTo(const PostingCase &c, std::ostream *os) { *os << c.cls; }

class Posting : public RecordsFixture, public ::testing::WithParamInterface<PostingCase> {
protected:
    // The fixture's setup runs first; then the fake server gets a user and next id and the scene a
    // server project id, all before any test makes an object.
    void SetUp() override
    {
        RecordsFixture::SetUp();
        fakes.server.userId = 5;
        fakes.server.nextId = 1000;
        scene->ServerProjectId = 3;
    }

    // Every class gets the same request: a 4 by 3 object named "item" in the root, at exactly cell
    // (2, 2).
    TSceneObject *make(const char *cls)
    {
        TCreateArgs a;
        a.x = 2;
        a.y = 2;
        a.name = QStringLiteral("item");
        a.mode = TPlaceMode::ExactCell;
        a.parent = root();
        a.sizeX = 4;
        a.sizeY = 3;
        return ObjectFactory::Instance().Create(*scene, QString::fromLatin1(cls), a);
    }

    // The messages sent since the last call.
    std::vector<std::pair<TServerOp, QString>> take()
    {
        // A moved-from vector is valid but unspecified, so the clear makes sure the next call
        // starts from empty.
        auto out = std::move(fakes.server.sent);
        fakes.server.sent.clear();
        return out;
    }
};

TEST_P(Posting, OneMessagePerChange)
{
    const PostingCase c = GetParam();
    TSceneObject *o = make(c.cls);
    ASSERT_NE(o, nullptr);
    // Kept so the object can still be looked up after Delete has removed it.
    const int num = o->objNum();

    auto sent = take();
    ASSERT_EQ(sent.size(), 1u) << "creation";
    EXPECT_EQ(sent[0].first, TServerOp::Insert);
    const NameValueRecord r = NameValueRecord::fromCommaText(sent[0].second);
    EXPECT_EQ(r.value("type"), QString::number(c.type));
    EXPECT_EQ(r.value("oid"), QString::number(num));

    o->SetTimelineY(2);
    sent = take();
    ASSERT_EQ(sent.size(), 1u) << "a change";
    EXPECT_EQ(sent[0].first, TServerOp::Update);

    EXPECT_TRUE(o->PostToServer(TServerOp::Update, true));
    EXPECT_EQ(take().size(), 1u) << "a direct post";

    o->Delete(true);
    sent = take();
    ASSERT_EQ(sent.size(), 1u) << "a deletion";
    EXPECT_EQ(sent[0].first, TServerOp::Delete);
    EXPECT_EQ(scene->Object(num), nullptr);
}

// The name generator makes each class name the instance's test name.
INSTANTIATE_TEST_SUITE_P(
    Classes, Posting,
    ::testing::Values(PostingCase{"TNote", 0}, PostingCase{"TArea", 1}, PostingCase{"TContact", 2},
                      PostingCase{"TFile", 3}, PostingCase{"TDirectory", 4},
                      PostingCase{"TShortCut", 5}, PostingCase{"TIndividuality", 6},
                      PostingCase{"TEventTask", 7}, PostingCase{"TEventHoliday", 8},
                      PostingCase{"TEventFlag", 9}, PostingCase{"TEventPrompt", 10}),
    [](const ::testing::TestParamInfo<PostingCase> &i) { return std::string(i.param.cls); });

} // namespace
