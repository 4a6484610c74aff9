// What the event editors compute apart from their widgets: the remind-before
// choices, the time texts, the duration texts, the rule bits and the rules
// refused because they would never occur.
#include "editors/EventFields.h"
#include "editors/TimeField.h"
#include "foundation/DayCount.h"
#include "foundation/Langs.h"
#include "foundation/ProgramTexts.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace EventFields;
using Repetition::TRecurrenceRule;

// Day counts measure time in days, so one minute is 1/1440 of a day. For example, 15 * kMinute is
// the lead of the 15-minute choice.
constexpr double kMinute = 1.0 / 1440.0;

struct RemindCase {
    qint64 minutesBefore;
    int choice;
};

class RemindChoices : public ::testing::TestWithParam<RemindCase> {};

TEST_P(RemindChoices, MinutesBeforeTheStartGiveTheirChoice)
{
    const RemindCase c = GetParam();
    // The start is day 46000 at 10:00. Each case is checked both as a bare count of minutes and as
    // a start and reminder pair.
    const double start = 46000 + 10.0 / 24;
    EXPECT_EQ(RemindChoiceOfMinutes(c.minutesBefore), c.choice);
    EXPECT_EQ(RemindChoiceOf(start, start - c.minutesBefore * kMinute), c.choice);
}

// Only leads of 15, 30, 60 and 180 minutes have a choice of their own. Leads of 0, 14, 16, 120 and
// 1440 minutes are custom, and so is a negative lead, which means a reminder after the start.
INSTANTIATE_TEST_SUITE_P(Table, RemindChoices,
                         ::testing::Values(RemindCase{15, rc15Minutes}, RemindCase{30, rc30Minutes},
                                           RemindCase{60, rc1Hour}, RemindCase{180, rc3Hours},
                                           RemindCase{0, rcCustom}, RemindCase{14, rcCustom},
                                           RemindCase{16, rcCustom}, RemindCase{120, rcCustom},
                                           RemindCase{-15, rcCustom}, RemindCase{1440, rcCustom}));

TEST(RemindChoices, NoReminderIsNoChoiceAndAReminderAfterTheStartIsCustom)
{
    const double start = 46000.5;
    // A stored reminder of 0 means there is no reminder at all, whatever the start is.
    EXPECT_EQ(RemindChoiceOf(start, 0), rcNone);
    EXPECT_EQ(RemindChoiceOf(start, start + 15 * kMinute), rcCustom);
    // Stored a few milliseconds off its minute, a reminder keeps its choice.
    EXPECT_EQ(RemindChoiceOf(start, start - 15 * kMinute + 0.2 / 86400), rc15Minutes);
    // Both signs of a 0.2-second error keep the 15-minute choice, so the match tolerates small
    // stored errors rather than requiring exact equality.
    EXPECT_EQ(RemindChoiceOf(start, start - 15 * kMinute - 0.2 / 86400), rc15Minutes);
    // A minute less one second past the choice is no longer that choice.
    for (const double at : {46000.5, 46000 + 10.0 / 24, 45000 + 23.0 / 24 + 17 * kMinute, 46387.0}) {
        EXPECT_EQ(RemindChoiceOf(at, at - (15 * 60 + 59) / 86400.0), rcCustom) << at;
        EXPECT_EQ(RemindChoiceOf(at, at - (60 * 60 + 59) / 86400.0), rcCustom) << at;
        EXPECT_EQ(RemindChoiceOf(at, at - (15 * 60 + 58) / 86400.0), rc15Minutes) << at;
    }
    // RemindLead goes the other way, from a choice to its lead in days. Custom has no fixed lead
    // and gives 0.
    EXPECT_DOUBLE_EQ(RemindLead(rc3Hours), 180 * kMinute);
    EXPECT_EQ(RemindLead(rcCustom), 0);
}

struct TimeCase {
    const char *shown;
    int hour, minute;
};

class TimeTexts : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTexts, ReadOnTheTwentyFourHourClock)
{
    const TimeCase c = GetParam();
    EXPECT_DOUBLE_EQ(ReadTime(QString::fromLatin1(c.shown)), DayCount::encodeTime(c.hour, c.minute))
        << c.shown;
}

