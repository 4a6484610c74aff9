// The desktop notes: the mouse's zones, snapping and the frame colour as
// tables; stuck and editing with their storing into the note (the project
// marked modified only when something really changed); the menu's colours,
// styles, copy and paste; hiding and deleting; the menu's texts in both
// languages.
#include "notes_fixture.h"
#include "editors/MemoPage.h"
#include "foundation/Langs.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormTranslator.h"
#include "platform/IniFile.h"
#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/MemoText.h"
#include "support/TestEnv.h"
#include "view/dialogs/DialogControls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace {

using namespace editors_test;

TEST(DesktopNoteZones, ThePressStartsWhatTheZoneSays)
{
    const QSize w(200, 150);
    // Each row is a press point in a 200 by 150 window, whether the note is being edited, and what
    // the press should start. The corner zone counts from the far edges, so x 190 is 200 − 10 and
    // lies inside a 10-pixel zone, while x 189 is 11 away and moves instead. A point must be
    // inside the zone on both axes at once, which the rows with only one edge check.
    const struct {
        QPoint at;
        bool editing;
        TNoteMouseAction action;
    } cases[] = {
        {{199, 149}, false, TNoteMouseAction::Resize}, // the very corner
        {{190, 140}, false, TNoteMouseAction::Resize}, // 10 pixels in from both edges
        {{189, 140}, false, TNoteMouseAction::Move},   // one pixel further left
        {{190, 139}, false, TNoteMouseAction::Move},   // one pixel higher
        {{199, 10}, false, TNoteMouseAction::Move},    // the right edge alone
        {{10, 149}, false, TNoteMouseAction::Move},    // the bottom edge alone
        {{100, 75}, false, TNoteMouseAction::Move},
        {{185, 135}, true, TNoteMouseAction::Resize},  // 15 pixels while editing
        {{184, 135}, true, TNoteMouseAction::None},
        {{185, 134}, true, TNoteMouseAction::None},
        {{100, 75}, true, TNoteMouseAction::None},     // the text keeps the press
        {{185, 135}, false, TNoteMouseAction::Move},   // 15 is only the editing zone
    };
    // The message names the point and the mode, so a failing row can be found among the twelve.
    for (const auto &c : cases)
        EXPECT_EQ(NoteMouseAction(w, c.at, c.editing, 10), c.action)
            << c.at.x() << "," << c.at.y() << (c.editing ? " editing" : " stuck");
}

TEST(DesktopNoteZones, EdgesNearTheScreensEdgesSnapOntoThem)
{
    // The screen is 1000 by 700 and the note 200 by 100, so a note flush with the right edge has x
    // 800 and one flush with the bottom has y 600.
    const QRect screen(0, 0, 1000, 700);
    const QSize s(200, 100);
    const struct {
        QPoint wanted, landed;
    } cases[] = {
        {{300, 300}, {300, 300}},   // far from every edge
        {{8, 300}, {0, 300}},       // left
        {{-10, 300}, {0, 300}},     // a little beyond the left
        {{-11, 300}, {-11, 300}},   // further beyond stays
        {{795, 300}, {800, 300}},   // right: 995 is 5 from 1000
        {{300, 6}, {300, 0}},       // top
        {{300, 609}, {300, 600}},   // bottom
        {{806, 595}, {800, 600}},   // a corner
    };
    // The snap distance of 10 works on both sides of an edge: x −10 is pulled back to 0, but x −11
    // is left alone. A right edge wanted at 795 + 200 = 995 is 5 short of 1000, so x becomes 800.
    // In the corner row both axes snap at once: 806 + 200 = 1006 gives x 800, and 595 + 100 = 695
    // gives y 600.
    for (const auto &c : cases)
        EXPECT_EQ(SnapToScreenEdges(QRect(c.wanted, s), screen, 10), c.landed)
            << c.wanted.x() << "," << c.wanted.y();
    // With a work area at (100, 50), the wanted point (105, 55) is 5 from the left and 5 from the
    // top, so it lands on the area's own corner and not on (0, 0).
    EXPECT_EQ(SnapToScreenEdges(QRect(QPoint(105, 55), s), QRect(100, 50, 1000, 700), 10), QPoint(100, 50))
        << "the work area need not start at 0";
}

