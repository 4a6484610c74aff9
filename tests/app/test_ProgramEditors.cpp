// The property editors as the program wires them: the scene's ShowDetails
// opens the folder editor with the renderer's icons, and New project closes
// every editor first, as their Cancel does.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "editors/DetailEditor.h"
#include "editors/DetailOpener.h"
#include "editors/ColorBox.h"
#include "editors/FolderEditor.h"
#include "editors/HolidayEditor.h"
#include "editors/PromptEditor.h"
#include "editors/TaskEditor.h"
#include "editors/LinkEditor.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "scene/Containers.h"
#include "scene/Links.h"
#include "scene/RecordsHooks.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "support/TestEnv.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/commands/ObjectCommands.h"
#include "view/drawing/FormGraph.h"
#include "view/commands/ProjectCommands.h"
#include "view/window/MainWindow.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/dialogs_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ProgramEditorsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeKeyring keyring;
    FakeIdleSource idle;
    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TProgramParts> parts;

    void SetUp() override
    {
        const QString bin = TestEnv::buildBin();
        if (bin.isEmpty() || !QFileInfo::exists(bin + "/Data"))
            GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
        ProgramFolderValues v;
        v.programFolder = bin + "/";
        v.dataFolder = bin + "/Data/";
        v.skinFolder = bin + "/Data/Skins/Quorvane/";
        v.settingsFolder = dir.path() + "/Settings/";
        v.documentsFolder = dir.path() + "/Documents/";
        QDir().mkpath(v.settingsFolder);
        QDir().mkpath(v.documentsFolder);
        SetProgramFolders(v);
        TFormMainOptions o;
        o.settings.keyring = &keyring;
        o.settings.idleSource = &idle;
        o.settings.desktopIntegration = false;
        o.trayAvailable = [] { return false; };
        form = std::make_unique<TFormMain>(QStringList(), std::move(o));
        parts = std::make_unique<TProgramParts>(*form);
        form->CreateScene();
        form->Scene().CreateDefaultFolders();
    }

    void TearDown() override
    {
        // As the program ends: the window (and its scene) first, then the parts.
        form.reset();
        parts.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolders({});
    }

    TArea *newFolder()
    {
        TCreateArgs a;
        a.name = QStringLiteral("made");
        a.parent = form->Scene().RootContainer();
        return form->Scene().Make<TArea>(a);
    }
};

TEST_F(ProgramEditorsTest, ShowDetailsOpensTheFolderEditorWithTheRenderersIcons)
{
    TArea *f = newFolder();
    ASSERT_NE(f, nullptr);
    f->ShowDetails(false);
    auto *e = dynamic_cast<TdetailFolder *>(parts->Details().FindOpenEditor(*f));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->Environment().icons, &form->Graph().IconSets);
    e->CancelAndClose();
}

TEST_F(ProgramEditorsTest, NewProjectClosesEveryEditorAsCancelDoes)
{
    TArea *f = newFolder();
    ASSERT_NE(f, nullptr);
    const TColor colour = f->color;
    f->ShowDetails(false);
    auto *e = dynamic_cast<TdetailFolder *>(parts->Details().FindOpenEditor(*f));
    ASSERT_NE(e, nullptr);
    e->cmbColors()->PickIndex(10); // a live change, put back by cancelling
    ASSERT_NE(f->color, colour);
    bool revertedFirst = false;
    QObject::connect(e, &TfrmDetail::Closed, [&] { revertedFirst = f->color == colour; });
    form->Settings().SetProjectModified(false);
    form->Commands().NewProject();
    EXPECT_TRUE(revertedFirst) << "the editor was cancelled before the project was cleared";
    EXPECT_TRUE(parts->Details().OpenEditors().empty());
}

// The scene freed while an editor is open (the program ending): the editor
// lets go of the object without touching it.
TEST_F(ProgramEditorsTest, AnEditorOpenWhenTheWindowGoesClosesQuietly)
{
    TArea *f = newFolder();
    ASSERT_NE(f, nullptr);
    f->ShowDetails(false);
    QPointer<TfrmDetail> e = parts->Details().FindOpenEditor(*f);
    ASSERT_TRUE(e);
    form.reset();
    EXPECT_TRUE(parts->Details().OpenEditors().empty());
    EXPECT_TRUE(!e || e->Finished());
}

int objectsNamedIn(const QString &file, const QString &name)
{
    TScene back;
    back.NewProject();
    IProjectFileHost host;
    if (!ProjectFile(back, host).LoadFromFile(file, false))
        return -1;
    int n = 0;
    for (int i = 1; i <= back.MaxObjNum(); ++i)
        if (TSceneObject *o = back.Object(i); o && o->GetName() == name)
            ++n;
    return n;
}

