/*
 * Resamples and paints icon pictures and unpacks archive image records into ARGB32 images.
 * ResizePng converts a supported picture to 32-bit RGB or ARGB and resamples it into a new image.
 * DrawPngToBitmap scales a picture through ResizePng and paints it into a bitmap, and
 * DrawPngFileToBitmap reads the file first and logs failures that carry an error text.
 * LoadVTDbImageToPng opens the archive and checks the record type, then DecodeVTDbImageToPng
 * validates the header sizes against the record's bytes and decodes each pixel.
 */
#include "view/drawing/PngTools.h"
#include "foundation/ProgramLog.h"
#include "foundation/Utils.h"
#include "platform/kit/AssetArchive.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <cmath>

namespace {

// Whether a picture is of the RGB or RGBA kind, and which.
enum class PngKind { Unsupported, Rgb, Rgba };

// Only the formats listed here pass; palette, greyscale and every other format fall to
// Unsupported, which ResizePng refuses.
PngKind kindOf(const QImage &png)
{
    switch (png.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBX64:
        return PngKind::Rgb;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return PngKind::Rgba;
    default:
        return PngKind::Unsupported;
    }
}

} // namespace

bool ResizePng(QImage &png, int width, int height, QString *error)
{
    const PngKind kind = kindOf(png);
    if (kind == PngKind::Unsupported) {
        if (error)
            *error = QString::fromLatin1(kResizePngUnsupported);
        return false;
    }
    // Converting to a single 32-bit layout lets px read every pixel as a QRgb whatever the input
    // format was.
    const QImage src = png.convertToFormat(kind == PngKind::Rgba ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    const int W = src.width(), H = src.height();
    width = std::max(width, 0);
    height = std::max(height, 0);
    QImage dst(width, height, src.format());
    // A target of zero width or height gives a null image without an error; only a non-empty size
    // that could not be allocated fails.
    if (width > 0 && height > 0 && dst.isNull()) {
        if (error)
            *error = QStringLiteral("Out of memory");
        return false;
    }
    // The loops start at 1, so row 0, column 0 and the whole image when the source is empty keep
    // this zero fill.
    dst.fill(0);
    const bool alpha = kind == PngKind::Rgba;
    // Negative coordinates clamp to 0, so at the left or top edge the a - 1 and b - 1 neighbours
    // reread the edge pixel.
    auto px = [&](int x, int y) {
        return reinterpret_cast<const QRgb *>(src.constScanLine(std::max(y, 0)))[std::max(x, 0)];
    };
    for (int y = 1; y < height && W > 0 && H > 0; ++y) {
        // Example: H = 4, height = 8, y = 3 gives sy = 1.125, b = 1, fy = 0.125. Since y < height,
        // sy stays below H - 1, so b never passes the last row.
        const double sy = double(y) * (H - 1) / height;
        const int b = int(sy);
        const double fy = sy - b;
        QRgb *out = reinterpret_cast<QRgb *>(dst.scanLine(y));
        for (int x = 1; x < width; ++x) {
            const double sx = double(x) * (W - 1) / width;
            const int a = int(sx);
            const double fx = sx - a;
            const QRgb p00 = px(a, b), p10 = px(a - 1, b), p01 = px(a, b - 1),
                       p11 = px(a - 1, b - 1);
            // The four weights sum to 1, and fx weighs the column a - 1 pixel, not column a + 1.
            const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy,
                         w11 = fx * fy;
            auto mix = [&](int (*ch)(QRgb)) {
                const double v = ch(p00) * w00 + ch(p10) * w10 + ch(p01) * w01 + ch(p11) * w11;
                // Rounding, then clamping, keeps every channel in 0..255; an RGB picture gets
                // alpha 255.
                return std::clamp(int(std::nearbyint(v)), 0, 255);
            };
            const int A = alpha ? mix(qAlpha) : 255;
            out[x] = qRgba(mix(qRed), mix(qGreen), mix(qBlue), A);
        }
    }
    // png is replaced only on success; every failure returns before this line and leaves it as it
    // was.
    png = dst;
    return true;
}

bool DrawPngToBitmap(QImage png, QImage *bitmap, int x, int y, double scale, uint32_t backColor,
                     QString *error)
{
    if (!bitmap || png.isNull())
        return false;
    // The size is floored: a 20-pixel side at scale 0.04 becomes 0, and ResizePng then leaves a
    // null picture.
    if (!ResizePng(png, int(std::floor(png.width() * scale)), int(std::floor(png.height() * scale)),
                   error))
        return false;
    // With clNone the caller's bitmap is drawn into as given. Otherwise it is replaced by a new
    // image of the scaled size, made opaque by forcing the top byte.
    if (backColor != clNone) {
        *bitmap = QImage(png.size(), QImage::Format_ARGB32_Premultiplied);
        bitmap->fill(ToQColor(backColor | 0xFF000000u));
    }
    // A picture scaled to nothing returns false here with *error left empty.
    if (bitmap->isNull() || png.isNull())
        return false;
    QPainter p(bitmap);
    p.drawImage(QPoint(x - 7, y - 27), png);
    return true;
}

bool DrawPngFileToBitmap(const QString &fileName, QImage *bitmap, int x, int y, double scale,
                         uint32_t backColor)
{
    if (fileName.isEmpty() || !bitmap || !QFileInfo(fileName).isFile())
        return false;
    QImageReader reader(fileName, "png");
    const QImage png = reader.read();
    QString error;
    if (png.isNull()) {
        error = reader.errorString();
    } else {
        if (DrawPngToBitmap(png, bitmap, x, y, scale, backColor, &error))
            return true;
        // The empty error text separates "nothing to draw" from a real failure, so only failures
        // with a message are logged.
        if (error.isEmpty())
            return false; // nothing to draw at this scale
    }
    ProgramLog().Add(QStringLiteral("Error. Can't draw icon ") + fileName + QStringLiteral(": ")
                     + error);
    return false;
}

int DecodeVTDbImageToPng(const QString &key, QImage &png, kit::AssetArchive &archive)
{
    QByteArray data;
    if (const int rc = archive.ReadRecord(key, &data); rc != 0)
        return rc;
    // Format code, pattern size, visible size, pattern count, texture size,
    // texture count; then the pixels.
    constexpr int kHeader = 33;
    // A short record is rejected before any header field is read.
    if (data.size() < kHeader)
        return kit::ArchiveReadError;
    const auto *d = reinterpret_cast<const uchar *>(data.constData());
    // The fields are widened to 64 bits so the size products below cannot overflow.
    auto i32 = [d](int at) { return qint64(qFromLittleEndian<qint32>(d + at)); };
    const int format = d[0];
    const qint64 tw = i32(21), th = i32(25), tc = i32(29);
    const int bpp = kit::PixelFormatBytes(format);
    if (bpp == 0)
        return kit::ArchiveInvalidType;
    // Sizes are checked against the bytes that hold them before anything is made.
    const qint64 rows = th * tc;
    // Example: tw = 16, th = 16, tc = 3 gives a 16x48 image that needs 16 * 48 * bpp bytes after
    // the header. Any larger claim is rejected before the image is allocated.
    if (tw <= 0 || th <= 0 || tc <= 0 || tw > 32768 || rows > 32768
        || tw * rows * bpp > data.size() - kHeader)
        return kit::ArchiveReadError;
    QImage out(int(tw), int(rows), QImage::Format_ARGB32);
    if (out.isNull())
        return kit::ArchiveReadError;
    const uchar *src = d + kHeader;
    // src advances bpp bytes per pixel, running through the textures row after row.
    for (int y = 0; y < rows; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < tw; ++x, src += bpp)
            line[x] = kit::DecodePixel(format, src); // $AARRGGBB, alpha in the top byte
    }
    png = out;
    return 0;
}

int LoadVTDbImageToPng(const QString &key, QImage &png, kit::AssetArchive &archive)
{
    // The archive is opened only when it is not open yet; a failed open returns its code.
    if (!archive.IsOpen())
        if (const int rc = archive.Open(); rc != 0)
            return rc;
    const int index = archive.IndexOf(key);
    if (index < 0)
        return kit::ArchiveRecordNotFound;
    // Records of other types return 0 and leave png untouched.
    if (archive.RecordType(index) != kit::RecordImage)
        return 0;
    return DecodeVTDbImageToPng(key, png, archive);
}
