// A frame drawn in bands (its calls kept and drawn band by band at Flush) is
// pixel for pixel the frame drawn call by call: every kind of call, across the
// bands' edges, cut by clips, with geometry far outside and not finite.
#include "platform/kit/AssetArchive.h"
#include "platform/kit/RasterCanvas.h"

#include <QFont>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace kit;

namespace {

// Three full bands and then 11 rows make four bands, the last one short. The odd width is not a
// multiple of anything.
constexpr QSize kFrame(97, 3 * RasterCanvas::kBandRows + 11);
constexpr int kEdge = RasterCanvas::kBandRows; // the first band's last row is kEdge - 1

// A 16 x 12 picture of random translucent and opaque pixels, two patterns wide.
ImageList Picture()
{
    // A fixed seed, so the banded and the unbanded runs get the same picture.
    std::mt19937 rng(7);
    QImage sheet(32, 12, QImage::Format_ARGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            // About one pixel in three is opaque and the rest take a random alpha.
            const int a = rng() % 3 == 0 ? 255 : int(rng() % 256);
            sheet.setPixel(x, y, qRgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), a));
        }
    ImageList list("Bands");
    list.Add(KitImage::FromPicture("picture", sheet, QSize(16, 12)));
    return list;
}

BitmapFont Font()
{
    QFont qf("DejaVu Sans");
    qf.setPixelSize(13);
    const auto rec = AssetArchiveWriter::FontFromQFont(qf, 32, 0x4FF);
    BitmapFont font("bands", rec.firstCode, rec.glyphs,
                    KitImage("glyphs", rec.image.textures, rec.image.patternSize, {}, rec.image.patternCount,
                             rec.image.textureSize));
    // A shadow 1.5 pixels away means each text also draws on rows and columns beyond its own
    // glyphs.
    font.Shadow = true;
    font.ShadowDistance = 1.5;
    font.ShadowColor = 0xFF000000;
    font.ShadowIntensity = 0.8;
    return font;
}

struct Case {
    const char *what;
    // Each case takes the canvas, the pictures and the font, so a single case can use any of them.
    std::function<void(RasterCanvas &, const ImageList &, const BitmapFont &)> draw;
};

// Something under the calls to blend with: stripes of translucent colours.
void Ground(RasterCanvas &c)
{
    // The opaque clear comes first, so every band opens with it. The stripes are 3 rows out of
    // every 5, and their colour changes with y so that no two look alike.
    c.Clear(0xFF406080);
    for (int y = 0; y < kFrame.height(); y += 5)
        c.FillRect(QRectF(0, y, kFrame.width(), 3), 0x60FF8040 + uint32_t(y) * 0x010203);
}

