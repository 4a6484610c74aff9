// The links' icons made again from their paths: when the main window loads the
// tree icons again (the options dialog closed) and after attaching, through the
// window's own object commands host.
#include "view/drawing/LinkIconRebuild.h"
#include "../support/TestEnv.h"
#include "foundation/ProgramFolders.h"
#include "scene/Links.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/drawing/IconSets.h"
#include "view/window/MainWindow.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/tree/ObjectTrees.h"
#include "view/window/ToolsPanel.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LinkIconRebuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitProgramPaths(TestEnv::buildBin());
        window = std::make_unique<TFormMain>(QStringList());
        window->CreateScene();
        ASSERT_TRUE(dir.isValid());
        writeFile("report.txt");
        writeFile("photo.png");
        QDir().mkpath(dir.filePath("papers"));
    }
    void writeFile(const char *name)
    {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    TShortCut *shortcut(const QString &path, int x)
    {
        TCreateArgs a;
        a.x = x;
        a.y = 1;
        a.name = path;
        a.parent = window->Scene().RootContainer();
        return window->Scene().Make<TShortCut>(a);
    }
    QTemporaryDir dir;
    std::unique_ptr<TFormMain> window;
};

TEST_F(LinkIconRebuild, ReloadingTheTreeIconsGivesEveryLinkItsIconsFromItsPath)
{
    TShortCut *text = shortcut(dir.filePath("report.txt"), 1);
    TShortCut *folder = shortcut(dir.filePath("papers"), 3);
    TShortCut *gone = shortcut(dir.filePath("gone.zip"), 5);
    ASSERT_TRUE(text && folder && gone);
    ASSERT_EQ(text->SceneIconIndex, 22);
    const int kTextKind = 22, kFolderKind = 24, kArchiveKind = 16, kImageKind = 17;

    // Stale numbers, and a target whose kind changed under the link.
    text->SceneIconIndex = 3;
    text->TreeIconIndex = 9;
    folder->SceneIconIndex = kTextKind;
    gone->path = dir.filePath("photo.png");
    gone->SceneIconIndex = kArchiveKind;
    window->RepaintTreeIcons();

    EXPECT_EQ(text->SceneIconIndex, kTextKind);
    EXPECT_EQ(folder->SceneIconIndex, kFolderKind);
    EXPECT_EQ(gone->SceneIconIndex, kImageKind);
    // Each existing target has its own small icon in the tree, in the order of
    // the object table, and the tree shows it.
    const TIconSets &sets = window->Graph().IconSets;
    ASSERT_EQ(sets.TreeFileIcons.size(), 3u);
    EXPECT_EQ(sets.FileIcons32.Count(), 3);
    EXPECT_EQ(text->TreeIconIndex, LinkIcons::kTreeFileIconBase + 0);
    EXPECT_EQ(folder->TreeIconIndex, LinkIcons::kTreeFileIconBase + 1);
    EXPECT_EQ(gone->TreeIconIndex, LinkIcons::kTreeFileIconBase + 2);
    TTrees *trees = TreesOf(window.get());
    ASSERT_NE(trees, nullptr);
    ASSERT_TRUE(trees->iconFor);
    EXPECT_TRUE(trees->iconFor(text->TreeIconIndex).isValid());
    EXPECT_FALSE(trees->iconFor(LinkIcons::kTreeFileIconBase + 3).isValid());

    // A second reload makes the same lists again rather than adding to them.
    window->RepaintTreeIcons();
    EXPECT_EQ(sets.TreeFileIcons.size(), 3u);
    EXPECT_EQ(folder->TreeIconIndex, LinkIcons::kTreeFileIconBase + 1);

    // A target that went keeps the tree's default icon and its kind's icon.
    ASSERT_TRUE(QFile::remove(dir.filePath("report.txt")));
    window->RepaintTreeIcons();
    EXPECT_EQ(text->SceneIconIndex, kTextKind);
    EXPECT_EQ(text->TreeIconIndex, 0);
    EXPECT_EQ(folder->TreeIconIndex, LinkIcons::kTreeFileIconBase + 0);
}

TEST_F(LinkIconRebuild, AttachingKeepsTheKindsIconOfEveryLink)
{
    // The rebuild after attaching once put the file icon list's numbers (0, 1,
    // ...) in place of the kinds' icons, so every link drew a wrong icon.
    TShortCut *text = shortcut(dir.filePath("report.txt"), 1);
    TShortCut *image = shortcut(dir.filePath("photo.png"), 3);
    ASSERT_TRUE(text && image);
    ASSERT_NE(window->ObjectCommands(), nullptr);
    window->ObjectCommands()->Host().RebuildFileIcons();
    EXPECT_EQ(text->SceneIconIndex, 22);
    EXPECT_EQ(image->SceneIconIndex, 17);
    EXPECT_EQ(text->TreeIconIndex, LinkIcons::kTreeFileIconBase + 0);
    EXPECT_EQ(image->TreeIconIndex, LinkIcons::kTreeFileIconBase + 1);
}

} // namespace
