/*
 * Checks how the work field draws, recording each canvas call as a line or painting pixels: the
 * order objects are drawn in, nested clip rectangles, hot and faint objects, the grid, dashed
 * container edges, background tiles and their tint, and how the pane canvas cuts shapes to its
 * bounds. WorkFieldTest builds a small scene on FieldDrawTest. Each test then calls one drawing
 * entry point (drawObjects, DrawGrid, DrawContainerEdges or DrawField) and compares the recorded
 * lines. The PaneCanvas tests need no scene and wrap their own canvases in a TPaneCanvas.
 */
#include "fielddraw_fixture.h"
#include "foundation/Utils.h"
#include "platform/kit/RasterCanvas.h"
#include "view/drawing/PaneCanvas.h"

#include <QRegularExpression>

namespace {

// Root: notes Alpha (1,1) and Beta (2,1), an expanded frame Box at (4,1) of
// 3 x 3 cells holding the note Inner at its cell (0,1).
class WorkFieldTest : public FieldDrawTest {
protected:
    // Set in SetUp and null until then, so a test body runs only after the base fixture and these
    // objects exist.
    TNote *alpha = nullptr, *beta = nullptr, *inner = nullptr;
    TArea *box = nullptr;
    void SetUp() override
    {
        FieldDrawTest::SetUp();
        // When the base SetUp fails fatally the scene is not usable, so nothing below should run.
        if (HasFatalFailure())
            return;
        alpha = make<TNote>(QStringLiteral("Alpha"), 1, 1);
        beta = make<TNote>(QStringLiteral("Beta"), 2, 1);
        box = frame(QStringLiteral("Box"), 4, 1, 3, 3);
        // Passing box as the last argument places Inner in the frame's own grid, at the frame's
        // cell (0,1), not in the root's.
        inner = make<TNote>(QStringLiteral("Inner"), 0, 1, box);
        ASSERT_TRUE(alpha && beta && box && inner);
        // The clip numbers below depend on this: the frame's left cell 4 gives a clip left of 4 x
        // 50 = 200.
        ASSERT_EQ(box->x1(), 4);
        ASSERT_EQ(inner->parent(), box);
    }
};

TEST_F(WorkFieldTest, FrameDrawsEveryObjectOnceContainerByContainerWithNestedClipping)
{
    drawObjects();
    EXPECT_EQ(texts(), (QStringList{"Alpha", "Beta", "Box", "Inner"})); // the frame's name in its strip
    // The field's clip, then the frame's inner area below its caption strip
    // (left 4 x 50, top 50 + 34, right 7 x 50, bottom 4 x 50), restored after
    // its children; the field's own clip restored last.
    const QStringList lines = device.canvas.Lines();
    const int field = indexOf(QStringLiteral("SetClipRect 0,0,640,480"));
    // 200,84,150,116 is left 4 x 50, top 50 + 34, width 3 x 50 = 150 and height 4 x 50 - 84 = 116.
    const int nested = indexOf(QStringLiteral("IntersectClipRect 200,84,150,116"));
    ASSERT_GE(field, 0);
    ASSERT_GT(nested, field);
    // Inner's caption is taken as the first DrawText in font#3 after the frame's clip; field 3 of
    // that line is the quoted text.
    const int innerText = firstStarting(QStringLiteral("DrawText font#3"), nested);
    EXPECT_EQ(lines[innerText].section(u' ', 3, 3), QStringLiteral("\"Inner\""));
    // Two restores follow Inner's text, first the frame's clip and then the field's, so the clips
    // nest rather than replace each other.
    EXPECT_EQ(lines.mid(innerText).count(QStringLiteral("RestoreClip")), 2);
    EXPECT_EQ(lines.last(), QStringLiteral("RestoreClip"));
    // DrawnThisFrame is indexed by object number; a count of 1 means no object was skipped or
    // drawn twice.
    for (TSceneObject *o : std::initializer_list<TSceneObject *>{alpha, beta, box, inner})
        EXPECT_EQ(graph->DrawnThisFrame[size_t(o->objNum())], 1) << o->GetName().toStdString();
    // A second frame draws the same.
    const QStringList first = lines;
    // Drawing again must give identical lines, so a frame may leave no state that changes the next
    // one.
    drawObjects();
    EXPECT_EQ(device.canvas.Lines(), first);
}

TEST_F(WorkFieldTest, HotObjectIsDrawnLastInItsContainerAndOnlyOnce)
{
    // With the hot object in the root, Alpha moves after its sibling Beta; Box and Inner, in
    // another container, keep their places.
    mouse.SetHotObject(alpha);
    mouse.SetHotPart(mpBody);
    drawObjects();
    EXPECT_EQ(texts(), (QStringList{"Beta", "Alpha", "Box", "Inner"}));
    // Highlighted: its icon once more, additive.
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("DrawImage")).filter(QStringLiteral("Additive")).size(), 1);
}

