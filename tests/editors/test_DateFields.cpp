// The date fields: the edit mask of a short date format, the reading of a
// typed date, and the field itself with Qt's masked edit.
#include "editors/DateFields.h"
#include "foundation/DayCount.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TFormatSettings formatOf(const QString &shortFormat, QChar separator)
{
    TFormatSettings fs;
    fs.ShortDateFormat = shortFormat;
    fs.DateSeparator = separator;
    return fs;
}

struct MaskCase {
    const char *format;
    const char *mask;
};

class DateMask : public testing::TestWithParam<MaskCase> {};

// Day and month letters are required digits (Qt's "9"), year letters optional
// ones (Qt's "0"); separators stand for themselves, escaped where Qt would
// read them as mask letters.
TEST_P(DateMask, MapsTheFormatToQtsNotation)
{
    EXPECT_EQ(DateEditMask(QString::fromUtf8(GetParam().format)), QString::fromUtf8(GetParam().mask));
}

INSTANTIATE_TEST_SUITE_P(Formats, DateMask,
                         testing::Values(MaskCase{"dd.MM.yyyy", "99.99.0000; "},
                                         MaskCase{"MM/dd/yyyy", "99/99/0000; "},
                                         MaskCase{"yyyy-MM-dd", "0000-99-99; "},
                                         MaskCase{"d.M.yyyy", "9.9.0000; "},
                                         MaskCase{"dd MM yyyy", "99 99 0000; "},
                                         MaskCase{"DD>mm>YYYY", "99\\>99\\>0000; "}));

struct ParseCase {
    const char *format;
    char separator;
    const char *text;
    int year, day, month;
};

class DateParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, ReadsThePartsInTheFormatsOrder)
{
    const ParseCase c = GetParam();
    const TDateParts p = ParseDateText(QString::fromUtf8(c.text), formatOf(c.format, QChar(c.separator)));
    EXPECT_EQ(p.year, c.year);
    EXPECT_EQ(p.day, c.day);
    EXPECT_EQ(p.month, c.month);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DateParse,
    testing::Values(ParseCase{"dd.MM.yyyy", '.', "05.13.2020", 2020, 5, 12},
                    ParseCase{"dd.MM.yyyy", '.', "", 1900, 1, 1},
                    ParseCase{"dd.MM.yyyy", '.', "..", 1900, 1, 1},
                    ParseCase{"dd.MM.yyyy", '.', "05.12.", 1900, 5, 12},
                    ParseCase{"dd.MM.yyyy", '.', "00.00.2021", 2021, 1, 1},
                    ParseCase{"dd.MM.yyyy", '.', "40.05.2021", 2021, 31, 5},
                    ParseCase{"dd.MM.yyyy", '.', " 7 . 3 .1999", 1999, 7, 3},
                    ParseCase{"dd.MM.yyyy", '.', "7.3.20", 20, 7, 3},
                    ParseCase{"MM/dd/yyyy", '/', "12/05/2020", 2020, 5, 12},
                    ParseCase{"MM/dd/yyyy", '/', "13/40/2020", 2020, 31, 12},
                    ParseCase{"yyyy-MM-dd", '-', "2020-12-05", 2020, 5, 12},
                    ParseCase{"yyyy-MM-dd", '-', "-12-05", 1900, 5, 12},
                    ParseCase{"d.M.yyyy", '.', "5.12.2020", 2020, 5, 12},
                    ParseCase{"ddMMyyyy", '.', "05122020", 2020, 5, 12}));

TEST(DateTextToDate, GivesTheDateNoDateOrFailure)
{
    const TFormatSettings fs = formatOf(QStringLiteral("dd.MM.yyyy"), u'.');
    double d = -1;
    EXPECT_TRUE(DateTextToDate(QStringLiteral("05.12.2020"), d, fs));
    EXPECT_EQ(d, DayCount::encodeDate(2020, 12, 5));
    EXPECT_TRUE(DateTextToDate(QStringLiteral("05.13.2020"), d, fs));
    EXPECT_EQ(d, DayCount::encodeDate(2020, 12, 5));
    // A day and month alone: the year 1900, a day without a year.
    EXPECT_TRUE(DateTextToDate(QStringLiteral("05.12."), d, fs));
    EXPECT_EQ(d, DayCount::encodeDate(1900, 12, 5));
    // Empty and 1 January 1900: no date.
    EXPECT_TRUE(DateTextToDate(QString(), d, fs));
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(DateTextToDate(QStringLiteral("01.01.1900"), d, fs));
    EXPECT_EQ(d, 0);
    // Parts that form no date.
    EXPECT_FALSE(DateTextToDate(QStringLiteral("31.04.2020"), d, fs));
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(DateTextToDate(QStringLiteral("29.02.2021"), d, fs));
    EXPECT_FALSE(DateTextToDate(QStringLiteral("10.10.0"), d, fs));
}

// What Qt's masked edit hands back: the mask's blanks dropped, the
// separators kept, so a year left out reads as none.
TEST(DateEdit, TheMaskedTextReadsBackThroughTheParser)
{
    const TFormatSettings before = FormatSettings();
    SetFormatSettings(formatOf(QStringLiteral("dd.MM.yyyy"), u'.'));
    TDateEdit field(nullptr, "edtDate", QRect(0, 0, 120, 24));
    EXPECT_EQ(field.Edit()->inputMask(), QStringLiteral("99.99.0000")) << "blanks for the empty places";
    double d = -1;
    EXPECT_TRUE(field.Date(d));
    EXPECT_EQ(d, 0) << "an empty field is no date";

    field.Edit()->setFocus();
    field.Edit()->setCursorPosition(0);
    QTest::keyClicks(field.Edit(), QStringLiteral("0512"));
    EXPECT_TRUE(field.Date(d));
    EXPECT_EQ(d, DayCount::encodeDate(1900, 12, 5));

    QTest::keyClicks(field.Edit(), QStringLiteral("2024"));
    EXPECT_EQ(field.Text(), QStringLiteral("05.12.2024"));
    EXPECT_TRUE(field.Date(d));
    EXPECT_EQ(d, DayCount::encodeDate(2024, 12, 5));

    field.SetDate(DayCount::encodeDate(2001, 2, 3));
    EXPECT_EQ(field.Text(), QStringLiteral("03.02.2001"));
    field.SetDate(0);
    EXPECT_TRUE(field.Date(d));
    EXPECT_EQ(d, 0);
    SetFormatSettings(before);
}

} // namespace
