// The project list: the buttons each level of a row enables, what Delete
// sends for each level and answer, Open and Upload.
#include "projects_fixture.h"
#include "collab/projects/ServerProjectsForm.h"
#include "foundation/ui/SkinButtons.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace projects_test;

namespace {

class ProjectListTest : public ProjectsFixture {
protected:
    // Opens the list for user 5; detail requests are recorded as "id level new|existing", and the
    // refresh sends "5".
    std::unique_ptr<TfrmServerProjects> open(bool upload = false)
    {
        auto list = std::make_unique<TfrmServerProjects>(db, 5, upload);
        list->Prompts = prompts();
        list->ShowDetails = [this](int id, int level, bool isNew) {
            details << QStringLiteral("%1 %2 %3").arg(id).arg(level).arg(isNew ? "new" : "existing");
        };
        list->RefreshProjects();
        return list;
    }
    // One row per level 0..3: projects 10..13.
    void fillRows(TfrmServerProjects &list)
    {
        // Row i has level i and project id 10 + i.
        for (int level = 0; level <= 3; ++level)
            list.AddProjectRow(10 + level, QStringLiteral("P%1").arg(level), 46000.5, level, "anna, bob");
    }
    void select(TfrmServerProjects &list, int row)
    {
        list.gridProjects()->setCurrentItem(list.gridProjects()->topLevelItem(row));
    }
    QStringList details;
};

TEST_F(ProjectListTest, ARowShowsTheLevelNameAndKeepsIdAndLevelHidden)
{
    auto list = open();
    EXPECT_EQ(sent(1), QList<QByteArray>({"5"}));
    EXPECT_EQ(list->lblHeading()->text(), "Quorvane: Projects");
    EXPECT_EQ(list->btnOpen()->text(), "Open");
    fillRows(*list);
    QTreeWidgetItem *row = list->gridProjects()->topLevelItem(1);
    EXPECT_EQ(row->text(TfrmServerProjects::ColAccess), "Read-Only");
    EXPECT_EQ(row->text(TfrmServerProjects::ColName), "P1");
    EXPECT_EQ(row->text(TfrmServerProjects::ColUsers), "anna, bob");
    EXPECT_EQ(row->text(TfrmServerProjects::ColId), "11");
    EXPECT_FALSE(row->text(TfrmServerProjects::ColCreated).isEmpty());
    // Id, level, the empty column and the open level are kept but hidden.
    for (int c : {TfrmServerProjects::ColId, TfrmServerProjects::ColLevel, TfrmServerProjects::ColEmpty,
                  TfrmServerProjects::ColOpenLevel})
        EXPECT_TRUE(list->gridProjects()->isColumnHidden(c)) << c;
    EXPECT_EQ(list->gridProjects()->topLevelItem(3)->text(TfrmServerProjects::ColAccess), "Admin");

    // A level the client does not know opens nothing.
    list->AddProjectRow(20, "odd", 46000, 7, "");
    select(*list, 4);
    // The unknown level 7 shows as None.
    EXPECT_EQ(list->gridProjects()->topLevelItem(4)->text(TfrmServerProjects::ColAccess), "None");
    EXPECT_FALSE(list->btnOpen()->isEnabled());
}

struct ButtonCase {
    int level;
    bool open, edit, del;
};

TEST_F(ProjectListTest, TheButtonsFollowTheLevelOfTheSelectedRow)
{
    // Delete only for an Admin: the server deletes for no one else.
    const ButtonCase cases[] = {
        {0, false, false, false}, {1, true, true, false}, {2, true, true, false}, {3, true, true, true}};
    auto list = open();
    fillRows(*list);
    // Before any row is selected, Open is off.
    EXPECT_FALSE(list->btnOpen()->isEnabled()) << "nothing selected";
    for (const ButtonCase &c : cases) {
        select(*list, c.level);
        EXPECT_EQ(list->ButtonOk()->isEnabled(), c.open) << c.level;
        EXPECT_EQ(list->btnOpen()->isEnabled(), c.open) << c.level;
        EXPECT_EQ(list->btnEdit()->isEnabled(), c.edit) << c.level;
        EXPECT_EQ(list->btnDelete()->isEnabled(), c.del) << c.level;
    }
}

struct DeleteCase {
    int level;
    bool answer;
    bool asked;
    QByteArray sent;
};

TEST_F(ProjectListTest, DeleteAsksOnlyAnAdminAndOtherwiseSaysItWasNotDone)
{
    // Levels 1 and 2 get "0,6" with no question; an Admin who answers No also gets "0,6", and Yes
    // sends "12,13" for project 13.
    const DeleteCase cases[] = {{1, true, false, "0,6"},
                                {2, true, false, "0,6"},
                                {3, false, true, "0,6"},
                                {3, true, true, "12,13"}};
    for (const DeleteCase &c : cases) {
        auto list = open();
        fillRows(*list);
        select(*list, c.level);
        // Drops the "5" sent on opening.
        sent(1);
        questions.clear();
        answer = c.answer;
        list->btnDeleteClick();
        // Each case ends with a refresh "5", which also empties the grid.
        EXPECT_EQ(sent(2), QList<QByteArray>({c.sent, "5"})) << c.level << " " << c.answer;
        EXPECT_EQ(questions, c.asked ? QStringList({"Delete scene ?"}) : QStringList()) << c.level;
        EXPECT_EQ(list->gridProjects()->topLevelItemCount(), 0) << "refreshed";
    }
}

TEST_F(ProjectListTest, CreateAndEditOpenThePropertiesThenRefresh)
{
    auto list = open();
    fillRows(*list);
    sent(1);
    list->btnCreateProjectClick();
    // Create opens the details with id -1, level 3 and new, then refreshes.
    EXPECT_EQ(details, QStringList({"-1 3 new"}));
    EXPECT_EQ(sent(1), QList<QByteArray>({"5"}));
    EXPECT_EQ(list->gridProjects()->topLevelItemCount(), 0);
    fillRows(*list);
    select(*list, 2);
    list->btnEditClick();
    // Row 2 opens project 12 at level 2 as an existing project.
    EXPECT_EQ(details.last(), "12 2 existing");
    EXPECT_EQ(sent(1), QList<QByteArray>({"5"}));
}

TEST_F(ProjectListTest, OpenWithoutASelectedRowDoesNothingAndWithOneOpensTheProject)
{
    auto list = open();
    fillRows(*list);
    sent(1);
    list->btnOpenClick();
    select(*list, 0);
    list->btnOpenClick();
    // Neither the missing row nor the level-0 row sent anything.
    EXPECT_TRUE(sent().isEmpty()) << "no row, or a row of level 0";
    select(*list, 2);
    list->btnOpenClick();
    // Opening sends "24," with the id and stores the id and the name in db.
    EXPECT_EQ(sent(1), QList<QByteArray>({"24,12"}));
    EXPECT_EQ(db.ProjectID, 12);
    EXPECT_EQ(db.PendingProjectName, "P2");
    EXPECT_EQ(list->ResultCode, mrOk);
}

// The loading window's texts as the upload shows them.
struct LoadingTexts : collab_test::Windows {
    QStringList texts;
    bool open = false;
    // The comma operator records the text and marks the window open.
    void ShowLoading(const QString &t) override { texts << t, open = true; }
    void SetLoadingText(const QString &t) override { texts << t; }
    void CloseLoading() override { open = false; }
};

TEST_F(ProjectListTest, UploadPostsEveryTopObjectWithItsProgressAndClosesTheLoadingWindow)
{
    LoadingTexts loading;
    // Swapped in to record the loading texts; set back to dialogs at the end, before loading goes
    // out of scope.
    db.windows = &loading;
    for (int i = 0; i < 3; ++i)
        makeObject("TNote").ServerId = 0; // a local object
    // n counts every root child, including any the scene already held.
    const int n = int(scene->ChildrenOf(scene->RootContainer()).size());
    auto list = open(true);
    EXPECT_EQ(list->btnOpen()->text(), "Upload");
    fillRows(*list);
    select(*list, 3);
    sent(1);
    list->btnOpenClick();
    // Uploading into the selected row ties the scene to project 13.
    EXPECT_EQ(scene->ServerProjectId, 13);
    ASSERT_FALSE(loading.texts.isEmpty());
    // The progress runs from 0/n to n/n, and the window is closed at the end.
    EXPECT_EQ(loading.texts.first(), QStringLiteral("Uploading root objects (0/%1)").arg(n));
    EXPECT_EQ(loading.texts.last(), QStringLiteral("Uploading root objects (%1/%1)").arg(n));
    EXPECT_FALSE(loading.open);
    const QList<QByteArray> out = sent(n);
    // At least n "27" messages, one per uploaded object.
    EXPECT_GE(out.count("27"), n) << "each object asks the server for its id";
    db.windows = &dialogs;
}

} // namespace
