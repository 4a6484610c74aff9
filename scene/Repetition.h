#pragma once
#include <cmath>
#include <cstdint>

// Repetition rules of repeated events, as a plain value with free functions so
// that the lists, the timeline and the reminder scan can ask for occurrences
// without a scene. All dates are day counts (foundation/DayCount.h).
//
// "Next occurrence at or after D" holds for every rule type: an occurrence that
// falls exactly on D is D's own occurrence. Callers that walk occurrences step
// past an equal result themselves.
namespace Repetition {

enum TRuleType : uint8_t {
    rtNone = 0,
    rtDaily = 1,
    rtWeekly = 2,
    rtMonthly = 3,
    rtYearlyByWeek = 4,
    rtYearlyByDate = 5,
    rtEveryN = 6,
};

enum TIntervalMeasure : uint8_t {
    imNone = 0,
    imDays = 1,
    imWeeks = 2,
    imMonths = 3,
    imYears = 4,
};

// Weekday bits: bit 0 Sunday ... bit 6 Saturday. Month bits: bit 0 January ... bit 11 December.
constexpr uint8_t kWeekBits = 0x7F;
constexpr uint16_t kMonthBits = 0x0FFF;
// rrweekNo 5 is the last such weekday of the month (the editor calls it "Last").
constexpr uint8_t kLastWeekOfMonth = 5;

struct TRecurrenceRule {
    uint8_t ruleType = rtNone;
    double rrrTime = 0;      // only its time of day counts
    double rrRfinalDate = 0; // 0 = none
    uint8_t rrweekPattern = 0;
    uint8_t rrweekNo = 0;    // 0 = any, 1..4, 5 = last
    uint16_t rrmonthPattern = 0;
    uint8_t rrRCM = 0;       // month of a yearly-by-date rule
    uint8_t rrRCD = 0;       // day of a yearly-by-date rule
    uint16_t rrInterval = 0;
    uint8_t rrIM = imNone;
    bool operator==(const TRecurrenceRule &) const = default;
};

// The event dates a rule is evaluated against.
struct Schedule {
    TRecurrenceRule rule;
    double start = 0;     // StartDate
    double end = 0;       // EndDate, 0 = none
    double finalDate = 0; // FinalDate, 0 = none
};

// Linear day numbers: the day plus the time of day, so that dates order and
// subtract as plain numbers also before 30 December 1899, where stored day
// counts keep the time as a positive fraction of a negative day.
inline double ToLinear(double stored)
{
    const double day = std::trunc(stored);
    return day + std::fabs(stored - day);
}
inline double FromLinear(double linear)
{
    // As DayCount::combine of the whole day and the time of day.
    const double day = std::floor(linear);
    const double time = linear - day;
    return day >= 0 ? day + time : day - time;
}

inline bool IsRepeating(const TRecurrenceRule &r) { return r.ruleType != rtNone; }

// The weekday bit of a date (Sunday bit 0) and the month bit (January bit 0).
uint8_t WeekdayBit(double dt);
uint16_t MonthBit(double dt);
// Which occurrence of its weekday a date is in its month: days 1-7 are 1, 29-31 are 5.
int OccurrenceInMonth(double dt);

// The next occurrence at or after d by the rule; 0 = none. Times are compared
// in whole milliseconds.
double NextOccurrence(const Schedule &s, double d);
// Whether NextOccurrence at d asks the rule itself, rather than answering with
// the start (d before it) or with none (d at or after a final date).
bool AsksRule(const Schedule &s, double d);
// The occurrence after the given one: NextOccurrence a millisecond later,
// stepped by arithmetic where the rule allows (daily, weekly, every N days or
// weeks), so that walking a window costs no search per occurrence.
double NextAfter(const Schedule &s, double occurrence);
// False only when the rule certainly has no occurrence in [from, to]; a quick
// test before a search, for walks over short windows.
bool MayOccurBetween(const Schedule &s, double from, double to);
// The date shown and sorted for the event at d (d must not be 0; the caller
// resolves 0 to today): without a rule the start, with one the next occurrence,
// or the rule's final date when there is none.
double NextDate(const Schedule &s, double d);
// Whether the event is past at d (d must not be 0; the caller resolves 0 to now).
// A repeating event is past when its rule ended before d or no occurrence
// remains at or after d.
bool IsPast(const Schedule &s, double d);

// A yearly-by-date rule for 29 February is kept as 28 February so that it
// occurs every year. Returns whether the rule changed.
bool NormalizeLeapDay(TRecurrenceRule &r);

// The longest end a repeated event of the rule type may have, given its start:
// a daily or weekly event lasts at most a day, a monthly one 28 days, a yearly
// one 365 days. Returns end unchanged when within the limit or not limited.
double LimitEnd(uint8_t ruleType, double start, double end);

// Re-derives a yearly-by-week rule from a start date: its occurrence number in
// the month, its month only and its weekday only.
void DeriveYearlyByWeek(TRecurrenceRule &r, double start);

// Changes the rule when an occurrence at oldDate is dragged to newDate
// (already snapped). Only a monthly rule changes the start (its day of month).
void MoveToDate(Schedule &s, double newDate, double oldDate);

// Snapping of dragged dates. Mode 0 snaps by the timeline's scale level: levels
// 1 and 2 to the nearest half hour, 3 to 9 to the nearest midnight; mode 1
// always to the nearest midnight; other modes leave the date alone.
double SnapDate(int snapMode, double date, int timelineScaleLevel);

} // namespace Repetition
