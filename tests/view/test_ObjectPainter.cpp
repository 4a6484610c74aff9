#include "fielddraw_fixture.h"
#include "platform/kit/RasterCanvas.h"
#include "support/TestEnv.h"
#include "foundation/Utils.h"
#include "scene/Links.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"

#include <QRegularExpression>
#include <optional>

namespace {

class ObjectPainterTest : public FieldDrawTest {
protected:
    std::optional<TFrame> rec;
    TObjectPainter &painter() { return field->ObjectPainter(); }
    void SetUp() override
    {
        FieldDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        rec.emplace(frameOf(device.canvas));
        painter().SetFrame(&*rec);
    }
    // One object at its cell, the root's children origin being (0, 0).
    void draw(TSceneObject &o, double alpha = 1.0)
    {
        device.canvas.Clear();
        o.Draw(painter(), 0, 0, alpha);
    }
    void zoom(double z)
    {
        scene->SetScale(z);
        rec->scale = z;
    }
    QStringList images(const QString &list) const
    {
        return device.canvas.Lines(QStringLiteral("DrawImage")).filter(list + u'#');
    }
};

TEST_F(ObjectPainterTest, CaptionFitsOrBreaksAfterTheFirstWordCentredOnTheCell)
{
    TNote *n = make<TNote>(QStringLiteral("Note"), 1, 1);
    draw(*n);
    // Font 3 of the fixture: 7 pixels a glyph. Cell centre x 50 + 25 = 75,
    // y 50 + 25 + 3 = 78; the text starts half its width left of the centre.
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("DrawText")),
              QStringList{QStringLiteral("DrawText font#3 61,77 \"Note\" $DDFFFFFF $DDFFFFFF")});
    n->SetName(QStringLiteral("Two words"));
    make<TNote>(QStringLiteral("next"), 2, 1); // no room beside it
    draw(*n);
    EXPECT_EQ(texts(), (QStringList{"Two", "words"}));
    // Line 2 one line's height ("A", 11 pixels) below line 1: they never touch.
    const QStringList lines = device.canvas.Lines(QStringLiteral("DrawText"));
    EXPECT_TRUE(lines[0].contains(QStringLiteral(",77 "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",88 "))) << lines[1].toStdString();
}

// A caption takes the free cells on both sides of its own and is cut only
// where the next object of its row begins.
TEST_F(ObjectPainterTest, CaptionUsesTheFreeCellsBesideAndStopsAtTheNextObject)
{
    TNote *n = make<TNote>(QStringLiteral("Supercalifragilistic"), 1, 1);
    draw(*n);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Supercalifragilistic")}) << "room on both sides";
    make<TNote>(QStringLiteral("R"), 2, 1);
    draw(*n);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Sup...")}) << "the next object begins in the next cell";
    TNote *spaced = make<TNote>(QStringLiteral("Supercalifragilistic"), 5, 1);
    make<TNote>(QStringLiteral("R"), 8, 1);
    draw(*spaced);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Supercalifragilistic")}) << "two free cells each side";
    // One free cell between two objects: each caption takes half of it, so
    // the two never meet (98 pixels here, 7 a glyph).
    TNote *shared = make<TNote>(QStringLiteral("Supercalifragilistic"), 10, 1);
    TNote *other = make<TNote>(QStringLiteral("Supercalifragilistic"), 12, 1);
    draw(*shared);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Supercalifr...")});
    draw(*other);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Supercalifr...")});
}

