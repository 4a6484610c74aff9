// The collaboration client as the program wires it into the main window: the
// network menu of the Project menu, and a server project that loses its server,
// stays editable, says so in the caption and saves locally with Save As.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "collab/DataModule.h"
#include "collab/live_fixture.h"
#include "foundation/Langs.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ui/InterfaceHooks.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "support/TestEnv.h"
#include "app_fixture.h"
#include "view/window/MainWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace collab_test;

namespace {

class NetworkMenuTest : public app_test::ProgramWindowTest {
protected:
    // The window and the layers above it, in start-up's order.
    void start()
    {
        makeWindow();
        app_test::CloseProjectLists(form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QMenu *projectMenu() const { return form->menuBar()->findChild<QMenu *>(QStringLiteral("NProjectMenu")); }
    TSceneObject *named(const QString &name) const
    {
        for (int i = 1; i <= scene().MaxObjNum(); ++i)
            if (TSceneObject *o = scene().Object(i); o && o->GetName() == name)
                return o;
        return nullptr;
    }
};

TEST_F(NetworkMenuTest, CtrlShiftNShowsTheNetworkMenuOfTheProjectMenuInTheWindowsLanguage)
{
    start();
    QAction *menu = action("itmNetworkMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(projectMenu()->actions().contains(menu));
    EXPECT_FALSE(menu->isVisible());
    const QList<QAction *> items = projectMenu()->actions();
    EXPECT_LT(items.indexOf(menu), items.indexOf(action("NExit")));

    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(menu->isVisible());
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(menu->isVisible());

    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    EXPECT_EQ(menu->text(), QString::fromUtf8("Сеть"));
    EXPECT_EQ(action("NReconnect")->text(), QString::fromUtf8("Переподключиться к текущему проекту"));
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(action("NDisconnect")->text(), "Disconnect");
    EXPECT_EQ(action("NLoginOnServer")->text(), "Login on server");
}

// The real server, one user who made the project and a note in it, and the
// program logged in as another member of it.
TEST_F(NetworkMenuTest, AfterDisconnectTheProjectStaysEditableSaysOfflineAndSaveAsWritesItLocally)
{
    QTemporaryDir serverDir;
    ServerProcess server(serverDir.filePath("server.sqlite"));
    ASSERT_TRUE(server.start());
    Client anna(server.port());
    ASSERT_TRUE(anna.connectAndLogin("anna", true));
    Client bob(server.port()); // registers bob for the program to log in as
    ASSERT_TRUE(bob.connectAndLogin("bob", true));
    const int project = anna.createProject("Shared");
    ASSERT_NE(project, 0);
    anna.db.SendMessage({14, project, bob.db.UserID, 2});
    ASSERT_TRUE(anna.open(project));
    anna.note("from anna", 3, 3);
    ASSERT_TRUE(waitFor([&] { return anna.named("from anna")->ServerId != 0; }));
    bob.db.Disconnect();

    start();
    form->Settings().ServerPort = QString::number(server.port());
    // Reconnect logs in again with the password remembered with the login.
    form->Settings().RememberPassword = true;
    ASSERT_TRUE(form->Settings().WriteProtectedSetting("USERS", "LastEnteredPassword", "pw-bob"));
    ASSERT_TRUE(db().Connect(form->Settings().ServerIP));
    db().Login("bob", "pw-bob");
    ASSERT_TRUE(waitFor([&] { return db().UserID != 0; }));
    db().OpenProject(project, 2, "Shared");
    ASSERT_TRUE(waitFor([&] { return scene().ServerProjectId == project && !db().Loading(); }, 10000));
    ASSERT_TRUE(named("from anna"));
    EXPECT_EQ(form->windowTitle(), "Server scene Shared - Quorvane (bob)");

    action("NDisconnect")->trigger();
    ASSERT_TRUE(waitFor([&] { return !db().Connected; }));
    EXPECT_EQ(form->windowTitle(), "Server scene Shared - Quorvane (bob) [offline]");
    EXPECT_EQ(scene().ServerProjectId, project) << "the project stays open";
    ASSERT_TRUE(named("from anna"));
    named("from anna")->SetName("renamed offline");
    TCreateArgs a;
    a.x = 8;
    a.y = 8;
    a.name = "made offline";
    a.mode = TPlaceMode::ExactCell;
    a.parent = scene().RootContainer();
    ASSERT_TRUE(ObjectFactory::Instance().Create(scene(), QStringLiteral("TNote"), a));

    // Save As through its file dialog.
    const QString file = dir.filePath("offline copy.qvx");
    // Until the dialog takes the answer: one that comes while it is still
    // being laid out is not taken. The name is typed into its name box:
    // selectFile leaves the box alone while it has the focus, as it has in a
    // save dialog that is showing, and the dialog would save under its folder.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(file);
                QMetaObject::invokeMethod(d, "accept");
            }
    });
    answer.start(100);
    action("NSaveProjectAs")->trigger();
    answer.stop();
    ASSERT_TRUE(QFileInfo::exists(file));
    TScene saved;
    IProjectFileHost host;
    ASSERT_TRUE(ProjectFile(saved, host).LoadFromFile(file, false));
    QStringList names;
    for (int i = 2; i <= saved.MaxObjNum(); ++i)
        if (TSceneObject *o = saved.Object(i))
            names << o->GetName();
    EXPECT_TRUE(names.contains("renamed offline")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("made offline")) << names.join(", ").toStdString();

    // Reconnecting opens the server's project again: online, as stored there.
    action("NReconnect")->trigger();
    ASSERT_TRUE(waitFor([&] { return db().Connected && named("from anna") && !db().Loading(); }, 10000));
    EXPECT_EQ(scene().ServerProjectId, project);
    EXPECT_EQ(form->windowTitle(), "Server scene Shared - Quorvane (bob)");
}

} // namespace
