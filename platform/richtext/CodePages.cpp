/*
 * Builds conversion tables for each supported code page from the program's text codecs, and hands
 * the pages out as shared objects created on first use. kKnown lists each page with its name,
 * character set and whether it is single-byte, and known() and pageOfCharset map page numbers and
 * character sets onto that list. The constructor decodes each of the 256 bytes once to fill a
 * byte-to-character table and a 65536-entry reverse table. byNumber keeps one page per number
 * behind a mutex, so the tables for a page are built only once.
 */
#include "platform/richtext/CodePages.h"

#include "platform/TextCodec.h"

#include <QMutex>
#include <map>
#include <memory>

namespace RichText {

namespace {

struct Known {
    int number;
    const char *name;
    int charset; // 1: no character set names the page
    bool singleByte;
};

// The pages a rich-edit control writes or a peer's system may have. Stateful
// and seven-bit pages are left out on purpose: their ASCII bytes do not stand
// for themselves.
constexpr Known kKnown[] = {
    {1250, "windows-1250", 238, true}, {1251, "windows-1251", 204, true},
    {1252, "windows-1252", 0, true},   {1253, "windows-1253", 161, true},
    {1254, "windows-1254", 162, true}, {1255, "windows-1255", 177, true},
    {1256, "windows-1256", 178, true}, {1257, "windows-1257", 186, true},
    {1258, "windows-1258", 163, true}, {874, "windows-874", 222, true},
    {437, "IBM437", 255, true},        {850, "IBM850", 1, true},
    {866, "IBM866", 1, true},          {10000, "macintosh", 77, true},
    {20866, "KOI8-R", 1, true},        {932, "Shift_JIS", 128, false},
    {936, "GBK", 134, false},          {949, "windows-949", 129, false},
    {950, "Big5", 136, false},         {65001, "UTF-8", 1, false},
};

const Known &known(int number)
{
    for (const Known &k : kKnown)
        if (k.number == number)
            return k;
    // Any number not in the table falls back to the entry at index 2, so this fallback depends on
    // the table's order.
    return kKnown[2]; // windows-1252
}

int pageOfCharset(int charset)
{
    switch (charset) {
    case 0: case 2: return 1252; // ANSI; symbol fonts keep their bytes as ANSI
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    // Unlisted character sets, 1 among them, give 0, which ofCharset turns into no page.
    default: return 0;
    }
}

} // namespace

CodePage::CodePage(int number)
{
    const Known &k = known(number);
    m_number = k.number;
    m_charset = k.charset;
    m_singleByte = k.singleByte;
    m_name = k.name;
    m_fromUnicode = QByteArray(65536, '\0');
    for (int b = 0; b < 256; ++b) {
        // In a multi-byte page, bytes from 0x80 up stay U+FFFD because they have no meaning alone;
        // the codec is asked only for single-byte pages and ASCII.
        char16_t u = b < 0x80 ? char16_t(b) : char16_t(0xFFFD);
        if (m_singleByte || b < 0x80) {
            const QString s = TextCodec::decodeCodePage(QByteArray(1, char(b)), m_name);
            // A byte the codec turns into anything other than exactly one UTF-16 unit counts as
            // undecodable.
            u = s.size() == 1 ? s[0].unicode() : char16_t(0xFFFD);
        }
        m_toUnicode[b] = u;
        // A byte encodes only what it decodes to, and only the first byte that
        // does; multi-byte pages encode ASCII alone.
        if (b != 0 && u != 0xFFFD && (m_singleByte || b < 0x80) && m_fromUnicode[u] == '\0')
            m_fromUnicode[u] = char(b);
    }
}

const CodePage &CodePage::byNumber(int number)
{
    static QMutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    // The number is normalized first, so an unknown number shares the windows-1252 entry instead
    // of getting its own copy.
    const int n = known(number).number;
    QMutexLocker lock(&mutex);
    // operator[] inserts an empty slot on the first request for a number, and the page is built
    // while the lock is held; map nodes do not move, so the returned reference stays valid.
    auto &slot = pages[n];
    if (!slot)
        slot.reset(new CodePage(n));
    return *slot;
}

const CodePage &CodePage::byCharset(int charset, const CodePage &documentPage)
{
    const CodePage *page = ofCharset(charset);
    return page ? *page : documentPage;
}

const CodePage *CodePage::ofCharset(int charset)
{
    const int n = pageOfCharset(charset);
    return n ? &byNumber(n) : nullptr;
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QString out;
    appendDecoded(out, bytes);
    return out;
}

void CodePage::appendDecoded(QString &out, QByteArrayView bytes) const
{
    // Single-byte pages decode through the table, one QChar per byte, after growing out once
    // rather than once per character.
    if (m_singleByte) {
        const qsizetype at = out.size();
        out.resize(at + bytes.size());
        QChar *d = out.data() + at;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            d[i] = QChar(m_toUnicode[static_cast<unsigned char>(bytes[i])]);
        return;
    }
    // Multi-byte pages hand the whole span to the codec, since one character may take several
    // bytes.
    out += TextCodec::decodeCodePage(bytes.toByteArray(), m_name);
}

int CodePage::encode(char16_t u) const
{
    // u indexes the 65536-byte table directly, so every char16_t value is in range; a zero entry
    // means no byte, which is why the constructor never stores byte 0.
    const char b = m_fromUnicode[u];
    return b == '\0' ? -1 : static_cast<unsigned char>(b);
}

} // namespace RichText
