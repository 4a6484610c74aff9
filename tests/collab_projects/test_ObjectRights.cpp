// The object rights dialog: the level buttons show the own or the shared
// level, only an Admin of the object changes anything, a plain note has no
// level buttons, and OK sends the shared level chosen.
#include "projects_fixture.h"
#include "collab/projects/ObjectRights.h"
#include "foundation/ui/SkinButtons.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace projects_test;

namespace {

// Rights tests on objects owned by user 9, and a helper that reads which level button is checked.
class ObjectRightsTest : public ProjectsFixture {
protected:
    // An object of carl's (user 9) in the open server project 7, with the
    // user's own level and the shared level given.
    TSceneObject &make(const char *cls, int ownLevel, int sharedLevel)
    {
        // makeObject gives the object server id 300 plus its count.
        TSceneObject &o = makeObject(cls);
        // Scene and db both get project 7, so the object counts as part of the open server
        // project.
        scene->ServerProjectId = 7;
        db.ProjectID = 7;
        o.owner = 9;
        o.self_access = ownLevel;
        o.SetAccessLevel(sharedLevel);
        // Drops whatever these setters sent, so that each test starts with no traffic.
        sent();
        return o;
    }
    int checkedLevel(const TfrmObjectRights &d) const
    {
        const TLevelButtons &b = d.LevelButtons();
        // The buttons are checked from Admin down; the first checked one gives the level.
        for (auto [button, level] : {std::pair{b.admin, 3}, {b.full, 2}, {b.readOnly, 1}, {b.none, 0}})
            if (button->isChecked())
                return level;
        // -1 when no button is checked.
        return -1;
    }
};

struct OwnLevelCase {
    int own;
    bool admin; // add, delete, the level buttons and OK
};

TEST_F(ObjectRightsTest, OnlyAnAdminOfTheObjectChangesItsRightsAndTheButtonsShowTheOwnLevel)
{
    // Only an own level of 3 enables anything; levels 0 to 2 only look.
    const OwnLevelCase cases[] = {{0, false}, {1, false}, {2, false}, {3, true}};
    for (const OwnLevelCase &c : cases) {
        TfrmObjectRights d(db, make("TArea", c.own, 1));
        EXPECT_TRUE(d.btnSelfAccess()->isChecked());
        EXPECT_EQ(checkedLevel(d), c.own) << c.own;
        EXPECT_EQ(d.btnAddUser()->isEnabled(), c.admin) << c.own;
        EXPECT_EQ(d.btnDeleteUser()->isEnabled(), c.admin) << c.own;
        EXPECT_EQ(d.panelArea()->isEnabled(), c.admin) << c.own;
        EXPECT_EQ(d.ButtonOk()->isEnabled(), c.admin) << c.own;
        // The shared view shows 1, the shared level make was given.
        d.btnOthersRightsClick();
        EXPECT_EQ(checkedLevel(d), 1) << "the shared level";
        EXPECT_EQ(d.ButtonOk()->isEnabled(), c.admin) << c.own;
        d.btnSelfAccessClick();
        EXPECT_EQ(checkedLevel(d), c.own);
    }
}

TEST_F(ObjectRightsTest, AFullUserSeesTheRightsButOkAndTheUserButtonsSendNothing)
{
    TfrmObjectRights d(db, make("TArea", 2, 1));
    d.btnRefreshUsersClick();
    // A Full user may still refresh; the request is "39," with the object's server id.
    EXPECT_EQ(sent(1).value(0), QByteArray("39,") + QByteArray::number(300 + made));
    // One user row: name, level, user id.
    feed(msg("39,bob,2,6"));
    ASSERT_EQ(d.gridUsers()->topLevelItemCount(), 1);
    d.gridUsers()->topLevelItem(0)->setSelected(true);
    d.LevelButtons().admin->click();
    d.ButtonOkClick();
    d.btnDeleteUserClick();
    d.btnAddUserClick();
    // The admin click, OK, delete and add sent nothing at all.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(d.ResultCode, mrCancel);
}

TEST_F(ObjectRightsTest, APlainNoteHasNoLevelButtonsAndTheShorterHeight)
{
    TfrmObjectRights note(db, make("TNote", 3, 2));
    EXPECT_TRUE(note.panelArea()->isHidden());
    // Without the level panel the note is 117 pixels shorter: 527 against 644.
    EXPECT_EQ(note.size(), QSize(384, 527));
    TfrmObjectRights folder(db, make("TArea", 3, 2));
    EXPECT_FALSE(folder.panelArea()->isHidden());
    EXPECT_EQ(folder.size(), QSize(384, 644));
}

TEST_F(ObjectRightsTest, AFullChoiceSendsTheObjectWithSharedLevelTwo)
{
    TSceneObject &o = make("TArea", 3, 1);
    TfrmObjectRights d(db, o);
    d.LevelButtons().full->click();
    d.ButtonOkClick();
    EXPECT_EQ(o.access_lvl, 2);
    const QList<QByteArray> out = sent(1);
    ASSERT_EQ(out.size(), 1);
    // Full makes the shared level 2; OK sends one message that starts "4,1," and holds
    // access_lvl=2.
    EXPECT_TRUE(out[0].startsWith("4,1,")) << out[0].constData();
    EXPECT_TRUE(out[0].contains("access_lvl=2")) << out[0].constData();
    EXPECT_EQ(d.ResultCode, mrOk);
}

TEST_F(ObjectRightsTest, OkWithoutAChosenLevelLeavesTheSharedLevel)
{
    // The buttons show the own Admin level; OK alone does not give it to everyone.
    TSceneObject &o = make("TArea", 3, 1);
    TfrmObjectRights d(db, o);
    EXPECT_TRUE(d.LevelButtons().admin->isChecked());
    d.ButtonOkClick();
    // The shared level stays 1 and nothing is sent, yet OK still closes with mrOk.
    EXPECT_EQ(o.access_lvl, 1);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(d.ResultCode, mrOk);
}

TEST_F(ObjectRightsTest, UsersOfTheObjectAreListedWithShortNamesAddedAndDeleted)
{
    TSceneObject &o = make("TArea", 3, 1);
    const QByteArray id = QByteArray::number(o.ServerId);
    TfrmObjectRights d(db, o);
    // Replaces the add prompt so that adding always gives user 6 at level 1 without a nested
    // dialog.
    d.AskUserAccess = [](TSceneObject &, int &userId, int &level) {
        userId = 6;
        level = 1;
        return true;
    };
    d.btnRefreshUsersClick();
    feed(msg("39,bob,0,6") + msg("39,carl,1,7") + msg("39,dave,3,8"), 3);
    QStringList rights;
    for (int i = 0; i < d.gridUsers()->topLevelItemCount(); ++i)
        rights << d.gridUsers()->topLevelItem(i)->text(TfrmObjectRights::ColRight);
    // Levels 0, 1 and 3 show as N/A, R/O and Admin.
    EXPECT_EQ(rights, QStringList({"N/A", "R/O", "Admin"}));
    // Drops the refresh request.
    sent(1);
    d.btnAddUserClick();
    // Add sends the grant "38,id,user,level" and then a refresh.
    EXPECT_EQ(sent(2), QList<QByteArray>({"38," + id + ",6,1", "39," + id}));
    feed(msg("39,bob,1,6"));
    d.gridUsers()->topLevelItem(0)->setSelected(true);
    d.btnDeleteUserClick();
    // Delete sends the same message with level -1, then a refresh.
    EXPECT_EQ(sent(2), QList<QByteArray>({"38," + id + ",6,-1", "39," + id}));
}

TEST_F(ObjectRightsTest, TheDialogLetsGoOfAnObjectThatIsDeleted)
{
    TSceneObject &o = make("TArea", 3, 1);
    TfrmObjectRights d(db, o);
    scene->ServerProjectId = 0;
    o.Delete(true);
    // The dialog drops its object when the object is deleted under it; OK and refresh then do
    // nothing, and the result stays mrCancel.
    EXPECT_EQ(d.Object(), nullptr);
    d.ButtonOkClick();
    d.btnRefreshUsersClick();
    EXPECT_EQ(d.ResultCode, mrCancel);
}

} // namespace
