#include "Utils.h"

#include "DateFormats.h"

#include <QIODevice>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

uint32_t byteAt(uint32_t c, int shift)
{
    return (c >> shift) & 0xFFu;
}

// Rounded to the nearest (ties to even); anything outside 0..255 becomes 255.
uint32_t toByte(double v)
{
    const double r = std::nearbyint(v);
    return (r >= 0.0 && r <= 255.0) ? uint32_t(r) : 255u;
}

uint32_t withAlpha(uint32_t c, uint32_t alpha)
{
    return (c & 0x00FFFFFFu) | (alpha << 24);
}

// ------------------------------------------------------------- chat to HTML

bool isTerminator(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'!': case u'#': case u'(': case u')': case u',':
    case u'?': case u'[': case u']': case u'{': case u'}':
        return true;
    default:
        return false;
    }
}

QString escape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString anchor(const QString &href, const QString &text)
{
    return QLatin1String("<a href=\"") + escape(href) + QLatin1String("\">") + escape(text) + QLatin1String("</a>");
}

constexpr std::array<TChatSmiley, 6> kSmileys{{
    {QLatin1String(":)"), QLatin1String("smile.png")},
    {QLatin1String(":("), QLatin1String("sad.png")},
    {QLatin1String(":D"), QLatin1String("biggrin.png")},
    {QLatin1String(";)"), QLatin1String("wink.png")},
    {QLatin1String(":O"), QLatin1String("ohmy.png")},
    {QLatin1String(">:<"), QLatin1String("mad.png")},
}};

// Plain text: smileys become images, everything else is escaped. Scanning once
// from the left keeps one smiley's tag from being read as part of the next code.
QString plainToHtml(const QString &text, const QString &imageRoot)
{
    QString root = imageRoot;
    if (!root.isEmpty() && !root.endsWith(u'/'))
        root += u'/';
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const auto hit = std::find_if(kSmileys.begin(), kSmileys.end(), [&](const TChatSmiley &s) {
            return QStringView(text).mid(i).startsWith(s.code);
        });
        if (hit == kSmileys.end()) {
            out += escape(QString(text[i]));
            ++i;
            continue;
        }
        const QString url = QUrl::fromLocalFile(root + QLatin1String("Images/Smiles/") + hit->image)
                                .toString(QUrl::FullyEncoded);
        out += QLatin1String("<img align=\"absmiddle\" src=\"") + escape(url) + QLatin1String("\">");
        i += hit->code.size();
    }
    return out;
}

struct Link {
    qsizetype start = -1;
    qsizetype end = -1; // one past the link
    QString href;
};

qsizetype terminatorFrom(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (isTerminator(text[i]))
            return i;
    return text.size();
}

std::optional<Link> firstWebLink(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1String("www."), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype end = terminatorFrom(text, at + 4);
    return Link{at, end, QLatin1String("http://") + text.mid(at, end - at)};
}

// A mail address runs between terminators and needs something on both sides of the "@".
std::optional<Link> firstMailLink(const QString &text)
{
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1)) {
        qsizetype start = at;
        while (start > 0 && !isTerminator(text[start - 1]))
            --start;
        const qsizetype end = terminatorFrom(text, at + 1);
        if (start < at && end > at + 1) {
            QString address = text.mid(start, end - start);
            if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                address = address.mid(7);
            return Link{start, end, QLatin1String("mailto:") + address};
        }
    }
    return std::nullopt;
}

// The first link of a line. Addresses with a scheme are taken whole first, so
// neither the "www." of "ftp://www.host" nor the "@" of "http://user@host" is
// cut out of them; before such an address, the earlier of a "www." address and
// a mail address wins (so "me@www.host" stays one mail address).
std::optional<Link> firstLink(const QString &text)
{
    static const QLatin1String kSchemes[] = {QLatin1String("http://"), QLatin1String("https://"),
                                             QLatin1String("ftp://")};
    std::optional<Link> scheme;
    for (const QLatin1String &s : kSchemes) {
        const qsizetype at = text.indexOf(s, 0, Qt::CaseInsensitive);
        if (at >= 0 && (!scheme || at < scheme->start)) {
            const qsizetype end = terminatorFrom(text, at + s.size());
            scheme = Link{at, end, text.mid(at, end - at)};
        }
    }
    const QString before = scheme ? text.left(scheme->start) : text;
    const auto web = firstWebLink(before);
    const auto mail = firstMailLink(before);
    if (web && (!mail || web->start <= mail->start))
        return web;
    if (mail)
        return mail;
    return scheme;
}

