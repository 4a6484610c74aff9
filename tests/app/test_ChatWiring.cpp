// The chat and the diagnostic windows as the program wires them, against the
// real server: a line from another member reaches the chat pane and Chat.log,
// a line typed in the pane reaches the other member, the chat item shows once
// a server project is open, the debug menu opens the server log (no password
// in it) and the message queue, and a right changed on an object becomes the
// user's own level on it.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "app_fixture.h"
#include "collab/DataModule.h"
#include "collab/chat/Chat.h"
#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatPane.h"
#include "collab/diag/DiagnosticWindows.h"
#include "collab/live_fixture.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ui/InterfaceHooks.h"
#include "scene/Scene.h"
#include "view/window/MainWindow.h"
#include "view/window/ToolsPanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace collab_test;

namespace {

class ChatWiringTest : public app_test::ProgramWindowTest {
protected:
    void TearDown() override
    {
        if (TfrmServerLog *log = TfrmServerLog::Current())
            log->close();
        if (TfrmMessageQueue *queue = TfrmMessageQueue::Current())
            queue->close();
        ProgramWindowTest::TearDown();
    }
    void start()
    {
        makeWindow();
        app_test::CloseProjectLists(form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    TChatPane &pane() const { return parts->Chat().Pane(); }
    QByteArray history() const
    {
        QFile f(SettingsFolder() + "Chat.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ChatWiringTest, ChatLinesGoBothWaysAndTheDebugMenuShowsTheTrafficWithoutPasswords)
{
    QTemporaryDir serverDir;
    ServerProcess server(serverDir.filePath("server.sqlite"));
    ASSERT_TRUE(server.start());
    Client anna(server.port());
    ASSERT_TRUE(anna.connectAndLogin("anna", true));
    Client bob(server.port()); // registers bob for the program to log in as
    ASSERT_TRUE(bob.connectAndLogin("bob", true));
    bob.db.Disconnect();
    anna.db.SendMessage({10, "Shared", "", 2, false});
    struct Created : Windows {
        int id = 0;
        void SetCreatedProjectId(int p) override { id = p; }
    } created;
    anna.db.windows = &created;
    ASSERT_TRUE(waitFor([&] { return created.id != 0; }));
    anna.db.windows = &anna.windows;
    anna.db.SendMessage({14, created.id, bob.db.UserID, 2});
    ASSERT_TRUE(anna.open(created.id));
    anna.note("from anna", 3, 3);
    ASSERT_TRUE(waitFor([&] { return anna.named("from anna")->ServerId != 0; }));

    start();
    TToolsPanel *panel = ToolsAreaOf(form.get())->Panel();
    EXPECT_EQ(pane().parentWidget(), panel->PanelChat->Content());
    EXPECT_FALSE(action("NPanelChat")->isVisible()) << "no server project yet";
    QAction *users = pane().PopupMenuChat()->findChild<QAction *>("itmGetUsers");
    EXPECT_FALSE(users->isEnabled());

    // The server log, opened before the login, shows it with the password masked.
    ASSERT_TRUE(action("NServerLog"));
    action("NServerLog")->trigger();
    ASSERT_TRUE(TfrmServerLog::Current());
    form->Settings().ServerPort = QString::number(server.port());
    ASSERT_TRUE(db().Connect(form->Settings().ServerIP));
    db().Login("bob", "pw-bob");
    ASSERT_TRUE(waitFor([&] { return db().UserID != 0; }));
    const QString log = TfrmServerLog::Current()->Memo()->toPlainText();
    EXPECT_TRUE(log.startsWith("> 1,bob,***,\n< 1,")) << log.toStdString();
    EXPECT_FALSE(log.contains("pw-bob"));
    QFileInfoList files = QDir(SettingsFolder()).entryInfoList(QDir::Files);
    files << QFileInfo(ProgramLog().LogFolder() + ProgramLog().FileName());
    for (const QFileInfo &file : files) {
        if (!file.exists())
            continue;
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("pw-bob")) << file.fileName().toStdString();
    }

    db().OpenProject(created.id, 2, "Shared");
    ASSERT_TRUE(waitFor([&] { return scene().ServerProjectId == created.id && !db().Loading(); }, 10000));
    EXPECT_TRUE(action("NPanelChat")->isVisible());
    EXPECT_TRUE(users->isEnabled());

    // anna to the program: the pane and the history file.
    anna.db.SendMessage({26, created.id, "anna:hello <b>bob</b>"});
    ASSERT_TRUE(waitFor([&] { return pane().ChatBrowser()->toPlainText().contains("hello <b>bob</b>"); }));
    EXPECT_TRUE(pane().ChatBrowser()->BodyHtml().contains("anna: </font></b>"));
    EXPECT_TRUE(history().contains("anna: </font></b><br><font face=\"Tahoma\" style=\"font-size:8pt\">"
                                   "hello &lt;b&gt;bob&lt;/b&gt;</font><br>\r\n"));

    // The program to anna, typed in the pane.
    action("NPanelChat")->trigger();
    EXPECT_FALSE(panel->PanelChat->isHidden());
    QLineEdit *input = pane().edtChatMessage();
    input->setText("hi anna");
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return anna.windows.events.contains("chat bob:hi anna"); }));
    EXPECT_TRUE(pane().ChatBrowser()->BodyHtml().contains("color=0000FF"));
    EXPECT_EQ(history().count("\r\n"), 2);

    // "Undo/Redo fill": the undo records, then what arrives.
    action("NUndoRedoFill")->trigger();
    ASSERT_TRUE(TfrmMessageQueue::Current());
    EXPECT_TRUE(TfrmMessageQueue::Current()->SCMemo1()->toPlainText().startsWith("--- Undo ---"));

    // anna lowers bob's right on her note: bob's own level on it follows.
    TSceneObject *note = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (int i = 1; i <= scene().MaxObjNum() && !note; ++i)
            if (TSceneObject *o = scene().Object(i); o && o->GetName() == "from anna")
                note = o;
        return note != nullptr;
    }));
    const int shared = note->access_lvl;
    anna.db.SendMessage({38, qint64(anna.named("from anna")->ServerId), db().UserID, 1});
    ASSERT_TRUE(waitFor([&] { return note->self_access == 1; }));
    EXPECT_EQ(note->access_lvl, shared);
    EXPECT_TRUE(TfrmMessageQueue::Current()->SCMemo1()->toPlainText().contains("38,"));
}

} // namespace
