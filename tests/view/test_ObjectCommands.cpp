/*
 * Exercises TObjectCommands, the commands behind the create, attach, edit, tray and pop-up menus,
 * in two ways. ObjectCommandsTest runs them over the scene fixture with a ScriptedHost and a
 * FakeTimelineView. The host answers questions from a queue and records notices; the timeline maps
 * pixels to dates at a fixed rate. The fixture checks where new objects land, how files attach,
 * what Delete, restore and the bin act on, text search and the Edit commands. The pop-up context
 * set by SetPopupContext or ResetPopupContext steers most commands, so cases set it first.
 * MainWindowCommandsTest triggers the real window's actions by object name, then saves and reloads
 * the project to check them.
 */
#include "view/commands/ObjectCommands.h"
#include "../support/TestEnv.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "scene/ProjectFile.h"
#include "view/window/MainWindow.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/commands/ProjectCommands.h"
#include <QAction>
#include <QMenu>
#include "../scene/scene_fixture.h"
#include "foundation/ProgramTexts.h"
#include "foundation/SettingsSchema.h"
#include "platform/FileOperations.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Persons.h"
#include "scene/RecordsHooks.h"
#include "scene/SceneTexts.h"
#include "scene/Tasks.h"
#include "view/timeline/TimelineView.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <deque>

using namespace scene_test;

namespace {

// The window around the commands, answering from a script.
struct ScriptedHost : IObjectCommandsHost {
    // Scripted yes/no answers, used front first. Once the queue is empty, every further question
    // is answered no.
    std::deque<bool> answers;
    // Every question's text and caption, and every notice text, in the order they came.
    QStringList asked, captions, notices;
    QStringList attachPaths;
    // The file-drop choice returned to Attach and DropFiles. Per the cases, -1 cancels, 0 links as
    // a TShortCut, and 1 or 2 make a TFile.
    int dropAction = -1;
    int repaints = 0, iconRebuilds = 0;
    // Returned as the tree's selection. A 0 in the list is passed over by DeleteFromTree, and
    // empty means no list selection.
    std::optional<std::vector<int>> listSelection;
    std::vector<int> foundInTree;
    QString findText;

    bool AskYesNo(const QString &text, const QString &caption, bool) override
    {
        asked << text;
        captions << caption;
        // The answer is read before the pop, so one queued value serves exactly one question.
        const bool a = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    QStringList AskAttachPaths(bool) override { return attachPaths; }
    int AskFileDropAction() override { return dropAction; }
    void ShowNotice(TNoticeKind, const QString &text, double, bool, bool) override { notices << text; }
    void RequestRepaint() override { ++repaints; }
    void RebuildFileIcons() override { ++iconRebuilds; }
    std::optional<std::vector<int>> ListSelection(uint8_t) override { return listSelection; }
    void FindInTree(TSceneObject &o) override { foundInTree.push_back(o.objNum()); }
    QString AskFindText() override { return findText; }
};

// A timeline whose pane starts at a known date: 100 pixels a day.
struct FakeTimelineView : ITimelineView {
    // Pixel x maps to start + x/100: pixel 250 is day 46002.5.
    double start = 46000.0;
    std::vector<double> shownDays;
    double DateAtPixel(int x) const override { return start + x / 100.0; }
    void ShowDay(double date) override { shownDays.push_back(date); }
};

class ObjectCommandsTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The record hooks are global, so they are saved here and put back in TearDown after the
        // scene is gone.
        savedRecordHooks = RecordHooks();
        disk = createDesktopFileOperations();
        // The desktop file operations serve the records' file access, so attaching touches the
        // real temporary folder.
        RecordHooks().files = disk.get();
        settings.ShowJustCreatedObjectProperties = true;
        // With the timeline grid at 18, pointer rows come out as in the timeline cases: y 36 and
        // 40 give row 1, and y 100 gives row 4.
        settings.TimelineGridY = 18;
        // Made last, because it keeps the scene, settings, host and timeline it is given.
        commands = std::make_unique<TObjectCommands>(*scene, settings, host, &timeline);
    }
    void TearDown() override
    {
        // The commands go before the scene fixture tears down the scene they refer to.
        commands.reset();
        SceneFixture::TearDown();
        RecordHooks() = savedRecordHooks;
    }

