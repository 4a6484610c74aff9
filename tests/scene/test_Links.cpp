/*
 * Tests the LinkPaths helpers and then file, folder and shortcut links in a scene. The helper
 * tests are pure string checks: splitting at either slash kind, extensions, file-name checks,
 * joining under the files folder, and picking an unused name through an injected exists callback.
 * The scene tests use the records fixture. Links are made with TLocalLink::CreateFromPath and then
 * moved, renamed, opened, deleted, saved and loaded. The fixture's logged file operations,
 * question fake and notice fake show what reached the disk and the user. A test that never calls
 * useFilesFolder gets links with no full path, and no file change is logged for them.
 */
#include "scene/LinkPaths.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace LinkPaths;

namespace {

TEST(LinkPaths, SplitsAtBothSeparators)
{
    // The backslash, the slash and the doubled backslash all split. The empty piece inside the
    // doubled backslash is dropped, so the result has four parts, not five.
    EXPECT_EQ(SplitPath("C:\\Work/Docs\\\\a.txt"), QStringList({"C:", "Work", "Docs", "a.txt"}));
    EXPECT_EQ(FileNamePart("C:\\Work/report.DOC"), "report.DOC");
    // FileNamePart cuts at the last separator of either kind, so a backslash inside a Unix-style
    // path still splits. LastPart skips a trailing separator and returns the last folder.
    EXPECT_EQ(FileNamePart("/home/u/x\\y.txt"), "y.txt");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_EQ(LastPart("C:\\Work\\Docs\\"), "Docs");
    EXPECT_EQ(LastPart("/srv/data/"), "data");
}

TEST(LinkPaths, ExtensionIsLowerCaseWithItsDot)
{
    // The extension is lowercased and keeps its dot. A dot in a folder name such as a.b does not
    // count when the file name has none, and only the final dot of archive.tar.GZ counts.
    EXPECT_EQ(ExtensionOf("c:\\x\\report.DOC"), ".doc");
    EXPECT_EQ(ExtensionOf("/a.b/README"), "");
    EXPECT_EQ(ExtensionOf("archive.tar.GZ"), ".gz");
}

// One row of the SafeNames table: a candidate file name and whether IsSafeName must accept it.
struct NameCase {
    const char *name;
    bool safe;
};

class SafeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeNames, Expected)
{
    EXPECT_EQ(IsSafeName(QString::fromUtf8(GetParam().name)), GetParam().safe) << GetParam().name;
}

// Accepted: plain, non-Latin and leading-dot names. Refused: the empty name, "." and "..", any
// name holding either separator, and a name with a line break.
INSTANTIATE_TEST_SUITE_P(Names, SafeNames,
    ::testing::Values(NameCase{"report.doc", true}, NameCase{"Отчёт 2024.txt", true},
        NameCase{".hidden", true}, NameCase{"", false}, NameCase{".", false},
        NameCase{"..", false}, NameCase{"a/b", false}, NameCase{"a\\b", false},
        NameCase{"../etc/passwd", false}, NameCase{"line\nbreak", false}));

