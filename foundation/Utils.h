#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <span>

class QIODevice;

// Colours are $AABBGGRR: red in the lowest byte, alpha in the top one.

// Lighter towards white for brightness above 1, darker towards black below;
// the alpha byte is scaled by alphaFactor. Bytes are rounded (ties to even) and
// a byte that leaves 0..255 becomes 255.
uint32_t AdjustColor(uint32_t color, double brightness, double alphaFactor);
// color1 × weight + color2 × (1 − weight) per colour byte (whole parts); the alpha
// of color1. A weight outside 0..1 is taken as the nearer end.
uint32_t BlendColors(uint32_t color1, uint32_t color2, double weight);
// The alpha byte scaled by factor (rounded, ties to even; outside 0..255 gives 255);
// a factor of exactly 1 returns the colour unchanged.
uint32_t ScaleAlpha(uint32_t color, double factor);

// The one conversion between our $AABBGGRR and Qt's $AARRGGBB: the swap of red
// and blue is its own inverse, so it serves both ways.
constexpr uint32_t SwapRedBlue(uint32_t c)
{
    return (c & 0xFF00FF00u) | ((c & 0x000000FFu) << 16) | ((c & 0x00FF0000u) >> 16);
}
inline QColor ToQColor(uint32_t color) { return QColor::fromRgba(SwapRedBlue(color)); }
inline uint32_t FromQColor(const QColor &color) { return SwapRedBlue(color.rgba()); }

// A whole day count moved to noon of its day, so that converting it never lands
// on a day boundary; values with a time, and 0, stay as they are.
double DateSafe(double dayCount);
// DateSafe, then the program's short date format.
QString DateToStrSafe(double dayCount);
// DateSafe, then a date pattern.
QString FormatDateTimeSafe(const QString &format, double dayCount);

// "True" or "False", as the log and the object records write Booleans.
QString BoolToText(bool value);
// "0" to "9" only.
bool IsDigit(QChar c);
// Not empty and nothing but "0" to "9".
bool IsNumber(const QString &text);

// A chat line as HTML: the text escaped, web, ftp and mail addresses as links,
// smileys as images from imageRoot + "Images/Smiles/" (file URLs). imageRoot is
// the data folder.
QString TextToHtml(const QString &text, const QString &imageRoot);

// The smiley codes TextToHtml turns into pictures, in the order they are
// looked for, with each picture's file name below "Images/Smiles/".
struct TChatSmiley {
    QLatin1String code;
    QLatin1String image;
};
std::span<const TChatSmiley> ChatSmileys();

// CRC-16/USB over count bytes of the device from its current position, read in
// chunks of at most chunkSize bytes. A negative count reads to the end; the
// reading always stops at the end of the device.
uint16_t StreamCRC16(QIODevice &device, qint64 count = -1, qint64 chunkSize = 65536);

// The program's version, from the build.
struct TFileVersion {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};
TFileVersion ProgramVersion();
