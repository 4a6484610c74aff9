#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The code pages of rich text: the document's \ansicpgN and the character set
// of each font (\fcharsetN) name one. Single-byte pages decode and encode
// through a table made once from the program's text codecs; multi-byte pages
// decode through the codecs and are never written.
namespace RichText {

class CodePage
{
public:
    // The page of a Windows code page number; an unknown number gives
    // windows-1252, the page RTF assumes. Pages live as long as the program.
    static const CodePage &byNumber(int number);
    // The page of a font character set; 1 (default) and unknown sets take the
    // document's page.
    static const CodePage &byCharset(int charset, const CodePage &documentPage);
    // The page a character set names; none for 1 (default) and unknown sets.
    static const CodePage *ofCharset(int charset);
    // The character set that names this page, 1 (default) when none does.
    int charset() const { return m_charset; }
    int number() const { return m_number; }
    bool isSingleByte() const { return m_singleByte; }

    QString decode(QByteArrayView bytes) const;
    void appendDecoded(QString &out, QByteArrayView bytes) const;
    // The character of a byte standing alone (for multi-byte pages only
    // ASCII is sure).
    char16_t decodeByte(unsigned char b) const { return m_toUnicode[b]; }
    // The byte that decodes back to u, or -1 when the page has none (always
    // -1 for multi-byte pages above ASCII).
    int encode(char16_t u) const;

private:
    explicit CodePage(int number);
    int m_number;
    int m_charset;
    bool m_singleByte;
    QByteArray m_name;
    char16_t m_toUnicode[256];
    QByteArray m_fromUnicode; // 65536 bytes, 0 = none (byte 0 never encodes)
};

} // namespace RichText
