/*
 * These tests check the program's date and time formats: analysing and normalising format strings,
 * choosing the program formats from options or a locale, writing moments by pattern, reading dates
 * and times, and writing then reading back. Moments are day counts held as doubles: whole days
 * count from 30 December 1899, and the fraction is the time of day. Many tests change the
 * program-wide settings through InitDateFormats. Fixtures derived from InitFormatsTest save those
 * settings and restore them in TearDown, while the tests at the end outside the namespace reset to
 * the C locale themselves.
 */
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using DayCount::encodeDate;
using DayCount::encodeDateTime;
using DayCount::encodeTime;

// ------------------------------------------------------- format analysis

struct NormalCase {
    const char *in;
    const char *out;
};

class NormalizeTest : public ::testing::TestWithParam<NormalCase> {};

TEST_P(NormalizeTest, TwoDigitDayAndMonthFourDigitYear)
{
    EXPECT_EQ(NormalizeDateFormat(GetParam().in).toStdString(), GetParam().out);
}

// The cases show what normalising does. It widens d and M to two letters and every year to four,
// and turns month names into numbers. It drops a time part and a trailing separator, keeps letter
// case and quoted text, and leaves an empty format empty.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeTest,
    ::testing::Values(NormalCase{"d/M/yy", "dd/MM/yyyy"}, NormalCase{"yyyy-MM-dd", "yyyy-MM-dd"},
                      NormalCase{"d. MMMM yyyy", "dd. MM yyyy"}, NormalCase{"dd.MM.yyyy hh:nn", "dd.MM.yyyy"},
                      NormalCase{"d.M.yyyy", "dd.MM.yyyy"}, NormalCase{"M/d/yy", "MM/dd/yyyy"},
                      NormalCase{"yy/MM/dd", "yyyy/MM/dd"}, NormalCase{"ddMMyyyy", "ddMMyyyy"},
                      NormalCase{"D.m.Y", "DD.mm.YYYY"}, NormalCase{"yyyy. MM. dd.", "yyyy. MM. dd"},
                      NormalCase{"dd MMM yyyy", "dd MM yyyy"}, NormalCase{"", ""},
                      NormalCase{"\"day\" d.M.y", "\"day\" dd.MM.yyyy"}));

struct OrderCase {
    const char *format;
    bool dayFirst;
    char16_t separator;
};

class FormatOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FormatOrderTest, DayOrderAndSeparator)
{
    EXPECT_EQ(DayBeforeMonth(GetParam().format), GetParam().dayFirst);
    EXPECT_EQ(GetDateSeparatorOf(GetParam().format), QChar(GetParam().separator));
}

// The d before the M in "yyyy-dd-MM" makes the day first. With no separator between fields, or no
// fields at all, the result falls back to day first and '.'. In "Mdy", the M before the d gives
// month first.
INSTANTIATE_TEST_SUITE_P(Cases, FormatOrderTest,
    ::testing::Values(OrderCase{"dd.MM.yyyy", true, u'.'}, OrderCase{"MM/dd/yyyy", false, u'/'},
                      OrderCase{"yyyy-MM-dd", false, u'-'}, OrderCase{"yyyy-dd-MM", true, u'-'},
                      OrderCase{"ddMMyyyy", true, u'.'}, OrderCase{"", true, u'.'},
                      OrderCase{"yyyy", true, u'.'}, OrderCase{"DD MM YYYY", true, u' '},
                      OrderCase{"Mdy", false, u'.'}));

struct QtCase {
    const char *qt;
    const char *ours;
};

class QtPatternTest : public ::testing::TestWithParam<QtCase> {};

TEST_P(QtPatternTest, ConvertsToOurLetters)
{
    EXPECT_EQ(PatternFromQtFormat(QString::fromUtf8(GetParam().qt)).toStdString(), GetParam().ours);
}

// Qt's H becomes h, Qt's minutes mm become nn, and AP becomes ampm. Single-quoted text becomes
// double-quoted, with a doubled '' standing for one quote. Qt's zone letter t is dropped, but its
// blank is kept.
INSTANTIATE_TEST_SUITE_P(Cases, QtPatternTest,
    ::testing::Values(QtCase{"M/d/yy", "M/d/yy"}, QtCase{"HH:mm:ss", "hh:nn:ss"}, QtCase{"h:mm AP", "h:nn ampm"},
                      QtCase{"d.MM.yy 'г'.", "d.MM.yy \"г\"."}, QtCase{"HH:mm:ss t", "hh:nn:ss "},
                      QtCase{"h 'o''clock'", "h \"o'clock\""}, QtCase{"dddd, d MMMM yyyy", "dddd, d MMMM yyyy"}));

// --------------------------------------------------------- program formats

class InitFormatsTest : public ::testing::Test
{
protected:
    // The program-wide settings as they stood before the test, put back in TearDown so that later
    // tests see them unchanged.
    TFormatSettings saved = FormatSettings();
    void TearDown() override { SetFormatSettings(saved); }
};

struct InitCase {
    const char *name;
    bool custom;
    const char *customFormat;
    const char *locale;
    const char *shortDate;
    char16_t separator;
    const char *dayMonth;
};

