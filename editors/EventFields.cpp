/*
 * Works out from the event editors' field texts and choices the values they store, and turns
 * stored values back into texts and choices. It covers the reminder choice from the gap between
 * start and reminder, the "hh:nn" time texts, the duration words, the weekday and month bit sets
 * of the rules, and the check that a rule can ever occur. Each function is separate, keeps no
 * state and touches no widgets.
 */
#include "editors/EventFields.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"

#include <cmath>

namespace EventFields {

namespace {
// One minute as a fraction of a day, the unit of the date-time doubles.
constexpr double kMinute = 1.0 / 1440.0;
} // namespace

int RemindChoiceOfMinutes(qint64 minutes)
{
    switch (minutes) {
    case 15: return rc15Minutes;
    case 30: return rc30Minutes;
    case 60: return rc1Hour;
    case 180: return rc3Hours;
    default: return rcCustom;
    }
}

int RemindChoiceOf(double start, double remindOn)
{
    // A reminder date of 0 means the event has none, whatever the start.
    if (remindOn == 0)
        return rcNone;
    // In whole milliseconds: a difference of day fractions times 1440 falls a
    // hair short of its minute (15:59 before the start gave 15.9999…, read as
    // 15 minutes). The second keeps a reminder stored a hair after its minute
    // in that minute.
    auto ms = [](double day) { return qint64(std::llround(Repetition::ToLinear(day) * 86400000.0)); };
    // Example: start 10:00 and reminder 09:45 differ by 900000 ms; plus 1000 gives 901000, and
    // 901000 / 60000 is 15, so rc15Minutes. The division drops the added second again.
    const qint64 lead = ms(start) + 1000 - ms(remindOn);
    return RemindChoiceOfMinutes(lead / 60000);
}

// Example: rc1Hour gives 60 / 1440, about 0.04167 of a day. rcNone and rcCustom give 0 because
// neither has a fixed lead.
double RemindLead(int choice)
{
    switch (choice) {
    case rc15Minutes: return 15 * kMinute;
    case rc30Minutes: return 30 * kMinute;
    case rc1Hour: return 60 * kMinute;
    case rc3Hours: return 180 * kMinute;
    default: return 0;
    }
}

QString TimeText(double dateTime)
{
    const DayCount::TimeOfDay t = DayCount::decodeTime(dateTime);
    // Both parts are padded to two digits, so 9:05 prints as "09:05".
    return QStringLiteral("%1:%2").arg(t.hour, 2, 10, QLatin1Char('0')).arg(t.minute, 2, 10, QLatin1Char('0'));
}

bool TimeTyped(const QString &shownText)
{
    for (QChar c : shownText)
        if (c.isDigit())
            return true;
    return false;
}

QString TimeWithZeros(const QString &shownText)
{
    QString t = shownText;
    // The hours keep their blanks in front: "9 :30", typed as "9:30", is
    // 09:30, never 90:30.
    const qsizetype colon = t.indexOf(u':');
    // A colon at the front, or no colon at all, skips this step and only turns blanks into zeros.
    if (colon > 0) {
        QString hours = t.left(colon);
        hours.remove(u' ');
        // Blanks are removed from the hours and the hours are padded back to the same width, so
        // the colon stays where it was. Example: "9 :3 " becomes " 9:3 " and then "09:30".
        t.replace(0, colon, hours.rightJustified(colon, u' '));
    }
    t.replace(u' ', u'0');
    return t;
}

double ReadTime(const QString &shownText)
{
    const QStringList parts = TimeWithZeros(shownText).split(u':');
    // Anything but exactly one colon, such as "", "12" or "1:2:3", reads as 0.
    if (parts.size() != 2)
        return 0;
    bool okHour = false, okMinute = false;
    const int hour = parts[0].toInt(&okHour);
    const int minute = parts[1].toInt(&okMinute);
    // A side longer than two characters or not a number also reads as 0. Hours or minutes that
    // tryEncodeTime refuses fall to 0 through value_or.
    if (!okHour || !okMinute || parts[0].size() > 2 || parts[1].size() > 2)
        return 0;
    return DayCount::tryEncodeTime(hour, minute).value_or(0);
}

TDurationWords LanguageDurationWords()
{
    const TProgramTexts &t = Texts();
    // The order matches the fields of TDurationWords: the plural words first, then the singular
    // ones.
    return {t.LNG_Weeks, t.LNG_Days_str, t.LNG_Hours, t.LNG_Minutes,
            t.LNG_Week, t.LNG_Day_str, t.LNG_Hour, t.LNG_Minute};
}

namespace {

QString counted(qint64 n, const QString &many, const QString &one)
{
    // The singular word is used only for a count of exactly 1, and only when the language has one.
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 && !one.isEmpty() ? one : many);
}

} // namespace

