/*
 * Tests TTimeline's view window against a fake clock set to noon on Monday 9 March 2026: the first
 * window, the scale level chosen for each visible span, captions, clamping to the date limits,
 * animated smoothing, zooming about the pointer, pixel conversion, the today, week and month
 * shortcuts, and date snapping. The free helpers for Roman numerals and period starts are checked
 * without the fixture, and a last test drives the scene link. The host fake records captions and
 * view changes and supplies the pointer and widget geometry that the timeline reads.
 */
#include "timeline_fixture.h"

#include "foundation/ProgramTexts.h"

#include <climits>
#include <cmath>

using namespace timeline_test;

namespace {

class Timeline : public TimelineFixture {
protected:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        fakes.clock.now = dt(2026, 3, 9, 12); // a Monday, noon
        // Reset runs after the clock is set, so the first window is built around the fake now.
        timeline->Reset();
    }
    double now() const { return fakes.clock.now; }
    // The visible window put in place at once.
    void show(double start, double end)
    {
        timeline->MoveTo(start);
        timeline->SetVisibleEnd(end);
        timeline->MoveTo(start);
    }
};

// Reset gives today plus a tenth of a day on each side, 1.2 days in all, at scale level 2 with
// smoothing 0.3.
TEST_F(Timeline, ANewTimelineShowsTodayWithATenthOnEachSide)
{
    const double today = std::floor(now());
    EXPECT_DOUBLE_EQ(timeline->VisStartTime, today - 0.1);
    EXPECT_DOUBLE_EQ(timeline->VisEndTime, today + 1.1);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, today - 0.1);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, today + 1.1);
    EXPECT_EQ(timeline->ScaleLevel, 2);
    EXPECT_EQ(timeline->SecondaryScaleLevel, 2);
    EXPECT_EQ(timeline->FirstWorkHour, 8);
    EXPECT_DOUBLE_EQ(timeline->Smoothing, 0.3);
}

// One row of the span table: the visible days and the main and secondary scale levels expected for
// them.
struct ScaleCase {
    double span;
    int level, secondary;
};

class ScaleTable : public Timeline, public ::testing::WithParamInterface<ScaleCase> {};

// Windows start at the minimum date, 1 January of year 1, so even the widest row, 730000 days,
// ends before the maximum date in 2500.
TEST_P(ScaleTable, LevelsBySpan)
{
    const ScaleCase c = GetParam();
    const double start = TTimeline::TimelineMinDate();
    show(start, start + c.span);
    EXPECT_NEAR(timeline->VisibleSpan(), c.span, 1e-9);
    EXPECT_EQ(timeline->ScaleLevel, c.level) << c.span;
    EXPECT_EQ(timeline->SecondaryScaleLevel, c.secondary) << c.span;
}

// The rows mark the switch points: 4.75 days is still level 2 and 5 days is level 3; at 24 days
// the secondary level is already 4 while the main level stays 3; 359 days is level 4 and 360 days
// is level 5.
INSTANTIATE_TEST_SUITE_P(Spans, ScaleTable,
    ::testing::Values(ScaleCase{4.75, 2, 2}, ScaleCase{5, 3, 3}, ScaleCase{23, 3, 3}, ScaleCase{24, 3, 4},
                      ScaleCase{100, 4, 4}, ScaleCase{359, 4, 4}, ScaleCase{360, 5, 5},
                      ScaleCase{3285, 6, 6}, ScaleCase{29200, 7, 7}, ScaleCase{292000, 8, 8},
                      ScaleCase{730000, 8, 8}));

// A 10-day span is level 3, and its caption must be the loaded language's LNG_TimelineScales
// entry; levels outside the table give an empty caption and a unit of 0 days.
TEST_F(Timeline, ScaleCaptionsComeFromTheLanguage)
{
    show(1000, 1010);
    ASSERT_FALSE(host.captions.empty());
    EXPECT_EQ(host.captions.back(), Texts().LNG_TimelineScales[3]);
    EXPECT_EQ(TTimeline::ScaleCaption(3), QStringLiteral("Недели"));
    EXPECT_EQ(TTimeline::ScaleCaption(0), QString());
    EXPECT_EQ(TTimeline::ScaleCaption(9), QString());
    const size_t before = host.captions.size();
    // 11 days keeps level 3, so no new caption is pushed to the host.
    show(1000, 1011);
    EXPECT_EQ(host.captions.size(), before) << "the same level sets no caption";
    EXPECT_DOUBLE_EQ(TTimeline::ScaleUnitDays(0), 0);
    EXPECT_DOUBLE_EQ(TTimeline::ScaleUnitDays(10), 0);
    EXPECT_DOUBLE_EQ(timeline->ScaleUnitsVisible(0), 0) << "no division by a unit of 0";
}

