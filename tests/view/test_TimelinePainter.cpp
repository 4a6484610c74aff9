/*
 * Drives TTimelinePainter through the shared fixture, checking the scale rows along the timeline's
 * bottom, work-hour colours, the current-moment overlay, and how occurrence entries are placed in
 * rows and drawn with bars, checkboxes and captions. Tests set the window with Window, register
 * entries with EntryFor and read them back with At, then call LayoutOccurrences or DrawOccurrences
 * and compare the canvas's logged calls. The drawing tests call KeepList after adding entries and
 * before drawing. One test paints into a RasterCanvas and reads real pixels.
 */
#include "foundation/ProgramTexts.h"
#include "platform/kit/RasterCanvas.h"
#include "timeline_paint_fixture.h"

using namespace TimelinePaint;
using TimelineDays::ToLinear;

namespace {

class TimelinePainterTest : public Fixture {};

// The whole-day start of the fixture's current moment; the day labels below refer to this day.
const double kToday = std::floor(ToLinear(kNow)); // Wednesday, 16 December 2026

TEST_F(TimelinePainterTest, DayLabelsFollowTheDaySize)
{
    const TProgramTexts &tx = ::Texts();
    const QString wednesday = tx.DaysOfWeekFull[3];
    // The label grows with the room a day has. There is none at 10 pixels per day, the day number
    // at 50, the number and full weekday up to 200, and the month name as well beyond 200.
    const struct {
        double pixelsPerDay;
        QString label; // of 16 December
    } cases[] = {
        {10, QString()},
        {50, QStringLiteral("16")},
        {200, QStringLiteral("16 ") + wednesday},
        {201, QStringLiteral("16 ") + tx.MonthsInCaption[11] + QStringLiteral(", ") + wednesday},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixelsPerDay);
        // Starting half a day early puts the day's start DaysToPixels(0.5) right of the pane's
        // left edge.
        Window(kToday - 0.5, c.pixelsPerDay);
        Canvas().Clear();
        TFrame f = Frame();
        painter->DrawTimeLine(f, 1, 3, false, true, 0);
        const int x = layout.timeline.x() + timeline->DaysToPixels(false, 0.5);
        if (c.label.isEmpty()) {
            EXPECT_FALSE(Texts().contains(QStringLiteral("16"))) << Texts().join(u'|').toStdString();
        } else {
            // The label sits 3 pixels right of the day's start and one pixel below the top of the
            // 18-pixel row above the bottom at 600.
            EXPECT_EQ(TextAt(c.label), QStringLiteral("%1,%2").arg(x + 3).arg(600 - 18 + 1))
                << Texts().join(u'|').toStdString();
        }
    }
}

TEST_F(TimelinePainterTest, WorkHoursWrapOverMidnightWhenTheLastIsBeforeTheFirst)
{
    const struct {
        int first, last, hour;
        bool work;
    } cases[] = {
        {9, 19, 8, false}, {9, 19, 9, true}, {9, 19, 19, true}, {9, 19, 20, false},
        {22, 6, 23, true}, {22, 6, 3, true}, {22, 6, 12, false}, {22, 6, 21, false},
    };
    // Both ends count as work hours. When last is before first the span wraps past midnight, so 22
    // to 6 takes in 23 and 3 but not 12 or 21.
    for (const auto &c : cases)
        EXPECT_EQ(TTimelinePainter::IsWorkHour(c.hour, c.first, c.last), c.work)
            << c.first << ".." << c.last << " at " << c.hour;

    // Drawn: a night shift's hours carry the label colour and a grid line, the
    // day's hours the dimmed colour and only a tick.
    timeline->FirstWorkHour = 22;
    settings.LastWorkHour = 6;
    settings.TimelineDashLines = false;
    // At 1000 pixels per day each hour is about 42 pixels wide, enough for the hour labels checked
    // below.
    Window(kToday, 1000); // one day of 24 hours
    TFrame f = Frame();
    painter->DrawTimeLine(f, 2, 2, false, false, 0);
    auto colourOf = [&](const QString &text) {
        for (const auto &c : CallsOf("DrawText"))
            if (c.args.value(2) == u'"' + text + u'"')
                return c.args.value(3);
        return QString();
    };
    EXPECT_EQ(colourOf(QStringLiteral("23")), QStringLiteral("$DD000000"));
    EXPECT_EQ(colourOf(QStringLiteral("3")), QStringLiteral("$DD000000"));
    EXPECT_EQ(colourOf(QStringLiteral("12")), QStringLiteral("$BB000000"));
    const int x12 = timeline->DaysToPixels(false, 0.5);
    // The noon tick runs 17 pixels down from 36 above the bottom.
    const QString tick = QStringLiteral("Line %1,%2 %1,%3 $20000000 $20000000 Plain").arg(x12).arg(600 - 36).arg(600 - 36 + 17);
    EXPECT_TRUE(Canvas().Lines().contains(tick)) << tick.toStdString();
}

