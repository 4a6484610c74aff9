// The memo page: plain and rich memos in and out, the toolbar and its state,
// and the pages of the editor.
#include "editors_fixture.h"
#include "editors/ColorBox.h"
#include "editors/FolderEditor.h"
#include "editors/MemoPage.h"
#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/MemoText.h"
#include "platform/richtext/PlainLines.h"

#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

using namespace editors_test;

// Style buttons act on the selection, so most tests select the whole memo first.
void selectAll(TMemoPage &page) { page.edtMemo()->selectAll(); }

TEST(MemoPage, APlainTextMemoOpensAsPlainTextAndIsSavedAsRichText)
{
    TMemoPage page;
    // In the loaded plain text, \r\n becomes one line break. The braces and backslash are control
    // characters in RTF, so they must survive being stored as rich text and come back as plain
    // text.
    page.LoadMemo(QStringLiteral("first line\r\nsecond {line} \\ end"));
    EXPECT_EQ(page.edtMemo()->toPlainText(), QStringLiteral("first line\nsecond {line} \\ end"));
    const QString stored = page.MemoText();
    EXPECT_TRUE(RichText::isRichText(stored));
    EXPECT_EQ(RichText::plainLines(stored),
              (QStringList{QStringLiteral("first line"), QStringLiteral("second {line} \\ end")}));
}

// No text loaded means no text stored, rather than an empty RTF document.
TEST(MemoPage, AnEmptyMemoStaysEmpty)
{
    TMemoPage page;
    page.LoadMemo(QString());
    EXPECT_EQ(page.MemoText(), QString());
}

// The RTF centres its paragraph with \qc and mixes plain, bold and italic runs; describe captures
// that formatting, and a second page loading the stored text must describe it alike.
TEST(MemoPage, RichTextOpensFormattedAndComesBackAlike)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
        "\\pard\\qc\\f0\\fs20 plain \\b bold\\b0  \\i italic\\i0\\par}");
    TMemoPage page;
    page.LoadMemo(rtf);
    const QTextDocument &doc = *page.edtMemo()->document();
    EXPECT_EQ(RichText::alignmentOf(doc.begin()), RichText::Align::Center);
    const QStringList before = RichText::describe(doc);
    TMemoPage again;
    again.LoadMemo(page.MemoText());
    EXPECT_EQ(RichText::describe(*again.edtMemo()->document()), before);
}

TEST(MemoPage, ToggleBoldTwiceRestoresTheSelectionsStyle)
{
    TMemoPage page;
    page.LoadMemo(QStringLiteral("some text"));
    selectAll(page);
    const QStringList before = RichText::describe(*page.edtMemo()->document());
    // Tag 1 is the bold button; the second click must restore the exact earlier formatting, not
    // just clear bold.
    page.ButtonClick(1);
    EXPECT_TRUE(page.Button(1)->isChecked());
    EXPECT_TRUE(RichText::isBold(page.edtMemo()->textCursor().charFormat()));
    page.ButtonClick(1);
    EXPECT_FALSE(page.Button(1)->isChecked());
    EXPECT_EQ(RichText::describe(*page.edtMemo()->document()), before);
}

// Each style button toggles its style on the selection and shows it.
TEST(MemoPage, TheStyleButtonsShowTheSelectionsStyles)
{
    TMemoPage page;
    page.LoadMemo(QStringLiteral("styled"));
    selectAll(page);
    for (int tag = 2; tag <= 4; ++tag)
        page.ButtonClick(tag);
    QTextCursor c = page.edtMemo()->textCursor();
    const QTextCharFormat f = c.charFormat();
    EXPECT_TRUE(f.fontItalic());
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_TRUE(f.fontStrikeOut());
    EXPECT_TRUE(page.Button(2)->isChecked());
    EXPECT_TRUE(page.Button(3)->isChecked());
    EXPECT_TRUE(page.Button(4)->isChecked());
    EXPECT_FALSE(page.Button(1)->isChecked());
}