// Before the call the target is today - 0.1 to today + 1.1, centred on today + 0.5. A 2-hour
// request is widened to half a day and keeps that centre, not the requested one, so the target
// becomes today + 0.25 to today + 0.75.
TEST_F(Timeline, ATwoHourRequestGivesTwelveHoursAroundThePreviousTarget)
{
    const double centre = (timeline->VisStartTimeTarget + timeline->VisEndTimeTarget) / 2;
    timeline->SetTargetWindow(false, now() + 5, now() + 5 + 2.0 / 24);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, 0.5);
    EXPECT_DOUBLE_EQ((timeline->VisStartTimeTarget + timeline->VisEndTimeTarget) / 2, centre);
    EXPECT_GT(host.viewModified, 0);
}

// Windows past a limit are moved back inside with their length kept: minDate - 100 to minDate +
// 200 becomes minDate to minDate + 300, and maxDate - 50 to maxDate + 50 becomes maxDate - 100 to
// maxDate.
TEST_F(Timeline, WindowsBeyondTheLimitsShiftInsteadOfShrinking)
{
    const double minDate = TTimeline::TimelineMinDate(), maxDate = TTimeline::TimelineMaxDate();
    EXPECT_EQ(DayCount::decodeDate(minDate), (DayCount::CivilDate{1, 1, 1}));
    EXPECT_EQ(DayCount::decodeDate(maxDate), (DayCount::CivilDate{2500, 1, 1}));
    timeline->SetTargetWindow(false, minDate - 100, minDate + 200);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, minDate);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, minDate + 300);
    timeline->SetTargetWindow(false, maxDate - 50, maxDate + 50);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, maxDate - 100);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, maxDate);
    // A window wider than TimelineMaxSpan is cut to that span and still lies within both limits.
    timeline->SetTargetWindow(false, 0, 2e6);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, TTimeline::TimelineMaxSpan);
    EXPECT_GE(timeline->VisStartTimeTarget, minDate);
    EXPECT_LE(timeline->VisEndTimeTarget, maxDate);
    // Scrolling keeps the span at the limits.
    timeline->SetTargetWindow(false, minDate + 10, minDate + 20);
    // Moving the start 5 days before the limit keeps the 10-day length instead of shortening it.
    timeline->SetTargetStart(minDate - 5);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, minDate);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, minDate + 10);
    timeline->MoveTo(maxDate);
    EXPECT_DOUBLE_EQ(timeline->VisEndTime, maxDate);
}

// A requested animation starts at Smoothing 0.001. The first Animate step raises it to 0.005 and
// then moves the start by 0.005 of the 1-day gap, so the factor grows before it is applied.
TEST_F(Timeline, AnimationAcceleratesAndSettlesShortOfItsTarget)
{
    const double start = timeline->VisStartTime;
    timeline->SetTargetWindow(true, start + 1, start + 2.2);
    EXPECT_DOUBLE_EQ(timeline->Smoothing, 0.001);
    timeline->Animate(true);
    EXPECT_DOUBLE_EQ(timeline->Smoothing, 0.005);
    EXPECT_NEAR(timeline->VisStartTime, start + 0.005, 1e-12);
    // Each step covers a fraction of the remaining gap, so after 2000 steps the start is close to
    // the target without ever landing on it.
    for (int i = 0; i < 2000; ++i)
        timeline->Animate(true);
    EXPECT_GE(timeline->Smoothing, 0.3);
    EXPECT_LE(std::fabs(timeline->VisStartTimeTarget - timeline->VisStartTime), 0.0005);
    EXPECT_NE(timeline->VisStartTime, timeline->VisStartTimeTarget) << "never snaps onto the target";

    // Closer than the settle distance: nothing moves.
    timeline->MoveTo(start);
    timeline->SetTargetStart(start + 0.0004);
    // Animate(false) applies no smoothing, so any move it makes covers the whole gap.
    timeline->Animate(false);
    EXPECT_DOUBLE_EQ(timeline->VisStartTime, start);
    timeline->SetTargetStart(start + 0.0006);
    timeline->Animate(false);
    EXPECT_DOUBLE_EQ(timeline->VisStartTime, start + 0.0006) << "without smoothing one step arrives";
}

