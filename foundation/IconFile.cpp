/*
 * Writes a single image as an icon file and reads icon files back into ARGB images. The writer
 * picks the smallest depth that keeps every colour exact (chooseDepth) and builds the palette. It
 * then writes the header, one directory entry, the info header, the palette, the colour rows and
 * the mask rows, bottom row first. The reader checks the header and directory, then decodes each
 * entry as PNG or uncompressed bitmap under size and memory limits. It reports the first problem
 * as text, through a Failure thrown inside and caught in readIcon. The free functions at the end
 * wrap these for saving, PNG extraction and tray icon drawing.
 */
#include "foundation/IconFile.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramLog.h"

#include <QFontMetrics>
#include <QHash>
#include <QIODevice>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>

namespace IconFile {

namespace {

// These 236 entries, from index 10 up to 245, are free for an image's own colours; the ten entries
// at each end hold the static colours.
constexpr int kMaxPaletteColours = 236; // entries 10..245 of the 8-bit palette
// IcoToPng reads at most this many bytes from a stream.
constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;
// Directory entries may point at one image many times over, so a small file
// could ask for gigabytes of pictures: the number of images and the memory
// they take when decoded are bounded on their own.
constexpr int kMaxEntries = 256;
constexpr qint64 kMaxDecodedBytes = 16 * 1024 * 1024;
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Layout: entries 0..9 and 246..255 hold the static colours, 10..225 the 6x6x6 colour cube in
// steps of 51, and 226..245 twenty greys from 12 to 242 ((i+1)*255/21). Every entry is opaque.
std::array<QRgb, 256> buildPalette256()
{
    std::array<QRgb, 256> p{};
    const QRgb low[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                          0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    const QRgb high[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                           0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 10; ++i) {
        p[i] = 0xFF000000 | low[i];
        p[246 + i] = 0xFF000000 | high[i];
    }
    int n = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[n++] = qRgb(r * 51, g * 51, b * 51);
    for (int i = 0; i < 20; ++i) {
        const int v = (i + 1) * 255 / 21;
        p[n++] = qRgb(v, v, v);
    }
    return p;
}

// Little-endian writers and readers. The readers do no bounds checks, so callers check sizes
// first.
void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

quint16 get16(const QByteArray &d, qint64 at)
{
    return quint16(uchar(d[at])) | quint16(uchar(d[at + 1])) << 8;
}

quint32 get32(const QByteArray &d, qint64 at)
{
    return quint32(get16(d, at)) | quint32(get16(d, at + 2)) << 16;
}

void putInfoHeader(QByteArray &out, const BitmapInfoHeader &h)
{
    put32(out, h.size);
    put32(out, quint32(h.width));
    put32(out, quint32(h.height));
    put16(out, h.planes);
    put16(out, h.bitCount);
    put32(out, h.compression);
    put32(out, h.sizeImage);
    put32(out, quint32(h.xPelsPerMeter));
    put32(out, quint32(h.yPelsPerMeter));
    put32(out, h.clrUsed);
    put32(out, h.clrImportant);
}

// Only fully transparent pixels go into the mask; partial alpha is kept only at 32 bits.
bool isMasked(QRgb p) { return qAlpha(p) == 0; }

// The colour a pixel is stored with at a palette depth: masked pixels are black,
// so the mask alone makes them transparent.
QRgb opaqueColour(QRgb p) { return isMasked(p) ? 0xFF000000 : (p | 0xFF000000); }

template <size_t N>
bool inPalette(const std::array<QRgb, N> &palette, QRgb rgb)
{
    return std::find(palette.begin(), palette.end(), rgb) != palette.end();
}

// The palette an image is written with at depth 1, 4 or 8.
QList<QRgb> paletteFor(const QImage &img, int bits)
{
    if (bits == 1)
        return {0xFF000000, 0xFFFFFFFF};
    if (bits == 4)
        return QList<QRgb>(standardPalette16().begin(), standardPalette16().end());
    QList<QRgb> pal(standardPalette256().begin(), standardPalette256().end());
    int next = 10;
    QHash<QRgb, bool> seen;
    for (int y = 0; y < img.height() && next < 10 + kMaxPaletteColours; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width() && next < 10 + kMaxPaletteColours; ++x) {
            const QRgb c = opaqueColour(line[x]);
            if (isStaticColour(c) || seen.contains(c))
                continue;
            seen.insert(c, true);
            pal[next++] = c;
        }
    }
    return pal;
}

// Masked pixels become zero at 32 bits and black at lower depths, so the mask row makes them
// transparent. Palette indices are packed from the high bits, e.g. at 4 bits pixels with indices 5
// and 9 give the byte 0x59, and a colour missing from the index map becomes 0. Each row is padded
// with zeros to rowBytes.
void writeColourRow(QByteArray &out, const QRgb *line, int width, int bits,
                    const QHash<QRgb, int> &index)
{
    const int start = out.size();
    if (bits == 32) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = isMasked(line[x]) ? 0 : line[x];
            out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(qAlpha(p)));
        }
    } else if (bits == 24) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = opaqueColour(line[x]);
            out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
        }
    } else {
        const int perByte = 8 / bits;
        for (int x = 0; x < width; x += perByte) {
            uchar byte = 0;
            for (int k = 0; k < perByte; ++k) {
                const int v = x + k < width ? index.value(opaqueColour(line[x + k]), 0) : 0;
                byte |= uchar(v << (8 - bits * (k + 1)));
            }
            out.append(char(byte));
        }
    }
    out.append(QByteArray(rowBytes(width, bits) - (out.size() - start), '\0'));
}