class InitFormatsTable : public InitFormatsTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitFormatsTable, SetsTheProgramFormats)
{
    const InitCase &c = GetParam();
    // The custom format counts only when custom is on. Whichever format wins, the cases expect the
    // times fixed to hh:nn with ':', whatever the locale.
    InitDateFormats(c.custom, c.customFormat, QLocale(c.locale));
    EXPECT_EQ(FormatSettings().ShortDateFormat.toStdString(), c.shortDate);
    EXPECT_EQ(FormatSettings().DateSeparator, QChar(c.separator));
    EXPECT_EQ(DayMonthFormat().toStdString(), c.dayMonth);
    EXPECT_EQ(FormatSettings().TimeSeparator, QChar(u':'));
    EXPECT_EQ(FormatSettings().ShortTimeFormat, "hh:nn");
    EXPECT_EQ(FormatSettings().LongTimeFormat, "hh:nn");
}

// The day-month format follows the short date's order and separator: "yy/MM/dd" becomes
// "yyyy/MM/dd", is month first and gives "MM/dd". "ddMMyyyy" keeps its touching fields but gets
// '.' as its separator and "dd.MM".
INSTANTIATE_TEST_SUITE_P(Cases, InitFormatsTable,
    ::testing::Values(
        InitCase{"customMonthFirst", true, "MM/dd/yyyy", "de_DE", "MM/dd/yyyy", u'/', "MM/dd"},
        InitCase{"customWithoutSeparators", true, "ddMMyyyy", "en_US", "ddMMyyyy", u'.', "dd.MM"},
        InitCase{"customYearFirst", true, "yy/MM/dd", "de_DE", "yyyy/MM/dd", u'/', "MM/dd"},
        InitCase{"customIgnoredWhenOff", false, "MM/dd/yyyy", "de_DE", "dd.MM.yyyy", u'.', "dd.MM"},
        InitCase{"localeGerman", false, "", "de_DE", "dd.MM.yyyy", u'.', "dd.MM"},
        InitCase{"localeUs", false, "", "en_US", "MM/dd/yyyy", u'/', "MM/dd"},
        InitCase{"localeJapanese", false, "", "ja_JP", "yyyy/MM/dd", u'/', "MM/dd"},
        // Its fields stand apart by blanks alone: the program writes "." there.
        InitCase{"localeC", false, "", "C", "dd.MM.yyyy", u'.', "dd.MM"},
        // An empty custom format takes the default one; one without a year cannot
        // be read back and leaves the locale's format in force.
        InitCase{"customEmpty", true, "  ", "en_US", "dd.MM.yyyy", u'.', "dd.MM"},
        InitCase{"customWithoutYear", true, "dd.MM", "de_DE", "dd.MM.yyyy", u'.', "dd.MM"}),
    [](const auto &info) { return std::string(info.param.name); });

struct LocaleDateCase {
    const char *locale;
    const char *written; // 17 December 2026
};

class LocaleDates : public InitFormatsTest, public ::testing::WithParamInterface<LocaleDateCase> {};

// Every locale's dates are written with a separator between their numbers,
// and read back.
TEST_P(LocaleDates, AreWrittenWithASeparator)
{
    // Custom formats are off here, so the locale's own short date format is used.
    InitDateFormats(false, {}, QLocale(GetParam().locale));
    const double day = DayCount::encodeDate(2026, 12, 17);
    EXPECT_EQ(DateToStr(day).toStdString(), GetParam().written) << FormatSettings().ShortDateFormat.toStdString();
    // The fallback is 0, so getting the day back shows the text was really read and the fallback
    // was not used.
    EXPECT_EQ(StrToDate(DateToStr(day), 0), day);
    EXPECT_FALSE(FormatSettings().DateSeparator.isSpace());
    // A four-letter day-month format would be "ddMM", with nothing between the fields.
    EXPECT_NE(DayMonthFormat().size(), 4) << "the day and month alone stand apart too";
}

// For hu_HU, "2026. 12. 17" shows that the locale format's trailing dot is dropped when dates are
// written.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleDates,
    ::testing::Values(LocaleDateCase{"C", "17.12.2026"}, LocaleDateCase{"en_US", "12/17/2026"},
                      LocaleDateCase{"en_GB", "17/12/2026"}, LocaleDateCase{"de_DE", "17.12.2026"},
                      LocaleDateCase{"ru_RU", "17.12.2026"}, LocaleDateCase{"ja_JP", "2026/12/17"},
                      LocaleDateCase{"sv_SE", "2026-12-17"}, LocaleDateCase{"fr_FR", "17/12/2026"},
                      LocaleDateCase{"hu_HU", "2026. 12. 17"}, LocaleDateCase{"nl_NL", "17-12-2026"},
                      LocaleDateCase{"en_DK", "17/12/2026"}, LocaleDateCase{"zh_CN", "2026/12/17"}),
    [](const auto &info) { return std::string(info.param.locale); });

struct SeparatedCase {
    const char *format;
    const char *separated;
};

