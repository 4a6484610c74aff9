/*
 * Reads the rich-text properties of Qt documents: the character set, family and weight of a run,
 * the alignment of a paragraph, and the kind, start and level of a list. listStyle maps a list
 * kind back to a Qt style, and listLabel produces the printed label for an item number. describe
 * walks a whole document and turns it into text lines, one for each paragraph and one for each run
 * of neighbouring fragments that format alike.
 */
#include "platform/richtext/MemoFormat.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cmath>

namespace RichText {

int charsetOf(const QTextCharFormat &format)
{
    // Gives -1 when the format carries no character set property; runFormats shows that case as
    // "-".
    return format.hasProperty(CharsetProperty) ? format.intProperty(CharsetProperty) : -1;
}

QString familyOf(const QTextCharFormat &format)
{
    // Qt keeps the family both ways; editors set the list.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        return families.first();
    return format.stringProperty(QTextFormat::FontFamily);
}

// DemiBold and heavier count as bold, so any weight below DemiBold reads as not bold.
bool isBold(const QTextCharFormat &format) { return format.fontWeight() >= QFont::DemiBold; }

Align alignmentOf(const QTextBlock &block)
{
    const Qt::Alignment a = block.blockFormat().alignment();
    // Centre is tested before justify and before right, so mixed flags resolve in that order;
    // anything without these flags reads as Left.
    if (a & Qt::AlignHCenter)
        return Align::Center;
    if (a & Qt::AlignJustify)
        return Align::Justify;
    if (a & Qt::AlignRight)
        return Align::Right;
    return Align::Left;
}

ListKind listKindOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return ListKind::None;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal: return ListKind::Decimal;
    case QTextListFormat::ListLowerAlpha: return ListKind::LowerLetter;
    case QTextListFormat::ListUpperAlpha: return ListKind::UpperLetter;
    case QTextListFormat::ListLowerRoman: return ListKind::LowerRoman;
    case QTextListFormat::ListUpperRoman: return ListKind::UpperRoman;
    // Any other Qt style, such as disc, circle or square, reads as a bullet.
    default: return ListKind::Bullet;
    }
}

QTextListFormat::Style listStyle(ListKind kind)
{
    switch (kind) {
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerLetter: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperLetter: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    // Both Bullet and None map to the disc style.
    default: return QTextListFormat::ListDisc;
    }
}

int listStartOf(const QTextListFormat &format)
{
    // A list without the start property starts at 1.
    return format.hasProperty(ListStartProperty) ? format.intProperty(ListStartProperty) : 1;
}

int listLevelOf(const QTextListFormat &format)
{
    // Qt's indent counts from 1, so indent 3 gives level 2, and indent 0 or an indent past the
    // last level is clamped into the range 0 to kListLevels - 1.
    return std::clamp(format.indent() - 1, 0, kListLevels - 1);
}