// Writes one bit per pixel, high bit first, set for fully transparent pixels. The loop runs over
// the padded width, so bits past the image width stay 0 and the row fills rowBytes(width, 1), e.g.
// 4 bytes for a width of 16.
void writeMaskRow(QByteArray &out, const QRgb *line, int width)
{
    for (int x = 0; x < rowBytes(width, 1) * 8; x += 8) {
        uchar byte = 0;
        for (int k = 0; k < 8 && x + k < width; ++k)
            if (isMasked(line[x + k]))
                byte |= uchar(0x80 >> k);
        out.append(char(byte));
    }
}

// --- reading ---------------------------------------------------------------

struct Failure {
    QString text;
};

// Parses an uncompressed bitmap entry: the info header, an optional palette, the colour rows and
// the AND mask, stored bottom row first. The header's height counts colour and mask together, so
// it is halved. Any inconsistency throws a Failure naming the 1-based image number.
QImage decodeBitmap(const QByteArray &d, int entryNo)
{
    auto fail = [entryNo](const QString &why) {
        return Failure{QStringLiteral("image %1: %2").arg(entryNo + 1).arg(why)};
    };
    if (d.size() < kInfoHeaderSize)
        throw fail(QStringLiteral("shorter than its header"));
    const quint32 headerSize = get32(d, 0);
    if (headerSize < quint32(kInfoHeaderSize) || headerSize > quint32(d.size()))
        throw fail(QStringLiteral("header size %1 does not fit").arg(headerSize));
    const qint32 width = qint32(get32(d, 4));
    const qint32 fullHeight = qint32(get32(d, 8));
    const int bits = get16(d, 14);
    const quint32 compression = get32(d, 16);
    const quint32 clrUsed = get32(d, 32);
    if (width < 1 || width > kMaxSide || fullHeight < 2 || fullHeight > 2 * kMaxSide)
        throw fail(QStringLiteral("size %1 x %2 is not an icon's").arg(width).arg(fullHeight));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        throw fail(QStringLiteral("%1 bits per pixel").arg(bits));
    if (compression != 0)
        throw fail(QStringLiteral("compressed bitmap"));
    const int height = fullHeight / 2;
    // A clrUsed of 0 means the full 2^bits palette; a count larger than the depth allows is
    // refused.
    const qint64 maxColours = bits <= 8 ? (qint64(1) << bits) : 0;
    if (qint64(clrUsed) > maxColours && bits <= 8)
        throw fail(QStringLiteral("palette of %1 colours").arg(clrUsed));
    const qint64 colours = bits <= 8 ? (clrUsed ? qint64(clrUsed) : maxColours) : 0;
    const qint64 paletteAt = headerSize;
    const qint64 bitsAt = paletteAt + 4 * colours;
    const qint64 maskAt = bitsAt + qint64(rowBytes(width, bits)) * height;
    const qint64 end = maskAt + qint64(rowBytes(width, 1)) * height;
    // A 32-bit image carries its own alpha, so a missing mask is tolerated there.
    const bool hasMask = end <= d.size();
    // The colour rows must fit in the data; the mask may be missing only at 32 bits.
    if (maskAt > d.size() || (!hasMask && bits != 32))
        throw fail(QStringLiteral("pixel data runs past the end of the file"));

    QList<QRgb> palette;
    // Palette entries are read with their fourth byte replaced by full alpha.
    for (qint64 i = 0; i < colours; ++i)
        palette.append(0xFF000000 | (get32(d, paletteAt + 4 * i) & 0xFFFFFF));

    QImage img(width, height, QImage::Format_ARGB32);
    if (img.isNull())
        throw fail(QStringLiteral("no memory for %1 x %2 pixels").arg(width).arg(height));
    for (int r = 0; r < height; ++r) {
        const int y = height - 1 - r;
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const uchar *row = reinterpret_cast<const uchar *>(d.constData()) + bitsAt + qint64(r) * rowBytes(width, bits);
        const uchar *mask = hasMask ? reinterpret_cast<const uchar *>(d.constData()) + maskAt + qint64(r) * rowBytes(width, 1) : nullptr;
        for (int x = 0; x < width; ++x) {
            QRgb p;
            if (bits == 32) {
                p = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
            } else if (bits == 24) {
                p = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                const int v = (row[x / perByte] >> shift) & ((1 << bits) - 1);
                // An index beyond the palette that was read gives opaque black.
                p = v < palette.size() ? palette[v] : 0xFF000000;
            }
            // A set mask bit makes the pixel fully transparent, whatever its colour.
            if (mask && (mask[x / 8] & (0x80 >> (x % 8))))
                p = 0;
            line[x] = p;
        }
    }
    return img;
}