TEST(DesktopNoteZones, TheFrameIsTheBackgroundAtATenthOfItsBrightness)
{
    // Each channel is divided by ten on its own and rounded half to even. For example 0x80 = 128
    // gives 12.8 and then 13 = 0x0D, and 0x05 gives 0.5, which rounds down to 0.
    const struct {
        TColor background, frame;
    } cases[] = {
        {0x00FFFFFF, 0x001A1A1A}, // 25.5 rounds to the even 26
        {0x0080FFFF, 0x000D1A1A},
        {0x00000000, 0x00000000},
        {0x00140A05, 0x00020100}, // 2, 1, 0.5 → 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteFrameColor(c.background), c.frame) << std::hex << c.background;
}

class DesktopNoteTest : public DesktopNotesFixture {
protected:
    // Every colour the window hands to the shared setLastNoteColor hook, in call order.
    std::vector<TColor> lastColours;
    // What the stubbed colour dialog returns; an empty value stands for the user cancelling.
    std::optional<QColor> colourAnswer;
    // The real picker hook, kept so that TearDown can put it back and the stub does not outlive
    // this fixture.
    decltype(TColorPicker::AskColor) savedAskColor;

    void SetUp() override
    {
        DesktopNotesFixture::SetUp();
        // The hook is replaced so the tests can see which colour would become the last note
        // colour.
        desktop.Shared.setLastNoteColor = [this](TColor c) { lastColours.push_back(c); };
        savedAskColor = TColorPicker::AskColor;
        // The stub ignores the starting colour and the parent widget, and returns whatever the
        // test set in colourAnswer.
        TColorPicker::AskColor = [this](const QColor &, QWidget *) { return colourAnswer; };
    }
    void TearDown() override
    {
        TColorPicker::AskColor = savedAskColor;
        EditorsFixture::TearDown();
    }

    // A note with its text, shown on the desktop.
    TfrmDesktopNote *shown(TNote *n, const QString &text = QString())
    {
        // An empty text leaves the note's text as it was made.
        if (!text.isEmpty())
            n->SetMemoText(text);
        n->ShowOnDesktop(true);
        // The cast gives null if the window is not a TfrmDesktopNote, which is why every caller
        // asserts the result before using it.
        auto *w = dynamic_cast<TfrmDesktopNote *>(n->DesktopWindow.get());
        if (w)
            w->move(200, 150);
        return w;
    }
    // The note keeps its text as rich text, so it is rebuilt into a document to compare only the
    // plain characters.
    QString textOf(const TNote *n) const { return RichText::memoDocument(n->MemoText())->toPlainText(); }
};

TEST_F(DesktopNoteTest, AShownNoteIsABorderlessToolWindowWithTheNotesTextAndColour)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n, QStringLiteral("remember"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->windowType(), Qt::Tool) << "no entry of its own in the task bar";
    EXPECT_EQ(w->BackgroundColor(), fakes.settings.LastNoteColor());
    EXPECT_EQ(w->Editor()->toPlainText(), QStringLiteral("remember"));
    EXPECT_FALSE(w->Editing());
    EXPECT_TRUE(w->Editor()->isReadOnly());
    EXPECT_TRUE(w->Item("itmStick")->isChecked());
    // The editor is inset by one pixel on every side. That leaves a one-pixel frame, which the two
    // sampled corners below read.
    EXPECT_EQ(w->Editor()->geometry(), w->rect().adjusted(1, 1, -1, -1));
    const QImage picture = w->grab().toImage();
    // The frame colour has 0 in its top byte, so 0xFF000000 is added to make it opaque, as the
    // grabbed image is.
    EXPECT_EQ(picture.pixelColor(0, 0), ToQColor(NoteFrameColor(w->BackgroundColor()) | 0xFF000000u));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1),
              ToQColor(NoteFrameColor(w->BackgroundColor()) | 0xFF000000u));
}

TEST_F(DesktopNoteTest, DraggingTheCornerSizesTheStuckNoteAndElsewhereMovesIt)
{
    TfrmDesktopNote *w = shown(note());
    ASSERT_NE(w, nullptr);
    const QPoint start = w->pos();
    const QSize size = w->size();
    // Four pixels in from the right and bottom edges, well inside the 10-pixel corner zone of a
    // stuck note.
    const QPoint corner(size.width() - 4, size.height() - 4);
    QTest::mousePress(w, Qt::LeftButton, {}, corner);
    QTest::mouseMove(w, corner + QPoint(30, 20));
    QTest::mouseRelease(w, Qt::LeftButton, {}, corner + QPoint(30, 20));
    // A resize grows the size by the drag's offset and leaves the position where it was.
    EXPECT_EQ(w->size(), size + QSize(30, 20));
    EXPECT_EQ(w->pos(), start);
    EXPECT_TRUE(fakes.project.modified) << "the project keeps the note's size";

    // The point (40, 40) is outside the corner zone, so this drag moves the window by exactly the
    // mouse's offset of (30, 15).
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(w, QPoint(70, 55));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(70, 55));
    EXPECT_EQ(w->pos(), start + QPoint(30, 15));
    EXPECT_EQ(w->size(), size + QSize(30, 20));
}

