#pragma once
// What the tests of the program's window share: the built program's data
// folders with settings and documents of the test's own, and the window with
// the layers above it made as start-up makes them.
#include "../foundation/fake_settings.h"
#include "app/ProgramParts.h"
#include "collab/DataModule.h"
#include "collab/projects/ServerProjectsForm.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ui/InterfaceHooks.h"
#include "scene/Scene.h"
#include "support/TestEnv.h"
#include "view/window/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace app_test {

// False when there is no built program to take the data from.
inline bool UseBuiltProgramFolders(const QTemporaryDir &dir)
{
    const QString bin = TestEnv::buildBin();
    if (bin.isEmpty() || !QFileInfo::exists(bin + "/Data"))
        return false;
    ProgramFolderValues v;
    v.programFolder = bin + "/";
    v.dataFolder = bin + "/Data/";
    v.skinFolder = bin + "/Data/Skins/Quorvane/";
    v.settingsFolder = dir.path() + "/Settings/";
    v.documentsFolder = dir.path() + "/Documents/";
    QDir().mkpath(v.settingsFolder);
    QDir().mkpath(v.documentsFolder);
    SetProgramFolders(v);
    return true;
}

// Every login opens the project list; tests that open their projects
// themselves close it as soon as it shows, while `owner` lives.
inline void CloseProjectLists(QObject *owner)
{
    auto *t = new QTimer(owner);
    QObject::connect(t, &QTimer::timeout, [] {
        if (TfrmServerProjects *list = TfrmServerProjects::Current(); list && list->isVisible())
            list->ButtonCancelClick();
    });
    t->start(50);
}

// The program's window over the built program's data folders, with the
// property editors, the reminders and the collaboration client plugged in
// before its scene is made, as start-up does.
class ProgramWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeKeyring keyring;
    FakeIdleSource idle;
    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TProgramParts> parts;

    void SetUp() override
    {
        if (!UseBuiltProgramFolders(dir))
            GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
    }
    void TearDown() override
    {
        form.reset();
        parts.reset();
        SetProgramFolders({});
    }
    // The window and its layers, not shown yet.
    void makeWindow()
    {
        TFormMainOptions o;
        o.settings.keyring = &keyring;
        o.settings.idleSource = &idle;
        o.settings.desktopIntegration = false;
        o.trayAvailable = [] { return false; };
        form = std::make_unique<TFormMain>(QStringList(), std::move(o));
        parts = std::make_unique<TProgramParts>(*form);
        InstallInterfaceHooks();
        form->CreateScene();
    }
    QAction *action(const char *name) const { return form->findChild<QAction *>(QString::fromLatin1(name)); }
    TdmDB &db() const { return parts->Server(); }
    TScene &scene() const { return form->Scene(); }
};

} // namespace app_test