IconEntry decodeEntry(const QByteArray &data, int entryNo)
{
    IconEntry e;
    // PNG entries are recognised by the eight-byte signature alone and always count as 32 bits.
    if (data.startsWith(QByteArray(kPngSignature, 8))) {
        const QImage png = QImage::fromData(data, "PNG");
        if (!png.isNull())
            e.image = png.convertToFormat(QImage::Format_ARGB32);
        if (e.image.isNull() || e.image.width() > kMaxSide || e.image.height() > kMaxSide)
            throw Failure{QStringLiteral("image %1: unreadable PNG data").arg(entryNo + 1)};
        e.bitsPerPixel = 32;
    } else {
        e.image = decodeBitmap(data, entryNo);
        // The depth comes from the info header, which decodeBitmap has already checked to be
        // present.
        e.bitsPerPixel = get16(data, 14);
    }
    e.width = e.image.width();
    e.height = e.image.height();
    return e;
}

} // namespace

// Rows are padded to whole 32-bit words: width 5 at 4 bits needs 20 bits, giving 4 bytes; width 3
// at 24 bits needs 72 bits, giving 12 bytes.
int rowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// The number of palette entries each depth carries; 24 and 32 bits carry none.
int paletteSize(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

const std::array<QRgb, 16> &standardPalette16()
{
    static const std::array<QRgb, 16> p = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
        0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
        0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    return p;
}

const std::array<QRgb, 256> &standardPalette256()
{
    static const std::array<QRgb, 256> p = buildPalette256();
    return p;
}

// Alpha is forced before comparing, so a transparent pixel's colour also counts. Only the ten
// entries at each end of the 256-colour palette are static.
bool isStaticColour(QRgb rgb)
{
    const auto &p = standardPalette256();
    rgb |= 0xFF000000;
    return std::find(p.begin(), p.begin() + 10, rgb) != p.begin() + 10
        || std::find(p.begin() + 246, p.end(), rgb) != p.end();
}

// Any partly transparent pixel gives 32. Otherwise the result is 1 if every pixel is black or
// white (masked pixels count as black), and 4 if every colour is in the 16-colour palette. It is 8
// if the non-static colours fit the 236 free entries, and 24 otherwise.
int chooseDepth(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    bool blackWhite = true;
    bool standard16 = true;
    QHash<QRgb, bool> others;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a != 0 && a != 255)
                return 32;
            const QRgb c = opaqueColour(line[x]);
            if (c != 0xFF000000 && c != 0xFFFFFFFF)
                blackWhite = false;
            if (standard16 && !inPalette(standardPalette16(), c))
                standard16 = false;
            if (!isStaticColour(c))
                others.insert(c, true);
        }
    }
    if (blackWhite)
        return 1;
    if (standard16)
        return 4;
    // One colour more than the palette holds would be mapped to a neighbour and
    // drawn wrong, so the palette is used only while every colour has its own entry.
    return others.size() > kMaxPaletteColours ? 24 : 8;
}