// With the widget at x = 100 and 4 days over 800 px, now lies at 400 px. Zooming to 100 px a day
// makes the span 8 days: an offset of 40 px anchors on now, 150 px anchors on the pointer, and 100
// px anchors halfway between the two.
TEST_F(Timeline, ZoomAroundThePointerHasThreeAnchorZones)
{
    host.left = 100;
    const double start = now() - 2, end = now() + 2; // 200 px a day, now at 400 px
    auto zoomWith = [&](int offset) {
        show(start, end);
        host.pointerX = host.left + 400 + offset;
        timeline->ZoomToDaySize(100); // to 8 days
    };
    // The pixel of a date within the target window, measured from the widget's left edge.
    auto pixelOf = [&](double d) {
        return (d - timeline->VisStartTimeTarget) / (timeline->VisEndTimeTarget - timeline->VisStartTimeTarget) *
               host.width;
    };
    zoomWith(40);
    EXPECT_NEAR(pixelOf(now()), 400, 1e-6) << "within 50 px the moment stays";
    zoomWith(100);
    // Halfway between pointer (500) and the line (400): the date at 450 px stays.
    EXPECT_NEAR(pixelOf(start + 450.0 / 200), 450, 1e-6);
    zoomWith(150);
    EXPECT_NEAR(pixelOf(start + 550.0 / 200), 550, 1e-6) << "the date under the pointer stays";
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, 8);

    show(start, end);
    // Halving the 4-day span about the date at 400 px, which is now, gives now - 1 to now + 1.
    timeline->ZoomAround(0.5, 400);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, now() - 1);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, now() + 1);
}

TEST_F(Timeline, DaysAndPixels)
{
    // 4 days over the 800 px host width gives 200 px a day, so 1.5 days is 300 px and 100 px is
    // half a day.
    show(1000, 1004); // 200 px a day
    EXPECT_DOUBLE_EQ(timeline->DaySize(), 200);
    EXPECT_EQ(timeline->DaysToPixels(false, 1.5), 300);
    // DaysToPixels rounds halves to even: 0.0025 days is 0.5 px and 0.0075 days is 1.5 px.
    EXPECT_EQ(timeline->DaysToPixels(false, 0.0025), 0) << "0.5 goes to the even 0";
    EXPECT_EQ(timeline->DaysToPixels(false, 0.0075), 2) << "1.5 goes to the even 2";
    EXPECT_DOUBLE_EQ(timeline->PixelsToDays(100), 0.5);
    EXPECT_EQ(timeline->ScaleUnitPixels(3), 200);
    timeline->SetTargetWindow(false, 1000, 1008);
    // DaysToPixels(true, ...) is measured against the 8-day target, so 1 day is 100 px.
    EXPECT_EQ(timeline->DaysToPixels(true, 1), 100);
    // Far-away dates at a close zoom stay inside 32 bits.
    show(1000, 1000.5);
    // Half a day over 800 px is 1600 px a day, so 1e7 days lies far beyond 32 bits and is clamped
    // to INT_MIN or INT_MAX.
    EXPECT_EQ(timeline->DaysToPixels(false, -1e7), INT_MIN);
    EXPECT_EQ(timeline->DaysToPixels(false, 1e7), INT_MAX);
    // 160 px at 1600 px a day is 0.1 day; the second scroll adds to the target already moved,
    // reaching 1000.2.
    timeline->ScrollByPixels(160);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, 1000.1);
    timeline->ScrollByPixels(160);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, 1000.2) << "scrolls during an animation add up";
    // 100 px a day over 800 px is 8 days from the visible start at 1000, so the window ends at
    // 1008.
    timeline->SetDaySize(100);
    EXPECT_DOUBLE_EQ(timeline->VisEndTime, 1008);
}

