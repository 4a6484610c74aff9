#include "chrome_fixture.h"
#include "foundation/Utils.h"
#include "platform/kit/RasterCanvas.h"
#include "view/timeline/Timeline.h"

#include <QRegularExpression>

namespace {

const uint32_t M = TSettingValues().ColorMainWindow;
const QString Mx = kit::RecordingCanvas::Hex(M);
const QString M13x = kit::RecordingCanvas::Hex(AdjustColor(M, 1.3, 1));

// The texts of the breadcrumb bar as "x text colour".
QStringList barTexts(const QStringList &texts)
{
    QStringList out;
    static const QRegularExpression re(QStringLiteral("^DrawText font#1 ([-0-9.]+),31 \"(.*)\" (\\$[0-9A-F]+) "));
    for (const QString &t : texts)
        if (const auto m = re.match(t); m.hasMatch())
            out << m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3);
    return out;
}

// ---------------- breadcrumbs ----------------

TEST_F(ChromeTest, DeepNestingShowsTheOutermostEllipsisAndTheInnermostThatFit)
{
    scene->RootContainer()->SetName(QStringLiteral("Root"));
    nest(12);
    ASSERT_EQ(scene->BreadcrumbCount, 12);
    // Widths are measured in the notice font, 6 px a character: "Root / " 42,
    // "FolderNN / " 66; the room is 640 - 31 = 609. 42 + 20 + 8 x 66 = 590
    // still fits, a ninth would not: eight inner entries fitted, the last
    // drawn is entry 7.
    const TChromePainter::TBreadcrumbPlan plan = TChromePainter::PlanBreadcrumbs(*scene, 640);
    EXPECT_TRUE(plan.elided);
    EXPECT_EQ(plan.lastIndex, 7);
    render();
    // Drawn in the notice font (6 px a character) from x = 10.
    const QStringList expected = {
        "10 Root /  $70FFFFFF",        "52 ... /  $70FFFFFF",         "88 Folder05 /  $70FFFFFF",
        "154 Folder06 /  $70FFFFFF",   "220 Folder07 /  $70FFFFFF",   "286 Folder08 /  $70FFFFFF",
        "352 Folder09 /  $70FFFFFF",   "418 Folder10 /  $70FFFFFF",   "484 Folder11 /  $70FFFFFF",
        "550 Folder12 $CCFFFFFF"};
    EXPECT_EQ(barTexts(lines("DrawText")), expected);
    // A name too long for the bar is cut 34 px before the pane's right edge
    // (the field is (0, 31)-(640, 284)).
    TContainerObject *top = scene->TopContainer();
    top->SetName(QString(90, u'W'));
    scene->EnterContainer(top->parent());
    scene->EnterContainer(top);
    render();
    const QStringList all = device.canvas.Lines();
    const int clip = int(all.indexOf(QStringLiteral("SetClipRect 0,31,606,253")));
    ASSERT_GE(clip, 0);
    EXPECT_TRUE(all.value(clip + 1).contains(QString(90, u'W')));
    EXPECT_EQ(all.value(clip + 2), QStringLiteral("RestoreClip"));
}

TEST_F(ChromeTest, BreadcrumbPlansAsATable)
{
    scene->RootContainer()->SetName(QStringLiteral("Root"));
    struct Case {
        const char *name;
        int depth, width;
        bool elided;
        int lastIndex;
    };
    const Case cases[] = {
        {"two levels fit whole", 2, 640, false, 2},
        {"exactly the room: elided", 8, 42 + 8 * 66 + 31, true, 6},
        {"one pixel more: whole", 8, 42 + 8 * 66 + 32, false, 8},
        {"deep, wide pane", 12, 640, true, 7},
        {"nothing inner fits: still the displayed one", 12, 120, true, 0},
        {"one inner entry fits", 12, 42 + 20 + 66 + 31 + 1, true, 0},
        {"two inner entries fit", 12, 42 + 20 + 2 * 66 + 31 + 1, true, 1},
        {"one level in a narrow pane: nothing left out", 1, 80, false, 1},
        {"two levels, only the displayed one fits: one left out", 2, 120, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scene->EnterContainer(scene->RootContainer());
        nest(c.depth);
        const auto plan = TChromePainter::PlanBreadcrumbs(*scene, c.width);
        EXPECT_EQ(plan.elided, c.elided);
        EXPECT_EQ(plan.lastIndex, c.lastIndex);
    }
}

TEST_F(ChromeTest, AWideEntryWithNothingLeftOutShowsNoEllipsis)
{
    scene->RootContainer()->SetName(QStringLiteral("Root"));
    TArea *inner = make(scene->RootContainer(), 1, 1, QString(120, u'W'));
    scene->EnterContainer(inner);
    render();
    const QStringList texts = barTexts(lines("DrawText"));
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("10 Root /  $70FFFFFF"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("52 WWW")));
}

