/*
 * Checks small helpers used across the program: colour arithmetic on packed 32-bit values, the
 * noon shift for whole-day dates and the date texts built on it, digit and number tests, the
 * chat-text-to-HTML converter, a CRC-16 over part of a QIODevice, and the program version. Most
 * groups are table driven: a case struct holds inputs and the expected result, a TestWithParam
 * fixture makes one call per case, and a lambda turns the case's name into the gtest name. The
 * date-text tests install fixed format settings and restore the previous ones afterwards.
 */
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "foundation/Utils.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// ------------------------------------------------------------------ colours

struct AdjustCase {
    const char *name;
    uint32_t color;
    double brightness;
    double alpha;
    uint32_t expected;
};

class AdjustColorTest : public ::testing::TestWithParam<AdjustCase> {};

// Colours are packed as 0xAABBGGRR: 0xFF0000FF is opaque red, as the darkerRed case and ToQColor
// show. Brightness above 1 moves each colour byte toward 255 by (b-1)·(255-c), and below 1 scales
// it by b. Alpha is multiplied and capped at 255.
TEST_P(AdjustColorTest, ShadesEveryByteAndRoundsTiesToEven)
{
    EXPECT_EQ(AdjustColor(GetParam().color, GetParam().brightness, GetParam().alpha), GetParam().expected)
        << std::hex << AdjustColor(GetParam().color, GetParam().brightness, GetParam().alpha);
}

// In the 0.5 cases, both 191.5 and 127.5 become the even neighbour, 192 and 128. A brightness of
// 2.0 or any negative value gives white.
INSTANTIATE_TEST_SUITE_P(Cases, AdjustColorTest,
    ::testing::Values(
        // 128 + 127 * 0.5 = 191.5 -> 192; alpha 127.5 -> 128.
        AdjustCase{"lighterHalfAlpha", 0xFF808080u, 1.5, 0.5, 0x80C0C0C0u},
        AdjustCase{"negativeBrightnessIsWhite", 0xFF808080u, -1.0, 1.0, 0xFFFFFFFFu},
        AdjustCase{"unchanged", 0x7F102030u, 1.0, 1.0, 0x7F102030u},
        // 255 * 0.5 = 127.5 -> 128 in red only.
        AdjustCase{"darkerRed", 0xFF0000FFu, 0.5, 1.0, 0xFF000080u},
        AdjustCase{"twiceIsWhite", 0xFF000000u, 2.0, 1.0, 0xFFFFFFFFu},
        AdjustCase{"alphaOverflowIs255", 0xC8000000u, 1.0, 2.0, 0xFF000000u},
        AdjustCase{"black", 0xFF336699u, 0.0, 0.0, 0x00000000u}),
    [](const auto &info) { return std::string(info.param.name); });

struct BlendCase {
    const char *name;
    double weight;
    uint32_t expected;
};

class BlendColorsTest : public ::testing::TestWithParam<BlendCase> {};

// Each colour byte is first·w + second·(1-w), truncated. At 0.25, red becomes 255·0.25 = 63.75 →
// 0x3F and blue 255·0.75 = 191.25 → 0xBF. Alpha always comes from the first colour, so every
// result is opaque.
TEST_P(BlendColorsTest, TakesWholePartsAndTheFirstAlpha)
{
    // Opaque red with transparent blue.
    EXPECT_EQ(BlendColors(0xFF0000FFu, 0x00FF0000u, GetParam().weight), GetParam().expected)
        << std::hex << BlendColors(0xFF0000FFu, 0x00FF0000u, GetParam().weight);
}

// The aboveOne and belowZero cases give exactly the first or second colour, so the weight is held
// within 0..1.
INSTANTIATE_TEST_SUITE_P(Cases, BlendColorsTest,
    ::testing::Values(BlendCase{"half", 0.5, 0xFF7F007Fu},
                      BlendCase{"first", 1.0, 0xFF0000FFu},
                      BlendCase{"second", 0.0, 0xFFFF0000u},
                      BlendCase{"quarter", 0.25, 0xFFBF003Fu},
                      // Outside 0..1 the bytes would spill into each other.
                      BlendCase{"aboveOne", 2.0, 0xFF0000FFu},
                      BlendCase{"belowZero", -1.0, 0xFFFF0000u}),
    [](const auto &info) { return std::string(info.param.name); });

// Includes the all-zero and all-ones values, so a factor of one must not change even a transparent
// or a fully white colour.
TEST(ScaleAlpha, FactorOneKeepsTheColourBitForBit)
{
    for (uint32_t c : {0x12345678u, 0x00000000u, 0xFFFFFFFFu, 0x80ABCDEFu})
        EXPECT_EQ(ScaleAlpha(c, 1.0), c);
}