// ShowToday frames the day with 0.05 on each side and starts an animation with Smoothing 0.001.
// ShowWeek, called on a Thursday, frames that week's Monday to the next Monday with 0.2 on each
// side. ShowMonth frames the first of the month to the first of the next with 0.5 on each side.
// ShowDay(0) leaves the target as it was.
TEST_F(Timeline, Shortcuts)
{
    timeline->ShowToday();
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, dt(2026, 3, 9) - 0.05);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, dt(2026, 3, 9) + 1.05);
    EXPECT_DOUBLE_EQ(timeline->Smoothing, 0.001);
    fakes.clock.now = dt(2026, 3, 12, 15); // Thursday
    timeline->ShowWeek();
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, dt(2026, 3, 9) - 0.2);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, dt(2026, 3, 16) + 0.2);
    fakes.clock.now = dt(2026, 2, 12, 15);
    timeline->ShowMonth();
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, dt(2026, 2, 1) - 0.5);
    EXPECT_DOUBLE_EQ(timeline->VisEndTimeTarget, dt(2026, 3, 1) + 0.5);
    timeline->ShowDay(0);
    EXPECT_DOUBLE_EQ(timeline->VisStartTimeTarget, dt(2026, 2, 1) - 0.5) << "date 0 is no date";
}

// One snap row: the mode and scale level, then a date and the date it should snap to.
struct SnapCase {
    int mode, level;
    double in, out;
};

class SnapTable : public Timeline, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTable, Snaps)
{
    const SnapCase c = GetParam();
    timeline->ScaleLevel = uint8_t(c.level);
    EXPECT_DOUBLE_EQ(timeline->SnapDate(c.mode, c.in), c.out);
}

// At level 2, mode 0 rounds to the hour: 9:14 and 9:15 go down to 9:00, 9:45 goes up to 10:00 and
// 23:50 goes to the next midnight. At level 1, 9:15:59 still goes to 9:00. Level 3 takes 13:00 to
// the next day, level 8 takes 11:00 back to the day's start, and level 0 leaves the date alone.
// Mode 1 at level 2 takes 13:00 to the next day; mode 3 keeps the date as given.
INSTANTIATE_TEST_SUITE_P(Modes, SnapTable,
    ::testing::Values(SnapCase{0, 2, dt(2026, 3, 9, 9, 14), dt(2026, 3, 9, 9)},
                      SnapCase{0, 2, dt(2026, 3, 9, 9, 15), dt(2026, 3, 9, 9)},
                      SnapCase{0, 2, dt(2026, 3, 9, 9, 45), dt(2026, 3, 9, 10)},
                      SnapCase{0, 2, dt(2026, 3, 9, 23, 50), dt(2026, 3, 10)},
                      SnapCase{0, 1, dt(2026, 3, 9, 9, 15, 59), dt(2026, 3, 9, 9)},
                      SnapCase{0, 3, dt(2026, 3, 9, 13), dt(2026, 3, 10)},
                      SnapCase{0, 8, dt(2026, 3, 9, 11), dt(2026, 3, 9)},
                      SnapCase{0, 0, dt(2026, 3, 9, 11, 7), dt(2026, 3, 9, 11, 7)},
                      SnapCase{1, 2, dt(2026, 3, 9, 13), dt(2026, 3, 10)},
                      SnapCase{3, 2, dt(2026, 3, 9, 13, 7), dt(2026, 3, 9, 13, 7)}));

// Zero and negative numbers give an empty string; the two-argument form overwrites the string
// passed in rather than appending to it.
TEST(TimelineHelpers, RomanNumerals)
{
    EXPECT_EQ(IntToRoman(1999), QStringLiteral("MCMXCIX"));
    EXPECT_EQ(IntToRoman(4), QStringLiteral("IV"));
    EXPECT_EQ(IntToRoman(2500), QStringLiteral("MMD"));
    EXPECT_EQ(IntToRoman(0), QString());
    EXPECT_EQ(IntToRoman(-3), QString());
    QString t = QStringLiteral("old");
    IntToRoman(21, t);
    EXPECT_EQ(t, QStringLiteral("XXI"));
}

