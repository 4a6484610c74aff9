// The note editor: its fields and their way into the note (no undo record),
// the icon put back when it is not confirmed, the window's stored size, and
// the desktop switch that opens and closes the note's desktop window.
#include "notes_fixture.h"
#include "editors/IconSheetBox.h"
#include "editors/MemoPage.h"
#include "editors/NoteEditor.h"
#include "foundation/Langs.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormTranslator.h"
#include "platform/IniFile.h"
#include "platform/richtext/MemoText.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include "support/TestEnv.h"
#include <QLineEdit>
#include <QTextEdit>

namespace {

using namespace editors_test;

// openNote opens a note's own editor; ok clicks the real OK button and flushes before the checks
// read the note.
class NoteEditorTest : public DesktopNotesFixture {
protected:
    TdetailNote *openNote(TNote &n) { return open<TdetailNote>(n); }
    void ok(TdetailNote *e)
    {
        e->ButtonOk()->click();
        flush();
    }
};

TEST_F(NoteEditorTest, LoadsTheNoteAndOkWritesItWithoutAnUndoRecord)
{
    TNote *n = note(QStringLiteral("shopping"));
    n->SetMemoText(QStringLiteral("milk\r\nbread"));
    // The memo below is expected to show this colour as its base colour, read as red FF, green FF,
    // blue C0.
    n->desktopWindowColor = 0x00C0FFFF;
    auto *e = openNote(*n);
    ASSERT_NE(e, nullptr) << "notes open their own editor";
    EXPECT_EQ(e->edtNick()->text(), QStringLiteral("shopping"));
    EXPECT_EQ(e->edtNick()->maxLength(), 100);
    EXPECT_EQ(e->panelMemo()->edtMemo()->toPlainText(), QStringLiteral("milk\nbread"));
    EXPECT_EQ(e->panelMemo()->edtMemo()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0))
        << "the memo shows the note's colour";
    EXPECT_FALSE(e->chkShowOnDesktop()->isChecked());
    EXPECT_TRUE(e->ButtonOk()->isEnabled());
    EXPECT_FALSE(e->btnAccess()->isVisible());
    EXPECT_TRUE(e->CanResize());

    e->edtNick()->setText(QStringLiteral("groceries"));
    e->panelMemo()->edtMemo()->setPlainText(QStringLiteral("cheese"));
    // The count before OK, so no new undo record can be missed.
    const int undoBefore = int(scene->UndoList.size());
    fakes.project.modified = false;
    ok(e);
    EXPECT_EQ(n->GetName(), QStringLiteral("groceries"));
    EXPECT_TRUE(RichText::isRichText(n->MemoText()));
    EXPECT_EQ(RichText::memoDocument(n->MemoText())->toPlainText(), QStringLiteral("cheese"));
    EXPECT_TRUE(fakes.project.modified);
    EXPECT_EQ(int(scene->UndoList.size()), undoBefore) << "a note's edit takes no undo record";
}

TEST_F(NoteEditorTest, AStoredSizeOfZeroOpensAtTheDesignSizeAndOkKeepsTheSizeItHad)
{
    TNote *n = note();
    // A zero size means none was stored yet.
    ASSERT_EQ(n->EditWindowSize, QSize(0, 0));
    auto *e = openNote(*n);
    ASSERT_NE(e, nullptr);
    // kDesignSize is the size used while nothing is stored.
    EXPECT_EQ(e->size(), TdetailNote::kDesignSize);
    e->resize(520, 380);
    ok(e);
    EXPECT_EQ(n->EditWindowSize, QSize(520, 380));
    e = openNote(*n);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size(), QSize(520, 380));
    e->resize(100, 100);
    // Resizing below the least size stops at kMinimumSize.
    EXPECT_EQ(e->size(), TdetailNote::kMinimumSize) << "never smaller than its least size";
    e->CancelAndClose();
}