// At the container's left edge a caption takes on the right what it cannot
// take on the left, and moves right only as far as it needs to: the new
// project's "Quorvane support" was cut to "Quorv...".
TEST_F(ObjectPainterTest, CaptionAtTheLeftEdgeTakesTheRoomOnTheRight)
{
    TNote *first = make<TNote>(QStringLiteral("Supercalifragilistic"), 0, 2);
    draw(*first);
    // 140 pixels wide, in three cells less 2 (148); centred on x 25 + 46.
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("DrawText")),
              QStringList{QStringLiteral("DrawText font#3 1,127 \"Supercalifragilistic\" $DDFFFFFF $DDFFFFFF")});
    TNote *shortName = make<TNote>(QStringLiteral("Note"), 0, 3);
    draw(*shortName);
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("DrawText")),
              QStringList{QStringLiteral("DrawText font#3 11,177 \"Note\" $DDFFFFFF $DDFFFFFF")})
        << "a caption that fits stays centred under its icon";
    make<TNote>(QStringLiteral("R"), 1, 2);
    draw(*first);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Sup...")}) << "an object right beside it: no room";
    TNote *second = make<TNote>(QStringLiteral("Supercalifragilistic"), 1, 4);
    draw(*second);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Supercalifragilistic")}) << "one free cell on each side";
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("DrawText")).first().section(u' ', 2, 2), QStringLiteral("5,227"))
        << "and centred as before";
}

TEST_F(ObjectPainterTest, LongWordIsCutUnlessThePointerIsOnIt)
{
    TNote *n = make<TNote>(QStringLiteral("Supercalifragilistic"), 1, 1);
    make<TNote>(QStringLiteral("next"), 2, 1); // no room beside it
    draw(*n);
    // Font 3 of the fixture: 7 pixels a glyph, a cell 48 wide.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Sup...")});
    mouse.SetHotObject(n);
    mouse.SetHotPart(mpBody);
    draw(*n);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Supercalifragilistic")});
    // The whole caption may leave its container: clipping off around it.
    EXPECT_EQ(device.canvas.Lines().first(), QStringLiteral("SetClipping off"));
    EXPECT_EQ(device.canvas.Count(QStringLiteral("RestoreClip")), 1);
    EXPECT_EQ(device.canvas.Count(QStringLiteral("FillRect")), 1); // the caption box
}

TEST_F(ObjectPainterTest, CaptionFontFollowsTheZoomAndNoTextAtHalfZoom)
{
    TNote *n = make<TNote>(QStringLiteral("N"), 1, 1);
    const struct {
        double zoom;
        int font;
    } table[] = {{0.51, 10}, {0.8, 10}, {0.85, 3}, {1.0, 3}, {1.2, 4}, {1.5, 5}, {1.8, 6}, {2.0, 7}};
    for (const auto &row : table) {
        zoom(row.zoom);
        draw(*n);
        EXPECT_EQ(device.canvas.Lines(QStringLiteral("DrawText")).value(0).section(u' ', 1, 1),
                  QStringLiteral("font#%1").arg(row.font))
            << row.zoom;
    }
    zoom(0.5);
    draw(*n);
    EXPECT_EQ(device.canvas.Count(QStringLiteral("DrawText")), 0);
}

TEST_F(ObjectPainterTest, SelectedNeighboursAtSmallZoomShareOneOutline)
{
    zoom(0.5);
    TNote *a = make<TNote>(QStringLiteral("a"), 1, 1);
    TNote *b = make<TNote>(QStringLiteral("b"), 2, 1);
    a->SetSelected(true);
    draw(*a);
    EXPECT_EQ(device.canvas.Count(QStringLiteral("FillRect")), 1);
    auto verticalAt = [&](int x) {
        return device.canvas.Lines(QStringLiteral("Line"))
            .filter(QRegularExpression(QStringLiteral("^Line %1,[-0-9.]+ %1,").arg(x)))
            .size();
    };
    // Caption anchor x round(12.5 + 25) = 38; a's cell from round(38 - 12.5)
    // = 26 to round(38 + 12.5) + 1 = 51, its right line on the last pixel.
    const int left = 26, right = 50;
    EXPECT_GT(verticalAt(left), 0);
    EXPECT_GT(verticalAt(right), 0);
    b->SetSelected(true);
    draw(*a);
    EXPECT_GT(verticalAt(left), 0);
    EXPECT_EQ(verticalAt(right), 0);
}

