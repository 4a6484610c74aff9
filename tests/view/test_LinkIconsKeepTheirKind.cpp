// Fetching the desktop's icons of the links again, as every attach does,
// leaves the work field drawing each link with the icon of its file's kind.
#include "renderer_fixture.h"

#include "scene/Links.h"
#include "view/drawing/LinkIconRebuild.h"

#include <QFile>

namespace {

TEST(LinkFileIcons, FetchingTheDesktopsIconsAgainLeavesEveryLinkItsDrawnIcon)
{
    if (!GeneratedArtRenderer::Present())
        GTEST_SKIP() << "no generated art in " << GeneratedArtRenderer::Data().toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    GeneratedArtRenderer art;
    ASSERT_TRUE(art.graph.Start());
    TShortCut *present = art.Make<TShortCut>(file, 1, 1);
    TShortCut *missing = art.Make<TShortCut>(dir.filePath(QStringLiteral("gone.txt")), 3, 1);
    ASSERT_TRUE(present && missing);
    present->TargetExists = true;
    missing->TargetExists = true;
    const int kind = present->SceneIconIndex;
    const QString name = present->iconName;
    const QImage before = art.DrawObjects(QSize(250, 150));

    // Twice, as two attaches do: each time the list starts empty.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        LinkIcons::Rebuild(art.scene, art.graph);
        EXPECT_EQ(art.graph.IconSets.FileIcons32.Count(), 1) << "one icon for the one existing target";
        EXPECT_EQ(present->SceneIconIndex, kind);
        EXPECT_EQ(missing->SceneIconIndex, kind);
        EXPECT_EQ(present->iconName, name);
        EXPECT_TRUE(art.DrawObjects(QSize(250, 150)) == before) << "the same icons at the same cells";
    }
}

} // namespace
