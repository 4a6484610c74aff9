/*
 * Drives TTimelineObjectPainter, reached through the fixture's painter, against a recording
 * canvas, and compares the calls it logs. These cover bar outlines and fills, grip and end-handle
 * sprites, caption placement and fitting, icons, a person's life line and the blink outline.
 * Window sets the timeline's start day and pixels per day, EventAt and Make add scene objects, and
 * hover sets the mouse's hot object and part. Each case clears the canvas before drawing, so
 * CallsOf and Texts see only that draw.
 */
#include "scene/Persons.h"
#include "timeline_paint_fixture.h"

using namespace TimelinePaint;
using TimelineDays::ToLinear;

namespace {

class TimelineObjectPainterTest : public Fixture {
protected:
    // Midnight of the fixture's current day, so events placed from it start on a whole day.
    const double today = std::floor(ToLinear(kNow));
    TTimelineObjectPainter &objects() { return painter->Objects(); }
    // The bar's outline as drawn: "x,y,w,h".
    QString outline() const
    {
        // Empty when no FrameRect was logged; otherwise the first one, which is the bar's own
        // outline.
        const auto frames = CallsOf("FrameRect");
        return frames.empty() ? QString() : frames.front().args.value(0);
    }
    void hover(TSceneObject *o, int part)
    {
        mouse.SetHotObject(o);
        mouse.SetHotPart(uint8_t(part));
    }
};

TEST_F(TimelineObjectPainterTest, BarLengthFollowsTheEventAndIsAtLeastEightPixels)
{
    Window(today, 200);
    // At 200 pixels per day the width is the duration in pixels plus one, never below 8. One hour
    // gives 8.33 + 1, cut to 9; a quarter hour gives 3, raised to 8; a full day gives 201.
    const struct {
        double days;
        int width;
    } cases[] = {{0, 8}, {1.0 / 24, 9}, {1.0 / 96, 8}, {1, 201}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        Canvas().Clear();
        TEventHoliday *e = EventAt(100, c.days);
        TFrame f = Frame();
        objects().DrawTimelineBar(f, *e, 100, 330, 0, 1.0);
        EXPECT_EQ(outline(), QStringLiteral("100,330,%1,19").arg(c.width));
        // BarRight agrees with the drawn outline: x plus the width.
        EXPECT_EQ(objects().BarRight(*e, 100), 100 + c.width);
    }
    // Objects without a length of their own.
    TNote *note = Make<TNote>();
    Canvas().Clear();
    TFrame f = Frame();
    objects().DrawTimelineBar(f, *note, 100, 330, 0, 1.0);
    // A note has no duration and gets the 8-pixel minimum.
    EXPECT_EQ(outline(), QStringLiteral("100,330,8,19"));
}

TEST_F(TimelineObjectPainterTest, HandlesShowFromFortyPixelsAndTheEndHandleOnlyForEvents)
{
    Window(today, 200);
    TEventHoliday *event = EventAt(100, 1);
    TNote *note = Make<TNote>();
    const struct {
        TSceneObject *object;
        int width, part;
        int grips, endHandles;
    } cases[] = {
        {event, 30, mpBar, 0, 0},     {event, 39, mpBar, 0, 0},     {event, 40, mpBar, 1, 1},
        {event, 40, mpBarEnd, 1, 1},  {event, 40, mpTimeline, 0, 0}, {event, 40, mpCheckBox, 0, 0},
        {note, 40, mpBar, 1, 0},      {note, 30, mpBar, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.object->ClassName() << " " << c.width << " part " << c.part);
        hover(c.object, c.part);
        Canvas().Clear();
        TFrame f = Frame();
        // The last argument gives the bar's right edge, so each case sets the bar width directly.
        objects().DrawTimelineBar(f, *c.object, 100, 330, 0, 1.0, 100 + c.width);
        // Sprite 56 is the grip and 57 the end handle. Both appear only on bars at least 40 wide
        // while the bar or its end is hot; a note gets the grip but no end handle.
        EXPECT_EQ(ImageCount(56), c.grips);
        EXPECT_EQ(ImageCount(57), c.endHandles);
        if (c.endHandles) {
            // Inside the drawn bar, 2 pixels before its right edge (images are 16 wide).
            for (const auto &call : CallsOf("DrawImage")) {
                if (call.args.value(0) == QLatin1String("Sprites#57")) {
                    // x is the bar's right edge less the 16-pixel image and 2 more. y centres the
                    // 16-pixel image on the bar's middle, 9 below its top.
                    EXPECT_EQ(call.args.value(1), QStringLiteral("%1,%2").arg(100 + c.width - 16 - 2).arg(330 + 9 - 8));
                }
            }
        }
    }
}

TEST_F(TimelineObjectPainterTest, FillAndEdgeColoursFollowAlphaAndHighlight)
{
    Window(today, 200);
    TEventHoliday *e = EventAt(100, 1);
    // The colour's alpha is 0xAA, 170. At full drawing alpha the fill takes 0.6 of it, 102 or $66,
    // and the highlighted half-alpha case comes back to that value.
    e->barColor = 0xAA005500;
    const struct {
        double alpha;
        bool hot;
        QString fill, outline;
    } cases[] = {
        {1.0, false, "$66005500", "$BB000000"},
        {0.5, false, "$33005500", "$5E000000"}, // 0.3 of the colour's alpha
        {0.5, true, "$66005500", "$5E000000"},  // highlight doubles fill and edge
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alpha);
        hover(c.hot ? e : nullptr, c.hot ? mpBar : mpNone);
        Canvas().Clear();
        TFrame f = Frame();
        objects().DrawTimelineBar(f, *e, 100, 330, 0, c.alpha);
        const auto fills = CallsOf("FillRect4");
        ASSERT_FALSE(fills.empty());
        EXPECT_TRUE(fills.back().args.value(1).startsWith(c.fill)) << fills.back().Line().toStdString();
        EXPECT_EQ(CallsOf("FrameRect").front().args.value(1), c.outline);
    }
}