// In the hour place a blank is dropped, so " 9" and "9 " both read 9, but in the minute place "3 "
// reads 30. Any text that does not fit the 24-hour clock, such as 24:00, 12:60, a 12-hour time or
// letters, reads as 0, the same as a blank or empty field.
INSTANTIATE_TEST_SUITE_P(Table, TimeTexts,
                         ::testing::Values(TimeCase{"09:30", 9, 30}, TimeCase{"23:59", 23, 59},
                                           TimeCase{"14:05", 14, 5}, TimeCase{" 9:30", 9, 30}, TimeCase{"09:3 ", 9, 30},
                                           TimeCase{"9 :30", 9, 30}, TimeCase{"7 :  ", 7, 0},
                                           TimeCase{"  :  ", 0, 0}, TimeCase{"", 0, 0},
                                           TimeCase{"24:00", 0, 0}, TimeCase{"12:60", 0, 0},
                                           TimeCase{"2:30 PM", 0, 0}, TimeCase{"ab:cd", 0, 0}));

// What the user types into the real field, key by key, and what it reads.
struct TypedTimeCase {
    const char *typed;
    // This records whether Typed() should report input, which is separate from the time that is
    // read.
    bool typedAnything;
    int hour, minute;
};

class TypedTimes : public ::testing::TestWithParam<TypedTimeCase> {};

TEST_P(TypedTimes, ReadAsTheUserMeantThem)
{
    const TypedTimeCase c = GetParam();
    QWidget window;
    TTimeEdit field(&window, "edtStartTime", QRect(0, 0, 80, 21));
    window.show();
    // The window is shown and the edit given focus before typing so the key clicks reach it. With
    // the cursor set to 0, typing starts in the first place of the field.
    field.Edit()->setFocus();
    field.Edit()->setCursorPosition(0);
    QTest::keyClicks(field.Edit(), QString::fromLatin1(c.typed));
    EXPECT_EQ(field.Typed(), c.typedAnything) << c.typed << " shows \"" << field.ShownText().toStdString() << "\"";
    EXPECT_DOUBLE_EQ(field.Time(), DayCount::encodeTime(c.hour, c.minute))
        << c.typed << " shows \"" << field.ShownText().toStdString() << "\"";
}

// Typing "12:3" gives 12:30, matching the minute rule of ReadTime. "0930" with no colon typed
// still reads 9:30, and typing nothing reads 0 and counts as no input.
INSTANTIATE_TEST_SUITE_P(Table, TypedTimes,
                         ::testing::Values(TypedTimeCase{"9:30", true, 9, 30}, TypedTimeCase{"7:05", true, 7, 5},
                                           TypedTimeCase{"09:30", true, 9, 30}, TypedTimeCase{"12:3", true, 12, 30},
                                           TypedTimeCase{"23:59", true, 23, 59}, TypedTimeCase{"7", true, 7, 0},
                                           TypedTimeCase{"", false, 0, 0}, TypedTimeCase{"0930", true, 9, 30}));

TEST(TimeTexts, AreWrittenAsHoursAndMinutes)
{
    // Seconds are cut, not rounded, so 14:30:59 shows 14:30. The whole-day part, 46000, plays no
    // part in the text.
    EXPECT_EQ(TimeText(46000 + DayCount::encodeTime(14, 30, 59)), QStringLiteral("14:30"));
    EXPECT_EQ(TimeText(46000 + DayCount::encodeTime(7, 5)), QStringLiteral("07:05"));
    EXPECT_EQ(TimeText(46000), QStringLiteral("00:00"));
    // A field holding only the blank mask counts as untyped, while a single digit makes it typed.
    EXPECT_FALSE(TimeTyped(QStringLiteral("  :  ")));
    EXPECT_TRUE(TimeTyped(QStringLiteral(" 9:  ")));
}

struct DurationCase {
    int days, hours, minutes;
    const char *text;
};

class DurationTexts : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTexts, NameWeeksDaysHoursAndMinutes)
{
    const DurationCase c = GetParam();
    // The plural words come first (weeks to minutes), then the singular ones in the same order.
    const TDurationWords words{QStringLiteral("weeks"), QStringLiteral("days"), QStringLiteral("hours"),
                               QStringLiteral("minutes"), QStringLiteral("week"), QStringLiteral("day"),
                               QStringLiteral("hour"), QStringLiteral("minute")};
    // Adds the parts up as days. For example, 1 day 2 hours 30 minutes is 1 + 2/24 + 30/1440.
    const double days = c.days + c.hours / 24.0 + c.minutes * kMinute;
    EXPECT_EQ(DurationText(days, words), QString::fromLatin1(c.text));
}

