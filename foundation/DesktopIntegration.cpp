/*
 * Ties the program to a freedesktop-style desktop and answers small system questions. Paths come
 * from the XDG base-directory variables through DataHome and ConfigHome. ExecLine builds the
 * quoted Exec value that ApplicationEntry and AutostartEntry embed, and its empty result is the
 * shared sign of an unusable program path. RegisterProgramExtension and the autostart functions
 * write through WriteFileIfChanged, so an unchanged file is left alone and a changed one is
 * replaced atomically; RegisterProgramExtension then runs the cache tools through runTool. The
 * remaining functions read user and group ids, screen geometry and depth, and pick icon files for
 * a depth.
 */
#include "DesktopIntegration.h"

#include "ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWindow>

#include <cerrno>
#include <vector>
#include <grp.h>
#include <unistd.h>

namespace Desktop {

namespace {

// Appends a slash only when it is missing, so "/x" and "/x/" both give "/x/" and later
// concatenations neither double nor lose it.
QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// An unset, empty or relative variable falls back to the home folder plus the given subpath, e.g.
// XDG_DATA_HOME set to "data" gives "$HOME/.local/share/".
QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    const QString v = qEnvironmentVariable(variable);
    // The base-directory rules ignore relative values.
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return withSlash(v);
    return withSlash(QDir::homePath() + u'/' + fallbackBelowHome);
}

// C0 control characters and DEL; a path holding one is refused for Exec and dropped for Icon,
// since a newline would end the key's line in the entry.
bool hasControlCharacter(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// A value of type string in a desktop entry: a backslash starts an escape.
QString escapeEntryValue(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else
            out += c;
    }
    return out;
}

// Every failure of RegisterProgramExtension is reported with this one text, and only the number
// changes.
void logFailure(int error)
{
    ProgramLog().Add(QStringLiteral("RegisterProgramExtension failed with error %1").arg(error));
}

// Runs a tool with an argument list (never through a shell). Returns 0 on
// success, else an errno-style number.
int runTool(const QString &tool, const QStringList &arguments)
{
    // findExecutable searches PATH, so a missing tool gives ENOENT before any process starts.
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return ENOENT;
    QProcess p;
    // Merged channels put stderr into the same buffer, so the log line below also carries the
    // tool's error messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(path, arguments);
    if (!p.waitForStarted(10000))
        return ENOEXEC;
    // A tool still running after 60 seconds is killed and given one more second to exit, and the
    // call reports ETIMEDOUT.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(1000);
        return ETIMEDOUT;
    }
    // A crash counts as failure even when its exit code reads 0.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ProgramLog().Add(tool + QStringLiteral(" ended with code %1: ").arg(p.exitCode())
                         + QString::fromLocal8Bit(p.readAll()).trimmed());
        return EIO;
    }
    return 0;
}

} // namespace

QString DataHome()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString ConfigHome()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

// Empty for an empty path or one with a control character, and callers take that empty value as
// refusal. The path is escaped twice: first by the Exec quoting rules, then escapeEntryValue
// doubles every backslash for the string-value rules. Tracing /a$b%: the loop gives "/a\$b%%" in
// quotes, entry escaping turns it into "/a\\$b%%" in quotes, and with field code %f the line ends
// in " %f".
QString ExecLine(const QString &program, const QString &fieldCodes)
{
    if (program.isEmpty() || hasControlCharacter(program))
        return {};
    // Inside double quotes the Exec rules reserve ", `, $ and \; a literal % is %%.
    QString quoted = QStringLiteral("\"");
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    QString line = escapeEntryValue(quoted);
    if (!fieldCodes.isEmpty())
        line += u' ' + fieldCodes;
    return line;
}

QString MimePackageXml()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>Quorvane project</comment>\n"
               "    <comment xml:lang=\"ru\">Проект Quorvane</comment>\n"
               "    <sub-class-of type=\"application/zip\"/>\n"
               "    <generic-icon name=\"x-office-document\"/>\n"
               "    <glob pattern=\"*.qvx\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QLatin1String(kProjectMimeType));
}