TEST_F(ObjectPainterTest, DoneTaskIsFaded)
{
    auto *task = make<TEventTask>(QStringLiteral("Task"), 1, 1);
    ASSERT_TRUE(task);
    draw(*task);
    EXPECT_EQ(textColor(QStringLiteral("Task")), QStringLiteral("$DDFFFFFF"));
    ASSERT_EQ(images(QStringLiteral("SceneIcons")).size(), 1);
    EXPECT_TRUE(images(QStringLiteral("SceneIcons"))[0].contains(QStringLiteral("$FFFFFFFF Tinted")));
    task->SetCompletedFlag(true);
    draw(*task);
    EXPECT_EQ(textColor(QStringLiteral("Task")), kit::RecordingCanvas::Hex(ScaleAlpha(0xDDFFFFFF, 0.65)));
    EXPECT_TRUE(images(QStringLiteral("SceneIcons"))[0].contains(
        kit::RecordingCanvas::Hex(ScaleAlpha(0xFFFFFFFF, 0.5)) + QStringLiteral(" Tinted")));
}

TEST_F(ObjectPainterTest, IconSitsAtTheCellAtTheIconScale)
{
    TNote *n = make<TNote>(QStringLiteral("n"), 1, 1);
    draw(*n);
    // (50 + 25 - 62 x 0.4, 50 + 25 - 102 x 0.4) at scale 0.4.
    const int index = graph->IconSets.SceneIcons.IndexOf(QStringLiteral("NoteDefault"));
    ASSERT_EQ(n->SceneIconIndex, index);
    EXPECT_EQ(images(QStringLiteral("SceneIcons")),
              QStringList{QStringLiteral("DrawImage SceneIcons#%1 50.2,34.2 0.4 0 $FFFFFFFF Tinted 0").arg(index)});
}

TEST_F(ObjectPainterTest, PersonFaceIsComposedFromItsParts)
{
    auto *p = make<TContact>(QStringLiteral("Ann"), 1, 1);
    ASSERT_TRUE(p);
    p->sex = false;
    p->PColor = 0xFF0000FF;
    mouse.SetHotObject(p);
    mouse.SetHotPart(mpBody);
    draw(*p);
    // Body 1 + 14, neck 1 + 9, head 2 + 4 (a woman), at (50 + 3, 50 - 1),
    // then the same again additive.
    EXPECT_EQ(images(QStringLiteral("IcoFaces")),
              (QStringList{"DrawImage IcoFaces#0 53,49 1 15 $FF0000FF Tinted 0",
                           "DrawImage IcoFaces#0 53,49 1 10 $FFFFFFFF Tinted 0",
                           "DrawImage IcoFaces#0 53,49 1 6 $FFFFFFFF Tinted 0",
                           "DrawImage IcoFaces#0 53,49 1 15 $38FFFFFF Additive 0",
                           "DrawImage IcoFaces#0 53,49 1 10 $38FFFFFF Additive 0",
                           "DrawImage IcoFaces#0 53,49 1 6 $38FFFFFF Additive 0"}));
}

TEST_F(ObjectPainterTest, LinkWithoutItsTargetShowsTheRefusalSign)
{
    auto *link = make<TShortCut>(dir.path() + QStringLiteral("/gone.txt"), 1, 1);
    ASSERT_TRUE(link);
    ASSERT_FALSE(link->TargetExists);
    draw(*link);
    EXPECT_TRUE(images(QStringLiteral("Icons")).contains(
        QStringLiteral("DrawImage Icons#9 50,40 1 0 $FFFFFFFF Tinted 0")));
    link->TargetExists = true;
    draw(*link);
    EXPECT_TRUE(images(QStringLiteral("Icons")).filter(QStringLiteral("Icons#9")).isEmpty());
}

