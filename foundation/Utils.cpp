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

// HTML as it is made: pieces copied into a buffer that grows by doubling,
// without a call into QString for each (a line of addresses is made of many
// short pieces).
class HtmlOut
{
public:
    explicit HtmlOut(qsizetype expected) { m_s.resize(std::max<qsizetype>(expected, 64)); }

    void put(QStringView s)
    {
        if (m_len + s.size() > m_s.size())
            m_s.resize(std::max(m_s.size() * 2, m_len + s.size()));
        std::copy_n(s.data(), s.size(), m_s.data() + m_len);
        m_len += s.size();
    }

    void putEscaped(QStringView s)
    {
        qsizetype plain = 0; // the characters from here on need no escaping so far
        for (qsizetype i = 0; i < s.size(); ++i) {
            QStringView entity;
            switch (s[i].unicode()) {
            case u'&': entity = u"&amp;"; break;
            case u'<': entity = u"&lt;"; break;
            case u'>': entity = u"&gt;"; break;
            case u'"': entity = u"&quot;"; break;
            default: continue;
            }
            put(s.sliced(plain, i - plain));
            put(entity);
            plain = i + 1;
        }
        put(s.sliced(plain));
    }

    QString take()
    {
        m_s.resize(m_len);
        return std::move(m_s);
    }

private:
    QString m_s;
    qsizetype m_len = 0;
};

constexpr std::array<TChatSmiley, 6> kSmileys{{
    {QLatin1String(":)"), QLatin1String("smile.png")},
    {QLatin1String(":("), QLatin1String("sad.png")},
    {QLatin1String(":D"), QLatin1String("biggrin.png")},
    {QLatin1String(";)"), QLatin1String("wink.png")},
    {QLatin1String(":O"), QLatin1String("ohmy.png")},
    {QLatin1String(">:<"), QLatin1String("mad.png")},
}};

// Turns one chat line into HTML from left to right. Links are found as the
// line is read: the next place of each scheme and of "www." is looked up again
// only once the reading has passed the last one found, and a mail address is
// looked for from where the last look stopped, so no part of the line is
// searched twice and nothing is copied but the output.
//
// The first link from a place: addresses with a scheme are taken whole first,
// so neither the "www." of "ftp://www.host" nor the "@" of "http://user@host"
// is cut out of them; before such an address (and cut at it), the earlier of a
// "www." address and a mail address wins (so "me@www.host" stays one mail
// address). A mail address runs between terminators and needs something on
// both sides of the "@".
class ChatHtml
{
public:
    ChatHtml(const QString &text, const QString &imageRoot)
        : m_text(text), m_n(text.size()), m_root(imageRoot), m_out(m_n + m_n / 4)
    {
        if (!m_root.isEmpty() && !m_root.endsWith(u'/'))
            m_root += u'/';
    }

    QString take()
    {
        qsizetype pos = 0;
        while (pos < m_n) {
            Link link;
            if (!nextLink(pos, link))
                break;
            appendPlain(pos, link.start);
            m_out.put(u"<a href=\"");
            m_out.put(link.hrefPrefix);
            m_out.putEscaped(QStringView(m_text).sliced(link.hrefFrom, link.end - link.hrefFrom));
            m_out.put(u"\">");
            m_out.putEscaped(QStringView(m_text).sliced(link.start, link.end - link.start));
            m_out.put(u"</a>");
            pos = link.end;
        }
        appendPlain(pos, m_n);
        return m_out.take();
    }

private:
    struct Link {
        qsizetype start = 0, end = 0; // end: one past the link
        QStringView hrefPrefix;       // the href is this and the text from hrefFrom
        qsizetype hrefFrom = 0;
    };

    // The next place of marker at or after pos, the line's end when none.
    struct Next {
        QLatin1String marker;
        qsizetype at = -1; // -1: not looked up yet
    };

    qsizetype next(Next &m, qsizetype pos) const
    {
        if (m.at < pos && m.at != m_n) {
            m.at = m_text.indexOf(m.marker, pos, Qt::CaseInsensitive);
            if (m.at < 0)
                m.at = m_n;
        }
        return m.at;
    }

    qsizetype terminatorFrom(qsizetype from, qsizetype limit) const
    {
        while (from < limit && !isTerminator(m_text[from]))
            ++from;
        return from;
    }

