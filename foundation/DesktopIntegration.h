#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

class QWindow;

// How the program ties itself to the desktop: the project file type, the
// autorun entry, and the small system queries that start-up and the pop-up
// windows use.
namespace Desktop {

inline constexpr const char *kProjectMimeType = "application/x-quorvane-project";
inline constexpr const char *kDesktopFileName = "quorvane.desktop";
inline constexpr const char *kMimePackageName = "quorvane-project.xml";

// $XDG_DATA_HOME (default ~/.local/share) and $XDG_CONFIG_HOME (default
// ~/.config), each ending with "/".
QString DataHome();
QString ConfigHome();

// The value of a desktop entry's Exec key that runs program with the given
// field codes after it: the path quoted and escaped by the desktop-entry rules.
QString ExecLine(const QString &program, const QString &fieldCodes = {});

QString MimePackageXml();
QString ApplicationEntry(const QString &program, const QString &iconPath);
QString AutostartEntry(const QString &program);

// Writes the shared-mime-info package and the application entry below DataHome()
// (each only when its content changed) and, when the package changed or the
// cache is missing, runs update-mime-database on it (no shell). On failure
// logs "RegisterProgramExtension failed with error N" and returns false.
bool RegisterProgramExtension(const QString &program, const QString &iconPath);

// The autorun entry in ConfigHome() + "autostart/": written (when changed)
// while enabled, removed otherwise.
bool WriteAutostartEntry(const QString &program);
bool DeleteAutostartEntry();
bool ApplyAutoRun(bool enabled, const QString &program);
QString AutostartFilePath();

// Writes text to path atomically unless the file already holds exactly that.
// errorCode gets errno-style detail on failure.
enum class WriteOutcome { Unchanged, Written, Failed };
WriteOutcome WriteFileIfChanged(const QString &path, const QByteArray &content, int *errorCode = nullptr);

// ---- system queries ----

// "<distribution> (<kernel type> <kernel version>)", for the log's "OS version: ".
QString OsVersionText();
// Member of an administrators' group (sudo, wheel, admin) or root; the log's "UserIsAdmin: ".
bool IsUserAdmin();
// Running with administrator rights now (effective user root); the log's "AdminRights: ".
bool HasAdminRights();

// Where the desktop's panel is, from the screen's geometry against its available
// geometry. Bottom: x = -1, y = the panel's top. Top: x = -1, y = its bottom.
// Left: x = its right, y = -1. Right: x = its left, y = -1. None (no panel):
// x = -1 and y = the screen's bottom, so callers that place a window against
// the bottom edge still land on the screen.
struct TaskbarEdge {
    enum Edge { None, Bottom, Top, Left, Right } edge = None;
    int x = -1;
    int y = -1;
};
TaskbarEdge TaskbarEdgeOf(const QRect &screen, const QRect &available);
TaskbarEdge GetTaskbarEdge();

// Restores, raises and activates the window; true when it is active afterwards.
bool ForceForegroundWindow(QWindow *window);

// Bits per pixel of the primary screen; 24 counts as 32.
int ScreenColorDepth();
int NormalizeColorDepth(int bitsPerPixel);

// The icon sets that suit a colour depth: header icon files (gear, info, key 1,
// key 2; "IcoL" below 32 bits, "IcoH" from 32) and the tray image set ("Lo"
// below 16 bits, else "Hi").
struct IconSetChoice {
    QStringList headerIconFiles;
    QString traySet;
    QStringList trayImageFiles; // six: three normal, three locked
};
IconSetChoice ChooseIconSets(int colorDepth);

} // namespace Desktop
