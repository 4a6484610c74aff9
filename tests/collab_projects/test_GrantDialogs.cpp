// The two grant dialogs: the lookup of a user, the answers that fill them and
// what OK yields.
#include "projects_fixture.h"
#include "collab/projects/GrantObjAccess.h"
#include "collab/projects/GrantUserAccess.h"
#include "foundation/Utils.h"
#include "foundation/ui/SkinButtons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace projects_test;

namespace {

using GrantDialogsTest = ProjectsFixture;

// One OK case; userId and level are checked only when the case is accepted.
struct OkCase {
    const char *foundId; // what edtUID holds; nullptr: no answer came
    int levelIndex;
    bool accepted;
    int userId, level;
};

TEST_F(GrantDialogsTest, TheProjectGrantTakesOkOnlyWithTheIdTheServerFound)
{
    // No answer, an empty id and "x7" are refused; numeric ids are accepted, level index 0 among
    // them.
    const OkCase cases[] = {{nullptr, 2, false, 0, 0}, {"", 1, false, 0, 0}, {"x7", 1, false, 0, 0},
                            {"7", 1, true, 7, 1}, {"12", 3, true, 12, 3}, {"6", 0, true, 6, 0}};
    for (const OkCase &c : cases) {
        TfrmGrantUserAccess d(db);
        d.edtUname()->setText("bob");
        // A numeric id comes as the server's "16," answer; any other text is put straight into the
        // box, since no server answer carries it.
        if (c.foundId && IsNumber(QString::fromLatin1(c.foundId)))
            feed(msg(QByteArray("16,") + c.foundId));
        else if (c.foundId)
            d.edtUID()->setText(c.foundId);
        d.cmbAccess()->setCurrentIndex(c.levelIndex);
        // Reset so that ResultCode reflects this click alone.
        d.ResultCode = mrNone;
        EXPECT_EQ(d.ButtonOkClick(), c.accepted) << (c.foundId ? c.foundId : "none");
        EXPECT_EQ(d.ResultCode, c.accepted ? mrOk : mrNone);
        if (c.accepted) {
            EXPECT_EQ(d.UserID(), c.userId);
            EXPECT_EQ(d.Level(), c.level);
            EXPECT_EQ(d.UserName(), "bob");
        }
    }
}

TEST_F(GrantDialogsTest, TheProjectGrantFindsByNameAndItsLevelsAreTheItemIndex)
{
    TfrmGrantUserAccess d(db);
    // The id box is read-only, so only a lookup answer fills it.
    EXPECT_TRUE(d.edtUID()->isReadOnly());
    EXPECT_EQ(d.edtUname()->maxLength(), 100);
    QStringList items;
    for (int i = 0; i < d.cmbAccess()->count(); ++i)
        items << d.cmbAccess()->itemText(i);
    // The item index is the level, as in the cases above: Full is 2.
    EXPECT_EQ(items, QStringList({"None", "Read Only", "Full", "Admin"}));
    d.edtUname()->setText("bob");
    d.btnFindUser()->click();
    EXPECT_EQ(sent(1), QList<QByteArray>({"16,bob"}));
    feed(msg("16,6"));
    EXPECT_EQ(d.edtUID()->text(), "6");
}

TEST_F(GrantDialogsTest, EnterInTheNameFindsTheUserAndMovesOnToTheLevel)
{
    TfrmGrantUserAccess d(db);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    d.edtUname()->setFocus();
    QTest::keyClicks(d.edtUname(), "bob");
    // Return in the name box runs the lookup; the dialog stays open, so it is not taken as OK.
    QTest::keyClick(d.edtUname(), Qt::Key_Return);
    EXPECT_EQ(sent(1), QList<QByteArray>({"16,bob"}));
    EXPECT_TRUE(d.isVisible()) << "Enter is the lookup, not OK";
    EXPECT_TRUE(waitFor([&] { return d.cmbAccess()->hasFocus(); }, 1000));
}

TEST_F(GrantDialogsTest, TheObjectGrantAsksTheLevelForTheIdTheBoxHeldAndYieldsTheCheckedOne)
{
    TSceneObject &folder = makeObject("TArea");
    TfrmGrantObjAccessForUser d(db, folder);
    EXPECT_FALSE(d.pnlInsideObjects()->isHidden());
    d.edtUname()->setText("bob");
    d.btnFindUserClick();
    // The box was empty when the button was clicked, so the level request ends with an empty user
    // id.
    EXPECT_EQ(sent(2), QList<QByteArray>({"16,bob", QByteArray("40,") + QByteArray::number(folder.ServerId) + ","}));
    // The level answer 2 checks the Full button.
    feed(msg("16,6") + msg("40,2"), 2);
    EXPECT_EQ(d.edtUID()->text(), "6");
    EXPECT_TRUE(d.LevelButtons().full->isChecked());
    EXPECT_EQ(d.Level(), 2);
    d.btnFindUserClick();
    // The second click finds 6 in the box and adds it to the level request.
    EXPECT_EQ(sent(2).value(1), QByteArray("40,") + QByteArray::number(folder.ServerId) + ",6");
    d.LevelButtons().readOnly->setChecked(true);
    EXPECT_EQ(d.Level(), 1);
    EXPECT_EQ(d.UserID(), 6);
    d.SetChosenLevel(0);
    EXPECT_TRUE(d.LevelButtons().none->isChecked());
    EXPECT_EQ(d.LevelButtons().none->text(), "No Access");
}

TEST_F(GrantDialogsTest, TheObjectGrantOfANoteShowsNoLevelButtonsAndAnIdThatIsNoNumberIsZero)
{
    // A note hides the level panel; with no lookup done, both the user id and the level are 0.
    TfrmGrantObjAccessForUser d(db, makeObject("TNote"));
    EXPECT_TRUE(d.pnlInsideObjects()->isHidden());
    EXPECT_EQ(d.UserID(), 0);
    EXPECT_EQ(d.Level(), 0);
}

} // namespace