    // A project with a file, so copies have a files folder to go to.
    QString useFilesFolder()
    {
        const QString files = dir.filePath("Project.files/");
        // Only with a files folder set do copies have somewhere to go. Without it, copying is
        // refused.
        fakes.project.filesFolder = files;
        return files;
    }
    // Writes bytes to a file under the temporary folder, making any parent folders first. It
    // returns the full path.
    QString writeFile(const QString &name, const QByteArray &bytes = "data")
    {
        const QString p = dir.filePath(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    TContact *contact(TContainerObject *parent)
    {
        TCreateArgs a;
        a.parent = parent;
        a.name = QStringLiteral("Ann");
        return scene->Make<TContact>(a);
    }
    // Fills the object table until `free` numbers are left.
    void fillTable(int free)
    {
        // Change notifications stay off while tens of thousands of objects are made.
        SceneFlagGuard quiet(scene->SuppressChanges, true);
        TArea *box = nullptr;
        // Each turn adds one note; a new 3 x 3 folder is made every 5000 notes to hold the next
        // batch. The loop stops once ObjectCount reaches kMaxObjectNumber - free. A failed note
        // ends only this helper through ASSERT.
        for (int i = 0; scene->ObjectCount() < SceneLimits::kMaxObjectNumber - free; ++i) {
            if (i % 5000 == 0)
                box = folder(root(), -1, -1, 3, 3, false);
            ASSERT_NE(note(box, -1, -1), nullptr) << i;
        }
    }

    QTemporaryDir dir;
    RecordsHooks savedRecordHooks;
    std::unique_ptr<IFileOperations> disk;
    TSettingValues settings;
    ScriptedHost host;
    FakeTimelineView timeline;
    std::unique_ptr<TObjectCommands> commands;
};

// ---------------------------------------------------------------- creation

struct CreateCase {
    const char *label;
    TCreateKind kind;
    TObjectKind objectKind;
    int taskType; // 0: not a task
    // A pointer to the TProgramTexts member holding the expected name, read as t.*c.name.
    QString TProgramTexts::*name;
    // Empty means the object goes into TopContainer.
    std::optional<TScene::SystemSlot> folder; // from the main menu with no pop-up object
};

TEST_F(ObjectCommandsTest, MainMenuCreatesEachClassNamedByItsTextInItsPlace)
{
    const TProgramTexts &t = Texts();
    using S = TScene::SystemSlot;
    const CreateCase cases[] = {
        {"contact", TCreateKind::Contact, TObjectKind::Contact, 0, &TProgramTexts::LNG_NewContactNick, {}},
        {"historic person", TCreateKind::Individuality, TObjectKind::Individuality, 0,
         &TProgramTexts::LNG_NewContactNick, {}},
        {"folder", TCreateKind::Container, TObjectKind::Folder, 0, &TProgramTexts::LNG_NewProjectNick, {}},
        {"reminder", TCreateKind::Prompt, TObjectKind::Reminder, 0, &TProgramTexts::LNG_NewPromptNick, S::Reminders},
        {"task", TCreateKind::Task, TObjectKind::Task, 1, &TProgramTexts::LNG_NewTaskNick, S::Tasks},
        {"meeting", TCreateKind::Meeting, TObjectKind::Task, 2, &TProgramTexts::LNG_NewMeetingNick, S::Tasks},
        {"call", TCreateKind::Call, TObjectKind::Task, 3, &TProgramTexts::LNG_NewCallNick, S::Tasks},
        {"event", TCreateKind::Event, TObjectKind::Flag, 0, &TProgramTexts::LNG_NewEventNick, S::Events},
        {"holiday", TCreateKind::Holiday, TObjectKind::Holiday, 0, &TProgramTexts::LNG_NewHolidayNick, {}},
    };
    for (const CreateCase &c : cases) {
        SCOPED_TRACE(c.label);
        // No pop-up object and no point, as when the command comes from the main menu.
        commands->ResetPopupContext();
        TSceneObject *o = commands->Create(c.kind);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Kind(), c.objectKind);
        EXPECT_EQ(o->name, t.*c.name);
        if (c.taskType)
            EXPECT_EQ(static_cast<TEventTask *>(o)->taskType, c.taskType);
        // The system folder is made when missing; the rest go into the displayed container.
        TSceneObject *expected = c.folder ? scene->SystemFolder(*c.folder) : scene->TopContainer();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(o->parent(), expected);
        EXPECT_TRUE(o->Placed());
    }
}

TEST_F(ObjectCommandsTest, CreateTaskFromTheMainMenuMakesTheTasksFolderWhenMissing)
{
    ASSERT_EQ(scene->FindBySystemKind(TSystemFolderKind::Tasks), nullptr);
    TSceneObject *task = commands->Create(TCreateKind::Task);
    ASSERT_NE(task, nullptr);
    TSceneObject *tasks = scene->FindBySystemKind(TSystemFolderKind::Tasks);
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(task->parent(), tasks);
    // A second one goes into the same folder.
    EXPECT_EQ(commands->Create(TCreateKind::Call)->parent(), tasks);
}

TEST_F(ObjectCommandsTest, FromAnEmptyPlaceThePopupPointNamesTheCell)
{
    struct Case {
        double scale;
        int x, y, col, row;
    } cases[] = {{1.0, 160, 110, 3, 2}, {1.0, 10, 60, 0, 1}, {0.5, 160, 110, 6, 4},
                 {1.0, 300, 10, 6, 1}}; // row 0 is the container's title row
    // The cases fit a 50-pixel cell divided by the scale. At scale 1, pixel 160 is column 3 and
    // 110 is row 2. At 0.5, the same point is column 6 and row 4. Pixel y 10 still gives row 1,
    // below the title row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        scene->Scale = c.scale;
        commands->SetPopupContext(TPopupSource::SceneEmpty, nullptr, c.x, c.y);
        TSceneObject *task = commands->Create(TCreateKind::Task);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->parent(), scene->TopContainer()); // not the tasks folder
        EXPECT_EQ(task->x1(), c.col);
        EXPECT_EQ(task->y1(), c.row);
    }
    // Made at an empty place, no task needs the tasks folder, so it is never made.
    EXPECT_EQ(scene->FindBySystemKind(TSystemFolderKind::Tasks), nullptr);
}

TEST_F(ObjectCommandsTest, ANoteIsNamedAtTheClickedCellAndUnnamedInsideAnObject)
{
    commands->SetPopupContext(TPopupSource::SceneEmpty, nullptr, 60, 60);
    EXPECT_EQ(commands->Create(TCreateKind::Memo)->name, Texts().LNG_NewMemoNick);
    // The first memo lands on an empty place and takes the new-memo name; the memo made inside
    // this folder stays unnamed.
    TArea *box = folder(root(), 5, 5);
    commands->SetPopupContext(TPopupSource::SceneObject, box, 0, 0);
    TSceneObject *inside = commands->Create(TCreateKind::Memo);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->parent(), box);
    EXPECT_TRUE(inside->name.isEmpty());
}

