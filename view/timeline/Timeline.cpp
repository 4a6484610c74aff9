/*
 * Keeps the timeline's date window and converts between days and pane pixels. Commands clamp a
 * requested window to the date limits and span limits and store it only as the target. Animate
 * then moves the visible window a fraction of the way each tick, and ChooseScale picks the primary
 * and secondary scale levels from the visible span and tells the host. The free functions find
 * where half-hour to millennium periods start for the scale labels, and turn numbers into Roman
 * numerals.
 */
#include "Timeline.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "scene/Repetition.h"
#include "scene/SceneHooks.h"

#include <algorithm>
#include <climits>
#include <cmath>


using TimelineDays::FromLinear;
using TimelineDays::ToLinear;

namespace {

// The civil date of a linear day number.
DayCount::CivilDate civil(double linear) { return DayCount::decodeDate(FromLinear(linear)); }

double dayOf(int year, int month, int day)
{
    // Only the year is clamped; month and day go to encodeDate as given.
    year = std::clamp(year, DayCount::kMinYear, DayCount::kMaxYear);
    return ToLinear(DayCount::encodeDate(year, month, day));
}

double nearest(double v) { return DayCount::roundEven(v); }

} // namespace

TTimeline::TTimeline(IClock &clock, ITimelineHost &host)
    : m_clock(clock)
    , m_host(host)
    , m_events(std::make_unique<TTimelineEvents>(*this, clock))
{
    // Reset calls m_events->Clear(), so it must run after m_events is built in the initializer
    // list.
    Reset();
}

TTimeline::~TTimeline() = default;

double TTimeline::TimelineMinDate() { return dayOf(1, 1, 1); }
double TTimeline::TimelineMaxDate() { return dayOf(2500, 1, 1); }

double TTimeline::Now() const { return ToLinear(m_clock.Now()); }

int TTimeline::PaneWidth() const { return m_host.PaneWidth(); }

void TTimeline::Reset()
{
    // The window runs from 0.1 day before today's midnight to 1.1 days after it. That is a span of
    // 1.2 days, so ChooseScale picks level 2.
    VisStartTime = VisStartTimeTarget = std::floor(Now()) - 0.1;
    VisEndTime = VisEndTimeTarget = VisStartTime + 1.2;
    Smoothing = 0.3;
    // Starting from 0 makes ChooseScale see a level change, so the host always gets the caption
    // after a reset.
    ScaleLevel = 0;
    ChooseScale();
    SecondaryScaleLevel = ScaleLevel;
    FirstWorkHour = uint16_t(std::clamp(m_host.FirstWorkHour(), 0, 23));
    m_events->Clear();
}

double TTimeline::DaySize() const
{
    const double span = VisEndTime - VisStartTime;
    // Zero for an empty or reversed window, so callers can test it before dividing. For example, a
    // 1200-pixel pane showing 1.2 days gives 1000 pixels per day.
    return span > 0 ? PaneWidth() / span : 0;
}

double TTimeline::TargetDaySize() const
{
    const double span = VisEndTimeTarget - VisStartTimeTarget;
    return span > 0 ? PaneWidth() / span : 0;
}

int TTimeline::DaysToPixels(bool useTarget, double days) const
{
    // Far-away dates at a close zoom give pixel counts beyond 32 bits.
    const double px = nearest(days * (useTarget ? TargetDaySize() : DaySize()));
    // At 1000 pixels per day, 10 million days is 1e10 pixels, which becomes INT_MAX. Minus
    // infinity becomes INT_MIN, and NaN fails both comparisons and returns 0.
    if (!(px > INT_MIN)) // also NaN
        return px != px ? 0 : INT_MIN;
    return px >= INT_MAX ? INT_MAX : int(px);
}

double TTimeline::PixelsToDays(int pixels) const
{
    const double ds = DaySize();
    return ds > 0 ? pixels / ds : 0;
}

double TTimeline::ScaleUnitDays(int level)
{
    switch (level) {
    case 1: return 1.0 / 48;
    case 2: return 1.0 / 24;
    case 3: return 1;
    case 4: return 7;
    // Mean month (365.25 / 12) and mean year in days. Unknown levels give 0, which
    // ScaleUnitsVisible turns into 0 units.
    case 5: return 30.4375;
    case 6: return 365.25;
    case 7: return 3652.5;
    case 8: return 36525;
    case 9: return 365250;
    default: return 0;
    }
}

