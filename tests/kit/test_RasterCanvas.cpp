/*
 * Checks the software canvas call by call: the blend modes on fills and images, how patterns in an
 * image list are picked, mirrored, scaled and stretched, clipping with its stack of saved states,
 * gradients, lines, outlines, discs, rings, and bitmap-font text with tags, shadows and two-colour
 * runs. The canvas keeps caches of prepared images and drawn texts, and the tests read its
 * counters (CachedImages, CachedTexts, CacheMisses) to see what is reused. A frame handed out by
 * Image() must stay as it is while it is held. The last test checks that the recording canvas
 * writes one line of text per call, in call order.
 */
#include "platform/kit/AssetArchive.h"
#include "platform/kit/RasterCanvas.h"
#include "platform/kit/RecordingCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// Colours as the canvas takes them: $AABBGGRR.
constexpr Color kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kBlack = 0xFF000000,
                kWhite = 0xFFFFFFFF;

// Reads back through QImage::pixel, so the result is a QRgb in $AARRGGBB order. A colour passed in
// as kRed (0xFF0000FF) therefore comes back with qRed 255.
QRgb Px(const RasterCanvas &c, int x, int y) { return c.Image().pixel(x, y); }

// Each channel may be off by the tolerance, 1 by default, so rounding in the blends does not fail
// a check. Every failure prints the whole pixel in hex.
void ExpectRgb(QRgb px, int r, int g, int b, int tolerance = 1)
{
    EXPECT_NEAR(qRed(px), r, tolerance) << std::hex << px;
    EXPECT_NEAR(qGreen(px), g, tolerance) << std::hex << px;
    EXPECT_NEAR(qBlue(px), b, tolerance) << std::hex << px;
}

