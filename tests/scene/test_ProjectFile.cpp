#include "scene/ProjectFile.h"

#include "foundation/ProgramLog.h"
#include "platform/XmlDocument.h"
#include "platform/ZipArchive.h"
#include "foundation/DayCount.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/NotedObject.h"
#include "scene/ObjectFactory.h"
#include "scene/Tasks.h"
#include "scene/XmlAttributes.h"
#include "scene_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <sys/file.h>
#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>
#include <string>
#include <vector>
#include <unistd.h>

using scene_test::SceneFixture;

namespace {

struct FakeHost : IProjectFileHost {
    int answer = 6; // Yes
    QStringList questions;
    QStringList typed; // answers of the password prompt, in order; none left: Cancel
    int prompts = 0;
    bool hidden = false;
    int locks = 0, afterLoads = 0;
    int gridXT = 0, gridYT = 0;
    double daySize = 0, visStart = 0;

    int AskYesNo(const QString &text, const QString &) override
    {
        questions << text;
        return answer;
    }
    bool AskPassword(const QString &, QString *pw) override
    {
        ++prompts;
        if (typed.isEmpty())
            return false;
        *pw = typed.takeFirst();
        return true;
    }
    bool StartsHidden() const override { return hidden; }
    void LockProgram() override { ++locks; }
    void ApplyTimeline(int gx, int gy, double ds, double vs) override
    {
        gridXT = gx, gridYT = gy, daySize = ds, visStart = vs;
    }
    void AfterLoad(TScene &) override { ++afterLoads; }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ProjectFileTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        file = dir.filePath("Work.qvx");
        ProgramLog().SetLogFolder(dir.path() + "/");
        ProgramLog().SetEnabled(true);
    }

    // A small project: a folder with a note and a sub-folder holding a note,
    // and a note in the root.
    void fill(int extraNotes = 0)
    {
        TArea *a = folder(root(), 1, 1, 5, 4, true);
        a->name = "Folder";
        note(a, 0, 0)->name = "inner note";
        TArea *b = folder(a, 2, 2, 3, 3, false);
        note(b, 1, 1)->name = "deep";
        note(root(), 8, 1)->name = "top note";
        for (int i = 0; i < extraNotes; ++i)
            note(root(), 10 + i, 3);
    }

    QByteArray documentOf(TScene &s)
    {
        FakeHost h;
        XmlDocument doc;
        ProjectFile(s, h).BuildDocument(doc, "1.0.0.0");
        return doc.SaveToBytes();
    }

    // Loads the file into a fresh scene; nullptr when the load failed.
    std::unique_ptr<TScene> load(FakeHost &h, const QString &path, bool *ok = nullptr)
    {
        auto s = std::make_unique<TScene>(fakes.hooks());
        const bool r = ProjectFile(*s, h).LoadFromFile(path, false);
        if (ok)
            *ok = r;
        return r ? std::move(s) : nullptr;
    }

    QString logText() const { return QString::fromUtf8(readAll(ProgramLog().LogPath())); }

    // What a read of these blocks gives: the document the scene then
    // writes, or the error the read fails with.
    std::string readOf(const QList<QByteArray> &blocks)
    {
        TScene s(fakes.hooks());
        try {
            ProjectFile(s, host).ReadBlocks(blocks);
        } catch (const std::exception &e) {
            return std::string("error: ") + e.what();
        }
        return documentOf(s).toStdString();
    }

    QTemporaryDir dir;
    QString file;
    FakeHost host;
};

} // namespace

TEST_F(ProjectFileTest, SaveWritesOneEntryWithTheSceneElement)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    EXPECT_EQ(ZipArchive::EntryNames(file), QStringList{"qProject"});
    const auto r = ZipArchive::ReadEntry(file, "qProject", {});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.data.startsWith("<scene Progname=\"Quorvane\" VerMajor=")) << r.data.left(80).constData();
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(r.data, nullptr));
    QStringList names;
    for (auto a : doc.Root().attributes())
        names << a.name();
    EXPECT_EQ(names.join(' '),
              "Progname VerMajor VerMinor VerProject GridX GridY Scale GridXTimeLine GridYTimeLine "
              "CurrentTopObjNum TimeLineDaySize TimeLineVisStart MaxWindowSizeX MaxWindowSizeY "
              "TopObjectScrollX TopObjectScrollY LastObjNum version DateSep DateFormat TimeFormat "
              "DigitSeparator LDateformat LTimeformat");
    EXPECT_STREQ(doc.Root().attribute("LTimeformat").value(), "hh:nn:ss");
    EXPECT_STREQ(doc.Root().attribute("version").value(), "1.0.0.0");
    EXPECT_FALSE(QFileInfo::exists(file + "~"));
    EXPECT_FALSE(QFileInfo::exists(ProjectFile::BackupName(file))); // first save: no backup
    EXPECT_FALSE(fakes.project.modified);
}

TEST_F(ProjectFileTest, RoundTripKeepsObjectsNumbersParentsAndCells)
{
    fill();
    scene->GridX = 40;
    scene->GridY = 30;
    const QByteArray before = documentOf(*scene);
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    // A prior parent of none is read as the project root (numbers that name no
    // container do), so it comes back as the root's number.
    QByteArray expected = before;
    expected.replace("priorParent=\"0\"", "priorParent=\"1\"");
    EXPECT_EQ(QString::fromUtf8(documentOf(*loaded)).toStdString(), QString::fromUtf8(expected).toStdString());
    EXPECT_EQ(loaded->ObjectCount(), scene->ObjectCount());
    EXPECT_EQ(loaded->HalfGridY, 15);
    EXPECT_EQ(host.afterLoads, 1);
    EXPECT_EQ(host.gridXT, 150);
}