// A new object whose editor is still open when the project is saved on the
// way out (its save question before a dropped or a handed-over project is
// loaded, the close at the session's end) is cancelled first, as the
// editor's Cancel does: the saved file does not hold it.
TEST_F(ProgramEditorsTest, EditorsStillOpenAreCancelledBeforeTheProjectIsSavedOnTheWayOut)
{
    // The start-up step over: a handed-over project no longer waits for it.
    form->StartTimers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Commands().Running(); }, 5000));
    const QString saved = dir.filePath("Open.qvx"), other = dir.filePath("Other.qvx");
    IProjectFileHost plain;
    ASSERT_TRUE(ProjectFile(form->Scene(), plain).SaveToFile(other, QStringLiteral("1.0.0.0"), false));
    auto answerYes = [] {
        WhenModalShown([](QWidget *) { QTest::mouseClick(FormQuery()->ButtonYes(), Qt::LeftButton); });
    };
    const struct {
        const char *label;
        std::function<void()> leave;
    } cases[] = {
        {"a dropped project", [&] { answerYes(); form->Commands().OpenDroppedProject(other); }},
        {"a handed-over project", [&] { answerYes(); form->OpenRequestedProject(other); }},
        {"the session's end", [&] { form->ShutdownPending = true; form->close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TArea *f = newFolder();
        ASSERT_NE(f, nullptr);
        f->SetName(QStringLiteral("half made"));
        f->ShowDetails(true);
        ASSERT_NE(parts->Details().FindOpenEditor(*f), nullptr);
        form->Settings().SetCurrentProjectFile(saved);
        form->Settings().SetProjectModified(true);
        QFile::remove(saved);
        c.leave();
        EXPECT_TRUE(parts->Details().OpenEditors().empty());
        EXPECT_EQ(objectsNamedIn(saved, QStringLiteral("half made")), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The Create commands, with the properties of a just-created object shown,
// open the editor of each event class; Cancel deletes the new object.
TEST_F(ProgramEditorsTest, TheCreateCommandsOpenTheEventEditors)
{
    form->Settings().ShowJustCreatedObjectProperties = true;
    const struct {
        TCreateKind kind;
        const char *editor;
    } cases[] = {{TCreateKind::Prompt, "detailPrompt"},   {TCreateKind::Task, "detailEventTask"},
                 {TCreateKind::Meeting, "detailEventTask"}, {TCreateKind::Call, "detailEventTask"},
                 {TCreateKind::Event, "detailHoliday"},     {TCreateKind::Holiday, "detailHoliday"}};
    for (const auto &c : cases) {
        TSceneObject *o = form->ObjectCommands()->Commands().Create(c.kind);
        ASSERT_NE(o, nullptr);
        const int num = o->objNum();
        TfrmDetail *e = parts->Details().FindOpenEditor(*o);
        ASSERT_NE(e, nullptr) << c.editor;
        EXPECT_EQ(e->objectName(), QLatin1String(c.editor));
        EXPECT_TRUE(e->isVisible());
        e->CancelAndClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form->Scene().Object(num), nullptr) << "Cancel deletes the new " << c.editor;
    }
}

// A link's program is opened only after the question the window asks (here
// its object commands' host, as the harness answers it): the scene's question
// hook is the window's, not the default that always says No unasked.
TEST_F(ProgramEditorsTest, ALinkToAProgramAsksTheWindowsQuestionWithItsPath)
{
    struct NoHost : IObjectCommandsHost {
        QStringList asked;
        bool AskYesNo(const QString &text, const QString &, bool) override
        {
            asked << text;
            return false;
        }
    } host;
    form->ObjectCommands()->SetHost(&host);
    const QString program = dir.filePath("tools/install.sh");
    QDir().mkpath(dir.filePath("tools"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch ran\n");
    f.close();
    TLocalLink *l = TLocalLink::CreateFromPath("TShortCut", form->Scene(), program, TImportMode::LinkOnly,
                                               form->Scene().RootContainer(), TPlaceMode::ExactCell, -1, -1);
    ASSERT_NE(l, nullptr);
    l->ShowDetails(false);
    auto *e = dynamic_cast<TdetailLocalLink *>(parts->Details().FindOpenEditor(*l));
    ASSERT_NE(e, nullptr) << "every link opens the link editor";
    e->btnOpenClick();
    ASSERT_EQ(host.asked.size(), 1);
    EXPECT_TRUE(host.asked.first().contains(program));
    e->CancelAndClose();
    form->ObjectCommands()->SetHost(nullptr);
}

} // namespace
