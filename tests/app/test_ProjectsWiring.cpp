// The server projects as the program wires them, against the real server: a
// login opens the project list, Create opens the properties whose Add User
// finds a user through the grant dialog, OK makes the project on the server
// with both users, and Open loads it; New then asks for another server
// project. "Show Projects" needs a login, and the
// editors' Access button reaches the object rights dialog.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "app_fixture.h"
#include "collab/DataModule.h"
#include "collab/live_fixture.h"
#include "collab/projects/GrantUserAccess.h"
#include "collab/projects/ObjectRights.h"
#include "collab/projects/ServerProjectDetails.h"
#include "collab/projects/ServerProjectsForm.h"
#include "editors/EditorHooks.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ui/InterfaceHooks.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/Scene.h"
#include "view/window/MainWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace collab_test;

namespace {

class ProjectsWiringTest : public app_test::ProgramWindowTest {
protected:
    void start()
    {
        makeWindow();
    }
    // A note at the top of the window's scene.
    TSceneObject *note(const QString &name, int x)
    {
        TCreateArgs a;
        a.x = x;
        a.y = 2;
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        a.parent = form->Scene().RootContainer();
        return ObjectFactory::Instance().Create(form->Scene(), QStringLiteral("TNote"), a);
    }
};

// Runs the steps one after the other from the event loop, each once its
// condition holds; the clicks go out queued, so a dialog they open runs its
// own loop while the steps go on.
class Script : public QObject {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_next >= m_steps.size() || !m_steps[m_next].ready())
                return;
            QTimer::singleShot(0, this, m_steps[m_next++].act);
        });
        m_timer.start(50);
    }
    bool done() const { return m_next == m_steps.size(); }
    size_t next() const { return m_next; }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

template <class T> bool shown(T *window) { return window && window->isVisible(); }

TEST_F(ProjectsWiringTest, ALoginOpensTheListWhereAProjectIsCreatedWithAUserAndOpened)
{
    QTemporaryDir serverDir;
    ServerProcess server(serverDir.filePath("server.sqlite"));
    ASSERT_TRUE(server.start());
    Client bob(server.port());
    ASSERT_TRUE(bob.connectAndLogin("bob", true));
    Client anna(server.port()); // registers anna, as whom the program logs in
    ASSERT_TRUE(anna.connectAndLogin("anna", true));
    anna.db.Disconnect();

    start();
    form->Settings().ServerPort = QString::number(server.port());
    auto list = [] { return TfrmServerProjects::Current(); };
    // Without a login Show Projects shows nothing.
    action("itmShowProjects")->trigger();
    EXPECT_FALSE(list());
    auto details = [] { return TdetailServerProjects::Current(); };
    auto grant = [] { return TfrmGrantUserAccess::Current(); };
    auto rowNamed = [&](const QString &name) -> QTreeWidgetItem * {
        if (!list())
            return nullptr;
        const auto rows = list()->gridProjects()->findItems(name, Qt::MatchExactly, TfrmServerProjects::ColName);
        return rows.isEmpty() ? nullptr : rows.first();
    };
    Script script({
        {[&] { return shown(list()); }, [&] { list()->btnCreateProject()->click(); }},
        {[&] { return shown(details()); },
         [&] {
             details()->edtName()->setText("Team");
             details()->btnAddUser()->click();
         }},
        {[&] { return shown(grant()); },
         [&] {
             grant()->edtUname()->setText("bob");
             grant()->btnFindUser()->click();
         }},
        {[&] { return shown(grant()) && !grant()->edtUID()->text().isEmpty(); },
         [&] {
             grant()->cmbAccess()->setCurrentIndex(2);
             grant()->ButtonOk()->click();
         }},
        {[&] { return !grant() && shown(details()) && details()->gridUsers()->topLevelItemCount() == 2; },
         [&] { details()->ButtonOk()->click(); }},
        {[&] { return !details() && rowNamed("Team"); },
         [&] {
             list()->gridProjects()->setCurrentItem(rowNamed("Team"));
             list()->btnOpen()->click();
         }},
    });
    ASSERT_TRUE(db().Connect(form->Settings().ServerIP));
    db().Login("anna", "pw-anna");
    ASSERT_TRUE(waitFor([&] { return script.done() && !list(); }, 20000)) << "stopped before step " << script.next();
    ASSERT_TRUE(waitFor([&] { return form->Scene().ServerProjectId != 0 && !db().Loading(); }, 10000));
    EXPECT_EQ(form->windowTitle(), "Server scene Team - Quorvane (anna)");

    // New while the server project is open asks for a new server project.
    bool asked = false;
    Script newProject({{[&] { return shown(details()); },
                        [&] {
                            asked = details()->IsNewProject && details()->ProjectId == -1;
                            details()->ButtonCancelClick();
                        }}});
    action("NNewProject")->trigger();
    ASSERT_TRUE(waitFor([&] { return newProject.done() && !details(); }));
    EXPECT_TRUE(asked);
    EXPECT_NE(form->Scene().ServerProjectId, 0) << "cancelled: the project stays open";

    // bob was granted Full on it.
    bob.windows.events.clear();
    bob.db.SendMessage({5});
    ASSERT_TRUE(waitFor([&] { return !bob.windows.events.filter("project row").isEmpty(); }));
    EXPECT_EQ(bob.windows.events.filter("project row"),
              QStringList({QStringLiteral("project row %1 Team 2").arg(form->Scene().ServerProjectId)}));
}