TEST_F(ChromeTest, ShallowNestingShowsEveryEntryAndTheBarImages)
{
    // The test font has Latin glyphs only: the language's untitled text in Latin.
    struct Texts : ISceneSettings {
        QString Text(const char *key, const QString &builtIn) const override
        {
            return QLatin1String(key) == QLatin1String("LNG_NoName") ? QStringLiteral("Untitled") : builtIn;
        }
    };
    static Texts texts; // outlives the scene, which keeps the pointer
    scene->Hooks().settings = &texts;
    scene->RootContainer()->SetName(QStringLiteral("Root"));
    TArea *inner = nest(2);
    inner->SetName(QString()); // an empty name shows the untitled text
    render();
    const QStringList expected = {"10 Root /  $70FFFFFF", "52 Folder01 /  $70FFFFFF",
                                  "118 Untitled $CCFFFFFF"};
    EXPECT_EQ(barTexts(lines("DrawText")), expected);
    // The bar: tinted with the container's colour darkened, alpha $CC.
    const QString tint = kit::RecordingCanvas::Hex((AdjustColor(inner->color, 0.85, 1) & 0xFFFFFF) | 0xCC000000);
    const QStringList images = lines("DrawImage");
    EXPECT_EQ(Matching(images, {"Sprites#17 0,31", "Tinted"}).size(), 1) << images.join('\n').toStdString();
    EXPECT_TRUE(Has(Matching(images, {"Sprites#17"}).value(0), {tint.toLatin1().constData()}));
    EXPECT_EQ(Matching(images, {"Sprites#26 609,31", "Tinted"}).size(), 1);
    EXPECT_EQ(Matching(images, {"Sprites#21 1,31", "$FFFFFFFF"}).size(), 1);
    EXPECT_EQ(Matching(images, {"Sprites#27 609,31", "$FFFFFFFF"}).size(), 1);
    const QStringList stretched = lines("StretchImage");
    EXPECT_EQ(Matching(stretched, {"Sprites#18 16,31,593,15"}).size(), 1) << stretched.join('\n').toStdString();
    EXPECT_EQ(Matching(stretched, {"Sprites#22 17,31,592,15"}).size(), 1);
    EXPECT_EQ(Matching(lines("FillRect"), {"FillRect 0,31,640,14", Mx.toLatin1().constData()}).size(), 1);
    // No additive highlight of the back end while the pointer is elsewhere.
    EXPECT_TRUE(Matching(images, {"Sprites#26", "Additive"}).isEmpty());

    // At the root there is no bar at all.
    scene->EnterContainer(scene->RootContainer());
    render();
    EXPECT_TRUE(barTexts(lines("DrawText")).isEmpty());
    EXPECT_TRUE(Matching(lines("DrawImage"), {"Sprites#17"}).isEmpty());
}

