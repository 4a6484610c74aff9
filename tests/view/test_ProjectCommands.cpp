/*
 * Tests TProjectCommands against a ScriptedHost, which answers every question and file dialog from
 * queues and records what was asked, shown, copied and restored. Each test starts from fresh
 * settings on a temporary settings file, a new scene with its default folders, and a commands
 * object built last over them. A test then calls commands and checks three things: which objects
 * the scene holds by name, the settings' project file and Modified flag, and the files on disk.
 * The scene, settings and hosts must outlive the commands object, because it is built over them.
 */
#include "view/commands/ProjectCommands.h"
#include "../foundation/fake_settings.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include <QCoreApplication>
#include <QDir>
#include "foundation/ProgramFolders.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <utility>

namespace {

// A main window whose questions and dialogs answer from a script.
struct ScriptedHost : IProjectCommandsHost {
    // std::exchange empties this before the call, so it runs on the first question only; a
    // question asked from inside it finds it empty and does not recurse.
    std::function<void()> whileAsked; // runs inside the save question's own event loop
    // Each queue is consumed front first, one entry per question or dialog; an empty queue answers
    // as a refusal (Cancel, No, or an empty name).
    std::deque<TAnswer> answers;
    std::deque<bool> yesNo;
    std::deque<QString> saveNames, openNames;
    // asked gets every question's text in order; notices gets "kind:text" with the kind as its
    // integer, e.g. "4:" followed by LNG_Saved.
    QStringList asked, notices;
    int restores = 0, copies = 0;
    // When set, RestoreWindow leaves settings->Locked as it is, so a request made while locked
    // stays locked.
    bool lockedAfterRestore = false;
    TProgramSettings *settings = nullptr;

    TAnswer AskYesNoCancel(const QString &text, const QString &) override
    {
        asked << text;
        if (whileAsked)
            std::exchange(whileAsked, nullptr)();
        // With no scripted answer the question is cancelled, so an unscripted question stops the
        // command instead of going on.
        TAnswer a = answers.empty() ? Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    bool AskYesNo(const QString &text) override
    {
        asked << text;
        // An unscripted yes/no question counts as No.
        bool a = !yesNo.empty() && yesNo.front();
        if (!yesNo.empty())
            yesNo.pop_front();
        return a;
    }
    QString AskSaveFileName(const QString &, const QString &, const QString &) override
    {
        // An empty name stands for a cancelled save dialog, as
        // SaveOfANeverSavedProjectAsksForAName relies on.
        QString n = saveNames.empty() ? QString() : saveNames.front();
        if (!saveNames.empty())
            saveNames.pop_front();
        return n;
    }
    QString AskOpenFileName(const QString &, const QString &) override
    {
        QString n = openNames.empty() ? QString() : openNames.front();
        if (!openNames.empty())
            openNames.pop_front();
        return n;
    }
    void ShowNotice(TNoticeKind kind, const QString &text, double, bool, bool) override
    {
        // The kind goes in as its number, so tests compare against strings such as "5:" followed
        // by LNG_WasSaveError.
        notices << QString::number(int(kind)) + ":" + text;
    }
    void RestoreWindow() override
    {
        // Counts restores and, unless told to stay locked, unlocks the settings, which
        // RequestedProjectFromASecondStart uses to let a request go on.
        ++restores;
        if (settings && !lockedAfterRestore)
            settings->Locked = false;
    }
    bool CopyFolder(const QString &from, const QString &to) override
    {
        ++copies;
        // Counts the call and then runs the interface's own copy, so folders really reach the disk
        // and tests can check both the count and the copied files.
        return IProjectCommandsHost::CopyFolder(from, to);
    }
};

class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder must exist, because the settings file and every project file of the
        // test live in it.
        ASSERT_TRUE(dir.isValid());
        TProgramSettingsOptions o;
        o.settingsFile = dir.filePath("Settings.ini");
        o.keyring = &keyring;
        o.desktopIntegration = false;
        o.loadIconSets = false;
        // Desktop integration and icon sets are switched off here, and the keyring is a fake, so
        // the settings stay inside the temporary folder.
        settings = std::make_unique<TProgramSettings>(o);
        // The host needs the settings before any command runs, because RestoreWindow clears
        // settings->Locked through this pointer.
        host.settings = settings.get();
        scene = std::make_unique<TScene>();
        scene->NewProject();
        scene->CreateDefaultFolders();
        // Built last because it keeps references to the scene, settings and both hosts, which are
        // members declared before it.
        commands = std::make_unique<TProjectCommands>(*scene, *settings, fileHost, host);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Puts one note under the root at an exact cell and marks the project modified, so the next
    // command that would drop the project asks the save question.
    void addNote(const QString &name)
    {
        TCreateArgs a;
        a.parent = scene->RootContainer();
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        scene->Make<TNote>(a);
        settings->SetProjectModified(true);
    }
    bool hasObjectNamed(const QString &name) const { return hasObjectNamed(*scene, name); }
    // Object numbers run from 1 through MaxObjNum inclusive, and Object may return null for a
    // number with no object, so each lookup is checked.
    static bool hasObjectNamed(const TScene &in, const QString &name)
    {
        for (int n = 1; n <= in.MaxObjNum(); ++n)
            if (TSceneObject *o = in.Object(n); o && o->GetName() == name)
                return true;
        return false;
    }
    // A project file on disk holding one note of that name.
    void writeProject(const QString &file, const QString &noteName)
    {
        // Built in a separate scene so the scene under test is untouched, then saved with
        // ProjectFile so it can be opened as a real project file.
        TScene other;
        other.NewProject();
        TCreateArgs a;
        a.parent = other.RootContainer();
        a.name = noteName;
        a.mode = TPlaceMode::ExactCell;
        other.Make<TNote>(a);
        IProjectFileHost h;
        ASSERT_TRUE(ProjectFile(other, h).SaveToFile(file, "1.0.0.0", false));
    }