TEST(SeparatedDateFormat, PutsTheSeparatorWhereFieldsTouchOrOnlyBlanksPartThem)
{
    // Fields parted only by blanks, or touching, get '.'. A blank beside an existing separator
    // takes that separator, so "dd-MM yyyy" becomes "dd-MM-yyyy". Quoted text already parts fields
    // and is left alone.
    for (const SeparatedCase &c : {SeparatedCase{"dd MM yyyy", "dd.MM.yyyy"}, SeparatedCase{"ddMMyyyy", "dd.MM.yyyy"},
                                   SeparatedCase{"yyyy  MM dd", "yyyy.MM.dd"}, SeparatedCase{"dd/MM/yyyy", "dd/MM/yyyy"},
                                   SeparatedCase{"dd-MM yyyy", "dd-MM-yyyy"}, SeparatedCase{"yyyy. MM. dd.", "yyyy. MM. dd."},
                                   SeparatedCase{"yyyy'x'MM'y'dd", "yyyy'x'MM'y'dd"}})
        EXPECT_EQ(SeparatedDateFormat(QString::fromUtf8(c.format)).toStdString(), c.separated) << c.format;
}

TEST_F(InitFormatsTest, ReadsTheOptionsOfASettingsFile)
{
    IniFile ini;
    // Both keys are needed. The flag without a format gives the default "dd.MM.yyyy", even for
    // en_US. A format without the flag is ignored, which leaves de_DE's own format in force.
    ini.setText("[OPTIONS]\r\nUseCustomDateFormat=1\r\nCustomDateFormat=MM/dd/yyyy\r\n");
    InitDateFormats(ini, QLocale("de_DE"));
    EXPECT_EQ(FormatSettings().ShortDateFormat, "MM/dd/yyyy");
    EXPECT_EQ(DayMonthFormat(), "MM/dd");

    ini.setText("[OPTIONS]\r\nUseCustomDateFormat=1\r\n");
    InitDateFormats(ini, QLocale("en_US"));
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.MM.yyyy");

    ini.setText("[OPTIONS]\r\nCustomDateFormat=MM/dd/yyyy\r\n");
    InitDateFormats(ini, QLocale("de_DE"));
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.MM.yyyy");
}

TEST_F(InitFormatsTest, NamesComeFromTheLocale)
{
    InitDateFormats(false, {}, QLocale("de_DE"));
    // Month names are counted from 0, so index 2 is March; day names start with Sunday at 0.
    EXPECT_EQ(FormatSettings().LongMonthNames.value(2), "März");
    EXPECT_EQ(FormatSettings().LongDayNames.value(0), "Sonntag");
}