// Returns empty for a null image or one wider or taller than kMaxSide. The directory entry's width
// and height bytes keep only the low eight bits, so a side of 256 is written as 0; its
// colour-count byte is 2, 16 or 0.
QByteArray encodeIcon(const QImage &image)
{
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return {};
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    const int bits = chooseDepth(img);
    const int depthCode = bits == 1 ? 0 : bits == 4 ? 1 : bits == 8 ? 2 : bits == 32 ? 4 : 3;

    BitmapInfoHeader info;
    // The returned size covers the info header and the palette.
    const int headerWithPalette = InitBitmapInfoHeader(info, w, h, depthCode);
    info.height = 2 * h; // colour plus mask
    const int maskSize = rowBytes(w, 1) * h;
    const int bytesInImage = headerWithPalette + int(info.sizeImage) + maskSize;

    QByteArray out;
    out.reserve(kFileHeaderSize + kDirEntrySize + bytesInImage);
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    out.append(char(w & 0xFF)).append(char(h & 0xFF));
    out.append(char(bits == 1 ? 2 : bits == 4 ? 16 : 0)).append('\0');
    put16(out, 1);
    put16(out, quint16(bits));
    put32(out, quint32(bytesInImage));
    // The image data starts right after the file header and its single directory entry.
    put32(out, kFileHeaderSize + kDirEntrySize);
    putInfoHeader(out, info);

    const QList<QRgb> palette = bits <= 8 ? paletteFor(img, bits) : QList<QRgb>{};
    // Every pixel colour stands in the palette exactly; a static colour that the
    // colour cube repeats is written with its static entry.
    QHash<QRgb, int> index;
    // Palette entries are written without alpha; when the palette repeats a colour, its first
    // index is kept.
    for (int i = 0; i < palette.size(); ++i) {
        put32(out, palette[i] & 0xFFFFFF);
        if (!index.contains(palette[i]))
            index.insert(palette[i], i);
    }
    if (bits == 8)
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255})
            index.insert(palette[i], i);
    // Colour rows, then mask rows, are written from the bottom row up, as the format stores them.
    for (int y = h - 1; y >= 0; --y)
        writeColourRow(out, reinterpret_cast<const QRgb *>(img.constScanLine(y)), w, bits, index);
    for (int y = h - 1; y >= 0; --y)
        writeMaskRow(out, reinterpret_cast<const QRgb *>(img.constScanLine(y)), w);
    return out;
}

// Accepts a reserved field of 0 with type 1 or 2; the count must be between 1 and 256, and the
// whole directory must lie within the data. Each entry's offset must fall after the directory and
// its size within the data, with the subtraction keeping the test free of overflow. Any Failure
// clears the entries gathered so far, so a result holds either all images or only error text.
ReadResult readIcon(const QByteArray &data)
{
    ReadResult result;
    try {
        if (data.size() < kFileHeaderSize)
            throw Failure{QStringLiteral("file shorter than an icon header")};
        const int type = get16(data, 2);
        if (get16(data, 0) != 0 || (type != 1 && type != 2))
            throw Failure{QStringLiteral("not an icon file")};
        const int count = get16(data, 4);
        if (count == 0)
            throw Failure{QStringLiteral("no images in the file")};
        if (count > kMaxEntries)
            throw Failure{QStringLiteral("%1 images are more than an icon holds").arg(count)};
        const qint64 directoryEnd = kFileHeaderSize + qint64(count) * kDirEntrySize;
        if (directoryEnd > data.size())
            throw Failure{QStringLiteral("directory of %1 images runs past the end of the file").arg(count)};
        qint64 decoded = 0;
        for (int i = 0; i < count; ++i) {
            const qint64 at = kFileHeaderSize + qint64(i) * kDirEntrySize;
            const qint64 size = get32(data, at + 8);
            const qint64 offset = get32(data, at + 12);
            if (offset < directoryEnd || offset > data.size() || size > data.size() - offset)
                throw Failure{QStringLiteral("image %1 lies outside the file").arg(i + 1)};
            IconEntry entry = decodeEntry(data.mid(offset, size), i);
            // Decoded sizes add up over all entries, so many entries pointing at one image still
            // reach the limit.
            decoded += entry.image.sizeInBytes();
            if (decoded > kMaxDecodedBytes)
                throw Failure{QStringLiteral("the images take more than %1 MiB").arg(kMaxDecodedBytes >> 20)};
            result.entries.append(std::move(entry));
        }
    } catch (const Failure &f) {
        result.entries.clear();
        result.error = f.text;
    }
    return result;
}

