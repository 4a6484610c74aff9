#include "scene/CompletionList.h"
#include "foundation/DayCount.h"

#include <gtest/gtest.h>

namespace {

double at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return DayCount::combine(DayCount::encodeDate(y, m, d), DayCount::encodeTime(hh, mm, ss));
}

TEST(CompletionList, WritesOneFixedForm)
{
    EXPECT_EQ(CompletionList::FormatEntry(at(2026, 3, 9, 7, 5, 3)), "09.03.2026 07:05:03");
    EXPECT_EQ(CompletionList::FormatEntry(at(2026, 3, 9)), "09.03.2026 00:00:00");
}

struct ParseCase {
    const char *text;
    double expected;
};

class CompletionEntries : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CompletionEntries, ReadInAnyForm)
{
    const auto v = CompletionList::ParseEntry(QString::fromUtf8(GetParam().text));
    ASSERT_TRUE(v.has_value()) << GetParam().text;
    EXPECT_DOUBLE_EQ(*v, GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Forms, CompletionEntries,
    ::testing::Values(ParseCase{"09.03.2026 07:05:03", at(2026, 3, 9, 7, 5, 3)},
        ParseCase{"9.3.2026 7:05", at(2026, 3, 9, 7, 5)},
        ParseCase{"09.03.2026", at(2026, 3, 9)},
        ParseCase{"2026-03-09 07:05:03", at(2026, 3, 9, 7, 5, 3)},
        ParseCase{"2026-03-09T07:05:03", at(2026, 3, 9, 7, 5, 3)},
        ParseCase{"3/9/2026 7:05:03 PM", at(2026, 3, 9, 19, 5, 3)},
        ParseCase{"25/12/2026 12:00:00 AM", at(2026, 12, 25, 0, 0, 0)},
        ParseCase{"09.03.26 07:05", at(2026, 3, 9, 7, 5)}));

TEST(CompletionList, UnreadableTextsAreRefused)
{
    EXPECT_FALSE(CompletionList::ParseEntry("yesterday"));
    EXPECT_FALSE(CompletionList::ParseEntry("31.02.2026 10:00"));
    EXPECT_FALSE(CompletionList::ParseEntry("09.03.2026 25:00"));
}

TEST(CompletionList, TogglesByMomentWhateverTheForm)
{
    CompletionList list;
    list.SetEntries({"2026-03-02 10:00:00", "garbage", "16.03.2026 10:00:00"});
    EXPECT_TRUE(list.Contains(at(2026, 3, 2, 10)));
    EXPECT_EQ(list.Entries().last(), "garbage") << "unreadable entries are kept, last";

    list.Toggle(at(2026, 3, 2, 10));
    EXPECT_FALSE(list.Contains(at(2026, 3, 2, 10)));
    list.Toggle(at(2026, 3, 9, 10));
    EXPECT_EQ(list.Entries(), QStringList({"09.03.2026 10:00:00", "16.03.2026 10:00:00", "garbage"}));
    list.Toggle(at(2026, 3, 9, 10));
    EXPECT_EQ(list.Entries(), QStringList({"16.03.2026 10:00:00", "garbage"}));
}

} // namespace