QImage Drawn(bool banded, const Case &k, const ImageList &pictures, const BitmapFont &font)
{
    RasterCanvas c(kFrame);
    // The two runs differ only in this flag. Flush draws the kept calls in banded mode, and after
    // it no calls may remain kept in either mode.
    c.SetBanded(banded);
    Ground(c);
    k.draw(c, pictures, font);
    c.Flush();
    EXPECT_EQ(c.KeptCalls(), 0u);
    return c.Image();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each case is drawn twice, with bands and without, and the two frames are compared.
const Case kCases[] = {
    {"nothing", [](RasterCanvas &, const ImageList &, const BitmapFont &) {}},
    {"a translucent fill over every band",
     [](RasterCanvas &c, auto &, auto &) { c.FillRect(QRectF(3.4, -5, 80, 200), 0x80FF00FF); }},
    {"fills at half pixels on a band's edge",
     [](RasterCanvas &c, auto &, auto &) {
         // Both fills start half a pixel or more above the first band's last row, so a single call
         // covers rows of two bands.
         c.FillRect(QRectF(10.5, kEdge - 0.5, 7.25, 1.0), 0xFF00FF00);
         c.FillRect(QRectF(20, kEdge - 1.5, 9, 2.49), 0x9000FFFF, BlendMode::Additive);
         // A rectangle with negative width and height.
         c.FillRect(QRectF(40, kEdge + 9, -12, -20), 0x70FFFFFF, BlendMode::Overlay);
     }},
    {"gradients down and across the bands",
     [](RasterCanvas &c, auto &, auto &) {
         c.FillRect4(QRectF(5, 10, 50, 70), {0xFF0000FF, 0xFF0000FF, 0x2000FF00, 0x2000FF00});
         c.FillRect4(QRectF(2.5, 20.25, 60.5, 50.5), {0x90FF0000, 0x1000FFFF, 0x1000FFFF, 0x90FF0000});
         c.FillRect4(QRectF(30, 25, 40, 40), {0xFF0000FF, 0x80FFFFFF, 0x4000FF00, 0xFFFF0000});
     }},
    {"outlines in one colour and in four",
     [](RasterCanvas &c, auto &, auto &) {
         c.FrameRect(QRectF(4, kEdge - 6, 30, 40), 0xC0FFFFFF);
         c.FrameRect4(QRectF(40, 8, 50, 2 * kEdge), {0xFF0000FF, 0x8000FF00, 0xFFFF0000, 0x40FFFFFF});
     }},
    {"lines along, down, slanted, with colours running",
     [](RasterCanvas &c, auto &, auto &) {
         c.Line(QPointF(0, kEdge), QPointF(97, kEdge), 0xFFFFFFFF);
         c.Line(QPointF(5, 3), QPointF(5, 90), 0xFF0000FF, 0x2000FF00);
         c.Line(QPointF(9, 95), QPointF(9, 2), 0xFF0000FF, 0x8000FF00);
         c.Line(QPointF(90, 80), QPointF(12, 5), 0xFFFF00FF, 0x20FFFFFF);
         // The line runs far past both sides of the frame.
         c.Line(QPointF(-300, 40), QPointF(400, 40), 0xFF00FFFF, 0xFFFF0000);
     }},
    {"discs and rings on the bands' edges",
     [](RasterCanvas &c, auto &, auto &) {
         c.FillCircle(QPointF(30.3, kEdge + 0.5), 9.7, 0xA0FF00FF);
         c.Ring(QPointF(60, 2 * kEdge - 2), 14, 0xFFFFFFFF, 2.5);
         c.FillCircle(QPointF(80, 10), 30, 0x40FFFF00, BlendMode::Additive);
     }},
    {"images in every mode, scaled and mirrored",
     [](RasterCanvas &c, const ImageList &p, auto &) {
         c.DrawImage(p, 0, QPointF(3, kEdge - 5), 1.0, 0);
         c.DrawImage(p, 0, QPointF(25.5, kEdge - 7.5), 2.3, 1, 0xA0FF80FF, BlendMode::Tinted,
                     MirrorHorizontal);
         c.StretchImage(p, 0, QRectF(50, 10, 40, 80), 0, 0xFFFFFFFF, BlendMode::Additive, MirrorVertical);
         c.StretchImage(p, 0, QRectF(0, 0, 97, 107), 1, 0xFFFFFFFF, BlendMode::Overlay);
         c.DrawImage(p, 0, QPointF(70, 2 * kEdge - 3), 0.6, 1, 0x80FFFFFF, BlendMode::Tinted,
                     MirrorHorizontal | MirrorVertical);
     }},
    {"an image zoomed past what is prepared",
     [](RasterCanvas &c, const ImageList &p, auto &) {
         // The stretched picture is 5000 x 4500 pixels, starting well above and left of the frame.
         c.StretchImage(p, 0, QRectF(-2000.5, -1500.25, 5000, 4500), 0, 0xFFFFFFFF, BlendMode::Plain);
     }},
    {"texts with their shadow across a band's edge",
     [](RasterCanvas &c, auto &, const BitmapFont &f) {
         c.DrawText(f, QPointF(2, kEdge - 8), QStringLiteral("Shopping list"), 0xDDFFFFFF);
         c.DrawText(f, QPointF(10.6, 2 * kEdge - 6.4), QStringLiteral("Жёлтый"), 0xFFFFFFFF, 0xFF0000FF);
         c.DrawText(f, QPointF(-30, 3 * kEdge - 4), QStringLiteral("Appointment 12"), 0x80FFFF00);
     }},
    {"calls under clips that are set, cut, switched off and restored",
     [](RasterCanvas &c, const ImageList &p, const BitmapFont &f) {
         // The clip is set, cut, switched off and restored, and its saved states must be kept
         // through the bands just as they are for direct drawing.
         c.SetClipRect(QRect(10, kEdge - 3, 40, 9));
         c.FillRect(QRectF(0, 0, 97, 107), 0x8000FF00);
         c.IntersectClipRect(QRect(20, 0, 50, 200));
         c.DrawText(f, QPointF(15, kEdge - 6), QStringLiteral("Ideas"), 0xFFFFFFFF);
         c.SetClipping(false);
         c.DrawImage(p, 0, QPointF(60, kEdge - 6), 1.5, 0, 0xFFFFFFFF, BlendMode::Tinted);
         c.RestoreClip();
         c.Line(QPointF(0, kEdge), QPointF(97, kEdge - 1), 0xFFFF0000);
         c.RestoreClip();
         // An empty clip, so the white fill after it must draw nothing at all.
         c.SetClipRect(QRect(0, 0, 0, 0));
         c.FillRect(QRectF(0, 0, 97, 107), 0xFFFFFFFF);
         // These two restores undo the empty clip and then the first SetClipRect, leaving clipping
         // as it was when the case began.
         c.RestoreClip();
         c.RestoreClip();
     }},
    {"a clear in the middle of the frame",
     [](RasterCanvas &c, auto &, auto &) {
         // A clear that comes after a clip and other calls, in the middle of the frame.
         c.SetClipRect(QRect(5, 5, 10, 10));
         c.Clear(0xFF102030);
         c.FillRect(QRectF(0, 30, 50, 10), 0x80FFFFFF);
     }},
    {"geometry far outside and not finite",
     [](RasterCanvas &c, const ImageList &p, const BitmapFont &f) {
         // Rectangles trillions of pixels wide, NaN and infinite coordinates, and lines a billion
         // pixels long. Banded drawing must treat each of them exactly as direct drawing does.
         c.FillRect(QRectF(-1e12, -1e12, 2e12, 2e12), 0x40FF0000);
         c.FillRect(QRectF(kNaN, 3, 10, 10), 0xFFFFFFFF);
         c.FillRect4(QRectF(5, kInf, 10, 10), Corners::All(0xFFFFFFFF));
         c.Line(QPointF(3, -1e9), QPointF(3, 1e9), 0xFF00FF00);
         c.FillCircle(QPointF(40, kNaN), 5, 0xFFFFFFFF);
         c.DrawImage(p, 0, QPointF(kNaN, 10), 1, 0);
         c.DrawText(f, QPointF(10, kInf), QStringLiteral("x"), 0xFFFFFFFF);
         c.DrawText(f, QPointF(10, -1e9), QStringLiteral("x"), 0xFFFFFFFF);
     }},
};

} // namespace

