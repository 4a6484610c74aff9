// The project properties: what each level may change, a new project's users
// kept until OK and sent after the server named its id, the wait for that id,
// and the refusals of the own user's rights.
#include "projects_fixture.h"
#include "collab/projects/ServerProjectDetails.h"
#include "foundation/ui/SkinButtons.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using namespace projects_test;

namespace {

// One answer for the add-user prompt.
struct Grant {
    int userId;
    int level;
    QString name;
};

class ProjectDetailsTest : public ProjectsFixture {
protected:
    // Builds a details dialog whose add prompt takes the queued grants front first and refuses
    // once none are left.
    std::unique_ptr<TdetailServerProjects> make(int projectId, int level, bool isNew)
    {
        auto d = std::make_unique<TdetailServerProjects>(db);
        d->Prompts = prompts();
        d->AskGrant = [this](int &userId, int &level, QString &name) {
            if (grants.empty())
                return false;
            userId = grants.front().userId;
            level = grants.front().level;
            name = grants.front().name;
            grants.erase(grants.begin());
            return true;
        };
        // The hooks are set before Prepare, so anything Prepare triggers already uses them.
        d->Prepare(projectId, level, isNew);
        return d;
    }
    QStringList users(const TdetailServerProjects &d) const
    {
        QStringList out;
        for (int i = 0; i < d.gridUsers()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *r = d.gridUsers()->topLevelItem(i);
            // A row reads as level name, user name, user id and rights id.
            out << QStringList{r->text(0), r->text(1), r->text(2), r->text(3)}.join(' ');
        }
        return out;
    }
    void selectUser(TdetailServerProjects &d, int row) { d.gridUsers()->setCurrentItem(d.gridUsers()->topLevelItem(row)); }
    // The server's answer to message 10, sent while OK waits for it.
    void answerCreateWith(const char *id)
    {
        // OK waits for the id, so the answer is scheduled 50 ms ahead and arrives during that
        // wait.
        QTimer::singleShot(50, [this, id] { peer.send(msg(id)); });
    }
    std::vector<Grant> grants;
};

struct LevelCase {
    int level;
    bool members; // OK, the users and their buttons
    bool fields;  // name, description, public, default level
};

TEST_F(ProjectDetailsTest, OnlyAnAdminChangesTheProjectOrItsUsers)
{
    // Levels 1 and 2 only see; 3 changes the fields and the users.
    const LevelCase cases[] = {{1, false, false}, {2, false, false}, {3, true, true}};
    for (const LevelCase &c : cases) {
        auto d = make(7, c.level, false);
        EXPECT_EQ(d->ButtonOk()->isEnabled(), c.members) << c.level;
        EXPECT_EQ(d->btnAddUser()->isEnabled(), c.members) << c.level;
        EXPECT_EQ(d->btnDeleteUser()->isEnabled(), c.members) << c.level;
        EXPECT_EQ(d->gridUsers()->isEnabled(), c.members) << c.level;
        for (QWidget *w : std::initializer_list<QWidget *>{d->edtName(), d->Memo(), d->chkPublic(), d->chkAdmin(),
                                                           d->chkFull(), d->chkReadOnly()})
            EXPECT_EQ(w->isEnabled(), c.fields) << c.level << " " << w->objectName().toStdString();
    }
}

TEST_F(ProjectDetailsTest, AnExistingProjectAsksForItsDetailsAndUsersAndShowsTheAnswers)
{
    auto d = make(7, 3, false);
    // Preparing an existing project sends the details request and then the users request.
    EXPECT_EQ(sent(2), QList<QByteArray>({"6,7", "13,7"}));
    // The details give the name, the quoted description, the creation time, level 2, default level
    // 1 and public 0; each user row gives level, name, user id and rights id.
    feed(msg("6,Plans,\"Q3 work\",46000.5,2,1,0") + msg("13,3,anna,5,70") + msg("13,2,bob,6,71"), 3);
    EXPECT_EQ(d->edtName()->text(), "Plans");
    EXPECT_EQ(d->Memo()->toPlainText(), "Q3 work");
    EXPECT_EQ(d->lblAccessLVL()->text(), "Full");
    EXPECT_TRUE(d->chkReadOnly()->isChecked());
    EXPECT_EQ(d->DefaultLevel(), 1);
    EXPECT_FALSE(d->chkPublic()->isChecked());
    EXPECT_FALSE(d->ButtonOk()->isEnabled()) << "the server says Full: nothing to change";
    EXPECT_FALSE(d->edtName()->isEnabled());
    // The level comes from the server's answer, 2, and not from the 3 passed to Prepare.
    EXPECT_EQ(d->Level, 2);
    EXPECT_EQ(users(*d), QStringList({"Admin anna 5 70", "Full bob 6 71"}));
}

TEST_F(ProjectDetailsTest, ANewProjectWithTwoUsersSendsTheProjectWaitsForItsIdThenGrantsAllThree)
{
    // A new project has id -1 and lists the own user, anna (5), as Admin with no rights id yet
    // (-1).
    auto d = make(-1, 3, true);
    EXPECT_EQ(d->lblAccessLVL()->text(), "Admin");
    EXPECT_EQ(users(*d), QStringList({"Admin anna 5 -1"}));
    grants = {{6, 1, "bob"}, {7, 1, "carl"}};
    d->btnAddUserClick();
    d->btnAddUserClick();
    selectUser(*d, 2);
    // Sets the selected row, carl, to Full.
    d->itmALFormalClick(2); // "Full" in the level menu
    EXPECT_EQ(users(*d), QStringList({"Admin anna 5 -1", "Read-Only bob 6 -1", "Full carl 7 -1"}));
    EXPECT_TRUE(sent().isEmpty()) << "the users stay in the dialog until OK";

    d->edtName()->setText("Plans");
    d->Memo()->setPlainText("Q3");
    d->chkFull()->setChecked(true);
    // Scheduled before OK, because OK blocks until the id comes.
    answerCreateWith("10,42");
    d->ButtonOkClick();
    EXPECT_EQ(d->ProjectId, 42);
    // After id 42, one grant goes out per row, anna at 3 included: "14,42,user,level"; chkFull
    // puts default level 2 into the create message.
    EXPECT_EQ(sent(4), QList<QByteArray>({"10,Plans,Q3,2,0", "14,42,5,3", "14,42,6,1", "14,42,7,2"}));
    EXPECT_EQ(d->ResultCode, mrOk);
}

TEST_F(ProjectDetailsTest, NoIdWithinTheWaitCancelsWithACommunicationError)
{
    auto d = make(-1, 3, true);
    d->edtName()->setText("Plans");
    // The wait is 10 s by default; 100 ms keeps the test short.
    EXPECT_EQ(d->AbortTimer().interval(), 10000);
    d->AbortTimer().setInterval(100);
    d->ButtonOkClick();
    EXPECT_EQ(warnings, QStringList({"Error in communication!"}));
    EXPECT_EQ(d->ResultCode, mrCancel);
    // Only the create message was sent, with an empty description and default level 0.
    EXPECT_EQ(sent(1), QList<QByteArray>({"10,Plans,,0,0"})) << "no grants after the wait was given up";
    EXPECT_FALSE(d->AbortTimer().isActive());
}

TEST_F(ProjectDetailsTest, TheOwnUserCanNeitherBeAddedToANewProjectNorDeletedNorChanged)
{
    auto fresh = make(-1, 3, true);
    // Adding anna, whose id is 5, to a new project is refused.
    grants = {{5, 2, "anna"}};
    fresh->btnAddUserClick();
    selectUser(*fresh, 0);
    fresh->btnDeleteUserClick();
    EXPECT_EQ(users(*fresh), QStringList({"Admin anna 5 -1"}));

    auto existing = make(7, 3, false);
    feed(msg("13,3,anna,5,70"));
    selectUser(*existing, 0);
    // Drops the two requests from Prepare.
    sent(2);
    // Changing or deleting the own row is refused with a warning, with no question asked and
    // nothing sent.
    existing->itmALFormalClick(1);
    existing->btnDeleteUserClick();
    EXPECT_EQ(warnings, QStringList({"You already have full access!", "Cannot delete self!",
                                     "Cannot change rights to self!", "Cannot delete self!"}));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(ProjectDetailsTest, TheUsersOfAnExistingProjectChangeOnTheServerAndAreListedAgain)
{
    auto d = make(7, 3, false);
    feed(msg("13,3,anna,5,70") + msg("13,2,bob,6,71"), 2);
    sent(2);
    grants = {{8, 1, "dave"}};
    d->btnAddUserClick();
    // On an existing project the grant is sent at once, and the grid is emptied until the users
    // come again.
    EXPECT_EQ(sent(2), QList<QByteArray>({"14,7,8,1", "13,7"}));
    EXPECT_EQ(d->gridUsers()->topLevelItemCount(), 0);
    feed(msg("13,3,anna,5,70") + msg("13,2,bob,6,71"), 2);
    selectUser(*d, 1);
    d->itmALFormalClick(0);
    // The level change sends the rights id 71, not the user id, followed by a refresh.
    EXPECT_EQ(sent(2), QList<QByteArray>({"21,71,0", "13,7"}));
    feed(msg("13,3,anna,5,70") + msg("13,0,bob,6,71"), 2);
    selectUser(*d, 1);
    answer = false;
    // A No answer sends nothing.
    d->btnDeleteUserClick();
    EXPECT_TRUE(sent().isEmpty()) << "answered No";
    answer = true;
    d->btnDeleteUserClick();
    EXPECT_EQ(questions, QStringList({"Delete user rights ?", "Delete user rights ?"}));
    // Delete sends the project id and the user id, then a refresh.
    EXPECT_EQ(sent(2), QList<QByteArray>({"15,7,6", "13,7"}));
}

TEST_F(ProjectDetailsTest, OkOfAnExistingProjectSendsItsFields)
{
    auto d = make(7, 3, false);
    feed(msg("6,Plans,,46000.5,3,2,-1"));
    sent(2);
    d->edtName()->setText("Plans B");
    d->chkAdmin()->setChecked(true);
    d->ButtonOkClick();
    // The name with a space goes out quoted, the empty description stays empty, and the checked
    // Admin gives 3.
    EXPECT_EQ(sent(1), QList<QByteArray>({"11,7,\"Plans B\",,3,-1"}));
    EXPECT_EQ(d->ResultCode, mrOk);
}

} // namespace
