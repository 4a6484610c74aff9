// Quorvane: start-up. Each step is logged; the process ends with exit code 1,
// except a second start that handed its project to the running copy (0).
#include "app/ProgramParts.h"
#include "editors/DetailOpener.h"
#include "foundation/DesktopIntegration.h"
#include "foundation/Langs.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "foundation/Utils.h"
#include "foundation/ui/InterfaceHooks.h"
#include "foundation/ui/LanguageMenu.h"
#include "platform/HeapReserve.h"
#include "platform/SingleInstance.h"
#include "platform/TaskbarButton.h"
#include "view/window/MainWindow.h"
#include "view/dialogs/InfoWindows.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <memory>
#include <csignal>
#include <unistd.h>

namespace {

void log(const QString &line) { ProgramLog().Add(line); }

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

// The per-user folder of the single-instance lock and socket.
QString instanceFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

// The session ending (logout, shutdown, `kill`): SIGTERM reaches the event
// loop through a pipe and closes the main window as the end of a session does,
// saving a modified project silently.
int g_termPipe[2] = {-1, -1};

constexpr std::size_t kStartUpHeapReserve = std::size_t(64) << 20;

void onTerm(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_termPipe[1], &c, 1);
}

void watchForSessionEnd(TFormMain &formMain)
{
    if (::pipe(g_termPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, &formMain);
    QObject::connect(notifier, &QSocketNotifier::activated, &formMain, [&formMain] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_termPipe[0], &c, 1);
        formMain.ShutdownPending = true;
        formMain.close();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerm;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
}

// The one-time work of the first property window, a step at a time in idle
// time once the project shows: the first frame comes no later for it, and
// input is served between the steps.
void warmUpEditors(QObject *context, TDetailOpener &opener, int step = 0)
{
    if (step >= TDetailOpener::kWarmUpSteps) {
        // The warm-up and the first frames freed what they drew with: the
        // idle program keeps only what it holds.
        platform::TrimHeap();
        log(QStringLiteral("Editors warmed up."));
        return;
    }
    QTimer::singleShot(step == 0 ? 100 : 30, context, [context, &opener, step] {
        opener.WarmUp(step);
        warmUpEditors(context, opener, step + 1);
    });
}

} // namespace

int main(int argc, char **argv)
{
    // The start-up fills tens of megabytes of fresh memory (windows, art, the
    // first frames): in one heap reserve, given back once the project shows.
    platform::ReserveHeap(kStartUpHeapReserve);
    // Errors that leave an event handler reach the main window's error guard.
    TGuardedApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();

    initProgramFolders();
    openLog();
    log(QStringLiteral("Initializing."));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    log(QStringLiteral("Initializing: Done."));

    // One copy per user: a second start hands its command line over and ends.
    std::unique_ptr<TSingleInstance> instance;
    if (ReadSettingBool(QStringLiteral("OPTIONS"), QStringLiteral("AllowOnlyOneCopyOfQuorvane"), true)) {
        log(QStringLiteral("Check for another copy."));
        instance = std::make_unique<TSingleInstance>(instanceFolder(), QStringLiteral("quorvane"));
        switch (instance->Start(HandedOverProject(arguments, QDir::currentPath()))) {
        case TSingleInstance::TRole::Handed:
            log(QStringLiteral("Found another copy. Exiting."));
            return 0;
        case TSingleInstance::TRole::Alone:
            ProgramLog().AddRaw(QStringLiteral("Error: Can not write to registry."));
            break;
        case TSingleInstance::TRole::Primary:
            break;
        }
    }

    // The graphics runtime is part of the program here: the check has nothing
    // to look for and never warns.
    if (!ReadSettingBool(QStringLiteral("OPTIONS"), QStringLiteral("DontCheckDirectX"), false))
        log(QStringLiteral("Check DirectX version."));

    // The splash stands while the windows are made and the art is read; the
    // renderer moves its bar.
    std::unique_ptr<TFormSplash> splash;
    if (SplashWanted(ReadSettingBool(QStringLiteral("OPTIONS TRAY"), QStringLiteral("StartHidden"), false),
                     !arguments.isEmpty(),
                     ReadSettingBool(QStringLiteral("OPTIONS"), QStringLiteral("SuppressSplashScreen"), false))) {
        const TFileVersion version = ProgramVersion();
        splash = std::make_unique<TFormSplash>(version.Major, version.Minor, version.Release);
        splash->show();
        splash->repaint();
    }

    log(QStringLiteral("Check for first run."));
    CheckFirstRun();

    log(QStringLiteral("Creating forms."));
    // The question box, the password prompt, the calendar and the hidden owner
    // of pop-ups are made on first use, off the way to the first frame; the
    // hooks below give them the language and the fonts when they show.
    auto formMain = std::make_unique<TFormMain>(arguments);
    auto parts = std::make_unique<TProgramParts>(*formMain);
    splash.reset();
    log(QStringLiteral("Creating forms: Done."));

    InstallInterfaceHooks();
    ApplyInterfaceSettings(formMain->Settings(), nullptr);
    formMain->LanguageMenu()->StartUp(
        ReadSettingString(QStringLiteral("OPTIONS"), QStringLiteral("CurrentLanguage")));
    formMain->UpdateTrayIcon(0); // the weekday in the language just loaded

    QObject::connect(formMain.get(), &TFormMain::StartUpFinished, formMain.get(), [&formMain, &parts] {
        platform::ReleaseHeapReserve();
        warmUpEditors(formMain.get(), parts->Details());
    });
    formMain->CreateScene();
    if (instance)
        QObject::connect(instance.get(), &TSingleInstance::RequestReceived, formMain.get(),
                         &TFormMain::OpenRequestedProject);
    formMain->StartTimers();
    watchForSessionEnd(*formMain);

    // The window is made (not shown) first, so the task bar never shows a
    // button it is not to have.
    formMain->winId();
    SetTaskbarButtonVisible(formMain->windowHandle(), formMain->Settings().ShowTaskBarIcon);
    if (!formMain->Settings().StartHidden || !arguments.isEmpty())
        formMain->show();
    if (formMain->TrayIcon() && (!formMain->isVisible() || formMain->Settings().AlwaysShowTrayIcon))
        formMain->TrayIcon()->show();

    app.exec();
    formMain.reset();
    parts.reset();
    // The program always ends with exit code 1.
    return 1;
}