TEST(MemoPage, AlignmentAndBulletsActOnTheParagraph)
{
    TMemoPage page;
    page.LoadMemo(QStringLiteral("one\r\ntwo"));
    // Without a selection the alignment buttons act on the paragraph under the cursor; tag 7 gives
    // right alignment and unchecks 5, the left-alignment button.
    page.ButtonClick(7);
    EXPECT_EQ(RichText::alignmentOf(page.edtMemo()->textCursor().block()), RichText::Align::Right);
    EXPECT_TRUE(page.Button(7)->isChecked());
    EXPECT_FALSE(page.Button(5)->isChecked());
    page.ButtonClick(6);
    EXPECT_TRUE(page.Button(6)->isChecked());

    selectAll(page);
    // Bullets apply to every selected paragraph, here both lines.
    page.ButtonClick(8);
    const QTextDocument &doc = *page.edtMemo()->document();
    EXPECT_EQ(RichText::listKindOf(doc.begin()), RichText::ListKind::Bullet);
    EXPECT_EQ(RichText::listKindOf(doc.begin().next()), RichText::ListKind::Bullet);
    EXPECT_TRUE(page.Button(8)->isChecked());
    // Bullets survive the round trip through the stored memo.
    TMemoPage again;
    again.LoadMemo(page.MemoText());
    EXPECT_EQ(RichText::listKindOf(again.edtMemo()->document()->begin()), RichText::ListKind::Bullet);
    // A second click takes them away from every selected paragraph.
    page.ButtonClick(8);
    EXPECT_EQ(RichText::listKindOf(doc.begin()), RichText::ListKind::None);
    EXPECT_EQ(RichText::listKindOf(doc.begin().next()), RichText::ListKind::None);
    EXPECT_FALSE(page.Button(8)->isChecked());
}