TEST_F(ProjectFileTest, PasswordProtectedProject)
{
    fill();
    host.SetProjectPassword(QStringLiteral("пароль"));
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    EXPECT_TRUE(ZipArchive::IsEncrypted(file, "qProject"));

    FakeHost wrongThenRight;
    wrongThenRight.typed = QStringList{"nope", "пароль"};
    auto loaded = load(wrongThenRight, file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(wrongThenRight.prompts, 2);
    EXPECT_EQ(wrongThenRight.ProjectPassword(), QStringLiteral("пароль"));
    EXPECT_FALSE(logText().contains(QStringLiteral("пароль")));

    FakeHost cancels; // Cancel at the first prompt ends the load at once
    bool ok = true;
    load(cancels, file, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(cancels.prompts, 1);
    EXPECT_EQ(fakes.notices.last(), "Error: project not loaded.");
}

TEST_F(ProjectFileTest, SecondSaveRotatesTheFirstToTheBackup)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const QByteArray first = readAll(file);
    note(root(), 12, 5);
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", false));
    EXPECT_EQ(readAll(dir.filePath("Work.bak")), first);
    EXPECT_TRUE(logText().contains("Saving. Warning, backups disabled."));
}

TEST_F(ProjectFileTest, ANewVersionKeepsTheFilesPermissions)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const auto privateOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(file, privateOnly));
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(file) & others);
    EXPECT_TRUE(QFile::permissions(file) & QFile::ReadOwner);
}

TEST(ProjectFileNames, BackupNameIsNeverTheFileItself)
{
    EXPECT_EQ(ProjectFile::BackupName("/p/Work.qvx"), "/p/Work.bak");
    EXPECT_EQ(ProjectFile::BackupName("/p/Work.old.qvx"), "/p/Work.old.bak");
    EXPECT_EQ(ProjectFile::BackupName("/p/Work.bak"), "/p/Work.bak.bak");
    EXPECT_EQ(ProjectFile::BackupName("/p/Work.BAK"), "/p/Work.BAK.bak");
    EXPECT_EQ(ProjectFile::BackupName("/p/Work"), "/p/Work.bak");
}

TEST_F(ProjectFileTest, ProjectNamedBakKeepsADistinctBackup)
{
    const QString bakFile = dir.filePath("Old.bak");
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(bakFile, "1.0.0.0", true));
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(bakFile, "1.0.0.0", true));
    EXPECT_TRUE(QFileInfo::exists(bakFile));
    EXPECT_TRUE(QFileInfo::exists(bakFile + ".bak"));
    EXPECT_TRUE(load(host, bakFile));
}

// A failure at any step of a save leaves a project that loads: the previous
// version or the new one, never neither.
class SaveFailure : public ProjectFileTest,
                    public ::testing::WithParamInterface<ProjectFile::SaveStep> {};

TEST_P(SaveFailure, LeavesALoadableProject)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const int v1 = scene->ObjectCount();
    note(root(), 12, 5);
    const int v2 = scene->ObjectCount();

    ProjectFile pf(*scene, host);
    pf.FailAt = [](ProjectFile::SaveStep s) { return s == GetParam(); };
    // Every failure fails the save, a backup that cannot be made too (the
    // previous version is never dropped silently).
    EXPECT_FALSE(pf.SaveToFile(file, "1.0.0.0", true));
    EXPECT_TRUE(logText().contains("Saving error."));

    for (int answer : {6, 0}) { // restore from "~" when offered, or go on without
        FakeHost h;
        h.answer = answer;
        const QString copy = dir.filePath(QString("copy%1").arg(answer));
        QDir().mkpath(copy);
        for (const QString &n : QDir(dir.path()).entryList({"Work*"}, QDir::Files))
            QFile::copy(dir.filePath(n), copy + "/" + n);
        auto loaded = load(h, copy + "/Work.qvx");
        ASSERT_TRUE(loaded) << "answer " << answer;
        const int n = loaded->ObjectCount();
        EXPECT_TRUE(n == v1 || n == v2) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SaveFailure,
                         ::testing::Values(ProjectFile::SaveStep::Build, ProjectFile::SaveStep::WriteTemp,
                                           ProjectFile::SaveStep::SyncTemp,
                                           ProjectFile::SaveStep::VerifyTemp,
                                           ProjectFile::SaveStep::RotateBackup,
                                           ProjectFile::SaveStep::ReplaceBackup,
                                           ProjectFile::SaveStep::RenameIntoPlace));

TEST_F(ProjectFileTest, RecoveryFromTheTempFile)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const QByteArray v1 = readAll(file);
    note(root(), 12, 5);
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(dir.filePath("new.qvx"), "1", true));
    QFile::rename(dir.filePath("new.qvx"), file + "~");

    FakeHost no;
    no.answer = 7;
    bool ok = true;
    load(no, file, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(no.questions.size(), 1);
    EXPECT_TRUE(no.questions[0].startsWith(QStringLiteral("При последнем сохранении")));

    FakeHost yes;
    auto loaded = load(yes, file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ObjectCount(), scene->ObjectCount());
    EXPECT_EQ(readAll(dir.filePath("Work.bak")), v1);
    EXPECT_FALSE(QFileInfo::exists(file + "~"));
    EXPECT_TRUE(logText().contains("Loading. Found temp file: Work.qvx~"));
}

// The restore question runs an event loop of its own; whatever came into the
// scene meanwhile (another project loaded by a request from outside) is gone
// before the file is read.
TEST_F(ProjectFileTest, ALoadReadsIntoASceneItClearedItself)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    ASSERT_TRUE(QFile::copy(file, file + "~"));
    const QString other = dir.filePath("Other.qvx");
    // A number and a cell the file does not use: nothing of it is replaced.
    writeAll(other, "<scene><TNote objNum=\"400\" x1=\"30\" y1=\"9\" name=\"from the other project\"/></scene>");
    struct LoadingWhileAsked : FakeHost {
        TScene *scene = nullptr;
        QString other;
        int AskYesNo(const QString &text, const QString &caption) override
        {
            FakeHost inner;
            EXPECT_TRUE(ProjectFile(*scene, inner).LoadFromFile(other, false));
            EXPECT_EQ(scene->ObjectCount(), 2);
            return FakeHost::AskYesNo(text, caption);
        }
    } h;
    auto s = std::make_unique<TScene>(fakes.hooks());
    h.scene = s.get();
    h.other = other;
    ASSERT_TRUE(ProjectFile(*s, h).LoadFromFile(file, false));
    ASSERT_EQ(h.questions.size(), 1);
    EXPECT_EQ(s->ObjectCount(), scene->ObjectCount()) << "only the project of the file";
    int others = 0;
    for (int n = 1; n <= s->MaxObjNum(); ++n)
        if (TSceneObject *o = s->Object(n))
            others += o->GetName() == QStringLiteral("from the other project");
    EXPECT_EQ(others, 0);
}

