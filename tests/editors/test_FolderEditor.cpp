// The folder editor: its fields, the colour and the icon picked live and put
// back on cancelling, the undo record, system folders and the shared "more"
// colour.
#include "editors_fixture.h"
#include "editors/ColorBox.h"
#include "editors/FolderEditor.h"
#include "editors/IconSheetBox.h"
#include "view/dialogs/DialogControls.h"
#include "view/drawing/IconSets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace editors_test;

// This is the red cell's index in the colour box. Colours keep red in the low byte, which is how
// QColor(0x12, 0x34, 0x56) becomes 0x563412 further down.
constexpr int kRedIndex = 10;       // $0000FF in the box
constexpr uint32_t kRed = 0x0000FF;

class FolderEditorTest : public EditorsFixture {
protected:
    // Held by the fixture and given to the editor environment by pointer in SetUp, so it lives as
    // long as each test's editors.
    TIconSets icons;

    void SetUp() override
    {
        EditorsFixture::SetUp();
        // A sheet of three icons, as the renderer makes it.
        icons.FolderIconNames = {QStringLiteral("FolderDefault"), QStringLiteral("FolderHome"),
                                 QStringLiteral("FolderWork")};
        // Three named icons fill the first three cells of a sheet laid out in
        // TIconSheetBox::kColumns columns. Any later cell has no name, which the sheet's-end test
        // relies on.
        PrepareIconSheet(icons.FolderIconSheet, 3, TIconSheetBox::kColumns, 0x00BE8D71);
        opener.Environment().icons = &icons;
    }
};

TEST_F(FolderEditorTest, LoadsTheFolderAndOkWritesEveryField)
{
    TArea *f = folder(QStringLiteral("Projects"));
    f->showRows = true;
    // The top byte, 0x5A, is the folder's alpha. The colour box shows the colour without it
    // (0x008000), and OK writes the colour back with the alpha unchanged.
    f->color = 0x5A008000; // green
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width(), 405);
    EXPECT_EQ(e->height(), 330);
    EXPECT_EQ(e->edtName()->text(), QStringLiteral("Projects"));
    EXPECT_EQ(e->edtName()->maxLength(), 100);
    EXPECT_TRUE(e->chkShowRows()->isChecked());
    EXPECT_FALSE(e->chkShowColumns()->isChecked());
    EXPECT_EQ(e->cmbColors()->SelectedColor(), 0x008000u);
    // The automatic colour offered is the root folder's colour with its alpha masked off.
    EXPECT_EQ(e->cmbColors()->AutomaticColor(), root()->color & 0xFFFFFFu);
    EXPECT_EQ(e->cmbIcons()->IconName(), f->iconName);

    e->edtName()->setText(QStringLiteral("Archive"));
    e->chkShowRows()->setChecked(false);
    e->chkShowColumns()->setChecked(true);
    // Cleared so that only the update caused by OK is counted below.
    fakes.tree.updated.clear();
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(f->GetName(), QStringLiteral("Archive"));
    EXPECT_FALSE(f->showRows);
    EXPECT_TRUE(f->showColumns);
    EXPECT_EQ(f->color, 0x5A008000u);
    EXPECT_EQ(fakes.tree.updated, std::vector<int>{f->objNum()}) << "Changed(2) updates the tree node";
    EXPECT_TRUE(fakes.project.modified);
}

TEST_F(FolderEditorTest, AColourPickedShowsAtOnceWithTheFoldersAlpha)
{
    TArea *f = folder();
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    const int repaints = fakes.view.repaints;
    // Picking a colour writes it to the folder at once, keeping the folder's alpha, and causes a
    // repaint before OK is pressed.
    e->cmbColors()->PickIndex(kRedIndex);
    EXPECT_EQ(f->color, 0x5A000000u | kRed);
    EXPECT_GT(fakes.view.repaints, repaints);
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(f->color, 0x5A000000u | kRed);
}

