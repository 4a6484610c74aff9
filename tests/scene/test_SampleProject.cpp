// The sample project that the build writes and a first start copies: it must
// load in this program and show every kind of item a new user meets.
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/ProjectFile.h"
#include "scene/RecordsHooks.h"
#include "scene/SceneObject.h"
#include "scene_fixture.h"
#include "platform/FileOperations.h"
#include "support/TestEnv.h"
#include <QFileInfo>
#include <map>

namespace {

// Loads a sample project from the build's output into the fixture's scene. For the load, the
// record hooks use desktop file operations, and TearDown restores the hooks that were there
// before.
class SampleProjectTest : public scene_test::SceneFixture {
protected:
    // Loads the sample written into that folder below the build's bin/.
    void load(const QString &folder)
    {
        // The folder argument starts and ends with a slash, so it can be joined directly between
        // the bin path and the file name.
        const QString file = TestEnv::buildBin() + folder + "Sample Project.qvx";
        ASSERT_TRUE(QFileInfo::exists(file)) << "the build writes " << file.toStdString();
        // Real disk operations let file links resolve against the files folder set on the next
        // line.
        RecordHooks().files = disk.get();
        fakes.project.filesFolder = TestEnv::buildBin() + folder + "Sample Project.files/";
        IProjectFileHost host;
        ProjectFile reader(*scene, host);
        ASSERT_TRUE(reader.LoadFromFile(file, false));
    }
    // Restores the saved hooks before the base teardown, so later tests see the original file
    // operations.
    void TearDown() override
    {
        RecordHooks().files = saved;
        scene_test::SceneFixture::TearDown();
    }
    const std::unique_ptr<IFileOperations> disk = createDesktopFileOperations();
    // Captured when the fixture is constructed, before load replaces it.
    IFileOperations *saved = RecordHooks().files;
};

TEST_F(SampleProjectTest, LoadsWithEveryKindOfItem)
{
    ASSERT_NO_FATAL_FAILURE(load("/Documents/"));

    std::map<std::string, int> classes;
    bool repeatedReminder = false, fileThere = false;
    // Object numbers can have gaps, so null objects are skipped.
    for (int n = 1; n <= scene->MaxObjNum(); ++n) {
        TSceneObject *o = scene->Object(n);
        if (!o)
            continue;
        ++classes[o->ClassName()];
        // Only TEventPrompt objects count toward the repeating-reminder check, even though other
        // classes also derive from TRepeatedEvent.
        if (auto *r = dynamic_cast<TRepeatedEvent *>(o); r && std::string(o->ClassName()) == "TEventPrompt")
            repeatedReminder |= r->IsRepeating();
        // It is enough that one linked file reports that its target exists.
        if (auto *f = dynamic_cast<TFile *>(o))
            fileThere |= f->TargetExists;
    }
    for (const char *cls : {"TArea", "TNote", "TEventFlag", "TEventPrompt", "TEventTask",
                            "TEventHoliday", "TContact", "TIndividuality", "TFile"})
        EXPECT_GE(classes[cls], 1) << cls;
    EXPECT_GE(classes["TArea"], 6 + 2) << "the six system folders and two folders of our own";
    EXPECT_TRUE(repeatedReminder);
    EXPECT_TRUE(fileThere) << "the linked file is shipped in the project's files folder";
}

// The first start copies the sample of the user's language: its system
// folders and the support contact are named in that language.
TEST_F(SampleProjectTest, EachLanguagesSampleNamesItsSystemFoldersInThatLanguage)
{
    // Each case gives a sample folder, the expected name for each listed system folder kind and
    // the name of the support contact.
    const struct {
        const char *folder;
        std::map<int, QString> names;
        const char *support;
    } cases[] = {
        {"/Data/Samples/English/",
         {{TSystemFolderKind::Contacts, "People"}, {TSystemFolderKind::Tasks, "Tasks"},
          {TSystemFolderKind::Notes, "Notes"}, {TSystemFolderKind::Reminders, "Reminders"},
          {TSystemFolderKind::Events, "Events"}, {TSystemFolderKind::RecycleBin, "Recycle Bin"}},
         "Quorvane support"},
        {"/Data/Samples/Russian/",
         {{TSystemFolderKind::Contacts, "Люди"}, {TSystemFolderKind::Tasks, "Задачи"},
          {TSystemFolderKind::Notes, "Заметки"}, {TSystemFolderKind::Reminders, "Напоминания"},
          {TSystemFolderKind::Events, "События"}, {TSystemFolderKind::RecycleBin, "Корзина"}},
         "Поддержка Quorvane"},
        // The documents folder's copy, for a language without a sample, is English.
        {"/Documents/",
         {{TSystemFolderKind::Contacts, "People"}, {TSystemFolderKind::RecycleBin, "Recycle Bin"}},
         "Quorvane support"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        // NewProject clears the scene before each load, so objects from the previous case are not
        // counted.
        scene->NewProject();
        ASSERT_NO_FATAL_FAILURE(load(QString::fromLatin1(c.folder)));
        std::map<int, QString> found;
        bool support = false;
        for (int n = 1; n <= scene->MaxObjNum(); ++n)
            if (TSceneObject *o = scene->Object(n)) {
                // Only the kinds listed for the case are recorded, and a later object of the same
                // kind overwrites an earlier one.
                if (c.names.count(o->SystemKind()))
                    found[o->SystemKind()] = o->GetName();
                // The expected contact name is UTF-8 and must match the object's name exactly.
                support |= o->GetName() == QString::fromUtf8(c.support);
            }
        // A kind that was never found reads as an empty name and fails with its kind number.
        for (const auto &[kind, name] : c.names)
            EXPECT_EQ(found[kind].toStdString(), name.toStdString()) << "system folder kind " << kind;
        EXPECT_TRUE(support) << c.support;
    }
}

} // namespace