TEST(FixedFormats, AreThoseOfProjectFiles)
{
    // The fixed set is independent of the locale and the options: dots in dates, colons in times,
    // seconds in the long time, and '.' as the decimal separator.
    const TFormatSettings &f = FixedFormatSettings();
    EXPECT_EQ(f.DateSeparator, QChar(u'.'));
    EXPECT_EQ(f.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(f.LongDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(f.TimeSeparator, QChar(u':'));
    EXPECT_EQ(f.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(f.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(f.DecimalSeparator, QChar(u'.'));
}

// ------------------------------------------------------------- formatting

// Thursday 5 March 2026, 14:07:09.045.
const double kMoment = encodeDateTime({2026, 3, 5}, {14, 7, 9, 45});

// Separators and AM/PM texts differ from the fixed set, so each output shows which separator or
// text its pattern letter took.
TFormatSettings dashSettings()
{
    TFormatSettings fs = FixedFormatSettings();
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u'.';
    fs.TimeAMString = "vorm.";
    fs.TimePMString = "nachm.";
    return fs;
}

struct FormatCase {
    const char *pattern;
    const char *expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FormatsTheMoment)
{
    // Written with the dash set, a ':' in the pattern comes out as '.' and a '/' as '-'.
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(GetParam().pattern), kMoment, dashSettings()).toStdString(),
              GetParam().expected);
}

// Letters work in either case. m or mm means minutes right after an hour field, even across a
// blank, and means the month after other fields ("hh:mm:ss mm" gives 07, then 03). am/pm and A/P
// switch to the 12-hour clock and keep their own case, while ampm writes the set's text. ddddd and
// c expand to the short date and to date plus long time. An unclosed quote runs to the end of the
// pattern, and other characters are copied.
INSTANTIATE_TEST_SUITE_P(Cases, FormatTest,
    ::testing::Values(
        FormatCase{"dd.mm.yyyy", "05.03.2026"}, FormatCase{"d/m/yy", "5-3-26"}, FormatCase{"DD.MM.YYYY", "05.03.2026"},
        FormatCase{"y yyy", "26 2026"}, FormatCase{"hh:mm", "14.07"}, FormatCase{"HH:MM", "14.07"},
        FormatCase{"hh mm", "14 07"}, FormatCase{"hh\"h\"mm", "14h07"}, FormatCase{"hh:nn:ss", "14.07.09"},
        FormatCase{"h:n:s", "14.7.9"}, FormatCase{"h:m", "14.7"}, FormatCase{"hh:mm:ss mm", "14.07.09 03"}, FormatCase{"hh dd mm", "14 05 03"}, FormatCase{"mm hh", "03 14"},
        FormatCase{"mmm mmmm", "Mar March"}, FormatCase{"MMM MMMM", "Mar March"},
        FormatCase{"ddd dddd", "Thu Thursday"}, FormatCase{"aaa aaaa", "Thu Thursday"},
        FormatCase{"zzz z", "045 45"}, FormatCase{"h:nn am/pm", "2.07 pm"}, FormatCase{"h:nn AM/PM", "2.07 PM"},
        FormatCase{"h A/P", "2 P"}, FormatCase{"hh ampm", "02 nachm."}, FormatCase{"am/pm h", "pm 2"},
        FormatCase{"'yyyy' \"/\"", "yyyy /"}, FormatCase{"ddddd", "05.03.2026"}, FormatCase{"dddddd", "05.03.2026"},
        FormatCase{"c", "05.03.2026 14.07.09"}, FormatCase{"t", "14.07"}, FormatCase{"tt", "14.07.09"},
        FormatCase{"x-q!", "x-q!"}, FormatCase{"", ""}, FormatCase{"'open", "open"}));

struct MomentCase {
    const char *name;
    double value;
    const char *pattern;
    const char *expected;
};

class FormatMomentTest : public ::testing::TestWithParam<MomentCase> {};

TEST_P(FormatMomentTest, Formats)
{
    EXPECT_EQ(FormatDateTime(GetParam().pattern, GetParam().value, FixedFormatSettings()).toStdString(),
              GetParam().expected);
}

// A negative value counts whole days back, and its fraction is still a forward time: -1.25 is one
// day before day zero, at 06:00. The 12-hour clock writes 0:30 as 12:30 am. A value within
// rounding of midnight becomes the next day. Years outside 1 to 9999, NaN and infinity write an
// empty string.
INSTANTIATE_TEST_SUITE_P(Cases, FormatMomentTest,
    ::testing::Values(
        MomentCase{"dayZero", 0.0, "dd.mm.yyyy hh:nn:ss", "30.12.1899 00:00:00"},
        MomentCase{"negativeWithTime", -1.25, "dd.mm.yyyy hh:nn", "29.12.1899 06:00"},
        MomentCase{"negativeWhole", -2.0, "dd.mm.yyyy dddd", "28.12.1899 Thursday"},
        MomentCase{"midnightTwelveHour", encodeTime(0, 30), "h:nn am/pm", "12:30 am"},
        MomentCase{"noonTwelveHour", encodeTime(12, 0), "hh:nn am/pm", "12:00 pm"},
        MomentCase{"wholeDayHasNoTime", encodeDate(2026, 3, 5), "c", "05.03.2026"},
        MomentCase{"roundsUpToNextDay", encodeDate(2026, 3, 5) + 0.99999999999, "dd.mm.yyyy hh:nn:ss.zzz",
                   "06.03.2026 00:00:00.000"},
        MomentCase{"firstYear", encodeDate(1, 1, 1), "dd.mm.yyyy", "01.01.0001"},
        MomentCase{"lastYear", encodeDate(9999, 12, 31) + 0.5, "dd.mm.yyyy", "31.12.9999"},
        MomentCase{"beyondTheCalendar", 1e12, "dd.mm.yyyy", ""},
        MomentCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), "dd.mm.yyyy", ""},
        MomentCase{"infinite", std::numeric_limits<double>::infinity(), "c", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FormatDateTime, ShortWords)
{
    const TFormatSettings &f = FixedFormatSettings();
    EXPECT_EQ(DateToStr(kMoment, f), "05.03.2026");
    // TimeToStr uses the long time format, so the seconds are shown.
    EXPECT_EQ(TimeToStr(kMoment, f), "14:07:09");
    EXPECT_EQ(DateTimeToStr(kMoment, f), "05.03.2026 14:07:09");
}

TEST(FormatDateTime, SetPatternsThatNameThemselvesEnd)
{
    TFormatSettings f = FixedFormatSettings();
    f.ShortDateFormat = "ddddd c";
    f.LongTimeFormat = "tt";
    // Only one level of the set's own patterns is expanded; a time that
    // writes nothing (as midnight does) comes without its blank.
    EXPECT_EQ(FormatDateTime("ddddd", kMoment, f), " ");
    EXPECT_EQ(FormatDateTime("c", kMoment, f), " ");
}

// ----------------------------------------------------------------- reading

TEST(TwoDigitYears, FollowTheCenturyWindow)
{
    // The result is the one year with those last two digits in the 100 years starting at now less
    // the window. For 2026 with 50, that range is 1976 to 2075, so 76 gives 1976 and 75 gives
    // 2075. For 2099 with 50 it is 2049 to 2148, so 48 gives 2148.
    EXPECT_EQ(ExpandTwoDigitYear(26, 2026, 50), 2026);
    EXPECT_EQ(ExpandTwoDigitYear(75, 2026, 50), 2075);
    EXPECT_EQ(ExpandTwoDigitYear(76, 2026, 50), 1976);
    EXPECT_EQ(ExpandTwoDigitYear(99, 2026, 50), 1999);
    EXPECT_EQ(ExpandTwoDigitYear(0, 2026, 50), 2000);
    EXPECT_EQ(ExpandTwoDigitYear(26, 2026, 0), 2026);
    EXPECT_EQ(ExpandTwoDigitYear(99, 2026, 0), 2099);
    EXPECT_EQ(ExpandTwoDigitYear(49, 2099, 50), 2049);
    EXPECT_EQ(ExpandTwoDigitYear(48, 2099, 50), 2148);
}

struct ReadCase {
    const char *name;
    const char *text;
    double expected; // NaN: not a date
};

const double kNo = std::numeric_limits<double>::quiet_NaN();

// For a NaN expectation, there must be no value; otherwise the value must lie within 1e-9 day,
// about 86 microseconds.
void expectRead(const std::optional<double> &got, double expected, const char *text)
{
    if (std::isnan(expected)) {
        // value_or(0) puts the wrongly read value into the message.
        EXPECT_FALSE(got.has_value()) << text << " read as " << got.value_or(0);
    } else {
        ASSERT_TRUE(got.has_value()) << text;
        EXPECT_NEAR(*got, expected, 1e-9) << text;
    }
}

class ReadDateTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDateTest, DayMonthYear)
{
    expectRead(TryStrToDate(QString::fromUtf8(GetParam().text), FixedFormatSettings()), GetParam().expected,
               GetParam().text);
}

// With the fixed dd.MM.yyyy set, blanks around fields and one trailing separator are accepted.
// Impossible dates, year 0, anything after the year (a time included), the wrong separator and an
// oversized number are refused.
INSTANTIATE_TEST_SUITE_P(Cases, ReadDateTest,
    ::testing::Values(ReadCase{"padded", "05.03.2026", encodeDate(2026, 3, 5)},
                      ReadCase{"short", "5.3.2026", encodeDate(2026, 3, 5)},
                      ReadCase{"blanks", " 5 . 3 . 2026 ", encodeDate(2026, 3, 5)},
                      ReadCase{"trailingSeparator", "5.3.2026.", encodeDate(2026, 3, 5)},
                      ReadCase{"beforeDayZero", "28.12.1899", -2.0},
                      ReadCase{"leapDay", "29.02.2024", encodeDate(2024, 2, 29)},
                      ReadCase{"noLeapDay", "29.02.2025", kNo}, ReadCase{"month13", "01.13.2026", kNo},
                      ReadCase{"dayZero", "00.01.2026", kNo}, ReadCase{"yearZero", "01.01.0000", kNo},
                      ReadCase{"garbageAfter", "05.03.2026x", kNo}, ReadCase{"timeAfter", "05.03.2026 10:00", kNo},
                      ReadCase{"wrongSeparator", "05/03/2026", kNo}, ReadCase{"empty", "", kNo},
                      ReadCase{"letters", "abc", kNo}, ReadCase{"oneNumber", "5", kNo},
                      ReadCase{"hugeNumber", "1234567890.1.2026", kNo}),
    [](const auto &info) { return std::string(info.param.name); });

// Field order follows the set's short date format. With a year-first format, two numbers are read
// as month and day of the current year. A blank separator accepts a run of blanks, and a time may
// follow.
TEST(ReadDate, OrderFollowsTheShortDateFormat)
{
    TFormatSettings us = FixedFormatSettings();
    us.ShortDateFormat = "MM/dd/yyyy";
    us.DateSeparator = u'/';
    expectRead(TryStrToDate("03/05/2026", us), encodeDate(2026, 3, 5), "us");
    expectRead(TryStrToDate("13/05/2026", us), kNo, "us month 13");

    TFormatSettings iso = FixedFormatSettings();
    iso.ShortDateFormat = "yyyy-MM-dd";
    iso.DateSeparator = u'-';
    expectRead(TryStrToDate("2026-03-05", iso), encodeDate(2026, 3, 5), "iso");
    expectRead(TryStrToDate("03-05", iso), encodeDate(DayCount::decodeDate(DayCount::today()).year, 3, 5), "iso");

    TFormatSettings blank = FixedFormatSettings();
    blank.ShortDateFormat = "dd MM yyyy";
    blank.DateSeparator = u' ';
    expectRead(TryStrToDate("05 03 2026", blank), encodeDate(2026, 3, 5), "blank");
    expectRead(TryStrToDateTime("05  03 2026 14:07", blank), encodeDateTime({2026, 3, 5}, {14, 7}), "blank");
}

TEST(ReadDate, MissingAndShortYears)
{
    const int year = DayCount::decodeDate(DayCount::today()).year;
    // A date without a year takes the current year.
    expectRead(TryStrToDate("05.03", FixedFormatSettings()), encodeDate(year, 3, 5), "no year");
    const auto two = TryStrToDate("05.03.26", FixedFormatSettings());
    ASSERT_TRUE(two.has_value());
    const int got = DayCount::decodeDate(*two).year;
    // The century a two-digit year lands in depends on the running date, so only the 100-year
    // range around the current year is checked.
    EXPECT_EQ(got % 100, 26);
    EXPECT_GE(got, year - 50);
    EXPECT_LT(got, year + 50);
    // Four digits are taken as written.
    expectRead(TryStrToDate("05.03.0026", FixedFormatSettings()), encodeDate(26, 3, 5), "year 26");
}

class ReadTimeTest : public ::testing::TestWithParam<ReadCase> {};

// Times use the dash set. Reading may stop after the hours, and a figure after the seconds is a
// fraction (".5" is 500 ms, ".045" is 45 ms). An AM/PM marker, English or the set's own, may come
// first or last, and 12 am is midnight. With a marker, hours 0 and 13 are refused, as are 24,
// minute 60, a dangling separator and trailing text.
TEST_P(ReadTimeTest, HoursMinutesSeconds)
{
    expectRead(TryStrToTime(QString::fromUtf8(GetParam().text), dashSettings()), GetParam().expected,
               GetParam().text);
}

// dashSettings: time separator ".", decimal separator ".", AM/PM texts "vorm."/"nachm.".
INSTANTIATE_TEST_SUITE_P(Cases, ReadTimeTest,
    ::testing::Values(ReadCase{"hoursOnly", "14", encodeTime(14, 0)},
                      ReadCase{"minutes", "14.07", encodeTime(14, 7)},
                      ReadCase{"seconds", "14.07.09", encodeTime(14, 7, 9)},
                      ReadCase{"milliseconds", "14.07.09.045", encodeTime(14, 7, 9, 45)},
                      ReadCase{"fraction", "14.07.09.5", encodeTime(14, 7, 9, 500)},
                      ReadCase{"pmAfter", "2.07 pm", encodeTime(14, 7)},
                      ReadCase{"pmBefore", "PM 2.07", encodeTime(14, 7)},
                      ReadCase{"ownPmText", "2.07 nachm.", encodeTime(14, 7)},
                      ReadCase{"midnight", "12.00 am", encodeTime(0, 0)},
                      ReadCase{"noon", "12.00 pm", encodeTime(12, 0)},
                      ReadCase{"thirteenPm", "13.00 pm", kNo}, ReadCase{"zeroAm", "0.00 am", kNo},
                      ReadCase{"hour24", "24.00", kNo}, ReadCase{"minute60", "14.60", kNo},
                      ReadCase{"danglingSeparator", "14.", kNo}, ReadCase{"garbage", "14.07 x", kNo},
                      ReadCase{"empty", "", kNo}),
    [](const auto &info) { return std::string(info.param.name); });

class ReadDateTimeTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadDateTimeTest, DateThenTimeOrTimeAlone)
{
    expectRead(TryStrToDateTime(QString::fromUtf8(GetParam().text), FixedFormatSettings()), GetParam().expected,
               GetParam().text);
}