// Zero parts are skipped ("2 days 5 minutes"), and a zero duration gives an empty text. Once weeks
// appear, hours and minutes are left out, as in 10 days 5 hours reading "1 week 3 days". At two
// weeks the extra day goes too: 15 days reads "2 weeks", but 8 days reads "1 week 1 day".
INSTANTIATE_TEST_SUITE_P(Table, DurationTexts,
                         ::testing::Values(DurationCase{1, 2, 30, "1 day 2 hours 30 minutes"},
                                           DurationCase{10, 5, 0, "1 week 3 days"},
                                           DurationCase{15, 0, 0, "2 weeks"},
                                           DurationCase{0, 0, 45, "45 minutes"},
                                           DurationCase{7, 3, 10, "1 week"},
                                           DurationCase{0, 3, 0, "3 hours"},
                                           DurationCase{2, 0, 5, "2 days 5 minutes"},
                                           DurationCase{0, 1, 1, "1 hour 1 minute"},
                                           DurationCase{8, 0, 0, "1 week 1 day"},
                                           DurationCase{0, 0, 0, ""}));

// A language without words of its own for a count of one takes its plural ones.
TEST(DurationTexts, WithoutSingularWordsThePluralOnesStand)
{
    const TDurationWords words{QStringLiteral("нед."), QStringLiteral("дн."), QStringLiteral("ч."),
                               QStringLiteral("мин."), {}, {}, {}, {}};
    // All four singular words are empty, so 1 day 1 hour 1 minute is written with the plural
    // forms.
    EXPECT_EQ(DurationText(1 + 1.0 / 24 + kMinute, words), QStringLiteral("1 дн. 1 ч. 1 мин."));
}

// The English language file has its words for one.
TEST(DurationTexts, TheEnglishFileSaysOneDayAndOneHour)
{
    const auto internal = ReadLanguageFile(TestEnv::sourceDir() + QStringLiteral("/data/Langs/English/"),
                                           QStringLiteral("Internal.ini"));
    ASSERT_TRUE(internal);
    TProgramTexts &t = Texts();
    // Texts() is shared by every test, so a copy is taken here and put back at the end. The
    // EXPECTs in between do not stop the test, so the restore still runs if they fail.
    const TProgramTexts saved = t;
    ReadInternalTexts(*internal, t);
    EXPECT_EQ(DurationText(1 + 1.0 / 24), QStringLiteral("1 day 1 hour"));
    // 14 days and 1 minute reads "2 weeks": the minute is dropped, as in the table.
    EXPECT_EQ(DurationText(14 + kMinute), QStringLiteral("2 weeks"));
    t = saved;
}

TEST(DurationTexts, RoundToWholeMinutes)
{
    const TDurationWords words{QStringLiteral("w"), QStringLiteral("d"), QStringLiteral("h"), QStringLiteral("m"), {}, {}, {}, {}};
    // A duration a hair below 45 minutes (as day-count arithmetic leaves it)
    // is 45 minutes, not 44; 29.6 seconds is no minute at all.
    EXPECT_EQ(DurationText(45 * kMinute - 1e-9, words), QStringLiteral("45 m"));
    EXPECT_EQ(DurationText(1.0 / 24 - 1e-10, words), QStringLiteral("1 h"));
    // 29.6 seconds rounds to zero minutes and so gives an empty text, and so does a negative
    // duration.
    EXPECT_EQ(DurationText(29.6 / 86400, words), QString());
    EXPECT_EQ(DurationText(-1, words), QString());
}

TEST(DurationTexts, TakeTheLanguagesWords)
{
    TProgramTexts &t = Texts();
    const TProgramTexts saved = t;
    // Only the plural hour word is replaced. DurationText without a words argument reads the
    // global texts, so 2/24 of a day becomes "2 ч.".
    t.LNG_Hours = QStringLiteral("ч.");
    EXPECT_EQ(DurationText(2.0 / 24), QStringLiteral("2 ч."));
    t = saved;
}

TEST(RuleBits, WeekdayBoxesAreMondayFirstAndBitsSundayFirst)
{
    // Box i maps to bit 1 << ((i + 1) % 7). So box 0 (Monday) is bit 1 = 2, box 5 (Saturday) is
    // bit 6 = 64, and box 6 (Sunday) is bit 0 = 1.
    EXPECT_EQ(WeekdayBitOfBox(0), 2);  // Monday
    EXPECT_EQ(WeekdayBitOfBox(5), 64); // Saturday
    EXPECT_EQ(WeekdayBitOfBox(6), 1);  // Sunday
    // Monday and Sunday are 3, and 3 gives back those two boxes.
    EXPECT_EQ(WeekdayBits({true, false, false, false, false, false, true}), 3);
    EXPECT_EQ(WeekdayBoxes(3), (std::array<bool, 7>{true, false, false, false, false, false, true}));
    // Every seven-bit value from 0 to 127 survives the trip from bits to boxes and back.
    for (int bits = 0; bits < 128; ++bits)
        EXPECT_EQ(WeekdayBits(WeekdayBoxes(uint8_t(bits))), bits);
    // An ISO weekday n maps to bit 1 << (n % 7), so Friday (5) is 32 and Sunday (7) is 1. With no
    // bits set, the result is 0, meaning no day.
    EXPECT_EQ(WeekdayBitOfIso(5), 32); // Friday
    EXPECT_EQ(IsoWeekdayOfBits(32), 5);
    EXPECT_EQ(IsoWeekdayOfBits(1), 7);
    EXPECT_EQ(IsoWeekdayOfBits(0), 0);
}

