#pragma once
#include "scene/Repetition.h"

#include <QString>
#include <array>
#include <cstdint>

// What the event editors compute from their fields, apart from the widgets:
// the remind-before choices, the time texts, the duration text and the rule
// bits. Times are always hours and minutes on the 24-hour clock ("hh:nn"),
// whatever the desktop's own time format, so a time written into a field
// always reads back.
namespace EventFields {

// The remind-before choices: the Tag of cmbRemindIn and of the PopupRemind items.
enum TRemindChoice : int {
    rcNone = -1,
    rc15Minutes = 0,
    rc30Minutes = 1,
    rc1Hour = 2,
    rc3Hours = 3,
    rcCustom = 4,
};

// The choice of a reminder given so many whole minutes before the start:
// 15, 30, 60 and 180 are the fixed choices, any other count the custom one.
int RemindChoiceOfMinutes(qint64 minutes);
// The choice a stored reminder loads as: none without a reminder, else by the
// whole minutes between the reminder and one second after the start.
int RemindChoiceOf(double start, double remindOn);
// How long before the start a fixed choice reminds, in days; 0 for the others.
double RemindLead(int choice);

// "hh:nn" of a date-time's time of day.
QString TimeText(double dateTime);
// Whether a time field holds anything typed (its shown text with a digit).
bool TimeTyped(const QString &shownText);
// A time field's shown text with its blanks as "0" ("9 :3 " is 09:30).
QString TimeWithZeros(const QString &shownText);
// The time of day a field's shown text stands for: hours 0-23 and minutes
// 0-59 on the 24-hour clock; empty, partial or unreadable text is 00:00.
double ReadTime(const QString &shownText);

// The words of the duration text (the language's): the plural ones, then
// those for a count of one (the plural one where a language has none).
struct TDurationWords {
    QString weeks, days, hours, minutes;
    QString week, day, hour, minute;
};
TDurationWords LanguageDurationWords();
// The duration menu's text of a duration in days, counted in whole minutes:
// "1 day 2 hours 30 minutes", "1 week 3 days", "2 weeks", "45 minutes";
// a duration of no whole minute (or below none) is empty.
QString DurationText(double days, const TDurationWords &words = LanguageDurationWords());

// The weekday check boxes in the order they stand, Monday first, and their
// bits in the rule (Sunday 1, Monday 2 ... Saturday 64).
constexpr int kWeekdayBoxes = 7;
uint8_t WeekdayBitOfBox(int mondayFirstIndex);
uint8_t WeekdayBits(const std::array<bool, kWeekdayBoxes> &mondayFirst);
std::array<bool, kWeekdayBoxes> WeekdayBoxes(uint8_t bits);
// Month bits: January 1 ... December 2048.
constexpr int kMonthBoxes = 12;
uint16_t MonthBits(const std::array<bool, kMonthBoxes> &januaryFirst);
std::array<bool, kMonthBoxes> MonthBoxes(uint16_t bits);
// The month (1-12) of the highest bit set; 0 for none.
int HighestMonth(uint16_t bits);
// The weekday (1 Monday ... 7 Sunday) of the lowest weekday bit; 0 for none.
int IsoWeekdayOfBits(uint8_t bits);
uint8_t WeekdayBitOfIso(int isoWeekday);
// Which of its weekday a day is in its month: 1-5 (days 29-31 the fifth).
int WeekOfMonth(int dayOfMonth);

// Why a rule cannot be stored: one that would never occur. Each names the
// program text shown in the message label.
enum class TRuleProblem {
    None,
    NoInterval, // every N with N empty or 0
    NoWeekday,  // weekly on no weekday
    NoMonth,    // monthly in no month
    NoDate,     // yearly by date without a day and month
};
TRuleProblem CheckRule(const Repetition::TRecurrenceRule &rule);
QString RuleProblemText(TRuleProblem problem);

} // namespace EventFields
