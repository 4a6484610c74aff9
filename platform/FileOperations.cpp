#include "FileOperations.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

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

    bool isExecutable(const QString &path) const override
    {
        const QFileInfo info(path);
        if (!info.isFile())
            return false;
        if (info.isExecutable())
            return true;
        static const QStringList kLaunchers = {"exe", "com", "bat", "cmd", "msi", "sh", "desktop",
                                               "appimage", "run", "jar", "py", "pl"};
        if (kLaunchers.contains(info.suffix().toLower()))
            return true;
        const QString mime = QMimeDatabase().mimeTypeForFile(info).name();
        return mime == QLatin1String("application/x-executable")
            || mime == QLatin1String("application/x-sharedlib")
            || mime == QLatin1String("application/x-shellscript")
            || mime == QLatin1String("application/x-desktop");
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
        fs::remove_all(src, ec);
        return true;
    }

    bool rename(const QString &from, const QString &to) override { return move(from, to); }

    bool moveToTrash(const QString &path) override
    {
        if (!pathExists(toPath(path)))
            return false;
        return QFile::moveToTrash(path);
    }

    OpenResult open(const QString &path) override
    {
        if (!QFileInfo::exists(path))
            return OpenResult::Failed;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? OpenResult::Opened
                                                                     : OpenResult::NoApplication;
    }
};

} // namespace

std::unique_ptr<IFileOperations> createDesktopFileOperations()
{
    return std::make_unique<DesktopFileOperations>();
}