TEST_F(ProjectFileTest, ADamagedTempFileIsNotTaken)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    writeAll(file + "~", "PK\x03\x04 broken");
    EXPECT_TRUE(load(host, file));
    EXPECT_TRUE(QFileInfo::exists(file + "~")); // left for the user to look at
}

TEST_F(ProjectFileTest, RecoveryFromTheBackup)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    QFile::rename(file, dir.filePath("Work.bak"));

    FakeHost no;
    no.answer = 7;
    bool ok = true;
    load(no, file, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(fakes.notices.last(), "Error: project not loaded.");

    FakeHost yes;
    EXPECT_TRUE(load(yes, file));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(logText().contains("Loading. Found backup file: Work.bak"));
}

TEST_F(ProjectFileTest, MissingFileShowsNotFound)
{
    bool ok = true;
    load(host, dir.filePath("Gone.qvx"), &ok);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(fakes.notices.shown.empty());
    EXPECT_EQ(fakes.notices.shown.back().kind, TNoticeKind::Warning);
    EXPECT_EQ(fakes.notices.last(), "Project Gone.qvx not found!");
}

TEST_F(ProjectFileTest, PlainXmlLoads)
{
    writeAll(file, "<scene GridX=\"40\" GridY=\"\" Scale=\"1,5\" DigitSeparator=\",\">"
                   "<TArea objNum=\"7\" x1=\"2\" y1=\"3\" name=\"Box\" sizeX=\"4\" sizeY=\"4\" expanded=\"True\">"
                   "<TNote objNum=\"9\" x1=\"1\" y1=\"1\" name=\"in box\"/></TArea>"
                   "<TUnknown objNum=\"11\"><TNote objNum=\"12\" name=\"lost\"/></TUnknown>"
                   "</scene>");
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GridX, 40);
    EXPECT_EQ(loaded->GridY, 48); // empty: the default
    EXPECT_EQ(loaded->HalfGridY, 24);
    EXPECT_DOUBLE_EQ(loaded->Scale, 1.5);
    ASSERT_TRUE(loaded->Object(7));
    EXPECT_EQ(loaded->Object(7)->name, "Box");
    ASSERT_TRUE(loaded->Object(9));
    EXPECT_EQ(loaded->Object(9)->parent(), loaded->Object(7));
    EXPECT_EQ(loaded->Object(9)->x1(), 1);
    EXPECT_FALSE(loaded->Object(12)); // inside an unknown element: skipped
}

TEST_F(ProjectFileTest, EmptyNumericAttributesOfObjectsReadAsTheirDefaults)
{
    writeAll(file, "<scene GridX=\"\"><TNote objNum=\"5\" x1=\"\" y1=\"\" Flags=\"\" timelineY=\"\" "
                   "createDate=\"\" name=\"\"/></scene>");
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->Object(5));
    EXPECT_EQ(loaded->Object(5)->Flags, 0);
    EXPECT_EQ(loaded->Object(5)->name, ""); // an empty text stays empty
}

class UnrecognisedFile : public ProjectFileTest,
                         public ::testing::WithParamInterface<const char *> {};

TEST_P(UnrecognisedFile, FailsWithTheLoadError)
{
    writeAll(file, GetParam());
    bool ok = true;
    load(host, file, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(fakes.notices.last(), "Error: project not loaded.");
    EXPECT_TRUE(fakes.project.modified == false);
}

INSTANTIATE_TEST_SUITE_P(Forms, UnrecognisedFile,
                         ::testing::Values("<?xml version=\"1.0\"?><scene/>", "hello world", "",
                                           "<scenery><TNote objNum=\"3\"/></scenery>",
                                           "<scene><TNote objNum=\"3\"></scene>", "PK\x03\x04truncated",
                                           "<scene GridX=\"forty\"/>"));

TEST_F(ProjectFileTest, AFileHeldElsewhereOpensReadOnlyAndLoads)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    QFile other(file); // another program holds the file exclusively
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(load(host, file));
    EXPECT_TRUE(logText().contains("Loading error. Can't open in exclusive mode, trying to open in read only mode."));
}

TEST_F(ProjectFileTest, LoadLogLines)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    ASSERT_TRUE(load(host, file));
    const QString log = logText();
    for (const char *line : {"Saving. File name: ", "; ver. 1.0.0.0", "Saving. Project saved.",
                             "Loading. File name: ", "Loading. Stream created.", "Loading. Project loaded."})
        EXPECT_TRUE(log.contains(line)) << line;
}

// Every class with every field: each attribute of a freshly made object gets a
// value other than its default; the element is read into a new scene, saved
// again and must come back unchanged.
namespace {

// Attributes whose value the reader takes from elsewhere: the number, parent
// and cell come from the nesting and placement, the icon only with a renderer,
// the prior parent resolves to a container, and links name themselves after
// their target.
bool fixedByReader(const QString &cls, const char *attr)
{
    static const QStringList always = {"objNum", "parent", "x1", "y1", "iconName", "priorParent",
                                       "CompletedList"};
    if (always.contains(QLatin1String(attr)))
        return true;
    const bool physical = cls == "TFile" || cls == "TDirectory";
    return (physical || cls == "TShortCut") &&
           QLatin1String(attr) != QLatin1String("Flags") &&
           (QLatin1String(attr) == QLatin1String("name") || QLatin1String(attr) == QLatin1String("path") ||
            QLatin1String(attr) == QLatin1String("alias") || QLatin1String(attr) == QLatin1String("ffilename"));
}

QString changedValue(const char *attr, const QString &value)
{
    static const QMap<QString, QString> specific = {
        {"sizeX", "4"},          {"sizeY", "5"},           {"taskType", "3"},
        {"ruleType", "4"},       {"rrIM", "2"},            {"rrweekNo", "2"},
        {"rrweekPattern", "42"}, {"rrmonthPattern", "5"},  {"rrRCM", "3"},
        {"rrRCD", "14"},         {"rrInterval", "6"},      {"iconHat", "1"},
        {"iconHead", "3"},       {"iconNeck", "2"},        {"iconBody", "3"},
        {"Flags", "260"},        {"timelineY", "7"},       {"priorX", "2"},
        {"priorY", "3"},         {"DaysOfWeekFlag", "9"},  {"EventRepeating", "2"},
        {"maxScrollX", "3"},     {"maxScrollY", "4"},      {"ActionOnExpiration", "1"},
        {"scrollX", "12.5"},     {"scrollY", "-3.25"},     {"memos", "line one\r\nline two"},
        {"edtiWindowSizeX", "400"}, {"editWindowSizeY", "300"}, {"desktopSizeX", "220"},
        {"desktopSizeY", "180"}, {"desktopPosX", "40"},    {"desktopPosY", "50"},
        {"contacts", "ia@b.c,b+7 900"}, {"firstname", "Анна"}, {"lastname", "Lee"},
        // An end equal to the start means none; an end within the rule's limit.
        {"EndDate", "05.06.2021 09:30:00"}, {"FinalDate", "31.12.2030"}};
    if (specific.contains(attr))
        return specific[attr];
    if (value == "True")
        return "False";
    if (value == "False")
        return "True";
    if (value.count('.') == 2) // a date
        return "05.06.2021 07:08:09";
    bool isNumber = false;
    const qint64 n = value.toLongLong(&isNumber);
    if (isNumber)
        return n > 0xFFFFFF ? "4279383126" : "3";
    return QStringLiteral("text of ") + attr;
}

} // namespace