TEST_F(TimelinePainterTest, CloseEventsStackIntoRowsAndAFarOneEndsTheStack)
{
    Window(kToday, 200);
    // An entry closer than 25 pixels to the one before it goes one row down.
    painter->GridXTimeLine = 25;
    // 100, 110 and 120 each lie within 25 pixels of the previous entry and take rows 0 to 2. 150
    // is 30 past 120, so the stack ends and it returns to row 0, as does 300.
    const struct {
        int x;
        int row;
    } cases[] = {{100, 0}, {110, 1}, {120, 2}, {150, 0}, {300, 0}};
    for (const auto &c : cases)
        EntryFor(EventAt(c.x));
    painter->LayoutOccurrences(layout.timeline);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].x);
        EXPECT_EQ(At(int(i)).BarLeft, cases[i].x);
        EXPECT_EQ(At(int(i)).CaptionRow, cases[i].row);
        // Row tops start 21 below the occurrence area's top at 300, one GridYTimeLine per row.
        EXPECT_EQ(At(int(i)).BarTop, 300 + 21 + cases[i].row * painter->GridYTimeLine);
    }
}

TEST_F(TimelinePainterTest, LayoutLeavesNoPositionForEntriesThatAreNotDrawn)
{
    Window(kToday, 200);
    const int shown = EntryFor(EventAt(100));
    const int birthday = EntryFor(EventAt(200), 3);
    const int faded = EntryFor(EventAt(300));
    const int below = EntryFor(EventAt(400, 0, 40)); // row 40 lies below the pane
    // A duration of zero leaves this entry undrawn.
    At(faded).Duration = 0;
    for (int i : {birthday, faded, below}) { // positions of an earlier frame
        At(i).BarLeft = 123;
        At(i).BarTop = 456;
        At(i).BarRight = 789;
    }
    // Skipped entries get their bar positions reset to zero, so the values left from an earlier
    // frame do not survive.
    painter->LayoutOccurrences(layout.timeline);
    EXPECT_NE(At(shown).BarTop, 0);
    for (int i : {birthday, faded, below}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(i).BarLeft, 0);
        EXPECT_EQ(At(i).BarTop, 0);
        EXPECT_EQ(At(i).BarRight, 0);
    }
}

TEST_F(TimelinePainterTest, BarRightIsTheDrawnRightEdge)
{
    Window(kToday, 200);
    // The widths follow the single-bar rule at 200 pixels per day: the duration in pixels plus
    // one, at least 8.
    const struct {
        double days;
        int width;
    } cases[] = {{0, 8}, {1.0 / 24, 9}, {0.5, 101}, {1.0 / 96, 8}};
    for (const auto &c : cases)
        EntryFor(EventAt(100 + 200 * int(&c - cases), c.days, int(&c - cases)));
    KeepList();
    TFrame f = Frame();
    painter->DrawOccurrences(f);
    const auto frames = CallsOf("FrameRect");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].days);
        const TEvent &e = At(int(i));
        EXPECT_EQ(e.BarRight - e.BarLeft, cases[i].width);
        const QString outline = QStringLiteral("%1,%2,%3,%4")
                                    .arg(e.BarLeft).arg(e.BarTop).arg(cases[i].width).arg(painter->GridYTimeLine + 1);
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                                [&](const auto &c) { return c.args.value(0) == outline; }))
            << outline.toStdString();
    }
}