TEST_F(ChromeTest, PointerOnTheStripBrightensTheEntryUnderItAndMakesItHot)
{
    scene->RootContainer()->SetName(QStringLiteral("Root"));
    TArea *top = nest(12);
    mouse.SetHotObject(top);
    mouse.SetHotContainer(top);
    struct Case {
        const char *name;
        int x;
        int part;
        int hot;            // the scene's hot breadcrumb afterwards
        const char *bright; // the text drawn bright besides the displayed one
    };
    const Case cases[] = {
        {"over the outermost", 20, mpCaption, 12, "Root / "},
        {"over the ellipsis", 60, mpCaption, -1, nullptr},
        {"over entry 5", 226, mpCaption, 5, "Folder07 / "},
        {"first pixel of entry 4", 286, mpCaption, 4, "Folder08 / "},
        {"over the displayed one", 560, mpCaption, -1, nullptr},
        {"another part: nothing hot", 160, mpBack, -1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        overlays->State().SetPointer(c.x, 35);
        mouse.SetHotPart(uint8_t(c.part));
        render();
        EXPECT_EQ(scene->HotBreadcrumb, c.hot);
        QStringList bright;
        for (const QString &t : barTexts(lines("DrawText")))
            if (t.endsWith(QLatin1String("$CCFFFFFF")) && !t.contains(QLatin1String("Folder12")))
                bright << t.section(u' ', 1).chopped(10);
        EXPECT_EQ(bright, c.bright ? QStringList{QString::fromUtf8(c.bright)} : QStringList());
    }
    // The back end lights up while the pointer is on it.
    mouse.SetHotPart(mpBack);
    render();
    EXPECT_EQ(Matching(lines("DrawImage"), {"Sprites#26", "Additive"}).size(), 1);
}

TEST_F(ChromeTest, BreadcrumbStripPartsAsTheHitTestReadsThem)
{
    // Field (0, 31)-(640, 284): the strip is rows 31 .. 45, its last 31 px go
    // back; the pane's right edge counts as inside, as for the pane tests.
    struct Case {
        int x, y;
        uint8_t part;
    };
    const Case cases[] = {
        {0, 31, mpCaption}, {300, 45, mpCaption}, {608, 40, mpCaption},
        {609, 40, mpBack},  {639, 31, mpBack},    {640, 31, mpBack},
        {641, 31, mpNone},  {300, 46, mpNone},    {300, 30, mpNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TChromePainter::BreadcrumbPart(layout, c.x, c.y), c.part) << c.x << "," << c.y;
}

// ---------------- frames, headers, splitter ----------------

TEST_F(ChromeTest, HeadersAndSplitterFollowTheLayoutMode)
{
    struct Case {
        uint8_t mode;
        QStringList fills;  // FillRect / FillRect4 lines (rect and colours)
        QStringList absent; // rectangles that must not be filled
        int outlines;       // pane outlines
    };
    const QString g = Mx + u' ' + M13x + u' ' + M13x + u' ' + Mx;  // M at the left end
    const QString h = M13x + u' ' + Mx + u' ' + Mx + u' ' + M13x;  // M at the right end
    const Case cases[] = {
        {TSceneLayout::ModeField, {"FillRect4 0,0,321,31 " + g, "FillRect4 320,0,320,31 " + h}, {"0,284,"}, 1},
        {TSceneLayout::ModeTimeline, {"FillRect4 0,0,321,31 " + g}, {"0,284,", "380,0,"}, 1},
        {TSceneLayout::ModeSideBySide,
         {"FillRect4 0,0,191,31 " + g, "FillRect4 190,0,190,31 " + h, "FillRect4 388,0,127,31 " + g,
          "FillRect4 514,0,126,31 " + h, "FillRect 380,0,8,480 " + Mx},
         {},
         2},
        {TSceneLayout::ModeStacked,
         {"FillRect4 0,0,321,31 " + g, "FillRect4 0,292,321,23 " + g, "FillRect4 0,284,321,8 " + g,
          "FillRect4 320,284,320,8 " + h},
         {"380,0,"},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        setMode(c.mode);
        const QStringList calls = only([&](TFrame &f) { chrome->DrawPaneFrames(f); });
        for (const QString &fill : c.fills)
            EXPECT_TRUE(calls.contains(fill + QStringLiteral(" Plain"))) << fill.toStdString() << "\n"
                                                                         << calls.join('\n').toStdString();
        for (const QString &a : c.absent)
            EXPECT_TRUE(calls.filter(QRegularExpression(QStringLiteral("^Fill\\S* ") + a)).isEmpty()) << a.toStdString();
        EXPECT_EQ(Matching(calls, {"FrameRect", "$50000000"}).size(), c.outlines);
    }
}

TEST_F(ChromeTest, PaneBorderShadowOutlineAndEdgeLines)
{
    const QStringList calls = only([&](TFrame &f) { chrome->DrawPaneFrames(f); });
    // Field (0, 31)-(640, 284).
    EXPECT_TRUE(calls.contains(QStringLiteral("FrameRect 0,31,639,252 $50000000 Plain")));
    const char *shadow[] = {"Line 0,31 640,31 $70000000", "Line 0,32 640,32 $50000000",
                            "Line 0,35 640,35 $13000000", "Line 0,31 0,284 $70000000",
                            "Line 4,31 4,284 $13000000"};
    for (const char *s : shadow)
        EXPECT_EQ(calls.filter(QLatin1String(s)).size(), 1) << s;
    const QString m17 = kit::RecordingCanvas::Hex(AdjustColor(M, 1.7, 1));
    // Right and bottom edges from both ends to one pixel past the middle.
    for (const QString &l : {QStringLiteral("Line 639,31 639,158 "), QStringLiteral("Line 639,283 639,156 "),
                             QStringLiteral("Line 0,283 321,283 "), QStringLiteral("Line 639,283 319,283 ")})
        EXPECT_TRUE(calls.contains(l + Mx + u' ' + m17 + QStringLiteral(" Plain"))) << l.toStdString();
    // The header's bottom line, one pixel above the pane.
    EXPECT_TRUE(calls.contains(QStringLiteral("Line 0,30 321,30 ") + Mx + u' ' + m17 + QStringLiteral(" Plain")));
    // No lighting images without ShowOverlay.
    EXPECT_TRUE(calls.filter(QStringLiteral("StretchImage")).isEmpty());

    // A displayed container below the root: the field's border starts below the bar.
    nest(1);
    const QStringList below = only([&](TFrame &f) { chrome->DrawPaneFrames(f); });
    EXPECT_TRUE(below.contains(QStringLiteral("FrameRect 0,45,639,238 $50000000 Plain")));
    EXPECT_EQ(below.filter(QLatin1String("Line 0,45 640,45 $70000000")).size(), 1);
}

TEST_F(ChromeTest, LightingImagesOnlyWithShowOverlay)
{
    settings.ShowOverlay = true;
    const QStringList calls = only([&](TFrame &f) { chrome->DrawPaneFrames(f); });
    const QStringList field = {"Sprites#11 0,31,23,253", "Sprites#12 0,31,640,23", "Sprites#13 576,31,64,128",
                               "Sprites#14 0,220,128,64"};
    for (const QString &s : field)
        EXPECT_EQ(calls.filter(s).size(), 1) << s.toStdString() << "\n" << calls.join('\n').toStdString();
    EXPECT_EQ(calls.filter(QStringLiteral("StretchImage")).size(), 8); // both panes
}

TEST_F(ChromeTest, ZoomBoxesAreFramedOnlyWhileTheirPaneShows)
{
    chrome->SetScaleBoxes(QRect(480, 5, 129, 22), QRect(480, 293, 129, 20));
    const QString m13 = M13x;
    QStringList calls = only([&](TFrame &f) { chrome->DrawPaneFrames(f); });
    EXPECT_TRUE(calls.contains(QStringLiteral("FrameRect 479,4,131,24 ") + m13 + QStringLiteral(" Plain")));
    EXPECT_TRUE(calls.contains(QStringLiteral("FrameRect 479,292,131,22 ") + m13 + QStringLiteral(" Plain")));
    setMode(TSceneLayout::ModeField);
    calls = only([&](TFrame &f) { chrome->DrawPaneFrames(f); });
    EXPECT_TRUE(calls.contains(QStringLiteral("FrameRect 479,4,131,24 ") + m13 + QStringLiteral(" Plain")));
    EXPECT_TRUE(calls.filter(QStringLiteral("FrameRect 479,292")).isEmpty());
}

// Every rectangle reaching the canvas lies inside it with a positive size; a
// stretched image that reaches beyond its pane is drawn clipped.
void expectAllInside(const kit::RecordingCanvas &canvas)
{
    const QRectF bounds(QPointF(0, 0), QSizeF(canvas.Size()));
    bool clipped = false;
    for (const auto &c : canvas.Calls()) {
        if (c.op == QLatin1String("SetClipRect") || c.op == QLatin1String("IntersectClipRect"))
            clipped = true;
        if (c.op == QLatin1String("RestoreClip"))
            clipped = false;
        const bool rectOp = c.op.startsWith(QLatin1String("FillRect")) || c.op.startsWith(QLatin1String("FrameRect"));
        if (!rectOp)
            continue;
        const QStringList v = c.args.value(0).split(u',');
        ASSERT_EQ(v.size(), 4) << c.Line().toStdString();
        const QRectF r(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble());
        EXPECT_GT(r.width(), 0) << c.Line().toStdString();
        EXPECT_GT(r.height(), 0) << c.Line().toStdString();
        EXPECT_TRUE(bounds.contains(r)) << c.Line().toStdString();
    }
    EXPECT_FALSE(clipped);
}

TEST_F(ChromeTest, RectanglesAreCutToTheirPanesAndEmptyPanesDrawNothing)
{
    settings.ShowOverlay = true;
    settings.DebugDraw = true;
    nest(3);
    struct Case {
        QSize display;
        uint8_t mode;
    };
    const Case cases[] = {{{40, 45}, TSceneLayout::ModeStacked}, {{10, 10}, TSceneLayout::ModeSideBySide},
                          {{30, 60}, TSceneLayout::ModeField},   {{0, 0}, TSceneLayout::ModeTimeline},
                          {{100, 31}, TSceneLayout::ModeField},  {{640, 480}, TSceneLayout::ModeStacked}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 mode %3").arg(c.display.width()).arg(c.display.height()).arg(c.mode).toStdString());
        device.canvas.SetSize(c.display);
        layout.SetDisplaySize(c.display);
        setMode(c.mode);
        only([&](TFrame &f) {
            chrome->DrawBreadcrumbs(f);
            chrome->DrawPaneFrames(f);
            chrome->DrawDebug(f);
        });
        expectAllInside(device.canvas);
    }
    // Panes without height get no border.
    device.canvas.SetSize(QSize(100, 31));
    layout.SetDisplaySize(QSize(100, 31));
    const QStringList calls = only([&](TFrame &f) { chrome->DrawPaneFrames(f); });
    EXPECT_TRUE(Matching(calls, {"FrameRect", "$50000000"}).isEmpty());
    EXPECT_TRUE(calls.filter(QStringLiteral("Sprites#11")).isEmpty());
}

// ---------------- debug overlays ----------------

TEST_F(ChromeTest, DebugOverlayOnlyWithDebugDraw)
{
    TArea *a = make(nullptr, 1, 1);
    mouse.SetHotObject(a);
    mouse.SetHotPart(mpBody);
    overlays->State().SetPointer(75, 90);
    render();
    EXPECT_TRUE(lines("DrawText").filter(QStringLiteral("Hover")).isEmpty());
    EXPECT_TRUE(only([&](TFrame &f) { chrome->DrawDebug(f); }).isEmpty()); // also when called directly

    settings.DebugDraw = true;
    render();
    const QStringList texts = lines("DrawText");
    EXPECT_EQ(Matching(texts, {"font#0 4,16 \"Hover X= 75 Y= 90\" $60FFFFFF"}).size(), 1) << texts.join('\n').toStdString();
    EXPECT_EQ(Matching(texts, {"font#0 4,32", QStringLiteral("\"HoverObject = %1\"").arg(a->objNum()).toLatin1().constData()}).size(), 1);
    EXPECT_EQ(Matching(texts, {"font#0 4,64 \"HoverElement = 1\""}).size(), 1);
    // The frame rate and flushes above the field's bottom (284).
    EXPECT_EQ(Matching(texts, {"font#0 4,233 \"FPS: 30\" $60FFFFFF"}).size(), 1);
    EXPECT_EQ(Matching(texts, {"font#0 4,249 \"CacheStall: 0\" $30FFFFFF"}).size(), 1);
    // A ring at every cell centre inside the pane (640 x 253 at 50 px: 13 x 5),
    // the object's number in its cell.
    EXPECT_EQ(device.canvas.Count(QStringLiteral("Ring")), 13 * 5);
    EXPECT_EQ(Matching(lines("Ring"), {"Ring 75,106 3 $44FFFFFF"}).size(), 1);
    EXPECT_EQ(Matching(texts, {"52,83", QStringLiteral("\"%1\" $77FFFFFF").arg(a->objNum()).toLatin1().constData()}).size(), 1);

    // With only the timeline shown the lower texts follow the timeline's bottom.
    setMode(TSceneLayout::ModeTimeline);
    render();
    EXPECT_EQ(Matching(lines("DrawText"), {"font#0 4,429 \"FPS: 30\""}).size(), 1);
    EXPECT_EQ(device.canvas.Count(QStringLiteral("Ring")), 0);
}

TEST_F(ChromeTest, DebugOverlayListsTheTimelinesDatesAndOccurrences)
{
    settings.DebugDraw = true;
    IClock clock;
    ITimelineHost host;
    TTimeline timeline(clock, host);
    TEventsArr &list = timeline.Events().WindowList();
    list.resize(3);
    TArea *a = make(nullptr, 1, 1);
    for (int i = 0; i < 3; ++i) {
        list[size_t(i)].Obj = a;
        list[size_t(i)].BarLeft = 100 + 10 * i;
        list[size_t(i)].Kind = uint8_t(i);
        list[size_t(i)].Date2 = 0.5;
    }
    timeline.Events().WindowLastIndex = 1; // the third entry is not in use
    chrome->SetTimeline(&timeline);
    const QStringList texts = only([&](TFrame &f) { chrome->DrawDebug(f); });
    for (const char *label : {"4,128 \"CutStartTime: ", "4,144 \"CutEndTime: ", "4,160 \"VisStartTime: ",
                              "4,176 \"VisStartTimeTarget: ", "4,192 \"DaySize: "})
        EXPECT_EQ(Matching(texts, {"font#0", label}).size(), 1) << label;
    // One line per occurrence in use, upwards from 67 px above the field's bottom.
    EXPECT_EQ(Matching(texts, {"font#0 4,217 \"0 100\""}).size(), 1) << texts.join('\n').toStdString();
    EXPECT_EQ(Matching(texts, {"font#0 4,201 \"1 110\""}).size(), 1);
    EXPECT_TRUE(Matching(texts, {"\"2 120\""}).isEmpty());
    // And a row per occurrence in the timeline pane (its top at 316).
    const QString num = QString::number(a->objNum());
    EXPECT_EQ(Matching(texts, {"400,316", ("\"Obj:" + num + "\"").toLatin1().constData()}).size(), 1);
    EXPECT_EQ(Matching(texts, {"430,326 \"Event:1\""}).size(), 1);
    EXPECT_EQ(Matching(texts, {"470,326 \"Dur:0.5\""}).size(), 1);
    EXPECT_EQ(Matching(texts, {"520,316 \"0\""}).size(), 1);
    chrome->SetTimeline(nullptr);
}

// ---------------- pixels ----------------

TEST_F(ChromeTest, RasterPixelsOfSplitterHeaderAndEdges)
{
    const auto rgb = [](uint32_t c) { return QColor::fromRgba(SwapRedBlue(c)).rgb(); };
    kit::RasterCanvas raster(QSize(640, 480));
    raster.Clear(0xFF000000);
    setMode(TSceneLayout::ModeSideBySide);
    TFrame f{*graph, raster, 1.0, 30};
    chrome->DrawPaneFrames(f);
    const QImage &im = raster.Image();
    EXPECT_EQ(im.pixel(383, 200), rgb(M)) << "splitter";
    auto near = [&](int x, int y, uint32_t c) {
        const QColor a = QColor::fromRgb(im.pixel(x, y)), b = QColor::fromRgb(rgb(c));
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
            && std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(0, 10, M)) << "header's outer end";
    EXPECT_TRUE(near(190, 10, AdjustColor(M, 1.3, 1))) << "header's middle";
    EXPECT_EQ(im.pixel(379, 31), rgb(M)) << "the field's right edge starts in M";
    // Inside the pane, below the shadow, the black background is untouched.
    EXPECT_EQ(im.pixel(100, 100), rgb(0xFF000000));
    // On white the inner shadow shows: its third line has alpha $30.
    raster.Clear(0xFFFFFFFF);
    chrome->DrawPaneFrames(f);
    const QColor shadow = QColor::fromRgb(raster.Image().pixel(100, 33));
    EXPECT_NEAR(shadow.red(), 255 - 0x30, 2);
    EXPECT_EQ(raster.Image().pixel(100, 36), rgb(0xFFFFFFFF));
}

} // namespace