TEST_F(WorkFieldTest, HotObjectInANestedContainerIsDrawnOnceThereAndNotWhenOutOfView)
{
    mouse.SetHotObject(inner);
    mouse.SetHotPart(mpBody);
    drawObjects();
    EXPECT_EQ(texts(), (QStringList{"Alpha", "Beta", "Box", "Inner"}));
    // Its caption may leave its frame's inner area, not the pane.
    const int nested = indexOf(QStringLiteral("IntersectClipRect 200,84,150,116"));
    const int paneClip = indexOf(QStringLiteral("SetClipRect 0,0,640,480"));
    ASSERT_GE(nested, 0);
    EXPECT_GT(device.canvas.Lines().lastIndexOf(QStringLiteral("SetClipRect 0,0,640,480")), nested);
    EXPECT_LT(paneClip, nested);
    // No SetClipping calls: clipping goes through clip rectangles only.
    EXPECT_EQ(device.canvas.Count(QStringLiteral("SetClipping")), 0);
    // Scrolled out of its frame's visible rows, it is not drawn at all.
    box->scrollY = 200;
    drawObjects();
    EXPECT_EQ(texts(), (QStringList{"Alpha", "Beta", "Box"}));
    EXPECT_EQ(graph->DrawnThisFrame[size_t(inner->objNum())], 0);
}

TEST_F(WorkFieldTest, ObjectBeneathAnExpandedFrameIsDrawnFaintBeforeTheFrame)
{
    TCreateArgs a;
    a.name = QStringLiteral("Under");
    // Created unplaced, so it can then be put on a cell the frame already covers.
    a.mode = TPlaceMode::NotPlaced;
    a.parent = root();
    TNote *under = scene->Make<TNote>(a);
    ASSERT_TRUE(under);
    // Cell (5,2) of the root lies inside Box's 3 x 3 area, which starts at (4,1), so Box covers
    // it.
    ASSERT_TRUE(root()->Children.at(5, 2).Cover == box);
    ASSERT_TRUE(scene->PlaceAtCell(under, root(), 5, 2, false));
    drawObjects();
    // Under is drawn before Box, so the frame is painted over it.
    EXPECT_EQ(texts(), (QStringList{"Alpha", "Beta", "Under", "Box", "Inner"}));
    // Its caption keeps the normal caption colour at 0.3 of its alpha.
    EXPECT_EQ(textColor(QStringLiteral("Under")), kit::RecordingCanvas::Hex(ScaleAlpha(0xDDFFFFFF, 0.3)));
    EXPECT_EQ(textColor(QStringLiteral("Alpha")), QStringLiteral("$DDFFFFFF"));
}

TEST_F(WorkFieldTest, GridOffDrawsNoLinesAndOnDrawsEveryCellEdge)
{
    TFrame f = frameOf(device.canvas);
    // With the grid off, DrawGrid draws no lines at all.
    settings.ShowGrid = false;
    field->DrawGrid(f, 0, 0, 640, 480, 0, 0, 1);
    EXPECT_EQ(device.canvas.Count(QStringLiteral("Line")), 0);
    settings.ShowGrid = true;
    field->DrawGrid(f, 0, 0, 640, 480, 0, 0, 1);
    // x 0, 50 .. 600 and y 0, 50 .. 450.
    const QStringList lines = device.canvas.Lines(QStringLiteral("Line"));
    // Vertical lines at x 0 to 600 in steps of 50 make 13 and horizontal lines at y 0 to 450 make
    // 10. The vertical lines come first.
    EXPECT_EQ(lines.size(), 13 + 10);
    EXPECT_EQ(lines.first(), QStringLiteral("Line 0,0 0,480 $20000000 $13000000 Plain"));
    EXPECT_EQ(lines.last(), QStringLiteral("Line 0,450 640,450 $20000000 $13000000 Plain"));
    // Scrolled by 20 pixels and zoomed out: fainter lines, shifted.
    device.canvas.Clear();
    // At zoom 0.5 the line colours keep 0.6 of their alpha.
    field->DrawGrid(f, 0, 0, 640, 480, 20, 0, 0.5);
    const QString faint = QStringLiteral("%1 %2").arg(kit::RecordingCanvas::Hex(ScaleAlpha(0x20000000, 0.6)),
                                                      kit::RecordingCanvas::Hex(ScaleAlpha(0x13000000, 0.6)));
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("Line")).first(),
              QStringLiteral("Line 15,0 15,480 ") + faint + QStringLiteral(" Plain"));
}

