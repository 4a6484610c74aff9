/*
 * Computes the window-free parts of a reminder: the colour and header from the due time and the
 * current time, the fixed look of each colour, the snooze items and the time each one gives, and
 * the top of a new pop-up in the stack. Times are day counts that pass through ToLinear for
 * arithmetic and FromLinear on the way back.
 */
#include "editors/ReminderRules.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "scene/Repetition.h"

#include <cmath>

namespace {

using Repetition::FromLinear;
using Repetition::ToLinear;

// One minute as a fraction of a day.
constexpr double kMinute = 1.0 / 1440;
constexpr double kLateMinutes = 10;

// A zero time part marks a whole-day date.
bool hasTimeOfDay(double dt) { return DayCount::timePart(dt) != 0; }

// The header of a reminder that is not late, by the minutes until it is due.
QString aheadHeader(int minutes)
{
    const TProgramTexts &t = Texts();
    // Thresholds by minutes until due: 25 reads as the 30-minute header and 125 as the 2-hour one;
    // 130 still counts as 2 hours.
    if (minutes < 10)
        return t.LNG_Remind_Now;
    if (minutes < 20)
        return t.LNG_Remind_15Minutes;
    if (minutes < 40)
        return t.LNG_Remind_30Minutes;
    if (minutes < 70)
        return t.LNG_Remind_1Hour;
    if (minutes < 110)
        return t.LNG_Remind_15Hour;
    if (minutes <= 130)
        return t.LNG_Remind_2Hours;
    return t.LNG_Remind_Other;
}

double plusMinutes(double dt, double minutes) { return FromLinear(ToLinear(dt) + minutes * kMinute); }
double plusDays(double dt, double days) { return FromLinear(ToLinear(dt) + days); }

} // namespace

TReminderState ReminderStateOf(double due, double now, bool important)
{
    const double dueLin = ToLinear(due), nowLin = ToLinear(now);
    // A small allowance, so that a reminder exactly ten minutes late counts as late.
    const bool late = nowLin - kLateMinutes * kMinute >= dueLin - 1e-9;
    // Whole minutes between due and now, in either direction. The 1e-6 lets a value a hair below
    // an integer count as that integer.
    const int minutes = int(std::floor(std::abs(dueLin - nowLin) / kMinute + 1e-6));
    // Due and now fall on the same calendar day when their linear values have the same integer
    // part.
    const bool today = std::floor(dueLin) == std::floor(nowLin);
    TReminderState s;
    if (late) {
        // A late whole-day reminder for today is not missed: it is green with the header
        // LNG_Days[1]. Any other late reminder is red and missed.
        const bool wholeDayToday = !hasTimeOfDay(due) && today;
        s.color = wholeDayToday ? TReminderColor::Green : TReminderColor::Red;
        s.missed = !wholeDayToday;
        s.header = wholeDayToday ? Texts().LNG_Days[1] : Texts().LNG_Remind_Missed;
    } else {
        // A reminder less than ten minutes past due also lands here and reads as now. Ten or more
        // minutes ahead gives yellow; closer gives red when important, else green. Example: due in
        // 5 minutes and important gives red with LNG_Remind_Now.
        s.color = minutes >= 10 ? TReminderColor::Yellow : important ? TReminderColor::Red : TReminderColor::Green;
        s.header = aheadHeader(minutes);
    }
    s.header += QLatin1Char(':');
    return s;
}

const TReminderLook &ReminderLook(TReminderColor color)
{
    static const TReminderLook green{"Green",     "Green1",    "Green2",    0x003E6647,
                                     0x00004200,  0x00004200,  "ImageListRadioGreen", 0x0060B28F};
    static const TReminderLook red{"Red",       "Yellow1",   "Yellow2",   0x0047518F,
                                   0x000B0B4F,  0x000B404F,  "ImageListRadioRed", 0x007F9EDA};
    static const TReminderLook yellow{"Yellow",    "Yellow1",   "Yellow2",   0x00116795,
                                      0x000B404F,  0x000B404F,  "ImageListRadioYellow", 0x005FC3DE};
    // The three looks are built once. Green is the fallback for any value the switch does not
    // return.
    switch (color) {
    case TReminderColor::Red: return red;
    case TReminderColor::Yellow: return yellow;
    case TReminderColor::Green: break;
    }
    return green;
}

const std::vector<TSnoozeItemInfo> &SnoozeItems()
{
    static const std::vector<TSnoozeItemInfo> items{
        {TSnoozeItem::N5Minutes, "N5Minutes", "5 minutes", false},
        {TSnoozeItem::N15Minutes, "N15Minutes", "15 minutes", false},
        {TSnoozeItem::N30Minutes, "N30Minutes", "30 minutes", false},
        {TSnoozeItem::N1Hour, "N1Hour", "1 hour", false},
        {TSnoozeItem::N2Hours, "N2Hours", "2 hours", true},
        {TSnoozeItem::NOnTomorrowMorning, "NOnTomorrowMorning", "Tomorrow morning", false},
        {TSnoozeItem::NTomorrow, "NTomorrow", "Tomorrow, the same time", false},
        {TSnoozeItem::NAfterTomorrow, "NAfterTomorrow", "Day after tomorrow", true},
        {TSnoozeItem::NOnWeek, "NOnWeek", "Next week", false},
    };
    return items;
}

double SnoozedTime(TSnoozeItem item, const TSnoozeInput &in)
{
    // Items from "Tomorrow morning" on count in days, so this test depends on the enum order.
    const bool dayItem = item >= TSnoozeItem::NOnTomorrowMorning;
    const double from = in.repeated ? in.due : in.start;
    double base;
    // Example: a plain event starting at 14:00, not missed, with "1 hour" picked gives 15:00. For
    // a whole-day event the same item gives now plus one hour, and a missed reminder always counts
    // from now.
    if (in.missed)
        base = in.now;
    else if (dayItem)
        base = from;
    else
        base = hasTimeOfDay(in.due) ? from : in.now;
    switch (item) {
    case TSnoozeItem::N5Minutes: return plusMinutes(base, 5);
    case TSnoozeItem::N15Minutes: return plusMinutes(base, 15);
    case TSnoozeItem::N30Minutes: return plusMinutes(base, 30);
    case TSnoozeItem::N1Hour: return plusMinutes(base, 60);
    case TSnoozeItem::N2Hours: return plusMinutes(base, 120);
    case TSnoozeItem::NOnTomorrowMorning:
        // The day after base's date at firstWorkHour: floor drops the time, and 9 / 24 = 0.375 of
        // a day is added.
        return FromLinear(std::floor(ToLinear(base)) + 1 + in.firstWorkHour / 24.0);
    case TSnoozeItem::NTomorrow: return plusDays(base, 1);
    case TSnoozeItem::NAfterTomorrow: return plusDays(base, 2);
    case TSnoozeItem::NOnWeek: return plusDays(base, 7);
    }
    return base;
}

int StackedTarget(int left, int baseLine, int height, const std::vector<QPoint> &openPopups)
{
    int target = baseLine - height;
    auto taken = [&](int top) {
        for (const QPoint &p : openPopups)
            if (std::abs(p.x() - left) < 50 && std::abs(p.y() - top) < 50)
                return true;
        return false;
    };
    while (taken(target) && target >= height)
        target -= height;
    return target;
}