TEST(ScaleAlpha, ScalesOnlyTheAlphaByte)
{
    EXPECT_EQ(ScaleAlpha(0xC8112233u, 2.0), 0xFF112233u);  // 400 -> 255
    EXPECT_EQ(ScaleAlpha(0x81112233u, 0.5), 0x40112233u);  // 64.5 -> 64
    EXPECT_EQ(ScaleAlpha(0x83112233u, 0.5), 0x42112233u);  // 65.5 -> 66
    EXPECT_EQ(ScaleAlpha(0xFF112233u, -1.0), 0xFF112233u); // negative -> 255
}

// SwapRedBlue exchanges the lowest and third bytes and leaves alpha and green alone. The loop
// checks that ToQColor and FromQColor undo each other on four values, including 0 and all ones.
TEST(ColourOrder, ConvertsBothWaysToQt)
{
    EXPECT_EQ(SwapRedBlue(0x11223344u), 0x11443322u);
    EXPECT_EQ(ToQColor(0xFF0000FFu), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0x80FF0000u), QColor(0, 0, 255, 128));
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56, 0x78)), 0x78563412u);
    for (uint32_t c : {0x01020304u, 0xFFFFFFFFu, 0u, 0xDEADBEEFu})
        EXPECT_EQ(FromQColor(ToQColor(c)), c);
}

// ----------------------------------------------------------- safe dates

struct SafeCase {
    double in;
    double out;
};

class DateSafeTest : public ::testing::TestWithParam<SafeCase> {};