TEST_F(DesktopNoteTest, WhileEditingTheCornerIsFifteenPixelsAndTheRestDoesNotMove)
{
    TfrmDesktopNote *w = shown(note(), QStringLiteral("text"));
    ASSERT_NE(w, nullptr);
    // A double-click puts the note into editing, which the rest of the test depends on.
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(w->Editing());
    const QPoint start = w->pos();
    const QSize size = w->size();
    QWidget *text = w->Editor()->viewport();
    // While editing, the text's viewport gets the presses, so every point is given in window
    // coordinates and mapped into the viewport.
    auto inText = [&](QPoint windowPoint) { return text->mapFrom(w, windowPoint); };

    QTest::mousePress(text, Qt::LeftButton, {}, inText(QPoint(40, 40)));
    QTest::mouseMove(text, inText(QPoint(70, 60)));
    QTest::mouseRelease(text, Qt::LeftButton, {}, inText(QPoint(70, 60)));
    EXPECT_EQ(w->pos(), start) << "the text takes the drag";

    // Fourteen pixels in is outside the 10-pixel zone of a stuck note but inside the 15-pixel zone
    // used while editing.
    const QPoint corner(size.width() - 14, size.height() - 14); // 14 in: outside 10, inside 15
    QTest::mousePress(text, Qt::LeftButton, {}, inText(corner));
    QTest::mouseMove(text, inText(corner + QPoint(20, 10)));
    QTest::mouseRelease(text, Qt::LeftButton, {}, inText(corner + QPoint(20, 10)));
    EXPECT_EQ(w->size(), size + QSize(20, 10));
    EXPECT_EQ(w->pos(), start);
}

// Sticking again stores the text into the note and marks the project
// modified; with nothing changed the project stays as it was.
TEST_F(DesktopNoteTest, TypingInAnEditedNoteIsStoredAndMarkedWhenItSticksAgain)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n, QStringLiteral("first"));
    ASSERT_NE(w, nullptr);
    // The stored text is kept so the test can show that sticking without a change does not rewrite
    // it.
    const QString stored = n->MemoText();
    // Cleared so the check below sees only what this test changes.
    fakes.project.modified = false;
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(w->Editing());
    EXPECT_FALSE(w->Editor()->isReadOnly());
    EXPECT_FALSE(w->Item("itmStick")->isChecked());
    w->itmStickClick(); // back without a change
    EXPECT_FALSE(w->Editing());
    EXPECT_EQ(n->MemoText(), stored) << "an unchanged text is not written again";
    EXPECT_FALSE(fakes.project.modified);

    w->FormDblClick();
    // The caret goes to the end so the typed words follow the existing text.
    w->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Editor(), QStringLiteral(" and second"));
    // Losing activation sticks the note just as the Stick item does.
    w->FormDeactivate(); // a click elsewhere
    EXPECT_FALSE(w->Editing());
    EXPECT_TRUE(w->Editor()->isReadOnly());
    EXPECT_TRUE(w->Item("itmStick")->isChecked());
    EXPECT_EQ(textOf(n), QStringLiteral("first and second"));
    EXPECT_TRUE(RichText::isRichText(n->MemoText()));
    EXPECT_TRUE(fakes.project.modified) << "else the edit is lost at exit";
}

// Mend: a note being typed into when the program ended (the session's end,
// the main window closed) lost its text; every such note sticks first.
TEST_F(DesktopNoteTest, StickingAllNotesStoresWhatIsBeingTyped)
{
    TNote *typedInto = note(QStringLiteral("typed into"));
    TNote *stuck = note(QStringLiteral("stuck"));
    TfrmDesktopNote *w = shown(typedInto, QStringLiteral("first"));
    TfrmDesktopNote *other = shown(stuck, QStringLiteral("as it is"));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(other, nullptr);
    // Kept to show that StickAll leaves a note that was not being edited untouched.
    const QString untouched = stuck->MemoText();
    fakes.project.modified = false;
    w->FormDblClick();
    w->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Editor(), QStringLiteral(" typed"));
    ASSERT_TRUE(w->Editing());
    // StickAll is reached through the IDesktopNotes interface.
    static_cast<IDesktopNotes &>(desktop).StickAll();
    EXPECT_FALSE(w->Editing());
    EXPECT_EQ(textOf(typedInto), QStringLiteral("first typed"));
    EXPECT_TRUE(fakes.project.modified);
    EXPECT_EQ(stuck->MemoText(), untouched) << "a stuck note is left as it is";
}