TEST(RasterCanvasBands, FramesDrawnInBandsAreTheFramesDrawnCallByCall)
{
    const ImageList pictures = Picture();
    const BitmapFont font = Font();
    for (const Case &k : kCases) {
        const QImage whole = Drawn(false, k, pictures, font);
        const QImage banded = Drawn(true, k, pictures, font);
        ASSERT_EQ(banded.size(), whole.size());
        int differ = 0;
        // The differing pixels are counted so that each case reports one number.
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differ += banded.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differ, 0) << k.what;
    }
}

// The calls wait for Flush; a clear drops those before it, a resize all.
TEST(RasterCanvasBands, CallsWaitForFlush)
{
    RasterCanvas c(kFrame);
    c.SetBanded(true);
    c.Clear(0xFF000000);
    c.FillRect(QRectF(0, 0, 10, 10), 0xFFFFFFFF);
    // Nothing is drawn until Flush: both calls are kept, and the new canvas's pixels stay 0.
    EXPECT_EQ(c.KeptCalls(), 2u);
    EXPECT_EQ(c.Image().pixel(2, 2), 0u) << "nothing drawn before Flush";
    // A clear drops every call kept before it and keeps only itself.
    c.Clear(0xFF0000FF);
    EXPECT_EQ(c.KeptCalls(), 1u);
    c.FillRect(QRectF(0, 0, 10, 10), 0xFFFFFFFF);
    c.Flush();
    EXPECT_EQ(c.Image().pixel(2, 2), 0xFFFFFFFFu);
    // 0xFFFF0000 as QRgb is the red of the clear, 0xFF0000FF in $AABBGGRR, outside the white fill.
    EXPECT_EQ(c.Image().pixel(20, 2), 0xFFFF0000u);
    c.FillRect(QRectF(0, 0, 10, 10), 0xFF00FF00);
    // A resize drops every kept call, the last green fill included.
    c.Resize(QSize(40, 40));
    EXPECT_EQ(c.KeptCalls(), 0u);
    // Off again, the calls kept are drawn first.
    c.SetBanded(true);
    c.FillRect(QRectF(0, 0, 10, 10), 0xFF00FF00);
    // Switching banding off draws the calls still kept before it returns.
    c.SetBanded(false);
    EXPECT_EQ(c.Image().pixel(2, 2), 0xFF00FF00u);
}