TEST_F(ObjectCommandsTest, ATaskMadeInsideAContactBelongsToIt)
{
    TContact *ann = contact(root());
    ASSERT_NE(ann, nullptr);
    // Whatever the source, a contact as pop-up object makes the task its child and target person.
    for (uint8_t source : {TPopupSource::SceneObject, TPopupSource::TimelineObject, TPopupSource::MainMenu}) {
        SCOPED_TRACE(int(source));
        commands->SetPopupContext(source, ann, 0, 0);
        auto *task = dynamic_cast<TEventTask *>(commands->Create(TCreateKind::Meeting));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->parent(), ann);
        EXPECT_EQ(task->TargetPerson(), ann);
        // The name joins the meeting nick, ": " and the contact's name.
        EXPECT_EQ(task->name, Texts().LNG_NewMeetingNick + ": " + ann->GetName());
    }
}

TEST_F(ObjectCommandsTest, TheEditorOpensByTheSettingExceptFromTheTrayAndTheTimeline)
{
    struct Case {
        bool setting;
        int origin; // 0 scene pop-up, 1 tray, 2 timeline
        bool opens;
    } cases[] = {{false, 0, false}, {true, 0, true}, {false, 1, true}, {false, 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.origin);
        settings.ShowJustCreatedObjectProperties = c.setting;
        // The fake editor list collects across cases, so it is cleared before each one.
        fakes.editors.opened.clear();
        commands->SetPopupContext(TPopupSource::SceneEmpty, nullptr, 200, 200);
        TSceneObject *o = c.origin == 0   ? commands->Create(TCreateKind::Contact)
                          : c.origin == 1 ? commands->CreateFromTray(TCreateKind::Contact)
                                          : commands->CreateOnTimeline(TCreateKind::Task);
        ASSERT_NE(o, nullptr);
        if (c.opens) {
            ASSERT_EQ(fakes.editors.opened.size(), 1u);
            // One editor is opened, for the new object's number, with true as its second value.
            EXPECT_EQ(fakes.editors.opened[0], std::make_pair(o->objNum(), true));
        } else {
            EXPECT_TRUE(fakes.editors.opened.empty());
        }
    }
}

TEST_F(ObjectCommandsTest, OnTheTimelineTheRowComesFromThePointerAndTheDateFromThePane)
{
    struct Case {
        TCreateKind kind;
        int x, y, row;
        TScene::SystemSlot folder;
        bool wholeDay;
    } cases[] = {
        {TCreateKind::Task, 250, 40, 1, TScene::SystemSlot::Tasks, false},
        {TCreateKind::Call, 250, 10, 0, TScene::SystemSlot::Tasks, false},
        {TCreateKind::Prompt, 250, 100, 4, TScene::SystemSlot::Reminders, false},
        {TCreateKind::Event, 250, 36, 1, TScene::SystemSlot::Events, true},
        {TCreateKind::Holiday, 250, 0, 0, TScene::SystemSlot::Holidays, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        commands->SetPopupContext(TPopupSource::TimelineObject, nullptr, c.x, c.y);
        auto *e = dynamic_cast<TEventObject *>(commands->CreateOnTimeline(c.kind));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->timelineY, c.row);
        EXPECT_EQ(e->parent(), scene->SystemFolder(c.folder));
        // The pane gives 46000 + 250/100 = 46002.5. Events and holidays start at the whole day
        // 46002; the others start within half an hour (1/48 day) of the click.
        const double clicked = timeline.start + c.x / 100.0;
        if (c.wholeDay)
            EXPECT_EQ(e->StartDate, std::floor(clicked));
        else
            EXPECT_NEAR(e->StartDate, clicked, 1.0 / 48);
    }
}

TEST_F(ObjectCommandsTest, TheTrayPutsEventsAnHourAheadInTheirSystemFolders)
{
    // A fixed now, 46100.25, so the dated items' start of now + 1/24 day (one hour) can be
    // compared exactly.
    fakes.clock.now = 46100.25;
    struct Case {
        TCreateKind kind;
        TScene::SystemSlot folder;
        bool dated;
    } cases[] = {{TCreateKind::Contact, TScene::SystemSlot::Contacts, false},
                 {TCreateKind::Memo, TScene::SystemSlot::Notes, false},
                 {TCreateKind::Prompt, TScene::SystemSlot::Reminders, true},
                 {TCreateKind::Meeting, TScene::SystemSlot::Tasks, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        TSceneObject *o = commands->CreateFromTray(c.kind);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->parent(), scene->SystemFolder(c.folder));
        if (c.dated) {
            auto *e = static_cast<TEventObject *>(o);
            EXPECT_DOUBLE_EQ(e->StartDate, 46100.25 + 1.0 / 24);
            EXPECT_EQ(e->timelineY, 0);
        }
    }
    // A memo made from the tray is named, unlike one made inside an object.
    EXPECT_EQ(commands->CreateFromTray(TCreateKind::Memo)->name, Texts().LNG_NewMemoNick);
}

// ---------------------------------------------------------------- a deleted pop-up object

TEST_F(ObjectCommandsTest, ACommandWhosePopupObjectWasDeletedMeanwhileDoesNothing)
{
    TArea *box = folder(root(), 5, 5);
    TNote *other = note(root(), 1, 1);
    ASSERT_TRUE(box && other);
    commands->SetPopupContext(TPopupSource::SceneObject, box, 0, 0);
    // The folder is deleted while still held as the pop-up object.
    box->Delete(true);
    // Another object may take its number: the handle still resolves to nothing.
    TNote *newcomer = note(root(), 2, 2);
    ASSERT_NE(newcomer, nullptr);
    const int count = scene->ObjectCount();
    // A selected object that a selection-based command could act on.
    other->SetSelected(true);

    EXPECT_EQ(commands->Create(TCreateKind::Memo), nullptr);
    EXPECT_EQ(commands->Create(TCreateKind::Task), nullptr);
    // From the timeline's pop-up, Delete acts on the pop-up object alone, so here it aims only at
    // the dead handle.
    commands->PopupSource = TPopupSource::TimelineObject;
    // A yes is queued, so a refusal below can't come from a "No".
    host.answers = {true};
    commands->Delete();
    commands->ShowProperties();
    commands->FindOnScene();
    commands->FindOnTimeline();
    commands->FindInTree();
    commands->ToggleExpand();

    // Nothing was made or deleted, no question was asked, and no editor, tree search or timeline
    // jump happened.
    EXPECT_EQ(scene->ObjectCount(), count);
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_TRUE(fakes.editors.opened.empty());
    EXPECT_TRUE(host.foundInTree.empty());
    EXPECT_TRUE(timeline.shownDays.empty());
    EXPECT_FALSE(newcomer->InRecycleBin());
}

