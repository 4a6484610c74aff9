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

class SampleProjectTest : public scene_test::SceneFixture {};

TEST_F(SampleProjectTest, LoadsWithEveryKindOfItem)
{
    const QString file = TestEnv::buildBin() + "/Documents/Sample Project.qvx";
    ASSERT_TRUE(QFileInfo::exists(file)) << "the build writes " << file.toStdString();
    const std::unique_ptr<IFileOperations> disk = createDesktopFileOperations();
    IFileOperations *saved = RecordHooks().files;
    RecordHooks().files = disk.get();
    fakes.project.filesFolder = TestEnv::buildBin() + "/Documents/Sample Project.files/";

    IProjectFileHost host;
    ProjectFile reader(*scene, host);
    ASSERT_TRUE(reader.LoadFromFile(file, false));

    std::map<std::string, int> classes;
    bool repeatedReminder = false, fileThere = false;
    for (int n = 1; n <= scene->MaxObjNum(); ++n) {
        TSceneObject *o = scene->Object(n);
        if (!o)
            continue;
        ++classes[o->ClassName()];
        if (auto *r = dynamic_cast<TRepeatedEvent *>(o); r && std::string(o->ClassName()) == "TEventPrompt")
            repeatedReminder |= r->IsRepeating();
        if (auto *f = dynamic_cast<TFile *>(o))
            fileThere |= f->TargetExists;
    }
    RecordHooks().files = saved;

    for (const char *cls : {"TArea", "TNote", "TEventFlag", "TEventPrompt", "TEventTask",
                            "TEventHoliday", "TContact", "TIndividuality", "TFile"})
        EXPECT_GE(classes[cls], 1) << cls;
    EXPECT_GE(classes["TArea"], 6 + 2) << "the six system folders and two folders of our own";
    EXPECT_TRUE(repeatedReminder);
    EXPECT_TRUE(fileThere) << "the linked file is shipped in the project's files folder";
}

} // namespace
