// A border shadow put together once and drawn as one image is pixel for pixel
// its eight pieces drawn one by one: at every size (narrow ones blended whole
// row by row, wide ones by their runs), cut by the frame's edges and a clip,
// in bands, and when it cannot be put together (no size, a missing image).
#include "platform/kit/RasterCanvas.h"

#include <gtest/gtest.h>
#include <random>

using namespace kit;

namespace {

constexpr QSize kFrame(120, 90);

// Three images of random translucent pixels: a corner, a top edge and a left edge.
ImageList ShadowArt()
{
    std::mt19937 rng(11);
    ImageList list("Shadow");
    const QSize sizes[] = {{8, 8}, {4, 8}, {8, 4}};
    for (const QSize &size : sizes) {
        QImage sheet(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                sheet.setPixel(x, y, qRgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), int(rng() % 256)));
        list.Add(KitImage::FromPicture("piece", sheet, size));
    }
    return list;
}

struct Shadow {
    QRect rect;
    int depth;
    Color color;
    QRect clip; // empty: clipping off
    int edgeH = 1;
};

const Shadow kShadows[] = {
    {{20, 20, 30, 18}, 8, 0xA0FFFFFF, {}},
    {{10, 30, 1, 1}, 8, 0xFFFFFFFF, {}},
    {{30, 10, 90, 20}, 8, 0x50FFFFFF, {}},   // wider than the rows blended whole
    {{-5, -3, 40, 12}, 8, 0xA0FFFFFF, {}},   // over the frame's top-left corner
    {{100, 80, 30, 30}, 16, 0xFFFFFFFF, {}}, // over its bottom-right corner
    {{20, 25, 60, 40}, 16, 0xF0FFFFFF, QRect(25, 20, 40, 30)},
    {{20, 20, 30, 18}, 8, 0xA0FFFFFF, QRect(0, 0, 10, 10)}, // clipped away but for a corner
    {{20, 20, 30, 18}, 8, 0xA0FFFFFF, QRect(60, 60, 5, 5)}, // clipped away
    {{20, 20, 0, 18}, 8, 0xA0FFFFFF, {}},    // no width: piece by piece
    {{40, 20, -10, 18}, 8, 0xA0FFFFFF, {}},  // turned round: piece by piece
    {{20, 20, 30, 18}, 0, 0xA0FFFFFF, {}},   // no depth
    {{20, 20, 30, 18}, 8, 0xA0FFFFFF, {}, 7}, // a missing edge image
};

QImage Drawn(const ImageList &art, const Shadow &s, bool whole, bool banded)
{
    RasterCanvas c(kFrame);
    c.SetBanded(banded);
    c.Clear(0xFF305070);
    c.FillRect(QRectF(0, 40, 120, 30), 0x80FF8040);
    if (!s.clip.isEmpty())
        c.SetClipRect(s.clip);
    // Twice: the second one is the kept image.
    for (int i = 0; i < 2; ++i) {
        if (whole)
            c.ICanvas::DrawBorderShadow(art, 0, s.edgeH, 2, s.rect, s.depth, s.color);
        else
            c.DrawBorderShadow(art, 0, s.edgeH, 2, s.rect, s.depth, s.color);
    }
    c.Flush();
    return c.Image();
}

} // namespace

TEST(BorderShadow, OneImageIsTheEightPiecesDrawnOneByOne)
{
    const ImageList art = ShadowArt();
    for (const Shadow &s : kShadows) {
        const QImage pieces = Drawn(art, s, true, false);
        for (bool banded : {false, true})
            EXPECT_EQ(Drawn(art, s, false, banded), pieces)
                << s.rect.x() << "," << s.rect.y() << " " << s.rect.width() << "x" << s.rect.height() << " depth "
                << s.depth << (banded ? " in bands" : "");
    }
}

// One image per size and colour, kept and used again.
TEST(BorderShadow, KeptPerSizeAndColour)
{
    const ImageList art = ShadowArt();
    RasterCanvas c(kFrame);
    c.Clear(0);
    c.DrawBorderShadow(art, 0, 1, 2, QRect(10, 10, 30, 18), 8, 0xA0FFFFFF);
    const uint64_t first = c.CacheMisses();
    c.DrawBorderShadow(art, 0, 1, 2, QRect(50, 40, 30, 18), 8, 0xA0FFFFFF);
    EXPECT_EQ(c.CacheMisses(), first) << "the same size and colour elsewhere";
    c.DrawBorderShadow(art, 0, 1, 2, QRect(50, 40, 31, 18), 8, 0xA0FFFFFF);
    c.DrawBorderShadow(art, 0, 1, 2, QRect(50, 40, 30, 18), 8, 0x50FFFFFF);
    EXPECT_GT(c.CacheMisses(), first + 1) << "another width, another colour";
}
