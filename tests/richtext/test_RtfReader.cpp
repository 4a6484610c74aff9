#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/PlainLines.h"
#include "platform/richtext/RtfReader.h"
#include "richtext/richtext_fixture.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

struct FixtureCase {
    const char *file;
    QStringList expected; // describe() of the document read
};

class RtfFixture : public ::testing::TestWithParam<FixtureCase> {};

// What each fixture shows, as the document describes itself.
const FixtureCase kFixtures[] = {
    {"richedit_cyrillic.rtf",
     {"para left", "  \"Привет, \" - 'Tahoma' 16 auto cs=204", "  \"мир\" b 'Tahoma' 16 auto cs=204",
      "  \"!\" - 'Tahoma' 16 auto cs=204", "para left", "  \"Hello\" - 'Tahoma' 16 auto cs=0"}},
    // A font without a character set reads its bytes in the document's page.
    {"ansicpg1252.rtf",
     {"para left", "  \"café € 5\" - 'Arial' 20 auto cs=0", "para left", "  \"naïve\" - 'Arial' 20 auto cs=0"}},
    // \uc1 and \uc2 skip their fallbacks (a \'hh counts as one); \uc0 has
    // none; a group's end ends the skipping.
    {"unicode_fallback.rtf", {"para left", "  \"Пр\uF0B7|你 x|€y|Р?\" - 'Arial' 24 auto cs=0"}},
    // Fonts in groups, with a skipped \*\panose, and without a group; colour
    // index 0 and one past the table are automatic.
    {"fonts_colors.rtf",
     {"para left", "  \"plain \" - 'Times New Roman' 24 auto cs=0", "  \"red arial \" - 'Arial' 32 #ff0000 cs=0",
      "  \"green courier \" - 'Courier New' 18 #008000 cs=0", "  \"auto, unknown\" - 'Courier New' 18 auto cs=0"}},
    // \plain resets the size too; a group's format ends with the group.
    {"char_styles.rtf",
     {"para left", "  \"bold\" b 'Tahoma' 20 auto cs=0", "  \" \" - 'Tahoma' 20 auto cs=0",
      "  \"italic\" i 'Tahoma' 20 auto cs=0", "  \" \" - 'Tahoma' 20 auto cs=0", "  \"under\" u 'Tahoma' 20 auto cs=0",
      "  \" \" - 'Tahoma' 20 auto cs=0", "  \"strike\" s 'Tahoma' 20 auto cs=0", "  \" \" - 'Tahoma' 20 auto cs=0",
      "  \"both\" bu 'Tahoma' 20 auto cs=0", "  \" plain \" - 'Tahoma' 24 auto cs=0",
      "  \"scoped\" i 'Tahoma' 24 auto cs=0", "  \" back\" - 'Tahoma' 24 auto cs=0"}},
    // Paragraph formats last until \pard.
    {"alignment.rtf",
     {"para left", "  \"left\" - 'Tahoma' 20 auto cs=0", "para center", "  \"center\" - 'Tahoma' 20 auto cs=0",
      "para right", "  \"right\" - 'Tahoma' 20 auto cs=0", "para justify", "  \"justify\" - 'Tahoma' 20 auto cs=0",
      "para left", "  \"default\" - 'Tahoma' 20 auto cs=0"}},
    // The control's bullets: {\*\pn} on the first item, {\pntext} on each.
    {"bullets_richedit.rtf",
     {"para left", "  \"intro\" - 'Tahoma' 16 auto cs=204", "para left bullet start",
      "  \"one\" - 'Tahoma' 16 auto cs=204", "para left bullet", "  \"two\" - 'Tahoma' 16 auto cs=204",
      "para left", "  \"after\" - 'Tahoma' 16 auto cs=204"}},
    // {\pntext} and {\listtext} are the label for readers that know no lists:
    // alone they make no list item.
    {"bullets_pntext.rtf",
     {"para left", "  \"first\" - 'Arial' 24 auto cs=0", "para left", "  \"second\" - 'Arial' 24 auto cs=0",
      "para left", "  \"third\" - 'Arial' 24 auto cs=0"}},
    // The list table as word processors write it: the items of an override
    // make one list across other paragraphs, a level of their own below it
    // (ended by the next item above); number formats and first numbers from
    // the levels; an override the table does not name is a bullet.
    {"list_table.rtf",
     {"para left", "  \"intro\" - 'Arial' 24 auto cs=0", "para left decimal start",
      "  \"one\" - 'Arial' 24 auto cs=0", "para left decimal", "  \"two\" - 'Arial' 24 auto cs=0",
      "para left lower-letter start level 1", "  \"sub\" - 'Arial' 24 auto cs=0", "para left decimal",
      "  \"three\" - 'Arial' 24 auto cs=0", "para left", "  \"between\" - 'Arial' 24 auto cs=0",
      "para left decimal", "  \"four\" - 'Arial' 24 auto cs=0", "para left upper-letter start from 3",
      "  \"letters\" - 'Arial' 24 auto cs=0", "para left upper-roman start from 4",
      "  \"roman\" - 'Arial' 24 auto cs=0", "para left lower-roman start", "  \"small roman\" - 'Arial' 24 auto cs=0",
      "para left bullet start", "  \"bullet\" - 'Arial' 24 auto cs=0", "para left bullet start",
      "  \"unknown override\" - 'Arial' 24 auto cs=0"}},
    // \- is the optional hyphen.
    {"soft_hyphen.rtf", {"para left", "  \"auto\u00ADmat\u00ADic hy\u00ADphens\" - 'Arial' 24 auto cs=0"}},
    // \' takes two hexadecimal digits; with one or none it is read past.
    {"hex_escape_one_digit.rtf", {"para left", "  \"AzB CéD Eg F\" - 'Arial' 24 auto cs=0"}},
    // Half of a surrogate pair, alone, split from its other half by a group or
    // at the end of a paragraph, is U+FFFD; a whole pair is its character.
    {"lone_surrogates.rtf",
     {"para left", "  \"A\uFFFDC \uFFFDx \U0001F600y \uFFFDz \uFFFD\" - 'Arial' 24 auto cs=0"}},
    {"numbered.rtf",
     {"para left decimal start", "  \"one\" - 'Tahoma' 24 auto cs=0", "para left decimal",
      "  \"two\" - 'Tahoma' 24 auto cs=0", "para left lower-letter start", "  \"letter\" - 'Tahoma' 24 auto cs=0",
      "para left", "  \"plain\" - 'Tahoma' 24 auto cs=0"}},
    // \tab, \line, an empty paragraph, table cells and rows, "\" before a line
    // end, \page, the symbol characters and escapes.
    {"par_line_tab.rtf",
     {"para left", "  \"a\\tb\\nc\" - 'Tahoma' 24 auto cs=0", "para left", "para left",
      "  \"d\\te\" - 'Tahoma' 24 auto cs=0", "para left", "  \"f\" - 'Tahoma' 24 auto cs=0", "para left",
      "  \"g\" - 'Tahoma' 24 auto cs=0", "para left", "  \"h\u00A0i\u2011j\u00ADk—•{}\\\\\" - 'Tahoma' 24 auto cs=0"}},
    // A numbered list as the rich-edit control writes it, from 3.
    {"numbered_from.rtf",
     {"para left lower-roman start from 3", "  \"three\" - 'Tahoma' 24 auto cs=0", "para left lower-roman",
      "  \"four\" - 'Tahoma' 24 auto cs=0"}},
    // Style sheet, info, generator, unknown and nameless \* groups, field
    // instructions, pictures and headers are no part of the memo.
    {"destinations.rtf", {"para left", "  \"link kept\" - 'Arial' 24 auto cs=0"}},
};

