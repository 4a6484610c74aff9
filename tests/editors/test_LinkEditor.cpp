// The link editor: its fields, the path edit's leave-then-cancel rule, and the
// commands on the target (open, show, delete into the trash, move, copy), each
// failure of which says why and changes nothing.
#include "editors_fixture.h"
#include "editors/LinkEditor.h"
#include "foundation/ProgramTexts.h"
#include "scene/Links.h"
#include "scene/records_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using namespace editors_test;

// Each test gets logging fakes in the records hooks and a throw-away folder for every file it
// touches. The editor's yes/no question and its folder and file dialogs are replaced by lambdas,
// so a test steers them through the fields answer, chosenFolder and chosenFile, and reads back
// what was asked.
class LinkEditorTest : public EditorsFixture {
protected:
    // The fake file hooks log what a command did: changes, shown and opened list the calls, and
    // executable decides whether a target counts as a program.
    records_test::LoggingFiles files;
    // Fake question asked by Open before a program runs; it records the texts in asked and returns
    // answer.
    records_test::FakeQuestion question;
    // The hooks as they were before SetUp, put back in TearDown so no fake outlives its test.
    RecordsHooks savedHooks;
    // Root of every file and folder the tests write; QTemporaryDir removes it when the fixture
    // goes.
    QTemporaryDir temp;
    // The earlier XDG_DATA_HOME; a null array means it was unset, and TearDown then unsets it
    // again rather than leaving an empty value.
    QByteArray savedDataHome;
    // Texts passed to the editor's AskYesNo, in order; a test checks it to prove a question came
    // or did not.
    QStringList asked;
    // What AskYesNo returns; false until a test sets it, so a delete is refused by default.
    bool answer = false;
    // Returned by the folder and file dialogs; empty unless a test chooses, which the editor sees
    // as a cancelled dialog.
    QString chosenFolder, chosenFile;

    void SetUp() override
    {
        EditorsFixture::SetUp();
        // The hooks are copied before the fakes go in, so TearDown can restore exactly what was
        // there.
        savedHooks = RecordHooks();
        RecordHooks().files = &files;
        RecordHooks().question = &question;
        // The trash of a throw-away home, not the user's.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        // Trash folders follow the XDG data home, so the delete test later finds the trashed file
        // under temp/data/Trash/files.
        qputenv("XDG_DATA_HOME", (temp.path() + "/data").toUtf8());
        QDir().mkpath(temp.path() + "/data"); // the trash goes below a data folder that exists
        // Links made with TImportMode::Copy keep their target in this folder; the trailing slash
        // is part of the value the project holds.
        fakes.project.filesFolder = temp.path() + "/proj.files/";
        QDir().mkpath(fakes.project.filesFolder);
        // The lambdas capture this, so they read the fields at call time, and a test may change
        // answer or chosenFolder after the editor is open.
        TdetailLocalLink::AskYesNo = [this](const QString &text, const QString &) {
            asked << text;
            return answer;
        };
        TdetailLocalLink::AskFolder = [this](QWidget *, const QString &, const QString &) { return chosenFolder; };
        TdetailLocalLink::AskFile = [this](QWidget *, const QString &, const QString &) { return chosenFile; };
    }
    void TearDown() override
    {
        EditorsFixture::TearDown();
        RecordHooks() = savedHooks;
        // qgetenv gives a null array for an unset variable and an empty but non-null one for a
        // variable set to nothing; only the null case unsets.
        if (savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    }

    // Makes any missing parent folders, writes data (one byte "x" by default) and returns the
    // absolute path, so a test can link, move or compare it.
    QString write(const QString &relative, const QByteArray &data = "x")
    {
        const QString p = temp.path() + "/" + relative;
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return p;
    }
    QString folderAt(const QString &relative)
    {
        const QString p = temp.path() + "/" + relative;
        QDir().mkpath(p);
        return p;
    }
    // Creates a link of class cls to path at the root of the scene; LinkOnly points at the file
    // where it is, while Copy brings it into the project's files folder.
    TLocalLink *link(const char *cls, const QString &path, TImportMode mode = TImportMode::LinkOnly)
    {
        return TLocalLink::CreateFromPath(cls, *scene, path, mode, root(), TPlaceMode::ExactCell, -1, -1);
    }
    // Null if the class named makes anything other than a TShortCut.
    TShortCut *shortcut(const QString &path) { return dynamic_cast<TShortCut *>(link("TShortCut", path)); }
    TdetailLocalLink *editor(TLocalLink &l) { return open<TdetailLocalLink>(l); }
    // setText alone does not count as leaving the field; emitting editingFinished is what makes
    // the editor apply the path at once.
    static void leave(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    // A hidden label counts as no result, so text left over from an earlier command is not
    // mistaken for a new message.
    static QString result(TdetailLocalLink *e) { return e->lblResult()->isVisible() ? e->lblResult()->text() : QString(); }
};

// A shortcut points outside the project, while TFile and TDirectory are copied in; only the
// outside target may be moved, and every kind may be copied.
TEST_F(LinkEditorTest, EveryKindOfLinkOpensItWithItsNameAndFullPath)
{
    const struct {
        const char *cls;
        bool inProject;
        bool folder;
        bool mayMove;
    } kinds[] = {{"TShortCut", false, false, true}, {"TFile", true, false, false}, {"TDirectory", true, true, false}};
    // The same source path is written again for each kind, so each link starts from a file or
    // folder that exists.
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.cls);
        const QString source = k.folder ? folderAt(QStringLiteral("src/Photos")) : write(QStringLiteral("src/report.txt"));
        TLocalLink *l = link(k.cls, source, k.inProject ? TImportMode::Copy : TImportMode::LinkOnly);
        ASSERT_NE(l, nullptr);
        auto *e = editor(*l);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->objectName(), QStringLiteral("detailLocalLink"));
        EXPECT_EQ(e->size(), QSize(427, 259));
        EXPECT_FALSE(e->WideHeader());
        EXPECT_EQ(e->edtFileName()->text(), l->GetName());
        EXPECT_EQ(e->edtAbsPath()->text(), l->GetFullPath());
        // A copied link's full path lies in the project folder, not at the source, but the file
        // name stays the same.
        EXPECT_EQ(QFileInfo(e->edtAbsPath()->text()).fileName(), QFileInfo(source).fileName());
        EXPECT_EQ(e->btnMoveTo()->isEnabled(), k.mayMove) << "only an outside target moves";
        EXPECT_TRUE(e->btnCopyTo()->isEnabled());
        // Cancel and flush close this editor before the next kind opens its own; the link must
        // still resolve afterwards.
        e->ButtonCancelClick();
        flush();
        EXPECT_NE(scene->Resolve(l->Handle()), nullptr) << "a link always opens as an existing object";
    }
}

