// Texts in colours share a font's atlas per colour, whose cells are made as
// glyphs are first drawn: what a text looks like never depends on what was
// drawn before it.
#include "platform/kit/AssetArchive.h"
#include "platform/kit/RasterCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace kit;

namespace {

BitmapFont TestFont(int pixelSize)
{
    QFont qf("DejaVu Sans");
    qf.setPixelSize(pixelSize);
    const auto rec = AssetArchiveWriter::FontFromQFont(qf, 32, 0x4FF);
    return BitmapFont("cells", rec.firstCode, rec.glyphs,
                      KitImage("cells", rec.image.textures, rec.image.patternSize, {}, rec.image.patternCount,
                               rec.image.textureSize));
}

struct TextCase {
    const char *text;
    Color top, bottom;
    bool shadow;
    double scale;
};

const TextCase kCases[] = {
    {"Wednesday 16", 0xFF20C0FF, 0xFF20C0FF, false, 1.0},
    {"Среда, декабрь", 0xFF20C0FF, 0xFF20C0FF, true, 1.0},
    {"gradient Жж", 0xFFFFFFFF, 0xFF0000FF, false, 1.0},
    {"half-clear ink", 0x80FF8040, 0x80FF8040, true, 1.0},
    {"white 0123456789", 0xFFFFFFFF, 0xFFFFFFFF, true, 1.0},
    {"scaled Wednesday", 0xFF20C0FF, 0xFF20C0FF, true, 1.5},
    {"Wednesday again", 0xFF20C0FF, 0xFF20C0FF, false, 1.0},
};

// The frame's background: a gradient, so every blend of the ink shows.
void Background(RasterCanvas &c)
{
    c.Clear(0xFF302010);
    c.FillRect4(QRectF(0, 0, c.Size().width(), c.Size().height()),
                {0xFF102030, 0xFF80A0C0, 0xFF406080, 0xFFFFFFFF});
}

void Draw(RasterCanvas &c, BitmapFont &font, const TextCase &t, int row)
{
    font.Scale = t.scale;
    font.Shadow = t.shadow;
    font.ShadowDistance = 0.5;
    font.ShadowColor = 0xFF000000;
    font.ShadowIntensity = 1.0;
    font.TextTags = false;
    c.DrawText(font, QPointF(3.4, 2 + 40 * row), QString::fromUtf8(t.text), t.top, t.bottom);
}

} // namespace

TEST(GlyphCells, ATextLooksTheSameWhateverWasDrawnBefore)
{
    ASSERT_TRUE(QFontMetrics(QFont("DejaVu Sans")).inFont(QChar(u'Ж')));
    BitmapFont font = TestFont(14);
    const QSize size(320, 40 * int(std::size(kCases)) + 4);
    RasterCanvas together(size);
    Background(together);
    for (size_t i = 0; i < std::size(kCases); ++i)
        Draw(together, font, kCases[i], int(i));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        RasterCanvas alone(size);
        Background(alone);
        Draw(alone, font, kCases[i], int(i));
        const QRect band(0, 40 * int(i), size.width(), 40);
        EXPECT_EQ(alone.Image().copy(band), together.Image().copy(band)) << kCases[i].text;
    }
}

TEST(GlyphCells, ClearingAHeldFrameLeavesTheHolderItsPixels)
{
    RasterCanvas c(QSize(8, 8));
    c.Clear(0xFF0000FF);
    const QImage held = c.Image();
    c.Clear(0xFF00FF00);
    EXPECT_EQ(held.pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(c.Image().pixel(3, 3), 0xFF00FF00u);
    EXPECT_EQ(c.Image().size(), QSize(8, 8));
}

// Texts drawn again from the same string are found by the string itself: a
// string changed after it was drawn, a copy, other characters and other font
// options each draw what they say, as on a canvas that never drew before.
TEST(GlyphCells, ATextRedrawnFromItsStringIsTheTextItSaysNow)
{
    BitmapFont font = TestFont(14);
    font.Shadow = true;
    font.ShadowDistance = 0.5;
    font.ShadowColor = 0xFF000000;
    font.ShadowIntensity = 1.0;
    const QSize size(200, 24);
    auto fresh = [&](const QString &text, Color colour) {
        RasterCanvas c(size);
        Background(c);
        c.DrawText(font, QPointF(2, 2), text, colour, colour);
        return c.Image().copy();
    };
    RasterCanvas c(size);
    auto draw = [&](const QString &text, Color colour) {
        Background(c);
        c.DrawText(font, QPointF(2, 2), text, colour, colour);
        return c.Image().copy();
    };
    QString s = QStringLiteral("Shopping list");
    ASSERT_EQ(draw(s, 0xFFFFFFFF), fresh(s, 0xFFFFFFFF));
    ASSERT_EQ(draw(s, 0xFFFFFFFF), fresh(s, 0xFFFFFFFF)) << "drawn again from its string";
    const QString copy = s;
    EXPECT_EQ(draw(copy, 0xFFFFFFFF), fresh(s, 0xFFFFFFFF)) << "a copy";
    s[0] = u'Z';
    EXPECT_EQ(draw(s, 0xFFFFFFFF), fresh(QStringLiteral("Zhopping list"), 0xFFFFFFFF)) << "changed in place";
    s.chop(5);
    EXPECT_EQ(draw(s, 0xFFFFFFFF), fresh(QStringLiteral("Zhopping"), 0xFFFFFFFF)) << "cut";
    EXPECT_EQ(draw(copy, 0xFF2080FF), fresh(copy, 0xFF2080FF)) << "another colour";
    font.Shadow = false;
    EXPECT_EQ(draw(copy, 0xFFFFFFFF), fresh(copy, 0xFFFFFFFF)) << "without its shadow";
    font.Scale = 1.5;
    EXPECT_EQ(draw(copy, 0xFFFFFFFF), fresh(copy, 0xFFFFFFFF)) << "scaled";
    c.ClearCache();
    EXPECT_EQ(draw(copy, 0xFFFFFFFF), fresh(copy, 0xFFFFFFFF)) << "after the cache started over";
}