TEST_F(TimelinePainterTest, CaptionsStopFivePixelsBeforeTheNextOfTheirRow)
{
    Window(kToday, 200);
    EntryFor(EventAt(100, 0, 0, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
    EntryFor(EventAt(200, 0, 0, QStringLiteral("Next")));
    EntryFor(EventAt(130, 0, 3, QStringLiteral("Other row keeps everything")));
    // With a grid of 5, the entries at 100 and 200 both stay in row 0, so the first caption is cut
    // short by the second.
    painter->GridXTimeLine = 5; // no stacking
    KeepList();
    TFrame f = Frame();
    painter->DrawOccurrences(f);
    // 200 - 100 - 5 = 95 pixels, 27 of them the indent: 68 for the text, 7 per glyph.
    const QStringList texts = Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("ABCDEF..."))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Next")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Other row keeps everything")));
}

TEST_F(TimelinePainterTest, CompletedTasksAreDimmedAndTheirBoxesShowFourPatterns)
{
    Window(kToday, 200);
    TEventTask *open = Make<TEventTask>(QStringLiteral("Open"));
    TEventTask *done = Make<TEventTask>(QStringLiteral("Done"));
    open->StartDate = TimelineDays::FromLinear(kToday + 0.5);
    done->StartDate = TimelineDays::FromLinear(kToday + 2.5);
    done->timelineY = open->timelineY = 0;
    const int io = EntryFor(open);
    const int id = EntryFor(done);
    At(id).Done = true;
    KeepList();
    // Pattern 0 is an open box, 1 an open hot box, 2 a done box and 3 a done hot box; only the hot
    // task's box changes.
    const struct {
        TSceneObject *hot;
        int openPattern, donePattern;
    } cases[] = {{nullptr, 0, 2}, {open, 1, 2}, {done, 0, 3}};
    for (const auto &c : cases) {
        mouse.SetHotObject(c.hot);
        // Only the checkbox part of the hot task is set as hot.
        mouse.SetHotPart(c.hot ? mpCheckBox : mpNone);
        Canvas().Clear();
        TFrame f = Frame();
        painter->DrawOccurrences(f);
        QStringList patterns;
        for (const auto &call : CallsOf("DrawImage"))
            if (call.args.value(0) == QLatin1String("Sprites#55"))
                patterns << call.args.value(3);
        EXPECT_EQ(patterns, QStringList({QString::number(c.openPattern), QString::number(c.donePattern)}));
    }
    // The done task's bar at half alpha (fill 0.6 x 0.5 of $AA), its caption at 0.65 of $DD.
    const auto fills = CallsOf("FillRect4");
    // The fill starts one pixel inside the bar's outline.
    const QString doneFill = QStringLiteral("%1,%2").arg(At(id).BarLeft + 1).arg(At(id).BarTop + 1);
    bool found = false;
    for (const auto &c : fills)
        if (c.args.value(0).startsWith(doneFill)) {
            found = true;
            EXPECT_TRUE(c.args.value(1).startsWith(QStringLiteral("$33"))) << c.args.value(1).toStdString();
        }
    EXPECT_TRUE(found);
    for (const auto &c : CallsOf("DrawText"))
        if (c.args.value(2) == QLatin1String("\"Done\"")) {
            EXPECT_EQ(c.args.value(3), QStringLiteral("$90FFFFFF")); // 221 x 0.65 = 143.65
        }
    (void)io;
}

TEST_F(TimelinePainterTest, ReferencePeriodIncludesItsStart)
{
    Window(kToday - 3, 50);
    settings.TimelineDashLines = false;
    // A period includes its start and excludes its end. References at today and half a day later
    // mark today; one a day later, or a tiny step before midnight, fall into other periods.
    const struct {
        double reference;
        bool highlighted; // the period of kToday
    } cases[] = {{kToday, true}, {kToday + 0.5, true}, {kToday + 1, false}, {kToday - 1e-9, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reference - kToday);
        timeline->ReferenceDate = c.reference;
        Canvas().Clear();
        TFrame f = Frame();
        // Unlike the label tests, this call passes true as its fourth argument, and the band is
        // expected only with it.
        painter->DrawTimeLine(f, 1, 3, true, true, 0);
        const int x = timeline->DaysToPixels(false, 3);
        // Today begins 3 days into the window, 150 pixels at 50 per day. The band covers that one
        // day, 50 wide and 17 high, starting one pixel right of the day's start.
        const QString band = QStringLiteral("FillRect %1,%2,%3,17 $3B80C1FF Additive").arg(x + 1).arg(600 - 18).arg(50);
        EXPECT_EQ(Canvas().Lines().contains(band), c.highlighted) << Canvas().Lines().join(u'\n').toStdString();
    }
}