int TTimeline::ScaleUnitPixels(int level) const { return DaysToPixels(false, ScaleUnitDays(level)); }

double TTimeline::ScaleUnitsVisible(int level) const
{
    const double unit = ScaleUnitDays(level);
    return unit > 0 ? VisibleSpan() / unit : 0;
}

QString TTimeline::ScaleCaption(int level)
{
    const auto &captions = Texts().LNG_TimelineScales;
    return (level >= 0 && level < int(captions.size())) ? captions[size_t(level)] : QString();
}

void TTimeline::ChooseScale()
{
    const double span = VisEndTime - VisStartTime;
    const uint8_t before = ScaleLevel;
    // For example, a 30-day span gives level 3 and a 200-day span gives level 4.
    if (span < 5)
        ScaleLevel = 2;
    else if (span < 100)
        ScaleLevel = 3;
    else if (span < 360)
        ScaleLevel = 4;
    else if (span < 3285)
        ScaleLevel = 5;
    else if (span < 29200)
        ScaleLevel = 6;
    else if (span < 292000)
        ScaleLevel = 7;
    else if (span < 3650000)
        ScaleLevel = 8;
    else
        ScaleLevel = 9;
    // Spans of 23 to 360 days also get a week row. For example, 30 days gives days plus weeks,
    // while 200 days gives weeks on both rows.
    SecondaryScaleLevel = (span > 23 && span < 360) ? 4 : ScaleLevel;
    if (ScaleLevel != before)
        m_host.SetScaleCaption(ScaleCaption(ScaleLevel));
    // A repaint is requested even when the level is unchanged.
    m_host.RequestRepaint();
}

bool TTimeline::Animate(bool smooth)
{
    // A smooth SetTargetWindow drops Smoothing to 0.001. Each tick adds 0.004 until it reaches
    // 0.3, so the motion speeds up. Each step covers that fraction of the remaining distance: with
    // 1 day left and f = 0.3, it moves 0.3 days.
    if (Smoothing < 0.3)
        Smoothing += 0.004;
    const double f = smooth ? Smoothing : 1;
    // A difference of 0.0005 days or less is left: the window settles near its
    // target and never snaps onto it.
    constexpr double kSettle = 0.0005;
    constexpr double kRescale = 1.0 / 7200; // 12 seconds
    double moved = 0;
    const double ds = VisStartTimeTarget - VisStartTime;
    if (std::fabs(ds) > kSettle) {
        VisStartTime += f * ds;
        moved = std::fabs(f * ds);
    }
    const double de = VisEndTimeTarget - VisEndTime;
    if (std::fabs(de) > kSettle) {
        VisEndTime += f * de;
        moved = std::max(moved, std::fabs(f * de));
    }
    // Smaller steps skip ChooseScale and its repaint request, but they still count as movement in
    // the return value.
    if (moved > kRescale)
        ChooseScale(); // requests the repaint too
    return moved > 0;
}

void TTimeline::SetTargetWindow(bool smooth, double start, double end)
{
    if (smooth)
        Smoothing = 0.001; // starts slowly, accelerates in Animate
    const double minDate = TimelineMinDate(), maxDate = TimelineMaxDate();
    // Replaces the request with a window of the given span centred on the current target's middle,
    // then pushes it back inside the limits. The requested position is dropped.
    auto fixSpan = [&](double span) {
        start = (VisEndTimeTarget + VisStartTimeTarget) / 2 - span / 2;
        end = start + span;
        if (start < minDate) {
            start = minDate;
            end = start + span;
        }
        if (end > maxDate) {
            end = maxDate;
            start = end - span;
        }
    };
    // A NaN span fails the comparison too, so it is replaced by the minimum span.
    if (!(end - start >= TimelineMinSpan)) // also NaN
        fixSpan(TimelineMinSpan);
    if (end - start > TimelineMaxSpan)
        fixSpan(TimelineMaxSpan);
    // Windows beyond the limits shift rather than shrink.
    if (start < minDate) {
        end += minDate - start;
        start = minDate;
    }
    if (end > maxDate) {
        start -= end - maxDate;
        end = maxDate;
    }
    VisStartTimeTarget = start;
    VisEndTimeTarget = end;
    // The visible window is left as it is; only Animate moves it toward the new target.
    m_host.SetViewModified();
}

