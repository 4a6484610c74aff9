#include "SkinFiles.h"

#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

namespace {

QSet<QString> &loggedFiles()
{
    static QSet<QString> files;
    return files;
}

void logOnce(const QString &relative, const QString &why)
{
    if (loggedFiles().contains(relative))
        return;
    loggedFiles().insert(relative);
    ProgramLog().Add(QStringLiteral("Skin file %1: %2").arg(why, relative));
}

} // namespace

QString SkinFilePath(const QString &relative)
{
    QString folder = SkinFolder();
    if (folder.isEmpty() || relative.isEmpty())
        return {};
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // Skin names stay inside the skin folder (FindIgnoringCase refuses "..").
    const QString path = FindIgnoringCase(folder, relative);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

bool SkinFileExists(const QString &relative)
{
    return !SkinFilePath(relative).isEmpty();
}

QImage LoadSkinImage(const QString &relative)
{
    const QString path = SkinFilePath(relative);
    if (path.isEmpty()) {
        logOnce(relative, QStringLiteral("missing"));
        return {};
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        logOnce(relative, QStringLiteral("unreadable (%1)").arg(reader.errorString()));
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage LoadSkinImageTransparent(const QString &relative)
{
    QImage image = LoadSkinImage(relative);
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void LogMissingSkinFile(const QString &relative)
{
    logOnce(relative, QStringLiteral("missing"));
}

void ForgetLoggedSkinFiles()
{
    loggedFiles().clear();
}