// A whole number gains half a day in its own direction: 1.0 → 1.5, -2.0 → -2.5. Values with a
// fraction pass unchanged, and 0.0 stays 0.0, unlike 1.0.
TEST_P(DateSafeTest, MovesWholeDaysToNoon)
{
    EXPECT_DOUBLE_EQ(DateSafe(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateSafeTest,
    ::testing::Values(SafeCase{45000.0, 45000.5}, SafeCase{45000.25, 45000.25}, SafeCase{-2.0, -2.5},
                      SafeCase{-2.75, -2.75}, SafeCase{0.0, 0.0}, SafeCase{1.0, 1.5}));

class SafeTextTest : public ::testing::Test
{
protected:
    // Copied when the fixture is built, before SetUp replaces the settings, so TearDown can put
    // the previous ones back.
    TFormatSettings saved = FormatSettings();
    void SetUp() override { SetFormatSettings(FixedFormatSettings()); }
    void TearDown() override { SetFormatSettings(saved); }
};

TEST_F(SafeTextTest, FormatsTheDayOfTheNoonValue)
{
    // -2.0 stands for a date two days before the count's day zero; after the shift to -2.5 it
    // still formats as that day, 28.12.1899.
    EXPECT_EQ(DateToStrSafe(-2.0).toStdString(), "28.12.1899");
    EXPECT_EQ(DateToStrSafe(DayCount::encodeDate(2026, 3, 5)).toStdString(), "05.03.2026");
    // A whole-day value shows 12:00 because the noon shift happens before formatting; "nn" is
    // minutes.
    EXPECT_EQ(FormatDateTimeSafe("dd.mm.yyyy hh:nn", DayCount::encodeDate(2026, 3, 5)).toStdString(),
              "05.03.2026 12:00");
    // A value that already has a time of day keeps it, so 08:15 comes out unchanged.
    EXPECT_EQ(FormatDateTimeSafe("hh:nn", DayCount::encodeDateTime({2026, 3, 5}, {8, 15})).toStdString(), "08:15");
}

// ------------------------------------------------------------- small texts

TEST(SmallTexts, BoolDigitsAndNumbers)
{
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
    EXPECT_TRUE(IsDigit(u'0'));
    EXPECT_TRUE(IsDigit(u'9'));
    EXPECT_FALSE(IsDigit(u'a'));
    // IsDigit accepts only ASCII '0'..'9'. IsNumber requires a non-empty string made only of such
    // digits: leading zeros pass, while a sign or a blank fails.
    EXPECT_FALSE(IsDigit(QChar(0x0663))); // an Arabic-Indic digit is no digit here
    EXPECT_FALSE(IsNumber(""));
    EXPECT_TRUE(IsNumber("007"));
    EXPECT_FALSE(IsNumber("12a"));
    EXPECT_FALSE(IsNumber(" 1"));
    EXPECT_FALSE(IsNumber("-1"));
}

// ------------------------------------------------------------ chat to HTML

struct HtmlCase {
    const char *name;
    const char *text;
    const char *html;
};

#define SMILE(img) "<img align=\"absmiddle\" src=\"file:///data/Images/Smiles/" img "\">"

class TextToHtmlTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(TextToHtmlTest, LinksSmileysAndEscaping)
{
    EXPECT_EQ(TextToHtml(QString::fromUtf8(GetParam().text), "/data/").toStdString(), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToHtmlTest,
    ::testing::Values(
        HtmlCase{"wwwCommaSmile", "see www.example.com, :)",
                 "see <a href=\"http://www.example.com\">www.example.com</a>, " SMILE("smile.png")},
        HtmlCase{"tagIsShownNotObeyed", "<b>x</b> & \"y\"", "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;"},
        HtmlCase{"mailAlone", "me@example.org", "<a href=\"mailto:me@example.org\">me@example.org</a>"},
        HtmlCase{"mailtoPrefixNotDoubled", "mailto:me@example.org",
                 "<a href=\"mailto:me@example.org\">mailto:me@example.org</a>"},
        HtmlCase{"https", "https://secure.example.com/a?b",
                 "<a href=\"https://secure.example.com/a\">https://secure.example.com/a</a>?b"},
        HtmlCase{"http", "(http://a.b/c)", "(<a href=\"http://a.b/c\">http://a.b/c</a>)"},
        HtmlCase{"ftpWithWww", "ftp://www.host/x", "<a href=\"ftp://www.host/x\">ftp://www.host/x</a>"},
        HtmlCase{"httpWithUser", "http://user@host/", "<a href=\"http://user@host/\">http://user@host/</a>"},
        HtmlCase{"mailBeforeLink", "a@b.c http://x",
                 "<a href=\"mailto:a@b.c\">a@b.c</a> <a href=\"http://x\">http://x</a>"},
        HtmlCase{"mailWithWwwHost", "me@www.host.org",
                 "<a href=\"mailto:me@www.host.org\">me@www.host.org</a>"},
        HtmlCase{"quoteInLinkIsEscaped", "http://x\"onclick=\"y",
                 "<a href=\"http://x&quot;onclick=&quot;y\">http://x&quot;onclick=&quot;y</a>"},
        HtmlCase{"nonAsciiDoesNotEndALink", "http://пример.рф/путь дальше",
                 "<a href=\"http://пример.рф/путь\">http://пример.рф/путь</a> дальше"},
        HtmlCase{"loneAtIsNoAddress", "me @ home", "me @ home"},
        HtmlCase{"allSmileys", ":):(:D;):O>:<",
                 SMILE("smile.png") SMILE("sad.png") SMILE("biggrin.png") SMILE("wink.png") SMILE("ohmy.png")
                     SMILE("mad.png")},
        HtmlCase{"smileBeforeAngle", ":):<", SMILE("smile.png") ":&lt;"},
        HtmlCase{"wwwRunsIntoAScheme", "www.xhttp://y",
                 "<a href=\"http://www.x\">www.x</a><a href=\"http://y\">http://y</a>"},
        HtmlCase{"mailRunsIntoAScheme", "a@bhttp://c",
                 "<a href=\"mailto:a@b\">a@b</a><a href=\"http://c\">http://c</a>"},
        HtmlCase{"schemeInsideAWebAddress", "www.a/http://b",
                 "<a href=\"http://www.a/\">www.a/</a><a href=\"http://b\">http://b</a>"},
        HtmlCase{"upperCaseSchemesAndWww", "HTTP://X.Y WWW.Z FTP://Q",
                 "<a href=\"HTTP://X.Y\">HTTP://X.Y</a> <a href=\"http://WWW.Z\">WWW.Z</a> <a href=\"FTP://Q\">FTP://Q</a>"},
        HtmlCase{"upperCaseMailto", "MAILTO:a@b.c", "<a href=\"mailto:a@b.c\">MAILTO:a@b.c</a>"},
        HtmlCase{"linkEndsAtATerminator", "http://x:) :)",
                 "<a href=\"http://x:\">http://x:</a>) " SMILE("smile.png")},
        HtmlCase{"atAtTheEdges", "@a b@ c@d@e", "@a b@ <a href=\"mailto:c@d@e\">c@d@e</a>"},
        HtmlCase{"wwwInsideAMailAddress", "x.www.y@z", "<a href=\"mailto:x.www.y@z\">x.www.y@z</a>"},
        HtmlCase{"everyKindInOneLine", "a@b www.c http://d ftp://e https://f g@h",
                 "<a href=\"mailto:a@b\">a@b</a> <a href=\"http://www.c\">www.c</a> <a href=\"http://d\">http://d</a> <a href=\"ftp://e\">ftp://e</a> <a href=\"https://f\">https://f</a> <a href=\"mailto:g@h\">g@h</a>"},
        HtmlCase{"everyTerminator", "x@y!z#w(v)u,t?s[r]q{p}o x@y",
                 "<a href=\"mailto:x@y\">x@y</a>!z#w(v)u,t?s[r]q{p}o <a href=\"mailto:x@y\">x@y</a>"},
        HtmlCase{"anglesAreNoTerminators", "<a@b>", "<a href=\"mailto:&lt;a@b&gt;\">&lt;a@b&gt;</a>"},
        HtmlCase{"schemeAlone", "http:// https:/x ftp:", "<a href=\"http://\">http://</a> https:/x ftp:"},
        HtmlCase{"wwwAlone", "www.", "<a href=\"http://www.\">www.</a>"},
        HtmlCase{"smileyBetweenLinks", "a@b:)www.c :( http://d",
                 "<a href=\"mailto:a@b:\">a@b:</a>)<a href=\"http://www.c\">www.c</a> " SMILE("sad.png") " <a href=\"http://d\">http://d</a>"},
        HtmlCase{"secondAtAfterTerminator", "a@ @b c@d", "a@ @b <a href=\"mailto:c@d\">c@d</a>"},
        HtmlCase{"empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextToHtml, SmileyPathIsAFileUrlWhateverTheRootLooksLike)
{
    // The space in the root comes out as %20, so the root is turned into a proper file URL instead
    // of being pasted in as it stands.
    EXPECT_EQ(TextToHtml(":)", "/my data").toStdString(),
              "<img align=\"absmiddle\" src=\"file:///my%20data/Images/Smiles/smile.png\">");
}

TEST(TextToHtml, ManyAddressesInOneLine)
{
    QString line;
    for (int i = 0; i < 5000; ++i)
        line += QString("u%1@h.org ").arg(i);
    const QString html = TextToHtml(line, "/data/");
    // Only the mailto anchors are counted: one per address, each ended by its trailing blank.
    EXPECT_EQ(html.count("<a href=\"mailto:"), 5000);
}

// ------------------------------------------------------------------ CRC-16

uint16_t crcOf(const QByteArray &bytes, qint64 start, qint64 count, qint64 chunk)
{
    // Wraps the bytes in a read-only QBuffer and seeks to start, so StreamCRC16 begins at the
    // current position, not at byte 0.
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    b.seek(start);
    return StreamCRC16(b, count, chunk);
}

class CrcChunkTest : public ::testing::TestWithParam<int> {};

TEST_P(CrcChunkTest, CheckValueWhateverTheChunkSize)
{
    // The same value is expected for every chunk size, including 0 and -5 from the table below,
    // and for a count of -1, which reads to the end.
    EXPECT_EQ(crcOf("123456789", 0, 9, GetParam()), 0xB4C8);
    EXPECT_EQ(crcOf("123456789", 0, -1, GetParam()), 0xB4C8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CrcChunkTest, ::testing::Values(1, 2, 4, 8, 9, 10, 4096, 0, -5));

TEST(StreamCRC16, CountsFromTheCurrentPositionAndStopsAtTheEnd)
{
    const QByteArray digits = "0000123456789";
    // Four leading '0' bytes are skipped by the seek, so bytes 4..12 are "123456789" and must give
    // the same value as above.
    EXPECT_EQ(crcOf(digits, 4, 9, 3), 0xB4C8);
    // A negative count from the middle reads what is left, not the stream's size.
    EXPECT_EQ(crcOf(digits, 4, -1, 3), 0xB4C8);
    // A count past the end stops at the stream's end: 1000 here reads the nine bytes that are
    // left.
    EXPECT_EQ(crcOf(digits, 4, 1000, 3), 0xB4C8);
    EXPECT_EQ(crcOf(digits, 4, 4, 3), crcOf("1234", 0, -1, 16));
    // No bytes gives 0x0000, and so does a start at the very end (13 of 13 bytes) with a count of
    // 5.
    EXPECT_EQ(crcOf("", 0, -1, 16), 0x0000);
    EXPECT_EQ(crcOf(digits, 13, 5, 16), 0x0000);
}

// ------------------------------------------------------------------ version

TEST(ProgramVersion, ComesFromTheProjectLine)
{
    QFile f(TestEnv::sourceDir() + "/CMakeLists.txt");
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "QV_SOURCE_DIR not set";
    // Matches the project line of the top-level CMakeLists.txt; the fourth number is optional.
    const auto m = QRegularExpression(R"(project\(\s*Quorvane\s+VERSION\s+(\d+)\.(\d+)\.(\d+)(?:\.(\d+))?)")
                       .match(QString::fromUtf8(f.readAll()));
    ASSERT_TRUE(m.hasMatch());
    const TFileVersion v = ProgramVersion();
    EXPECT_EQ(v.Major, m.captured(1).toInt());
    EXPECT_EQ(v.Minor, m.captured(2).toInt());
    EXPECT_EQ(v.Release, m.captured(3).toInt());
    // When the project line has no fourth number, the capture is empty and toInt gives 0, so Build
    // must then be 0.
    EXPECT_EQ(v.Build, m.captured(4).toInt());
}

} // namespace