// A window start kept inside the limits with the span unchanged.
static double clampStart(double start, double span)
{
    start = std::max(start, TTimeline::TimelineMinDate());
    return start + span > TTimeline::TimelineMaxDate() ? TTimeline::TimelineMaxDate() - span : start;
}

void TTimeline::SetTargetStart(double start)
{
    // The target span is kept, and the end moves by the same amount as the start.
    start = clampStart(start, VisEndTimeTarget - VisStartTimeTarget);
    VisEndTimeTarget += start - VisStartTimeTarget;
    VisStartTimeTarget = start;
    m_host.SetViewModified();
}

void TTimeline::MoveTo(double start)
{
    const double span = VisEndTime - VisStartTime;
    start = clampStart(start, span);
    // Jumps at once, with no animation, no host notification and no rescale; the span is
    // unchanged.
    VisStartTime = VisStartTimeTarget = start;
    VisEndTime = VisEndTimeTarget = start + span;
}

void TTimeline::SetVisibleEnd(double end)
{
    VisEndTime = end;
    // The span is held between its limits first, then the end is held inside the date limits. Only
    // the end target follows; the start target stays where it was.
    if (!(VisEndTime - VisStartTime >= TimelineMinSpan))
        VisEndTime = VisStartTime + TimelineMinSpan;
    else if (VisEndTime - VisStartTime > TimelineMaxSpan)
        VisEndTime = VisStartTime + TimelineMaxSpan;
    VisEndTime = std::clamp(VisEndTime, TimelineMinDate(), TimelineMaxDate());
    VisEndTimeTarget = VisEndTime;
    ChooseScale();
}

void TTimeline::SetDaySize(double pixelsPerDay)
{
    if (pixelsPerDay > 0)
        SetVisibleEnd(VisStartTime + PaneWidth() / pixelsPerDay);
}

void TTimeline::ScrollByPixels(int pixels)
{
    const double ds = DaySize();
    if (ds > 0)
        SetTargetStart(VisStartTimeTarget + pixels / ds);
}

void TTimeline::ZoomToDaySize(double pixelsPerDay)
{
    const int width = PaneWidth();
    if (!(pixelsPerDay > 0) || width <= 0)
        return;
    const double newSpan = width / pixelsPerDay;
    // The pointer's x inside the pane.
    int x = m_host.PointerX() - m_host.PaneLeft();
    const double now = Now();
    bool onNow = false;
    if (now > VisStartTime && now < VisEndTime) {
        // Near the current-moment line the zoom holds the moment (or a point
        // halfway), so that "now" does not slide away under the pointer.
        const int n = DaysToPixels(false, now - VisStartTime);
        const int dist = std::abs(n - x);
        // For example, a pointer 60 pixels from the current-moment line zooms around the point
        // halfway between them.
        if (dist < 50) {
            x = n;
            onNow = true;
        } else if (dist < 120) {
            x = (x + n) / 2;
        }
    }
    // The day under x keeps its place in the pane. For example, width 1000, x 250, target 0..10
    // and a new span of 4 give start 0 + 2.5 - 1 = 1.5. The window is 1.5..5.5, and day 2.5 is
    // still at 25%.
    const double fraction = double(x) / width;
    const double start = onNow ? now - newSpan * fraction
                               : VisStartTimeTarget + (VisEndTimeTarget - VisStartTimeTarget) * fraction -
                                     newSpan * fraction;
    // Not smooth, so Smoothing is left unchanged.
    SetTargetWindow(false, start, start + newSpan);
}

void TTimeline::ZoomAround(double fraction, double pixelsPerDay)
{
    const int width = PaneWidth();
    if (!(pixelsPerDay > 0) || width <= 0)
        return;
    const double newSpan = width / pixelsPerDay;
    const double start =
        VisStartTimeTarget + (VisEndTimeTarget - VisStartTimeTarget) * fraction - newSpan * fraction;
    SetTargetWindow(false, start, start + newSpan);
}

void TTimeline::ShowDay(double date)
{
    // A date of 0 means none is given.
    if (date == 0)
        return;
    const double d = std::floor(ToLinear(date));
    // The day plus a twentieth of a day on each side.
    SetTargetWindow(true, d - 0.05, d + 1.05);
}