// A time alone counts from day zero, and "29.12.1899 06:00" reads back as -1.25, the same value it
// is written from.
INSTANTIATE_TEST_SUITE_P(Cases, ReadDateTimeTest,
    ::testing::Values(ReadCase{"full", "05.03.2026 14:07:09", encodeDateTime({2026, 3, 5}, {14, 7, 9})},
                      ReadCase{"dateOnly", "05.03.2026", encodeDate(2026, 3, 5)},
                      ReadCase{"timeOnly", "14:07", encodeTime(14, 7)},
                      ReadCase{"negative", "29.12.1899 06:00", -1.25},
                      ReadCase{"garbageAfterTime", "05.03.2026 14:07 x", kNo},
                      ReadCase{"badTime", "05.03.2026 25:00", kNo}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReadDateTime, ProjectFileValuesReadBackExactly)
{
    const TFormatSettings &f = FixedFormatSettings();
    // The values include a negative one, the first second of year 1 and the last second of 9999.
    // Each must come back within half a millisecond, the precision a written second allows.
    for (double v : {0.0, -1.25, -600000.5, encodeDateTime({2026, 3, 5}, {14, 7, 9}),
                     encodeDateTime({1, 1, 1}, {0, 0, 1}), encodeDateTime({9999, 12, 31}, {23, 59, 59})}) {
        const QString text = FormatDateTime("dd.mm.yyyy hh:nn:ss", v, f);
        const auto back = TryStrToDateTime(text, f);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_NEAR(*back, v, 0.5 / 86400000.0) << text.toStdString();
    }
}

TEST(ReadDateTime, FallbacksOfTheNonTryForms)
{
    const TFormatSettings &f = FixedFormatSettings();
    // The non-try forms return the given fallback whenever the text does not read.
    EXPECT_EQ(StrToDate("x", -7.0, f), -7.0);
    EXPECT_EQ(StrToTime("x", 0.25, f), 0.25);
    EXPECT_EQ(StrToDateTime("x", 3.0, f), 3.0);
    EXPECT_EQ(StrToDate("05.03.2026", 0.0, f), encodeDate(2026, 3, 5));
}

// ------------------------------------------------------------ round trips

// Days to write and read: every 23rd day over four centuries, the ends of the
// calendar and the leap days around the century years. Two-digit years only
// name the hundred years of the century window.
std::vector<double> roundTripDays(bool twoDigitYears)
{
    const int year = DayCount::decodeDate(DayCount::today()).year;
    // Two-digit years cover the 100 years from now less 50 to now plus 49, the range the
    // short-year reading test allows, so each written year reads back to itself.
    const int first = twoDigitYears ? year - 50 : 1800;
    const int last = twoDigitYears ? year + 49 : 2199;
    std::vector<double> days;
    // A step of 23 days falls on every weekday and most days of the month in turn, which matters
    // for formats that write day names.
    for (double d = encodeDate(first, 1, 1); d <= encodeDate(last, 12, 31); d += 23)
        days.push_back(d);
    // The range's last day is added, since the 23-day steps seldom land on it.
    days.push_back(encodeDate(last, 12, 31));
    if (!twoDigitYears) {
        // The extra days are the calendar's two ends; 28 February of 1900 and 2100, which are not
        // leap years; the leap day of 2000; day zero and the day before it; and a year with fewer
        // than four digits.
        for (const double d : {encodeDate(1, 1, 1), encodeDate(9999, 12, 31), encodeDate(1900, 2, 28),
                               encodeDate(2000, 2, 29), encodeDate(2100, 2, 28), encodeDate(1899, 12, 30),
                               encodeDate(1899, 12, 29), encodeDate(10, 10, 10)})
            days.push_back(d);
    }
    return days;
}

// Writes every day with the set's short date format and reads it back; stops
// at the first day that does not come back.
void expectRoundTrips(const TFormatSettings &fs, bool twoDigitYears, const std::string &what)
{
    for (const double day : roundTripDays(twoDigitYears)) {
        const QString text = DateToStr(day, fs);
        const auto back = TryStrToDate(text, fs);
        ASSERT_TRUE(back.has_value()) << what << ": \"" << text.toStdString() << "\" is refused";
        ASSERT_EQ(*back, day) << what << ": \"" << text.toStdString() << "\"";
        // Appending a time checks that the date text is still read correctly when a time follows
        // it.
        const auto withTime = TryStrToDateTime(text + " 10:15", fs);
        ASSERT_TRUE(withTime.has_value()) << what << ": \"" << text.toStdString() << " 10:15\" is refused";
        ASSERT_NEAR(*withTime, DayCount::combine(day, encodeTime(10, 15)), 1e-9) << what;
    }
}

struct RoundTripCase {
    const char *name;
    const char *format;
    const char *locale; // the names of this locale
    bool twoDigitYears;
};

class DateRoundTrip : public InitFormatsTest, public ::testing::WithParamInterface<RoundTripCase> {};

// A custom format as the options give it: the program normalises it, writes
// with it and must read back every date it wrote.
TEST_P(DateRoundTrip, CustomFormatReadsBackWhatItWrites)
{
    const RoundTripCase &c = GetParam();
    // Going through InitDateFormats normalises the format first, turning names into numbers and
    // short years into four digits, so this test always checks the four-century range.
    InitDateFormats(true, QString::fromUtf8(c.format), QLocale(c.locale));
    expectRoundTrips(FormatSettings(), false, std::string(c.format) + " as " + FormatSettings().ShortDateFormat.toStdString());
}

// The format as it stands, names and short years included.
TEST_P(DateRoundTrip, FormatAsItStandsReadsBackWhatItWrites)
{
    const RoundTripCase &c = GetParam();
    // The locale's set supplies the month and day names, and only the short date format and its
    // separator are replaced, so names and short years are written as they stand.
    TFormatSettings fs = TFormatSettings::fromLocale(QLocale(c.locale));
    fs.ShortDateFormat = QString::fromUtf8(c.format);
    // The separator is taken from the format by the same function the program uses.
    fs.DateSeparator = GetDateSeparatorOf(fs.ShortDateFormat);
    expectRoundTrips(fs, c.twoDigitYears, c.format);
}

// twoDigitYears matters only to the as-it-stands test, where a yy format writes two digits; the
// normalised custom test always gets four.
INSTANTIATE_TEST_SUITE_P(Formats, DateRoundTrip,
    ::testing::Values(
        RoundTripCase{"dotSpaceLongMonth", "d. MMMM yyyy", "de_DE", false},
        RoundTripCase{"dotSpaceShortMonth", "dd. MMM yyyy", "en_US", false},
        RoundTripCase{"dotsThenSpaces", "d. M. yyyy", "cs_CZ", false},
        RoundTripCase{"yearFirstDotsSpaces", "yyyy. MM. dd.", "hu_HU", false},
        RoundTripCase{"longDayName", "dddd, d MMMM yyyy", "en_US", false},
        RoundTripCase{"shortDayName", "ddd dd.MM.yyyy", "de_DE", false},
        RoundTripCase{"russianNames", "d MMMM yyyy", "ru_RU", false},
        RoundTripCase{"monthNameFirst", "MMMM d, yyyy", "en_US", false},
        RoundTripCase{"dashedShortMonth", "dd-MMM-yy", "en_GB", true},
        RoundTripCase{"slashTwoDigitYear", "d/M/yy", "en_GB", true},
        RoundTripCase{"dotTwoDigitYear", "dd.MM.yy", "de_DE", true},
        RoundTripCase{"yearFirstTwoDigits", "yy/MM/dd", "ja_JP", true},
        RoundTripCase{"yearInTheMiddle", "dd.yy.MM", "de_DE", true},
        RoundTripCase{"fixed", "dd.MM.yyyy", "de_DE", false},
        RoundTripCase{"usual", "MM/dd/yyyy", "en_US", false},
        RoundTripCase{"iso", "yyyy-MM-dd", "sv_SE", false},
        RoundTripCase{"blanks", "dd MM yyyy", "C", false},
        RoundTripCase{"noSeparators", "ddMMyyyy", "de_DE", false},
        RoundTripCase{"noSeparatorsYearFirst", "yyyyMMdd", "de_DE", false},
        RoundTripCase{"twoSeparators", "dd/MM-yyyy", "de_DE", false},
        RoundTripCase{"quotedText", "'Tag' d 'im' M yyyy", "de_DE", false},
        RoundTripCase{"quotedSuffix", "yyyy'年'M'月'd'日'", "ja_JP", false},
        RoundTripCase{"upperCaseLetters", "DD.MM.YYYY", "de_DE", false},
        RoundTripCase{"sixDayNameLetters", "aaaaaa dd.MM.yyyy", "en_US", false},
        RoundTripCase{"sevenDayNameLetters", "aaaaaaa dd.MM.yyyy", "de_DE", false}),
    [](const auto &info) { return std::string(info.param.name); });

// What a locale's own short date format writes comes back too.
TEST_F(InitFormatsTest, EveryLocalesFormatReadsBackWhatItWrites)
{
    // The locales cover dots, slashes, dashes and blanks, year-first orders, and the C locale.
    for (const char *locale : {"de_DE", "en_US", "en_GB", "ru_RU", "ja_JP", "ko_KR", "hu_HU", "bg_BG", "cs_CZ",
                               "fr_CA", "zh_CN", "nl_NL", "fi_FI", "lt_LT", "C"}) {
        InitDateFormats(false, {}, QLocale(locale));
        expectRoundTrips(FormatSettings(), false, std::string(locale) + " " + FormatSettings().ShortDateFormat.toStdString());
    }
}

} // namespace