// A flush hands each band to a sink while it is in the cache: every row once,
// top to bottom, the last band short, the rows those of the finished frame.
// A band called opaque is: a frame begun with an opaque clear stays opaque
// through every kind of call (the window copies such bands as they are).
TEST(RasterCanvasBands, AFlushGivesEveryRowToTheSinkOnce)
{
    const ImageList pictures = Picture();
    const BitmapFont font = Font();
    // The frame's height must leave a short last band, so the sink sees one.
    static_assert(kFrame.height() % RasterCanvas::kBandRows != 0, "a short last band");
    for (const Case &k : kCases) {
        RasterCanvas c(kFrame);
        c.SetBanded(true);
        Ground(c);
        k.draw(c, pictures, font);
        QImage sunk(kFrame, QImage::Format_ARGB32_Premultiplied);
        sunk.fill(0);
        int next = 0, opaqueBands = 0;
        // The sink gets the rows of each band, the band's top row, and whether every pixel in it
        // is opaque. Each call must start where the one before it ended.
        c.Flush([&](const QImage &rows, int top, bool opaque) {
            EXPECT_EQ(top, next) << k.what;
            EXPECT_EQ(rows.width(), kFrame.width());
            EXPECT_EQ(rows.height(), std::min(RasterCanvas::kBandRows, kFrame.height() - top));
            next = top + rows.height();
            opaqueBands += opaque;
            for (int y = 0; y < rows.height(); ++y)
                for (int x = 0; x < rows.width(); ++x) {
                    sunk.setPixel(x, top + y, rows.pixel(x, y));
                    if (opaque && qAlpha(rows.pixel(x, y)) != 255)
                        ADD_FAILURE() << k.what << ": a band called opaque is not at " << x << "," << top + y;
                }
        });
        EXPECT_EQ(next, kFrame.height()) << k.what;
        // Counts the bands, rounding up. Every band must be called opaque, because the ground
        // begins each one with an opaque clear.
        EXPECT_EQ(opaqueBands, (kFrame.height() + RasterCanvas::kBandRows - 1) / RasterCanvas::kBandRows)
            << k.what << ": every band begins with the ground's opaque clear";
        // The rows given to the sink must equal both the finished frame and the frame drawn call
        // by call.
        EXPECT_EQ(sunk, c.Image()) << k.what;
        EXPECT_EQ(sunk, Drawn(false, k, pictures, font)) << k.what;
    }
}

// Bands the sink cannot call opaque: a translucent clear, nothing kept (the
// frame as it was flushed before), no clear at all.
TEST(RasterCanvasBands, ASinkIsToldOnlyOfBandsSureToBeOpaque)
{
    const struct {
        const char *what;
        std::function<void(RasterCanvas &)> draw;
    } cases[] = {
        {"a translucent clear", [](RasterCanvas &c) { c.Clear(0x80FFFFFF); }},
        {"nothing kept", [](RasterCanvas &c) {
             c.Clear(0xFF000000);
             c.Flush();
         }},
        {"no clear", [](RasterCanvas &c) { c.FillRect(QRectF(0, 0, 97, 107), 0xFF00FF00); }},
    };
    for (const auto &k : cases) {
        RasterCanvas c(kFrame);
        c.SetBanded(true);
        k.draw(c);
        int bands = 0, opaque = 0;
        c.Flush([&](const QImage &rows, int top, bool isOpaque) {
            // Even when a band is not called opaque, it still carries its drawn rows. Each of
            // these cases leaves a nonzero pixel at column 3.
            EXPECT_NE(rows.pixel(3, rows.height() - 1), 0u) << k.what << ": the band's rows as drawn";
            EXPECT_EQ(top, bands * RasterCanvas::kBandRows);
            ++bands;
            opaque += isOpaque;
        });
        // Four bands: three full ones and the short one.
        EXPECT_EQ(bands, 4) << k.what;
        EXPECT_EQ(opaque, 0) << k.what;
    }
}