QString DurationText(double days, const TDurationWords &words)
{
    // The duration is rounded to whole minutes, and a zero or negative duration gives 0, which
    // returns an empty text.
    const qint64 total = days > 0 ? qint64(std::nearbyint(days * 1440.0)) : 0;
    if (total <= 0)
        return {};
    qint64 d = total / 1440;
    qint64 h = (total % 1440) / 60;
    qint64 m = total % 60;
    QStringList parts;
    const qint64 w = d >= 7 ? d / 7 : 0;
    // With a week or more, hours and minutes are dropped, and from two weeks on the days are
    // dropped too. Example: 10 days 5 hours is 14700 minutes, which gives d = 10, w = 1, d = 3, so
    // "1 week 3 days". 15 days gives "2 weeks".
    if (w > 0) {
        parts << counted(w, words.weeks, words.week);
        d %= 7;
        h = m = 0;
        if (w >= 2)
            d = 0;
    }
    // Example: 1590 minutes gives d = 1, h = 2, m = 30, so "1 day 2 hours 30 minutes".
    if (d)
        parts << counted(d, words.days, words.day);
    if (h)
        parts << counted(h, words.hours, words.hour);
    if (m)
        parts << counted(m, words.minutes, words.minute);
    return parts.join(u' ');
}

uint8_t WeekdayBitOfBox(int mondayFirstIndex)
{
    // Monday is bit 1 ... Saturday bit 6, Sunday bit 0.
    return uint8_t(1u << ((mondayFirstIndex + 1) % 7));
}

uint8_t WeekdayBits(const std::array<bool, kWeekdayBoxes> &mondayFirst)
{
    uint8_t bits = 0;
    // Example: Monday (box 0) and Sunday (box 6) together give 2 | 1 = 3.
    for (int i = 0; i < kWeekdayBoxes; ++i)
        if (mondayFirst[i])
            bits |= WeekdayBitOfBox(i);
    return bits;
}

std::array<bool, kWeekdayBoxes> WeekdayBoxes(uint8_t bits)
{
    std::array<bool, kWeekdayBoxes> boxes{};
    // Only bits 0-6 are read; bit 7 has no box.
    for (int i = 0; i < kWeekdayBoxes; ++i)
        boxes[i] = (bits & WeekdayBitOfBox(i)) != 0;
    return boxes;
}

uint16_t MonthBits(const std::array<bool, kMonthBoxes> &januaryFirst)
{
    uint16_t bits = 0;
    // Bit i stands for month i + 1. Bits 12-15 are never set here and are not read back.
    for (int i = 0; i < kMonthBoxes; ++i)
        if (januaryFirst[i])
            bits |= uint16_t(1u << i);
    return bits;
}

std::array<bool, kMonthBoxes> MonthBoxes(uint16_t bits)
{
    std::array<bool, kMonthBoxes> boxes{};
    for (int i = 0; i < kMonthBoxes; ++i)
        boxes[i] = (bits & (1u << i)) != 0;
    return boxes;
}

int HighestMonth(uint16_t bits)
{
    // The scan runs from December down. Example: bits 0x0005 (January and March) give 3.
    for (int i = kMonthBoxes - 1; i >= 0; --i)
        if (bits & (1u << i))
            return i + 1;
    return 0;
}

int IsoWeekdayOfBits(uint8_t bits)
{
    // The scan runs over the boxes Monday first, not by bit value. With Sunday and Monday set
    // (bits 3) it gives 1, and Sunday gives 7 only when no other day is set.
    for (int i = 0; i < kWeekdayBoxes; ++i)
        if (bits & WeekdayBitOfBox(i))
            return i + 1;
    return 0;
}

uint8_t WeekdayBitOfIso(int isoWeekday)
{
    // Example: 7 (Sunday) maps to box 6, which is bit 1. Values outside 1-7 give no bit.
    return isoWeekday >= 1 && isoWeekday <= 7 ? WeekdayBitOfBox(isoWeekday - 1) : 0;
}

// Example: days 1-7 give 1, day 8 gives 2, and days 29-31 give 5.
int WeekOfMonth(int dayOfMonth) { return (dayOfMonth - 1) / 7 + 1; }

TRuleProblem CheckRule(const Repetition::TRecurrenceRule &rule)
{
    using namespace Repetition;
    // Each rule type checks only its own field, and the pattern bits are masked by kWeekBits or
    // kMonthBits first. Any other rule type always passes.
    switch (rule.ruleType) {
    case rtWeekly: return (rule.rrweekPattern & kWeekBits) ? TRuleProblem::None : TRuleProblem::NoWeekday;
    case rtMonthly: return (rule.rrmonthPattern & kMonthBits) ? TRuleProblem::None : TRuleProblem::NoMonth;
    case rtYearlyByDate:
        // The yearly rule needs both its month and its day to be non-zero.
        return rule.rrRCM && rule.rrRCD ? TRuleProblem::None : TRuleProblem::NoDate;
    case rtEveryN: return rule.rrInterval ? TRuleProblem::None : TRuleProblem::NoInterval;
    default: return TRuleProblem::None;
    }
}

QString RuleProblemText(TRuleProblem problem)
{
    const TProgramTexts &t = Texts();
    switch (problem) {
    case TRuleProblem::NoInterval: return t.LNG_RuleIntervalNeeded;
    case TRuleProblem::NoWeekday: return t.LNG_RuleWeekdayNeeded;
    case TRuleProblem::NoMonth: return t.LNG_RuleMonthNeeded;
    case TRuleProblem::NoDate: return t.LNG_RuleDateNeeded;
    case TRuleProblem::None: break;
    }
    // TRuleProblem::None gives an empty text, the same value CheckFields uses to mean the fields
    // are valid.
    return {};
}

} // namespace EventFields