TEST(MemoPage, TheFontDialogSetsTheSelectionsFont)
{
    TMemoPage page;
    page.LoadMemo(QStringLiteral("font"));
    selectAll(page);
    QFont asked;
    // The font dialog is replaced for this test; the hook records the font it is offered and
    // returns a serif 18-point italic.
    TMemoPage::AskFont = [&asked](const QFont &initial, QWidget *) -> std::optional<QFont> {
        asked = initial;
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(18);
        f.setItalic(true);
        return f;
    };
    page.ButtonClick(9);
    // Reset right after the click so no later test meets this lambda.
    TMemoPage::AskFont = nullptr;
    // The dialog is offered the document's default point size.
    EXPECT_EQ(asked.pointSizeF(), page.edtMemo()->document()->defaultFont().pointSizeF());
    const QTextCharFormat f = page.edtMemo()->textCursor().charFormat();
    EXPECT_EQ(RichText::familyOf(f), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(f.fontPointSize(), 18);
    EXPECT_TRUE(f.fontItalic());
}

// Built now: the font dialog's font carries the selection's pitch both ways,
// and the colour and character set of the selection go along with it.
TEST(MemoPage, TheFontButtonCarriesColourCharacterSetAndPitch)
{
    TMemoPage page;
    page.LoadMemo(QStringLiteral("mono"));
    selectAll(page);
    // Colour, character set 204 and fixed pitch are set on the selection before the dialog opens.
    QTextCharFormat start;
    start.setForeground(QColor(0xC0, 0x10, 0x20));
    start.setProperty(RichText::CharsetProperty, 204);
    start.setFontFixedPitch(true);
    page.edtMemo()->mergeCurrentCharFormat(start);
    QFont asked;
    // Returns the offered font with only the families changed, so any pitch it keeps must come
    // from the selection; colour and character set are not part of QFont, so the page must carry
    // them over by itself.
    TMemoPage::AskFont = [&asked](const QFont &initial, QWidget *) -> std::optional<QFont> {
        asked = initial;
        QFont f = initial;
        f.setFamilies({QStringLiteral("DejaVu Sans Mono")});
        return f;
    };
    page.ButtonClick(9);
    TMemoPage::AskFont = nullptr;
    EXPECT_TRUE(asked.fixedPitch()) << "the dialog starts with the selection's pitch";
    const QTextCharFormat f = page.edtMemo()->textCursor().charFormat();
    EXPECT_EQ(RichText::familyOf(f), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(f.fontFixedPitch());
    EXPECT_EQ(f.foreground().color(), QColor(0xC0, 0x10, 0x20));
    EXPECT_EQ(RichText::charsetOf(f), 204);
}

TEST(MemoPage, TheColourBoxColoursTheSelectionAndAutomaticTakesTheColourAway)
{
    TMemoPage page;
    page.LoadMemo(QStringLiteral("colour"));
    selectAll(page);
    page.clPicker()->PickIndex(10); // red, $0000FF
    EXPECT_EQ(page.edtMemo()->textCursor().charFormat().foreground().color(), QColor(255, 0, 0));
    // Index 0 is automatic: the foreground brush is removed, not set to a colour.
    page.clPicker()->PickIndex(0);
    EXPECT_EQ(page.edtMemo()->textCursor().charFormat().foreground().style(), Qt::NoBrush);
    // While the editor fills its controls a pick changes nothing.
    page.Loading = true;
    page.clPicker()->PickIndex(10);
    EXPECT_EQ(page.edtMemo()->textCursor().charFormat().foreground().style(), Qt::NoBrush);
}

TEST(MemoPage, TheEditMenuActsOnTheMemo)
{
    TMemoPage page;
    page.LoadMemo(QStringLiteral("abc"));
    QStringList names;
    // Separators appear as "-" so the order of the whole menu is compared at once.
    for (QAction *a : page.PopupMenuEdit()->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, (QStringList{"itmUndo", "-", "itmCut", "itmCopy", "itmPaste", "itmDelete", "-",
                                  "itmSelectAll"}));
    page.itmSelectAllClick();
    page.itmDeleteClick();
    EXPECT_TRUE(page.edtMemo()->document()->isEmpty());
    // One undo brings back the whole deleted selection.
    page.itmUndoClick();
    EXPECT_EQ(page.edtMemo()->toPlainText(), QStringLiteral("abc"));
}

TEST(MemoPage, TheHintsShowTheirShortText)
{
    TMemoPage page;
    // Tag 5's hint texts show that it is the left-alignment button.
    EXPECT_EQ(page.Button(5)->toolTip(), QStringLiteral("Align Left"));
    EXPECT_EQ(page.Button(5)->statusTip(), QStringLiteral("Aligns text at the left indent"));
    EXPECT_EQ(page.Button(1)->toolTip(), QStringLiteral("Bold"));
}

// The pages of an editor with a memo.
TEST_F(EditorsFixture, AFolderWithAutoShowMemosOpensOnTheMemoPage)
{
    TArea *f = folder();
    f->autoShowMemos = true;
    f->SetMemoText(QStringLiteral("remember this"));
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Page, 1);
    EXPECT_TRUE(e->panelNotes()->isVisible());
    EXPECT_FALSE(e->panelMain()->isVisible());
    EXPECT_TRUE(e->btnMemos()->Checked());
    EXPECT_FALSE(e->btnProperties()->Checked());
    EXPECT_EQ(e->panelNotes()->edtMemo()->toPlainText(), QStringLiteral("remember this"));
    // The properties button switches to page 0.
    QTest::mouseClick(e->btnProperties(), Qt::LeftButton);
    EXPECT_EQ(e->Page, 0);
    EXPECT_TRUE(e->panelMain()->isVisible());
    // A page number the editor lacks is ignored and page 0 stays.
    e->ShowPage(5); // not a page of this editor
    EXPECT_EQ(e->Page, 0);
    e->CancelAndClose();
}

TEST_F(EditorsFixture, OkStoresTheMemoAsRichTextAndUndoBringsTheOldMemoBack)
{
    TArea *f = folder();
    f->SetMemoText(QStringLiteral("old memo"));
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    // Without autoShowMemos the editor opens on the main page.
    EXPECT_EQ(e->Page, 0);
    QTextEdit *memo = e->panelNotes()->edtMemo();
    memo->selectAll();
    e->panelNotes()->ButtonClick(1);
    // Inserting over the selection after bold is switched on makes the new text bold.
    memo->textCursor().insertText(QStringLiteral("new memo"));
    e->ButtonOkClick();
    flush();
    EXPECT_TRUE(RichText::isRichText(f->MemoText()));
    auto doc = RichText::memoDocument(f->MemoText());
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("new memo"));
    EXPECT_TRUE(RichText::isBold(doc->begin().begin().fragment().charFormat()));
    scene->PerformUndo();
    // Undo restores the old plain text exactly as stored, not a rich-text form of it.
    EXPECT_EQ(f->MemoText(), QStringLiteral("old memo"));
}

} // namespace
