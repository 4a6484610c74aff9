// The breadcrumb bar plans which entries fit from widths the scene keeps; they
// must be measured in the font the bar then draws with, or the plan elides
// entries that fit (or lets texts run under the "go back" end).
#include "graph_fixture.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class BreadcrumbWidthTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakePanel panel;
    RecordingDevice device;
    FakeErrorBox errorBox;
    std::unique_ptr<TFormGraph> graph;
    std::unique_ptr<TScene> scene;

    void SetUp() override
    {
        const QString data = dir.path() + QStringLiteral("/Data/");
        // Glyphs 6 pixels wide: unlike the scene's stand-in of 7 per character.
        ArtFixture::WriteArchives(data);
        TFormGraphOptions o;
        o.device = &device;
        o.errorBox = &errorBox;
        o.dataFolder = data;
        graph = std::make_unique<TFormGraph>(panel, o);
        scene = std::make_unique<TScene>();
        graph->AttachScene(scene.get());
    }
    void TearDown() override
    {
        graph.reset();
        scene.reset();
    }
};

TEST_F(BreadcrumbWidthTest, MeasuredInTheNoticeFontOnceTheArtIsLoaded)
{
    const QString text = QStringLiteral("Holiday plans / ");
    ISceneView &view = *scene->Hooks().view;
    EXPECT_DOUBLE_EQ(view.BreadcrumbTextWidth(text), 7.0 * text.size()) << "no fonts yet";

    ASSERT_TRUE(graph->Start());
    const kit::BitmapFont *font = graph->Fonts.Font(graph->NoticeFont);
    ASSERT_TRUE(font);
    const double measured = font->TextWidth(text);
    ASSERT_NE(measured, 7.0 * text.size());
    EXPECT_DOUBLE_EQ(view.BreadcrumbTextWidth(text), measured);

    // The widths the scene keeps for its bar come from the same measure.
    TCreateArgs a;
    a.x = 1;
    a.y = 1;
    a.name = QStringLiteral("Holiday plans");
    a.parent = scene->RootContainer();
    a.expanded = true;
    a.sizeX = 4;
    a.sizeY = 3;
    TArea *box = scene->Make<TArea>(a);
    ASSERT_TRUE(box);
    scene->EnterContainer(box);
    ASSERT_EQ(scene->BreadcrumbObject(0), box->objNum());
    EXPECT_EQ(scene->BreadcrumbWidth(0), int(measured));
}

} // namespace