// One image of two 4 x 4 patterns: pattern 0 red on its left half and green on
// its right, pattern 1 blue.
ImageList TwoPatterns(QRgb first = 0xFFFF0000)
{
    // The sheet is written as QRgb values, so 0xFFFF0000 is red and 0xFF0000FF is blue. Columns 0
    // and 1 take the first colour, 2 and 3 are green, and 4 to 7 are blue.
    QImage sheet(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            sheet.setPixel(x, y, x < 2 ? first : x < 4 ? 0xFF00FF00 : 0xFF0000FF);
    ImageList list("Test");
    // Cutting the 8 x 4 sheet into 4 x 4 cells gives the image its two patterns, numbered left to
    // right.
    list.Add(KitImage::FromPicture("two", sheet, QSize(4, 4)));
    return list;
}

// One fill over a 0x80 grey background, with the channels it should leave. For example, plain half
// red gives red 128 + 127 * 128 / 255 ≈ 192 and green 128 * 0.5 = 64. Additive half red gives 128
// + 128 = 256 in red, which clamps to 255, while green keeps its 128.
struct BlendCase {
    const char *name;
    BlendMode mode;
    Color color;
    int r, g, b;
};

class FillBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(FillBlend, OnGrey)
{
    RasterCanvas c(QSize(4, 4));
    c.Clear(0xFF808080);
    c.FillRect(QRectF(0, 0, 4, 4), GetParam().color, GetParam().mode);
    ExpectRgb(Px(c, 1, 1), GetParam().r, GetParam().g, GetParam().b);
    // Whatever the mode, a fill over an opaque background leaves the pixel opaque.
    EXPECT_EQ(qAlpha(Px(c, 1, 1)), 255);
}

INSTANTIATE_TEST_SUITE_P(Modes, FillBlend,
    ::testing::Values(
        BlendCase{"PlainHalfRed", BlendMode::Plain, 0x800000FF, 192, 64, 64},
        BlendCase{"TintedHalfRed", BlendMode::Tinted, 0x800000FF, 192, 64, 64},
        BlendCase{"AdditiveHalfRed", BlendMode::Additive, 0x800000FF, 255, 128, 128},
        BlendCase{"AdditiveQuarterGrey", BlendMode::Additive, 0x40FFFFFF, 192, 192, 192},
        BlendCase{"OverlayGrey", BlendMode::Overlay, 0xFF808080, 192, 192, 192},
        BlendCase{"OverlayHalfWhite", BlendMode::Overlay, 0x80FFFFFF, 255, 255, 255},
        BlendCase{"OverlayBlackDarkens", BlendMode::Overlay, 0xFF000000, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RasterCanvas, ImageBlendModes)
{
    ImageList list("L");
    QImage grey(2, 2, QImage::Format_ARGB32);
    grey.fill(0xFF404040);
    list.Add(KitImage::FromPicture("g", grey));
    QImage white(2, 2, QImage::Format_ARGB32);
    white.fill(0xFFFFFFFF);
    list.Add(KitImage::FromPicture("w", white));

    RasterCanvas c(QSize(8, 2));
    c.Clear(0xFF808080);
    c.DrawImage(list, 0, QPointF(0, 0), 1.0, 0, kRed, BlendMode::Plain);     // colour ignored
    c.DrawImage(list, 1, QPointF(2, 0), 1.0, 0, kGreen, BlendMode::Tinted);  // white × green
    // Additive adds the 0x40 grey to the 0x80 background: 64 + 128 = 192 in each channel.
    c.DrawImage(list, 0, QPointF(4, 0), 1.0, 0, kWhite, BlendMode::Additive);
    // White tinted by half-transparent white covers half of the grey: 128 + 127 * 0.5 ≈ 192.
    c.DrawImage(list, 1, QPointF(6, 0), 1.0, 0, 0x80FFFFFF, BlendMode::Tinted);
    ExpectRgb(Px(c, 0, 0), 64, 64, 64);
    ExpectRgb(Px(c, 2, 0), 0, 255, 0);
    ExpectRgb(Px(c, 4, 0), 192, 192, 192);
    ExpectRgb(Px(c, 6, 0), 192, 192, 192);
}

TEST(RasterCanvas, PatternsMirrorScaleAndMissingImages)
{
    // Draws the patterns one under another. Mirroring swaps pattern 0's red and green halves, and
    // at scale 2 the blue pattern drawn at x = 8 covers up to pixel (15, 7).
    const ImageList list = TwoPatterns();
    RasterCanvas c(QSize(16, 16));
    c.Clear(kBlack);
    c.DrawImage(list, 0, QPointF(0, 0), 1.0, 0);
    ExpectRgb(Px(c, 0, 0), 255, 0, 0);
    ExpectRgb(Px(c, 3, 0), 0, 255, 0);
    c.DrawImage(list, 0, QPointF(0, 4), 1.0, 1);
    ExpectRgb(Px(c, 0, 4), 0, 0, 255);
    c.DrawImage(list, 0, QPointF(0, 8), 1.0, 0, kWhite, BlendMode::Plain, MirrorHorizontal);
    ExpectRgb(Px(c, 0, 8), 0, 255, 0);
    ExpectRgb(Px(c, 3, 8), 255, 0, 0);
    c.DrawImage(list, 0, QPointF(8, 0), 2.0, 1);
    ExpectRgb(Px(c, 15, 7), 0, 0, 255);

    // From here on every call names a pattern or an image that does not exist, and each one must
    // leave the frame exactly as it was.
    const QImage before = c.Image();
    c.DrawImage(list, 0, QPointF(8, 8), 1.0, 2); // pattern outside the image
    c.DrawImage(list, 1, QPointF(8, 8), 1.0, 0); // image outside the list
    c.DrawImage(list, -1, QPointF(8, 8), 1.0, 0);
    c.StretchImage(list, 7, QRectF(0, 0, 16, 16), 0);
    EXPECT_EQ(c.Image(), before);
}

TEST(RasterCanvas, StretchFillsTheRectangle)
{
    // A 12 x 8 rectangle at (2, 2) covers columns 2 to 13 and rows 2 to 9. The pixel just past
    // each edge must stay black.
    const ImageList list = TwoPatterns();
    RasterCanvas c(QSize(20, 20));
    c.Clear(kBlack);
    c.StretchImage(list, 0, QRectF(2, 2, 12, 8), 1);
    ExpectRgb(Px(c, 2, 2), 0, 0, 255);
    ExpectRgb(Px(c, 13, 9), 0, 0, 255);
    ExpectRgb(Px(c, 14, 9), 0, 0, 0);
    ExpectRgb(Px(c, 13, 10), 0, 0, 0);
}

// A panel keeps the frame it shows until it is given the next one. The frame
// it holds never changes, and once it lets a frame go the canvas draws into
// that memory again instead of making a new image every frame.
TEST(RasterCanvas, AFrameShownStaysAsItIsAndTwoImagesTakeTurns)
{
    // At each frame, before holds the frame shown last, so the test can check that the clear did
    // not draw into it.
    RasterCanvas c(QSize(16, 8));
    QImage shown;
    std::vector<const uchar *> memory;
    const Color colours[] = {kRed, kGreen, kBlue, kWhite};
    for (Color colour : colours) {
        const QImage before = shown;
        c.Clear(colour);
        // The clears alternate between two buffers. Frame 2 draws again into frame 0's memory once
        // nothing holds frame 0, and frame 3 does the same with frame 1's.
        memory.push_back(c.Image().constBits());
        if (!before.isNull())
            EXPECT_EQ(before.pixel(3, 3), shown.pixel(3, 3)) << "the shown frame changed";
        shown = c.Image(); // presented: the panel holds it
        // In $AABBGGRR order, red is the low byte, green the next and blue the third.
        ExpectRgb(shown.pixel(3, 3), int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    }
    EXPECT_NE(memory[0], memory[1]);
    EXPECT_EQ(memory[2], memory[0]);
    EXPECT_EQ(memory[3], memory[1]);
    // A frame the panel still holds is never drawn into.
    const QImage kept = shown;
    c.Clear(kBlack);
    EXPECT_NE(c.Image().constBits(), kept.constBits());
    ExpectRgb(kept.pixel(0, 0), 255, 255, 255);
}

// A zoom draws an image at a new size every frame until the prepared images
// outgrow the cache's budget. What every frame draws stays prepared: each
// frame makes only its one new size.
TEST(RasterCanvas, AZoomPastTheCacheBudgetKeepsWhatEveryFrameDraws)
{
    const ImageList list = TwoPatterns();
    RasterCanvas c(QSize(64, 64));
    // 2000 x 2000 pixels at 4 bytes each is 16,000,000 bytes per prepared size.
    const int side = 2000; // 16 MB a size: the budget is passed within a few frames
    // The budget's worth of sizes plus three, so the later frames must push out older sizes while
    // keeping the scale-3 pattern that every frame draws.
    const int frames = int(RasterCanvas::kCacheBudget / (size_t(side) * side * 4)) + 3;
    uint64_t misses = 0;
    // The first frame prepares two images, so its misses are not counted. Every frame after it
    // should add only the new stretch width, side + f.
    for (int f = 0; f < frames; ++f) {
        c.Clear(kBlack);
        c.StretchImage(list, 0, QRectF(0, 0, side + f, side), 0);
        c.DrawImage(list, 0, QPointF(2, 2), 3.0, 1); // the same in every frame
        if (f > 0)
            EXPECT_EQ(c.CacheMisses() - misses, 1u) << "frame " << f;
        misses = c.CacheMisses();
    }
    // (40, 40) falls in the stretched red left half, and (5, 5) in the blue pattern drawn at scale
    // 3 over the range 2 to 13.
    ExpectRgb(Px(c, 40, 40), 255, 0, 0);
    ExpectRgb(Px(c, 5, 5), 0, 0, 255);
}

TEST(RasterCanvas, HugeZoomDrawsOnlyWhatShows)
{
    const ImageList list = TwoPatterns();
    RasterCanvas c(QSize(16, 16));
    c.Clear(kBlack);
    // 4 x 4 pixels at zoom 50,000: 200,000 pixels a side, nearly all off the frame.
    c.DrawImage(list, 0, QPointF(-1000, -1000), 50000.0, 1, 0xFF00FFFF, BlendMode::Tinted);
    ExpectRgb(Px(c, 8, 8), 0, 0, 0);
    // Pixel (8, 8) lies 1008 pixels into the image, which is source pixel 1008 / 50000 = 0: the
    // red half of pattern 0.
    c.DrawImage(list, 0, QPointF(-1000, -1000), 50000.0, 0, 0xFF00FFFF, BlendMode::Tinted);
    ExpectRgb(Px(c, 8, 8), 255, 0, 0); // the red left half, tinted yellow: red stays
    // The counter shows the zoom was drawn from the small pattern itself and never prepared at
    // 200,000 pixels a side.
    EXPECT_EQ(c.CachedImages(), 2u); // one per pattern, each at its own 4 x 4 size
}

TEST(RasterCanvas, TintedImagesAreCachedPerColour)
{
    const ImageList list = TwoPatterns();
    RasterCanvas c(QSize(64, 64));
    // Fifty draws at the same scale and colour differ only in position, so they share one prepared
    // image. A new tint colour adds a second.
    for (int i = 0; i < 50; ++i)
        c.DrawImage(list, 0, QPointF(i % 8, i / 8), 0.7, 0, 0xFF20C0FF, BlendMode::Tinted);
    EXPECT_EQ(c.CachedImages(), 1u);
    c.DrawImage(list, 0, QPointF(0, 0), 0.7, 0, 0xFF0000FF, BlendMode::Tinted);
    EXPECT_EQ(c.CachedImages(), 2u);
}

TEST(RasterCanvas, ClipSetIntersectOffAndRestore)
{
    RasterCanvas c(QSize(10, 10));
    c.Clear(kBlack);
    // Each clip call saves the state before it. Here the saved states are: off, and then (2, 2, 4,
    // 4). The intersection leaves (4, 4, 2, 2), so only pixels 4 and 5 are filled.
    c.SetClipRect(QRect(2, 2, 4, 4));
    c.IntersectClipRect(QRect(4, 4, 10, 10));
    EXPECT_EQ(c.Clip(), (ClipState{true, QRect(4, 4, 2, 2)}));
    c.FillRect(QRectF(0, 0, 10, 10), kRed);
    ExpectRgb(Px(c, 4, 4), 255, 0, 0);
    ExpectRgb(Px(c, 5, 5), 255, 0, 0);
    ExpectRgb(Px(c, 3, 3), 0, 0, 0);
    ExpectRgb(Px(c, 6, 6), 0, 0, 0);

    c.RestoreClip();
    EXPECT_EQ(c.Clip(), (ClipState{true, QRect(2, 2, 4, 4)}));
    c.FillRect(QRectF(0, 0, 10, 10), kGreen);
    ExpectRgb(Px(c, 2, 2), 0, 255, 0);
    ExpectRgb(Px(c, 1, 1), 0, 0, 0);

    // Switching clipping off also saves the current state. The three restores that follow go back
    // to (2, 2, 4, 4) and then to off, and the last one finds nothing saved.
    c.SetClipping(false);
    c.FillRect(QRectF(0, 0, 1, 1), kBlue);
    ExpectRgb(Px(c, 0, 0), 0, 0, 255);
    c.RestoreClip();
    EXPECT_TRUE(c.Clip().on);
    c.RestoreClip();
    EXPECT_FALSE(c.Clip().on);
    c.RestoreClip(); // nothing saved: no change
    EXPECT_FALSE(c.Clip().on);

    // Images, lines and text obey the clip as fills do.
    c.Clear(kBlack);
    // A 2 x 2 clip at the corner: pixel (1, 1) is inside it, while (2, 2) and the whole line on
    // row 3 are outside.
    c.SetClipRect(QRect(0, 0, 2, 2));
    c.DrawImage(TwoPatterns(), 0, QPointF(0, 0), 1.0, 1);
    c.Line(QPointF(0, 3), QPointF(10, 3), kWhite);
    ExpectRgb(Px(c, 1, 1), 0, 0, 255);
    ExpectRgb(Px(c, 2, 2), 0, 0, 0);
    ExpectRgb(Px(c, 0, 3), 0, 0, 0);
}

TEST(RasterCanvas, FourCornerFill)
{
    RasterCanvas c(QSize(101, 101));
    c.Clear(kBlack);
    // The corners run clockwise from the top left: red, green, blue, white. Reading pixel centres
    // lets a corner miss its exact colour by a little, hence the tolerance of 3.
    c.FillRect4(QRectF(0, 0, 101, 101), {kRed, kGreen, kBlue, kWhite});
    ExpectRgb(Px(c, 0, 0), 254, 1, 1, 3);
    ExpectRgb(Px(c, 100, 0), 1, 254, 1, 3);
    ExpectRgb(Px(c, 100, 100), 1, 1, 254, 3);
    ExpectRgb(Px(c, 0, 100), 254, 254, 254, 3);
    // At the centre each channel is the mean of the four corners: (255 + 0 + 0 + 255) / 4 ≈ 128.
    // At the middle of the top edge the value is halfway between red and green.
    ExpectRgb(Px(c, 50, 50), 128, 128, 128, 2); // the mean of the corners
    ExpectRgb(Px(c, 50, 0), 128, 128, 0, 2);
}

// Gradients that run only down or only across give the same pixels as the
// four-corner fill would: each row (or column) in its own colour, clipped and
// blended like any fill.
TEST(RasterCanvas, OneWayGradientsShadeAlongTheirDirectionOnly)
{
    const struct {
        Corners corners;
        bool down;
    } cases[] = {{{kRed, kRed, kBlue, kBlue}, true}, {{kRed, kBlue, kBlue, kRed}, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.down);
        RasterCanvas c(QSize(101, 101));
        c.Clear(kBlack);
        // The clip keeps rows 0 to 59, so the gradient is drawn over its full extent but only that
        // part shows.
        c.SetClipRect(QRect(0, 0, 101, 60));
        c.FillRect4(QRectF(0, 0, 101, 101), k.corners);
        // Half white added over the gradient checks that the one-way gradients blend like any
        // other fill.
        c.FillRect4(QRectF(0, 0, 101, 101), {0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF}, BlendMode::Additive);
        // The farthest drawn pixel along the gradient is row 59 because of the clip, or column 100
        // across.
        const int far = k.down ? 59 : 100;
        const QRgb start = Px(c, 0, 0), end = k.down ? Px(c, 0, far) : Px(c, far, 0);
        EXPECT_GT(qRed(start), qRed(end));
        EXPECT_LT(qBlue(start), qBlue(end));
        // Constant across the other direction.
        EXPECT_EQ(k.down ? Px(c, 100, 30) : Px(c, 30, 59), k.down ? Px(c, 0, 30) : Px(c, 30, 0));
        ExpectRgb(Px(c, 50, 80), 0, 0, 0); // clipped away
        // Red plus half white, added: red clamps at 255 and the other channels take about 128.
        ExpectRgb(start, 255, 128, 129, 3); // red plus half white, added
    }
}

TEST(RasterCanvas, TranslucentLinesAndOutlinesDrawEachPixelOnce)
{
    RasterCanvas c(QSize(12, 12));
    c.Clear(kBlack);
    const Color half = 0x80FFFFFF;
    c.Line(QPointF(0, 0), QPointF(10, 0), half);
    // If the shared pixel (10, 0) were drawn twice, the half white would build up there and it
    // would no longer match the edge.
    c.Line(QPointF(10, 0), QPointF(10, 10), half); // starts where the first ended
    const QRgb edge = Px(c, 5, 0);
    EXPECT_EQ(Px(c, 0, 0), edge);
    EXPECT_EQ(Px(c, 10, 0), edge);
    EXPECT_EQ(Px(c, 10, 5), edge);
    // A line leaves out its end point, which is why two lines joined end to start cover the joint
    // only once.
    ExpectRgb(Px(c, 10, 10), 0, 0, 0); // the end point is not drawn
    ExpectRgb(Px(c, 11, 0), 0, 0, 0);

    c.Clear(kBlack);
    // The outline covers columns 1 to 6 and rows 1 to 4. Its corners must match the middle of its
    // edges, which shows each pixel is drawn once.
    c.FrameRect(QRectF(1, 1, 6, 4), half);
    const QRgb border = Px(c, 3, 1);
    ExpectRgb(border, 128, 128, 128);
    for (QPoint p : {QPoint(1, 1), QPoint(6, 1), QPoint(6, 4), QPoint(1, 4), QPoint(1, 2), QPoint(6, 3)})
        EXPECT_EQ(Px(c, p.x(), p.y()), border) << p.x() << "," << p.y();
    ExpectRgb(Px(c, 3, 2), 0, 0, 0);
    ExpectRgb(Px(c, 7, 1), 0, 0, 0);
}

TEST(RasterCanvas, TwoColourLineRunsBetweenItsEnds)
{
    RasterCanvas c(QSize(12, 3));
    c.Clear(kBlack);
    // Pixel i of a line from 0 to 11 takes t = i / 11, and pixel 11 is not drawn. At pixel 10, red
    // is 255 / 11 ≈ 23 and blue is 255 * 10 / 11 ≈ 232.
    c.Line(QPointF(0, 1), QPointF(11, 1), kRed, kBlue);
    ExpectRgb(Px(c, 0, 1), 255, 0, 0);
    ExpectRgb(Px(c, 10, 1), 23, 0, 232, 2);
    EXPECT_GT(qBlue(Px(c, 6, 1)), qBlue(Px(c, 5, 1)));
}

TEST(RasterCanvas, DiscAndRing)
{
    RasterCanvas c(QSize(40, 40));
    c.Clear(kBlack);
    c.FillCircle(QPointF(10, 10), 5, kWhite);
    ExpectRgb(Px(c, 10, 10), 255, 255, 255);
    ExpectRgb(Px(c, 9, 9), 255, 255, 255);
    // Row 3 is 7 pixels from the centre, outside the radius of 5.
    ExpectRgb(Px(c, 10, 3), 0, 0, 0);
    c.Ring(QPointF(30, 30), 6, kWhite);
    ExpectRgb(Px(c, 30, 30), 0, 0, 0);
    // The top of the ring lies at about y = 30 - 6 = 24. Its anti-aliasing can split the
    // brightness between rows 23 and 24, so the check adds the two.
    EXPECT_GT(qRed(Px(c, 30, 23)) + qRed(Px(c, 30, 24)), 200); // on the ring, top
    // Anti-aliased: some pixel of the ring is neither black nor white.
    bool partial = false;
    for (int x = 22; x < 38 && !partial; ++x)
        for (int y = 22; y < 38 && !partial; ++y)
            partial = qRed(Px(c, x, y)) > 20 && qRed(Px(c, x, y)) < 235;
    EXPECT_TRUE(partial);
}

class TextFixture : public ::testing::Test
{
protected:
    // Builds a bitmap font from DejaVu Sans at 13 pixels, with codes 32 to 0x4FF, which takes in
    // Latin and Cyrillic. The advance of W comes from Qt's own metrics, so widths can be checked
    // against it.
    void SetUp() override
    {
        QFont qf("DejaVu Sans");
        qf.setPixelSize(13);
        const QFontMetrics fm(qf);
        // The checks need the real glyphs, not a fallback's.
        ASSERT_TRUE(fm.inFont(QChar(u'W')));
        ASSERT_TRUE(fm.inFont(QChar(u'Ж')));
        const auto rec = AssetArchiveWriter::FontFromQFont(qf, 32, 0x4FF);
        font = BitmapFont("test", rec.firstCode, rec.glyphs,
                          KitImage("glyphs", rec.image.textures, rec.image.patternSize, {}, rec.image.patternCount,
                                   rec.image.textureSize));
        advanceW = fm.horizontalAdvance(QChar(u'W'));
    }
    // The columns holding any pixel brighter than the background.
    static std::pair<int, int> InkColumns(const RasterCanvas &c)
    {
        // Returns -1 for both columns when no pixel is brighter than the threshold.
        int first = -1, last = -1;
        for (int x = 0; x < c.Size().width(); ++x)
            for (int y = 0; y < c.Size().height(); ++y)
                if (qRed(c.Image().pixel(x, y)) + qGreen(c.Image().pixel(x, y)) + qBlue(c.Image().pixel(x, y)) > 60) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return {first, last};
    }
    BitmapFont font;
    int advanceW = 0;
};

TEST_F(TextFixture, WidthHeightScaleAndInterleave)
{
    EXPECT_EQ(font.TextWidth("WW"), 2 * advanceW);
    // The interleave adds one pixel per character and does not grow with the scale: two Ws at
    // scale 2 give 4 advances + 2.
    font.Interleave = 1;
    EXPECT_EQ(font.TextWidth("WW"), 2 * advanceW + 2);
    font.Scale = 2;
    EXPECT_EQ(font.TextWidth("WW"), 4 * advanceW + 2);
    EXPECT_EQ(font.TextHeight("W"), 2 * font.GlyphFor(U'W')->height);
    EXPECT_EQ(font.TextWidth(QString(QChar(0x2603))), 0); // outside the glyph range
    EXPECT_EQ(font.TextHeight(""), 0);
}

TEST_F(TextFixture, DrawsInkInItsColourWithinItsWidth)
{
    RasterCanvas c(QSize(80, 24));
    c.Clear(kBlack);
    c.DrawText(font, QPointF(10, 4), "WЖ", kRed);
    const auto [first, last] = InkColumns(c);
    // The ink starts no left of the pen and ends within the width the font reports.
    ASSERT_GE(first, 10);
    EXPECT_LT(last, 10 + int(font.TextWidth("WЖ")) + 1);
    int reddest = 0;
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 24; ++y) {
            const QRgb p = c.Image().pixel(x, y);
            // The text is pure red over black, so no pixel may gain green or blue beyond rounding.
            EXPECT_LE(qGreen(p) + qBlue(p), 2);
            reddest = std::max(reddest, qRed(p));
        }
    EXPECT_GT(reddest, 200);
}

TEST_F(TextFixture, CharactersOutsideTheRangeMoveThePenByHalfACell)
{
    std::vector<BitmapFont::Placed> placed;
    // Layout calls back once for each character. A character the font lacks is placed with glyph
    // -1, and it moves the next character by half a pattern width.
    font.Layout(QString(QChar(0x2603)) + "W", kWhite, kWhite, [&](const auto &p) { placed.push_back(p); });
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].glyph, -1);
    EXPECT_EQ(placed[1].x, font.Image().PatternSize().width() / 2.0);
}

TEST_F(TextFixture, ColourTags)
{
    // With tags on, the colour tag costs no width. With tags off, its characters are measured as
    // text.
    font.TextTags = true;
    EXPECT_EQ(font.TextWidth("#$FF00FF00W"), advanceW);
    RasterCanvas c(QSize(40, 24));
    c.Clear(kBlack);
    c.DrawText(font, QPointF(2, 2), "0xFF00FF00W", kRed);
    int green = 0, red = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 24; ++y) {
            green = std::max(green, qGreen(c.Image().pixel(x, y)));
            red = std::max(red, qRed(c.Image().pixel(x, y)));
        }
    EXPECT_GT(green, 200);
    EXPECT_EQ(red, 0);
    font.TextTags = false;
    EXPECT_GT(font.TextWidth("#$FF00FF00W"), advanceW);
}