TEST_F(WorkFieldTest, DashedEdgesOnlyBelowTheRoot)
{
    TFrame f = frameOf(device.canvas);
    // While the root is the top container no edge is drawn and nothing reaches the canvas.
    field->DrawContainerEdges(f);
    EXPECT_EQ(device.canvas.Calls().size(), 0u);
    // Once Box is the top container its edges are drawn in its own colour, adjusted and set to 0.8
    // alpha.
    scene->SetTopContainer(box);
    field->DrawContainerEdges(f);
    const QStringList lines = device.canvas.Lines(QStringLiteral("Line"));
    ASSERT_FALSE(lines.isEmpty());
    // Right edge at (3 x 50 + 1) and beside it, bold dashes of 7 on 4.
    const QString e = kit::RecordingCanvas::Hex(ScaleAlpha(AdjustColor(box->color, 0.3, 1.7), 0.8));
    EXPECT_EQ(lines.first(), QStringLiteral("Line 151,0 151,7 %1 %1 Plain").arg(e));
    // The second, bold line lies one pixel to the right of the first.
    EXPECT_TRUE(lines.contains(QStringLiteral("Line 152,0 152,7 %1 %1 Plain").arg(e)));
}

TEST_F(WorkFieldTest, BackgroundQuartersOverlapByAPixelOnlyWhenZoomed)
{
    TFrame f = frameOf(device.canvas);
    // With the last argument true, DrawField sets the pane clip before the tiles and restores it
    // afterwards; with false at the second call it sets no clip.
    field->DrawField(f, 0, 0, 640, 480, 0, 0, 1, 0, true);
    QStringList tiles = device.canvas.Lines(QStringLiteral("StretchImage"));
    // Tiles at -512, 0, 512 across and -512, 0 down, four quarters each; the
    // 12 quarters wholly outside the pane never reach the canvas.
    ASSERT_EQ(tiles.size(), 12);
    // The quarters of a tile come from different images: Sprites#2 at the tile's top left and
    // Sprites#4 at its bottom right.
    EXPECT_EQ(tiles[0], QStringLiteral("StretchImage Sprites#2 0,0,256,256 0 $FFFFFFFF Plain 0"));
    EXPECT_TRUE(tiles.contains(QStringLiteral("StretchImage Sprites#4 256,256,256,256 0 $FFFFFFFF Plain 0")));
    EXPECT_EQ(device.canvas.Lines().first(), QStringLiteral("SetClipRect 0,0,640,480"));
    EXPECT_EQ(device.canvas.Lines().last(), QStringLiteral("RestoreClip"));

    device.canvas.Clear();
    // At zoom 0.5 a 512-pixel tile takes 256 pixels and each quarter 128, drawn as 129 so that
    // neighbouring quarters overlap by a pixel.
    field->DrawField(f, 0, 0, 640, 480, 100, 0, 0.5, 0, false);
    tiles = device.canvas.Lines(QStringLiteral("StretchImage"));
    // Step 256, quarters 129 wide, start 0 - round(0.5 x 100) = -50 across
    // and -256 down (that row lies outside).
    EXPECT_EQ(tiles[0], QStringLiteral("StretchImage Sprites#2 -50,0,129,129 0 $FFFFFFFF Plain 0"));
    EXPECT_EQ(device.canvas.Count(QStringLiteral("SetClipRect")), 0);
}