TEST_F(ObjectCommandsTest, EveryMenuThatOpensResetsThePopupContext)
{
    TNote *n = note(root(), 1, 1);
    commands->SetPopupContext(TPopupSource::TimelineObject, n, 30, 40);
    commands->ResetPopupContext();
    EXPECT_EQ(commands->PopupSource, TPopupSource::MainMenu);
    EXPECT_TRUE(commands->PopupObject.isNull());
    EXPECT_EQ(commands->ResolvedPopupObject(), nullptr);
    EXPECT_EQ(commands->PopupPointX, 0);
    EXPECT_EQ(commands->PopupPointY, 0);
}

// ---------------------------------------------------------------- a full object table

TEST_F(ObjectCommandsTest, AFullTableLeavesNoHalfMadeObjectOrEmptyFolder)
{
    // One number is left free in the table.
    fillTable(1);
    // One number is left: the tasks folder would take it and the task find none.
    for (int origin = 0; origin < 3; ++origin) {
        SCOPED_TRACE(origin);
        commands->ResetPopupContext();
        // Each creation path is tried: main menu, tray, then timeline.
        TSceneObject *o = origin == 0   ? commands->Create(TCreateKind::Task)
                          : origin == 1 ? commands->CreateFromTray(TCreateKind::Task)
                                        : commands->CreateOnTimeline(TCreateKind::Task);
        EXPECT_EQ(o, nullptr);
        EXPECT_EQ(scene->FindBySystemKind(TSystemFolderKind::Tasks), nullptr);
        // The tasks folder is not kept either: the count stays at the one free number.
        EXPECT_EQ(scene->ObjectCount(), SceneLimits::kMaxObjectNumber - 1);
        ASSERT_FALSE(host.notices.isEmpty());
        // The refusal reaches the host as the table-full notice.
        EXPECT_EQ(host.notices.back(), SceneTexts::TableFull());
    }
    EXPECT_TRUE(fakes.editors.opened.empty());
    // Without a folder to make, the last number goes to the object.
    commands->SetPopupContext(TPopupSource::SceneEmpty, nullptr, 0, 0);
    EXPECT_NE(commands->Create(TCreateKind::Contact), nullptr);
    // And a full table refuses the next one, with the scene's notice.
    fakes.notices.shown.clear();
    EXPECT_EQ(commands->Create(TCreateKind::Container), nullptr);
    EXPECT_EQ(fakes.notices.last(), SceneTexts::TableFull());
    // The table is now full to kMaxObjectNumber.
    EXPECT_EQ(scene->ObjectCount(), SceneLimits::kMaxObjectNumber);
}

// ---------------------------------------------------------------- attach

TEST_F(ObjectCommandsTest, NineFilesAttachFromOnePoint)
{
    const QString files = useFilesFolder();
    struct Case {
        int action;
        const char *cls;
    } cases[] = {{0, "TShortCut"}, {1, "TFile"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cls);
        host.attachPaths.clear();
        for (int i = 0; i < 9; ++i)
            host.attachPaths << writeFile(QStringLiteral("in%1/f%2.txt").arg(c.action).arg(i));
        host.dropAction = c.action;
        commands->SetPopupContext(TPopupSource::SceneEmpty, nullptr, 100, 100);
        const int before = scene->ObjectCount();
        // All nine start from one point (100, 100), yet the cells collected below must be nine
        // distinct ones.
        commands->Attach(false);
        EXPECT_EQ(scene->ObjectCount(), before + 9);
        std::set<std::pair<int, int>> cells;
        // Numbers run from 1 to MaxObjNum, and empty slots yield null.
        for (int n = 1; n <= scene->MaxObjNum(); ++n)
            if (TSceneObject *o = scene->Object(n); o && QLatin1String(o->ClassName()) == c.cls)
                cells.insert({o->x1(), o->y1()});
        EXPECT_EQ(cells.size(), 9u);
    }
    // Only the TFile round copies, so the files folder holds nine entries, not eighteen.
    EXPECT_EQ(entries(files).size(), 9);
    // At least one icon rebuild for each round.
    EXPECT_GE(host.iconRebuilds, 2);
}

TEST_F(ObjectCommandsTest, CopyingIntoAProjectWithoutAFileIsRefused)
{
    // No useFilesFolder here, so the project has no files folder to copy into.
    host.attachPaths = {writeFile("a.txt")};
    host.dropAction = 1;
    const int before = scene->ObjectCount();
    commands->Attach(false);
    EXPECT_EQ(scene->ObjectCount(), before);
    // The refusal is the one notice, asking to save the project.
    EXPECT_EQ(host.notices, QStringList{Texts().LNG_Warning_SaveProject});
    // Cancelling the question makes nothing either.
    host.dropAction = -1;
    commands->Attach(false);
    EXPECT_EQ(scene->ObjectCount(), before);
}

TEST_F(ObjectCommandsTest, APathThatIsNeitherFileNorFolderIsLinkedButNeverCopied)
{
    useFilesFolder();
    const QString missing = dir.filePath("gone.txt");
    host.attachPaths = {missing};
    host.dropAction = 1;
    const int before = scene->ObjectCount();
    commands->Attach(false);
    EXPECT_EQ(scene->ObjectCount(), before);
    host.dropAction = 0;
    commands->Attach(false);
    EXPECT_EQ(scene->ObjectCount(), before + 1);
}