void TTimeline::ShowToday() { ShowDay(m_clock.Now()); }

void TTimeline::ShowWeek()
{
    const double today = std::floor(Now());
    // isoDayOfWeek counts Monday as 1, so subtracting one less than it gives Monday.
    const double monday = today - (DayCount::isoDayOfWeek(FromLinear(today)) - 1);
    SetTargetWindow(true, monday - 0.2, monday + 7.2);
}

void TTimeline::ShowMonth()
{
    const DayCount::CivilDate c = civil(Now());
    const double m = dayOf(c.year, c.month, 1);
    // The whole month plus half a day on each side.
    SetTargetWindow(true, m - 0.5, m + DayCount::daysInMonth(c.year, c.month) + 0.5);
}

double TTimeline::SnapDate(int mode, double date) const
{
    return Repetition::SnapDate(mode, date, ScaleLevel);
}

int TTimeline::DateToX(double date) const
{
    return m_host.PaneLeft() + DaysToPixels(false, date - VisStartTime);
}

double StartOfCentury(double date)
{
    const int y = civil(date).year;
    // Centuries start at years ending in 01. For example, 1999 and 2000 give 1901, and 2001 gives
    // 2001.
    return dayOf((y - 1) / 100 * 100 + 1, 1, 1);
}

double StartOfDecade(double date)
{
    const int y = civil(date).year;
    // For example, 1999 gives 1990. Years 1 to 9 give year 1, since there is no year 0.
    return dayOf(std::max(1, y - y % 10), 1, 1);
}

double StartOfPeriod(int level, double date)
{
    const double day = std::floor(date);
    const DayCount::CivilDate c = civil(date);
    switch (level) {
    // For example, a time fraction of 0.3 gives floor(14.4) = 14 half hours, so the period starts
    // at 14/48 of the day.
    case 1: return day + std::floor((date - day) * 48) / 48;
    case 2: return day + std::floor((date - day) * 24) / 24;
    case 3: return day;
    case 4: return day - (DayCount::isoDayOfWeek(FromLinear(day)) - 1);
    case 5: return dayOf(c.year, c.month, 1);
    case 6: return dayOf(c.year, 1, 1);
    case 7: return StartOfDecade(date);
    case 8: return StartOfCentury(date);
    case 9: return dayOf((c.year - 1) / 1000 * 1000 + 1, 1, 1);
    default: return date;
    }
}

double NextPeriodStart(int level, double start)
{
    const DayCount::CivilDate c = civil(start);
    double next = start;
    switch (level) {
    case 1:
    case 2:
    case 3:
    case 4: next = start + TTimeline::ScaleUnitDays(level); break;
    // December rolls over to January of the next year.
    case 5: next = c.month == 12 ? dayOf(c.year + 1, 1, 1) : dayOf(c.year, c.month + 1, 1); break;
    case 6: next = dayOf(c.year + 1, 1, 1); break;
    // For example, 1995 gives 2000.
    case 7: next = StartOfDecade(dayOf(c.year - c.year % 10 + 10, 1, 1)); break;
    case 8: next = dayOf((c.year - 1) / 100 * 100 + 101, 1, 1); break;
    // For example, 1999 gives 1901 + 100 = 2001, matching StartOfCentury.
    case 9: next = dayOf((c.year - 1) / 1000 * 1000 + 1001, 1, 1); break;
    default: break;
    }
    // A step of 0 (the last year, an unknown level) still moves on.
    return next > start ? next : start + 1;
}

bool InPeriod(int level, double start, double reference)
{
    return start <= reference && reference < NextPeriodStart(level, start);
}

void IntToRoman(int n, QString &text)
{
    static const struct {
        int value;
        const char *digits;
    } kRoman[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    text.clear();
    // Each value is subtracted as often as it fits. For example, 1994 gives M, CM, XC, IV, which
    // is MCMXCIV. Any n of 0 or less leaves the text empty.
    for (const auto &r : kRoman)
        while (n >= r.value) {
            text += QLatin1String(r.digits);
            n -= r.value;
        }
}

QString IntToRoman(int n)
{
    // Convenience form that returns the numeral as a new string.
    QString t;
    IntToRoman(n, t);
    return t;
}