TEST_F(TimelineObjectPainterTest, CaptionOfABarThatStartsOffScreenStaysAtTheLeftEdge)
{
    Window(today, 200);
    TEventHoliday *e = EventAt(0, 10, 0, QStringLiteral("Long trip"));
    // Captions start 27 pixels right of the bar's start, which leaves room for the icon.
    const int t = objects().CaptionIndent();
    ASSERT_EQ(t, 27);
    const struct {
        int x, right;
        int textX;
    } cases[] = {
        {-500, 800, 10},           // bar reaches far: the caption sits at the pane's left edge
        {100, 800, 100 + 27},      // bar on screen: right of the icon
        {-500, 40, 40 - 63 - 10},  // bar ends soon: the caption slides out with it (63 = 9 glyphs of 7)
        {-500, -400, -500 + 27}, // the text does not fit inside the bar: it stays put
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ".." << c.right);
        Canvas().Clear();
        TFrame f = Frame();
        // The last argument is the bar's right edge, which decides how far the caption may follow
        // the pane's edge.
        objects().DrawTimelineCaption(f, *e, c.x, 330, 1.0, 0, c.right);
        ASSERT_EQ(Texts(), QStringList{QStringLiteral("Long trip")});
        // Only the x before the comma is compared.
        EXPECT_TRUE(TextAt(QStringLiteral("Long trip")).startsWith(QString::number(c.textX) + u','))
            << TextAt(QStringLiteral("Long trip")).toStdString();
    }
}