TEST_F(ObjectCommandsTest, AFileAlreadyInTheFilesFolderIsNeverCopiedOntoItself)
{
    const QString files = useFilesFolder();
    const QString inside = writeFile("Project.files/kept.txt", "original");
    // Both copying choices are tried on a file that already sits in the files folder.
    for (int action : {1, 2}) {
        SCOPED_TRACE(action);
        host.attachPaths = {inside};
        host.dropAction = action;
        commands->Attach(false);
        EXPECT_EQ(entries(files), QStringList{"kept.txt"});
        QFile f(inside);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "original");
    }
    int links = 0;
    for (int n = 1; n <= scene->MaxObjNum(); ++n)
        if (auto *file = dynamic_cast<TFile *>(scene->Object(n))) {
            ++links;
            // Each link keeps the name relative to the files folder, and its target is found.
            EXPECT_EQ(file->path, "kept.txt");
            EXPECT_TRUE(file->TargetExists);
        }
    // One link per action, and the file itself is never rewritten.
    EXPECT_EQ(links, 2);
}

TEST_F(ObjectCommandsTest, AFolderHoldingTheFilesFolderIsNotCopiedIntoItself)
{
    useFilesFolder();
    writeFile("Project.files/x.txt");
    // The dropped folder holds Project.files itself.
    host.attachPaths = {dir.path()};
    host.dropAction = 1;
    const int before = scene->ObjectCount();
    // Attach(true) takes folders. Nothing is made, and the files folder still holds only x.txt.
    commands->Attach(true);
    EXPECT_EQ(scene->ObjectCount(), before);
    EXPECT_EQ(entries(dir.filePath("Project.files")), QStringList{"x.txt"});
}

TEST_F(ObjectCommandsTest, DroppedFilesLandAtTheDropPoint)
{
    host.dropAction = 0;
    // The drop point decides the cell: 260, 160 on 50-pixel cells is column 5, row 3.
    commands->DropFiles({writeFile("d.txt")}, 260, 160);
    TSceneObject *link = scene->Object(scene->LastObjNum);
    ASSERT_NE(dynamic_cast<TShortCut *>(link), nullptr);
    EXPECT_EQ(link->x1(), 5);
    EXPECT_EQ(link->y1(), 3);
}

// ---------------------------------------------------------------- delete, restore, bin

TEST_F(ObjectCommandsTest, DeleteActsOnTheObjectsOfThePopupsSource)
{
    TNote *a = note(root(), 1, 1), *b = note(root(), 2, 1), *c = note(root(), 3, 1);
    a->SetSelected(true);
    b->SetSelected(true);
    struct Case {
        // Per the cases, the scene pop-ups and the main menu act on the selection (a and b). The
        // timeline pop-up acts only on its own object c.
        uint8_t source;
        TSceneObject *popup;
        std::vector<TSceneObject *> binned;
    } cases[] = {
        {TPopupSource::SceneObject, c, {a, b}},
        {TPopupSource::SceneEmpty, nullptr, {a, b}},
        {TPopupSource::MainMenu, nullptr, {a, b}}, // no object tree: the selection stands for it
        {TPopupSource::TimelineObject, c, {c}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.source));
        // A "No" leaves everything where it was.
        commands->SetPopupContext(k.source, k.popup, 0, 0);
        // "No" first, so nothing may move to the bin.
        host.answers = {false};
        commands->Delete();
        for (TNote *n : {a, b, c})
            EXPECT_FALSE(n->InRecycleBin());
        host.answers = {true};
        commands->Delete();
        EXPECT_EQ(host.asked.back(), Texts().LNG_Action_DeleteSelectedObjects);
        for (TSceneObject *o : k.binned) {
            EXPECT_TRUE(o->InRecycleBin());
            o->RestoreFromBin();
            // Cleared to -1 after each restore, before the next case checks InRecycleBin again.
            o->InBinCache = -1;
        }
        // Re-select a and b for the next case.
        a->SetSelected(true);
        b->SetSelected(true);
    }
}

TEST_F(ObjectCommandsTest, TheTreeDeletesToTheBinOrForGoodAfterItsQuestion)
{
    TNote *a = note(root(), 1, 1), *b = note(root(), 2, 1);
    // The 0 in the list stands for no object and is skipped.
    host.listSelection = std::vector<int>{a->objNum(), 0, b->objNum()};
    host.answers = {true};
    commands->DeleteFromTree(false);
    EXPECT_EQ(host.asked.back(), Texts().LNG_Action_DeleteSelectedObjects);
    EXPECT_EQ(host.captions.back(), "Confirmation");
    EXPECT_TRUE(a->InRecycleBin());
    EXPECT_TRUE(b->InRecycleBin());
    const ObjectHandle ha = a->Handle(), hb = b->Handle();
    host.answers = {true};
    // With true the question changes to permanent deletion, and both handles stop resolving.
    commands->DeleteFromTree(true);
    EXPECT_EQ(host.asked.back(), Texts().LNG_Action_PermamentlyDeleteObjects);
    EXPECT_EQ(scene->Resolve(ha), nullptr);
    EXPECT_EQ(scene->Resolve(hb), nullptr);
    // Objects gone from the table are passed over, and nothing is asked.
    const int asked = host.asked.size();
    // The listed objects are gone from the table, so there is nothing to ask about.
    commands->DeleteFromTree(true);
    EXPECT_EQ(host.asked.size(), asked);
}