TEST_F(ProjectsWiringTest, UploadSceneSendsTheLocalObjectsIntoANewServerProject)
{
    QTemporaryDir serverDir;
    ServerProcess server(serverDir.filePath("server.sqlite"));
    ASSERT_TRUE(server.start());
    Client check(server.port()); // registers anna, and later looks at what arrived
    ASSERT_TRUE(check.connectAndLogin("anna", true));

    start();
    form->Settings().ServerPort = QString::number(server.port());
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(note(QStringLiteral("u%1").arg(i), 3 * i));
    auto list = [] { return TfrmServerProjects::Current(); };
    auto details = [] { return TdetailServerProjects::Current(); };
    auto target = [&]() -> QTreeWidgetItem * {
        const auto rows = list() ? list()->gridProjects()->findItems("Target", Qt::MatchExactly,
                                                                     TfrmServerProjects::ColName)
                                 : QList<QTreeWidgetItem *>();
        return rows.isEmpty() ? nullptr : rows.first();
    };
    int projectId = 0;
    Script script({
        // The list that the login opens is closed; the upload opens its own.
        {[&] { return shown(list()) && !list()->UploadMode(); }, [&] { list()->ButtonCancelClick(); }},
        {[&] { return !list(); }, [&] { action("itmUploadScene")->trigger(); }},
        {[&] { return shown(list()) && list()->UploadMode(); }, [&] { list()->btnCreateProject()->click(); }},
        {[&] { return shown(details()); },
         [&] {
             details()->edtName()->setText("Target");
             details()->ButtonOk()->click();
         }},
        {[&] { return !details() && target(); },
         [&] {
             projectId = target()->text(TfrmServerProjects::ColId).toInt();
             list()->gridProjects()->setCurrentItem(target());
             EXPECT_EQ(list()->btnOpen()->text(), "Upload");
             list()->btnOpen()->click();
         }},
    });
    ASSERT_TRUE(db().Connect(form->Settings().ServerIP));
    db().Login("anna", "pw-anna");
    ASSERT_TRUE(waitFor([&] { return script.done() && !list(); }, 20000)) << "stopped before step " << script.next();
    ASSERT_NE(projectId, 0);
    EXPECT_EQ(form->Scene().ServerProjectId, projectId);
    ASSERT_TRUE(waitFor([&] { return db().PendingObjects().empty(); }));

    // The ids are in, but the records they went out with may still be on
    // their way to the server: what comes after the open is forwarded.
    ASSERT_TRUE(check.open(projectId));
    for (const char *name : {"u1", "u2", "u3"})
        EXPECT_TRUE(waitFor([&] { return check.named(QString::fromLatin1(name)) != nullptr; })) << name;
}

TEST_F(ProjectsWiringTest, TheEditorsAccessButtonReachesTheObjectRightsDialogWhileTheProgramRuns)
{
    start();
    ASSERT_TRUE(bool(ObjectRightsDialog()));
    TSceneObject *plain = note("note", 3);
    ASSERT_TRUE(plain);
    bool opened = false, levelButtons = true;
    QTimer::singleShot(0, [&] {
        waitFor([] { return TfrmObjectRights::Current() && TfrmObjectRights::Current()->isVisible(); }, 3000);
        if (TfrmObjectRights *r = TfrmObjectRights::Current()) {
            opened = true;
            levelButtons = !r->panelArea()->isHidden();
            r->ButtonCancelClick();
        }
    });
    ObjectRightsDialog()(*plain);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(levelButtons) << "a plain note has none";
    form.reset();
    parts.reset();
    EXPECT_FALSE(bool(ObjectRightsDialog())) << "nothing points at the parts once they are gone";
}

} // namespace