// Exec always gets the %f field code, so a project file opened from the desktop is passed as one
// argument. The Icon line is left out when the path is empty or holds a control character, and
// MimeType ties the entry to the type the package declares.
QString ApplicationEntry(const QString &program, const QString &iconPath)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Quorvane\n"
                                  "Comment=Organizer of notes, events, tasks and contacts\n"
                                  "Exec=%1\n")
                       .arg(ExecLine(program, QStringLiteral("%f")));
    if (!iconPath.isEmpty() && !hasControlCharacter(iconPath))
        text += QStringLiteral("Icon=") + escapeEntryValue(iconPath) + u'\n';
    text += QStringLiteral("Terminal=false\n"
                           "Categories=Office;Calendar;ContactManagement;\n"
                           "MimeType=%1;\n")
                .arg(QLatin1String(kProjectMimeType));
    return text;
}

// Uses the same Exec quoting but no field codes, so the program starts with no arguments at login.
QString AutostartEntry(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quorvane\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(ExecLine(program));
}

WriteOutcome WriteFileIfChanged(const QString &path, const QByteArray &content, int *errorCode)
{
    QFile existing(path);
    // A missing or unreadable file counts as changed; only byte-for-byte equality skips the write.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return WriteOutcome::Unchanged;
    // The read handle is closed before QSaveFile replaces the file at this path.
    existing.close();
    // errno is cleared so that a code reported below comes from mkpath or the save. When none of
    // them set errno, the QSaveFile error number is used instead.
    errno = 0;
    // mkpath's result is not checked; a folder that cannot be made shows up as the open failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    // commit runs only after the whole content was written. Otherwise cancelWriting discards the
    // temporary file, and the old file stays as it was.
    ok = ok ? f.commit() : (f.cancelWriting(), false);
    if (ok)
        return WriteOutcome::Written;
    if (errorCode)
        *errorCode = errno ? errno : int(f.error());
    return WriteOutcome::Failed;
}

// The steps run in order and stop at the first failure: check the program path, write the MIME
// package, write the application entry, then rebuild the MIME cache. The same error variable
// serves both writes, and it is only read after the write that failed.
bool RegisterProgramExtension(const QString &program, const QString &iconPath)
{
    if (ExecLine(program).isEmpty()) {
        logFailure(EINVAL);
        return false;
    }
    const QString mimeFolder = DataHome() + QStringLiteral("mime/");
    int error = 0;
    const WriteOutcome package = WriteFileIfChanged(
        mimeFolder + QStringLiteral("packages/") + QLatin1String(kMimePackageName),
        MimePackageXml().toUtf8(), &error);
    if (package == WriteOutcome::Failed) {
        logFailure(error);
        return false;
    }
    const QString appFolder = DataHome() + QStringLiteral("applications/");
    const WriteOutcome entry = WriteFileIfChanged(appFolder + QLatin1String(kDesktopFileName),
                                                  ApplicationEntry(program, iconPath).toUtf8(), &error);
    if (entry == WriteOutcome::Failed) {
        logFailure(error);
        return false;
    }
    // The MIME database is rebuilt when the package was just written or when mime.cache is absent,
    // so an unchanged package with a missing cache still gets one.
    if (package == WriteOutcome::Written || !QFile::exists(mimeFolder + QStringLiteral("mime.cache"))) {
        if (const int e = runTool(QStringLiteral("update-mime-database"), {mimeFolder})) {
            logFailure(e);
            return false;
        }
    }
    // The handler cache is a convenience some desktops read; a missing tool is no failure.
    if (entry == WriteOutcome::Written && !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        runTool(QStringLiteral("update-desktop-database"), {appFolder});
    return true;
}

QString AutostartFilePath()
{
    return ConfigHome() + QStringLiteral("autostart/") + QLatin1String(kDesktopFileName);
}

// An unusable program path writes nothing and returns false; an Unchanged outcome counts as
// success.
bool WriteAutostartEntry(const QString &program)
{
    if (ExecLine(program).isEmpty())
        return false;
    return WriteFileIfChanged(AutostartFilePath(), AutostartEntry(program).toUtf8()) != WriteOutcome::Failed;
}

// A file that is already absent counts as success.
bool DeleteAutostartEntry()
{
    const QString path = AutostartFilePath();
    return !QFile::exists(path) || QFile::remove(path);
}

bool ApplyAutoRun(bool enabled, const QString &program)
{
    return enabled ? WriteAutostartEntry(program) : DeleteAutostartEntry();
}

// ---- system queries ----

QString OsVersionText()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + u' '
           + QSysInfo::kernelVersion() + u')';
}