QString listLabel(ListKind kind, int number)
{
    QString out;
    switch (kind) {
    case ListKind::None:
    case ListKind::Bullet:
        // Bullets and paragraphs outside lists have no label, not even the trailing dot.
        return out;
    case ListKind::LowerLetter:
    case ListKind::UpperLetter:
        if (number > 0) {
            // a ... z, aa ... az, ba ...
            const char16_t a = kind == ListKind::LowerLetter ? u'a' : u'A';
            // Bijective base 26: subtracting 1 in both the digit step and the carry step keeps z
            // from wrapping. For 28, (27 % 26) = 1 gives b, then n = 27 / 26 = 1 gives a, so the
            // result is "ab"; 26 gives "z".
            for (int n = number; n > 0; n = (n - 1) / 26)
                out.prepend(QChar(char16_t(a + (n - 1) % 26)));
            break;
        }
        // Zero and negative numbers have no letter form, so they fall back to decimal.
        out = QString::number(number);
        break;
    case ListKind::LowerRoman:
    case ListKind::UpperRoman:
        // Roman labels are made only for 1 to 4999; any other number, zero included, is written in
        // decimal.
        if (number > 0 && number < 5000) {
            static const struct { int value; const char *upper, *lower; } kRoman[] = {
                {1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"}, {100, "C", "c"},
                {90, "XC", "xc"}, {50, "L", "l"}, {40, "XL", "xl"}, {10, "X", "x"}, {9, "IX", "ix"},
                {5, "V", "v"}, {4, "IV", "iv"}, {1, "I", "i"},
            };
            int n = number;
            // The loop is greedy over the table from the largest value down, subtractive pairs
            // included, so 1994 takes M, CM, XC and IV to give "MCMXCIV".
            for (const auto &r : kRoman)
                for (; n >= r.value; n -= r.value)
                    out += QLatin1String(kind == ListKind::UpperRoman ? r.upper : r.lower);
            break;
        }
        out = QString::number(number);
        break;
    case ListKind::Decimal:
        out = QString::number(number);
        break;
    }
    // Each labelled kind ends with a dot, as in "iv." or "3.".
    return out + u'.';
}

namespace {

QString shown(const QString &text)
{
    QString out;
    for (QChar c : text) {
        // Tabs, U+2028 line separators and backslashes get their own escapes, and other control
        // characters become \xNN, so each run stays on one line; escaping the backslash itself
        // keeps the escapes unambiguous.
        if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == QChar(0x2028))
            out += QLatin1String("\\n");
        else if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

// The formats of a run, without its text.
QString runFormats(const QTextCharFormat &f, const QTextDocument &doc)
{
    QString family = familyOf(f);
    // An empty family or a non-positive size falls back to the document's default font, so an
    // unset property and an explicit default describe alike.
    if (family.isEmpty())
        family = doc.defaultFont().family();
    double pt = f.fontPointSize();
    if (pt <= 0)
        pt = doc.defaultFont().pointSizeF();
    const QBrush fg = f.foreground();
    const QString color = fg.style() == Qt::NoBrush
        ? QStringLiteral("auto")
        : QStringLiteral("#%1").arg(fg.color().rgb() & 0xFFFFFF, 6, 16, QChar(u'0'));
    QString flags;
    if (isBold(f)) flags += u'b';
    if (f.fontItalic()) flags += u'i';
    if (f.fontUnderline()) flags += u'u';
    if (f.fontStrikeOut()) flags += u's';
    const int cs = charsetOf(f);
    // The size is written in rounded half points, so 10.5 pt gives 21 and 11 pt gives 22.
    return QStringLiteral("%1 '%2' %3 %4 cs=%5")
        .arg(flags.isEmpty() ? QStringLiteral("-") : flags, family,
             QString::number(std::lround(pt * 2)), color, cs < 0 ? QStringLiteral("-") : QString::number(cs));
}

const char *alignName(Align a)
{
    switch (a) {
    case Align::Center: return "center";
    case Align::Right: return "right";
    case Align::Justify: return "justify";
    default: return "left";
    }
}

const char *listName(ListKind k)
{
    switch (k) {
    case ListKind::Decimal: return "decimal";
    case ListKind::LowerLetter: return "lower-letter";
    case ListKind::UpperLetter: return "upper-letter";
    case ListKind::LowerRoman: return "lower-roman";
    case ListKind::UpperRoman: return "upper-roman";
    default: return "bullet";
    }
}

} // namespace

QStringList describe(const QTextDocument &doc)
{
    QStringList out;
    // Items counted here: the list's own count looks its block up.
    QHash<const QTextList *, int> items;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString p = QStringLiteral("para ") + QLatin1String(alignName(alignmentOf(b)));
        if (const ListKind kind = listKindOf(b); kind != ListKind::None) {
            p += QLatin1Char(' ') + QLatin1String(listName(kind));
            const QTextList *list = b.textList();
            // The post-increment is 0 only for a list's first paragraph, which alone gets "start",
            // plus "from" and "level" when those differ from 1 and 0.
            if (items[list]++ == 0) {
                p += QStringLiteral(" start");
                if (const int start = listStartOf(list->format()); start != 1)
                    p += QStringLiteral(" from %1").arg(start);
                if (const int level = listLevelOf(list->format()); level != 0)
                    p += QStringLiteral(" level %1").arg(level);
            }
        }
        out << p;
        // Neighbouring fragments that describe alike are one run.
        QString text, formats;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString f = runFormats(frag.charFormat(), doc);
            // A run is written out only when the formats change and text has been gathered; the
            // first fragment only sets the formats.
            if (f != formats && !text.isEmpty()) {
                out << QStringLiteral("  \"%1\" %2").arg(shown(text), formats);
                text.clear();
            }
            formats = f;
            text += frag.text();
        }
        // The last run of a paragraph is written after the loop, and an empty paragraph gets its
        // para line and no run.
        if (!text.isEmpty())
            out << QStringLiteral("  \"%1\" %2").arg(shown(text), formats);
    }
    return out;
}

} // namespace RichText
