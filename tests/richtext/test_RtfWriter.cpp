#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "richtext/richtext_fixture.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <functional>
#include <gtest/gtest.h>

namespace {

QTextCharFormat font(const char *family, double pt)
{
    QTextCharFormat f;
    f.setFontFamilies({QString::fromLatin1(family)});
    f.setFontPointSize(pt);
    return f;
}

QTextCharFormat with(QTextCharFormat f, const std::function<void(QTextCharFormat &)> &change)
{
    change(f);
    return f;
}

// A document as the editor makes it: typed text, formats set on it.
struct RoundTripCase {
    const char *name;
    std::function<void(QTextCursor &)> make;
};

const QTextCharFormat kTahoma = font("Tahoma", 8);

const RoundTripCase kRoundTrips[] = {
    {"empty", [](QTextCursor &) {}},
    {"plain Latin", [](QTextCursor &c) { c.insertText("Call Oleg at 10:00", kTahoma); }},
    {"Cyrillic and Latin",
     [](QTextCursor &c) { c.insertText(QStringLiteral("Позвонить Олегу, then write"), kTahoma); }},
    {"styles",
     [](QTextCursor &c) {
         c.insertText("bold ", with(kTahoma, [](auto &f) { f.setFontWeight(QFont::Bold); }));
         c.insertText("italic ", with(kTahoma, [](auto &f) { f.setFontItalic(true); }));
         c.insertText("under ", with(kTahoma, [](auto &f) { f.setFontUnderline(true); }));
         c.insertText("strike", with(kTahoma, [](auto &f) { f.setFontStrikeOut(true); }));
         c.insertText(" all", with(kTahoma, [](auto &f) {
                          f.setFontWeight(QFont::Bold);
                          f.setFontItalic(true);
                          f.setFontUnderline(true);
                          f.setFontStrikeOut(true);
                      }));
     }},
    {"fonts, sizes and colours",
     [](QTextCursor &c) {
         c.insertText("big ", font("Times New Roman", 20.5));
         c.insertText("red ", with(font("Arial", 10), [](auto &f) { f.setForeground(QColor(255, 0, 0)); }));
         c.insertText("green", with(font("Arial", 10), [](auto &f) { f.setForeground(QColor(0, 128, 0)); }));
         c.insertText(" red again", with(font("Arial", 10), [](auto &f) { f.setForeground(QColor(255, 0, 0)); }));
     }},
    {"characters of no code page",
     [](QTextCursor &c) { c.insertText(QStringLiteral("你好 € ☺ 😀 Ω ß \\{braces}"), kTahoma); }},
    {"tabs, line breaks and empty paragraphs",
     [](QTextCursor &c) {
         c.insertText(QStringLiteral("a\tb") + QChar(0x2028) + "c", kTahoma);
         c.insertBlock();
         c.insertBlock();
         c.insertText("after two", kTahoma);
     }},
    {"alignments",
     [](QTextCursor &c) {
         const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
         for (int i = 0; i < 4; ++i) {
             if (i)
                 c.insertBlock();
             QTextBlockFormat b;
             b.setAlignment(aligns[i]);
             c.setBlockFormat(b);
             c.insertText(QString::number(i), kTahoma);
         }
     }},
    {"bullets and numbers",
     [](QTextCursor &c) {
         c.insertText("intro", kTahoma);
         c.insertBlock();
         QTextList *list = c.createList(QTextListFormat::ListDisc);
         c.insertText(QStringLiteral("один"), kTahoma);
         c.insertBlock();
         c.insertText("two", kTahoma);
         c.insertBlock(QTextBlockFormat());
         c.insertText("between", kTahoma);
         c.insertBlock();
         c.createList(QTextListFormat::ListDecimal);
         c.insertText("first", kTahoma);
         c.insertBlock();
         c.insertText("second", kTahoma);
         c.insertBlock(QTextBlockFormat());
         c.createList(QTextListFormat::ListUpperRoman);
         c.insertText("roman", kTahoma);
         (void)list;
     }},
    {"numbered lists from a number, at a level, going on after a paragraph",
     [](QTextCursor &c) {
         c.insertText("intro", kTahoma);
         c.insertBlock();
         QTextListFormat from5;
         from5.setStyle(QTextListFormat::ListDecimal);
         from5.setProperty(RichText::ListStartProperty, 5);
         QTextList *list = c.createList(from5);
         c.insertText("five", kTahoma);
         c.insertBlock();
         c.insertText("six", kTahoma);
         c.insertBlock(QTextBlockFormat());
         c.insertText("between", kTahoma);
         c.insertBlock();
         list->add(c.block());
         c.insertText("seven", kTahoma);
         c.insertBlock(QTextBlockFormat());
         QTextListFormat nested;
         nested.setStyle(QTextListFormat::ListLowerAlpha);
         nested.setIndent(2);
         c.createList(nested);
         c.insertText("nested", kTahoma);
         c.insertBlock(QTextBlockFormat());
         c.createList(QTextListFormat::ListLowerRoman);
         c.insertText("roman", kTahoma);
         c.insertBlock(QTextBlockFormat());
         c.createList(QTextListFormat::ListUpperAlpha);
         c.insertText("letter", kTahoma);
     }},
    {"a bullet list going on after a paragraph, and one at a level",
     [](QTextCursor &c) {
         QTextList *list = c.createList(QTextListFormat::ListDisc);
         c.insertText("bullet", kTahoma);
         c.insertBlock(QTextBlockFormat());
         c.insertText("gap", kTahoma);
         c.insertBlock();
         list->add(c.block());
         c.insertText("bullet again", kTahoma);
         c.insertBlock(QTextBlockFormat());
         QTextListFormat nested;
         nested.setStyle(QTextListFormat::ListCircle);
         nested.setIndent(3);
         c.createList(nested);
         c.insertText("deep", kTahoma);
     }},
    {"optional hyphens", [](QTextCursor &c) { c.insertText(QStringLiteral("hy\u00ADphen\u00AD"), kTahoma); }},
    {"a font name with a character of two halves",
     [](QTextCursor &c) { c.insertText("odd", font("Smile \U0001F600 Sans", 9)); }},
    {"a font name with a semicolon and braces",
     [](QTextCursor &c) { c.insertText("odd", font("My; {Font}", 9)); }},
};

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, ReadsBackAsWritten)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    GetParam().make(c);
    const QByteArray rtf = RichText::writeRtf(doc);
    for (char ch : rtf)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << rtf.constData();
    QTextDocument back;
    RichText::readRtf(rtf, back);
    // The editor's document names no character set; the one read back does.
    QStringList expected = RichText::describe(doc), got = RichText::describe(back);
    for (QString &l : got)
        l.replace(QRegularExpression(QStringLiteral(" cs=\\d+$")), QStringLiteral(" cs=-"));
    EXPECT_EQ(got, expected) << rtf.constData();
    // And what was read back writes the same bytes again.
    EXPECT_EQ(RichText::writeRtf(back), rtf);
}

INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto &info) {
                             QString n = QString::fromLatin1(info.param.name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                             return n.toStdString();
                         });

class FixtureRewrite : public ::testing::TestWithParam<const char *> {};

// Every fixture, read, written and read again, is the same document, and the
// second writing gives the same bytes as the first.
TEST_P(FixtureRewrite, IsStable)
{
    QTextDocument doc;
    RichText::readRtf(RichTextFixture::read(GetParam()), doc);
    const QByteArray rtf = RichText::writeRtf(doc);
    QTextDocument back;
    RichText::readRtf(rtf, back);
    EXPECT_EQ(RichText::describe(back), RichText::describe(doc)) << rtf.constData();
    EXPECT_EQ(RichText::writeRtf(back), rtf);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRewrite,
                         ::testing::Values("richedit_cyrillic.rtf", "ansicpg1252.rtf", "unicode_fallback.rtf",
                                           "fonts_colors.rtf", "char_styles.rtf", "alignment.rtf",
                                           "bullets_richedit.rtf", "bullets_pntext.rtf", "numbered.rtf",
                                           "par_line_tab.rtf", "destinations.rtf", "hostile_control_chars.rtf",
                                           "hostile_numbers.rtf", "list_table.rtf", "numbered_from.rtf",
                                           "soft_hyphen.rtf", "hex_escape_one_digit.rtf", "lone_surrogates.rtf"));

// The forms the rich-edit control writes and reads, byte for byte.
TEST(RtfWriter, WritesTheControlsForms)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Привет "), kTahoma);
    c.insertText("world", with(kTahoma, [](auto &f) {
                     f.setFontWeight(QFont::Bold);
                     f.setForeground(QColor(255, 0, 0));
                 }));
    c.insertText(QStringLiteral(" € 你"), kTahoma);
    c.insertBlock();
    c.createList(QTextListFormat::ListDisc);
    c.insertText("item", kTahoma);
    const QByteArray rtf = RichText::writeRtf(doc);
    EXPECT_EQ(rtf,
              "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Tahoma;}"
              "{\\f1\\fnil\\fcharset0 Tahoma;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
              "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
              "\\viewkind4\\uc1\\pard\\f0\\fs16\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f1\\cf1\\b world\\cf0\\b0  "
              "\\'80 \\u20320?\\par\r\n"
              "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
              "item\\par\r\n}");
}

// A numbered list goes out in the control's form and in the list table that
// word processors read.
TEST(RtfWriter, WritesNumberedListsWithAListTable)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextListFormat from2;
    from2.setStyle(QTextListFormat::ListUpperRoman);
    from2.setProperty(RichText::ListStartProperty, 2);
    c.createList(from2);
    c.insertText("two", kTahoma);
    c.insertBlock();
    c.insertText("three", kTahoma);
    EXPECT_EQ(RichText::writeRtf(doc),
              "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
              "{\\*\\listtable{\\list{\\listlevel\\levelnfc1\\levelnfcn1\\leveljc0\\leveljcn0\\levelfollow0"
              "\\levelstartat2{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-720\\li720}{\\listname ;}\\listid1}}\r\n"
              "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n"
              "\\viewkind4\\uc1\\pard{\\pntext\\f0 II.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart2\\pnucrm"
              "{\\pntxta.}}\\ls1\\fi-720\\li720\\f0\\fs16 two\\par\r\n"
              "{\\pntext\\f0 III.\\tab}three\\par\r\n}");
}

TEST(RtfWriter, WritesHalfASurrogatePairAsTheReplacementCharacter)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00) +
                                     QStringLiteral("\U0001F600"),
                                 kTahoma);
    EXPECT_TRUE(RichText::writeRtf(doc).contains("a\\u-3?b\\u-3?\\u-10179?\\u-8704?"));
}

TEST(RtfWriter, WritesCharactersAboveTheSignedRangeAsNegativeNumbers)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("\uF0B7\uFFFD"), kTahoma);
    EXPECT_TRUE(RichText::writeRtf(doc).contains("\\u-3913?\\u-3?"));
}

TEST(RtfWriter, KeepsTheCharacterSetReadFromTheMemo)
{
    // Latin text that came in a Cyrillic font goes back in that font.
    QTextDocument doc;
    RichText::readRtf(QStringView(u"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 plain}"), doc);
    EXPECT_TRUE(RichText::writeRtf(doc).contains("{\\f0\\fnil\\fcharset204 Arial;}"));
}

} // namespace