TEST_P(RtfFixture, ReadsAsDescribed)
{
    const QByteArray rtf = RichTextFixture::read(GetParam().file);
    ASSERT_FALSE(rtf.isEmpty()) << GetParam().file;
    QTextDocument doc;
    const RichText::ReadReport report = RichText::readRtf(rtf, doc);
    EXPECT_TRUE(report.rich);
    EXPECT_FALSE(report.truncated);
    EXPECT_EQ(RichText::describe(doc), GetParam().expected);
    // The plain lines, read without a document, are the document's lines.
    EXPECT_EQ(RichText::plainLines(QString::fromLatin1(rtf)), RichText::documentLines(doc));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixture, ::testing::ValuesIn(kFixtures));

TEST(RtfReader, ALongListIsOneListOfAllItsItems)
{
    constexpr int kItems = 20000;
    QString rtf = QStringLiteral("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1}\\listid7}}"
                                 "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\pard\\ls1 ");
    for (int i = 1; i <= kItems; ++i)
        rtf += QStringLiteral("{\\listtext %1.\\tab}item %1\\par\r\n").arg(i);
    rtf += u'}';
    QTextDocument doc;
    RichText::readRtf(QStringView(rtf), doc);
    ASSERT_EQ(doc.blockCount(), kItems);
    const QTextBlock last = doc.lastBlock();
    ASSERT_NE(last.textList(), nullptr);
    EXPECT_EQ(last.textList(), doc.begin().textList());
    EXPECT_EQ(last.textList()->count(), kItems);
    EXPECT_EQ(last.textList()->itemNumber(last), kItems - 1);
    EXPECT_EQ(last.textList()->itemNumber(last.previous()), kItems - 2);
    EXPECT_EQ(last.text(), QStringLiteral("item %1").arg(kItems));
}