// Returns empty when locked or when showMode is 0. Mode 1 gives a two-letter day name, with Sunday
// first in shortDayNames, e.g. "MONDAY" becomes "Mo"; an absent or empty name gives empty. Any
// other mode gives the day of month in two digits, e.g. 7 becomes "07".
QString trayIconText(int showMode, bool locked, double day, const QStringList &shortDayNames)
{
    if (locked || showMode == 0)
        return {};
    if (showMode == 1) {
        const int dow = DayCount::dayOfWeek(day); // 1 = Sunday
        const QString name = dow - 1 < shortDayNames.size() ? shortDayNames[dow - 1].left(2) : QString();
        if (name.isEmpty())
            return {};
        return name.left(1).toUpper() + name.mid(1).toLower();
    }
    return QStringLiteral("%1").arg(DayCount::decodeDate(day).day, 2, 10, QLatin1Char('0'));
}

} // namespace IconFile

// Resets every field, then sets the size, the depth and the colour image size. Depth codes 0, 1, 2
// and 4 mean 1, 4, 8 and 32 bits, and any other code means 24. A negative height still gives a
// positive image size. Returns the info header size plus four bytes per palette entry, e.g. at 8
// bits the header plus 1024.
int InitBitmapInfoHeader(IconFile::BitmapInfoHeader &header, int width, int height, int depthCode)
{
    header = IconFile::BitmapInfoHeader{};
    header.width = width;
    header.height = height;
    header.bitCount = depthCode == 0 ? 1 : depthCode == 1 ? 4 : depthCode == 2 ? 8 : depthCode == 4 ? 32 : 24;
    header.sizeImage = quint32(IconFile::rowBytes(width, header.bitCount) * std::abs(height));
    return IconFile::kInfoHeaderSize + 4 * IconFile::paletteSize(header.bitCount);
}

// Returns the number of bytes written on success, else one of IconFile's error codes, checked in
// the order below. A name shorter than four characters is refused. The file is written through
// QSaveFile, so a failed write leaves any earlier file in place.
int SaveIconToFile(const QString &fileName, const QImage &image)
{
    if (fileName.size() < 4)
        return IconFile::NameTooShort;
    if (image.isNull())
        return IconFile::NoColourImage;
    const QByteArray bytes = IconFile::encodeIcon(image);
    if (bytes.isEmpty())
        return IconFile::ConversionFailed;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return IconFile::CannotCreate;
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return IconFile::WriteFailed;
    }
    return int(bytes.size());
}

// Takes the first 32-bit entry, PNG or bitmap. A file without one returns false without a log
// line, while a file that fails to read is logged.
bool IcoToPng(const QByteArray &data, QImage &png)
{
    const IconFile::ReadResult r = IconFile::readIcon(data);
    if (!r.ok()) {
        ProgramLog().Add(QStringLiteral("Error: procedure IcoToPng; ") + r.error);
        return false;
    }
    for (const IconFile::IconEntry &e : r.entries) {
        if (e.bitsPerPixel == 32) {
            png = e.image;
            return true;
        }
    }
    return false;
}

bool IcoToPng(QIODevice &stream, QImage &png)
{
    // Reading one byte past the limit tells a file of exactly the limit from a larger one.
    const QByteArray data = stream.read(IconFile::kMaxReadBytes + 1);
    if (data.size() > IconFile::kMaxReadBytes) {
        ProgramLog().Add(QStringLiteral("Error: procedure IcoToPng; file too large"));
        return false;
    }
    return IcoToPng(data, png);
}

// A null input gives a transparent 16x16 image. The text is centred and moved by the offsets. It
// is drawn first in the shadow colour one pixel up and, when x - 1 is greater than 1, one pixel
// left, then in textColor on top. Painting happens in the premultiplied format, and the result is
// converted back to plain ARGB32.
QImage PngToAlphaIcon(const QImage &png, const QString &text, const QFont &font,
                      const QColor &textColor, int yOffset, int xOffset)
{
    if (png.isNull()) {
        QImage empty(16, 16, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }
    QImage img = png.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!text.isEmpty()) {
        QPainter p(&img);
        p.setFont(font);
        const QFontMetrics fm(font);
        const int x = (img.width() - fm.horizontalAdvance(text)) / 2 + xOffset;
        const int y = (img.height() - fm.height()) / 2 + yOffset;
        auto draw = [&](int tx, int ty, const QColor &c) {
            p.setPen(c);
            p.drawText(tx, ty + fm.ascent(), text);
        };
        const QColor shadow = QColor::fromRgba(IconFile::kTrayTextShadow);
        draw(x, y - 1, shadow);
        if (x - 1 > 1)
            draw(x - 1, y, shadow);
        draw(x, y, textColor);
    }
    return img.convertToFormat(QImage::Format_ARGB32);
}
