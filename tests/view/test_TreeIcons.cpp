// The tree icon list and the main window's answers to the scene's view
// questions (pane sizes, pointer, breadcrumb widths, tree icon indexes).
#include "chrome_fixture.h"
#include "view/canvas/MainSceneView.h"
#include "view/drawing/TreeIcons.h"

#include <QFile>

namespace {

// Stored as blue C8, green DA, red E8, so the background reads back from a QImage as ARGB
// 0xFFE8DAC8, with red and blue swapped.
constexpr quint32 kListColour = 0x00C8DAE8; // $00BBGGRR

// An ASSERT inside this void helper returns only from the helper, but the failure is still
// recorded against the calling test.
void writePng(const QString &path, QRgb argb, QSize size = QSize(18, 18))
{
    QImage im(size, QImage::Format_ARGB32);
    im.fill(argb);
    ASSERT_TRUE(im.save(path));
}

class TreeIconsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root;
    // Every icon folder exists, so each test adds only the files it needs, and the empty folders
    // add no names.
    void SetUp() override
    {
        root = dir.path() + QStringLiteral("/Icons/");
        for (const char *f : {"SmallSystem", "SmallFolders", "SmallNotes", "SmallEvents", "SmallEventsReminder",
                              "SmallEventsTasks", "SmallContacts"})
            QDir().mkpath(root + QLatin1String(f));
    }
    QString in(const char *folder, const QString &file) const { return root + QLatin1String(folder) + '/' + file; }
};

} // namespace

TEST_F(TreeIconsTest, FoldersLoadInTheirOrderEachSortedOrdinallyWithFadedTaskVariants)
{
    writePng(in("SmallSystem", "b.png"), 0xFF0000FF);
    writePng(in("SmallSystem", "Z.png"), 0xFF00FF00);
    writePng(in("SmallSystem", "A.png"), 0xFFFF0000);
    writePng(in("SmallContacts", "Contact.png"), 0xFF112233);
    writePng(in("SmallEventsTasks", "Task.png"), 0xFF804020);
    TTreeIcons icons;
    icons.Load(root, kListColour);
    // Folders load in the fixed folder order, not disk order. SmallSystem's names sorted by byte
    // value put 'A' and 'Z' before 'b'. Then come the task and its faded '_Alpha' copy, then the
    // contact.
    EXPECT_EQ(icons.Names(), QStringList({"A", "Z", "b", "Task", "Task_Alpha", "Contact"}));
    EXPECT_EQ(icons.Index(QStringLiteral("b")), 2);
    EXPECT_EQ(icons.Index(QStringLiteral("Contact")), 5);
    // An unknown name falls back to index 0.
    EXPECT_EQ(icons.Index(QStringLiteral("missing")), 0);
    for (int i = 0; i < icons.Count(); ++i)
        EXPECT_EQ(icons.Image(i).size(), QSize(TTreeIcons::kWidth, TTreeIcons::kHeight));
    // Drawn at the tile's top left; the strip beside the 18-px art keeps the
    // lists' colour.
    EXPECT_EQ(icons.Image(0).pixel(0, 0), 0xFFFF0000);
    // Column 19 lies past the 18 px of art, so it holds the list colour.
    EXPECT_EQ(icons.Image(0).pixel(19, 0), 0xFFE8DAC8);
    // The faded variant: half the alpha over the lists' colour.
    const QColor faded = icons.Image(4).pixelColor(0, 0);
    // Task red 0x80 at alpha 127 over list red 0xE8 at 128 gives (128·127 + 232·128)/255 = 180;
    // the tolerance of 2 covers rounding in the blend.
    EXPECT_NEAR(faded.red(), (0x80 * 127 + 0xE8 * 128) / 255, 2);
    EXPECT_NEAR(faded.blue(), (0x20 * 127 + 0xC8 * 128) / 255, 2);
}

