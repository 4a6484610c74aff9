// How a reminder pop-up reads the time left, where "Move to..." moves the
// event, and where pop-ups stand when several are open.
#include "editors/ReminderRules.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"

#include <gtest/gtest.h>

namespace {

// Combines an encoded date and an encoded time into one day-count value; hours and minutes default
// to zero, so dt(2026, 3, 9) is midnight, the form the table uses for whole-day events.
double dt(int y, int m, int d, int hh = 0, int mm = 0)
{
    return DayCount::combine(DayCount::encodeDate(y, m, d), DayCount::encodeTime(hh, mm));
}

// The "now" of most rows; their due times are set relative to it, so 12:05 is 5 minutes ahead and
// 11:50 is 10 minutes late.
const double kNoon = dt(2026, 3, 9, 12);

// One case for ReminderStateOf: a label for failure output, the due and current times, the
// importance flag, and the colour, missed flag and header text it must produce.
struct StateRow {
    const char *what;
    double due, now;
    bool important;
    TReminderColor color;
    bool missed;
    // A pointer to a member names the expected text without reading Texts() while the static table
    // is built; it is read only when the test runs.
    QString TProgramTexts::*header; // null: LNG_Days[1]
};

// Holds no state; each row passed to INSTANTIATE_TEST_SUITE_P below runs as its own test.
class ReminderStates : public ::testing::TestWithParam<StateRow> {};

TEST_P(ReminderStates, ColourMarkAndHeader)
{
    const StateRow &r = GetParam();
    // ReminderStateOf works from the two times and the flag alone, so each row can be checked on
    // its own.
    const TReminderState s = ReminderStateOf(r.due, r.now, r.important);
    EXPECT_EQ(s.color, r.color) << r.what;
    EXPECT_EQ(s.missed, r.missed) << r.what;
    // The header is built the same way for every row and gets a trailing colon before it is
    // compared.
    const QString header = r.header ? Texts().*r.header : Texts().LNG_Days[1];
    EXPECT_EQ(s.header, header + ":") << r.what;
}

using T = TProgramTexts;
// Traced from the rows: 5 minutes ahead reads "now" in green, and importance turns it red; 15, 30,
// 45, 90 and 130 minutes ahead each get their own header in yellow, and importance leaves 45
// minutes yellow; 131 minutes, one past the 130 row, falls to the general text; 9 minutes late
// still reads "now", while 10 minutes late is missed and red. A whole-day event stays green on its
// own day and is missed on any later day.
INSTANTIATE_TEST_SUITE_P(
    Table, ReminderStates,
    ::testing::Values(
        StateRow{"5 min ahead", dt(2026, 3, 9, 12, 5), kNoon, false, TReminderColor::Green, false, &T::LNG_Remind_Now},
        StateRow{"5 min ahead, important", dt(2026, 3, 9, 12, 5), kNoon, true, TReminderColor::Red, false,
                 &T::LNG_Remind_Now},
        StateRow{"45 min ahead", dt(2026, 3, 9, 12, 45), kNoon, false, TReminderColor::Yellow, false,
                 &T::LNG_Remind_1Hour},
        StateRow{"45 min ahead, important", dt(2026, 3, 9, 12, 45), kNoon, true, TReminderColor::Yellow, false,
                 &T::LNG_Remind_1Hour},
        StateRow{"15 min ahead", dt(2026, 3, 9, 12, 15), kNoon, false, TReminderColor::Yellow, false,
                 &T::LNG_Remind_15Minutes},
        StateRow{"30 min ahead", dt(2026, 3, 9, 12, 30), kNoon, false, TReminderColor::Yellow, false,
                 &T::LNG_Remind_30Minutes},
        StateRow{"90 min ahead", dt(2026, 3, 9, 13, 30), kNoon, false, TReminderColor::Yellow, false,
                 &T::LNG_Remind_15Hour},
        StateRow{"130 min ahead", dt(2026, 3, 9, 14, 10), kNoon, false, TReminderColor::Yellow, false,
                 &T::LNG_Remind_2Hours},
        StateRow{"131 min ahead", dt(2026, 3, 9, 14, 11), kNoon, false, TReminderColor::Yellow, false,
                 &T::LNG_Remind_Other},
        StateRow{"9 min late", dt(2026, 3, 9, 11, 51), kNoon, false, TReminderColor::Green, false,
                 &T::LNG_Remind_Now},
        StateRow{"10 min late", dt(2026, 3, 9, 11, 50), kNoon, false, TReminderColor::Red, true,
                 &T::LNG_Remind_Missed},
        StateRow{"whole day, evening of the day", dt(2026, 3, 9), dt(2026, 3, 9, 20), false, TReminderColor::Green,
                 false, nullptr},
        StateRow{"whole day, a later day", dt(2026, 3, 9), dt(2026, 3, 10, 9), false, TReminderColor::Red, true,
                 &T::LNG_Remind_Missed}));

// ReminderLook returns a reference to the fixed look of one colour: picture names for the
// background and buttons, and colours compared as plain unsigned values.
TEST(ReminderLooks, EachStateHasItsPicturesAndColours)
{
    const TReminderLook &green = ReminderLook(TReminderColor::Green);
    EXPECT_STREQ(green.back, "Green");
    EXPECT_STREQ(green.laterPicture, "Green1");
    EXPECT_STREQ(green.continuePicture, "Green2");
    EXPECT_EQ(green.dateColor, 0x003E6647u);
    EXPECT_EQ(green.headerColor, 0x00004200u);
    EXPECT_EQ(green.iconBack, 0x0060B28Fu);
    const TReminderLook &red = ReminderLook(TReminderColor::Red);
    EXPECT_STREQ(red.back, "Red");
    // The red look uses the yellow picture for its later button rather than a red one.
    EXPECT_STREQ(red.laterPicture, "Yellow1");
    EXPECT_EQ(red.headerColor, 0x000B0B4Fu);
    EXPECT_EQ(red.buttonTextColor, 0x000B404Fu);
    EXPECT_STREQ(red.radioImages, "ImageListRadioRed");
    const TReminderLook &yellow = ReminderLook(TReminderColor::Yellow);
    EXPECT_STREQ(yellow.back, "Yellow");
    EXPECT_EQ(yellow.dateColor, 0x00116795u);
    EXPECT_EQ(yellow.iconBack, 0x005FC3DEu);
}

// One case for SnoozedTime: the menu item chosen, the times and flags it starts from, and the
// expected new time as a day count.
struct SnoozeRow {
    const char *what;
    TSnoozeItem item;
    TSnoozeInput in;
    double expected;
};

// Fills a TSnoozeInput field by field, so each table row states now, start, due and the two flags
// in that order on one line.
TSnoozeInput input(double now, double start, double due, bool repeated, bool missed)
{
    TSnoozeInput in;
    in.now = now;
    in.start = start;
    in.due = due;
    in.repeated = repeated;
    in.missed = missed;
    return in;
}

class Snoozes : public ::testing::TestWithParam<SnoozeRow> {};

TEST_P(Snoozes, NewTime)
{
    const SnoozeRow &r = GetParam();
    // Day counts are fractions of a day, so minutes added as fractions rarely give an exact
    // double; a tolerance of 1e-7 day is well under a second.
    EXPECT_NEAR(SnoozedTime(r.item, r.in), r.expected, 1e-7) << r.what;
}

// The due time of the missed and repeated rows, three hours before kNoon.
const double kNine = dt(2026, 3, 9, 9);
// Traced: an early reminder at 12:45 for a 13:00 start counts 5 minutes from the start, giving
// 13:05 rather than 12:50. A missed one counts from now, giving 12:15 rather than 9:15. Whole-day
// items count minutes from now, and "tomorrow" lands on midnight of 10 March. "After tomorrow"
// keeps the noon time on 11 March. A repeated event counts from the occurrence due at 9:00, not
// from the series start on 1 March, so a week later is 16 March 9:00.
INSTANTIATE_TEST_SUITE_P(
    Table, Snoozes,
    ::testing::Values(
        SnoozeRow{"plain, at its start", TSnoozeItem::N15Minutes, input(kNoon, kNoon, kNoon, false, false),
                  dt(2026, 3, 9, 12, 15)},
        SnoozeRow{"plain, early reminder: from the start", TSnoozeItem::N5Minutes,
                  input(dt(2026, 3, 9, 12, 45), dt(2026, 3, 9, 13), dt(2026, 3, 9, 13), false, false),
                  dt(2026, 3, 9, 13, 5)},
        SnoozeRow{"plain, 2 hours", TSnoozeItem::N2Hours, input(kNoon, kNoon, kNoon, false, false),
                  dt(2026, 3, 9, 14)},
        SnoozeRow{"plain, missed: from now", TSnoozeItem::N15Minutes, input(kNoon, kNine, kNine, false, true),
                  dt(2026, 3, 9, 12, 15)},
        SnoozeRow{"plain, missed, tomorrow morning", TSnoozeItem::NOnTomorrowMorning,
                  input(kNoon, kNine, kNine, false, true), dt(2026, 3, 10, 9)},
        SnoozeRow{"plain, whole day: minutes from now", TSnoozeItem::N30Minutes,
                  input(kNoon, dt(2026, 3, 9), dt(2026, 3, 9), false, false), dt(2026, 3, 9, 12, 30)},
        SnoozeRow{"plain, whole day, tomorrow", TSnoozeItem::NTomorrow,
                  input(kNoon, dt(2026, 3, 9), dt(2026, 3, 9), false, false), dt(2026, 3, 10)},
        SnoozeRow{"plain, day after tomorrow", TSnoozeItem::NAfterTomorrow, input(kNoon, kNoon, kNoon, false, false),
                  dt(2026, 3, 11, 12)},
        SnoozeRow{"repeated: from the occurrence, not the series", TSnoozeItem::N15Minutes,
                  input(dt(2026, 3, 9, 9, 1), dt(2026, 3, 1, 9), kNine, true, false), dt(2026, 3, 9, 9, 15)},
        SnoozeRow{"repeated, next week", TSnoozeItem::NOnWeek,
                  input(dt(2026, 3, 9, 9, 1), dt(2026, 3, 1, 9), kNine, true, false), dt(2026, 3, 16, 9)},
        SnoozeRow{"repeated, missed: from now", TSnoozeItem::N1Hour,
                  input(kNoon, dt(2026, 3, 1, 9), kNine, true, true), dt(2026, 3, 9, 13)}));

TEST(SnoozeMenu, NineItemsWithSeparatorsAfterTwoHoursAndTheDayAfterTomorrow)
{
    // SnoozeItems gives the menu entries in their menu order, so index 0 is the first entry and
    // index 8 the last.
    const auto &items = SnoozeItems();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_STREQ(items[0].name, "N5Minutes");
    EXPECT_STREQ(items[8].name, "NOnWeek");
    // Names are gathered in menu order, so the comparison checks both which entries carry a
    // separator and in what order.
    std::vector<std::string> separated;
    for (const TSnoozeItemInfo &i : items)
        if (i.separatorAfter)
            separated.push_back(i.name);
    EXPECT_EQ(separated, (std::vector<std::string>{"N2Hours", "NAfterTomorrow"}));
}

// Pop-ups of 170 pixels opened one after the other on a 1080-pixel screen.
std::vector<int> stack(int count)
{
    // Holds the (x, top) of every pop-up already placed, so each StackedTarget call sees all
    // earlier ones.
    std::vector<QPoint> open;
    std::vector<int> tops;
    for (int i = 0; i < count; ++i) {
        // Arguments are the column's x, the bottom edge, the pop-up height and the open pop-ups;
        // the result is the top of the new one.
        const int top = StackedTarget(1660, 1080, 170, open);
        open.emplace_back(1660, top);
        tops.push_back(top);
    }
    return tops;
}

// 910 = 1080 - 170: the first pop-up sits with its bottom on the screen's bottom edge.
TEST(PopupStack, OnePopupStandsOnTheBaseLine) { EXPECT_EQ(stack(1), (std::vector<int>{910})); }

// Each new pop-up stands one height, 170, above the last: 910, 740, 570.
TEST(PopupStack, ThreeStackOneWindowHeightApart) { EXPECT_EQ(stack(3), (std::vector<int>{910, 740, 570})); }

TEST(PopupStack, TwelveStopBelowTheTopAndCoverTheHighest)
{
    // After 60, one more step would give -110, above the screen; the sixth and every later pop-up
    // get 60 again.
    EXPECT_EQ(stack(12), (std::vector<int>{910, 740, 570, 400, 230, 60, 60, 60, 60, 60, 60, 60}));
}

TEST(PopupStack, AClosedPlaceIsTakenAgain)
{
    // With a 1050 bottom the first place is 880; only 710 is taken, so the free 880 is returned.
    EXPECT_EQ(StackedTarget(1660, 1050, 170, {{1660, 710}}), 880);
    // 880 and 540 are taken and 710 between them is free, so the gap is filled before any place
    // higher up.
    EXPECT_EQ(StackedTarget(1660, 1050, 170, {{1660, 880}, {1660, 540}}), 710);
    // Another column does not count.
    EXPECT_EQ(StackedTarget(1660, 1050, 170, {{1000, 880}}), 880);
}

} // namespace
