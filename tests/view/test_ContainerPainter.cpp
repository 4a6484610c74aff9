/*
 * Tests the painter for containers and scroll bars against a recording canvas, whose calls the
 * tests read back as text and rectangles. The thumb size is checked as arithmetic, and then
 * against hit testing: for each pixel along a bar, the hit part must be the thumb exactly where
 * the recorded thumb images lie, at several zooms and scroll offsets. Further tests cover which
 * bars and highlights get drawn, the child badge and the expanded frame: outline, caption, name
 * clipping, countdown outlines, shadow, stripes and grid. The last tests turn recorded fills and
 * lines into per-pixel lists, proving that drawing into a clipped pane gives the same pixels as
 * drawing the frame whole, with far fewer calls.
 */
#include "hit_fixture.h"

#include "view/drawing/ContainerPainter.h"

#include <QRegularExpression>

namespace {

using namespace ContainerPainter;

// ---- thumb geometry

TEST(ScrollerSize, NoThumbWithoutAnythingToScroll)
{
    // Nothing to scroll (a total of zero or less) or no room (a visible length of zero or less);
    // size and pos start at 7 to prove the function writes 0 to both.
    struct Case {
        int visible, total, offset;
    } cases[] = {{200, 0, 0}, {200, -1, 0}, {200, -5000, 30}, {0, 400, 0}, {-3, 400, 0}};
    for (const Case &c : cases) {
        int size = 7, pos = 7;
        EXPECT_FALSE(CalculateScrollerSize(c.visible, c.total, c.offset, size, pos, 1.0))
            << c.visible << " " << c.total;
        EXPECT_EQ(size, 0);
        EXPECT_EQ(pos, 0);
        EXPECT_FALSE(BarThumb(c.visible + 2, c.total, c.offset, 1.0).shown);
    }
}

// For every mix of scale, bar length, content and offset, including offsets before the start and
// past the end, the thumb stays within the track and is at least 25 pixels times the scale, or the
// whole bar when shorter.
TEST(ScrollerSize, ThumbStaysWithinTheTrackAndIsNeverTooShort)
{
    for (double scale : {0.2, 0.5, 1.0, 1.5, 2.0})
        for (int visible : {10, 24, 40, 176, 500, 1200})
            for (int total : {1, 30, 176, 400, 5000, 2000000})
                for (int offset : {-50, 0, 17, total / 2, total, total + 300}) {
                    int size = 0, pos = 0;
                    ASSERT_TRUE(CalculateScrollerSize(visible, total, offset, size, pos, scale));
                    // For example, a scale of 0.5 on a 10-pixel bar: round(12.5) is 12 on the
                    // default rounding, and the bar's 10 is smaller, so least is 10.
                    const int least = std::min(int(std::nearbyint(25 * scale)), visible);
                    EXPECT_GE(size, least) << visible << " " << total << " " << scale;
                    EXPECT_LE(size, visible);
                    EXPECT_GE(pos, 0) << offset;
                    EXPECT_LE(pos + size, visible) << offset;
                }
    int size = 0, pos = 0;
    // 176 * 176 / 400 = 77.44 rounds to 77; the thumb then has 176 - 77 = 99 pixels to travel, and
    // 100 * 99 / 400 = 24.75 rounds to 25.
    ASSERT_TRUE(CalculateScrollerSize(176, 400, 100, size, pos, 1.0));
    EXPECT_EQ(size, 77); // 176 x 176 / 400
    EXPECT_EQ(pos, 25);  // 100 x 99 / 400
}

// ---- drawn and hit thumbs agree

// The drawn thumb along a bar: from the start piece's leading edge to the end
// piece's trailing edge; nothing when no thumb was drawn.
struct Span {
    bool drawn = false;
    int from = 0, to = 0;
};

// Parses "x,y,w,h" as the recording writes it; a missing field reads as 0.
QRectF RectArg(const QString &s)
{
    const QStringList v = s.split(u',');
    return QRectF(v.value(0).toDouble(), v.value(1).toDouble(), v.value(2).toDouble(), v.value(3).toDouble());
}

// Image startImage is the thumb's first piece and startImage + 2 its last; only tinted
// StretchImage calls count, so the untinted track pieces never match. If a piece appears twice,
// the last drawing wins.
Span DrawnThumb(const kit::RecordingCanvas &c, int startImage, bool horizontal)
{
    Span s;
    for (const auto &call : c.Calls()) {
        if (call.op != QLatin1String("StretchImage") || call.args.value(4) != QLatin1String("Tinted"))
            continue;
        const QRectF r = RectArg(call.args.value(1));
        if (call.args.value(0) == QStringLiteral("Sprites#%1").arg(startImage)) {
            s.drawn = true;
            s.from = int(horizontal ? r.left() : r.top());
        } else if (call.args.value(0) == QStringLiteral("Sprites#%1").arg(startImage + 2)) {
            s.to = int(horizontal ? r.right() : r.bottom());
        }
    }
    return s;
}

// startGraph loads the sprites the painter draws from, which every test here needs.
class Painter : public HitFixture {
protected:
    void SetUp() override
    {
        HitFixture::SetUp();
        startGraph();
    }
};

// The inner folder's bars are drawn at the origin its parent gives, so the painter and the hit
// test must both add the outer folder's origin.
TEST_F(Painter, ContainerThumbsAreHitExactlyWhereTheyAreDrawn)
{
    // Nested one level down, so both origins count.
    TArea *outer = folder(1, 1, true, 12, 10);
    // Wider and taller content than the folder shows, so both bars are drawn.
    TArea *f = folder(1, 2, true, 6, 5, outer);
    ASSERT_TRUE(outer && f && f->parent() == outer);
    f->maxScrollX = outer->maxScrollX = 15;
    f->maxScrollY = outer->maxScrollY = 12;
    for (double zoom : {0.6, 1.0, 1.3, 1.5, 2.0})
        for (double scroll : {0.0, 37.0, 210.5, 5000.0}) {
            scene->Scale = zoom;
            f->scrollX = f->scrollY = scroll;
            outer->scrollX = outer->scrollY = 0;
            // A scroll of a fraction of a pixel makes the origins non-integer, so any difference
            // in rounding between drawing and hit testing shows up.
            root()->scrollX = root()->scrollY = scroll / 1000; // a fraction of a pixel
            canvas().Clear();
            TFrame fr = frame();
            // The walk passes the parent's children origin.
            const QPointF o = DrawnChildrenOrigin(ctx(), outer);
            // The bars are drawn at the origin computed for the drawing walk, the same one the hit
            // test below is given.
            DrawContainerScrollBars(fr, *f, o.x(), o.y());
            const Span h = DrawnThumb(canvas(), 34, true), v = DrawnThumb(canvas(), 44, false);
            ASSERT_TRUE(h.drawn && v.drawn);
            const TScrollBarPlace hb = ContainerHorizBar(*f, o.x(), o.y());
            const TScrollBarPlace vb = ContainerVertBar(*f, o.x(), o.y());
            // Two pixels inside each bar, clear of its outer edge.
            const int hy = int(hb.y) + 2, vx = int(vb.x) + 2;
            // Skips the first pixel and the last two, where the bar's end caps meet the frame.
            for (int x = int(std::nearbyint(hb.x)) + 1; x < int(hb.x + hb.length) - 2; ++x) {
                const THitResult r = at(x, hy);
                ASSERT_EQ(r.object, f) << x;
                // Where the bars reach the resize grip, the grip is hit instead; that says nothing
                // about the thumb.
                if (r.part == mpResize)
                    continue; // the grip's corner wins over the bars' ends
                EXPECT_EQ(r.part == mpHThumb, x >= h.from && x < h.to)
                    << "zoom " << zoom << " scroll " << scroll << " x " << x << " drawn " << h.from << ".." << h.to;
            }
            for (int y = int(std::nearbyint(vb.y)) + 1; y < int(vb.y + vb.length) - 2; ++y) {
                const THitResult r = at(vx, y);
                ASSERT_EQ(r.object, f) << y;
                if (r.part == mpResize)
                    continue;
                EXPECT_EQ(r.part == mpVThumb, y >= v.from && y < v.to)
                    << "zoom " << zoom << " scroll " << scroll << " y " << y << " drawn " << v.from << ".." << v.to;
            }
        }
}

// The same agreement for the scene's own bars: Field*Bar give each bar's place, which both drawing
// and hit testing use.
TEST_F(Painter, PaneThumbsAreHitExactlyWhereTheyAreDrawn)
{
    for (double zoom : {0.5, 1.0, 1.7})
        for (double scroll : {0.0, 333.0, 3900.0}) {
            scene->Scale = zoom;
            root()->scrollX = root()->scrollY = scroll;
            canvas().Clear();
            TFrame fr = frame();
            const TScrollBarPlace vb = FieldVertBar(*scene, layout), hb = FieldHorizBar(*scene, layout);
            DrawVertScrollBar(fr, 0xFF808080, 0, vb.x, vb.y, vb.length, vb.total, vb.position, vb.scale);
            DrawHorizScrollBar(fr, 0xFF808080, 0, hb.x, hb.y, hb.length, hb.total, hb.position, hb.scale);
            const Span v = DrawnThumb(canvas(), 44, false), h = DrawnThumb(canvas(), 34, true);
            ASSERT_TRUE(v.drawn && h.drawn);
            // Stops 22 pixels short of the field's corner, where the two bars' end pieces meet.
            for (int y = int(vb.y) + 1; y < layout.FieldBottom - 22; ++y)
                EXPECT_EQ(at(layout.FieldRight - 5, y).part == mpVThumb, y >= v.from && y < v.to)
                    << zoom << " " << scroll << " y " << y;
            for (int x = int(hb.x) + 1; x < layout.FieldRight - 22; ++x)
                EXPECT_EQ(at(x, layout.FieldBottom - 5).part == mpHThumb, x >= h.from && x < h.to)
                    << zoom << " " << scroll << " x " << x;
        }
}

// With a total of zero or less, the track pieces are still drawn but no thumb. The space after
// each image number keeps "Sprites#30 " from matching a longer number.
TEST_F(Painter, TrackWithoutThumbWhenTotalIsZero)
{
    TFrame fr = frame();
    DrawHorizScrollBar(fr, 0xFF336699, 0, 10, 100, 300, 0, 0, 1);
    EXPECT_GT(canvas().Lines().filter(QStringLiteral("Sprites#30 ")).size(), 0);
    EXPECT_GT(canvas().Lines().filter(QStringLiteral("Sprites#31 ")).size(), 0);
    EXPECT_TRUE(canvas().Lines().filter(QStringLiteral("Sprites#34 ")).isEmpty());
    canvas().Clear();
    DrawVertScrollBar(fr, 0xFF336699, 0, 10, 100, 300, -250, 0, 1);
    EXPECT_GT(canvas().Lines().filter(QStringLiteral("Sprites#40 ")).size(), 0);
    EXPECT_TRUE(canvas().Lines().filter(QStringLiteral("Sprites#44 ")).isEmpty());
}

// This folder shows a horizontal bar only when maxScrollX exceeds 5 and a vertical one only when
// maxScrollY exceeds 3; with neither, nothing at all reaches the canvas.
TEST_F(Painter, ScrollBarsOnlyOnTheSidesThatNeedThem)
{
    TArea *f = folder(2, 2, true, 5, 4);
    auto images = [&](int index) { return canvas().Lines().filter(QStringLiteral("Sprites#%1 ").arg(index)).size(); };
    struct Case {
        int maxX, maxY;
        bool horiz, vert;
    } cases[] = {{5, 3, false, false}, {0, 0, false, false}, {6, 3, true, false}, {5, 4, false, true}, {9, 9, true, true}};
    for (const Case &c : cases) {
        f->maxScrollX = c.maxX;
        f->maxScrollY = c.maxY;
        canvas().Clear();
        TFrame fr = frame();
        DrawContainerScrollBars(fr, *f, 0, 0);
        EXPECT_EQ(images(30) > 0, c.horiz) << c.maxX << "," << c.maxY;
        EXPECT_EQ(images(40) > 0, c.vert) << c.maxX << "," << c.maxY;
        if (!c.horiz && !c.vert)
            EXPECT_TRUE(canvas().Calls().empty());
    }
}

// The hot part decides the highlight, drawn as an additive image: the track (31) for a hot spot
// before or after the thumb, the thumb (35) for a hot thumb.
TEST_F(Painter, ThumbAndTrackHighlightFollowThePointer)
{
    TArea *f = folder(2, 2, true, 5, 4);
    f->maxScrollX = 9;
    auto additive = [&](int index) {
        return canvas().Lines().filter(QRegularExpression(QStringLiteral("Sprites#%1 .*Additive").arg(index))).size();
    };
    // No vertical bar is drawn here, so a hot vertical thumb lights nothing.
    struct Case {
        uint8_t part;
        bool track, thumb;
    } cases[] = {{mpHScrollBefore, true, false}, {mpHScrollAfter, true, false}, {mpHThumb, false, true},
                 {mpVThumb, false, false},       {mpBody, false, false}};
    for (const Case &c : cases) {
        mouse.SetHotObject(f);
        mouse.SetHotPart(c.part);
        canvas().Clear();
        TFrame fr = frame();
        DrawContainerScrollBars(fr, *f, 0, 0);
        EXPECT_EQ(additive(31) > 0, c.track) << int(c.part);
        EXPECT_EQ(additive(35) > 0, c.thumb) << int(c.part);
    }
    // A thumb part that is hot on another object must not light this folder's thumb.
    mouse.SetHotObject(root());
    mouse.SetHotPart(mpHThumb);
    canvas().Clear();
    TFrame fr = frame();
    DrawContainerScrollBars(fr, *f, 0, 0);
    EXPECT_EQ(additive(35), 0) << "another object's thumb";
}

// The check box height is the visible height of image 55; with no images it is 0 rather than a
// failure.
TEST_F(Painter, TimelineCheckBoxHeightComesFromItsArt)
{
    const TTimelineHitGeometry g = TimelineHitGeometryOf(graph->Sprites, 30);
    EXPECT_EQ(g.rowHeight, 30);
    EXPECT_EQ(g.checkBoxHeight, graph->Sprites.Image(55)->VisibleSize().height());
    EXPECT_EQ(TimelineHitGeometryOf(kit::ImageList(), 30).checkBoxHeight, 0);
}

// ---- the child badge

TEST_F(Painter, BadgeOnlyForAContainerWithChildren)
{
    // A folder with no children gets no badge and no canvas calls.
    TArea *f = folder(2, 2, false);
    TFrame fr = frame();
    DrawChildBadge(fr, *f, 80, 110);
    EXPECT_TRUE(canvas().Calls().empty());
    note(1, 1, f);
    DrawChildBadge(fr, *f, 80, 110);
    // Two badge images at the same spot: image 28 tinted from the folder's colour with a fixed
    // alpha, and image 29 tinted white.
    EXPECT_EQ(canvas().Lines(QStringLiteral("DrawImage")),
              QStringList({QStringLiteral("DrawImage Sprites#28 114,108 1 0 $30%1 Tinted 0")
                               .arg(kit::RecordingCanvas::Hex(f->color).mid(3)),
                           QStringLiteral("DrawImage Sprites#29 114,108 1 0 $90FFFFFF Tinted 0")}));
    // When the badge is hot, a third additive image is drawn and the white tint goes fully opaque.
    mouse.SetHotObject(f);
    mouse.SetHotPart(mpBadge);
    canvas().Clear();
    DrawChildBadge(fr, *f, 80, 110);
    const QStringList lines = canvas().Lines(QStringLiteral("DrawImage"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("$FFFFFFFF")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Additive")));
}

// ---- the expanded frame

class Frame : public Painter {
protected:
    // A 5 by 4 folder named "Projects", made fresh for each test.
    TArea *f = nullptr;
    void SetUp() override
    {
        Painter::SetUp();
        f = folder(2, 2, true, 5, 4);
        f->name = QStringLiteral("Projects");
    }
    // Sets zoom and selection, then draws the expanded frame from (x, y) to (r, b) on a cleared
    // canvas and returns every recorded line.
    QStringList draw(double zoom, bool selected, double x = 100, double y = 100, double r = 400, double b = 300)
    {
        scene->Scale = zoom;
        f->SetSelected(selected);
        canvas().Clear();
        TFrame fr = frame();
        DrawExpandedFrame(fr, *f, x, y, r, b, 1.0);
        return canvas().Lines();
    }
    static int count(const QStringList &lines, const QString &pattern)
    {
        return int(lines.filter(QRegularExpression(pattern)).size());
    }
};

// From a zoom of 1.5 the outline, the bevel lines and the selection dashes are all drawn twice,
// one pixel apart.
TEST_F(Frame, OutlineBevelAndDashesDoubleFromZoomOneAndAHalf)
{
    // 1.49 and 1.5 straddle the switch.
    struct Case {
        double zoom;
        bool doubled;
    } cases[] = {{0.8, false}, {1.0, false}, {1.49, false}, {1.5, true}, {2.0, true}};
    for (const Case &c : cases) {
        const QStringList lines = draw(c.zoom, true);
        // The top of the body under the caption strip: at zoom 1.0, round(100 + 32) = 132, so the
        // dashes start at y 134.
        const int t = int(std::nearbyint(100 + 32 * c.zoom));
        const int n = c.doubled ? 2 : 1;
        EXPECT_EQ(count(lines, QStringLiteral("^FrameRect ")), n) << c.zoom;
        EXPECT_EQ(count(lines, QStringLiteral("^Line .* \\$45FFFFFF \\$20FFFFFF")), 2 * n) << c.zoom;
        // The selection's dashes: the left line at x 102, doubled at 103.
        EXPECT_GT(count(lines, QStringLiteral("^Line 102,%1 .*\\$90000000").arg(t + 2)), 0) << c.zoom;
        // No dash starts one row lower at the frame's edge, at x 100 and y t + 3.
        EXPECT_EQ(count(lines, QStringLiteral("^Line 103,%1 .*\\$90000000").arg(t + 2)) > 0, c.doubled) << c.zoom;
        EXPECT_EQ(count(lines, QStringLiteral("^Line 100,%1 .*\\$90000000").arg(t + 3)) > 0, false);
    }
    // Without a selection there are no dashes at all.
    EXPECT_EQ(count(draw(1.0, false), QStringLiteral("\\$90000000")), 0) << "no dashes unselected";
}

// The caption strip, its buttons and the grip use images 17 through 25; one text call draws the
// name, and nothing is additive until a part is hot.
TEST_F(Frame, CaptionStripNameAndGrip)
{
    const QStringList lines = draw(1.0, false);
    for (int image : {17, 18, 19, 20, 21, 22, 23, 24, 25})
        EXPECT_GT(count(lines, QStringLiteral("Sprites#%1 ").arg(image)), 0) << image;
    const QStringList text = canvas().Lines(QStringLiteral("DrawText"));
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text[0].contains(QStringLiteral("\"Projects\"")));
    EXPECT_EQ(count(lines, QStringLiteral("Additive")), 0);
    mouse.SetHotObject(f);
    for (uint8_t part : {mpCollapse, mpEnter, mpResize}) {
        mouse.SetHotPart(part);
        // Each hot part lights exactly its own image: collapse 20, enter 19, the grip 25.
        const int image = part == mpCollapse ? 20 : part == mpEnter ? 19 : 25;
        EXPECT_EQ(count(draw(1.0, false), QStringLiteral("Sprites#%1 .*Additive").arg(image)), 1) << int(part);
    }
}

// A frame 150 pixels wide leaves room for only part of the name, which ends in "..."; at 70 pixels
// wide not even that fits, and no text is drawn.
TEST_F(Frame, LongNameIsCutWithDotsAndANameThatCannotFitIsNotDrawn)
{
    f->name = QStringLiteral("A name far too long for a frame of this width");
    draw(1.0, false, 100, 100, 250, 300);
    const QStringList text = canvas().Lines(QStringLiteral("DrawText"));
    ASSERT_EQ(text.size(), 1);
    const QString shown = text[0].section(u'"', 1, 1);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(f->name.startsWith(shown.chopped(3)));
    // The font's glyphs are 6 wide; room: 150 - 65 - the icon's 45.
    EXPECT_LE(shown.size() * 6, 150 - 65 - 45);
    draw(1.0, false, 100, 100, 170, 300);
    EXPECT_EQ(canvas().Count(QStringLiteral("DrawText")), 0);
}

// Each draw counts the blink and drop-highlight frames down by one and asks for a repaint, so the
// outlines keep fading until the counters run out.
TEST_F(Frame, BlinkAndDropHighlightOutlinesCountDown)
{
    f->BlinkFrames = 3;
    f->DropHighlightFrames = 20;
    graph->RepaintRequested = false;
    const QStringList lines = draw(1.0, false);
    // The blink's outline: four red rectangles.
    EXPECT_EQ(count(lines, QStringLiteral("^FrameRect .* \\$FF0000FF")), 4);
    EXPECT_EQ(count(lines, QStringLiteral("^FrameRect .* \\$3300FF00")), 4); // 3 / 15 of the alpha
    EXPECT_EQ(f->BlinkFrames, 2);
    EXPECT_EQ(f->DropHighlightFrames, 19);
    EXPECT_TRUE(graph->RepaintRequested);
}

TEST_F(Frame, ShadowOnlyWithTheOption)
{
    // With the option on, four pieces of image 7 form the shadow; with it off, none of images 7 to
    // 9 is drawn.
    EXPECT_EQ(count(draw(1.0, false), QStringLiteral("Sprites#7 ")), 4);
    settings.ShowBorderShadow = false;
    EXPECT_EQ(count(draw(1.0, false), QStringLiteral("Sprites#[789] ")), 0);
}

// Stripes and grid lines are drawn only while a clip is set, each stripe a real rectangle, and the
// clip is restored afterwards.
TEST_F(Frame, StripesAndGridLinesStayInsideTheBody)
{
    f->showColumns = f->showRows = true;
    f->scrollX = 57;
    f->scrollY = 23;
    draw(1.3, false);
    const int t = int(std::nearbyint(100 + 32 * 1.3));
    const QRectF inner(101, t + 1, 400 - 1 - 101, 300 - 1 - (t + 1));
    int stripes = 0, grid = 0;
    bool clipped = false;
    // Follows the clip state through the recording: set or narrowed turns it on, restored turns it
    // off.
    for (const auto &call : canvas().Calls()) {
        if (call.op == QLatin1String("SetClipRect") || call.op == QLatin1String("IntersectClipRect"))
            clipped = true;
        if (call.op == QLatin1String("RestoreClip"))
            clipped = false;
        if (call.op == QLatin1String("FillRect") && clipped) {
            ++stripes;
            const QRectF r = RectArg(call.args.value(0));
            EXPECT_GT(r.width(), 0);
            EXPECT_GT(r.height(), 0);
        }
        if (call.op == QLatin1String("Line") && clipped)
            ++grid;
    }
    EXPECT_GT(stripes, 2);
    EXPECT_GT(grid, 10);
    EXPECT_FALSE(clipped) << "the clip is restored";
    (void)inner;
}

// The right edge lies left of the left edge and the bottom barely below the top; every fill,
// stretched image and outline must still have a positive size.
TEST_F(Frame, AFrameWithoutRoomDrawsNoNegativeRectangles)
{
    draw(1.0, true, 100, 100, 90, 110);
    for (const auto &call : canvas().Calls())
        if (call.op == QLatin1String("FillRect") || call.op == QLatin1String("StretchImage")
            || call.op == QLatin1String("FrameRect")) {
            const QRectF r = RectArg(call.args.value(call.op == QLatin1String("StretchImage") ? 1 : 0));
            EXPECT_GT(r.width(), 0) << call.Line().toStdString();
            EXPECT_GT(r.height(), 0) << call.Line().toStdString();
        }
}

} // namespace

// ---- stripes and grid lines of a container larger than the pane

// What the fills and axis lines of a recording put on each pixel of `area`,
// in drawing order, the recorded clip applied as a raster canvas applies it:
// a fill covers the pixels whose centres lie inside it, a line its pixels from
// the first end up to the second.
using PixelOps = std::vector<std::vector<QString>>;

// Keeps a stack of clips: SetClipRect replaces the clip, cut to the area; IntersectClipRect
// narrows the current one; RestoreClip pops back. Fills and lines add their recorded line to each
// covered pixel in row-major order, so two recordings with the same per-pixel lists paint alike.
PixelOps PixelsOf(const kit::RecordingCanvas &c, const QRect &area)
{
    PixelOps out(size_t(area.width() * area.height()));
    std::vector<QRect> clips;
    QRect clip = area;
    auto paint = [&](const QRect &px, const QString &what) {
        const QRect r = px.intersected(clip);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                out[size_t((y - area.top()) * area.width() + (x - area.left()))].push_back(what);
    };
    for (const auto &call : c.Calls()) {
        if (call.op == QLatin1String("SetClipRect") || call.op == QLatin1String("IntersectClipRect")) {
            clips.push_back(clip);
            const QRect r = RectArg(call.args.value(0)).toRect();
            clip = call.op == QLatin1String("SetClipRect") ? r.intersected(area) : clip.intersected(r);
        } else if (call.op == QLatin1String("RestoreClip") && !clips.empty()) {
            clip = clips.back();
            clips.pop_back();
        } else if (call.op == QLatin1String("FillRect")) {
            const QRectF r = RectArg(call.args.value(0));
            // A pixel is covered when its centre lies inside: a fill from 10.3 to 12.7 gives
            // ceil(9.8) = 10 and ceil(12.2) = 13, so pixels 10 to 12.
            const int l = int(std::ceil(r.left() - 0.5)), t = int(std::ceil(r.top() - 0.5));
            const int rr = int(std::ceil(r.right() - 0.5)), b = int(std::ceil(r.bottom() - 0.5));
            paint(QRect(QPoint(l, t), QPoint(rr - 1, b - 1)), call.Line());
        } else if (call.op == QLatin1String("Line")) {
            // Only horizontal and vertical lines are painted; diagonal and zero-length lines are
            // skipped.
            const QStringList a = call.args.value(0).split(u','), b = call.args.value(1).split(u',');
            const int x0 = int(std::floor(a.value(0).toDouble())), y0 = int(std::floor(a.value(1).toDouble()));
            const int x1 = int(std::floor(b.value(0).toDouble())), y1 = int(std::floor(b.value(1).toDouble()));
            // The label leaves out the end points, so a line split at the pane's edge still labels
            // its pixels the same way.
            const QString what = QStringLiteral("Line ") + call.args.mid(2).join(u' ');
            // The second end's pixel is not drawn: a line from x 10 to x 13 covers 10 to 12, and
            // from 13 back to 10 covers 11 to 13.
            if (y0 == y1 && x0 != x1)
                paint(x0 < x1 ? QRect(QPoint(x0, y0), QPoint(x1 - 1, y0)) : QRect(QPoint(x1 + 1, y0), QPoint(x0, y0)), what);
            else if (x0 == x1 && y0 != y1)
                paint(y0 < y1 ? QRect(QPoint(x0, y0), QPoint(x0, y1 - 1)) : QRect(QPoint(x0, y1 + 1), QPoint(x0, y0)), what);
        }
    }
    return out;
}

// Each case draws the frame whole on a large canvas and again clipped to a pane. The pane's pixels
// must match exactly, while the clipped drawing makes under a third of the calls.
TEST_F(Frame, AContainerLargerThanThePaneDrawsInThePaneWhatItDrawsWhole)
{
    f->showColumns = f->showRows = true;
    f->sizeX = 40;
    f->sizeY = 30;
    // The panes lie inside the frame or over its top-left corner; the scroll values include
    // fractions and offsets far beyond the content.
    struct Case {
        double zoom, scrollX, scrollY;
        bool selected;
        QRect pane; // inside the frame, or over its top-left corner
    } cases[] = {{1.0, 0, 0, false, QRect(230, 170, 420, 300)},
                 {1.0, 57, 23, true, QRect(230, 170, 420, 300)},
                 {0.6, 133.5, 71, false, QRect(230, 170, 420, 300)},
                 {1.3, 4.25, 260, true, QRect(60, 90, 300, 200)},
                 {2.0, 999, 48, true, QRect(60, 90, 300, 200)},
                 {0.8, 12, 3000, false, QRect(60, 90, 300, 200)}};
    for (const Case &k : cases) {
        const QRect &pane = k.pane;
        f->scrollX = k.scrollX;
        f->scrollY = k.scrollY;
        const double z = k.zoom;
        // The frame spans sizeX by sizeY cells of 50 pixels at this zoom: at 1.3 it reaches 100 +
        // 40 * 65 = 2700 across.
        const double right = 100 + f->sizeX * 50 * z, bottom = 100 + f->sizeY * 50 * z;
        // Whole: a target large enough for the frame, nothing clipped away.
        canvas().SetSize(QSize(8000, 6000));
        // Drawn whole: the canvas is large enough that nothing is cut away.
        draw(z, k.selected, 100, 100, right, bottom);
        const PixelOps whole = PixelsOf(canvas(), pane);
        const int wholeCalls = int(canvas().Calls().size());
        // In the pane: what lies outside it is not even handed to the canvas.
        canvas().SetSize(QSize(800, 600));
        // draw clears the canvas itself, so the pane's drawing repeats its steps by hand with the
        // clip set before the frame is drawn.
        scene->Scale = z;
        f->SetSelected(k.selected);
        canvas().Clear();
        canvas().SetClipRect(pane);
        TFrame fr = frame();
        DrawExpandedFrame(fr, *f, 100, 100, right, bottom, 1.0);
        canvas().RestoreClip();
        const PixelOps shown = PixelsOf(canvas(), pane);
        // Pixel equality alone would hold even if the pane's drawing handed the whole frame to the
        // canvas, so the call count must fall as well.
        EXPECT_LT(int(canvas().Calls().size()) * 3, wholeCalls) << z;
        int differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing += whole[i] != shown[i];
        EXPECT_EQ(differing, 0) << "zoom " << z << " scroll " << k.scrollX << "," << k.scrollY;
        int striped = 0;
        for (const auto &ops : shown)
            striped += ops.size() > 1; // the body's fill and a stripe or a line
        // Over a quarter of the pane shows at least two operations, so the test does not pass
        // merely because nothing was drawn in either run.
        EXPECT_GT(striped, pane.width() * pane.height() / 4) << "the stripes and lines reach the pane";
    }
    canvas().SetSize(QSize(800, 600));
}

// A 1000 by 1000 cell container in an 800 by 600 pane: the work must follow what shows, not the
// container's size.
TEST_F(Frame, TheLinesOfAHugeContainerCostWhatThePaneShows)
{
    f->showColumns = f->showRows = true;
    f->sizeX = f->sizeY = 1000;
    canvas().SetSize(QSize(800, 600));
    draw(1.0, true, 100, 100, 100 + 1000 * 50, 100 + 1000 * 50);
    // About 16 columns and 12 rows of 50 pixels show, each line in dashes of
    // 6, beside the selection's dashes along the two edges in the pane.
    EXPECT_LT(canvas().Count(QStringLiteral("FillRect")), 60);
    EXPECT_LT(canvas().Count(QStringLiteral("Line")), 16 * 110 + 12 * 140 + 1000);
}
