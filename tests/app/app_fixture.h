#pragma once
// What the tests of the program's window share: the built program's data
// folders with settings and documents of the test's own.
#include "collab/projects/ServerProjectsForm.h"
#include "foundation/ProgramFolders.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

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

} // namespace app_test
