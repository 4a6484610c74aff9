/*
 * Measures and lays out text in a bitmap font, and keeps the fonts of a list. A shared walk over
 * the text strips colour tags when TextTags is on and hands every other character, with the
 * colours then in force, to TextWidth, TextHeight or Layout. Each of these finds a character's
 * glyph by subtracting the font's first code.
 */
#include "BitmapFont.h"

#include <algorithm>

namespace kit {

namespace {

// A colour tag at i: "#$", "&$" or "0x" and eight hex digits. Sets which colours
// it names (1 top, 2 bottom) and the value.
int ColourTag(const QString &text, qsizetype i, Color *value)
{
    // A tag needs its two prefix characters and eight digits, ten characters from i, so a tag cut
    // short by the text's end is treated as plain text.
    if (i + 10 > text.size())
        return 0;
    const QChar a = text[i], b = text[i + 1];
    int which = 0;
    if (a == u'#' && b == u'$')
        which = 1;
    else if (a == u'&' && b == u'$')
        which = 2;
    else if (a == u'0' && (b == u'x' || b == u'X'))
        which = 3;
    if (!which)
        return 0;
    bool ok = false;
    // Only the eight characters after the prefix are parsed; if they do not parse as hex, the
    // prefix counts as ordinary text.
    const uint v = QStringView(text).mid(i + 2, 8).toUInt(&ok, 16);
    if (!ok)
        return 0;
    *value = v;
    return which;
}

} // namespace

BitmapFont::BitmapFont(QString name, int firstCode, std::vector<Glyph> glyphs, KitImage image)
    : m_name(std::move(name)), m_firstCode(firstCode), m_glyphs(std::move(glyphs)), m_image(std::move(image))
{
}

const Glyph *BitmapFont::GlyphFor(char32_t c) const
{
    // Done in 64 bits so a code below the first code gives a negative index rather than wrapping;
    // e.g. first code 32 and 'A' (65) give glyph 33.
    const qint64 i = qint64(c) - m_firstCode;
    if (i < 0 || i >= qint64(m_glyphs.size()))
        return nullptr;
    return &m_glyphs[size_t(i)];
}

template <typename Step>
static void Walk(const BitmapFont &font, const QString &text, Color top, Color bottom, Step &&step)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (font.TextTags) {
            Color v = 0;
            if (int which = ColourTag(text, i, &v)) {
                if (which & 1)
                    top = v;
                if (which & 2)
                    bottom = v;
                // Together with the loop's ++i this skips all ten characters of the tag; the
                // colours it set stay in force for the rest of the text.
                i += 9;
                continue;
            }
        }
        step(text[i].unicode(), top, bottom);
    }
}

double BitmapFont::TextWidth(const QString &text) const
{
    double w = 0;
    // E.g. Scale 2, Interleave 1 and advances 5 and 3 give (10 + 1) + (6 + 1) = 18.
    Walk(*this, text, 0, 0, [&](char32_t c, Color, Color) {
        if (const Glyph *g = GlyphFor(c))
            w += g->advance * Scale + Interleave;
    });
    return w;
}

double BitmapFont::TextHeight(const QString &text) const
{
    int h = 0;
    Walk(*this, text, 0, 0, [&](char32_t c, Color, Color) {
        if (const Glyph *g = GlyphFor(c))
            h = std::max(h, g->height);
    });
    return h * Scale;
}

void BitmapFont::Layout(const QString &text, Color top, Color bottom,
                        const std::function<void(const Placed &)> &step) const
{
    double x = 0;
    // A character without a glyph still moves the pen by half the pattern width at Scale, with no
    // Interleave added, so it leaves a gap.
    const double missing = m_image.PatternSize().width() / 2.0 * Scale;
    Walk(*this, text, top, bottom, [&](char32_t c, Color t, Color b) {
        if (const Glyph *g = GlyphFor(c)) {
            // The glyph's index is its distance from the start of the glyph array.
            step({int(g - m_glyphs.data()), x, t, b});
            x += g->advance * Scale + Interleave;
        } else {
            step({-1, x, t, b});
            x += missing;
        }
    });
}

BitmapFont *FontList::Font(int index)
{
    if (index < 0 || index >= int(m_fonts.size()))
        return nullptr;
    return m_fonts[index].get();
}

const BitmapFont *FontList::Font(int index) const
{
    // Shares the bounds check of the non-const overload; the list itself is only read.
    return const_cast<FontList *>(this)->Font(index);
}

int FontList::Add(BitmapFont font)
{
    const int index = int(m_fonts.size());
    // Numbered before the move so the stored font keeps its position; each font lives in its own
    // allocation, so pointers from Font() stay valid as more fonts are added.
    font.m_number = index;
    m_fonts.push_back(std::make_unique<BitmapFont>(std::move(font)));
    return index;
}

} // namespace kit
