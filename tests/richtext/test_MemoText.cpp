// The memo as a scene object keeps it: its text split into lines, carried in
// records and project files.
#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/MemoText.h"
#include "platform/richtext/PlainLines.h"
#include "scene/scene_fixture.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace scene_test;

namespace {

// Gives each test a scene, from whose root the notes under test are made.
class MemoText : public SceneFixture {};

TEST_F(MemoText, APlainMemoOpensAsPlainTextAndIsSavedAsRichText)
{
    TNote *n = note(root(), 1, 1);
    // CRLF line ends, Cyrillic text and braces: the memo must still read as plain, and CRLF must
    // become one newline in the document.
    n->SetMemoText(QStringLiteral("первая строка\r\nsecond {line}"));
    ASSERT_FALSE(RichText::isRichText(n->MemoText()));
    const auto doc = RichText::memoDocument(n->MemoText());
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("первая строка\nsecond {line}"));

    // Writing the document back stores rich text, even though the memo came in plain.
    n->SetMemoText(RichText::memoText(*doc));
    EXPECT_TRUE(RichText::isRichText(n->MemoText()));
    // The rich form takes more than two memo lines, yet the plain lines below are still just the
    // two typed.
    EXPECT_GT(n->memos.size(), 2);
    EXPECT_EQ(RichText::plainLines(n->MemoText()), (QStringList{QStringLiteral("первая строка"), "second {line}"}));
}

TEST_F(MemoText, ABoldMemoComesBackBoldFromTheObjectsRecord)
{
    QTextDocument typed;
    QTextCursor c(&typed);
    c.insertText(QStringLiteral("обычный "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("жирный, \"quoted\""), bold);
    TNote *n = note(root(), 1, 1);
    n->SetMemoText(RichText::memoText(typed));
    // The stored text is split into memo lines and joined again unchanged.
    EXPECT_EQ(n->MemoText(), RichText::memoText(typed));

    TNote *other = note(root(), 3, 3);
    // The memo travels through the object's saved record, as comma text, into a second note, so
    // the bold and the embedded double quotes must survive that encoding.
    other->LoadFromStrings(NameValueRecord::fromCommaText(n->SaveToStrings()));
    QTextDocument reopened;
    RichText::loadMemo(reopened, other->MemoText());
    const QStringList d = RichText::describe(reopened);
    // One paragraph line, then one line per run: the plain run is marked '-', the bold run 'b'.
    ASSERT_EQ(d.size(), 3);
    EXPECT_TRUE(d[1].startsWith(QStringLiteral("  \"обычный \" - ")));
    EXPECT_TRUE(d[2].startsWith(QStringLiteral("  \"жирный, \"quoted\"\" b ")));
}

TEST_F(MemoText, PopupLinesOfAnObjectsMemo)
{
    TNote *n = note(root(), 1, 1);
    n->SetMemoText(QStringLiteral("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Tahoma;}}\r\n"
                                  "\\viewkind4\\uc1\\pard\\f0\\fs16 \\'ee\\'e4\\'e8\\'ed\\par\r\n"
                                  "two\\par\r\nthree\\par\r\n}"));
    // The \'hh escapes are read in the code page the memo declares, and the CRLFs inside the RTF
    // add no lines.
    EXPECT_EQ(RichText::plainLines(n->MemoText(), 3), (QStringList{QStringLiteral("один"), "two", "three"}));
}

TEST(MemoTextDetection, RichTextStartsTheMemo)
{
    // Only a case-sensitive {\rtf at the start counts, after optional whitespace or a byte order
    // mark; an empty memo is plain.
    EXPECT_TRUE(RichText::isRichText(u"{\\rtf1 x}"));
    EXPECT_TRUE(RichText::isRichText(u" \r\n{\\rtf1 x}"));
    EXPECT_TRUE(RichText::isRichText(u"\uFEFF{\\rtf1 x}"));
    EXPECT_FALSE(RichText::isRichText(u"note: {\\rtf1 x}"));
    EXPECT_FALSE(RichText::isRichText(u"{\\RTF1 x}"));
    EXPECT_FALSE(RichText::isRichText(u""));
}

} // namespace