class EveryClass : public ProjectFileTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(EveryClass, RoundTripsEveryField)
{
    const QString cls = GetParam();
    ASSERT_TRUE(ObjectFactory::Instance().Knows(cls));
    TSceneObject *made = ObjectFactory::Instance().CreateForElement(*scene, cls, root(), -1, 1, 1);
    ASSERT_TRUE(made);
    XmlDocument doc;
    pugi::xml_node sceneEl = doc.Doc().append_child("scene");
    made->SaveToXML(sceneEl);
    pugi::xml_node el = sceneEl.first_child();
    std::vector<std::pair<std::string, QString>> expected;
    for (pugi::xml_attribute a : el.attributes()) {
        if (fixedByReader(cls, a.name()))
            continue;
        const QString v = changedValue(a.name(), QString::fromUtf8(a.value()));
        a.set_value(v.toUtf8().constData());
        expected.emplace_back(a.name(), v);
    }
    ASSERT_FALSE(expected.empty());

    TScene other(fakes.hooks());
    FakeHost h;
    ProjectFile(other, h).ReadDocument(doc);
    XmlDocument back;
    ProjectFile(other, h).BuildDocument(back, "1");
    const pugi::xml_node again = back.Root().first_child();
    ASSERT_STREQ(again.name(), el.name());
    for (const auto &[name, value] : expected)
        EXPECT_EQ(std::string(again.attribute(name.c_str()).value()), value.toStdString())
            << cls.toStdString() << " " << name;
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryClass,
                         ::testing::Values("TArea", "TContact", "TDirectory", "TEventFlag",
                                           "TEventHoliday", "TEventPrompt", "TEventTask", "TFile",
                                           "TIndividuality", "TNote", "TShortCut"));

namespace {
struct TreeImages : scene_test::FakeView {
    QStringList names;
    int TreeImageIndex(const QString &n) const override { return int(names.indexOf(n)) + 1; }
};
} // namespace

// Each object comes out of a load with the tree images its stored icon, its
// class's default icon and its flags give, whichever of them the view has.
TEST_F(ProjectFileTest, EveryObjectLoadsWithTheTreeImagesItsIconsGive)
{
    const ObjectFactory &f = ObjectFactory::Instance();
    int i = 0;
    for (const QString &cls : f.ClassNames())
        for (const char *icon : {"Known", "Unknown", ""}) {
            TSceneObject *o = f.CreateForElement(*scene, cls, root(), -1, 2 + 2 * (i % 8), 2 + 2 * (i / 8));
            ASSERT_TRUE(o) << cls.toStdString();
            if (*icon)
                o->iconName = QString::fromLatin1(icon);
            ++i;
        }
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));

    TreeImages images;
    images.names = {"Known", "Known_Alpha", "!TaskDefault", "!TaskDefault_Alpha", "SysProjectRoot",
                    "!SysDefaultIcon", "TaskBoard", "TaskBoard_Alpha"};
    SceneHooks hooks = fakes.hooks();
    hooks.view = &images;
    TScene loaded(hooks);
    ASSERT_TRUE(ProjectFile(loaded, host).LoadFromFile(file, false));
    int known = 0;
    for (int n = 1; n <= loaded.MaxObjNum(); ++n) {
        TSceneObject *o = loaded.Object(n);
        if (!o)
            continue;
        const int tree = o->TreeIconIndex;
        auto *task = dynamic_cast<TEventTask *>(o);
        const int completed = task ? task->CompletedIconIndex : 0;
        o->UpdateTreeIcon();
        EXPECT_EQ(tree, o->TreeIconIndex) << o->ClassName() << " " << o->iconName.toStdString();
        if (task) {
            EXPECT_EQ(completed, task->CompletedIconIndex) << o->iconName.toStdString();
        }
        known += tree == 1;
    }
    EXPECT_GE(known, 5) << "the stored icons were looked up";
    EXPECT_EQ(loaded.RootContainer()->TreeIconIndex, 5) << "the root has the root's image";
}

TEST_F(ProjectFileTest, ALoadPostsNothingAndLeavesTheTreeToTheHost)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    fakes.server.userId = 7; // logged in to a server meanwhile
    fakes.server.sent.clear();
    fakes.tree.added.clear();
    FakeHost h;
    ASSERT_TRUE(load(h, file));
    EXPECT_TRUE(fakes.server.sent.empty());
    EXPECT_TRUE(fakes.tree.added.empty());
    EXPECT_EQ(h.afterLoads, 1);
}