TEST_F(ObjectCommandsTest, AnObjectSelectedWithItsFolderGoesToTheBinInsideIt)
{
    TArea *box = folder(root(), 5, 5);
    TNote *child = note(box, 0, 0);
    // The folder and its child are both selected.
    host.listSelection = std::vector<int>{box->objNum(), child->objNum()};
    host.answers = {true};
    commands->DeleteFromTree(false);
    ASSERT_TRUE(box->InRecycleBin());
    // The child is not binned separately: it stays inside the binned folder.
    ASSERT_NE(scene->Resolve(child->Handle()), nullptr);
    EXPECT_EQ(child->parent(), box);
}

TEST_F(ObjectCommandsTest, RestoreBringsBinnedObjectsBackAndMovesNoOther)
{
    TArea *box = folder(root(), 5, 5);
    TNote *n = note(box, 1, 1), *stay = note(box, 2, 2);
    // Moved out of the folder by hand: a restore must not take it back there.
    ASSERT_TRUE(stay->Move(TPlaceMode::ExactCell, root(), 1, 1));
    n->Delete(false);
    ASSERT_TRUE(n->InRecycleBin());
    // Only n is in the bin; stay is listed too but must not be taken back into the folder.
    host.listSelection = std::vector<int>{n->objNum(), stay->objNum()};
    host.answers = {true};
    commands->ResetPopupContext();
    commands->RestoreFromBin();
    EXPECT_EQ(host.asked.back(), Texts().LNG_Action_RestoreFromTrash);
    EXPECT_EQ(n->parent(), box);
    // n returns to its old folder at its old cell.
    EXPECT_EQ(n->x1(), 1);
    EXPECT_EQ(stay->parent(), root());
    // The timeline's pop-up restores nothing.
    n->Delete(false);
    commands->SetPopupContext(TPopupSource::TimelineObject, n, 0, 0);
    host.answers = {true};
    commands->RestoreFromBin();
    // Cleared before the check below, which must find n still in the bin.
    n->InBinCache = -1;
    EXPECT_TRUE(n->InRecycleBin());
}

TEST_F(ObjectCommandsTest, EmptyRecycleBinAsksFirst)
{
    TNote *n = note(root(), 1, 1);
    n->Delete(false);
    const ObjectHandle h = n->Handle();
    // "No" keeps the binned note in the table.
    host.answers = {false};
    commands->EmptyRecycleBin();
    EXPECT_NE(scene->Resolve(h), nullptr);
    host.answers = {true};
    commands->EmptyRecycleBin();
    EXPECT_EQ(host.asked.back(), Texts().LNG_EmptyTrash);
    EXPECT_EQ(scene->Resolve(h), nullptr);
}

// ---------------------------------------------------------------- find

TEST_F(ObjectCommandsTest, FindShowsThePopupObjectOnTheTimelineAndInTheTree)
{
    TCreateArgs a;
    a.parent = root();
    auto *e = scene->Make<TEventPrompt>(a);
    commands->SetPopupContext(TPopupSource::SceneObject, e, 0, 0);
    // A start of 0 counts as no date, and FindOnTimeline shows nothing.
    e->SetStartRaw(0);
    commands->FindOnTimeline();
    EXPECT_TRUE(timeline.shownDays.empty()); // no start date
    e->SetStartRaw(46010.5);
    commands->FindOnTimeline();
    EXPECT_EQ(timeline.shownDays, std::vector<double>{46010.5});
    commands->FindInTree();
    EXPECT_EQ(host.foundInTree, std::vector<int>{e->objNum()});
}

TEST_F(ObjectCommandsTest, FindByTextGoesFromMatchToMatch)
{
    TNote *a = note(root(), 1, 1, TPlaceMode::ExactCell, "Shopping list");
    note(root(), 2, 1, TPlaceMode::ExactCell, "other");
    TNote *b = note(root(), 3, 1, TPlaceMode::ExactCell, "more SHOPPING");
    // The match ignores case and goes from match to match in turn, wrapping back to the first.
    EXPECT_EQ(commands->FindByText("shopping"), a);
    EXPECT_EQ(commands->FindByText("shopping"), b);
    EXPECT_EQ(commands->FindByText("shopping"), a);
    host.findText = "more";
    EXPECT_EQ(commands->Find(), b);
    // An empty answer counts as a cancel.
    host.findText.clear(); // cancelled
    EXPECT_EQ(commands->Find(), nullptr);
    EXPECT_EQ(commands->FindByText("nowhere"), nullptr);
    EXPECT_EQ(commands->FindByText("  "), nullptr);
    // Every match is also shown in the tree. The three FindByText hits and Find's hit make four
    // entries; the misses add none.
    EXPECT_EQ(host.foundInTree, (std::vector<int>{a->objNum(), b->objNum(), a->objNum(), b->objNum()}));
}

// ---------------------------------------------------------------- Edit menu

TEST_F(ObjectCommandsTest, PasteAfterCopyCreatesNothingAndIsThenDisabled)
{
    TNote *a = note(root(), 1, 1), *b = note(root(), 2, 1);
    EXPECT_FALSE(commands->EditMenuState().copy);
    a->SetSelected(true);
    b->SetSelected(true);
    const TObjectCommands::EditState before = commands->EditMenuState();
    // With two notes selected, Copy, Cut and Delete are on, but Paste is off until the clipboard
    // holds something.
    EXPECT_TRUE(before.copy && before.cut && before.del);
    EXPECT_FALSE(before.paste);
    // Command numbers: 2 is Copy and 1 is Cut, as stored in each record's cmd field.
    for (int command : {2, 1}) {
        SCOPED_TRACE(command);
        command == 2 ? commands->Copy() : commands->Cut();
        ASSERT_EQ(scene->Clipboard.size(), 2);
        EXPECT_TRUE(commands->EditMenuState().paste);
        const int count = scene->ObjectCount();
        // Paste makes no object here; it only empties the clipboard, which turns Paste off again.
        commands->Paste();
        EXPECT_EQ(scene->ObjectCount(), count);
        EXPECT_TRUE(scene->Clipboard.isEmpty());
        EXPECT_FALSE(commands->EditMenuState().paste);
        // Cutting keeps the objects where they are.
        EXPECT_EQ(a->parent(), root());
    }
}

