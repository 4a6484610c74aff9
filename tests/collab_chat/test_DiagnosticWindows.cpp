// The loading, message-queue and server-log windows: one of each at a time,
// the loading text a second call leaves alone, the undo list shown once, and
// no password of a login or a registration in any of them.
#include "collab/collab_fixture.h"
#include "collab/diag/DiagnosticWindows.h"
#include "foundation/ui/SkinButtons.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

using namespace collab_test;

namespace {

// processEvents alone does not run deleteLater'd deletions here, so the second call destroys
// closed windows at once. Tests then see Current() as null, and no window outlives its test.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(LoadingWindow, ASecondTextWhileOpenLeavesTheFirst)
{
    // With no window open this changes nothing and opens none.
    TfrmLoading::SetLoadingText("before"); // no window: nothing
    EXPECT_EQ(TfrmLoading::Current(), nullptr);
    TfrmLoading::ShowLoading("Loading server scene...");
    TfrmLoading *w = TfrmLoading::Current();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // While a window is open, a second ShowLoading reuses it and keeps the first text; only
    // SetLoadingText replaces it.
    TfrmLoading::ShowLoading("Uploading root objects (0/3)");
    EXPECT_EQ(TfrmLoading::Current(), w);
    EXPECT_EQ(w->lblLoading()->text(), "Loading server scene...");
    TfrmLoading::SetLoadingText("Loading server scene... (1/2 objects loaded)");
    EXPECT_EQ(w->lblLoading()->text(), "Loading server scene... (1/2 objects loaded)");

    // The user cannot dismiss it.
    EXPECT_FALSE(w->ButtonCancel()->isEnabled());
    EXPECT_TRUE(w->ButtonOk()->isHidden());
    // The close request is refused, and the window stays visible.
    w->close();
    EXPECT_TRUE(w->isVisible());

    // Current() is cleared at once, before the widget is deleted. settle() lets the old widget go
    // so the next ShowLoading starts a fresh window with its own text.
    TfrmLoading::CloseLoading();
    EXPECT_EQ(TfrmLoading::Current(), nullptr);
    settle();
    TfrmLoading::ShowLoading("again");
    EXPECT_EQ(TfrmLoading::Current()->lblLoading()->text(), "again");
    TfrmLoading::CloseLoading();
    settle();
}

TEST(MessageQueueWindow, OpeningTwiceShowsTheUndoListOnceAndThenTheMessages)
{
    // Not buffered: the memo checked below has no trace of this message.
    TfrmMessageQueue::AddMessage({"26", "anna:x"}); // not open: kept nowhere
    const QStringList undo = {"oid=3,cmd=1", "oid=4,cmd=1"};
    TfrmMessageQueue::ShowMessageQueue(undo);
    // Opening again with the same list does not add a second undo block.
    TfrmMessageQueue::ShowMessageQueue(undo);
    TfrmMessageQueue *w = TfrmMessageQueue::Current();
    ASSERT_NE(w, nullptr);
    TfrmMessageQueue::AddMessage({"26", "anna:hi, you"});
    // A header line, then one line per undo entry, then messages as comma-separated fields. The
    // field holding a comma is quoted, and there is no trailing newline.
    EXPECT_EQ(w->SCMemo1()->toPlainText(), "--- Undo ---\noid=3,cmd=1\noid=4,cmd=1\n26,\"anna:hi, you\"");
    w->close();
    settle();
    // Closing deletes the window, so after settle() the static pointer is null.
    EXPECT_EQ(TfrmMessageQueue::Current(), nullptr);
}

// The client with the server log and the message queue as the program wires them.
struct LogWindows : Windows {
    // Received fields go to both windows, but sent ones only to the server log (MessageSent
    // below). This is why the queue shows no sent lines.
    void MessageReceived(const QStringList &fields) override
    {
        TfrmMessageQueue::AddMessage(fields);
        TfrmServerLog::AddReceived(fields);
    }
    void MessageSent(const QStringList &fields) override { TfrmServerLog::AddSent(fields); }
};

class ServerLogTest : public ClientFixture {
protected:
    // Closes whichever windows a test left open and settles, so their static Current() pointers
    // are null before the next test.
    void TearDown() override
    {
        // The casts give the initializer list one element type.
        for (QWidget *w : {static_cast<QWidget *>(TfrmServerLog::Current()),
                           static_cast<QWidget *>(TfrmMessageQueue::Current())})
            if (w)
                w->close();
        settle();
    }
    LogWindows logWindows;
};

TEST_F(ServerLogTest, PasswordsOfLoginAndRegistrationNeverReachTheWindows)
{
    db.windows = &logWindows;
    TfrmServerLog::ShowServerLog();
    TfrmServerLog *log = TfrmServerLog::Current();
    ASSERT_NE(log, nullptr);
    TfrmServerLog::ShowServerLog();
    EXPECT_EQ(TfrmServerLog::Current(), log) << "one at a time";
    EXPECT_TRUE(log->windowFlags() & Qt::WindowStaysOnTopHint);
    // Opened with an empty undo list, it still shows the "--- Undo ---" header (checked below).
    TfrmMessageQueue::ShowMessageQueue({});

    db.Login("anna", "s3cret-pw");
    // Registration: its third field is a password, like the login's.
    db.SendMessage({8, "bob", "other-s3cret", "English", "Bob", "B", "b@x"});
    db.SendMessage({26, 7, "anna:s3cret-pw is not typed here"});
    feed(msg("1,5,anna"));
    // The three sent messages; the fed line is a received one.
    ASSERT_TRUE(waitFor([&] { return peer.received().size() == 3; }));
    // Masking happens only on the way to the windows; the socket gets the real password.
    EXPECT_EQ(peer.received().first(), "1,anna,s3cret-pw,") << "the server still gets it";

    const QString shown = log->Memo()->toPlainText();
    // Sent lines start with "> ", received with "< ". Only the password field of the login and
    // registration turns into "***". A chat text that holds the same word is shown as typed.
    EXPECT_EQ(shown, "> 1,anna,***,\n> 8,bob,***,English,Bob,B,b@x\n> 26,7,\"anna:s3cret-pw is not typed here\"\n"
                     "< 1,5,anna");
    EXPECT_FALSE(shown.contains("other-s3cret"));
    EXPECT_EQ(TfrmMessageQueue::Current()->SCMemo1()->toPlainText(), "--- Undo ---\n1,5,anna");
    EXPECT_TRUE(log->ButtonYes()->isHidden() && log->ButtonNo()->isHidden() && log->ButtonCancelWide()->isHidden());
    // Points db back at the fixture's windows so nothing calls into logWindows after this test.
    db.windows = &windows;
}

// The masking is already done before MessageSent, so any Windows implementation gets "***". The
// login carries four fields, the last one empty.
TEST_F(ServerLogTest, EverySentMessageReachesTheWindowsMasked)
{
    struct Sent : Windows {
        QList<QStringList> sent;
        void MessageSent(const QStringList &f) override { sent << f; }
    } sent;
    db.windows = &sent;
    db.Login("anna", "pw");
    db.SendMessage({7, "anna"});
    db.windows = &windows;
    EXPECT_EQ(sent.sent, QList<QStringList>({{"1", "anna", "***", ""}, {"7", "anna"}}));
}

} // namespace
