#pragma once
#include "view/timeline/TimelineEvents.h"
#include "view/timeline/TimelineHost.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class IClock;

// The date window of the timeline pane, its animation targets and scale level,
// and the conversion between days and pixels. Commands only set the targets;
// Animate moves the visible window toward them on every render tick. All dates
// are linear day numbers (TimelineDays).
class TTimeline {
public:
    TTimeline(IClock &clock, ITimelineHost &host);
    ~TTimeline();
    TTimeline(const TTimeline &) = delete;
    TTimeline &operator=(const TTimeline &) = delete;

    static constexpr double TimelineMinSpan = 0.5;
    static constexpr double TimelineMaxSpan = 730000;
    static double TimelineMinDate(); // 1 January of the year 1
    static double TimelineMaxDate(); // 1 January 2500

    void Reset();
    double VisibleSpan() const { return VisEndTime - VisStartTime; }
    double DaySize() const;
    double TargetDaySize() const;
    int DaysToPixels(bool useTarget, double days) const;
    double PixelsToDays(int pixels) const;
    static double ScaleUnitDays(int level);
    int ScaleUnitPixels(int level) const;
    double ScaleUnitsVisible(int level) const;
    void ChooseScale();
    // One step toward the targets. True when it moved the window: it settles
    // 0.0005 days short of its targets, and from there on it is still.
    bool Animate(bool smooth);
    void SetTargetWindow(bool smooth, double start, double end);
    void SetTargetStart(double start);
    void MoveTo(double start);
    void SetVisibleEnd(double end);
    void SetDaySize(double pixelsPerDay);
    void ScrollByPixels(int pixels);
    void ZoomToDaySize(double pixelsPerDay);
    void ZoomAround(double fraction, double pixelsPerDay);
    void ShowDay(double date);
    void ShowToday();
    void ShowWeek();
    void ShowMonth();
    double SnapDate(int mode, double date) const;
    // The scale box's text of a level (empty for levels without one).
    static QString ScaleCaption(int level);
    // The x of a date on the render panel.
    int DateToX(double date) const;

    double VisStartTime = 0;
    double VisStartTimeTarget = 0;
    double VisEndTime = 0;
    double VisEndTimeTarget = 0;
    double Smoothing = 0.3;
    uint8_t ScaleLevel = 0;
    uint8_t SecondaryScaleLevel = 0;
    uint16_t FirstWorkHour = 9;
    // The date whose period the scale rows highlight (a linear day number);
    // unset: no highlight. In the program it is the current moment, kept up
    // with the clock by FollowClock().
    std::optional<double> ReferenceDate;
    void FollowClock() { ReferenceDate = Now(); }
    TTimelineEvents &Events() { return *m_events; }
    const TTimelineEvents &Events() const { return *m_events; }

private:
    double Now() const;
    int PaneWidth() const;
    IClock &m_clock;
    ITimelineHost &m_host;
    std::unique_ptr<TTimelineEvents> m_events;
};

// Start-of-period helpers of the scale labels, on linear day numbers.
double StartOfCentury(double date); // 1 January of ((year - 1) div 100) * 100 + 1
double StartOfDecade(double date);  // 1 January of year - year mod 10, at least the year 1
// The start of the scale unit of a level (1 half hour ... 9 millennium) that
// holds the date, and the start of the next one (always later: no step is 0).
double StartOfPeriod(int level, double date);
double NextPeriodStart(int level, double periodStart);
// Whether reference lies in the period that starts at start: start <= reference < next.
bool InPeriod(int level, double start, double reference);
// Roman numeral by greedy subtraction; empty for n <= 0.
void IntToRoman(int n, QString &text);
QString IntToRoman(int n);
