#pragma once
#include "ImageList.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

struct Glyph {
    int advance = 0; // pixels the pen moves at scale 1
    int height = 0;
    bool operator==(const Glyph &) const = default;
};

// A font of pre-drawn glyphs: glyph i is pattern i of the font's image and
// stands for character FirstCode() + i. The glyphs are stored white, so the
// text colour is a tint.
class BitmapFont
{
public:
    BitmapFont() = default;
    BitmapFont(QString name, int firstCode, std::vector<Glyph> glyphs, KitImage image);

    const QString &Name() const { return m_name; }
    // Position in its font list (set by FontList::Add); -1 when in none.
    int Number() const { return m_number; }
    int FirstCode() const { return m_firstCode; }
    int GlyphCount() const { return int(m_glyphs.size()); }
    // Null for a character outside the glyph range.
    const Glyph *GlyphFor(char32_t c) const;
    const KitImage &Image() const { return m_image; }

    // Options set after loading.
    double Scale = 1.0;
    double Interleave = 0.0;       // added after each glyph, in pixels
    bool Shadow = false;           // draw a shadow copy first
    Color ShadowColor = 0xFF000000;
    double ShadowDistance = 0.0;   // offset of the shadow down and right
    double ShadowIntensity = 1.0;  // 0..1, scales the shadow colour's alpha
    // "#$" + 8 hex digits sets the top colour, "&$" + 8 the bottom one, "0x" + 8
    // both; the tags themselves are neither drawn nor measured.
    bool TextTags = false;

    // Sum of the glyphs' advances times Scale plus Interleave per glyph;
    // characters outside the range count nothing.
    double TextWidth(const QString &text) const;
    // The largest glyph height times Scale (0 for no glyph).
    double TextHeight(const QString &text) const;

    // One step of laying out a text, in order. glyph < 0: a character outside the
    // range (the pen still moves by half the pattern width, nothing is drawn).
    struct Placed {
        int glyph;
        double x;      // pen position, relative to the text's start
        Color top;     // colours in force (from the tags, else the given ones)
        Color bottom;
    };
    void Layout(const QString &text, Color top, Color bottom,
                const std::function<void(const Placed &)> &step) const;

private:
    QString m_name;
    int m_number = -1;
    int m_firstCode = 0;
    std::vector<Glyph> m_glyphs;
    KitImage m_image;
    friend class FontList;
};

// The fonts read from an archive, numbered in record order.
class FontList
{
public:
    int Count() const { return int(m_fonts.size()); }
    // Null outside 0..Count()-1.
    BitmapFont *Font(int index);
    const BitmapFont *Font(int index) const;
    int Add(BitmapFont font);
    void Clear() { m_fonts.clear(); }

private:
    std::vector<std::unique_ptr<BitmapFont>> m_fonts;
};

} // namespace kit