TEST(LinkPaths, JoinedPathsStayInsideTheFilesFolder)
{
    QString out;
    // The relative folder's backslashes become slashes. Its leading separator does not double the
    // slash that ends the files folder, and a files folder with or without a trailing slash gives
    // the same single-slash result.
    ASSERT_TRUE(JoinInside("/p/proj.files/", "\\Work\\Docs", "a.txt", out));
    EXPECT_EQ(out, "/p/proj.files/Work/Docs/a.txt");
    ASSERT_TRUE(JoinInside("/p/proj.files", "", "a.txt", out));
    EXPECT_EQ(out, "/p/proj.files/a.txt");

    // Any join that would climb out of the files folder fails and leaves out empty, so a caller
    // cannot pick up a half-built path. A name of ".." or "../a.txt" fails the same way, and an
    // empty files folder yields no path at all.
    EXPECT_FALSE(JoinInside("/p/proj.files/", "\\..\\..", "a.txt", out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(JoinInside("/p/proj.files/", "", "..", out));
    EXPECT_FALSE(JoinInside("/p/proj.files/", "", "../a.txt", out));
    EXPECT_FALSE(JoinInside("", "\\Work", "a.txt", out)) << "no files folder, no path";
}

TEST(LinkPaths, LiesInsideIsStrict)
{
    // Only a proper child is inside. The folder itself, even written with a trailing slash, is not
    // inside. Neither is /p/fx/a, which only shares the text prefix /p/f, nor a path whose text
    // starts with the folder but climbs out with "..".
    EXPECT_TRUE(LiesInside("/p/f/a", "/p/f"));
    EXPECT_FALSE(LiesInside("/p/f", "/p/f/"));
    EXPECT_FALSE(LiesInside("/p/fx/a", "/p/f"));
    EXPECT_FALSE(LiesInside("/p/f/../g/a", "/p/f"));
}

TEST(LinkPaths, UniqueNameNeverReusesAnExistingName)
{
    // The callback stands in for the disk, so no files are needed. UniqueName asks it about the
    // folder joined to each candidate name.
    QSet<QString> taken = {"/f/report.doc", "/f/report (2).doc", "/f/noext"};
    auto exists = [&](const QString &p) { return taken.contains(p); };
    EXPECT_EQ(UniqueName("/f", "new.doc", exists), "new.doc");
    // Numbering starts at (2) and is placed before the extension. report (2).doc is taken, so (3)
    // is returned. A folder given as /f/ produces the same lookup paths as /f. A name with no
    // extension gets the suffix at its end.
    EXPECT_EQ(UniqueName("/f/", "report.doc", exists), "report (3).doc");
    EXPECT_EQ(UniqueName("/f", "noext", exists), "noext (2)");
}

} // namespace

// ---------------- links in a scene ----------------

#include "records_fixture.h"
#include "scene/Links.h"

namespace {

// Adds helpers for named folders, copy drops and reading files back.
class Links : public records_test::RecordsFixture {
protected:
    // Makes a collapsed 3x3 folder in the root at column x. The tests expect a copy dropped into
    // it to land in a subfolder of the files folder named after it, for example files + "A/".
    TArea *named(const QString &name, int x)
    {
        TArea *a = folder(root(), x, 0, 3, 3, false);
        a->name = name;
        return a;
    }
    // Creates a TFile the way a drop does, in Copy mode at an exact cell. The dynamic_cast yields
    // null if nothing of that class comes back, which the callers assert against.
    TFile *dropCopy(const QString &source, TContainerObject *into)
    {
        return dynamic_cast<TFile *>(TLocalLink::CreateFromPath(
            "TFile", *scene, source, TImportMode::Copy, into, TPlaceMode::ExactCell, -1, -1));
    }
    // Returns an empty array for a file that cannot be opened. A missing file then compares
    // unequal to any expected contents instead of failing inside the helper.
    static QByteArray contents(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Links, DroppedFileIsCopiedBelowItsContainersFolder)
{
    const QString files = useFilesFolder();
    const QString source = writeFile(temp.path() + "/x/report.DOC", "report");
    TArea *a = named("A", 0);
    TFile *link = dropCopy(source, a);
    ASSERT_NE(link, nullptr);
    // Name and path keep the source file's own case, while the icon is looked up by the lowercased
    // extension. path is relative to the container's folder, and GetRelativePath gives the
    // backslash path from the files folder, with the container name in front.
    EXPECT_EQ(link->GetName(), "report.DOC");
    EXPECT_EQ(link->path, "report.DOC");
    EXPECT_EQ(link->SceneIconIndex, TScene::LinkIconKind(".doc"));
    EXPECT_EQ(contents(files + "A/report.DOC"), "report");
    EXPECT_TRUE(QFileInfo::exists(source)) << "a copy leaves the source";
    EXPECT_TRUE(link->TargetExists);
    EXPECT_EQ(link->GetRelativePath(), "\\A\\report.DOC");
}

TEST_F(Links, MovingTheLinkMovesItsFile)
{
    const QString files = useFilesFolder();
    TArea *a = named("A", 0);
    TArea *b = named("B", 4);
    TFile *link = dropCopy(writeFile(temp.path() + "/x/report.doc"), a);
    // SetName changes only alias and leaves path alone, so the move below carries report.doc and
    // not the shown name.
    link->SetName("Quarterly report"); // the shown name only
    EXPECT_EQ(link->alias, "Quarterly report");
    EXPECT_EQ(link->path, "report.doc");
    // Moving the link to B moves the file from A's subfolder into B's. Afterwards TargetExists is
    // still true at the new place.
    ASSERT_TRUE(link->Move(TPlaceMode::ExactCell, b, -1, -1));
    EXPECT_FALSE(QFileInfo::exists(files + "A/report.doc"));
    EXPECT_TRUE(QFileInfo::exists(files + "B/report.doc"));
    EXPECT_TRUE(link->TargetExists);
}

TEST_F(Links, ImportNeverOverwritesAnotherFile)
{
    const QString files = useFilesFolder();
    TArea *a = named("A", 0);
    // A file already holds the name. The import takes the next number instead, the same scheme
    // UniqueName uses, and leaves the old contents alone.
    writeFile(files + "A/report.doc", "older");
    TFile *link = dropCopy(writeFile(temp.path() + "/x/report.doc", "newer"), a);
    EXPECT_EQ(link->path, "report (2).doc");
    EXPECT_EQ(contents(files + "A/report.doc"), "older");
    EXPECT_EQ(contents(files + "A/report (2).doc"), "newer");
}

TEST_F(Links, WithoutAFilesFolderNothingTouchesTheDisk)
{
    const QString source = writeFile(temp.path() + "/x/report.doc");
    TFile *link = dropCopy(source, named("A", 0));
    ASSERT_NE(link, nullptr);
    // With no files folder the full path is empty. The move and the permanent delete after it then
    // leave the fixture's change log empty; here files is that fixture member, not a folder
    // string.
    EXPECT_TRUE(link->GetFullPath().isEmpty());
    ASSERT_TRUE(link->Move(TPlaceMode::ExactCell, named("B", 4), -1, -1));
    link->Delete(true);
    EXPECT_TRUE(files.changes.isEmpty()) << files.changes.join("\n").toStdString();
}

TEST_F(Links, StoredPathsStayInsideTheFilesFolder)
{
    const QString files = useFilesFolder();
    TFile *link = make<TFile>(root(), "x");
    // The link is round-tripped through the name=value form with a planted path that climbs out.
    // The load keeps only the file-name part, so the link points at files + "passwd".
    NameValueRecord r = NameValueRecord::fromCommaText(link->SaveToStrings());
    r.set("path", "..\\..\\etc\\passwd");
    link->LoadFromStrings(r);
    EXPECT_EQ(link->path, "passwd");
    EXPECT_EQ(link->GetFullPath(), files + "passwd");

    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("TFile");
    // ".." has no usable file-name part, so the full path comes back empty. The permanent delete
    // after it trashes nothing.
    e.append_attribute("path") = "..";
    link->LoadFromXML(e);
    EXPECT_TRUE(link->GetFullPath().isEmpty());
    link->Delete(true);
    // In this test files is the local folder string, while this->files is the fixture's logging
    // file operations.
    EXPECT_FALSE(files.isEmpty());
    EXPECT_TRUE(this->files.changes.filter("trash").isEmpty());
}

TEST_F(Links, ShortcutToAProgramAsksBeforeOpening)
{
    // LinkOnly keeps the absolute path of the source and copies nothing.
    const QString program = writeFile(temp.path() + "/bin/tool.sh", "#!/bin/sh\n");
    TLocalLink *s = TLocalLink::CreateFromPath("TShortCut", *scene, program, TImportMode::LinkOnly,
                                               root(), TPlaceMode::ExactCell, -1, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetName(), "tool.sh");
    EXPECT_EQ(s->GetFullPath(), program);
    // executable makes the fake report the target as a program, so Open asks first. The first Open
    // gets the question fake's default answer and runs nothing; setting answer to true lets the
    // second Open run the program.
    files.executable = true;
    s->Open();
    ASSERT_EQ(question.asked.size(), 1);
    EXPECT_TRUE(question.asked.first().startsWith("This file is a program. Run it?"));
    EXPECT_TRUE(question.asked.first().endsWith("\n" + program)) << "the full path is shown";
    EXPECT_TRUE(files.opened.isEmpty()) << "No: nothing runs";
    question.answer = true;
    s->Open();
    EXPECT_EQ(files.opened, QStringList{program});
}

// A move or copy into a folder that cannot take the target is refused before
// anything is tried; the shown name counts for a move, the file's own for a copy.
TEST_F(Links, TransferProblemsAreFoundBeforeAnythingMoves)
{
    // Setup: the target file, a folder that already holds report.txt, a folder that holds the
    // shown name Shown.txt, and a folder the owner may read and enter but not write. Its
    // permissions are restored at the end of the test.
    const QString target = writeFile(temp.path() + "/docs/report.txt");
    writeFile(temp.path() + "/taken/report.txt");
    writeFile(temp.path() + "/renamed/Shown.txt");
    const QString locked = temp.path() + "/locked";
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    TLocalLink *s = TLocalLink::CreateFromPath("TShortCut", *scene, target, TImportMode::LinkOnly, root(),
                                               TPlaceMode::ExactCell, -1, -1);
    s->SetName("Shown.txt");
    const struct {
        QString folder;
        bool move;
        TTransferProblem problem;
    } cases[] = {
        {temp.path() + "/taken", false, TTransferProblem::NameTaken},
        {temp.path() + "/taken", true, TTransferProblem::None},
        {temp.path() + "/renamed", true, TTransferProblem::NameTaken},
        {temp.path() + "/renamed", false, TTransferProblem::None},
        {locked, false, TTransferProblem::FolderReadOnly},
        {temp.path() + "/nowhere", true, TTransferProblem::FolderMissing},
        {QString(), false, TTransferProblem::FolderMissing},
    };
    // A copy uses the file's own name report.txt and a move uses the shown name Shown.txt. So
    // /taken clashes only for a copy and /renamed only for a move. A folder that does not exist
    // and an empty folder string both report FolderMissing.
    for (const auto &c : cases)
        EXPECT_EQ(s->TransferProblem(c.folder, c.move), c.problem) << c.folder.toStdString() << " " << c.move;
    // Once the target is gone, the check that passed before reports TargetMissing. The empty
    // change log shows that none of these checks moved or copied anything.
    QFile::remove(target);
    EXPECT_EQ(s->TransferProblem(temp.path() + "/taken", true), TTransferProblem::TargetMissing);
    EXPECT_TRUE(files.changes.isEmpty());
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Links, OpenReportsMissingAndUnknownTargets)
{
    const QString doc = writeFile(temp.path() + "/docs/a.xyz");
    TLocalLink *s = TLocalLink::CreateFromPath("TShortCut", *scene, doc, TImportMode::LinkOnly,
                                               root(), TPlaceMode::ExactCell, -1, -1);
    // The fake opener answers that no application handles the type, and Open reports that with a
    // notice instead of a question.
    files.openResult = IFileOperations::OpenResult::NoApplication;
    s->Open();
    EXPECT_EQ(fakes.notices.last(), "Cannot open this type of file.");
    // After the file is removed, Open reports it as not found and also records TargetExists as
    // false.
    QFile::remove(doc);
    s->Open();
    EXPECT_EQ(fakes.notices.last(), "File not found.");
    EXPECT_FALSE(s->TargetExists);
}

// The desktop's opener may find only after it started that it cannot open
// the target; the notice box says so then.
TEST_F(Links, AnOpenerThatFailsLaterIsReported)
{
    const QString doc = writeFile(temp.path() + "/docs/b.xyz");
    TLocalLink *s = TLocalLink::CreateFromPath("TShortCut", *scene, doc, TImportMode::LinkOnly,
                                               root(), TPlaceMode::ExactCell, -1, -1);
    // Here the opener starts without error and hands back a callback in files.saysLater. Calling
    // it later with a failure must show the matching notice. Each round clears the notices first,
    // so the checks see only that round's notices.
    const struct {
        IFileOperations::OpenResult later;
        const char *notice;
    } cases[] = {{IFileOperations::OpenResult::NoApplication, "Cannot open this type of file."},
                 {IFileOperations::OpenResult::Failed, "The file could not be opened."}};
    for (const auto &c : cases) {
        fakes.notices.shown.clear();
        s->Open();
        EXPECT_TRUE(fakes.notices.shown.empty()) << "the opener started";
        ASSERT_TRUE(files.saysLater);
        files.saysLater(c.later);
        EXPECT_EQ(fakes.notices.last(), c.notice);
    }
}

TEST_F(Links, ShortcutToARemovedFolderShowsItAfterTheNextChange)
{
    // The path ends in a slash, yet the name and the alias come from the last folder, "folder".
    const QString dir = temp.path() + "/some/folder/";
    QDir().mkpath(dir);
    TLocalLink *s = TLocalLink::CreateFromPath("TShortCut", *scene, dir, TImportMode::LinkOnly,
                                               root(), TPlaceMode::ExactCell, -1, -1);
    EXPECT_EQ(s->GetName(), "folder");
    EXPECT_EQ(s->alias, "folder");
    EXPECT_TRUE(s->TargetExists);
    QDir(dir).removeRecursively();
    // Changed(Modified) makes the link look at the disk again, so the removed folder shows as
    // missing after it.
    s->Changed(TChangeKind::Modified);
    EXPECT_FALSE(s->TargetExists);
}

TEST_F(Links, IconsByExtension)
{
    // A file with no extension and a folder get the same icon index. A TFile given a full path
    // keeps only the file name as its path. A folder's trailing separator is dropped, and its
    // dotted name is not read as an extension.
    TFile *f = make<TFile>(root(), "x");
    f->SetPath("/a/b/README");
    EXPECT_EQ(f->SceneIconIndex, 24);
    f->SetPath("C:\\pics\\Photo.JPG");
    EXPECT_EQ(f->SceneIconIndex, TScene::LinkIconKind(".jpg"));
    EXPECT_EQ(f->path, "Photo.JPG");
    TDirectory *d = make<TDirectory>(root(), "y");
    d->SetPath("C:\\pics.d\\");
    EXPECT_EQ(d->SceneIconIndex, 24);
    EXPECT_EQ(d->path, "pics.d");
}

TEST_F(Links, ReadingALinkTakesItsIconFromThePath)
{
    // Neither record form keeps the icon number: each link read, from a
    // project element or a name=value record, gets the icon of its path.
    struct Case {
        const char *cls, *path;
        int icon;
    } cases[] = {
        {"TFile", "notes.txt", 22},
        {"TShortCut", "/srv/pack.ZIP", 16},
        {"TDirectory", "photos.zip", 24}, // a folder always shows the folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cls);
        TLocalLink *made = nullptr;
        if (c.cls == QLatin1String("TFile"))
            made = make<TFile>(root(), "x");
        else if (c.cls == QLatin1String("TShortCut"))
            made = make<TShortCut>(root(), "x");
        else
            made = make<TDirectory>(root(), "x");
        // The icon is zeroed before each read so a value left over cannot pass. Both readers must
        // derive it from the path, and a TDirectory ignores the .zip in its name.
        made->SceneIconIndex = 0;
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child(c.cls);
        e.append_attribute("path") = c.path;
        made->LoadFromXML(e);
        EXPECT_EQ(made->SceneIconIndex, c.icon) << "from an element";

        made->SceneIconIndex = 0;
        NameValueRecord r = NameValueRecord::fromCommaText(made->SaveToStrings());
        made->LoadFromStrings(r);
        EXPECT_EQ(made->SceneIconIndex, c.icon) << "from a record";
    }
}

TEST_F(Links, DirectoryIsCopiedWhole)
{
    const QString files = useFilesFolder();
    const QString src = temp.path() + "/photos";
    writeFile(src + "/2024/a.jpg", "a");
    // The whole tree, nested subfolders included, is copied below A's folder. The link's name
    // comes from the source folder's last part.
    auto *d = dynamic_cast<TDirectory *>(TLocalLink::CreateFromPath(
        "TDirectory", *scene, src, TImportMode::Copy, named("A", 0), TPlaceMode::ExactCell, -1, -1));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "photos");
    EXPECT_EQ(d->GetName(), "photos");
    EXPECT_EQ(contents(files + "A/photos/2024/a.jpg"), "a");
    EXPECT_TRUE(d->Exists());
}

TEST_F(Links, PermanentDeleteSendsTheFileToTheTrash)
{
    const QString files = useFilesFolder();
    TFile *link = dropCopy(writeFile(temp.path() + "/x/old.txt"), named("A", 0));
    // A permanent delete logs exactly one trash operation, on the link's full path under A's
    // folder.
    link->Delete(true);
    EXPECT_EQ(this->files.changes.filter("trash").size(), 1);
    EXPECT_EQ(this->files.changes.filter("trash").first(), "trash " + files + "A/old.txt");
}

TEST_F(Links, ElementsKeepTheTargetPathAsName)
{
    useFilesFolder();
    TFile *link = dropCopy(writeFile(temp.path() + "/x/a.txt"), named("Work", 0));
    link->SetName("Shown");
    pugi::xml_document doc;
    // In the saved element, name holds the backslash path from the files folder, alias holds the
    // shown name and path holds just the file name.
    link->SaveToXML(doc.append_child("scene"));
    const pugi::xml_node e = doc.child("scene").child("TFile");
    EXPECT_STREQ(e.attribute("name").value(), "\\Work\\a.txt");
    EXPECT_STREQ(e.attribute("alias").value(), "Shown");
    EXPECT_STREQ(e.attribute("path").value(), "a.txt");

    // The shortcut's ffilename and full path must survive a save and a load into a fresh link made
    // with an empty name.
    TShortCut *s = make<TShortCut>(root(), "/srv/x.pdf");
    s->ffilename = "x.pdf";
    pugi::xml_document doc2;
    s->SaveToXML(doc2.append_child("scene"));
    TShortCut *back = make<TShortCut>(root(), "");
    back->LoadFromXML(doc2.child("scene").child("TShortCut"));
    EXPECT_EQ(back->ffilename, "x.pdf");
    EXPECT_EQ(back->GetFullPath(), "/srv/x.pdf");
}

TEST_F(Links, RenamingATargetStaysInItsFolder)
{
    const QString files = useFilesFolder();
    TFile *link = dropCopy(writeFile(temp.path() + "/x/a.txt"), named("A", 0));
    // A bare ".." is refused. "../b.txt" is cut to its file-name part, so the file is renamed to
    // b.txt inside A's folder.
    EXPECT_FALSE(link->RenameTarget("a.txt", ".."));
    // Only the file-name part counts: the target never leaves its folder.
    EXPECT_TRUE(link->RenameTarget("a.txt", "../b.txt"));
    EXPECT_EQ(link->path, "b.txt");
    EXPECT_TRUE(QFileInfo::exists(files + "A/b.txt"));
}

} // namespace