TEST_F(TreeIconsTest, AFolderOfManyFilesLoadsThreeHundredAndAnUnreadableFileKeepsItsPlace)
{
    for (int i = 0; i < 350; ++i)
        writePng(in("SmallFolders", QStringLiteral("F%1.png").arg(i, 3, 10, QLatin1Char('0'))), 0xFF000000 + i);
    QFile bad(in("SmallNotes", QStringLiteral("Broken.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a png");
    bad.close();
    writePng(in("SmallNotes", QStringLiteral("Good.png")), 0xFF00FF00);
    TTreeIcons icons;
    icons.Load(root, kListColour);
    // 300 icons come from SmallFolders, then both SmallNotes files, the broken one included.
    ASSERT_EQ(icons.Count(), 302);
    QStringList folders = icons.Names().mid(0, 300);
    QStringList sorted = folders;
    // The 300 kept names must already be in byte-wise UTF-8 order.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    EXPECT_EQ(folders, sorted);
    EXPECT_EQ(icons.Index(QStringLiteral("Broken")), 300);
    // The broken file still gets a plain list-colour tile, so Good's index stays at 301.
    EXPECT_EQ(icons.Image(300).pixel(5, 5), 0xFFE8DAC8); // a plain tile
    EXPECT_EQ(icons.Index(QStringLiteral("Good")), 301);
}

TEST_F(TreeIconsTest, AnEarlierFolderKeepsItsNameAndLoadingAgainStartsOver)
{
    writePng(in("SmallSystem", "Same.png"), 0xFF0000FF);
    writePng(in("SmallNotes", "Same.png"), 0xFF00FF00);
    TTreeIcons icons;
    icons.Load(root, kListColour);
    // A second Load starts over; appending would leave four entries.
    icons.Load(root, kListColour);
    EXPECT_EQ(icons.Count(), 2);
    // Both files keep a slot, but the name resolves to SmallSystem's, the folder loaded first.
    EXPECT_EQ(icons.Index(QStringLiteral("Same")), 0);
}

// ---------------------------------------------------------------- scene view

class MainSceneViewTest : public ChromeTest {};

TEST_F(MainSceneViewTest, PaneSizesFollowTheLayoutOnceThePanelHasASize)
{
    TSceneLayout fresh{TSceneLayout::ModeStacked, 0.6};
    TMainSceneView before(fresh);
    // A bare ISceneView gives the fallback answers expected until the layout has a display size.
    const ISceneView defaults;
    EXPECT_FALSE(before.HasPaneLayout());
    EXPECT_EQ(before.FieldWidth(), defaults.FieldWidth());
    EXPECT_EQ(before.RenderPanelSize(), defaults.RenderPanelSize());

    layout.SetDisplaySize(QSize(1000, 700));
    TMainSceneView view(layout);
    EXPECT_TRUE(view.HasPaneLayout());
    EXPECT_EQ(view.RenderPanelSize(), QSize(1000, 700));
    EXPECT_EQ(view.DisplaySize(), QSize(1000, 700));
    EXPECT_EQ(view.FieldWidth(), layout.FieldWidth());
    EXPECT_EQ(view.FieldHeight(), layout.FieldHeight());
    EXPECT_LT(view.FieldHeight(), 700); // the timeline takes the rest
    EXPECT_EQ(view.MousePos(), QPointF(0, 0));
    // The pointer comes from a replaceable callback; with none set, the view answers the origin.
    view.mousePos = [] { return QPointF(12, 34); };
    EXPECT_EQ(view.MousePos(), QPointF(12, 34));
}

TEST_F(MainSceneViewTest, TheSceneSizesItsRootAndLimitsItsZoomByTheRealPanes)
{
    layout.SetDisplaySize(QSize(1200, 900));
    TMainSceneView view(layout);
    // The fixture's scene is detached before it is destroyed. A fresh one is then attached
    // together with this view, so it sizes itself from the view's panes.
    graph->AttachScene(nullptr);
    scene.reset();
    scene = std::make_unique<TScene>(SceneHooks());
    graph->AttachScene(scene.get(), &view);
    scene->NewProject();
    TContainerObject *root = scene->RootContainer();
    ASSERT_NE(root, nullptr);
    // Integer division of the 1200-px width by the grid step, plus one cell for any remainder.
    EXPECT_EQ(root->sizeX, 1200 / scene->GridX + 1);
    // Zoomed far out, the root field still covers the field pane.
    scene->SetTargetScale(0.01);
    // The requested 0.01 is clamped so that scale × grid step × largest window size still reaches
    // each pane dimension; 1e-9 absorbs rounding.
    EXPECT_GE(scene->TargetScale * scene->GridX * scene->MaxWindowSizeX, layout.FieldWidth() - 1e-9);
    EXPECT_GE(scene->TargetScale * scene->GridY * scene->MaxWindowSizeY, layout.FieldHeight() - 1e-9);
    graph->AttachScene(nullptr);
}