// Mend: Select All and Bold on a stuck note changed its look, not its note.
TEST_F(DesktopNoteTest, AStyleOnAStuckNoteIsStoredAtOnce)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n, QStringLiteral("make me bold"));
    ASSERT_NE(w, nullptr);
    fakes.project.modified = false;
    w->Item("itmSelectAll")->trigger();
    w->Item("itmBold")->trigger();
    EXPECT_TRUE(fakes.project.modified);
    auto doc = RichText::memoDocument(n->MemoText());
    QTextCursor c(doc.get());
    // A cursor's charFormat is the format of the character before it, so position 3 reads the "k"
    // of "make".
    c.setPosition(3);
    EXPECT_TRUE(RichText::isBold(c.charFormat())) << "stored into the note";
}

TEST_F(DesktopNoteTest, ANewBackgroundColourIsStoredMarkedAndBecomesTheLastNoteColour)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n);
    ASSERT_NE(w, nullptr);
    fakes.project.modified = false;
    // An empty answer is a cancelled dialog, which must store nothing, mark nothing and record no
    // last colour.
    colourAnswer.reset();
    w->itmSelectColorClick(); // cancelled
    EXPECT_FALSE(fakes.project.modified);
    EXPECT_TRUE(lastColours.empty());

    // QColor(0x40, 0x80, 0xC0) becomes 0x00C08040: red sits in the low byte and blue in the third.
    colourAnswer = QColor(0x40, 0x80, 0xC0);
    w->itmSelectColorClick();
    EXPECT_EQ(n->desktopWindowColor, 0x00C08040u);
    EXPECT_EQ(w->BackgroundColor(), 0x00C08040u);
    EXPECT_TRUE(fakes.project.modified);
    EXPECT_EQ(lastColours, std::vector<TColor>{0x00C08040u});
    EXPECT_EQ(w->grab().toImage().pixelColor(0, 0), ToQColor(NoteFrameColor(0x00C08040u) | 0xFF000000u))
        << "the frame follows the colour";
}

TEST_F(DesktopNoteTest, TheTextColourGoesToTheWholeTextWhenNothingIsSelected)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n, QStringLiteral("all of it"));
    ASSERT_NE(w, nullptr);
    colourAnswer = QColor(Qt::red);
    w->itmSelectTextColorClick();
    // No selection is left behind after the colour is applied to the whole text.
    EXPECT_FALSE(w->Editor()->textCursor().hasSelection());
    auto doc = RichText::memoDocument(n->MemoText());
    QTextCursor c(doc.get());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red)) << "stored into the note";
    // characterCount includes the closing paragraph separator, so characterCount() − 1 reads the
    // last real character. Together with position 1, the first and last characters are both
    // checked.
    c.setPosition(doc->characterCount() - 1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(DesktopNoteTest, ANewNoteTakesTheLastColourAndTheLastTextAttributes)
{
    TfrmDesktopNote *first = shown(note(QStringLiteral("first")));
    ASSERT_NE(first, nullptr);
    // Style index 1 is bold and index 2 is italic; each choice is recorded as the shared last text
    // attributes.
    first->itmStyleClick(1); // bold
    first->itmStyleClick(2); // italic
    ASSERT_TRUE(desktop.Shared.LastNoteTextAttributes);
    TNote *n = note(QStringLiteral("second"));
    // A colour set on the note beforehand is replaced by the last note colour when the note is
    // shown, as the next two checks show.
    n->desktopWindowColor = 0x00123456;
    TfrmDesktopNote *second = shown(n);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->BackgroundColor(), fakes.settings.LastNoteColor());
    EXPECT_EQ(n->desktopWindowColor, fakes.settings.LastNoteColor());
    // Text typed into the new note must carry the bold and italic chosen on the first note.
    second->FormDblClick();
    QTest::keyClicks(second->Editor(), QStringLiteral("typed"));
    EXPECT_TRUE(RichText::isBold(second->Editor()->currentCharFormat()));
    EXPECT_TRUE(second->Editor()->currentCharFormat().fontItalic());
}