// Cancel, Esc and the header's close button all put the live colour and icon
// back: closing without OK leaves the folder as it was.
TEST_F(FolderEditorTest, ClosingWithoutOkPutsTheColourAndTheIconBack)
{
    TArea *f = folder();
    f->color = 0x5A123456;
    const QString icon = f->iconName;
    // Each pass closes the editor a different way: 0 with the Cancel button, 1 with Esc in the
    // name field, and 2 with the header's close button.
    for (int way = 0; way < 3; ++way) {
        auto *e = open<TdetailFolder>(*f);
        ASSERT_NE(e, nullptr);
        e->cmbColors()->PickIndex(kRedIndex);
        // Cells are 48 pixels wide, so x = 58 falls in cell 1, the second name, "FolderHome". The
        // assertions confirm both changes were live before closing.
        e->cmbIcons()->ImageIconsClick(QPoint(48 + 10, 10)); // the second cell
        ASSERT_EQ(f->iconName, QStringLiteral("FolderHome"));
        ASSERT_NE(f->color, 0x5A123456u);
        if (way == 0)
            QTest::mouseClick(e->ButtonCancel(), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(e->edtName(), Qt::Key_Escape);
        else
            QTest::mouseClick(e->SkinButtonClose(), Qt::LeftButton);
        flush();
        EXPECT_EQ(f->color, 0x5A123456u) << "way " << way;
        EXPECT_EQ(f->iconName, icon) << "way " << way;
    }
}

// The undo record shows the folder as the editor found it, live colour and
// icon included, so Edit > Undo after OK brings all of it back.
TEST_F(FolderEditorTest, UndoAfterOkBringsTheOldNameColourAndIconBack)
{
    TArea *f = folder(QStringLiteral("old name"));
    f->color = 0x5A123456;
    const QString icon = f->iconName;
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    e->edtName()->setText(QStringLiteral("new name"));
    e->cmbColors()->PickIndex(kRedIndex);
    // x = 101 is in cell 2 (96 to 143), so this picks "FolderWork".
    e->cmbIcons()->ImageIconsClick(QPoint(2 * 48 + 5, 5));
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(f->GetName(), QStringLiteral("new name"));
    EXPECT_EQ(f->color, 0x5A000000u | kRed);
    EXPECT_EQ(f->iconName, QStringLiteral("FolderWork"));
    // The undo record was taken when the editor opened, before the live changes, so it restores
    // the old name, colour and icon together.
    scene->PerformUndo();
    EXPECT_EQ(f->GetName(), QStringLiteral("old name"));
    EXPECT_EQ(f->color, 0x5A123456u);
    EXPECT_EQ(f->iconName, icon);
}

TEST_F(FolderEditorTest, ASystemFolderHidesTheIconControlsButEditsTheRest)
{
    TContainerObject *contacts = scene->ContactsFolder();
    ASSERT_NE(contacts, nullptr);
    auto *e = open<TdetailFolder>(*contacts);
    ASSERT_NE(e, nullptr);
    // A system folder hides only the icon box and its label. Its name, columns setting and colour
    // are still written on OK.
    EXPECT_TRUE(e->cmbIcons()->isHidden());
    EXPECT_TRUE(e->lblIcon()->isHidden());
    EXPECT_FALSE(e->edtName()->isHidden());
    EXPECT_FALSE(e->cmbColors()->isHidden());
    EXPECT_FALSE(e->chkShowColumns()->isHidden());
    e->edtName()->setText(QStringLiteral("People"));
    e->chkShowColumns()->setChecked(true);
    e->cmbColors()->PickIndex(kRedIndex);
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(contacts->GetName(), QStringLiteral("People"));
    EXPECT_TRUE(contacts->showColumns);
    EXPECT_EQ(contacts->color, 0x5A000000u | kRed);
}

TEST_F(FolderEditorTest, AnIconCellPicksItsNameAndTheSheetsEndPicksNothing)
{
    TArea *f = folder();
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->cmbIcons()->Names().size(), 3);
    // Cells are 48 pixels square: (0, 0) and (47, 47) both fall in cell 0, and x = 48 starts cell
    // 1.
    EXPECT_EQ(e->cmbIcons()->CellAt(QPoint(0, 0)), 0);
    EXPECT_EQ(e->cmbIcons()->CellAt(QPoint(47, 47)), 0);
    EXPECT_EQ(e->cmbIcons()->CellAt(QPoint(48, 0)), 1);
    const QString before = f->iconName;
    // x = 149 is cell 3, but the sheet has only three names, so the click is ignored and the
    // folder keeps its icon.
    e->cmbIcons()->ImageIconsClick(QPoint(3 * 48 + 5, 5)); // a cell without a name
    EXPECT_EQ(f->iconName, before);
    e->cmbIcons()->ImageIconsClick(QPoint(5, 5));
    EXPECT_EQ(f->iconName, QStringLiteral("FolderDefault"));
    EXPECT_EQ(e->cmbIcons()->IconName(), QStringLiteral("FolderDefault"));
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(f->iconName, QStringLiteral("FolderDefault"));
}

// The "more" colour picked in one folder editor is what the next one offers.
TEST_F(FolderEditorTest, TheMoreColourCarriesOverToTheNextFolderEditor)
{
    TArea *a = folder();
    TArea *b = folder();
    // Replaces the colour dialog with a function that returns a fixed colour at once. It is set
    // back to nullptr at the end so later tests see no replacement.
    TColorPicker::AskColor = [](const QColor &, QWidget *) -> std::optional<QColor> { return QColor(0x12, 0x34, 0x56); };
    auto *ea = open<TdetailFolder>(*a);
    ASSERT_NE(ea, nullptr);
    QTest::mouseClick(ea->cmbColors()->MoreButton(), Qt::LeftButton);
    // The picked colour is stored with red in the low byte (0x563412) and the folder's 0x5A alpha
    // on top.
    EXPECT_EQ(a->color, 0x5A563412u);
    // LastMoreColour is static, so it is what a second folder editor offers as its "more" colour.
    EXPECT_EQ(TdetailFolder::LastMoreColour, 0x563412u);
    ea->ButtonOkClick();
    flush();
    auto *eb = open<TdetailFolder>(*b);
    ASSERT_NE(eb, nullptr);
    EXPECT_EQ(eb->cmbColors()->MoreColor(), 0x563412u);
    eb->CancelAndClose();
    TColorPicker::AskColor = nullptr;
}

TEST_F(FolderEditorTest, TheEditorTakesNoLiveChangeWhileItLoads)
{
    TArea *f = folder();
    // 0x00FFFF is full red and green, one of the box's own colours, which selecting it on load
    // would write straight back if the editor took live changes while loading.
    f->color = 0x5A00FFFF; // a basic colour: yellow
    auto *e = open<TdetailFolder>(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(f->color, 0x5A00FFFFu) << "filling the box changed nothing";
    e->CancelAndClose();
}

} // namespace