TEST_F(TextFixture, ShadowFallsDownAndRight)
{
    font.Shadow = true;
    font.ShadowColor = 0xFF000000;
    font.ShadowDistance = 0.5;
    RasterCanvas c(QSize(40, 24));
    // With white text on white, only the shadow can be darker than the background. Its darkest
    // column lies right of the pen at x = 2.
    c.Clear(kWhite);
    c.DrawText(font, QPointF(2, 2), "W", kWhite);
    // White text on white: only the shadow shows.
    int darkest = 255, darkX = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 24; ++y)
            if (qRed(c.Image().pixel(x, y)) < darkest) {
                darkest = qRed(c.Image().pixel(x, y));
                darkX = x;
            }
    EXPECT_LT(darkest, 100);
    EXPECT_GE(darkX, 3);
}

TEST_F(TextFixture, RepeatedTextsAreDrawnOnceAndObeyTheClip)
{
    RasterCanvas c(QSize(60, 24));
    c.Clear(kBlack);
    c.DrawText(font, QPointF(2, 2), "WW", kWhite);
    const QImage once = c.Image();
    c.Clear(kBlack);
    c.DrawText(font, QPointF(2, 2), "WW", kWhite);
    // The second draw comes from the text cache and gives the same pixels. Any change of font
    // options, such as the interleave, makes a separate entry.
    EXPECT_EQ(c.Image(), once);
    EXPECT_EQ(c.CachedTexts(), 1u);
    font.Interleave = 3; // changed options are another text
    c.DrawText(font, QPointF(2, 2), "WW", kWhite);
    EXPECT_EQ(c.CachedTexts(), 2u);

    c.Clear(kBlack);
    // The clip ends one advance after the pen, so of the four Ws only the first can show.
    c.SetClipRect(QRect(0, 0, 2 + advanceW, 24));
    c.DrawText(font, QPointF(2, 2), "WWWW", kWhite);
    const auto [first, last] = InkColumns(c);
    EXPECT_GE(first, 2);
    EXPECT_LT(last, 2 + advanceW);
}