// The attributes last chosen go to the settings file as one line and come
// back as they were; a spoilt line gives none rather than a wrong font.
TEST(DesktopNoteTextAttributes, TheSettingsLineReadsBackAndASpoiltOneGivesNone)
{
    QTextCharFormat chosen;
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(15);
    font.setBold(true);
    font.setStrikeOut(true);
    chosen.setFont(font);
    chosen.setForeground(QColor(0x20, 0x40, 0xC0));
    QTextCharFormat plain;
    plain.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // A full format and a plain one both go through the round trip. In the plain one, the
    // foreground brush has to stay absent, not come back as some default colour.
    for (const QTextCharFormat &f : {chosen, plain}) {
        const auto back = NoteTextAttributesFromText(NoteTextAttributesText(f));
        ASSERT_TRUE(back) << NoteTextAttributesText(f).toStdString();
        EXPECT_EQ(back->font(), f.font()) << NoteTextAttributesText(f).toStdString();
        EXPECT_EQ(back->hasProperty(QTextFormat::ForegroundBrush), f.hasProperty(QTextFormat::ForegroundBrush));
        EXPECT_EQ(back->foreground().color(), f.foreground().color());
    }
    // The spoilt lines are an empty line, one with no ';', a bare ';', a bad colour before the ';'
    // and a bad font after it. Each must give no attributes at all.
    for (const char *spoilt : {"", "no separator", ";", "#zzzzzz;Liberation Serif,15,-1,5,700,0,0,0,1,0",
                               "#2040c0;not,a,font,at,all"})
        EXPECT_FALSE(NoteTextAttributesFromText(QString::fromLatin1(spoilt))) << spoilt;
}

TEST_F(DesktopNoteTest, CopyWithNothingSelectedCopiesTheWholeTextAndLeavesNothingSelected)
{
    TfrmDesktopNote *w = shown(note(), QStringLiteral("line one\r\nline two"));
    ASSERT_NE(w, nullptr);
    QGuiApplication::clipboard()->clear();
    w->itmCopyClick();
    // The stored \r\n comes out on the clipboard as a single \n.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line one\nline two"));
    EXPECT_FALSE(w->Editor()->textCursor().hasSelection());

    QTextCursor c = w->Editor()->textCursor();
    // Positions 5 to 8 select "one" in "line one".
    c.setPosition(5);
    c.setPosition(8, QTextCursor::KeepAnchor);
    w->Editor()->setTextCursor(c);
    w->itmCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
}

TEST_F(DesktopNoteTest, PastingIntoAStuckNoteAppendsAtTheEndAndStoresIt)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n, QStringLiteral("head"));
    ASSERT_NE(w, nullptr);
    QTextCursor c = w->Editor()->textCursor();
    c.setPosition(1);
    // The caret is put after the first character to show that a paste on a stuck note ignores it
    // and appends at the end.
    w->Editor()->setTextCursor(c); // the caret elsewhere does not matter
    QGuiApplication::clipboard()->setText(QStringLiteral(" tail"));
    fakes.project.modified = false;
    w->itmPasteClick();
    EXPECT_EQ(w->Editor()->toPlainText(), QStringLiteral("head tail"));
    EXPECT_TRUE(w->Editor()->isReadOnly()) << "still stuck";
    EXPECT_EQ(textOf(n), QStringLiteral("head tail"));
    EXPECT_TRUE(fakes.project.modified);
}