    bool nextLink(qsizetype pos, Link &link)
    {
        qsizetype scheme = m_n;
        qsizetype schemeLength = 0;
        for (Next &s : m_schemes) {
            if (const qsizetype at = next(s, pos); at < scheme) {
                scheme = at;
                schemeLength = s.marker.size();
            }
        }
        const qsizetype limit = scheme; // the web and mail addresses end before it

        const qsizetype www = next(m_www, pos);
        const bool web = www + 4 <= limit;
        if (web && www != m_wwwAt) {
            m_wwwAt = www;
            m_wwwEnd = terminatorFrom(www + 4, limit);
        }
        const bool mail = findMail(pos, limit);
        const qsizetype mailStart = std::max(m_mailStart, pos);

        if (web && (!mail || www <= mailStart)) {
            link = Link{www, m_wwwEnd, QStringView(u"http://"), www};
            return true;
        }
        if (mail) {
            qsizetype from = mailStart;
            if (m_mailEnd - mailStart > 7 && (m_text[mailStart] == u'm' || m_text[mailStart] == u'M') &&
                QStringView(m_text).sliced(mailStart, 7).startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                from += 7;
            link = Link{mailStart, m_mailEnd, QStringView(u"mailto:"), from};
            return true;
        }
        if (scheme == m_n)
            return false;
        link = Link{scheme, terminatorFrom(scheme + schemeLength, m_n), QStringView(), scheme};
        return true;
    }

    // The first "@" after pos and before limit with something other than a
    // terminator on both sides, and the address around it. The one found
    // stays good while the reading has not passed it (limit does not change
    // before then); the places before it hold none, for any later pos too.
    bool findMail(qsizetype pos, qsizetype limit)
    {
        if (m_mailAt > pos)
            return m_mailAt < limit;
        for (qsizetype i = std::max({pos + 1, m_mailFrom, m_mailAt + 1}); i + 1 < limit; ++i) {
            if (m_text[i] != u'@' || isTerminator(m_text[i - 1]) || isTerminator(m_text[i + 1]))
                continue;
            m_mailAt = i;
            m_mailStart = i;
            while (m_mailStart > pos && !isTerminator(m_text[m_mailStart - 1]))
                --m_mailStart;
            m_mailEnd = terminatorFrom(i + 1, limit);
            return true;
        }
        m_mailFrom = std::max(m_mailFrom, limit - 1); // an "@" just before limit has nothing after it
        return false;
    }

    // Plain text: smileys become images, everything else is escaped. Reading
    // once from the left keeps one smiley's tag from being read as part of the
    // next code.
    void appendPlain(qsizetype from, qsizetype to)
    {
        const QStringView text(m_text);
        qsizetype plain = from;
        for (qsizetype i = from; i < to;) {
            const char16_t c = text[i].unicode();
            if (c != u':' && c != u';' && c != u'>') {
                ++i;
                continue;
            }
            size_t hit = 0;
            while (hit < kSmileys.size() && !text.sliced(i, to - i).startsWith(kSmileys[hit].code))
                ++hit;
            if (hit == kSmileys.size()) {
                ++i;
                continue;
            }
            m_out.putEscaped(text.sliced(plain, i - plain));
            if (m_smileyTags[hit].isEmpty()) {
                const QString url = QUrl::fromLocalFile(m_root + QLatin1String("Images/Smiles/") + kSmileys[hit].image)
                                        .toString(QUrl::FullyEncoded);
                HtmlOut tag(url.size() + 32);
                tag.put(u"<img align=\"absmiddle\" src=\"");
                tag.putEscaped(url);
                tag.put(u"\">");
                m_smileyTags[hit] = tag.take();
            }
            m_out.put(m_smileyTags[hit]);
            i += kSmileys[hit].code.size();
            plain = i;
        }
        m_out.putEscaped(text.sliced(plain, to - plain));
    }

    const QString &m_text;
    const qsizetype m_n;
    QString m_root;
    HtmlOut m_out;
    Next m_schemes[3] = {{QLatin1String("http://")}, {QLatin1String("https://")}, {QLatin1String("ftp://")}};
    Next m_www{QLatin1String("www.")};
    qsizetype m_wwwAt = -1, m_wwwEnd = 0; // the "www." address last found
    qsizetype m_mailAt = -1, m_mailStart = 0, m_mailEnd = 0; // the mail address last found
    qsizetype m_mailFrom = 0; // no "@" before this (but m_mailAt) starts an address
    std::array<QString, kSmileys.size()> m_smileyTags; // made when first met
};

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
    return ChatHtml(text, imageRoot).take();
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
