#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/CodePages.h"
#include "platform/richtext/MemoFormat.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <charconv>
#include <optional>
#include <utility>
#include <string>
#include <cmath>
#include <vector>

namespace RichText {

namespace {

// The page the control writes its document in; fonts without a character set
// of their own read their bytes in it.
constexpr int kDocumentPage = 1251;
constexpr int kCyrillicCharset = 204;
constexpr int kSymbolCharset = 2;

struct Props {
    int font = -1;
    int halfPoints = 24;
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    const CodePage *page = nullptr;
};

// The text being written: appends that the compiler inlines, since the
// writer puts out a memo a byte or a few at a time.
class Out
{
public:
    void reserve(size_t n) { m_s.reserve(n); }
    Out &operator+=(char c)
    {
        m_s.push_back(c);
        return *this;
    }
    template <size_t N> Out &operator+=(const char (&literal)[N])
    {
        m_s.append(literal, N - 1);
        return *this;
    }
    void append(const char *p, size_t n) { m_s.append(p, n); }
    void number(int n)
    {
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        m_s.append(buf, size_t(r.ptr - buf));
    }
    const std::string &str() const { return m_s; }

private:
    std::string m_s;
};

bool hasCyrillic(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

class Writer
{
public:
    explicit Writer(const QTextDocument &doc)
        : m_doc(doc), m_docPage(CodePage::byNumber(kDocumentPage)), m_defaultFamily(doc.defaultFont().family())
    {
        const double pt = doc.defaultFont().pointSizeF();
        m_defaultHalfPoints = pt > 0 ? std::clamp(int(std::lround(pt * 2)), 2, 3276) : 24;
    }

    // The header (known once the body is written) and the body.
    void write(Out &header, Out &body);

private:
    void block(const QTextBlock &b);
    void paragraphProps(const QTextBlock &b, int textFont);
    void bullet(const QTextBlock &b, ListKind kind, int textFont, bool full);
    struct ListOut;
    ListOut &listOut(const QTextList *list, ListKind kind);
    void findScatteredLists();
    void listTables(Out &h) const;
    const Props &propsOf(const QTextFragment &frag, QStringView text);
    Props makeProps(const QTextCharFormat &f, int charset);
    void charProps(const Props &p);
    void text(QStringView text, const CodePage &page, Out &out);
    void unicode(char16_t c, Out &out);
    template <size_t N> void word(const char (&w)[N])
    {
        m_body += w;
        m_delimit = true;
    }
    template <size_t N> void word(const char (&w)[N], int n)
    {
        m_body += w;
        m_body.number(n);
        m_delimit = true;
    }
    int fontIndex(const QString &family, int charset);
    int colorIndex(QRgb rgb);
    void header(Out &h);

    const QTextDocument &m_doc;
    const CodePage &m_docPage;
    const QString m_defaultFamily;
    int m_defaultHalfPoints = 24;
    Out m_body;
    bool m_delimit = false; // a control word was written: text needs its space

    struct Font {
        QString family;
        int charset;
    };
    std::vector<Font> m_fonts;
    QHash<QPair<QString, int>, int> m_fontIndex;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    int m_symbolFont = -1;
    // By format index: the props, or for a format without a character set
    // the props of its Latin and of its Cyrillic text.
    struct Cached {
        bool known = false;
        bool automatic = false;
        std::optional<Props> latin, cyrillic;
        Props props;
    };
    std::vector<Cached> m_cache;

    Props m_state; // what the reader holds now
    bool m_firstParagraph = true;
    ParagraphFormat m_para;
    const QTextList *m_list = nullptr;

    // A list as written: the control's \pn alone for a bullet list of one
    // run of paragraphs at the first level, as it writes them; every other
    // list also as an entry of the list table (its override number ls), which
    // keeps numbers, levels and items apart from each other.
    struct ListOut {
        int ls = 0; // 0: \pn alone
        ListKind kind = ListKind::Bullet;
        int level = 0;
        int start = 1;
        int next = 1; // the number of the next item
    };
    QHash<const QTextList *, ListOut> m_lists;
    std::vector<ListOut> m_tableLists; // by ls - 1
    QSet<const QTextList *> m_scattered; // lists that need the list table
};

void Writer::write(Out &h, Out &body)
{
    m_body.reserve(size_t(m_doc.characterCount()) * 2 + 256);
    findScatteredLists();
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
        block(b);
    if (m_fonts.empty())
        fontIndex(m_defaultFamily, kCyrillicCharset);
    m_body += '}';
    header(h);
    body = std::move(m_body);
}

void Writer::block(const QTextBlock &b)
{
    // The text's font comes before the bullet's in the table, as the control
    // has it; a numbered item's label takes the text's font.
    const QString blockText = b.text();
    const QStringView all(blockText);
    int textFont = 0;
    if (const auto first = b.begin(); !first.atEnd())
        textFont = propsOf(first.fragment(), all.first(std::min<qsizetype>(first.fragment().length(), all.size()))).font;
    else if (m_fonts.empty())
        fontIndex(m_defaultFamily, kCyrillicCharset);
    paragraphProps(b, textFont);
    qsizetype at = 0;
    for (auto it = b.begin(); !it.atEnd() && at < all.size(); ++it) {
        const QTextFragment frag = it.fragment();
        const QStringView t = all.sliced(at, std::min<qsizetype>(frag.length(), all.size() - at));
        at += t.size();
        const Props &p = propsOf(frag, t);
        charProps(p);
        text(t, *p.page, m_body);
    }
    m_body += "\\par\r\n";
    m_delimit = false;
}

void Writer::paragraphProps(const QTextBlock &b, int textFont)
{
    const ParagraphFormat para{alignmentOf(b), listKindOf(b)};
    const QTextList *list = b.textList();
    const bool same = !m_firstParagraph && para == m_para && list == m_list;
    m_firstParagraph = false;
    m_para = para;
    m_list = list;
    if (same) {
        if (para.list != ListKind::None)
            bullet(b, para.list, textFont, false);
        return;
    }
    word("\\pard");
    switch (para.align) {
    case Align::Center: word("\\qc"); break;
    case Align::Right: word("\\qr"); break;
    case Align::Justify: word("\\qj"); break;
    default: break;
    }
    if (para.list != ListKind::None)
        bullet(b, para.list, textFont, true);
}

// The lists that \pn cannot tell: with other paragraphs between their items,
// or right after an item of another list (\pn joins neighbours).
void Writer::findScatteredLists()
{
    QHash<const QTextList *, int> last; // the paragraph of the list's last item so far
    const QTextList *before = nullptr;
    int i = 0;
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next(), ++i) {
        const QTextList *list = b.textList();
        const QTextList *previous = std::exchange(before, list);
        if (!list)
            continue;
        const auto it = last.find(list);
        if (it == last.end()) {
            last.insert(list, i);
            if (previous)
                m_scattered.insert(list);
            continue;
        }
        if (*it != i - 1)
            m_scattered.insert(list);
        *it = i;
    }
}

Writer::ListOut &Writer::listOut(const QTextList *list, ListKind kind)
{
    const auto it = m_lists.find(list);
    if (it != m_lists.end())
        return *it;
    ListOut out;
    out.kind = kind;
    out.level = listLevelOf(list->format());
    out.start = kind == ListKind::Bullet ? 1 : listStartOf(list->format());
    out.next = out.start;
    if (kind != ListKind::Bullet || out.level != 0 || m_scattered.contains(list)) {
        out.ls = int(m_tableLists.size()) + 1;
        m_tableLists.push_back(out);
    }
    return *m_lists.insert(list, out);
}

// The label as the control writes it: its text for readers that know no
// numbering, then (on the first item of a run) the numbering itself; and the
// list's override for readers of the list table.
void Writer::bullet(const QTextBlock &b, ListKind kind, int textFont, bool full)
{
    ListOut &list = listOut(b.textList(), kind);
    const int number = list.next++;
    if (kind == ListKind::Bullet) {
        if (m_symbolFont < 0)
            m_symbolFont = fontIndex(QStringLiteral("Symbol"), kSymbolCharset);
        word("{\\pntext\\f", m_symbolFont);
        m_body += "\\'B7\\tab}";
        m_delimit = false;
        if (full) {
            word("{\\*\\pn\\pnlvlblt\\pnf", m_symbolFont);
            word("\\pnindent0{\\pntxtb\\'B7}}");
        }
    } else {
        word("{\\pntext\\f", textFont);
        text(listLabel(kind, number), m_docPage, m_body);
        m_body += "\\tab}";
        m_delimit = false;
        if (full) {
            // \pnstart is the number of this item: a list that goes on
            // after other paragraphs goes on with its numbers there too.
            word("{\\*\\pn\\pnlvlbody\\pnf", textFont);
            word("\\pnindent0\\pnstart", number);
            switch (kind) {
            case ListKind::LowerLetter: m_body += "\\pnlcltr"; break;
            case ListKind::UpperLetter: m_body += "\\pnucltr"; break;
            case ListKind::LowerRoman: m_body += "\\pnlcrm"; break;
            case ListKind::UpperRoman: m_body += "\\pnucrm"; break;
            default: m_body += "\\pndec"; break;
            }
            word("{\\pntxta.}}");
        }
    }
    if (!full)
        return;
    if (list.ls > 0) {
        word("\\ls", list.ls);
        if (list.level > 0)
            word("\\ilvl", list.level);
    }
    word("\\fi-720\\li", 720 * (list.level + 1));
}

const Props &Writer::propsOf(const QTextFragment &frag, QStringView text)
{
    const int index = frag.charFormatIndex();
    if (index >= int(m_cache.size()))
        m_cache.resize(size_t(index) + 1);
    Cached &c = m_cache[size_t(index)];
    if (!c.known) {
        c.known = true;
        const QTextCharFormat f = frag.charFormat();
        const int charset = charsetOf(f);
        c.automatic = charset < 0 || charset > 255;
        if (!c.automatic)
            c.props = makeProps(f, charset);
    }
    if (!c.automatic)
        return c.props;
    // Text typed in the editor names no character set: Cyrillic text gets
    // the Cyrillic one, as the control gives it.
    std::optional<Props> &p = hasCyrillic(text) ? c.cyrillic : c.latin;
    if (!p)
        p = makeProps(frag.charFormat(), &p == &c.cyrillic ? kCyrillicCharset : 0);
    return *p;
}

Props Writer::makeProps(const QTextCharFormat &f, int charset)
{
    Props p;
    QString family = familyOf(f).trimmed();
    if (family.isEmpty())
        family = m_defaultFamily;
    p.font = fontIndex(family, charset);
    p.page = &CodePage::byCharset(charset, m_docPage);
    const double pt = f.fontPointSize();
    p.halfPoints = pt > 0 ? std::clamp(int(std::lround(pt * 2)), 2, 3276) : m_defaultHalfPoints;
    const QBrush fg = f.foreground();
    p.color = fg.style() == Qt::NoBrush ? 0 : colorIndex(fg.color().rgb() & 0xFFFFFF);
    p.bold = isBold(f);
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    return p;
}

void Writer::charProps(const Props &p)
{
    if (p.font != m_state.font)
        word("\\f", p.font);
    if (p.halfPoints != m_state.halfPoints)
        word("\\fs", p.halfPoints);
    if (p.color != m_state.color)
        word("\\cf", p.color);
    if (p.bold != m_state.bold) {
        if (p.bold) word("\\b"); else word("\\b0");
    }
    if (p.italic != m_state.italic) {
        if (p.italic) word("\\i"); else word("\\i0");
    }
    if (p.underline != m_state.underline) {
        if (p.underline) word("\\ul"); else word("\\ulnone");
    }
    if (p.strike != m_state.strike) {
        if (p.strike) word("\\strike"); else word("\\strike0");
    }
    m_state = p;
}

// Text in the page of its font. After a control word the first literal
// character takes the delimiting space; anything starting with a backslash
// needs none.
void Writer::text(QStringView t, const CodePage &page, Out &out)
{
    static const char kHex[] = "0123456789abcdef";
    bool none = false;
    const bool body = &out == &m_body;
    bool &delimit = body ? m_delimit : none;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char16_t c = t[i].unicode();
        if (c >= 0x20 && c < 0x80 && page.encode(c) == c) {
            if (delimit)
                out += ' ';
            delimit = false;
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            out += char(c);
            continue;
        }
        switch (c) {
        case 0: case 0xFDD0: case 0xFDD1: case 0xFFFC: continue; // the document's own marks
        case '\t': out += "\\tab "; delimit = false; continue;
        case 0x00AD:
            if (body) { // a font name keeps it as a character
                out += "\\-";
                delimit = false;
                continue;
            }
            break;
        case 0x2028: case '\r': case '\n': case 0x2029: out += "\\line "; delimit = false; continue;
        default: break;
        }
        delimit = false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A pair is written half by half; half of one is no character.
            const bool paired = c <= 0xDBFF && i + 1 < t.size() && t[i + 1].isLowSurrogate();
            if (paired) {
                unicode(c, out);
                c = t[++i].unicode();
            }
            unicode(paired ? c : char16_t(0xFFFD), out);
            continue;
        }
        const int b = c < 0x80 && c >= 0x20 ? -1 : page.encode(c);
        if (b < 0) {
            unicode(c, out);
            continue;
        }
        out += "\\'";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

void Writer::unicode(char16_t c, Out &out)
{
    // Signed, as older readers expect; "?" for readers that know no \u.
    out += "\\u";
    out.number(c > 32767 ? int(c) - 65536 : int(c));
    out += '?';
}

int Writer::fontIndex(const QString &family, int charset)
{
    const auto key = qMakePair(family, charset);
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int index = int(m_fonts.size());
    m_fonts.push_back(Font{family, charset});
    m_fontIndex.insert(key, index);
    return index;
}

int Writer::colorIndex(QRgb rgb)
{
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.push_back(rgb);
    const int index = int(m_colors.size()); // 0 is the automatic colour
    m_colorIndex.insert(rgb, index);
    return index;
}

void Writer::header(Out &h)
{
    h += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl";
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const Font &f = m_fonts[i];
        h += "{\\f";
        h.number(int(i));
        h += "\\fnil\\fcharset";
        h.number(f.charset);
        h += ' ';
        const CodePage &page = CodePage::byCharset(f.charset, m_docPage);
        // A semicolon ends the name; the text between them goes whole, so
        // that a surrogate pair stays one.
        const QStringView name(f.family);
        qsizetype from = 0;
        for (qsizetype semicolon = name.indexOf(u';'); semicolon >= 0; semicolon = name.indexOf(u';', from)) {
            text(name.sliced(from, semicolon - from), page, h);
            h += "\\'3b";
            from = semicolon + 1;
        }
        text(name.sliced(from), page, h);
        h += ";}";
    }
    h += "}\r\n";
    if (!m_colors.empty()) {
        h += "{\\colortbl ;";
        for (QRgb c : m_colors) {
            h += "\\red";
            h.number(qRed(c));
            h += "\\green";
            h.number(qGreen(c));
            h += "\\blue";
            h.number(qBlue(c));
            h += ';';
        }
        h += "}\r\n";
    }
    listTables(h);
    h += "\\viewkind4\\uc1";
}

// The list table and its overrides, one of each for every list that needs
// them, in the form word processors write: a level for each level down to the
// list's own, each with its number format (\levelnfc), first number and label
// template ("\'02\'00." is the number of level 0 and a full stop).
void Writer::listTables(Out &h) const
{
    if (m_tableLists.empty())
        return;
    static const char kHex[] = "0123456789abcdef";
    h += "{\\*\\listtable";
    for (size_t i = 0; i < m_tableLists.size(); ++i) {
        const ListOut &list = m_tableLists[i];
        int nfc = 0;
        switch (list.kind) {
        case ListKind::UpperRoman: nfc = 1; break;
        case ListKind::LowerRoman: nfc = 2; break;
        case ListKind::UpperLetter: nfc = 3; break;
        case ListKind::LowerLetter: nfc = 4; break;
        case ListKind::Bullet: nfc = 23; break;
        default: break;
        }
        h += "{\\list";
        for (int l = 0; l <= list.level; ++l) {
            h += "{\\listlevel\\levelnfc";
            h.number(nfc);
            h += "\\levelnfcn";
            h.number(nfc);
            h += "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat";
            h.number(list.start);
            if (list.kind == ListKind::Bullet) {
                h += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
            } else {
                h += "{\\leveltext\\'02\\'0";
                h += kHex[l];
                h += ".;}{\\levelnumbers\\'01;}";
            }
            h += "\\fi-720\\li";
            h.number(720 * (l + 1));
            h += '}';
        }
        h += "{\\listname ;}\\listid";
        h.number(int(i) + 1);
        h += '}';
    }
    h += "}\r\n{\\*\\listoverridetable";
    for (size_t i = 0; i < m_tableLists.size(); ++i) {
        h += "{\\listoverride\\listid";
        h.number(int(i) + 1);
        h += "\\listoverridecount0\\ls";
        h.number(int(i) + 1);
        h += '}';
    }
    h += "}\r\n";
}

} // namespace

QByteArray writeRtf(const QTextDocument &doc)
{
    Out header, body;
    Writer(doc).write(header, body);
    QByteArray out;
    out.reserve(qsizetype(header.str().size() + body.str().size()));
    out.append(header.str().data(), qsizetype(header.str().size()));
    out.append(body.str().data(), qsizetype(body.str().size()));
    return out;
}

QString writeRtfText(const QTextDocument &doc)
{
    Out header, body;
    Writer(doc).write(header, body);
    QString out;
    out.reserve(qsizetype(header.str().size() + body.str().size()));
    out += QLatin1StringView(header.str().data(), qsizetype(header.str().size()));
    out += QLatin1StringView(body.str().data(), qsizetype(body.str().size()));
    return out;
}

} // namespace RichText