TEST_F(ObjectPainterTest, BlinkShowsAFullRingThenFadesAndStops)
{
    TNote *n = make<TNote>(QStringLiteral("n"), 1, 1);
    n->Blink(60);
    QStringList rings;
    for (int i = 0; i < 70; ++i) {
        draw(*n);
        rings += device.canvas.Lines(QStringLiteral("Ring"));
    }
    ASSERT_EQ(rings.size(), 60);
    EXPECT_EQ(n->BlinkFrames, 0);
    // Centre (75, 50 + 50 / 2.3) rounded, radius round(50 / 1.5).
    EXPECT_EQ(rings[0], QStringLiteral("Ring 75,72 33 $FF00FF00 1 Plain"));
    EXPECT_EQ(rings.filter(QStringLiteral("$FF00FF00")).size(), 46); // counts 60 .. 15
    EXPECT_TRUE(rings[46].contains(kit::RecordingCanvas::Hex(ScaleAlpha(0xFF00FF00, 14 / 15.0))));
    EXPECT_TRUE(graph->RepaintRequested);
}

TEST_F(ObjectPainterTest, ContainerIsDrawnInItsRectangleAndMarkedDrawn)
{
    TArea *box = frame(QStringLiteral("Box"), 2, 1, 3, 2);
    ASSERT_TRUE(box);
    draw(*box);
    // Expanded: its icon at the frame's top-left cell and its name in the
    // caption strip, no caption under the icon.
    EXPECT_EQ(device.canvas.Lines(QStringLiteral("DrawText")).size(), 1);
    EXPECT_TRUE(device.canvas.Lines(QStringLiteral("DrawText")).value(0).contains(QStringLiteral("\"Box\"")));
    EXPECT_EQ(images(QStringLiteral("SceneIcons")).size(), 1);
    EXPECT_EQ(graph->DrawnThisFrame[size_t(box->objNum())], 1);
    // A folder without an icon name shows none while expanded and the
    // default folder while collapsed.
    box->iconName.clear();
    draw(*box);
    EXPECT_TRUE(images(QStringLiteral("SceneIcons")).isEmpty());
    ASSERT_TRUE(box->Collapse());
    draw(*box);
    EXPECT_EQ(images(QStringLiteral("SceneIcons")).size(), 1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Box")});
}

} // namespace

namespace {

// The generated art of the build: a note's icon and caption reach the raster
// canvas at its cell, and nothing of them lands outside the cell's column.
TEST(GeneratedArtObjects, NoteIconAndCaptionAreDrawnAtTheirCell)
{
    if (!GeneratedArtRenderer::Present())
        GTEST_SKIP() << "no generated art in " << GeneratedArtRenderer::Data().toStdString();
    GeneratedArtRenderer art;
    ASSERT_TRUE(art.graph.Start());
    TNote *note = art.Make<TNote>(QStringLiteral("Note"), 1, 1);
    ASSERT_TRUE(note);
    ASSERT_GE(note->SceneIconIndex, 0);
    const QImage im = art.DrawObjects(QSize(200, 150));
    auto litIn = [&](int x0, int y0, int x1, int y1) {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                lit += im.pixel(x, y) != qRgb(0, 0, 0);
        return lit;
    };
    EXPECT_GT(litIn(55, 35, 95, 75), 100); // the icon above the cell's middle
    EXPECT_GT(litIn(55, 76, 95, 90), 10);  // the caption below it
    EXPECT_EQ(litIn(0, 0, 40, 150), 0);    // left of the cell
    EXPECT_EQ(litIn(110, 0, 200, 150), 0); // right of it
}

// Pixels of a long caption with room beside it reach out of its cell's
// column; with its neighbour there they stop at the cell.
TEST(GeneratedArtObjects, ALongCaptionSpreadsIntoTheFreeCellsBeside)
{
    if (!GeneratedArtRenderer::Present())
        GTEST_SKIP() << "no generated art in " << GeneratedArtRenderer::Data().toStdString();
    GeneratedArtRenderer art;
    ASSERT_TRUE(art.graph.Start());
    ASSERT_TRUE(art.Make<TNote>(QStringLiteral("Quarterly report"), 1, 1));
    const QImage im = art.DrawObjects(QSize(200, 150));
    int lit = 0;
    for (int y = 76; y < 100; ++y)
        for (int x = 5; x < 48; ++x)
            lit += im.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 10) << "the caption reaches into the free cell on the left";
}

} // namespace
