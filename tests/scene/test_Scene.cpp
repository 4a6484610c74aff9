#include "scene_fixture.h"

using namespace scene_test;

class SceneTest : public SceneFixture {};

TEST_F(SceneTest, NewProjectHasOnlyTheRoot)
{
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(scene->ObjectCount(), 1);
    EXPECT_EQ(root()->objNum(), 1);
    EXPECT_EQ(root()->SystemKind(), TSystemFolderKind::ProjectRoot);
    EXPECT_EQ(root()->Kind(), TObjectKind::ProjectRoot);
    EXPECT_FALSE(root()->expanded);
    EXPECT_EQ(scene->LastObjNum, -1);
    EXPECT_EQ(scene->TopContainer(), root());
    EXPECT_EQ(scene->CurrentContainer(), root());
    EXPECT_EQ(root()->name, QStringLiteral("Проект"));
}