// Centuries count years from 1: 2000 belongs to the century starting in 1901, 2001 starts a new
// one, and year 100 is still in the first century. Decades start at years ending in 0, except that
// years 1 to 9 fall in a decade starting at year 1.
TEST(TimelineHelpers, StartsOfPeriods)
{
    auto year = [](int y, int m = 6, int d = 15) { return Repetition::ToLinear(DayCount::encodeDate(y, m, d)); };
    auto jan1 = [](int y) { return Repetition::ToLinear(DayCount::encodeDate(y, 1, 1)); };
    EXPECT_DOUBLE_EQ(StartOfCentury(year(2000)), jan1(1901));
    EXPECT_DOUBLE_EQ(StartOfCentury(year(2001)), jan1(2001));
    EXPECT_DOUBLE_EQ(StartOfCentury(year(1)), jan1(1));
    EXPECT_DOUBLE_EQ(StartOfCentury(year(100)), jan1(1));
    EXPECT_DOUBLE_EQ(StartOfDecade(year(5)), jan1(1));
    EXPECT_DOUBLE_EQ(StartOfDecade(year(2026)), jan1(2020));
    // Level 4 goes back from Thursday 12 March to Monday 9 March, level 5 to the first of the
    // month, and level 2 to the start of the hour, 12:00 from about 12:14.
    EXPECT_DOUBLE_EQ(StartOfPeriod(4, year(2026, 3, 12) + 0.7), year(2026, 3, 9));
    EXPECT_DOUBLE_EQ(StartOfPeriod(5, year(2026, 3, 12)), year(2026, 3, 1));
    EXPECT_DOUBLE_EQ(StartOfPeriod(2, year(2026, 3, 12) + 0.51), year(2026, 3, 12) + 12.0 / 24);
    EXPECT_DOUBLE_EQ(NextPeriodStart(5, year(2026, 12, 1)), year(2027, 1, 1));
    // From 1 January 1901, level 8 steps a century, to 1 January 2001.
    EXPECT_DOUBLE_EQ(NextPeriodStart(8, jan1(1901)), jan1(2001));
    // The reference period holds its start and not its end.
    EXPECT_TRUE(InPeriod(6, jan1(2026), jan1(2026)));
    EXPECT_TRUE(InPeriod(6, jan1(2026), jan1(2027) - 0.001));
    EXPECT_FALSE(InPeriod(6, jan1(2026), jan1(2027)));
    // Every step moves on, also at the end of the calendar and for unknown levels.
    for (int level = 0; level <= 10; ++level)
        EXPECT_GT(NextPeriodStart(level, jan1(9999)), jan1(9999)) << level;
    // Dates before 1899 keep their day.
    EXPECT_DOUBLE_EQ(StartOfPeriod(3, year(1850, 3, 12) + 0.75), year(1850, 3, 12));
}

} // namespace

#include "view/timeline/TimelineLink.h"

namespace {

// TTimelineLink drives the timeline from the scene: RebuildOccurrences picks up a changed start
// date in the window list, and ResetTimeline empties the list (last index -1) and puts the target
// back to today's first window.
TEST_F(Timeline, TheSceneResetsAndRebuildsThroughItsLink)
{
    TTimelineLink link(*timeline);
    TEventObject *e = event<TEventHoliday>(dt(2026, 3, 9, 10));
    timeline->Events().SetWindow(timeline->VisStartTime, timeline->VisEndTime);
    ASSERT_EQ(timeline->Events().GetWindowLastIndex(), 0);
    e->StartDate = dt(2026, 3, 9, 11);
    link.RebuildOccurrences();
    EXPECT_DOUBLE_EQ(timeline->Events().WindowList()[0].Date, dt(2026, 3, 9, 11));
    timeline->SetTargetWindow(false, 1000, 1010);
    EXPECT_DOUBLE_EQ(link.VisStartTimeTarget(), 1000);
    link.ResetTimeline();
    EXPECT_EQ(timeline->Events().GetWindowLastIndex(), -1);
    EXPECT_DOUBLE_EQ(link.VisStartTimeTarget(), std::floor(now()) - 0.1);
    timeline->Events().SetWindow(timeline->VisStartTime, timeline->VisEndTime);
    EXPECT_EQ(timeline->Events().GetWindowLastIndex(), 0) << "a reset collects afresh";
}

} // namespace