// ------------------------------------------------------------------- CRC-16

constexpr std::array<uint16_t, 256> makeCrcTable()
{
    std::array<uint16_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
        t[i] = uint16_t(c);
    }
    return t;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

} // namespace

uint32_t AdjustColor(uint32_t color, double brightness, double alphaFactor)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double c = byteAt(color, shift);
        const double v = brightness > 1.0 ? c + (255.0 - c) * (brightness - 1.0) : c * brightness;
        out |= toByte(v) << shift;
    }
    return withAlpha(out, toByte(byteAt(color, 24) * alphaFactor));
}

uint32_t BlendColors(uint32_t color1, uint32_t color2, double weight)
{
    // Out-of-range weights would carry into the neighbouring bytes.
    const double w = std::isnan(weight) ? 0.0 : std::clamp(weight, 0.0, 1.0);
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double v = std::trunc(byteAt(color1, shift) * w) + std::trunc(byteAt(color2, shift) * (1.0 - w));
        out |= uint32_t(std::min(v, 255.0)) << shift;
    }
    return withAlpha(out, byteAt(color1, 24));
}

uint32_t ScaleAlpha(uint32_t color, double factor)
{
    if (factor == 1.0)
        return color;
    return withAlpha(color, toByte(byteAt(color, 24) * factor));
}

double DateSafe(double dayCount)
{
    if (dayCount != std::trunc(dayCount) || dayCount == 0.0)
        return dayCount;
    return dayCount > 0 ? dayCount + 0.5 : dayCount - 0.5;
}

QString DateToStrSafe(double dayCount)
{
    return DateToStr(DateSafe(dayCount));
}

QString FormatDateTimeSafe(const QString &format, double dayCount)
{
    return FormatDateTime(format, DateSafe(dayCount));
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNumber(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsDigit);
}

std::span<const TChatSmiley> ChatSmileys() { return kSmileys; }

QString TextToHtml(const QString &text, const QString &imageRoot)
{
    // Left to right without recursion: a long line of many addresses costs no stack.
    QString out;
    QString rest = text;
    while (const auto link = firstLink(rest)) {
        out += plainToHtml(rest.left(link->start), imageRoot);
        out += anchor(link->href, rest.mid(link->start, link->end - link->start));
        rest = rest.mid(link->end);
    }
    return out + plainToHtml(rest, imageRoot);
}

uint16_t StreamCRC16(QIODevice &device, qint64 count, qint64 chunkSize)
{
    if (chunkSize <= 0)
        chunkSize = 65536;
    std::vector<char> buffer(size_t(std::min<qint64>(chunkSize, count < 0 ? chunkSize : std::max<qint64>(count, 1))));
    uint16_t crc = 0xFFFF;
    qint64 left = count;
    while (count < 0 || left > 0) {
        const qint64 want = count < 0 ? qint64(buffer.size()) : std::min<qint64>(left, qint64(buffer.size()));
        const qint64 got = device.read(buffer.data(), want);
        if (got <= 0)
            break; // the end of the device, or an error: nothing more to count
        for (qint64 i = 0; i < got; ++i)
            crc = uint16_t((crc >> 8) ^ kCrcTable[(crc ^ uint8_t(buffer[size_t(i)])) & 0xFF]);
        left -= got;
    }
    return uint16_t(~crc);
}

TFileVersion ProgramVersion()
{
    // "+ 0" keeps a version part the build leaves empty at 0.
    return {int(QV_VERSION_MAJOR + 0), int(QV_VERSION_MINOR + 0), int(QV_VERSION_RELEASE + 0),
            int(QV_VERSION_BUILD + 0)};
}