    // Members are destroyed in reverse order, so commands goes first and the temporary folder
    // last, after everything that wrote into it.
    QTemporaryDir dir;
    FakeKeyring keyring;
    std::unique_ptr<TProgramSettings> settings;
    std::unique_ptr<TScene> scene;
    IProjectFileHost fileHost;
    ScriptedHost host;
    std::unique_ptr<TProjectCommands> commands;
};

TEST_F(ProjectCommandsTest, NothingIsAskedWhileTheProjectIsUnchanged)
{
    writeProject(path("b.qvx"), "from b");
    host.openNames = {path("b.qvx")};
    // The project is unmodified, so neither New nor Open has anything to ask, and the open name is
    // the only scripted input used.
    commands->NewProject();
    commands->OpenProject();
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_TRUE(hasObjectNamed("from b"));
    EXPECT_EQ(settings->ProjectFile, path("b.qvx"));
}

TEST_F(ProjectCommandsTest, SaveQuestionAnswers)
{
    // answer, expected to go on, project kept
    struct Case {
        IProjectCommandsHost::TAnswer answer;
        QString saveName;
        bool goOn;
    };
    // Yes with an empty name means the user agreed to save but cancelled the dialog, so the
    // command must not go on.
    const Case cases[] = {
        {IProjectCommandsHost::Cancel, {}, false},
        {IProjectCommandsHost::No, {}, true},
        {IProjectCommandsHost::Yes, "saved.qvx", true},
        {IProjectCommandsHost::Yes, {}, false}, // the save dialog is cancelled
    };
    for (const Case &c : cases) {
        addNote("mine");
        host.answers = {c.answer};
        // Every case queues exactly one name; an empty one makes the dialog count as cancelled.
        host.saveNames = {c.saveName.isEmpty() ? QString() : path(c.saveName)};
        EXPECT_EQ(commands->AskToSaveCurrentProject(), c.goOn) << int(c.answer);
        EXPECT_EQ(host.asked.last(), Texts().LNG_SaveProjectQuery);
        if (!c.saveName.isEmpty()) {
            EXPECT_TRUE(QFile::exists(path(c.saveName)));
            EXPECT_EQ(settings->ProjectFile, path(c.saveName));
        }
        // Each case starts from an empty, untitled project, so a name saved in one case is not
        // reused by the next.
        commands->ClearProject();
        settings->SetCurrentProjectFile(QString());
    }
}

TEST_F(ProjectCommandsTest, CancelKeepsTheProject)
{
    addNote("keep me");
    writeProject(path("b.qvx"), "from b");
    // One Cancel for the save question of each of the two commands; neither may drop the modified
    // project.
    host.answers = {IProjectCommandsHost::Cancel, IProjectCommandsHost::Cancel};
    host.openNames = {path("b.qvx")};
    commands->OpenProject();
    commands->NewProject();
    EXPECT_TRUE(hasObjectNamed("keep me"));
    EXPECT_TRUE(settings->Modified);
}

TEST_F(ProjectCommandsTest, FailedLoadLeavesANewProject)
{
    // A file with bytes that are no project, so loading it fails.
    QFile bad(path("bad.qvx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a project");
    bad.close();
    host.openNames = {path("bad.qvx")};
    commands->OpenProject();
    EXPECT_TRUE(settings->ProjectFile.isEmpty());
    EXPECT_NE(scene->TasksFolder(), nullptr) << "the default system folders are made";
}

TEST_F(ProjectCommandsTest, SaveOfANeverSavedProjectAsksForAName)
{
    addNote("mine");
    // No name is queued, so the dialog counts as cancelled and neither the Modified flag nor the
    // file name may change.
    commands->SaveProject(); // the dialog is cancelled
    EXPECT_TRUE(settings->Modified);
    EXPECT_TRUE(settings->ProjectFile.isEmpty());

    host.saveNames = {path("a.qvx")};
    commands->SaveProject();
    EXPECT_EQ(settings->ProjectFile, path("a.qvx"));
    EXPECT_EQ(host.notices.last(), "4:" + Texts().LNG_Saved);
}

TEST_F(ProjectCommandsTest, SaveAsCopiesTheFilesFolderOnlyAfterASuccessfulSave)
{
    host.saveNames = {path("a.qvx")};
    ASSERT_TRUE(commands->SaveProjectAs());
    // The files folder of a.qvx gets a file, so a later copy shows up as c.files/kept.txt.
    QDir().mkpath(settings->ProjectFilesFolder);
    QFile f(QDir(settings->ProjectFilesFolder).filePath("kept.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // A target that cannot be written (below a plain file, so not even root
    // can): nothing switches, nothing is copied.
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path below a plain file cannot be created, so the save itself fails whatever the
    // permissions.
    host.saveNames = {path("plain/b.qvx")};
    EXPECT_FALSE(commands->SaveProjectAs());
    EXPECT_EQ(settings->ProjectFile, path("a.qvx"));
    EXPECT_EQ(host.copies, 0);
    EXPECT_EQ(host.notices.last(), "5:" + Texts().LNG_WasSaveError);

    host.saveNames = {path("c.qvx")};
    ASSERT_TRUE(commands->SaveProjectAs());
    EXPECT_EQ(settings->ProjectFile, path("c.qvx"));
    // The files folder follows the project's name: saving as c.qvx copies a.files to c.files.
    EXPECT_TRUE(QFile::exists(path("c.files/kept.txt")));
}

TEST_F(ProjectCommandsTest, SaveAsAsksBeforeReplacingAFilesFolder)
{
    host.saveNames = {path("a.qvx")};
    ASSERT_TRUE(commands->SaveProjectAs());
    QDir().mkpath(settings->ProjectFilesFolder);
    QDir().mkpath(path("c.files"));

    host.saveNames = {path("c.qvx")};
    // Declines replacing the c.files folder that is already there, so nothing may be copied.
    host.yesNo = {false};
    ASSERT_TRUE(commands->SaveProjectAs());
    EXPECT_EQ(host.copies, 0) << "the user kept the folder that was there";
    EXPECT_TRUE(host.asked.last().contains(path("c.files")));

    // Save As onto the open file is a plain save: no copy onto itself.
    host.saveNames = {path("c.qvx")};
    // c.qvx is the open file now, so this save must not copy the files folder onto itself.
    ASSERT_TRUE(commands->SaveProjectAs());
    EXPECT_EQ(host.copies, 0);
}

TEST_F(ProjectCommandsTest, SaveAsOntoTheOpenFileWritesItWhateverWayItsNameIsWritten)
{
    host.saveNames = {path("a.qvx")};
    ASSERT_TRUE(commands->SaveProjectAs());
    // link.qvx is a symbolic link to a.qvx, giving a fourth way to name the open file.
    ASSERT_TRUE(QFile::link(path("a.qvx"), path("link.qvx")));
    const QString spellings[] = {path("a.qvx"), path("./a.qvx"), path("sub/../a.qvx"), path("link.qvx")};
    // sub is made before the loop, so the spelling through sub/.. names a path through a folder
    // that exists.
    QDir().mkpath(path("sub"));
    int n = 0;
    for (const QString &name : spellings) {
        SCOPED_TRACE(name.toStdString());
        // Each spelling saves a note of its own ("later 1" to "later 4"), so finding it on disk
        // proves that this very save wrote the file.
        const QString note = QStringLiteral("later %1").arg(++n);
        addNote(note);
        host.saveNames = {name};
        ASSERT_TRUE(commands->SaveProjectAs());
        EXPECT_EQ(host.notices.last(), "4:" + Texts().LNG_Saved);
        EXPECT_EQ(host.copies, 0);
        EXPECT_TRUE(QFileInfo(path("link.qvx")).isSymLink()) << "the link stays a link";
        // What is on the disk now holds the note.
        TScene other;
        IProjectFileHost h;
        // Read from a.qvx whatever spelling was used, because that is the file every spelling
        // names.
        ASSERT_TRUE(ProjectFile(other, h).LoadFromFile(path("a.qvx"), false));
        bool found = false;
        for (int i = 1; i <= other.MaxObjNum(); ++i)
            if (TSceneObject *o = other.Object(i); o && o->GetName() == note)
                found = true;
        EXPECT_TRUE(found);
    }
}

TEST_F(ProjectCommandsTest, ADroppedProjectAsksToSaveTheOpenOneFirst)
{
    writeProject(path("b.qvx"), "from b");
    addNote("unsaved");
    // Cancel first: the open project must survive and the drop must report failure; No then opens
    // b without saving.
    host.answers = {IProjectCommandsHost::Cancel};
    EXPECT_FALSE(commands->OpenDroppedProject(path("b.qvx")));
    EXPECT_TRUE(hasObjectNamed("unsaved")) << "Cancel keeps the open project";
    host.answers = {IProjectCommandsHost::No};
    EXPECT_TRUE(commands->OpenDroppedProject(path("b.qvx")));
    EXPECT_TRUE(hasObjectNamed("from b"));
    EXPECT_EQ(settings->ProjectFile, path("b.qvx"));
    // One save question per drop, both asked while the project was modified.
    EXPECT_EQ(host.asked.size(), 2);
    EXPECT_EQ(host.restores, 0) << "the window is where it is: nothing to bring back";
}

TEST_F(ProjectCommandsTest, RequestedProjectFromASecondStart)
{
    writeProject(path("b.qvx"), "from b");

    // An empty request only brings the window back.
    EXPECT_FALSE(commands->OpenRequestedProject(QString()));
    EXPECT_EQ(host.restores, 1);

    // A modified project is not dropped unasked.
    addNote("mine");
    host.answers = {IProjectCommandsHost::Cancel};
    EXPECT_FALSE(commands->OpenRequestedProject(path("b.qvx")));
    EXPECT_TRUE(hasObjectNamed("mine"));

    // A program that stays locked opens nothing and asks nothing.
    settings->Locked = true;
    host.lockedAfterRestore = true;
    // Taken before the call, so any question this request asks would show as growth.
    const int asked = host.asked.size();
    EXPECT_FALSE(commands->OpenRequestedProject(path("b.qvx")));
    EXPECT_EQ(host.asked.size(), asked);
    EXPECT_TRUE(hasObjectNamed("mine"));

    // Unlocked by the restore, saved question answered No: it opens.
    host.lockedAfterRestore = false;
    host.answers = {IProjectCommandsHost::No};
    EXPECT_TRUE(commands->OpenRequestedProject(path("b.qvx")));
    EXPECT_TRUE(hasObjectNamed("from b"));
    EXPECT_FALSE(hasObjectNamed("mine"));
}

// A second start whose request arrives while the save question of another
// command is open waits until that command has ended, and is then taken; the
// two projects never meet in one scene.
TEST_F(ProjectCommandsTest, ARequestDuringAQuestionWaitsForTheCommand)
{
    writeProject(path("a.qvx"), "from a");
    writeProject(path("b.qvx"), "from b");
    addNote("mine");
    host.openNames = {path("a.qvx")};
    // The first No answers OpenProject's own question; the second is there for any question the
    // deferred request asks when it runs.
    host.answers = {IProjectCommandsHost::No, IProjectCommandsHost::No};
    host.whileAsked = [this] {
        EXPECT_FALSE(commands->OpenRequestedProject(path("b.qvx")));
        EXPECT_EQ(commands->PendingRequests(), QStringList{path("b.qvx")});
    };
    commands->OpenProject();
    EXPECT_TRUE(hasObjectNamed("from a"));
    EXPECT_FALSE(hasObjectNamed("from b")) << "not before the command ended";
    // The request waits in the event loop, so a few passes are given for it to run once
    // OpenProject has returned.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(hasObjectNamed("from b"));
    EXPECT_FALSE(hasObjectNamed("from a"));
    EXPECT_EQ(settings->ProjectFile, path("b.qvx"));
    EXPECT_TRUE(commands->PendingRequests().isEmpty());
}

// A requested file that is not there asks nothing and clears nothing.
TEST_F(ProjectCommandsTest, ARequestedFileThatIsNotThereLeavesTheProject)
{
    addNote("mine");
    EXPECT_FALSE(commands->OpenRequestedProject(path("missing.qvx")));
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_TRUE(hasObjectNamed("mine"));
    EXPECT_TRUE(settings->Modified);
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_TRUE(host.notices[0].endsWith("missing.qvx not found!")) << host.notices[0].toStdString();
}

// At shutdown nothing is asked and nothing lost: a project with a file is
// saved to it; an untitled one, or one whose file cannot be written, to a new
// file in the documents folder.
TEST_F(ProjectCommandsTest, TheShutdownSaveLosesNothing)
{
    ProgramFolderValues v;
    // The trailing slash makes the startsWith checks below match only files inside Documents.
    v.documentsFolder = dir.filePath("Documents") + "/";
    SetProgramFolders(v);
    addNote("untitled");
    ASSERT_TRUE(commands->SaveForShutdown());
    const QString untitled = settings->ProjectFile;
    EXPECT_TRUE(untitled.startsWith(v.documentsFolder)) << untitled.toStdString();
    EXPECT_TRUE(QFileInfo::exists(untitled));

    settings->SetCurrentProjectFile(path("own.qvx"));
    addNote("with a file");
    ASSERT_TRUE(commands->SaveForShutdown());
    EXPECT_EQ(settings->ProjectFile, path("own.qvx"));
    EXPECT_TRUE(QFileInfo::exists(path("own.qvx")));

    // The folder "no folder" does not exist, so writing to this file fails and the save must fall
    // back to a new file under Documents.
    settings->SetCurrentProjectFile(path("no folder/lost.qvx"));
    addNote("cannot be written");
    ASSERT_TRUE(commands->SaveForShutdown());
    EXPECT_TRUE(settings->ProjectFile.startsWith(v.documentsFolder));
    // The fallback file must differ from the first untitled save, so the earlier file is not
    // overwritten.
    EXPECT_NE(settings->ProjectFile, untitled);
    EXPECT_TRUE(host.asked.isEmpty());
    // Program folders are set process-wide, so they are reset for the tests that follow.
    SetProgramFolders({});
}

// The server's end of a server project: whether it can be reached, and the
// scene settings that reached it.
struct FakeServerLink : IServerLink {
    bool online = true;
    int settingsSent = 0;
    // 7 matches the ServerProjectId given to the scene below.
    int64_t ProjectId() const override { return 7; }
    bool Online() const override { return online; }
    void SendSceneSettings(const QString &) override { ++settingsSent; }
};

// A server project is saved to the server while it can be reached; once the
// connection is gone, saving keeps what was done offline in a file instead of
// sending it nowhere.
TEST_F(ProjectCommandsTest, AServerProjectOfflineIsSavedToAFile)
{
    ProgramFolderValues v;
    v.documentsFolder = dir.filePath("Documents") + "/";
    SetProgramFolders(v);
    FakeServerLink link;
    SceneHooks hooks;
    hooks.server = &link;
    // The scene is made anew with the server hook, and the commands object is rebuilt over it
    // because it refers to the scene it was built with.
    scene = std::make_unique<TScene>(hooks);
    scene->NewProject();
    scene->ServerProjectId = 7;
    commands = std::make_unique<TProjectCommands>(*scene, *settings, fileHost, host);

    addNote("online");
    EXPECT_TRUE(commands->SavesToServer());
    commands->SaveProject();
    ASSERT_TRUE(commands->SaveForShutdown());
    // One settings send from SaveProject and one from SaveForShutdown while the link is online.
    EXPECT_EQ(link.settingsSent, 2);
    EXPECT_TRUE(settings->ProjectFile.isEmpty()) << "no file while the server takes it";

    link.online = false;
    addNote("offline");
    EXPECT_FALSE(commands->SavesToServer());
    // Offline the save asks for a file name like an untitled project, and the file then holds the
    // work.
    host.saveNames = {path("kept.qvx")};
    commands->SaveProject();
    EXPECT_EQ(settings->ProjectFile, path("kept.qvx"));
    ASSERT_TRUE(QFileInfo::exists(path("kept.qvx")));
    addNote("at the end of the session");
    ASSERT_TRUE(commands->SaveForShutdown());
    // The count is still 2 from the online part, so no offline save reached the link.
    EXPECT_EQ(link.settingsSent, 2) << "nothing goes to a server that cannot be reached";
    TScene reread;
    IProjectFileHost h;
    ASSERT_TRUE(ProjectFile(reread, h).LoadFromFile(path("kept.qvx"), false));
    EXPECT_TRUE(hasObjectNamed(reread, "offline"));
    EXPECT_TRUE(hasObjectNamed(reread, "at the end of the session"));
    SetProgramFolders({});
}

} // namespace