TEST_F(TimelinePainterTest, FirstLabelSticksToThePanesOwnLeftEdge)
{
    // Side by side: the timeline pane starts at x = 400; yesterday's period
    // reaches 100 pixels into it.
    layout.timeline = QRect(400, 31, 600, 569);
    host.width = 600;
    // The day before today starts off the pane's left edge, yet its label is expected at 400 + 10
    // + 3, inside the pane.
    Window(kToday - 0.25, 400); // today's period began 100 pixels left of the pane
    TFrame f = Frame();
    painter->DrawTimeLine(f, 1, 3, false, true, 0);
    const QString label = Texts().value(0);
    ASSERT_TRUE(label.startsWith(QStringLiteral("15 "))) << Texts().join(u'|').toStdString();
    EXPECT_EQ(TextAt(label), QStringLiteral("%1,%2").arg(400 + 10 + 3).arg(600 - 18 + 1));
}

TEST_F(TimelinePainterTest, OneScaleRowAtLevelEightAndItsHighlightStaysInIt)
{
    // A window starting at 1500 at 1000 pixels per thousand years gives scale level 8, where a
    // single scale row is expected.
    Window(ToLinear(DayCount::encodeDate(1500, 1, 1)), 1000.0 / (1000 * 365.25));
    ASSERT_EQ(timeline->ScaleLevel, 8);
    timeline->ReferenceDate = ToLinear(DayCount::encodeDate(1950, 6, 1));
    TFrame f = Frame();
    painter->DrawScaleRows(f);
    const QStringList lines = Canvas().Lines();
    // Only the bottom row's background.
    EXPECT_EQ(lines.filter(QStringLiteral("FillRect 2,")).filter(QStringLiteral("$25000000")).size(), 1);
    // The highlight lies in that row, and the body is shaded only beside the period.
    EXPECT_EQ(lines.filter(QStringLiteral(",582,")).filter(QStringLiteral("Additive")).filter(QStringLiteral("$3B80C1FF")).size(), 1);
    // There are two shaded pieces, one on each side of the highlighted period.
    EXPECT_EQ(lines.filter(QStringLiteral("$55000025")).size(), 2);

    // The occurrence area reaches down to one scale row.
    Canvas().Clear();
    painter->DrawOccurrences(f);
    // At level 8 the clip runs from 300 to 581, one pixel short of the single 18-pixel scale row
    // above the bottom at 600. At the day scale two rows leave 263, ending at 563.
    EXPECT_EQ(Canvas().Lines().value(0), QStringLiteral("SetClipRect 0,300,1000,281"));
    Window(kToday, 200);
    Canvas().Clear();
    painter->DrawOccurrences(f);
    EXPECT_EQ(Canvas().Lines().value(0), QStringLiteral("SetClipRect 0,300,1000,263"));
}

TEST_F(TimelinePainterTest, CurrentMomentDarkensThePastAndShowsTheClock)
{
    // 9 hours and 5.5 minutes after midnight; the clock label shows 9:05, without the half minute.
    const double moment = 9.0 / 24 + 5.5 / 1440;
    clock.now = TimelineDays::FromLinear(kToday + moment);
    Window(kToday, 1000);
    TFrame f = Frame();
    painter->DrawCurrentMoment(f);
    const int x = timeline->DaysToPixels(false, moment);
    const QStringList lines = Canvas().Lines();
    // The 22-pixel strip left of now is darkened up to one pixel past the moment's x, and a line
    // falls from 300 to 450, fading to transparent.
    EXPECT_TRUE(lines.contains(QStringLiteral("FillRect 0,300,%1,22 $70000000 Plain").arg(x + 1)));
    EXPECT_TRUE(lines.contains(QStringLiteral("Line %1,300 %1,450 $B0000000 $00000000 Plain").arg(x)));
    EXPECT_FALSE(TextAt(QStringLiteral("9:05")).isEmpty()) << Texts().join(u'|').toStdString();
}

