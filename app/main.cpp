// Quorvane: start-up. Each step is logged; the process ends with exit code 1.
#include "foundation/DesktopIntegration.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/Utils.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {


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
    log.AddRaw(QStringLiteral("OS version: ") + Desktop::OsVersionText());
    log.AddRaw(QStringLiteral("UserIsAdmin: ") + BoolToText(Desktop::IsUserAdmin()));
    log.AddRaw(QStringLiteral("AdminRights: ") + BoolToText(Desktop::HasAdminRights()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));

    initProgramFolders();
    openLog();
    ProgramLog().Add(QStringLiteral("Initializing."));
    ProgramLog().Add(QStringLiteral("Initializing: Done."));
    ProgramLog().Add(QStringLiteral("Check for first run."));
    CheckFirstRun();
    // The main window does not exist yet: nothing more to run. The program
    // always ends with exit code 1.
    return 1;
}
