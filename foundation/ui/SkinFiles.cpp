#include "SkinFiles.h"

#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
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

// Every editor of a class, and most windows, show the same skin files. Each is
// decoded once and handed out as a shared copy (QImage shares its pixels until
// one copy is written to). A file written again since, or another skin's file
// of the same name, is decoded afresh.
struct DecodedImage {
    qint64 size = -1;
    QDateTime modified;
    QImage image;
};

class TDecodedImages {
public:
    // The image decoded from the file at path by decode, or the one decoded
    // from it before when the file has not changed since.
    template <class Decode> QImage Get(const QString &key, const QString &path, Decode &&decode)
    {
        const QFileInfo info(path);
        {
            QMutexLocker lock(&m_lock);
            const auto it = m_images.constFind(key);
            if (it != m_images.cend() && it->size == info.size() && it->modified == info.lastModified())
                return it->image;
        }
        QImage image = decode();
        if (!image.isNull()) {
            QMutexLocker lock(&m_lock);
            m_images.insert(key, DecodedImage{info.size(), info.lastModified(), image});
        }
        return image;
    }

private:
    QMutex m_lock;
    QHash<QString, DecodedImage> m_images;
};

TDecodedImages &decodedImages()
{
    static TDecodedImages images;
    return images;
}

QImage decodeSkinImage(const QString &relative, const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        logOnce(relative, QStringLiteral("unreadable (%1)").arg(reader.errorString()));
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The colour of the bottom-left pixel made transparent.
QImage withoutKeyColour(QImage image)
{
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
    return decodedImages().Get(path, path, [&] { return decodeSkinImage(relative, path); });
}

QImage LoadSkinImageTransparent(const QString &relative)
{
    const QString path = SkinFilePath(relative);
    if (path.isEmpty()) {
        logOnce(relative, QStringLiteral("missing"));
        return {};
    }
    return decodedImages().Get(QStringLiteral("transparent:") + path, path, [&] {
        const QImage image = decodeSkinImage(relative, path);
        return image.isNull() ? image : withoutKeyColour(image);
    });
}

void LogMissingSkinFile(const QString &relative)
{
    logOnce(relative, QStringLiteral("missing"));
}

void ForgetLoggedSkinFiles()
{
    loggedFiles().clear();
}
