// Quorvane: start-up. Each step is logged; the process ends with exit code 1.
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/Utils.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSysInfo>

#include <unistd.h>

namespace {

// Stand-ins for the system queries of the desktop layer; replace them with
// OsVersionText(), UserIsAdmin() and HasAdminRights() once those are in.
namespace startup_stand_in {
QString osVersionText()
{
    return QSysInfo::prettyProductName();
}
bool userIsAdmin()
{
    return geteuid() == 0;
}
bool adminRights()
{
    return geteuid() == 0;
}
} // namespace startup_stand_in

void initProgramFolders()
{
    InitProgramPaths();
    // The settings could not be seeded: say so, and go on with the defaults.
    if (!ProgramPathsError().isEmpty())
        QMessageBox::warning(nullptr, QApplication::applicationName(), ProgramPathsError());
}

void openLog()
{
    nLog &log = ProgramLog();
    log.SetEnabled(ReadSaveLogToFile());
    log.SetLogFolder(SettingsFolder());
    log.StartSession();
    log.AddRaw(QStringLiteral("Program Path: ") + QDir::toNativeSeparators(QApplication::applicationFilePath()));
    log.AddRaw(QStringLiteral("Documents Folder: ") + DocumentsFolder());
    log.AddRaw(QStringLiteral("Portable: ") + BoolToText(PortableMode()));
    log.AddRaw(QStringLiteral("OS version: ") + startup_stand_in::osVersionText());
    log.AddRaw(QStringLiteral("UserIsAdmin: ") + BoolToText(startup_stand_in::userIsAdmin()));
    log.AddRaw(QStringLiteral("AdminRights: ") + BoolToText(startup_stand_in::adminRights()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));

    initProgramFolders();
    openLog();
    ProgramLog().Add(QStringLiteral("Initializing."));
    ProgramLog().Add(QStringLiteral("Check for first run."));
    CheckFirstRun();
    ProgramLog().Add(QStringLiteral("Initializing: Done."));
    // The main window does not exist yet: nothing more to run. The program
    // always ends with exit code 1.
    return 1;
}