TEST_F(LinkEditorTest, OkWritesTheNameAndMarksTheProjectModified)
{
    TShortCut *s = shortcut(write(QStringLiteral("docs/plan.odt")));
    auto *e = editor(*s);
    e->edtFileName()->setText(QStringLiteral("The plan.odt"));
    // Cleared first, so only OK can have set it.
    fakes.project.modified = false;
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(s->GetName(), QStringLiteral("The plan.odt"));
    EXPECT_TRUE(fakes.project.modified);
}

// Leaving the path edit sets the target there and then: cancelling the editor
// afterwards keeps it, and the project knows it changed.
TEST_F(LinkEditorTest, APathLeftStaysWhenTheEditorIsCancelled)
{
    const QString first = write(QStringLiteral("a/first.txt"));
    const QString second = write(QStringLiteral("b/second.pdf"));
    TShortCut *s = shortcut(first);
    auto *e = editor(*s);
    fakes.project.modified = false;
    leave(e->edtAbsPath(), second);
    EXPECT_EQ(s->GetFullPath(), second);
    // The icon is chosen again from the new extension, here .pdf.
    EXPECT_EQ(s->SceneIconIndex, TScene::LinkIconKind(QStringLiteral(".pdf")));
    EXPECT_TRUE(fakes.project.modified);
    e->ButtonCancelClick();
    flush();
    EXPECT_EQ(s->GetFullPath(), second) << "cancel keeps a path already left";
    // Undo brings the first path back, so leaving the field made an undo record even though the
    // editor was then cancelled.
    scene->PerformUndo();
    EXPECT_EQ(s->GetFullPath(), first) << "the change is undoable";
}

TEST_F(LinkEditorTest, APathTypedButNeverLeftCountsOnlyWithOk)
{
    const QString first = write(QStringLiteral("a/first.txt"));
    const QString second = write(QStringLiteral("b/second.txt"));
    TShortCut *s = shortcut(first);
    auto *e = editor(*s);
    e->edtAbsPath()->setText(second);
    e->ButtonCancelClick(); // hiding takes the focus away: that is no leaving
    flush();
    EXPECT_EQ(s->GetFullPath(), first);

    // The first editor closed on cancel, so a new one is opened for the OK case.
    e = editor(*s);
    e->edtAbsPath()->setText(second);
    e->ButtonOkClick();
    flush();
    EXPECT_EQ(s->GetFullPath(), second);
}