TEST_F(ProjectFileTest, ContainersKeepTheirStoredPriorCell)
{
    // Folders and contacts, top-level and nested, collapsed and expanded: each
    // re-places itself once its size is known and must keep the prior cell.
    writeAll(file, "<scene>"
                   "<TArea objNum=\"7\" x1=\"2\" y1=\"3\" priorX=\"9\" priorY=\"8\" sizeX=\"9\" sizeY=\"5\" expanded=\"True\">"
                   "<TArea objNum=\"8\" x1=\"1\" y1=\"1\" priorX=\"6\" priorY=\"5\"/>"
                   "<TContact objNum=\"9\" x1=\"5\" y1=\"1\" priorX=\"4\" priorY=\"2\"/></TArea>"
                   "<TContact objNum=\"10\" x1=\"12\" y1=\"1\" priorX=\"11\" priorY=\"13\" expanded=\"True\"/>"
                   "<TArea objNum=\"11\" x1=\"20\" y1=\"1\" priorX=\"-1\" priorY=\"-1\"/>"
                   "</scene>");
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    const struct {
        int num, x, y, priorX, priorY;
    } expected[] = {{7, 2, 3, 9, 8}, {8, 1, 1, 6, 5}, {9, 5, 1, 4, 2}, {10, 12, 1, 11, 13}, {11, 20, 1, -1, -1}};
    for (const auto &e : expected) {
        TSceneObject *o = loaded->Object(e.num);
        ASSERT_TRUE(o) << e.num;
        EXPECT_EQ(o->x1(), e.x) << e.num;
        EXPECT_EQ(o->y1(), e.y) << e.num;
        EXPECT_EQ(o->priorX(), e.priorX) << e.num;
        EXPECT_EQ(o->priorY(), e.priorY) << e.num;
    }
}

// A container stored without a prior cell re-places itself once read; the
// cell setters then leave its own cell as the prior one.
TEST_F(ProjectFileTest, AContainerWithoutAStoredPriorCellTakesItsOwnCell)
{
    writeAll(file, "<scene>"
                   "<TArea objNum=\"7\" x1=\"2\" y1=\"3\" sizeX=\"9\" sizeY=\"5\" expanded=\"True\">"
                   "<TContact objNum=\"9\" x1=\"5\" y1=\"1\"/></TArea>"
                   "<TContact objNum=\"10\" x1=\"12\" y1=\"1\" priorX=\"4\"/>"
                   "<TNote objNum=\"11\" x1=\"20\" y1=\"1\"/>"
                   "</scene>");
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    const struct {
        int num, priorX, priorY;
    } expected[] = {{7, 2, 3}, {9, 5, 1}, {10, 4, 1}, {11, -1, -1}};
    for (const auto &e : expected) {
        TSceneObject *o = loaded->Object(e.num);
        ASSERT_TRUE(o) << e.num;
        EXPECT_EQ(o->priorX(), e.priorX) << e.num;
        EXPECT_EQ(o->priorY(), e.priorY) << e.num;
    }
}

TEST_F(ProjectFileTest, NegativeObjectNumbersGetFreeNumbers)
{
    // Numbers below the table: each object gets a free number of its own, and
    // nothing is read outside the table.
    writeAll(file, "<scene>"
                   "<TNote objNum=\"-2\" x1=\"1\" y1=\"1\" name=\"minus two\"/>"
                   "<TArea objNum=\"-100000\" x1=\"3\" y1=\"1\" name=\"far below\">"
                   "<TNote objNum=\"-2147483648\" x1=\"0\" y1=\"0\" name=\"lowest\"/></TArea>"
                   "<TNote objNum=\"0\" x1=\"6\" y1=\"1\" name=\"zero\"/>"
                   "</scene>");
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    QStringList names;
    for (int n = 1; n <= loaded->MaxObjNum(); ++n)
        if (TSceneObject *o = loaded->Object(n); o && o != loaded->RootContainer())
            names << o->name;
    names.sort();
    EXPECT_EQ(names.join('|'), "far below|lowest|minus two|zero");
}

TEST_F(ProjectFileTest, TheStoredLastObjectNumberHoldsAfterALoad)
{
    // Two objects stored with one number: the second is renumbered, which must
    // not move the scene's last-object number away from the stored one.
    writeAll(file, "<scene LastObjNum=\"9\">"
                   "<TNote objNum=\"9\" x1=\"1\" y1=\"1\" name=\"first\"/>"
                   "<TNote objNum=\"9\" x1=\"2\" y1=\"1\" name=\"second\"/>"
                   "</scene>");
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->LastObjNum, 9);
    ASSERT_TRUE(loaded->Object(9));
    EXPECT_EQ(loaded->Object(9)->name, "first");
}

TEST_F(ProjectFileTest, DatesOutsideTheSupportedRangeNeverMakeAnUnloadableSave)
{
    fill();
    TNote *n = note(root(), 14, 6);
    n->createDate = 1e300;
    n->ModifyDate = -1e300;
    n->ViewDate = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const QByteArray xml = ZipArchive::ReadEntry(file, "qProject", {}).data;
    EXPECT_FALSE(xml.contains("00.00.0000"));
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    TSceneObject *back = loaded->Object(n->objNum());
    ASSERT_TRUE(back);
    EXPECT_EQ(XmlAttr::formatDate(back->createDate), "31.12.9999 23:59:59");
    EXPECT_EQ(XmlAttr::formatDate(back->ModifyDate), "01.01.0001 23:59:59");
    EXPECT_EQ(back->ViewDate, 0);
    // And what that load gave saves and loads again.
    ASSERT_TRUE(ProjectFile(*loaded, host).SaveToFile(file, "1.0.0.0", true));
    EXPECT_TRUE(load(host, file));
}

TEST_F(ProjectFileTest, RecordDatesAreBroughtIntoTheSupportedRange)
{
    TNote *n = note(root(), 14, 6);
    n->SaveToStrings();
    NameValueRecord r = n->Record;
    r.set("date_creation", "1e300");
    r.set("date_modification", "-1e300");
    r.set("date_view", "46000.5");
    n->LoadFromStrings(r);
    EXPECT_EQ(n->createDate, DayCount::kMaxSupported);
    EXPECT_EQ(n->ModifyDate, DayCount::kMinSupported);
    EXPECT_EQ(n->ViewDate, 46000.5);
}

