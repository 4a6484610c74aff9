// The property editors as the program wires them: the scene's ShowDetails
// opens the folder editor with the renderer's icons, and New project closes
// every editor first, as their Cancel does.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "editors/DetailEditor.h"
#include "editors/DetailOpener.h"
#include "editors/ColorBox.h"
#include "editors/FolderEditor.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "support/TestEnv.h"
#include "view/drawing/FormGraph.h"
#include "view/window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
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

} // namespace