TEST_F(LinkEditorTest, AnEmptiedPathKeepsTheTarget)
{
    const QString first = write(QStringLiteral("a/first.txt"));
    TShortCut *s = shortcut(first);
    auto *e = editor(*s);
    // Text of spaces only counts as empty: the target stays, and the edit is filled with the
    // current path again.
    leave(e->edtAbsPath(), QStringLiteral("  "));
    EXPECT_EQ(s->GetFullPath(), first);
    EXPECT_EQ(e->edtAbsPath()->text(), first);
}

TEST_F(LinkEditorTest, ThePathButtonChoosesAFileOrAFolder)
{
    TShortCut *s = shortcut(write(QStringLiteral("a/first.txt")));
    auto *e = editor(*s);
    chosenFile = write(QStringLiteral("b/chosen.txt"));
    // A shortcut to a file asks the file dialog; the choice is applied at once, without OK.
    e->edtAbsPathButton()->trigger();
    EXPECT_EQ(s->GetFullPath(), chosenFile);
    EXPECT_EQ(e->edtAbsPath()->text(), chosenFile);
    e->ButtonCancelClick();
    flush();

    TLocalLink *d = link("TDirectory", folderAt(QStringLiteral("src/Photos")), TImportMode::Copy);
    folderAt(QStringLiteral("proj.files/Albums"));
    e = editor(*d);
    // The chosen folder itself is never created; only the Albums folder inside the project's files
    // folder exists.
    chosenFolder = temp.path() + "/somewhere/Albums";
    // Cleared so that the file dialog, if it were asked, would give nothing, and the result can
    // come only from the folder dialog.
    chosenFile.clear();
    e->edtAbsPathButton()->trigger();
    // The folder link keeps just the name relative to the project's files folder, and Exists holds
    // because proj.files/Albums was made above.
    EXPECT_EQ(d->path, QStringLiteral("Albums")) << "a folder link takes the folder dialog's choice";
    EXPECT_TRUE(d->Exists());
}

TEST_F(LinkEditorTest, DeleteAsksFirstThenTrashesTheTargetAndDropsTheLink)
{
    const QString target = write(QStringLiteral("docs/old.txt"), "old");
    TShortCut *s = shortcut(target);
    const ObjectHandle h = s->Handle();
    auto *e = editor(*s);
    // answer is still false here: the question comes once, and No leaves both the file and the
    // link.
    e->btnDelete()->click();
    EXPECT_EQ(asked, QStringList{Texts().LNG_DeleteFileFromDisk});
    EXPECT_TRUE(QFileInfo::exists(target)) << "No: nothing happens";
    EXPECT_NE(scene->Resolve(h), nullptr);

    answer = true;
    fakes.project.modified = false;
    e->btnDelete()->click();
    // The delete takes the link out of the project and closes the editor; flush lets that finish
    // before the checks.
    flush();
    EXPECT_FALSE(QFileInfo::exists(target));
    // The trash lies below the temporary data home set in SetUp, not in the user's home.
    EXPECT_TRUE(QFileInfo::exists(temp.path() + "/data/Trash/files/old.txt")) << "the file is in the trash";
    EXPECT_EQ(scene->Resolve(h), nullptr) << "the link left the project";
    EXPECT_TRUE(fakes.project.modified);
    // Closing the editor with its link leaves no editor open at all.
    EXPECT_EQ(opener.FindOpenEditor(*root()), nullptr);
    EXPECT_TRUE(opener.OpenEditors().empty());
}

TEST_F(LinkEditorTest, DeleteWithTheTargetGoneDropsTheLinkAndSaysSo)
{
    const QString target = write(QStringLiteral("docs/gone.txt"));
    TShortCut *s = shortcut(target);
    const ObjectHandle h = s->Handle();
    auto *e = editor(*s);
    // The target is removed after the editor has opened, so only the delete command meets the
    // missing file.
    QFile::remove(target);
    answer = true;
    e->btnDelete()->click();
    flush();
    EXPECT_EQ(scene->Resolve(h), nullptr);
    EXPECT_EQ(fakes.notices.last(), Texts().LNG_FileNotFound);
    // changes is the log of the fake file hooks, so no entry with trash in it means no move to the
    // trash was tried.
    EXPECT_TRUE(files.changes.filter(QStringLiteral("trash")).isEmpty()) << "no deletion reported or tried";
}