// True for root by real or effective uid, or for membership in a group named sudo, wheel or admin.
// Groups are looked up by gid, so one without a group-database entry is skipped.
bool IsUserAdmin()
{
    if (getuid() == 0 || geteuid() == 0)
        return true;
    // A first call with size zero only returns the number of supplementary groups. The second call
    // fills the buffer and may return fewer, so the loop uses its result, and a result of -1 runs
    // no iteration.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (const group *g = getgrgid(groups[size_t(i)])) {
            const QLatin1String name(g->gr_name);
            if (name == QLatin1String("sudo") || name == QLatin1String("wheel") || name == QLatin1String("admin"))
                return true;
        }
    }
    return false;
}

// Checks only the effective uid, so a process whose real uid is root but whose effective uid is
// not reports false here while IsUserAdmin reports true.
bool HasAdminRights()
{
    return geteuid() == 0;
}

// Checks bottom, top, left and right in that order, so with panels on two edges only the first one
// found is reported. Example: screen 0,0 1920x1080 with available 0,0 1920x1040 gives Bottom with
// y = 1040; available 0,32 1920x1048 gives Top with y = 32.
TaskbarEdge TaskbarEdgeOf(const QRect &screen, const QRect &available)
{
    TaskbarEdge t;
    const int availRight = available.x() + available.width();
    const int availBottom = available.y() + available.height();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    if (availBottom < screenBottom) {
        t.edge = TaskbarEdge::Bottom;
        t.y = availBottom;
    } else if (available.y() > screen.y()) {
        t.edge = TaskbarEdge::Top;
        t.y = available.y();
    } else if (available.x() > screen.x()) {
        t.edge = TaskbarEdge::Left;
        t.x = available.x();
    } else if (availRight < screenRight) {
        t.edge = TaskbarEdge::Right;
        t.x = availRight;
    } else {
        // With no panel, edge stays None, x stays -1 and y is the screen's bottom.
        t.y = screenBottom;
    }
    return t;
}

// Without a primary screen a default TaskbarEdge is returned: None, with x and y both -1.
TaskbarEdge GetTaskbarEdge()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return {};
    return TaskbarEdgeOf(s->geometry(), s->availableGeometry());
}

// Clears only the minimized flag, keeping any maximized or full-screen state, and returns at once
// if the window is already active. Otherwise the result is the window's active state right after
// the activation request.
bool ForceForegroundWindow(QWindow *window)
{
    if (!window)
        return false;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    if (window->isActive())
        return true;
    window->show();
    window->raise();
    window->requestActivate();
    return window->isActive();
}

// 24 becomes 32, and every other depth passes unchanged.
int NormalizeColorDepth(int bitsPerPixel)
{
    return bitsPerPixel == 24 ? 32 : bitsPerPixel;
}

// Without a primary screen the depth is taken as 32.
int ScreenColorDepth()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return NormalizeColorDepth(s ? s->depth() : 32);
}

// Example: 24 bits normalises to 32, giving IcoH header icons and the Hi tray set; 16 gives IcoL
// and Hi; 8 gives IcoL and Lo. Tray files run through state 0, then state 1, each numbered 1 to 3,
// so the first is Images/TrayIcons/IconHi01.png.
IconSetChoice ChooseIconSets(int colorDepth)
{
    const int depth = NormalizeColorDepth(colorDepth);
    IconSetChoice c;
    const QString ico = depth < 32 ? QStringLiteral("IcoL") : QStringLiteral("IcoH");
    for (const char *name : {"Gear", "Info", "Key1", "Key2"})
        c.headerIconFiles << QStringLiteral("Images/HeaderIcons/") + ico + QLatin1String(name) + QStringLiteral(".ico");
    c.traySet = depth < 16 ? QStringLiteral("Lo") : QStringLiteral("Hi");
    for (const char *state : {"0", "1"})
        for (int n = 1; n <= 3; ++n)
            c.trayImageFiles << QStringLiteral("Images/TrayIcons/Icon") + c.traySet + QLatin1String(state)
                                    + QString::number(n) + QStringLiteral(".png");
    return c;
}

} // namespace Desktop
