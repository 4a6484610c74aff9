#pragma once
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

class QIODevice;

// Icon files (.ico): a writer that picks the smallest colour depth the pixels
// allow, a reader that checks every directory entry against the file before it
// touches the data, and the alpha images the tray icon is drawn from.
//
// An image to write is a QImage; a pixel with alpha 0 is a masked (transparent)
// pixel. Alpha values strictly between 0 and 255 can only be kept at 32 bits.
namespace IconFile {

// Results of SaveIconToFile below 0.
enum SaveError {
    NameTooShort = -1,
    NoBitmaps = -2,
    NoColourImage = -3,
    ConversionFailed = -4,
    NoBuffers = -5,
    CannotCreate = -6,
    WriteFailed = -7,
};

// The 40-byte header every image of an icon file begins with.
struct BitmapInfoHeader {
    quint32 size = 40;
    qint32 width = 0;
    qint32 height = 0;
    quint16 planes = 1;
    quint16 bitCount = 0;
    quint32 compression = 0;
    quint32 sizeImage = 0;
    qint32 xPelsPerMeter = 0;
    qint32 yPelsPerMeter = 0;
    quint32 clrUsed = 0;
    quint32 clrImportant = 0;
};

constexpr int kFileHeaderSize = 6;
constexpr int kDirEntrySize = 16;
constexpr int kInfoHeaderSize = 40;
// Beyond this an image is not an icon but a damaged or hostile file.
constexpr int kMaxSide = 256;

// Bytes of one row of `width` pixels at `bits` per pixel, padded to 4 bytes.
int rowBytes(int width, int bits);
// Palette entries stored for a depth: 2, 16, 256, or 0 above 8 bits.
int paletteSize(int bits);

// The fixed palettes, as 0xFFRRGGBB. The 16-colour one is the usual VGA order;
// the 256-colour one keeps the 20 static colours at 0..9 and 246..255 with a
// 6x6x6 colour cube and a grey ramp in between.
const std::array<QRgb, 16> &standardPalette16();
const std::array<QRgb, 256> &standardPalette256();
bool isStaticColour(QRgb rgb);

// The depth SaveIconToFile writes the image with: 32 when any pixel is partly
// transparent; else 1 (black and white only), 4 (the 16 standard colours only),
// 8 (at most 236 colours besides the static ones), or 24.
int chooseDepth(const QImage &image);

// The complete file for one image; empty when the image is null or larger than 256.
QByteArray encodeIcon(const QImage &image);

// One decoded image of a file read, with the depth it was stored at.
struct IconEntry {
    QImage image; // ARGB32, masked pixels transparent black
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
};

struct ReadResult {
    QList<IconEntry> entries;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

// Decodes every image of an icon (or cursor) file. Any entry that points outside
// the file, or whose header does not describe a plain image, fails the whole read
// with a message; nothing past the data is ever read.
ReadResult readIcon(const QByteArray &data);

// The text drawn on the tray image: empty when locked or when showMode is 0;
// showMode 1: the short weekday name of `day` cut to two characters, the first
// upper- and the second lower-case (shortDayNames Sunday first); any other
// value: the day of the month with two digits.
QString trayIconText(int showMode, bool locked, double day, const QStringList &shortDayNames);

// The shadow colour of the tray text.
constexpr QRgb kTrayTextShadow = 0xFF2F0A0A;

} // namespace IconFile

// Fills `header` for an image (planes 1; depth code 0: 1 bit, 1: 4 bits,
// 2: 8 bits, 4: 32 bits, anything else 24 bits) and returns the size of the
// header with its palette.
int InitBitmapInfoHeader(IconFile::BitmapInfoHeader &header, int width, int height, int depthCode);

// Writes the image as a one-image icon file. Returns the bytes written or an
// IconFile::SaveError. The file is replaced only by a complete one: a failed
// write leaves an existing file as it was and no partial file behind.
int SaveIconToFile(const QString &fileName, const QImage &image);

// The first 32-bit image of an icon file read from the stream's current
// position, with its alpha. False (and a log line) when the file is damaged or
// holds no 32-bit image.
bool IcoToPng(QIODevice &stream, QImage &png);
bool IcoToPng(const QByteArray &data, QImage &png);

// A copy of `png` with `text` centred on it in `font`, shadowed, moved by the
// offsets; without a PNG an empty 16 x 16 image. The caller makes the tray icon
// of it. Nothing else is drawn: no marker pixel at the offsets.
QImage PngToAlphaIcon(const QImage &png, const QString &text, const QFont &font,
                      const QColor &textColor, int yOffset, int xOffset);