TEST_F(ProjectFileTest, TheProjectsNameHoldsAProjectAtEveryStepOfASave)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const QByteArray first = readAll(file);
    note(root(), 12, 5);
    ProjectFile pf(*scene, host);
    int checked = 0;
    // A kill at any step: the file under the project's name is a whole project.
    pf.FailAt = [&](ProjectFile::SaveStep) {
        ++checked;
        EXPECT_TRUE(ZipArchive::ReadEntry(file, "qProject", {}).ok());
        return false;
    };
    ASSERT_TRUE(pf.SaveToFile(file, "1.0.0.0", true));
    EXPECT_EQ(checked, 7);
    EXPECT_EQ(readAll(dir.filePath("Work.bak")), first);
    EXPECT_NE(readAll(file), first);
    EXPECT_FALSE(QFileInfo::exists(file + "~"));
}

// The new backup is made under a name of its own first: a save that ends
// before it replaces the old one leaves the old one whole.
TEST_F(ProjectFileTest, ASaveEndedBeforeTheBackupIsReplacedKeepsTheOldBackup)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const QByteArray first = readAll(file);
    note(root(), 12, 5);
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const QByteArray second = readAll(file);
    ASSERT_EQ(readAll(dir.filePath("Work.bak")), first);
    note(root(), 13, 5);
    ProjectFile pf(*scene, host);
    bool backupThere = false;
    pf.FailAt = [&](ProjectFile::SaveStep s) {
        if (s != ProjectFile::SaveStep::ReplaceBackup)
            return false;
        backupThere = readAll(dir.filePath("Work.bak")) == first;
        return true;
    };
    EXPECT_FALSE(pf.SaveToFile(file, "1.0.0.0", true));
    EXPECT_TRUE(backupThere) << "the old backup stands while the new one is made";
    EXPECT_EQ(readAll(dir.filePath("Work.bak")), first);
    EXPECT_EQ(readAll(file), second);
    EXPECT_FALSE(QFileInfo::exists(file + "~"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Work.bak.tmp")));
}

TEST_F(ProjectFileTest, ABackupThatCannotBeMadeFailsTheSave)
{
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    const QByteArray first = readAll(file);
    note(root(), 12, 5);
    ProjectFile pf(*scene, host);
    pf.FailAt = [](ProjectFile::SaveStep s) { return s == ProjectFile::SaveStep::RotateBackup; };
    EXPECT_FALSE(pf.SaveToFile(file, "1.0.0.0", true));
    EXPECT_EQ(readAll(file), first);
    EXPECT_FALSE(QFileInfo::exists(file + "~"));
    EXPECT_TRUE(logText().contains("Saving error. Can't make the backup file."));
}

// A process killed at any moment of its saves leaves the project and its
// backup whole: the new backup is made under a name of its own and renamed
// over the old one, never the old one removed first.
TEST_F(ProjectFileTest, AKillDuringASaveLeavesTheBackup)
{
    // In memory, where a sync costs nothing: the kills land all over the save.
    QTemporaryDir shm(QStringLiteral("/dev/shm/qv-kill-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    const QString path = shm.filePath("Killed.qvx");
    const QString backup = ProjectFile::BackupName(path);
    fill(20);
    std::mt19937 random(7);
    int withoutBackup = 0, damaged = 0;
    constexpr int kKills = 100;
    for (int k = 0; k < kKills; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProgramLog().SetEnabled(false);
            for (;;)
                ProjectFile(*scene, host).SaveToFile(path, "1.0.0.0", true);
        }
        // Killed once it saves over an existing backup, somewhere in a save.
        for (int i = 0; i < 2000 && !QFileInfo::exists(backup); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        withoutBackup += !QFileInfo::exists(backup);
        damaged += !ZipArchive::ReadEntry(path, "qProject", {}).ok() ||
                   (QFileInfo::exists(backup) && !ZipArchive::ReadEntry(backup, "qProject", {}).ok());
    }
    EXPECT_EQ(withoutBackup, 0) << "of " << kKills << " kills";
    EXPECT_EQ(damaged, 0) << "of " << kKills << " kills";
}

// The reader that takes a document one top-level object at a time gives what
// the reader of the whole document gives, whatever lies between and inside the
// elements, and where the blocks of text end.
namespace {

QList<QByteArray> inBlocks(const QByteArray &text, qsizetype size = qsizetype(1) << 20)
{
    QList<QByteArray> blocks;
    for (qsizetype at = 0; at < text.size(); at += size)
        blocks << text.mid(at, size);
    return blocks;
}

// The text in two blocks, the second from `at` on.
QList<QByteArray> splitAt(const QByteArray &text, qsizetype at) { return {text.left(at), text.mid(at)}; }

// "<scene" (what tells a streamed document), then the rest in blocks of size.
QList<QByteArray> afterTheHead(const QByteArray &text, qsizetype size)
{
    return QList<QByteArray>{text.left(6)} + inBlocks(text.mid(6), size);
}

// Documents with something of every kind a streamed read passes or reads.
const std::vector<QByteArray> &streamedDocuments()
{
    static const std::vector<QByteArray> docs = {
        "<scene GridX=\"40\"><!-- a comment with <TNote objNum=\"5\"/> inside -->\n"
        "  <TNote objNum=\"3\" x1=\"1\" y1=\"1\" name=\"a &gt; b &lt; c\" memos='single &apos;quoted&apos; > value'/>\n"
        "  <?pi with > inside?>text between<![CDATA[<TNote objNum=\"6\"/>]]>"
        "<TArea objNum=\"7\" x1=\"4\" y1=\"1\" name=\"Box\" sizeX=\"5\" sizeY=\"4\" expanded=\"True\">"
        "some text<TNote objNum=\"9\" x1=\"1\" y1=\"1\" name=\"in / box\"></TNote><!-- --></TArea>"
        "<TUnknown><TNote objNum=\"12\" name=\"lost\"/></TUnknown>"
        "<TNote objNum=\"10\" x1=\"12\" y1=\"1\" name=\"last\"/></scene><!-- after -->",
        "<scene GridX=\"40\"/>",
        "<scene\n GridX = '40' ></scene>",
        // Folders in folders: each element read as its start tag comes.
        "<scene GridX=\"40\"><TArea objNum=\"2\" x1=\"1\" y1=\"1\" sizeX=\"8\" sizeY=\"8\" expanded=\"True\">"
        "<TArea objNum=\"3\" x1=\"0\" y1=\"0\" sizeX=\"5\" sizeY=\"5\" expanded=\"True\">"
        "<TArea objNum=\"4\" x1=\"1\" y1=\"1\" sizeX=\"3\" sizeY=\"3\"><TNote objNum=\"5\" x1=\"1\" y1=\"1\" name=\"deepest\"/>"
        "</TArea ></TArea><TNote objNum=\"6\" x1=\"6\" y1=\"6\" name=\"after the sub-folder\"></TNote></TArea>"
        "<TNote objNum=\"7\" x1=\"12\" y1=\"1\"><TNote objNum=\"8\" x1=\"1\" y1=\"1\" name=\"in a note: skipped\"/></TNote>"
        "<TContact objNum=\"9\" x1=\"16\" y1=\"1\" firstname=\"Ann\"><TEventTask objNum=\"10\" x1=\"0\" y1=\"0\"/></TContact></scene>",
    };
    return docs;
}

} // namespace

TEST_F(ProjectFileTest, ReadingByTopLevelObjectsAgreesWithTheWholeDocument)
{
    for (const QByteArray &text : streamedDocuments()) {
        ASSERT_TRUE(ProjectFile::IsStreamable(inBlocks(text)));
        TScene whole(fakes.hooks()), streamed(fakes.hooks());
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFromBytes(text, nullptr));
        ProjectFile(whole, host).ReadDocument(doc);
        ProjectFile(streamed, host).ReadBlocks(inBlocks(text));
        EXPECT_EQ(documentOf(streamed).toStdString(), documentOf(whole).toStdString()) << text.constData();
        EXPECT_EQ(streamed.GridX, 40);
    }
}

TEST_F(ProjectFileTest, ObjectsAcrossTheEndsOfTextBlocksLoad)
{
    // Memos of a megabyte and more put element and attribute boundaries at
    // every place of the blocks the archive reader gives.
    for (int i = 0; i < 5; ++i) {
        TNote *n = note(root(), 2 * i, 8);
        n->SetMemoText(QString(700000 + 1000 * i, QChar('a' + i)) + "\r\n\"quoted\" <line>");
        n->name = QString("note %1").arg(i);
    }
    fill();
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
    auto loaded = load(host, file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(documentOf(*loaded), documentOf(*scene).replace("priorParent=\"0\"", "priorParent=\"1\""));
}

// A tag, a value, a comment or an end tag across the end of a block reads as
// it does within one, wherever the block ends and however short the blocks
// are; a broken document fails with the same error.
TEST_F(ProjectFileTest, TextAcrossTheEndsOfBlocksReadsAsInOneBlock)
{
    std::vector<QByteArray> texts = streamedDocuments();
    for (const char *broken : {"<scene><TArea objNum=\"2\" x1=\"1\" y1=\"1\"><TNote objNum=\"3\"></TArea></TNote></scene>",
                               "<scene><TNote objNum=\"3\" x1=\"1\" y1=\"1\"></TNote></scenery>",
                               "<scene><TNote objNum=\"3\" name=\"x>", "<scene><TArea objNum=\"3\"><TNote/>",
                               "<scene><!-- open", "<scene GridX=\"4"})
        texts.emplace_back(broken);
    for (const QByteArray &text : texts) {
        const std::string whole = readOf({text});
        for (qsizetype at = 6; at < text.size(); ++at)
            ASSERT_EQ(readOf(splitAt(text, at)), whole) << "split at " << at << " of " << text.constData();
        for (qsizetype size : {1, 2, 3, 5, 8, 13, 64, 4095, 4097})
            ASSERT_EQ(readOf(afterTheHead(text, size)), whole) << "blocks of " << size << " of " << text.constData();
    }
}

// A tag longer than a block, with a long value, in blocks that are each
// smaller than the tag, and one that ends a byte into the next block.
TEST_F(ProjectFileTest, ATagLongerThanItsBlocksReads)
{
    const QByteArray memo(300000, 'm');
    const QByteArray text = "<scene GridX=\"40\"><TNote objNum=\"3\" x1=\"1\" y1=\"1\" name=\"long &amp; more\" memos=\"" +
                            memo + "\"/><TNote objNum=\"4\" x1=\"3\" y1=\"1\" name=\"next\"/></scene>";
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(text, nullptr));
    TScene whole(fakes.hooks());
    ProjectFile(whole, host).ReadDocument(doc);
    const std::string expected = documentOf(whole).toStdString();
    ASSERT_NE(expected.find(memo.toStdString()), std::string::npos);
    const qsizetype memoEnd = text.indexOf("\"/>") + 2;
    for (qsizetype size : {1000, 4096, 65537, 131072, 200000})
        EXPECT_EQ(readOf(inBlocks(text, size)), expected) << "blocks of " << size;
    for (qsizetype at : {qsizetype(30), memoEnd - 1, memoEnd, memoEnd + 1})
        EXPECT_EQ(readOf(splitAt(text, at)), expected) << "split at " << at;
}

TEST_F(ProjectFileTest, AnEndTagThatEndsAnotherElementFailsTheRead)
{
    for (const char *text : {"<scene><TArea objNum=\"2\" x1=\"1\" y1=\"1\"><TNote objNum=\"3\"></TArea></TNote></scene>",
                             "<scene><TNote objNum=\"3\" x1=\"1\" y1=\"1\"></TNote></scenery>"}) {
        TScene s(fakes.hooks());
        EXPECT_THROW(ProjectFile(s, host).ReadBlocks(inBlocks(text)), std::exception) << text;
    }
}

TEST_F(ProjectFileTest, ADocumentCutShortFailsTheLoad)
{
    const QByteArray cuts[] = {"<scene><TNote objNum=\"3\"", "<scene><TNote objNum=\"3\" name=\"x>",
                               "<scene><TArea objNum=\"3\"><TNote/>", "<scene><!-- open",
                               "<scene GridX=\"4", "<scene><TNote objNum=\"3\"></TArea></scene>"};
    for (const QByteArray &text : cuts) {
        writeAll(file, text);
        bool ok = true;
        load(host, file, &ok);
        EXPECT_FALSE(ok) << text.constData();
    }
}

TEST(ProjectArchive, PiecesBlocksAndVerification)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zip");
    const QByteArray content = QByteArray("<scene>") + QByteArray(100000, 'x') + "</scene>";
    for (const QByteArray pw : {QByteArray(), QByteArray("secret")}) {
        ZipArchive::EntryWriter w("qProject", pw, 1);
        for (qsizetype at = 0; at < content.size(); at += 777)
            w.write(content.constData() + at, std::min<qsizetype>(777, content.size() - at));
        QByteArray archive;
        ASSERT_TRUE(w.finish(&archive, nullptr));
        writeAll(path, archive);
        EXPECT_EQ(ZipArchive::ReadEntry(path, "qProject", pw).data, content);
        const auto blocks = ZipArchive::ReadEntryInBlocks(path, "qProject", pw, 4096);
        ASSERT_TRUE(blocks.ok());
        EXPECT_EQ(blocks.blocks.size(), (content.size() + 4095) / 4096);
        EXPECT_EQ(blocks.blocks.join(), content);
        quint64 size = 0;
        quint32 crc = 0;
        EXPECT_EQ(ZipArchive::VerifyEntry(path, "qProject", pw, &size, &crc), ZipArchive::Status::Ok);
        EXPECT_EQ(size, quint64(content.size()));
        EXPECT_EQ(crc, w.crc());
        EXPECT_EQ(w.size(), quint64(content.size()));
        if (!pw.isEmpty())
            EXPECT_EQ(ZipArchive::VerifyEntry(path, "qProject", "wrong", &size, &crc),
                      ZipArchive::Status::WrongPassword);
    }
}

// A plain archive is read into the scene as it inflates: damage anywhere in
// it, also where only the CRC at the end can tell, still fails the load.
TEST_F(ProjectFileTest, DamageFoundWhileAPlainArchiveIsReadFailsTheLoad)
{
    fill(400);
    ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", false));
    const QByteArray good = readAll(file);
    const qsizetype directory = good.lastIndexOf("PK\x01\x02");
    ASSERT_GT(directory, 0);
    QByteArray badCrc = good;
    badCrc[directory + 16] = char(badCrc[directory + 16] ^ 0x5A);
    QByteArray badData = good;
    for (qsizetype i = directory / 2; i < directory / 2 + 16; ++i)
        badData[i] = char(badData[i] ^ 0xFF);
    for (const QByteArray &bytes : {badCrc, badData}) {
        writeAll(file, bytes);
        bool ok = true;
        load(host, file, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(logText().contains("Loading error. damaged archive")) << logText().right(300).toStdString();
    }
    writeAll(file, good);
    EXPECT_TRUE(load(host, file));
}

// Another writer's document in the archive (a declaration and a byte-order
// mark first) is read whole, as a plain file of it is.
TEST_F(ProjectFileTest, AnArchivedDocumentWithADeclarationLoads)
{
    fill();
    const QByteArray text = documentOf(*scene);
    const QByteArray expected = QByteArray(text).replace("priorParent=\"0\"", "priorParent=\"1\"");
    for (const QByteArray &start : {QByteArray("<?xml version=\"1.0\"?>\n"), QByteArray("\xEF\xBB\xBF")}) {
        QByteArray archive;
        ASSERT_TRUE(ZipArchive::BuildSingleEntry("qProject", start + text, {}, &archive, nullptr));
        writeAll(file, archive);
        auto loaded = load(host, file);
        ASSERT_TRUE(loaded) << start.constData();
        EXPECT_EQ(documentOf(*loaded), expected);
    }
}

namespace {

// Texts with everything a writer has to get right: markup characters, both
// quotes, tabs and line ends, Cyrillic, a character beyond the basic plane,
// controls and non-characters XML forbids, and a NUL that ends the value.
QString oddText(int i)
{
    QString t = QStringLiteral("№%1 <a href=\"x\">&amp;</a> 'it''s' > \tв\r\nстрока 😀 ").arg(i);
    t += QChar(0x01);
    t += QChar(0x1F);
    t += QChar(0xFFFE);
    t += QChar(0xFFFF);
    t += QChar(0xFFFD);
    if (i % 3 == 0)
        t += QChar(0) + QStringLiteral("after the NUL");
    return t;
}

} // namespace

// A save streams the document from the objects into the archive; what it
// writes is exactly the document the tree of the same scene serialises to.
TEST_F(ProjectFileTest, TheStreamedSaveWritesTheDocumentByteForByte)
{
    fill();
    const ObjectFactory &f = ObjectFactory::Instance();
    TArea *box = folder(root(), 20, 1, 12, 10, true);
    box->name = oddText(0);
    box->SetMemoText(oddText(1) + "\r\n" + QString(3000, 'm'));
    int i = 2;
    for (const QString &cls : f.ClassNames()) {
        TSceneObject *o = f.CreateForElement(*scene, cls, box, -1, (i % 6) * 2, (i / 6) * 2);
        ASSERT_TRUE(o) << cls.toStdString();
        o->name = oddText(i);
        if (auto *n = dynamic_cast<TNotedObject *>(o))
            n->SetMemoText(oddText(i + 100) + "\r\n" + oddText(i + 200));
        if (auto *e = dynamic_cast<TEventObject *>(o)) {
            e->StartDate = 45000.5 + i;
            e->RemindOn = e->StartDate - 1.0 / 96;
        }
        if (auto *l = dynamic_cast<TLinkObject *>(o))
            l->SetPath(QStringLiteral("folder & <sub>/") + oddText(i).left(12));
        ++i;
    }
    // Objects inside a contact, as tasks of a person are.
    auto *person = static_cast<TContainerObject *>(f.CreateForElement(*scene, "TContact", root(), -1, 40, 1));
    f.CreateForElement(*scene, "TEventTask", person, -1, 0, 0)->name = oddText(99);
    scene->Scale = 1.25;

    const QByteArray tree = documentOf(*scene);
    ASSERT_TRUE(tree.contains("&lt;a href=&quot;x&quot;")); // the odd texts got in
    for (const QString &password : {QString(), QStringLiteral("пароль")}) {
        host.SetProjectPassword(password);
        ASSERT_TRUE(ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true));
        const auto r = ZipArchive::ReadEntry(file, "qProject", password.toUtf8());
        ASSERT_TRUE(r.ok()) << password.toStdString();
        EXPECT_EQ(r.encrypted, !password.isEmpty());
        EXPECT_EQ(r.data.toStdString(), tree.toStdString()) << password.toStdString();
    }
}