TEST_F(WorkFieldTest, BackgroundIsTintedOnlyInsideAColouredDisplayedContainer)
{
    TFrame f = frameOf(device.canvas);
    // Fields 4 and 5 of the first tile's line are its colour and its blend mode.
    auto firstTile = [&] {
        device.canvas.Clear();
        field->DrawField(f, 0, 0, 640, 480, 0, 0, 1, box->color, true);
        return device.canvas.Lines(QStringLiteral("StretchImage")).value(0).section(u' ', 4, 5);
    };
    EXPECT_EQ(firstTile(), QStringLiteral("$FFFFFFFF Plain"));
    scene->SetTopContainer(box);
    // The tint is Box's colour brightened by AdjustColor, with its alpha forced to opaque.
    const uint32_t tint = (AdjustColor(box->color, 1.75, 1) & 0xFFFFFF) | 0xFF000000u;
    EXPECT_EQ(firstTile(), kit::RecordingCanvas::Hex(tint) + QStringLiteral(" Tinted"));
    // With this setting off, a displayed coloured container gives plain tiles again.
    settings.ColouredMaximizedContainer = false;
    EXPECT_EQ(firstTile(), QStringLiteral("$FFFFFFFF Plain"));
}

// ---------------------------------------------------------------- the pane's bounds

// Every rectangle and line end the canvas receives lies within the pane grown by a pixel.
void expectWithin(const kit::RecordingCanvas &c, const QRectF &bounds)
{
    // Matches point arguments "x,y" and rectangle arguments "x,y,w,h"; colour and image arguments
    // don't match and are skipped.
    static const QRegularExpression num(QStringLiteral("^(-?[0-9.e+]+),(-?[0-9.e+]+)(?:,(-?[0-9.e+]+),(-?[0-9.e+]+))?$"));
    for (const auto &call : c.Calls()) {
        if (call.op != QLatin1String("FillRect") && call.op != QLatin1String("FrameRect")
            && call.op != QLatin1String("Line"))
            continue;
        for (const QString &arg : call.args) {
            const auto m = num.match(arg);
            if (!m.hasMatch())
                continue;
            const double x = m.captured(1).toDouble(), y = m.captured(2).toDouble();
            EXPECT_TRUE(x >= bounds.left() && x <= bounds.right() && y >= bounds.top()
                        && y <= bounds.bottom())
                << call.Line().toStdString();
            // A rectangle must also have a positive size and end within the bounds. A line has its
            // two end points checked one by one.
            if (m.capturedLength(3)) {
                const double w = m.captured(3).toDouble(), h = m.captured(4).toDouble();
                EXPECT_GT(w, 0) << call.Line().toStdString();
                EXPECT_GT(h, 0) << call.Line().toStdString();
                EXPECT_LE(x + w, bounds.right()) << call.Line().toStdString();
                EXPECT_LE(y + h, bounds.bottom()) << call.Line().toStdString();
            }
        }
    }
}

TEST_F(WorkFieldTest, RectanglesReachingOutOfThePaneAreCutToIt)
{
    // A long highlighted caption at the left edge has its box reach left of
    // the pane; selected objects at the edge too.
    TNote *edge = make<TNote>(QStringLiteral("An extraordinarily long caption"), 0, 1);
    ASSERT_EQ(edge->x1(), 0);
    edge->SetSelected(true);
    alpha->SetSelected(true);
    mouse.SetHotObject(edge);
    mouse.SetHotPart(mpBody);
    // Scrolling the root by 10 moves the left-edge object partly out of the pane, so its selection
    // and hot caption boxes start left of x 0.
    root()->scrollX = 10;
    drawObjects();
    ASSERT_GT(device.canvas.Count(QStringLiteral("FillRect")), 0);
    // The bounds are the 640 x 480 pane grown by one pixel on each side.
    expectWithin(device.canvas, QRectF(-1, -1, 642, 482));
}