TEST_F(DesktopNoteTest, AlwaysOnTopHideAndDeleteReachTheNote)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n);
    ASSERT_NE(w, nullptr);
    fakes.project.modified = false;
    w->itmAlwaysOnTopClick();
    EXPECT_TRUE(w->IsOnTop());
    EXPECT_TRUE(n->DesktopWindowOnTop());
    EXPECT_TRUE(w->isVisible()) << "the window stays where it is";
    EXPECT_TRUE(fakes.project.modified);
    // A second click turns always-on-top off again, so the item works as a toggle.
    w->itmAlwaysOnTopClick();
    EXPECT_FALSE(w->IsOnTop());

    fakes.project.modified = false;
    w->itmHideClick();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(n->showOnDesktop);
    EXPECT_TRUE(fakes.project.modified) << "the project keeps that the note is hidden";

    n->ShowOnDesktop(true);
    // Showing the note again reuses the hidden window rather than making a new one.
    EXPECT_EQ(n->DesktopWindow.get(), w) << "shown again, the same window";
    const int num = n->objNum();
    w->itmDeleteClick();
    // flush runs the work left queued by the delete; only after it is the object in the recycle
    // bin.
    flush();
    ASSERT_NE(scene->Object(num), nullptr);
    EXPECT_TRUE(scene->Object(num)->InRecycleBin());
    EXPECT_FALSE(w->isVisible());
    // Deleted again from the bin it goes for good, and its window with it.
    QPointer<TfrmDesktopNote> gone(w);
    // The note is shown again so its window can delete it a second time, this time from the
    // recycle bin.
    n->ShowOnDesktop(true);
    w->itmDeleteClick();
    flush();
    EXPECT_EQ(scene->Object(num), nullptr);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(DesktopNoteTest, FindOnTheWorkFieldBringsTheMainWindowUpAndShowsTheNoteThere)
{
    // The note is placed in its exact cell inside a nested folder, so finding it has to open that
    // folder rather than the top one.
    TArea *f = folder(QStringLiteral("inner"), nullptr, 5, 5);
    TCreateArgs a;
    a.name = QStringLiteral("deep");
    a.parent = f;
    a.mode = TPlaceMode::ExactCell;
    TNote *n = scene->Make<TNote>(a);
    ASSERT_NE(n, nullptr);
    TfrmDesktopNote *w = shown(n);
    ASSERT_NE(w, nullptr);
    int raised = 0;
    // Counts how many times the window asks for the main window to come up; exactly once is
    // expected.
    desktop.Shared.showMainWindow = [&] { ++raised; };
    w->itmFindObjectOnSceneClick();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(scene->TopContainer(), f) << "the field opens the folder the note lies in";
}

TEST_F(DesktopNoteTest, AnEditOfTheNoteElsewhereShowsUnlessTheWindowIsBeingEdited)
{
    TNote *n = note();
    TfrmDesktopNote *w = shown(n, QStringLiteral("old"));
    ASSERT_NE(w, nullptr);
    n->SetMemoText(QStringLiteral("new"));
    // The change is announced to the window. While the note is stuck, the window takes the new
    // text; while it is being edited, what was typed stays.
    n->DesktopNoteChanged();
    EXPECT_EQ(w->Editor()->toPlainText(), QStringLiteral("new"));
    w->FormDblClick();
    w->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Editor(), QStringLiteral("er"));
    n->DesktopNoteChanged();
    EXPECT_EQ(w->Editor()->toPlainText(), QStringLiteral("newer")) << "typing is kept";
}

QString languageFolder(const char *name)
{
    // The folder of one language under data/Langs in the source tree, with a closing slash.
    return TestEnv::sourceDir() + QStringLiteral("/data/Langs/") + QLatin1String(name) + QLatin1Char('/');
}

class DesktopNoteTexts : public DesktopNoteTest, public testing::WithParamInterface<const char *> {};

TEST_P(DesktopNoteTexts, EveryMenuItemHasItsTextInTheLanguage)
{
    // An empty result means the menus file could not be read, and the test stops there.
    const std::optional<IniFile> menus = ReadLanguageFile(languageFolder(GetParam()), QStringLiteral("Menus.ini"));
    ASSERT_TRUE(menus);
    TfrmDesktopNote *w = shown(note());
    ASSERT_NE(w, nullptr);
    TranslateMenuTree(w, *menus);
    // Every action of the popup menu, skipping separators, must have a non-empty text under the
    // PopupMenu section, keyed by its object name.
    for (QAction *a : w->PopupMenu()->actions()) {
        if (a->isSeparator())
            continue;
        const QString expected = menus->readString(QStringLiteral("PopupMenu"), a->objectName());
        ASSERT_FALSE(expected.isEmpty()) << a->objectName().toStdString();
        EXPECT_EQ(a->text(), expected);
    }
    // One item is also checked against its literal text, so a menus file that was read but mixed
    // up between languages still fails.
    const QString stick = w->Item("itmStick")->text();
    if (QLatin1String(GetParam()) == QLatin1String("English"))
        EXPECT_EQ(stick, QStringLiteral("Stick"));
    else
        EXPECT_EQ(stick, QStringLiteral("Прилепить"));
}

// The tests run once for each language folder, English and Russian.
INSTANTIATE_TEST_SUITE_P(Languages, DesktopNoteTexts, testing::Values("English", "Russian"));

} // namespace
