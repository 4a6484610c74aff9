/*
 * Turns stored file bytes into text, and text into single-byte code pages. decodeStored tries a
 * byte-order mark, then a strict UTF-8 check, and only then hands the bytes to decodeCodePage with
 * the legacy code page. Both code-page functions convert the three windows-1251 names through the
 * built-in table, so that conversion does not depend on Qt's converters. Other names go to
 * QStringDecoder or QStringEncoder, with Latin-1 when Qt cannot make one.
 */
#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace TextCodec {

namespace {

// Upper half of windows-1251 (0x80..0xFF); 0 marks the one unassigned byte.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Compared after lower-casing, so "CP1251" matches but "windows1251" does not.
bool isCp1251(const QByteArray &name)
{
    const QByteArray n = name.toLower();
    return n == "windows-1251" || n == "cp1251" || n == "1251";
}

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    // Strict check: no overlong forms, no surrogates, nothing above U+10FFFF.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    // Example: C3 A9 has lead bits 110, so len is 2 and cp is 0x03; the continuation adds 0x29,
    // giving 0xE9, which is above kMin[2] and accepted. C0 80 builds 0 and is rejected as
    // overlong. A lead byte from 80 to BF, or from F8 up, fails at once. Empty input is valid.
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int len;
        char32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut short by the end of the buffer fails instead of reading past it.
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

QString decodeCodePage(const QByteArray &bytes, const QByteArray &codePage)
{
    if (isCp1251(codePage)) {
        QString out;
        out.reserve(bytes.size());
        // One QChar per byte, so the text has as many characters as the input has bytes; the
        // unassigned byte becomes U+FFFD.
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80)
                out.append(QChar(b));
            else
                out.append(QChar(kCp1251High[b - 0x80] ? kCp1251High[b - 0x80] : 0xFFFD));
        }
        return out;
    }
    QStringDecoder dec(codePage.constData());
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

QByteArray encodeCodePage(const QString &text, const QByteArray &codePage)
{
    if (isCp1251(codePage)) {
        QByteArray out;
        out.reserve(text.size());
        // Each QChar is one UTF-16 unit, looked up by a linear search of the 128 entries. Anything
        // not found, surrogate halves and U+FFFD included, becomes '?'.
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u < 0x80) {
                out.append(char(u));
                continue;
            }
            char mapped = '?';
            for (int i = 0; i < 128; ++i) {
                if (kCp1251High[i] == u) {
                    mapped = char(0x80 + i);
                    break;
                }
            }
            out.append(mapped);
        }
        return out;
    }
    QStringEncoder enc(codePage.constData());
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

QString decodeStored(const QByteArray &bytes, const QByteArray &legacyCodePage)
{
    // The marks are checked before the UTF-8 test, and each is dropped from the text. Pure ASCII
    // passes the UTF-8 test, so the legacy code page is reached only by bytes that are not valid
    // UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return dec.decode(bytes.mid(2));
    }
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeCodePage(bytes, legacyCodePage);
}

} // namespace TextCodec