TEST(PaneCanvas, CutsRectanglesAndLinesAndDropsEmptyOnes)
{
    kit::RecordingCanvas target(QSize(400, 300));
    // The bounds are the pane grown by a pixel: 10 - 1 = 9 to 10 + 100 + 1 = 111 across, and 20 -
    // 1 = 19 to 20 + 50 + 1 = 71 down.
    TPaneCanvas c(target, QRect(10, 20, 100, 50)); // bounds 9..111 x 19..71
    c.FillRect(QRectF(-1e9, -1e9, 2e9, 2e9), 0xFF0000FF);
    c.FrameRect(QRectF(0, 30, 50, 10), 0xFF00FF00);
    c.FillRect(QRectF(30, 30, 0, 10), 0xFF0000FF);   // no width
    c.FillRect(QRectF(30, 30, 10, -5), 0xFF0000FF);  // negative height
    c.FillRect(QRectF(500, 30, 10, 10), 0xFF0000FF); // outside
    c.Line(QPointF(-1e6, 40), QPointF(1e6, 40), 0xFFFFFFFF);
    c.Line(QPointF(50, 40), QPointF(50, 40), 0xFFFFFFFF); // no length
    // The line runs 200 pixels from x -91 and enters at x 9, halfway along, so its start colour
    // becomes half of 0xC8, that is $64000000. The end at 109 lies inside and keeps its colour.
    c.Line(QPointF(-91, 30), QPointF(109, 30), 0x00000000, 0xC8000000); // cut where it enters
    // Images of negative size, like the empty shapes above, never reach the target.
    c.StretchImage(kit::ImageList(), 0, QRectF(0, 0, -3, 4), 0);
    EXPECT_EQ(target.Lines(), (QStringList{"FillRect 9,19,102,52 $FF0000FF Plain",
                                           "FrameRect 9,30,41,10 $FF00FF00 Plain",
                                           "Line 9,40 111,40 $FFFFFFFF $FFFFFFFF Plain",
                                           "Line 9,30 109,30 $64000000 $C8000000 Plain"}));
}

// A border shadow through the pane canvas is its eight pieces through it,
// each dropped as an image is: whole inside the pane, over its edge, outside.
TEST(PaneCanvas, BorderShadowsAreTheirPiecesThroughThePane)
{
    kit::ImageList art("Shadow");
    // Each sheet has varied colours and alphas, so a piece drawn in the wrong place or with the
    // wrong blend would change the compared pixels.
    for (const QSize size : {QSize(8, 8), QSize(4, 8), QSize(8, 4)}) {
        QImage sheet(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                sheet.setPixel(x, y, qRgba(40 * x, 30 * y, 200, 60 + 20 * (x + y)));
        art.Add(kit::KitImage::FromPicture("piece", sheet, size));
    }
    const QRect pane(20, 20, 120, 60);
    // One rectangle inside the pane, one over its left edge, one over its right and bottom edges,
    // and one wholly outside.
    const QRect rects[] = {{40, 40, 50, 20}, {10, 30, 40, 20}, {130, 70, 30, 30}, {160, 90, 20, 10}};
    for (const QRect &r : rects) {
        kit::RasterCanvas whole(QSize(200, 120)), pieces(QSize(200, 120));
        for (kit::RasterCanvas *t : {&whole, &pieces}) {
            t->Clear(0xFF203040);
            TPaneCanvas c(*t, pane);
            if (t == &whole)
                c.DrawBorderShadow(art, 0, 1, 2, r, 8, 0xA0FFFFFF);
            else
                c.ICanvas::DrawBorderShadow(art, 0, 1, 2, r, 8, 0xA0FFFFFF);
        }
        EXPECT_EQ(whole.Image(), pieces.Image()) << r.x() << "," << r.y();
    }
}

// ---------------------------------------------------------------- pixels

TEST_F(WorkFieldTest, RasterBackgroundStaysInsideItsClipAndGridLinesDarken)
{
    kit::RasterCanvas raster(QSize(200, 200));
    raster.Clear(0xFF000000);
    TFrame f = frameOf(raster);
    // The field is 100 x 100 and clipped, so pixels at 100 and beyond stay black.
    field->DrawField(f, 0, 0, 100, 100, 0, 0, 1, 0, true);
    const QImage &im = raster.Image();
    // The fixture's quarters are plain grey.
    EXPECT_EQ(qRed(im.pixel(50, 50)), 0x80);
    EXPECT_EQ(qRed(im.pixel(99, 99)), 0x80);
    EXPECT_EQ(im.pixel(100, 50), qRgb(0, 0, 0));
    EXPECT_EQ(im.pixel(150, 150), qRgb(0, 0, 0));

    raster.Clear(0xFFFFFFFF);
    settings.ShowGrid = true;
    field->DrawGrid(f, 0, 0, 200, 200, 0, 0, 1);
    // (50,25) lies on the vertical grid line at x 50 and (25,100) on the horizontal one at y 100,
    // so both are darker than white; (25,25) lies inside a cell and stays white.
    EXPECT_LT(qRed(im.pixel(50, 25)), 0xFF);
    EXPECT_EQ(qRed(im.pixel(25, 25)), 0xFF);
    EXPECT_LT(qRed(im.pixel(25, 100)), 0xFF);
}

} // namespace