TEST_F(TimelineObjectPainterTest, CaptionFitsItsWidthAndNothingIsDrawnWhenNoCharacterFits)
{
    Window(today, 200);
    TEventHoliday *e = EventAt(100, 0, 0, QStringLiteral("Conference"));
    // The fixture's caption font is 7 pixels per glyph, so the widths here are glyph counts times
    // 7.
    const kit::BitmapFont &font = *graph->Fonts.Font(graph->TimelineCaptionFont);
    // Ten glyphs need 70. Below that the text is cut and "..." added, the whole staying within the
    // width: 69 holds 9 glyphs as "Confer...", 35 holds "Co..." and 28 holds "C...". At 27 not
    // even one character and the dots fit, so the result is empty rather than "..." alone.
    const struct {
        int width;
        QString fitted;
    } cases[] = {{70, "Conference"}, {69, "Confer..."}, {35, "Co..."}, {28, "C..."}, {27, ""}, {21, ""}, {0, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TTimelineObjectPainter::FitTimelineCaption(font, QStringLiteral("Conference"), c.width), c.fitted)
            << c.width;

    // maxWidth 0 sets no limit. Otherwise it counts from the bar's start, so 27 of it go to the
    // indent and 28 more leave room for "C...".
    const struct {
        int maxWidth;
        QString drawn; // empty: nothing
    } drawn[] = {{0, "Conference"}, {27 + 70, "Conference"}, {27 + 28, "C..."}, {27 + 5, ""}, {27 + 4, ""}};
    for (const auto &c : drawn) {
        SCOPED_TRACE(c.maxWidth);
        Canvas().Clear();
        TFrame f = Frame();
        objects().DrawTimelineCaption(f, *e, 100, 330, 1.0, c.maxWidth, 108);
        EXPECT_EQ(Texts(), c.drawn.isEmpty() ? QStringList() : QStringList{c.drawn});
    }
}

TEST_F(TimelineObjectPainterTest, IconSitsRightOfTheBarStartAndGlowsWhenHot)
{
    Window(today, 200);
    kit::ImageList &icons = graph->IconSets.TimelineIcons.images;
    // An 18 by 18 white picture is added to the timeline icon list, and its index goes on the
    // event.
    const int index = icons.Add(kit::KitImage::FromPicture(QStringLiteral("Clock"), ArtFixture::Picture(QSize(18, 18), 0xFFFFFFFF)));
    TEventHoliday *e = EventAt(100);
    e->TimelineIconIndex = index;
    // The icon is drawn 6 pixels right of the bar's start and centred on the bar's middle: 9 below
    // the top, less half its 18-pixel height.
    const QString at = QStringLiteral("%1,%2").arg(100 + 6).arg(330 + 9 - 9);
    TFrame f = Frame();
    objects().DrawTimelineIcon(f, *e, 100, 330, 0.5);
    ASSERT_EQ(CallsOf("DrawImage").size(), 1u);
    EXPECT_EQ(CallsOf("DrawImage")[0].Line(),
              QStringLiteral("DrawImage TimelineIcons#%1 %2 1 0 $80FFFFFF Tinted 0").arg(index).arg(at));
    hover(e, mpBarGrip);
    Canvas().Clear();
    objects().DrawTimelineIcon(f, *e, 100, 330, 1.0);
    ASSERT_EQ(CallsOf("DrawImage").size(), 2u);
    // While the grip is hot, a second DrawImage follows the first with a tint of its own.
    EXPECT_EQ(CallsOf("DrawImage")[1].args.value(4), QStringLiteral("$39FFFFFE"));
    // No image of that index: nothing.
    e->TimelineIconIndex = index + 5;
    Canvas().Clear();
    objects().DrawTimelineIcon(f, *e, 100, 330, 1.0);
    EXPECT_TRUE(CallsOf("DrawImage").empty());
}

TEST_F(TimelineObjectPainterTest, PersonsLifeLineCarriesTheAgeWhenThereIsRoom)
{
    // The window starts 40 years back at 1000 pixels per 50 years, so a person born 30 years ago
    // has a 600-pixel life line that ends on screen.
    Window(ToLinear(kNow) - 40 * 365.25, 1000.0 / (50 * 365.25));
    TContact *p = Make<TContact>();
    p->firstname = QStringLiteral("Ann");
    p->lastname.clear();
    p->birthdate = kNow - 30 * 365.25;
    const int x = 100;
    const int right = objects().BarRight(*p, x);
    // A person's bar runs from birth to now: the age in days as pixels, plus one.
    EXPECT_EQ(right, x + timeline->DaysToPixels(false, p->GetAgeDays()) + 1);
    TFrame f = Frame();
    objects().DrawTimelineBar(f, *p, x, 330, 0, 1.0);
    EXPECT_EQ(outline(), QStringLiteral("%1,330,%2,19").arg(x).arg(right - x));
    // "30" right-aligned 5 pixels before the end.
    EXPECT_EQ(TextAt(QStringLiteral("30")).section(u',', 0, 0).toInt(), right - 5 - 14);
    for (const auto &c : CallsOf("DrawText"))
        EXPECT_EQ(c.args.value(3), QStringLiteral("$AAFFFFFF"));

    // A short life line has no room for it.
    Canvas().Clear();
    objects().DrawTimelineBar(f, *p, x, 330, 0, 1.0, x + 40);
    EXPECT_TRUE(Texts().isEmpty());

    // The face: body, neck, head in that order, from the face archive.
    Canvas().Clear();
    objects().DrawTimelineIcon(f, *p, x, 330, 1.0);
    QStringList parts;
    for (const auto &c : CallsOf("DrawImage"))
        parts << c.args.value(0);
    // The face images are picked by the person's body, neck and head indices, offset by 14, 9 and
    // 4, and by 20 more when sex is set.
    const int m = p->sex ? 20 : 0;
    EXPECT_EQ(parts, (QStringList{QStringLiteral("IcoFaces#%1").arg(p->iconBody + m + 14),
                                  QStringLiteral("IcoFaces#%1").arg(p->iconNeck + m + 9),
                                  QStringLiteral("IcoFaces#%1").arg(p->iconHead + m + 4)}));
}

TEST_F(TimelineObjectPainterTest, BlinkingBarIsOutlinedAndCountsDown)
{
    Window(today, 200);
    TEventHoliday *e = EventAt(100);
    // Blink(5) starts a countdown, and each drawn bar lowers it by one.
    e->Blink(5);
    TFrame f = Frame();
    objects().DrawTimelineBar(f, *e, 100, 330, 0, 1.0);
    const auto frames = CallsOf("FrameRect");
    ASSERT_GE(frames.size(), 4u);
    // The blink outlines grow outward from the 8 by 19 bar: the first is one pixel out on every
    // side, the third three pixels out.
    EXPECT_EQ(frames[0].Line(), QStringLiteral("FrameRect 99,329,10,21 $5500FF00 Plain"));
    EXPECT_EQ(frames[2].Line(), QStringLiteral("FrameRect 97,327,14,25 $5500FF00 Plain"));
    EXPECT_EQ(e->BlinkFrames, 4);
}

TEST_F(TimelineObjectPainterTest, DrawOnTimelineDrawsBarIconAndCaptionToTheEventsEnd)
{
    Window(today, 200);
    TEventHoliday *e = EventAt(100, 0.5, 0, QStringLiteral("Drag"));
    TFrame f = Frame();
    objects().DrawOnTimeline(f, *e, 100, 330, 0, 1.0, 0);
    // Half a day at 200 pixels per day, plus one, gives 101.
    EXPECT_EQ(outline(), QStringLiteral("100,330,101,19"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("Drag")});
}

} // namespace

namespace {

TEST_F(TimelineObjectPainterTest, VeryLongBarIsDrawnOnlyAroundThePane)
{
    Window(today, 200);
    TEventHoliday *e = EventAt(0, 0, 0);
    objects().PaneLeft = 0;
    objects().PaneRight = 1000;
    TFrame f = Frame();
    // The bar spans five million pixels. Only the pane from 0 to 1000 plus a 32-pixel margin on
    // each side is drawn: -32 to 1032, or 1064 wide.
    objects().DrawTimelineBar(f, *e, -2000000, 330, 0, 1.0, 3000000);
    EXPECT_EQ(outline(), QStringLiteral("-32,330,1064,19"));
    // The light top line keeps the colours it has along the whole bar there:
    // two fifths along its $66 -> $40 shade.
    const auto lines = CallsOf("Line");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().Line(), QStringLiteral("Line -31,331 1031,331 $57FFFFFF $57FFFFFF Plain"));
    // No line may start at the unclipped left edge, one pixel inside -2000000.
    for (const auto &l : lines)
        EXPECT_NE(l.args.value(0).section(u',', 0, 0), QStringLiteral("-1999999"));
}

} // namespace