TEST_F(TextFixture, TopAndBottomColoursRunDownTheGlyphs)
{
    RasterCanvas c(QSize(40, 24));
    c.Clear(kBlack);
    // The glyphs run from red at their top to blue at their bottom. The rows are found by their
    // ink, and the top and bottom ink rows are then compared by their reddest and bluest pixels.
    c.DrawText(font, QPointF(2, 2), "W", kRed, kBlue);
    // The topmost ink row is redder than the lowest one.
    int topRow = -1, bottomRow = -1;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            if (qAlpha(c.Image().pixel(x, y)) && (qRed(c.Image().pixel(x, y)) + qBlue(c.Image().pixel(x, y))) > 150) {
                if (topRow < 0)
                    topRow = y;
                bottomRow = y;
            }
    ASSERT_GE(topRow, 0);
    auto mostRed = [&](int y, bool red) {
        int best = 0;
        for (int x = 0; x < 40; ++x)
            best = std::max(best, red ? qRed(c.Image().pixel(x, y)) : qBlue(c.Image().pixel(x, y)));
        return best;
    };
    EXPECT_GT(mostRed(topRow, true), mostRed(topRow, false));
    EXPECT_GT(mostRed(bottomRow, false), mostRed(bottomRow, true));
}

TEST(RecordingCanvas, KeepsEveryCallAndTheClip)
{
    RecordingCanvas rec;
    const ImageList list = TwoPatterns();
    BitmapFont font;
    rec.SetClipRect(QRect(0, 0, 10, 10));
    rec.FillRect(QRectF(1, 2, 3, 4), 0x800000FF);
    rec.FillRect4(QRectF(0, 0, 5, 5), {kRed, kGreen, kBlue, kWhite}, BlendMode::Additive);
    rec.Line(QPointF(0, 0), QPointF(5, 0), kRed);
    rec.DrawImage(list, 0, QPointF(1.5, 2), 0.7, 1, kWhite, BlendMode::Tinted, MirrorVertical);
    rec.DrawText(font, QPointF(3, 4), "hi", kRed);
    rec.RestoreClip();
    // The recording prints each colour as it was passed in. A one-colour line is stored with both
    // of its ends and the Plain mode. The image is named by its list and index, and the mirror
    // flag is written as a number.
    EXPECT_EQ(rec.Lines(), (QStringList{
        "SetClipRect 0,0,10,10",
        "FillRect 1,2,3,4 $800000FF Plain",
        "FillRect4 0,0,5,5 $FF0000FF $FF00FF00 $FFFF0000 $FFFFFFFF Additive",
        "Line 0,0 5,0 $FF0000FF $FF0000FF Plain",
        "DrawImage Test#0 1.5,2 0.7 1 $FFFFFFFF Tinted 2",
        "DrawText font#-1 3,4 \"hi\" $FF0000FF $FF0000FF",
        "RestoreClip",
    }));
    // Count matches whole call names, so the FillRect4 line is not counted.
    EXPECT_EQ(rec.Count("FillRect"), 1);
    EXPECT_FALSE(rec.Clip().on);
}

} // namespace
