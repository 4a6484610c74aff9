// The chat and the diagnostic windows as the program wires them, against the
// real server: a line from another member reaches the chat pane and Chat.log,
// a line typed in the pane reaches the other member, the chat item shows once
// a server project is open, the debug menu opens the server log (no password
// in it) and the message queue, and a right changed on an object becomes the
// user's own level on it. In the open project the users list shows who is
// online, the chat's hints follow a language loaded, and "Properties" of the
// scene menu shows the project's properties.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "app_fixture.h"
#include "collab/DataModule.h"
#include "collab/chat/Chat.h"
#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatPane.h"
#include "collab/chat/FormChatWindow.h"
#include "collab/projects/ServerProjectDetails.h"
#include "collab/diag/DiagnosticWindows.h"
#include "collab/live_fixture.h"
#include "foundation/Langs.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ui/InterfaceHooks.h"
#include "scene/Scene.h"
#include "view/canvas/ContextMenus.h"
#include "view/window/MainWindow.h"
#include "view/window/ToolsPanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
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
    // The server; anna makes the project "Shared", grants bob Full on it and
    // opens it; bob, as whom the program logs in, is registered and logged
    // out again.
    void startShared()
    {
        m_server = std::make_unique<ServerProcess>(m_serverDir.filePath("server.sqlite"));
        ASSERT_TRUE(m_server->start());
        m_anna = std::make_unique<Client>(m_server->port());
        m_bob = std::make_unique<Client>(m_server->port());
        Client &anna = *m_anna, &bob = *m_bob;
        ASSERT_TRUE(anna.connectAndLogin("anna", true));
        ASSERT_TRUE(bob.connectAndLogin("bob", true));
        bob.db.Disconnect();
        project = anna.createProject("Shared");
        ASSERT_NE(project, 0);
        anna.db.SendMessage({14, project, bob.db.UserID, 2});
        ASSERT_TRUE(anna.open(project));
    }
    // The program logs in as bob and opens the project.
    bool openAsBob()
    {
        form->Settings().ServerPort = QString::number(m_server->port());
        if (!db().Connect(form->Settings().ServerIP))
            return false;
        db().Login("bob", "pw-bob");
        if (!waitFor([&] { return db().UserID != 0; }))
            return false;
        db().OpenProject(project, 2, "Shared");
        return waitFor([&] { return scene().ServerProjectId == project && !db().Loading(); }, 10000);
    }
    QTemporaryDir m_serverDir;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Client> m_anna, m_bob;
    int project = 0;
    QByteArray history() const
    {
        QFile f(SettingsFolder() + "Chat.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ChatWiringTest, ChatLinesGoBothWaysAndTheDebugMenuShowsTheTrafficWithoutPasswords)
{
    ASSERT_NO_FATAL_FAILURE(startShared());
    Client &anna = *m_anna;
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
    form->Settings().ServerPort = QString::number(m_server->port());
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

    db().OpenProject(project, 2, "Shared");
    ASSERT_TRUE(waitFor([&] { return scene().ServerProjectId == project && !db().Loading(); }, 10000));
    EXPECT_TRUE(action("NPanelChat")->isVisible());
    EXPECT_TRUE(users->isEnabled());

    // anna to the program: the pane and the history file.
    anna.db.SendMessage({26, project, "anna:hello <b>bob</b>"});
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

TEST_F(ChatWiringTest, InTheOpenProjectTheUsersListTheHintsAndTheScenePropertiesWork)
{
    ASSERT_NO_FATAL_FAILURE(startShared());
    Client &anna = *m_anna;
    start();
    ASSERT_TRUE(openAsBob());

    // "Refresh Users": anna is online; she leaves, and the list follows.
    TFormChatWindow &big = parts->Chat().Window();
    pane().PopupMenuChat()->findChild<QAction *>("itmGetUsers")->trigger();
    ASSERT_TRUE(waitFor([&] { return big.lstUsers()->count() == 1; }));
    EXPECT_EQ(big.lstUsers()->item(0)->text(), "anna");
    anna.db.Disconnect();
    ASSERT_TRUE(waitFor([&] { return big.lstUsers()->count() == 0; }));
    EXPECT_TRUE(pane().ChatBrowser()->toPlainText().contains("User anna disconnected!"));

    // A language loaded while the window is up: the hints the chat sets
    // itself, and the search edit's, follow it.
    QLineEdit *search = form->findChild<QLineEdit *>("EditTreeSearch");
    ASSERT_TRUE(search);
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    EXPECT_EQ(pane().btnClearLog()->toolTip(), QString::fromUtf8("Очистить журнал"));
    EXPECT_EQ(pane().btnSmile()->toolTip(), QString::fromUtf8("Вставить смайлик"));
    EXPECT_EQ(pane().btnUnroll()->toolTip(), QString::fromUtf8("Показать в большом окне"));
    EXPECT_EQ(big.lbl_users()->text(), QString::fromUtf8("Пользователи в сети: 0"));
    EXPECT_EQ(search->toolTip(), QString::fromUtf8("Поиск в списке"));
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(pane().btnClearLog()->toolTip(), "Clear Log");
    EXPECT_EQ(search->toolTip(), "Find in the list");

    // "Properties" of the scene menu on the root level: the open project's
    // properties, with bob's level on it, filled by the server.
    TCanvasContextMenus *menus = form->ContextMenus();
    menus->ShowMenu = [](QMenu &) {};
    menus->TreeRightClick(false, nullptr);
    QAction *properties = action("itmSceneProperties");
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->isVisible());
    int shownId = 0, shownLevel = -1;
    QString shownName;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        TdetailServerProjects *d = TdetailServerProjects::Current();
        if (!d || !d->isVisible() || d->edtName()->text().isEmpty())
            return;
        shownId = d->ProjectId;
        shownLevel = d->Level;
        shownName = d->edtName()->text();
        d->ButtonCancelClick();
    });
    closer.start(50);
    QTimer::singleShot(10000, [] {
        if (TdetailServerProjects *d = TdetailServerProjects::Current())
            d->ButtonCancelClick();
    });
    properties->trigger();
    EXPECT_EQ(TdetailServerProjects::Current(), nullptr);
    EXPECT_EQ(shownId, project);
    EXPECT_EQ(shownLevel, 2);
    EXPECT_EQ(shownName, "Shared");
}

} // namespace