TEST_F(NoteEditorTest, AnIconPickedShowsAtOnceAndEveryWayOfCancellingPutsItBack)
{
    TNote *n = note();
    const QString former = n->iconName;
    // Way 0 cancels with the button, way 1 with Escape; both must restore the icon the editor
    // remembered on opening.
    for (int way = 0; way < 2; ++way) {
        auto *e = openNote(*n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->RememberedIconName, former);
        // The pick goes onto the note at once, before any OK.
        e->ImageIconsClick(QStringLiteral("NoteRed"));
        EXPECT_EQ(n->iconName, QStringLiteral("NoteRed")) << "on the scene at once";
        EXPECT_EQ(e->cmbIcons()->IconName(), QStringLiteral("NoteRed"));
        if (way == 0)
            e->ButtonCancel()->click();
        else
            pressKey(e, Qt::Key_Escape);
        flush();
        EXPECT_EQ(n->iconName, former) << "way " << way;
    }
    auto *e = openNote(*n);
    e->ImageIconsClick(QStringLiteral("NoteRed"));
    ok(e);
    EXPECT_EQ(n->iconName, QStringLiteral("NoteRed")) << "OK keeps it";
}

TEST_F(NoteEditorTest, TheDesktopSwitchOpensTheDesktopNoteAndUncheckingItClosesIt)
{
    TNote *n = note();
    n->SetMemoText(QStringLiteral("on the desk"));
    auto *e = openNote(*n);
    ASSERT_NE(e, nullptr);
    e->chkShowOnDesktop()->setChecked(true);
    ok(e);
    ASSERT_TRUE(n->HasDesktopWindow());
    // w is kept as the same window object for the second half of the test.
    auto *w = dynamic_cast<TfrmDesktopNote *>(n->DesktopWindow.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Editor()->toPlainText(), QStringLiteral("on the desk"));

    // A later edit of the text shows in the desktop note too.
    e = openNote(*n);
    EXPECT_TRUE(e->chkShowOnDesktop()->isChecked());
    e->panelMemo()->edtMemo()->setPlainText(QStringLiteral("moved on"));
    // Unchecking hides the window, yet the new text still reaches it.
    e->chkShowOnDesktop()->setChecked(false);
    ok(e);
    EXPECT_FALSE(n->showOnDesktop);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->Editor()->toPlainText(), QStringLiteral("moved on"));
}

TEST_F(NoteEditorTest, WithoutTheRightToChangeTheNoteOkChangesNothing)
{
    TNote *n = note(QStringLiteral("theirs"));
    // With read-only access OK changes nothing, and the notice says why.
    sharedWithLevel(*n, TAccessLevel::ReadOnly);
    auto *e = openNote(*n);
    ASSERT_NE(e, nullptr);
    e->edtNick()->setText(QStringLiteral("mine"));
    ok(e);
    EXPECT_EQ(n->GetName(), QStringLiteral("theirs"));
    EXPECT_EQ(fakes.notices.last(), Texts().LNG_InsufficientRights);
}

// Parameterised by the name of a language folder under data/Langs.
class NoteEditorTexts : public testing::TestWithParam<const char *> {};

// Every caption of the window has its text in both languages, and the window
// shows them.
TEST_P(NoteEditorTexts, TheWindowShowsTheLanguagesTexts)
{
    // The language file sits in the source tree, so the test reads the shipped texts.
    const QString folder = TestEnv::sourceDir() + QStringLiteral("/data/Langs/") + QLatin1String(GetParam()) + "/";
    const std::optional<IniFile> forms = ReadLanguageFile(folder, QStringLiteral("Forms.ini"));
    ASSERT_TRUE(forms);
    TdetailNote e;
    const QString section = e.objectName();
    TranslateComponentTree(&e, *forms);
    // The window title comes from the key named by the form's object name followed by _caption.
    EXPECT_EQ(e.windowTitle(), forms->readString(section, section + QStringLiteral("_caption")));
    for (const char *name : {"lblNick", "lblIcon", "chkShowOnDesktop", "btnFont"}) {
        const TTranslatedTexts t = LookupFormTexts(*forms, section, QLatin1String(name), false);
        ASSERT_TRUE(t.caption) << name;
        auto *w = e.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(w, nullptr) << name;
        // Labels show their caption through QLabel::text, and the check box and button show it
        // through QAbstractButton::text.
        const QString shown = qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                                        : qobject_cast<QAbstractButton *>(w)->text();
        EXPECT_EQ(shown, *t.caption) << name;
    }
}

// Runs the text check once for English and once for Russian.
INSTANTIATE_TEST_SUITE_P(Languages, NoteEditorTexts, testing::Values("English", "Russian"));

} // namespace