TEST(RuleBits, MonthBoxesAreJanuaryFirst)
{
    std::array<bool, 12> november{};
    november[10] = true;
    // Month box i is bit 1 << i, so November, box 10, is 1024.
    EXPECT_EQ(MonthBits(november), 1024);
    EXPECT_EQ(MonthBoxes(1024), november);
    // The values checked include no month, January only, December only, all twelve (4095) and
    // every other month (0x555).
    for (int bits : {0, 1, 2048, 4095, 0x555})
        EXPECT_EQ(MonthBits(MonthBoxes(uint16_t(bits))), bits);
    // HighestMonth returns the 1-based month of the highest set bit: 1024 | 2 holds February and
    // November, so it gives 11. With no bits it gives 0.
    EXPECT_EQ(HighestMonth(1024 | 2), 11);
    EXPECT_EQ(HighestMonth(0), 0);
    // Days 1 to 7 fall in week 1 and day 29 in week 5, which fits (day - 1) / 7 + 1.
    EXPECT_EQ(WeekOfMonth(1), 1);
    EXPECT_EQ(WeekOfMonth(7), 1);
    EXPECT_EQ(WeekOfMonth(29), 5);
}

struct RuleCase {
    TRecurrenceRule rule;
    TRuleProblem problem;
};

// Builds a rule with only its type set and every other field left at its default, which is what
// makes most of the table's cases incomplete.
TRecurrenceRule Rule(uint8_t type)
{
    TRecurrenceRule r;
    r.ruleType = type;
    return r;
}

// Takes a copy of the rule, changes it with the given function and returns it. The table's lambdas
// capture nothing, so they convert to this plain function pointer.
TRecurrenceRule With(TRecurrenceRule r, void (*set)(TRecurrenceRule &))
{
    set(r);
    return r;
}

class RuleChecks : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleChecks, RefuseRulesThatNeverOccur)
{
    EXPECT_EQ(CheckRule(GetParam().rule), GetParam().problem);
}

// Each rule type is checked once bare and once with the one field it needs. None and daily need
// nothing, and weekly needs a weekday, monthly a month, yearly by date a month and day, and
// every-N an interval. The comma in the yearly lambda sets both fields, so 29 February is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleChecks,
    ::testing::Values(
        RuleCase{Rule(Repetition::rtNone), TRuleProblem::None},
        RuleCase{Rule(Repetition::rtDaily), TRuleProblem::None},
        RuleCase{Rule(Repetition::rtWeekly), TRuleProblem::NoWeekday},
        RuleCase{With(Rule(Repetition::rtWeekly), [](TRecurrenceRule &r) { r.rrweekPattern = 1; }),
                 TRuleProblem::None},
        RuleCase{Rule(Repetition::rtMonthly), TRuleProblem::NoMonth},
        RuleCase{With(Rule(Repetition::rtMonthly), [](TRecurrenceRule &r) { r.rrmonthPattern = 2048; }),
                 TRuleProblem::None},
        RuleCase{Rule(Repetition::rtYearlyByDate), TRuleProblem::NoDate},
        RuleCase{With(Rule(Repetition::rtYearlyByDate), [](TRecurrenceRule &r) { r.rrRCM = 2, r.rrRCD = 29; }),
                 TRuleProblem::None},
        RuleCase{Rule(Repetition::rtEveryN), TRuleProblem::NoInterval},
        RuleCase{With(Rule(Repetition::rtEveryN), [](TRecurrenceRule &r) { r.rrInterval = 1; }),
                 TRuleProblem::None}));

TEST(RuleChecks, EachProblemHasItsText)
{
    // No problem has no text. The other problems map to their LNG_ texts, but the month text is
    // only checked for being non-empty.
    EXPECT_EQ(RuleProblemText(TRuleProblem::None), QString());
    EXPECT_EQ(RuleProblemText(TRuleProblem::NoInterval), Texts().LNG_RuleIntervalNeeded);
    EXPECT_EQ(RuleProblemText(TRuleProblem::NoWeekday), Texts().LNG_RuleWeekdayNeeded);
    EXPECT_FALSE(Texts().LNG_RuleMonthNeeded.isEmpty());
}

} // namespace