TEST_F(LinkEditorTest, ATrashThatFailsKeepsTheLinkAndSaysWhy)
{
    // A physical file whose files folder the trash refuses: the fake fails.
    struct NoTrash : records_test::LoggingFiles {
        // Every move to the trash fails, whatever the path.
        bool moveToTrash(const QString &) override { return false; }
    } noTrash;
    // Swapped in before the link is made, so every file call in this test goes through the failing
    // fake.
    RecordHooks().files = &noTrash;
    const QString target = write(QStringLiteral("docs/kept.txt"));
    TShortCut *s = shortcut(target);
    auto *e = editor(*s);
    answer = true;
    e->btnDelete()->click();
    flush();
    EXPECT_TRUE(QFileInfo::exists(target));
    // ASSERT, not EXPECT, because the steps below use the editor of a link that must still exist.
    ASSERT_NE(scene->Resolve(s->Handle()), nullptr);
    EXPECT_EQ(result(e), Texts().LNG_FileNotTrashed);
    e->ButtonCancelClick();
    flush();
    // noTrash lives only in this test body, so the hook is pointed back at files before noTrash
    // goes out of scope.
    RecordHooks().files = &files;
}

TEST_F(LinkEditorTest, MoveToAReadOnlyFolderSaysSoAndChangesNothing)
{
    const QString target = write(QStringLiteral("docs/report.txt"), "report");
    const QString locked = folderAt(QStringLiteral("locked"));
    // Read and execute for owner, group and others, with no write for anyone, so nothing can be
    // made in locked.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
    TShortCut *s = shortcut(target);
    auto *e = editor(*s);
    fakes.project.modified = false;
    chosenFolder = locked;
    e->btnMoveTo()->click();
    EXPECT_EQ(result(e), Texts().LNG_FolderIsReadOnly);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(locked + "/report.txt"));
    EXPECT_EQ(s->GetFullPath(), target);
    EXPECT_EQ(e->edtAbsPath()->text(), target);
    EXPECT_FALSE(fakes.project.modified);
    EXPECT_TRUE(files.changes.filter(QStringLiteral("move")).isEmpty());
    // The owner's write permission is given back once the checks are done.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(LinkEditorTest, MoveToTakesTheTargetAlongAndTheLinkFollows)
{
    const QString target = write(QStringLiteral("docs/report.txt"), "report");
    const QString archive = folderAt(QStringLiteral("archive"));
    TShortCut *s = shortcut(target);
    auto *e = editor(*s);
    fakes.project.modified = false;
    chosenFolder = archive;
    e->btnMoveTo()->click();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(archive + "/report.txt"));
    EXPECT_EQ(s->GetFullPath(), archive + "/report.txt");
    EXPECT_EQ(e->edtAbsPath()->text(), archive + "/report.txt");
    EXPECT_TRUE(fakes.project.modified);
    EXPECT_TRUE(result(e).isEmpty());
}

