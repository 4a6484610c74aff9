#include "FileOperations.h"
#include "FileManagerBus.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// How long the desktop's opener may take to say that it could not open a file.
constexpr qint64 kOpenerAnswerMs = 30000;

fs::path toPath(const QString &p) { return fs::path(p.toStdU16String()); }

bool pathExists(const fs::path &p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

class DesktopFileOperations final : public IFileOperations {
public:
    bool fileExists(const QString &path) const override
    {
        return !path.isEmpty() && QFileInfo(path).isFile();
    }

    bool dirExists(const QString &path) const override
    {
        return !path.isEmpty() && QFileInfo(path).isDir();
    }

    bool isExecutable(const QString &path) const override { return IsProgramFile(path); }

    bool isWritableFolder(const QString &dir) const override
    {
        const QFileInfo info(dir);
        const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        return info.isDir() && info.isWritable() && (info.permissions() & anyWrite);
    }

    bool makePath(const QString &dir) override
    {
        std::error_code ec;
        fs::create_directories(toPath(dir), ec);
        return !ec && fs::is_directory(toPath(dir), ec);
    }

    bool copy(const QString &from, const QString &to) override
    {
        const fs::path src = toPath(from), dst = toPath(to);
        if (!pathExists(src) || pathExists(dst))
            return false;
        std::error_code ec;
        fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        return !ec;
    }

    bool move(const QString &from, const QString &to) override
    {
        const fs::path src = toPath(from), dst = toPath(to);
        if (!pathExists(src) || pathExists(dst))
            return false;
        std::error_code ec;
        fs::rename(src, dst, ec);
        if (!ec)
            return true;
        if (ec != std::errc::cross_device_link)
            return false;
        // Another file system: copy, and remove the source only once the copy is whole.
        fs::copy(src, dst, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove_all(dst, ignored);
            return false;
        }
        const bool file = fs::is_regular_file(src, ec);
        fs::remove_all(src, ec);
        if (ec && file) {
            // The source stays whole: the move did not happen, the copy goes.
            std::error_code ignored;
            fs::remove(dst, ignored);
            return false;
        }
        // A folder partly removed lives on whole in its copy.
        return true;
    }

    bool rename(const QString &from, const QString &to) override { return move(from, to); }

    bool moveToTrash(const QString &path) override
    {
        if (!pathExists(toPath(path)))
            return false;
        return QFile::moveToTrash(path);
    }

    OpenResult open(const QString &path) override { return openWatched(path, {}); }

    OpenResult openWatched(const QString &path, std::function<void(OpenResult)> failedLater) override
    {
        if (!QFileInfo::exists(path))
            return OpenResult::Failed;
        // The desktop's opener is started by hand: the desktop services only say
        // whether it started, never whether it found an application.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? OpenResult::Opened
                                                                         : OpenResult::NoApplication;
        // Never parented nor deleted while it runs: a process object that goes
        // kills its process, and the opener may be running the application.
        auto *process = new QProcess;
        process->setProgram(opener);
        process->setArguments({path});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(process, &QProcess::finished, process,
                         [process, started, failedLater](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             // An opener that ran the application in its place ends with
                             // that application; what it says minutes later is not the
                             // opening's.
                             if (code == 0 || status != QProcess::NormalExit || !failedLater ||
                                 started->elapsed() > kOpenerAnswerMs)
                                 return;
                             // xdg-open: 3 when no application or tool takes the file.
                             failedLater(code == 3 ? OpenResult::NoApplication : OpenResult::Failed);
                         });
        process->start();
        if (!process->waitForStarted()) {
            delete process;
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? OpenResult::Opened
                                                                         : OpenResult::NoApplication;
        }
        return OpenResult::Opened;
    }

    bool showInFileManager(const QString &path) override
    {
        const QFileInfo info(path);
        if (!info.exists())
            return false;
        if (ShowItemsInFileManager(path, QDBusConnection::sessionBus()))
            return true;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
    }
};

bool startsWith(const QString &path, const QByteArray &magic)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(magic.size()) == magic;
}

} // namespace

bool IsProgramFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        return true;
    // Launchers, scripts and programs of other systems that a desktop handler
    // may run when asked to open them.
    static const QStringList kProgramSuffixes = {
        "exe", "com", "bat", "cmd", "msi", "scr", "pif", "vbs", "ps1", "desktop", "appimage", "run",
        "bin", "jar", "sh", "bash", "zsh", "csh", "ksh", "fish", "py", "pyw", "pl", "rb", "php", "lua", "tcl"};
    if (kProgramSuffixes.contains(info.suffix().toLower()))
        return true;
    // By content: a script's "#!" line, an ELF binary, a DOS or Windows program.
    if (startsWith(path, "#!") || startsWith(path, "\x7f" "ELF") || startsWith(path, "MZ"))
        return true;
    static const QStringList kProgramTypes = {
        "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
        "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/vnd.appimage", "application/x-java-archive"};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const QString &name : kProgramTypes)
        if (type.inherits(name))
            return true;
    return false;
}

std::unique_ptr<IFileOperations> createDesktopFileOperations()
{
    return std::make_unique<DesktopFileOperations>();
}