// This test sits outside the anonymous namespace and has no saving fixture, so it resets the
// settings to the C locale's at its end.
TEST(DateFormats, QuotedLettersNameNoField)
{
    EXPECT_TRUE(NamesDayMonthAndYear("dd.MM.yyyy"));
    // A quoted year is text, so the format has no year field.
    EXPECT_FALSE(NamesDayMonthAndYear("dd.MM'yyyy'")) << "the year is text here";
    EXPECT_FALSE(NamesDayMonthAndYear("\"d\"MM.yyyy"));
    // A time field or a control character also makes the check fail.
    EXPECT_FALSE(NamesDayMonthAndYear("dd.MM.yyyy hh:nn")) << "a time field";
    EXPECT_FALSE(NamesDayMonthAndYear(QString("dd.MM") + QChar(0x1c) + "yyyy")) << "a control character";
    EXPECT_TRUE(NamesDayMonthAndYear("dd 'h' MM yyyy")) << "quoted letters are text";
    // Such a format would write dates without their year: the locale's stays.
    InitDateFormats(true, "dd.MM'yyyy", QLocale::c());
    EXPECT_TRUE(NamesDayMonthAndYear(FormatSettings().ShortDateFormat));
    InitDateFormats(false, QString(), QLocale::c());
}

// A time the long time format cannot show (seconds under "hh:nn") is not
// written: it would read back as midnight and then be written without a time.
TEST(DateFormats, ADateAndTimeWritesTheSameAfterReadingBack)
{
    // With this custom format, the long time format is "hh:nn", as in the InitFormatsTable cases.
    InitDateFormats(true, QStringLiteral("dd.MM.yyyy"), QLocale::c());
    const TFormatSettings &fs = FormatSettings();
    for (const double day : {encodeDate(1, 1, 1), encodeDate(2026, 3, 5), encodeDate(9999, 12, 31)}) {
        for (const double time : {encodeTime(0, 0, 4), encodeTime(0, 0, 59, 999), encodeTime(10, 15, 30)}) {
            const QString once = DateTimeToStr(DayCount::combine(day, time), fs);
            const auto back = TryStrToDateTime(once, fs);
            ASSERT_TRUE(back.has_value()) << once.toStdString();
            EXPECT_EQ(DateTimeToStr(*back, fs), once);
        }
    }
    // At 00:00:04 there are no minutes to show under hh:nn, so only the date is written. Reading
    // that back gives midnight, which again writes only the date.
    EXPECT_EQ(DateTimeToStr(DayCount::combine(encodeDate(1, 1, 1), encodeTime(0, 0, 4)), fs), "01.01.0001");
    EXPECT_EQ(DateTimeToStr(DayCount::combine(encodeDate(1, 1, 1), encodeTime(0, 1)), fs), "01.01.0001 00:01");
    // The fixed set shows the seconds.
    EXPECT_EQ(DateTimeToStr(DayCount::combine(encodeDate(1, 1, 1), encodeTime(0, 0, 4)), FixedFormatSettings()),
              "01.01.0001 00:00:04");
    // The C-locale formats are put back by hand, since no fixture saves them here.
    InitDateFormats(false, QString(), QLocale::c());
}