TEST_F(ObjectCommandsTest, CopyKeepsEachSelectedObjectsRecordWithItsCommand)
{
    TNote *a = note(root(), 1, 1, TPlaceMode::ExactCell, "first");
    a->SetSelected(true);
    for (int command : {2, 1}) {
        SCOPED_TRACE(command);
        command == 2 ? commands->Copy() : commands->Cut();
        // Repeated on purpose: a second copy must still leave only one record.
        command == 2 ? commands->Copy() : commands->Cut(); // the clipboard starts afresh
        ASSERT_EQ(scene->Clipboard.size(), 1);
        // Each clipboard entry is comma text with name=value pairs: cmd, oid and name.
        const NameValueRecord r = NameValueRecord::fromCommaText(scene->Clipboard[0]);
        EXPECT_EQ(r.value("cmd"), QString::number(command));
        EXPECT_EQ(r.value("oid"), QString::number(a->objNum()));
        EXPECT_EQ(r.value("name"), "first");
    }
}

TEST_F(ObjectCommandsTest, UndoIsEnabledByTheUndoListAndPutsTheRecordBack)
{
    TNote *a = note(root(), 1, 1, TPlaceMode::ExactCell, "before");
    EXPECT_FALSE(commands->EditMenuState().undo);
    // The undo record is taken before the rename, so undoing brings back "before".
    scene->PushUndo(2, a->SaveToStrings());
    a->name = "after";
    EXPECT_TRUE(commands->EditMenuState().undo);
    commands->Undo();
    EXPECT_EQ(a->name, "before");
    EXPECT_FALSE(commands->EditMenuState().undo);
}

TEST_F(ObjectCommandsTest, SelectAllSelectsTheDisplayedContainersObjects)
{
    TArea *box = folder(root(), 5, 5);
    TNote *inner = note(box, 0, 0);
    note(root(), 1, 1);
    note(root(), 2, 1);
    commands->SelectAll();
    const std::vector<TSceneObject *> selected = scene->SelectedObjects();
    // Only the direct children of the displayed container are selected; the note inside the folder
    // stays unselected.
    EXPECT_EQ(selected.size(), 3u); // the folder and the two notes
    EXPECT_FALSE(inner->Selected());
}

// ---------------------------------------------------------------- the real main window

// The main window offscreen, its commands answering from a script; after each
// command the project is saved and read back into a scene of its own.
class MainWindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The program paths point at the build output before the window is made.
        InitProgramPaths(TestEnv::buildBin());
        window = std::make_unique<TFormMain>(QStringList());
        // The scene must exist before ObjectCommands can be reached.
        window->CreateScene();
        ASSERT_NE(window->ObjectCommands(), nullptr);
        // The window's object commands ask and notify through the scripted host from here on.
        window->ObjectCommands()->SetHost(&host);
        // saved() writes and reads back this file inside the temporary folder.
        window->Settings().SetCurrentProjectFile(dir.filePath("Project.qvx"));
    }
    void TearDown() override
    {
        // The scripted host is detached before the window is destroyed.
        window->ObjectCommands()->SetHost(nullptr);
        window.reset();
    }

    TScene &scene() { return window->Scene(); }
    TObjectCommands &commands() { return window->ObjectCommands()->Commands(); }
    // Finds an action by object name. A missing one is reported and null is returned.
    QAction *action(const char *name)
    {
        auto *a = window->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Emits aboutToShow as opening the menu would, without showing it on screen.
    void openMenu(const char *name)
    {
        auto *m = window->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_NE(m, nullptr) << name;
        emit m->aboutToShow();
    }
    // Saves the project and reads it back.
    std::unique_ptr<TScene> saved()
    {
        // The current project is saved and then loaded into a separate TScene with a default
        // IProjectFileHost, so only what reached the file is checked.
        EXPECT_TRUE(window->Commands().SaveCurrentProject(false, false));
        auto s = std::make_unique<TScene>();
        IProjectFileHost h;
        EXPECT_TRUE(ProjectFile(*s, h).LoadFromFile(dir.filePath("Project.qvx"), false));
        return s;
    }
    static std::vector<TSceneObject *> ofClass(const TScene &s, const char *cls)
    {
        std::vector<TSceneObject *> out;
        // Object-number order, so later-made objects come later: tasks[1] below is the meeting.
        for (int n = 1; n <= s.MaxObjNum(); ++n)
            if (TSceneObject *o = s.Object(n); o && QLatin1String(o->ClassName()) == cls)
                out.push_back(o);
        return out;
    }

    QTemporaryDir dir;
    ScriptedHost host;
    std::unique_ptr<TFormMain> window;
};

TEST_F(MainWindowCommandsTest, CreateItemsOfTheMainMenuAndTheTray)
{
    // The menu is "opened" before its actions are triggered.
    openMenu("NCreateMenu");
    action("NCreateTask")->trigger();
    action("NCreateMeeting")->trigger();
    {
        const auto s = saved();
        const auto tasks = ofClass(*s, "TEventTask");
        ASSERT_EQ(tasks.size(), 2u);
        for (TSceneObject *t : tasks)
            EXPECT_EQ(t->parent()->SystemKind(), TSystemFolderKind::Tasks);
        auto *meeting = static_cast<TEventTask *>(tasks[1]);
        EXPECT_EQ(meeting->taskType, 2);
        EXPECT_EQ(meeting->name, Texts().LNG_NewMeetingNick);
    }
    // The canvas pop-up of an empty place sets the context before its menu
    // opens (a place clear of the tasks folder, which now stands top left).
    commands().SetPopupContext(TPopupSource::SceneEmpty, nullptr, 560, 410);
    action("NCreateContact")->trigger();
    // A tray note still goes to the notes system folder, whatever the pop-up point.
    action("NTrayCreateNote")->trigger();
    const auto s = saved();
    const auto contacts = ofClass(*s, "TContact");
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0]->parent(), s->RootContainer());
    EXPECT_EQ(contacts[0]->x1(), 11);
    EXPECT_EQ(contacts[0]->y1(), 8);
    const auto notes = ofClass(*s, "TNote");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->parent()->SystemKind(), TSystemFolderKind::Notes);
}