// Each case runs through Move and then Copy, and both must give the same message and leave the
// path and the disk untouched.
TEST_F(LinkEditorTest, EveryTransferProblemIsNamedAndChangesNothing)
{
    const QString target = write(QStringLiteral("docs/report.txt"), "mine");
    const QString taken = write(QStringLiteral("other/report.txt"), "theirs");
    const struct {
        const char *what;
        QString folder;
        bool removeTarget;
        QString text;
    } cases[] = {
        {"name taken", QFileInfo(taken).path(), false, Texts().LNG_FileNameTaken},
        {"same folder", QFileInfo(target).path(), false, Texts().LNG_FileNameTaken},
        {"no such folder", temp.path() + "/nowhere", false, Texts().LNG_DirectoryNotFound},
        {"target gone", QFileInfo(taken).path(), true, Texts().LNG_FileNotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new shortcut to the same target in each case, since the one from the case before is
        // deleted at its end.
        TShortCut *s = shortcut(target);
        auto *e = editor(*s);
        if (c.removeTarget)
            s->SetPath(temp.path() + "/docs/missing.txt");
        const QString before = s->GetFullPath();
        chosenFolder = c.folder;
        for (TButtonPNG *command : {e->btnMoveTo(), e->btnCopyTo()}) {
            // Cleared before each command, so the empty check below covers only that one click.
            files.changes.clear();
            command->click();
            EXPECT_EQ(result(e), c.text) << command->objectName().toStdString();
            EXPECT_EQ(s->GetFullPath(), before);
            EXPECT_TRUE(files.changes.isEmpty()) << files.changes.join(", ").toStdString();
        }
        // taken holds "theirs", six bytes, so an unchanged size shows it was not written over.
        EXPECT_EQ(QFile(taken).size(), 6) << "the other file stays as it was";
        e->ButtonCancelClick();
        flush();
        // Deletes the link after its editor has closed, so the next case starts clean.
        s->Delete(true);
    }
}

TEST_F(LinkEditorTest, CopyToCopiesTheTargetAndTheLinkKeepsItsOwn)
{
    const QString target = write(QStringLiteral("docs/report.txt"), "report");
    const QString backup = folderAt(QStringLiteral("backup"));
    // A TFile imported with Copy has its own copy in the project's files folder; inProject is that
    // path, not the written one.
    TLocalLink *f = link("TFile", target, TImportMode::Copy);
    const QString inProject = f->GetFullPath();
    auto *e = editor(*f);
    chosenFolder = backup;
    // Copy writes a second file into backup; the link keeps its own copy, so its path and file
    // stay as they were.
    e->btnCopyTo()->click();
    QFile copy(backup + "/report.txt");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "report");
    EXPECT_EQ(f->GetFullPath(), inProject);
    EXPECT_TRUE(QFileInfo::exists(inProject));
    EXPECT_FALSE(e->btnMoveTo()->isEnabled());
}

TEST_F(LinkEditorTest, OpenDirShowsTheTargetInTheFileManager)
{
    const QString target = write(QStringLiteral("docs/report.txt"));
    TShortCut *s = shortcut(target);
    auto *e = editor(*s);
    e->btnOpenDir()->click();
    // The fake's shown list records what was shown, so no file manager really opens.
    EXPECT_EQ(files.shown, QStringList{target});
    EXPECT_TRUE(result(e).isEmpty());
    QFile::remove(target);
    // Once the target is removed, a second click shows nothing new and says why.
    e->btnOpenDir()->click();
    EXPECT_EQ(files.shown.size(), 1);
    EXPECT_EQ(result(e), Texts().LNG_FileNotFound);
}

// Open asks before a program runs, with the program's full path in the
// question; No runs nothing. A document opens without a question.
TEST_F(LinkEditorTest, OpenAsksBeforeAProgramRuns)
{
    const QString program = write(QStringLiteral("bin/setup.sh"), "#!/bin/sh\n");
    TShortCut *s = shortcut(program);
    auto *e = editor(*s);
    // The fake now reports the target as a program; the first click comes before question.answer
    // is set true, and it opens nothing.
    files.executable = true;
    e->btnOpen()->click();
    ASSERT_EQ(question.asked.size(), 1);
    EXPECT_TRUE(question.asked.first().contains(program));
    EXPECT_TRUE(files.opened.isEmpty());
    question.answer = true;
    e->btnOpen()->click();
    EXPECT_EQ(files.opened, QStringList{program});

    // As a document the target opens at once; asked stays empty and opened grows to two.
    files.executable = false;
    question.asked.clear();
    e->btnOpen()->click();
    EXPECT_TRUE(question.asked.isEmpty());
    EXPECT_EQ(files.opened.size(), 2);
}

TEST_F(LinkEditorTest, WithoutTheRightToChangeTheTargetStaysAsItIs)
{
    const QString target = write(QStringLiteral("docs/theirs.txt"));
    TShortCut *s = shortcut(target);
    sharedWithLevel(*s, 1); // read only
    auto *e = editor(*s);
    ASSERT_NE(e, nullptr);
    // The read-only link disables OK, Delete and Move and makes the path read-only; a leave still
    // sent to the edit must change nothing.
    EXPECT_FALSE(e->ButtonOk()->isEnabled());
    EXPECT_FALSE(e->btnDelete()->isEnabled());
    EXPECT_FALSE(e->btnMoveTo()->isEnabled());
    EXPECT_TRUE(e->edtAbsPath()->isReadOnly());
    leave(e->edtAbsPath(), temp.path() + "/elsewhere.txt");
    EXPECT_EQ(s->GetFullPath(), target);
    answer = true;
    // The slot is called straight, since a click on a disabled button does nothing; even with
    // answer true no question comes and the file stays.
    e->btnDeleteClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(target));
}

} // namespace