TEST(RtfReader, BinaryDataIsSkippedWhereverItStands)
{
    // "\bin6" hides braces and a backslash in a skipped group, "\bin4" the
    // braces of an object, "\bin3" three bytes of text.
    QTextDocument doc;
    RichText::readRtf(RichTextFixture::read("bin.rtf"), doc);
    EXPECT_EQ(RichText::documentLines(doc), QStringList{"before||after!"});
}

TEST(RtfReader, RawBytesAreCodePageBytesButMemoCharactersAreThemselves)
{
    QTextDocument doc;
    RichText::readRtf(QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8 \\'e2}"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("При в"));
    RichText::readRtf(QStringView(u"{\\rtf1\\ansi\\ansicpg1251 Привет \\'e2}"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Привет в"));
}

TEST(RtfReader, MultiByteCodePagesJoinTheirBytes)
{
    if (!QStringDecoder("Shift_JIS").isValid())
        GTEST_SKIP() << "Qt has no Shift_JIS converter here";
    // A lead byte and its trail byte, written as \'hh and as a plain
    // character, make one character.
    QTextDocument doc;
    RichText::readRtf(QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}"
                                 "\\f0 \\'82\\'a0\\'83e}"),
                      doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("あテ"));
}

TEST(RtfReader, PlainBytesAreStoredText)
{
    QTextDocument doc;
    const RichText::ReadReport report = RichText::readRtf(RichTextFixture::read("plain_memo.txt"), doc);
    EXPECT_FALSE(report.rich);
    EXPECT_EQ(RichText::documentLines(doc),
              (QStringList{"first line", QStringLiteral("вторая строка"), "\ttabbed {not rtf}"}));
    // Plain text has no format of its own: the editor's font shows it.
    EXPECT_EQ(RichText::describe(doc)[1], QStringLiteral("  \"first line\" - '%1' %2 auto cs=-")
                                              .arg(doc.defaultFont().family())
                                              .arg(qRound(doc.defaultFont().pointSizeF() * 2)));
}

TEST(RtfReader, ReplacesTheDocumentAndItsHistory)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old text"));
    QTextCursor(&doc).insertText(QStringLiteral("typed "));
    ASSERT_TRUE(doc.isUndoAvailable());
    RichText::readRtf(QStringView(u"{\\rtf1 new}"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    EXPECT_FALSE(doc.isModified());
}

struct LineCase {
    const char16_t *rtf;
    QStringList lines;
};

class RtfParagraphs : public ::testing::TestWithParam<LineCase> {};

// A final \par ends the last paragraph, as the control reads its own files;
// any other \par starts one.
const LineCase kParagraphs[] = {
    {u"{\\rtf1 a\\par}", {"a"}},
    {u"{\\rtf1 a\\par\\par}", {"a", ""}},
    {u"{\\rtf1 a\\par b}", {"a", "b"}},
    {u"{\\rtf1 \\par}", {}},
    {u"{\\rtf1 }", {}},
    {u"{\\rtf1 a\\line}", {"a", ""}},
    {u"{\\rtf1 a\\'0d\\'0ab\\u8233?c}", {"a", "b", "c"}},
    {u"  \r\n{\\rtf1 lead}", {"lead"}},
    {u"{\\rtf1 a} after the document", {"a"}},
};

TEST_P(RtfParagraphs, MakeTheseLines)
{
    QTextDocument doc;
    RichText::readRtf(QStringView(GetParam().rtf), doc);
    EXPECT_EQ(RichText::documentLines(doc), GetParam().lines);
    EXPECT_EQ(RichText::plainLines(QStringView(GetParam().rtf)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Breaks, RtfParagraphs, ::testing::ValuesIn(kParagraphs));

TEST(RtfReader, ParagraphFormatsBelongToTheParagraphTheyEnd)
{
    // The format in force at \par is the paragraph's; a list item followed by
    // \pard text ends the list; a new list starts after it.
    QTextDocument doc;
    RichText::readRtf(QStringView(u"{\\rtf1{\\*\\pn\\pnlvlblt}one\\par\\pard\\qc mid\\par"
                                  u"{\\*\\pn\\pnlvlblt}\\qr two\\par three}"),
                      doc);
    const QStringList d = RichText::describe(doc);
    QStringList paras;
    for (const QString &l : d)
        if (l.startsWith(u"para"))
            paras << l;
    EXPECT_EQ(paras, (QStringList{"para left bullet start", "para center", "para right bullet start",
                                  "para right bullet"}));
}

} // namespace