TEST_F(MainWindowCommandsTest, AttachCopiesNineFilesIntoTheProject)
{
    for (int i = 0; i < 9; ++i) {
        const QString p = dir.filePath(QStringLiteral("in/%1.txt").arg(i));
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        // Empty files are enough: nine paths are queued for the attach question.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        host.attachPaths << p;
    }
    host.dropAction = 1;
    openMenu("NCreateMenu");
    action("NAttachFile")->trigger();
    const auto s = saved();
    EXPECT_EQ(ofClass(*s, "TFile").size(), 9u);
    EXPECT_EQ(QDir(dir.filePath("Project.files")).entryList(QDir::Files).size(), 9);
}

TEST_F(MainWindowCommandsTest, EditMenuCopyPasteDeleteUndoAndSelectAll)
{
    openMenu("NCreateMenu");
    action("NCreateContainer")->trigger();
    action("NCreateContact")->trigger();
    openMenu("NEditMenu");
    // Nothing is selected yet, so Delete is off.
    EXPECT_FALSE(action("NEditDelete")->isEnabled());
    action("NEditSelectAll")->trigger();
    // The container and the contact, the two objects made above.
    EXPECT_EQ(scene().SelectedObjects().size(), 2u);
    openMenu("NEditMenu");
    EXPECT_TRUE(action("NEditDelete")->isEnabled());
    // The clipboard items are out of sight, so never enabled; their commands
    // still keep the records and paste nothing.
    for (const char *name : {"NEditCut", "NEditCopy", "NEditPaste"})
        EXPECT_FALSE(action(name)->isVisible() || action(name)->isEnabled()) << name;
    commands().Copy();
    EXPECT_TRUE(commands().EditMenuState().paste);
    const int count = scene().ObjectCount();
    commands().Paste();
    EXPECT_EQ(scene().ObjectCount(), count);
    EXPECT_FALSE(commands().EditMenuState().paste);
    // After the save and reload there is still one area: the paste made none.
    EXPECT_EQ(ofClass(*saved(), "TArea").size(), 1u);

    // Once the menu closed, the Delete key reaches its item again.
    auto *editMenu = window->findChild<QMenu *>(QStringLiteral("NEditMenu"));
    // Closing the menu turns Delete back on for the key.
    emit editMenu->aboutToHide();
    EXPECT_TRUE(action("NEditDelete")->isEnabled());
    // A pop-up opened long ago does not steer the Delete key.
    TSceneObject *area = ofClass(scene(), "TArea")[0];
    commands().SetPopupContext(TPopupSource::TimelineObject, area, 0, 0);
    // The area is the pop-up object but deselected, while the contact stays selected from Select
    // All.
    area->SetSelected(false);
    host.answers = {true};
    action("NEditDelete")->trigger();
    {
        const auto s = saved();
        const auto contacts = ofClass(*s, "TContact");
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_TRUE(contacts[0]->InRecycleBin());
        // The key deleted the selection (the contact), not the stale pop-up object.
        EXPECT_FALSE(ofClass(*s, "TArea")[0]->InRecycleBin());
    }
    scene().PushUndo(2, area->SaveToStrings());
    area->name = QStringLiteral("renamed");
    openMenu("NEditMenu");
    // Undo is enabled by the record just pushed, once the menu opens.
    EXPECT_TRUE(action("itmUndo")->isEnabled());
    action("itmUndo")->trigger();
    // The area is back to its new-folder name after the save and reload.
    EXPECT_EQ(ofClass(*saved(), "TArea")[0]->name, Texts().LNG_NewProjectNick);
}

TEST_F(MainWindowCommandsTest, BothLanguagePacksNameEveryNewItem)
{
    const char *names[] = {"NEditMenu", "itmUndo", "NEditCut", "NEditCopy", "NEditPaste", "NEditDelete",
                           "NEditDeletePermanently", "NEditFind", "NEditSelectAll", "NCreateMenu", "MenuCreateObject",
                           "NCreateContainer", "NCreateContact", "NCreateIndividuality", "NCreateMemo",
                           "MenuCreateEvent", "NCreatePrompt", "NCreateTask", "NCreateMeeting", "NCreateCall",
                           "NCreateEvent", "NCreateHoliday", "MenuAttach", "NAttachFile", "NAttachFolder",
                           "NTrayCreate", "NTrayCreateContact", "NTrayCreateNote", "NTrayCreatePrompt",
                           "NTrayCreateTask", "NTrayCreateMeeting", "NTrayCreateCall"};
    for (const char *lang : {"English", "Russian"}) {
        QFile f(TestEnv::sourceDir() + QStringLiteral("/data/Langs/%1/Menus.ini").arg(QLatin1String(lang)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // Every LF must belong to a CR LF pair.
        EXPECT_EQ(text.count("\n"), text.count("\r\n")) << "every line ends with CR LF";
        for (const char *n : names) {
            SCOPED_TRACE(std::string(lang) + " " + n);
            // Each name must start a line and be followed by "=", and the window must own an
            // object of that name.
            EXPECT_TRUE(text.contains("\r\n" + QByteArray(n) + "="));
            EXPECT_NE(window->findChild<QObject *>(QString::fromLatin1(n)), nullptr);
        }
    }
}

} // namespace
