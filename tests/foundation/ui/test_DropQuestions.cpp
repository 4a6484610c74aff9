/*
 * Checks the two drop questions and the row layout that one of them uses. A parameter table gives
 * LayoutDropRows a set of offered rows, then compares each row's top and the window height.
 * TFormQueryCreateTask.OfferRows is expected to produce the same numbers on real radio buttons.
 * The modal tests pass a callback to WhenModalShown, which clicks and types into the shown dialog;
 * they then check what AskFileDropAction or AskCreateFromDrop returned. The file-drop test depends
 * on the shared last choice, so it sets that choice to 0 first.
 */
#include "dialogs_fixture.h"
#include "foundation/ui/DropQuestions.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinGeometry.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace SkinGeometry;

// One table row holds the offered row indexes and the expected top of each of the kDropRowCount
// rows, with -1 for a hidden row. It also holds the expected window height.
struct RowsCase {
    std::vector<int> rows;
    std::array<int, kDropRowCount> top;
    int height;
};

class DropRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(DropRowsTest, OfferedRowsStandFromTheTop)
{
    const RowsCase &c = GetParam();
    // Everything starts false, so any row not listed counts as not offered.
    std::array<bool, kDropRowCount> offered{};
    for (int row : c.rows)
        offered[row] = true;
    const DropRowsLayout layout = LayoutDropRows(offered);
    // Across the table, rows sit 21 pixels apart and a gap of 32 separates row 2 from row 3 (86 to
    // 118). The height is the last offered top plus 76, for example 97 + 76 = 173.
    EXPECT_EQ(layout.top, c.top);
    EXPECT_EQ(layout.windowHeight, c.height);
}

// The sets the callers offer, and all six.
INSTANTIATE_TEST_SUITE_P(Table, DropRowsTest,
                         ::testing::Values(RowsCase{{0, 3, 4}, {44, -1, -1, 76, 97, -1}, 173},
                                           RowsCase{{0, 1, 2, 3, 4, 5}, {44, 65, 86, 118, 139, 160}, 236},
                                           RowsCase{{0, 1, 2, 3}, {44, 65, 86, 118, -1, -1}, 194},
                                           RowsCase{{0, 1, 2, 3, 5}, {44, 65, 86, 118, -1, 139}, 215},
                                           RowsCase{{0, 3, 4, 5}, {44, -1, -1, 76, 97, 118}, 194}));

TEST(FileDropQuestionTest, RemembersTheChoiceEvenWhenCancelled)
{
    DialogsSkinFolder skin;
    // Fixes the remembered choice, so the first dialog's preselection is known whatever earlier
    // tests left behind.
    SetLastFileDropChoice(0);
    int preselected = -1;
    WhenModalShown([&](QWidget *w) {
        preselected = static_cast<TFormQueryFileCopy *>(w)->CheckedAction();
        QTest::mouseClick(w->findChild<QRadioButton *>("RadioMove"), Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Return);
    });
    int action = -1;
    EXPECT_EQ(AskFileDropAction(action), mrOk);
    EXPECT_EQ(preselected, 0);
    // Move is action 2, and the out value follows the checked radio.
    EXPECT_EQ(action, 2);

    WhenModalShown([&](QWidget *w) {
        preselected = static_cast<TFormQueryFileCopy *>(w)->CheckedAction();
        QTest::mouseClick(w->findChild<QRadioButton *>("RadioCopy"), Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Escape cancels. The second dialog still opened on the Move choice from before, and the Copy
    // click still reaches both the out value and the remembered choice.
    EXPECT_EQ(AskFileDropAction(action), mrCancel);
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(LastFileDropChoice(), 1);
}

TEST(FileDropQuestionTest, CaptionsStandAsDesigned)
{
    DialogsSkinFolder skin;
    TFormQueryFileCopy form;
    EXPECT_EQ(form.Radio(0)->text(), "Создать ярлык");
    EXPECT_EQ(form.Radio(1)->text(), "Скопировать в проект");
    EXPECT_EQ(form.Radio(2)->text(), "Переместить в проект");
    // The file-drop form shows Ok in place of Yes.
    EXPECT_FALSE(form.ButtonYes()->isVisibleTo(&form));
    EXPECT_TRUE(form.ButtonOk()->isVisibleTo(&form));
}

TEST(CreateFromDropQuestionTest, OffersOnlyTheGivenRows)
{
    DialogsSkinFolder skin;
    TFormQueryCreateTask form;
    form.OfferRows({0, 3, 4});
    // These are the same numbers as the {0, 3, 4} row of the table above.
    EXPECT_EQ(form.height(), 173);
    EXPECT_EQ(form.Radio(0)->y(), 44);
    EXPECT_EQ(form.Radio(3)->y(), 76);
    EXPECT_EQ(form.Radio(4)->y(), 97);
    for (int hidden : {1, 2, 5})
        EXPECT_TRUE(form.Radio(hidden)->isHidden());
    // With no choice made, the first offered row is checked.
    EXPECT_TRUE(form.Radio(0)->isChecked());
    EXPECT_EQ(form.Radio(5)->text(), "Поменять позицию на ленте времени");
}

TEST(CreateFromDropQuestionTest, ReturnsTheCheckedRow)
{
    DialogsSkinFolder skin;
    WhenModalShown([](QWidget *w) {
        QTest::mouseClick(w->findChild<QRadioButton *>("RadioSetBirthday"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<TButtonPNG *>("ButtonOk"), Qt::LeftButton);
    });
    int choice = -1;
    EXPECT_EQ(AskCreateFromDrop({0, 1, 2, 3}, choice), mrOk);
    EXPECT_EQ(choice, 3);

    WhenModalShown([](QWidget *w) { QTest::mouseClick(w->findChild<TButtonPNG *>("SkinButtonClose"), Qt::LeftButton); });
    EXPECT_EQ(AskCreateFromDrop({0, 3, 4}, choice), mrCancel);
    // Closing by the header button still writes the checked row, here 0, the first offered one.
    EXPECT_EQ(choice, 0);
}

TEST(CreateFromDropQuestionTest, EnterNeedsAnEnabledOk)
{
    DialogsSkinFolder skin;
    WhenModalShown([](QWidget *w) {
        auto *ok = w->findChild<TButtonPNG *>("ButtonOk");
        // Return must not accept while Ok is disabled, so the dialog stays up until the keypad
        // Enter after Ok is enabled again.
        ok->setEnabled(false);
        QTest::keyClick(w, Qt::Key_Return); // nothing happens
        EXPECT_TRUE(w->isVisible());
        ok->setEnabled(true);
        QTest::keyClick(w, Qt::Key_Enter);
    });
    int choice = -1;
    EXPECT_EQ(AskCreateFromDrop({0, 3}, choice), mrOk);
}

TEST(CreateFromDropQuestionTest, Screenshot)
{
    DialogsSkinFolder skin;
    const QString target = DialogsScreenshot("drop.png");
    // This runs only when DialogsScreenshot yields a path. The picture is grabbed with all six
    // rows offered, before Escape closes the dialog.
    if (target.isEmpty())
        GTEST_SKIP() << "set QV_DIALOGS_SCREENSHOTS to write the picture";
    bool saved = false;
    WhenModalShown([&](QWidget *w) {
        saved = w->grab().save(target);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    int choice = 0;
    AskCreateFromDrop({0, 1, 2, 3, 4, 5}, choice);
    EXPECT_TRUE(saved);
}