// The "a" letters of a date format are read as the writer takes them apart:
// day names, then the morning and afternoon markers, which a date written in
// the afternoon carries too.
TEST(DateFormats, DayNameLettersAndMarkersReadAsWritten)
{
    // Each format mixes runs of a with a/p, am/pm or ampm markers, in either case. The run must be
    // split into a day name and a marker exactly as the writer split it.
    for (const char *format : {"aaaaaa/p dd.MM.yyyy", "aaaaaam/pm dd.MM.yyyy", "aampm dd.MM.yyyy",
                               "a/p aaaaaa dd.MM.yyyy", "aaaaaaa dd.MM.yyyy", "AaAaAa dd.MM.yyyy"}) {
        SCOPED_TRACE(format);
        TFormatSettings fs = TFormatSettings::fromLocale(QLocale(QStringLiteral("en_US")));
        fs.ShortDateFormat = QString::fromLatin1(format);
        fs.DateSeparator = u'.';
        for (const double day : {encodeDate(1, 1, 1), encodeDate(2026, 3, 5), encodeDate(9999, 12, 31)}) {
            // 0.75 is 18:00, so the markers are written in their afternoon form.
            for (const double time : {0.0, 0.75}) {
                const QString text = DateToStr(DayCount::combine(day, time), fs);
                const auto back = TryStrToDate(text, fs);
                ASSERT_TRUE(back.has_value()) << text.toStdString();
                // The date alone comes back; the 18:00 is not part of the result.
                EXPECT_EQ(*back, day) << text.toStdString();
            }
        }
    }
}