TEST_F(TimelinePainterTest, RasterPixelsOfABarAndTheBand)
{
    // Painting into a real 1000 by 600 raster checks blended pixels rather than logged calls.
    kit::RasterCanvas raster(QSize(1000, 600));
    raster.Clear(0xFFFFFFFF);
    settings.ShowBorderShadow = false;
    Window(kToday, 200);
    // Now is two days on, at x 400, between the header samples taken at 50 and at 700.
    clock.now = TimelineDays::FromLinear(kToday + 2);
    TEventHoliday *e = EventAt(100, 0.5);
    e->barColor = 0xFF0000FF; // opaque red
    EntryFor(e);
    KeepList();
    TFrame f = Frame(&raster);
    painter->DrawCurrentMoment(f);
    painter->DrawOccurrences(f);
    raster.Flush();
    const QImage &im = raster.Image();
    const int top = 300 + 21;
    auto argb = [&](int x, int y) { return im.pixel(x, y); };
    // Inside the bar: red-dominated fill; its outline dark; right of it untouched
    // but for the darkened past.
    const QRgb inside = argb(180, top + 9); // right of the caption
    EXPECT_GT(qRed(inside), qGreen(inside) + 60);
    // x 100 is the bar's left edge, on its dark outline.
    EXPECT_LT(qRed(argb(100, top + 5)), 90);
    const QRgb header = argb(700, 305); // header band right of now: light shade only
    EXPECT_GT(qRed(header), 150);
    const QRgb past = argb(50, 305);   // the band before now is darker
    EXPECT_LT(qRed(past), qRed(header));
}

// In a narrow window the hour numbers would run together ("1011121314"):
// a label that would reach the one before it is left out.
TEST_F(TimelinePainterTest, ScaleLabelsThatWouldRunTogetherAreLeftOut)
{
    Window(kToday, 240); // ten pixels an hour
    TFrame f = Frame();
    painter->DrawTimeLine(f, 1, 2, false, true, 0);
    int previousEnd = -1000, drawn = 0;
    for (const auto &c : CallsOf("DrawText")) {
        const int x = c.args.value(1).section(u',', 0, 0).toInt();
        // Texts are logged in quotes, so two characters are dropped before counting 7 pixels per
        // glyph.
        const int width = 7 * (int(c.args.value(2).size()) - 2);
        EXPECT_GT(x, previousEnd) << Texts().join(u'|').toStdString();
        // Each label must begin after the previous one ends.
        previousEnd = x + width;
        ++drawn;
    }
    // About a hundred hours in the pane: the single-digit ones fit, of the
    // others every second is left out.
    EXPECT_GT(drawn, 50) << "most hours still have their number";
    EXPECT_LT(drawn, 90) << Texts().join(u'|').toStdString();
}

// Caption rows closer than the text is high: a caption that would cover one
// of a row nearby is left out; one further away stays.
TEST_F(TimelinePainterTest, CaptionsOfRowsTooCloseForTheirTextDoNotCoverEachOther)
{
    Window(kToday, 200);
    // Rows only 6 pixels apart are closer than a caption is high, so the captions of rows 0 and 1
    // at nearly the same x would overlap.
    painter->GridYTimeLine = 6;
    painter->Objects().RowHeight = 6;
    EntryFor(EventAt(100, 0, 0, QStringLiteral("Weekly")));
    EntryFor(EventAt(104, 0, 1, QStringLiteral("Plan")));
    EntryFor(EventAt(108, 0, 6, QStringLiteral("Far")));
    KeepList();
    TFrame f = Frame();
    painter->DrawOccurrences(f);
    const QStringList texts = Texts();
    // Exactly one of the two close captions is drawn; the test does not fix which. "Far" is in row
    // 6, 36 pixels down, and keeps its caption.
    EXPECT_EQ(texts.contains(QStringLiteral("Weekly")) + texts.contains(QStringLiteral("Plan")), 1)
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Far"))) << texts.join(u'|').toStdString();
}

} // namespace

