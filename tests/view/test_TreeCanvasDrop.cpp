// Object-tree nodes dragged onto the render panel: drop events as the panel
// receives them, with the tree's own drag data.
#include "hit_fixture.h"

#include "scene/RecordsHooks.h"
#include "scene/Tasks.h"
#include "view/canvas/CanvasInput.h"
#include "view/commands/ObjectCommands.h"
#include "view/canvas/TreeCanvasDrop.h"
#include "view/timeline/Timeline.h"
#include "view/tree/ObjectTrees.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cmath>

namespace {

// Gives the timeline the left edge and width of the layout's timeline pane; the layout pointer
// must be set before the timeline is built, as SetUp does.
struct PaneHost : ITimelineHost {
    const TSceneLayout *layout = nullptr;
    int PaneLeft() const override { return layout->TimelineLeft; }
    int PaneWidth() const override { return layout->TimelineWidth(); }
};

// Day-scale snapping for the dates the drops set.
struct DayScale : IRecordSettings {
    // Level 3 is also set on the timeline itself, so record snapping and the timeline agree on the
    // scale.
    int TimelineScaleLevel() const override { return 3; }
};

class TreeCanvasDropTest : public HitFixture {
protected:
    PaneHost host;
    DayScale dayScale;
    IRecordSettings *previous = nullptr;
    IObjectCommandsHost commandsHost;
    TMouseVars vars;
    std::unique_ptr<TTimeline> timeline;
    std::unique_ptr<TObjectCommands> commands;
    std::unique_ptr<TCanvasInput> input;
    std::unique_ptr<TObjectTreeModel> model;
    std::unique_ptr<TObjectTreeView> tree, eventsList;
    std::unique_ptr<TObjectTreeModel> eventsModel;
    std::unique_ptr<QWidget> panel;
    TTreeCanvasDrop *drop = nullptr;
    QObject *source = nullptr; // the widget the next drag comes from
    double day0 = 0;

    void SetUp() override
    {
        HitFixture::SetUp();
        // The record settings hook is global, so the one in place is kept and put back in
        // TearDown.
        previous = RecordHooks().settings;
        RecordHooks().settings = &dayScale;
        layout.SetMode(TSceneLayout::ModeStacked);
        host.layout = &layout;
        timeline = std::make_unique<TTimeline>(*scene->Hooks().clock, host);
        timeline->Events().SetScene(scene.get());
        timeline->ScaleLevel = 3;
        // The visible range is exactly one day from day0, so a fraction of the timeline's width is
        // that fraction of the day.
        day0 = TimelineDays::ToLinear(46000);
        timeline->VisStartTime = timeline->VisStartTimeTarget = day0;
        timeline->VisEndTime = timeline->VisEndTimeTarget = day0 + 1;
        commands = std::make_unique<TObjectCommands>(*scene, settings, commandsHost);
        // The canvas input holds references to the scene, layout, timeline, its events and the
        // commands, so those are built before it.
        input = std::make_unique<TCanvasInput>(*scene, layout, vars, *timeline, timeline->Events(), *commands,
                                               [] {});
        // Two trees share the scene: the main tree, whose drags the panel takes, and the events
        // list, whose drags it must refuse.
        model = std::make_unique<TObjectTreeModel>(TObjectTreeModel::Kind::MainTree);
        model->SetScene(scene.get());
        tree = std::make_unique<TObjectTreeView>(model.get());
        eventsModel = std::make_unique<TObjectTreeModel>(TObjectTreeModel::Kind::EventsList);
        eventsModel->SetScene(scene.get());
        eventsList = std::make_unique<TObjectTreeView>(eventsModel.get());
        panel = std::make_unique<QWidget>();
        panel->resize(1000, 800);
        drop = new TTreeCanvasDrop(*scene, layout, *input, *panel);
        // Synthetic drop events have no real drag source, so the source is read from the fixture;
        // tests set it to stand for another widget or for none.
        drop->SourceOf = [this](const QDropEvent &) { return source; };
        source = tree.get();
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the panel first, views before their models, the input
        // before the commands and timeline it refers to, then the previous hook is restored.
        panel.reset();
        eventsList.reset();
        eventsModel.reset();
        tree.reset();
        model.reset();
        input.reset();
        commands.reset();
        timeline.reset();
        RecordHooks().settings = previous;
        HitFixture::TearDown();
    }
    // The tree's own drag data for these objects, in this order.
    std::unique_ptr<QMimeData> dragOf(std::initializer_list<TSceneObject *> objects)
    {
        // Refill first, so objects made after SetUp have rows that IndexOf can find; each object
        // adds its column 0 and column 1 indexes.
        model->Refill();
        QModelIndexList indexes;
        for (TSceneObject *o : objects)
            indexes << model->IndexOf(*o) << model->IndexOf(*o, 1);
        return std::unique_ptr<QMimeData>(model->mimeData(indexes));
    }
    // Enter, move and drop at a panel pixel, as the panel gets them; whether
    // the drag was taken.
    bool dragTo(const QMimeData &data, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.get(), &enter);
        QDragMoveEvent over(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.get(), &over);
        QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.get(), &dropped);
        // A drag counts as taken only if the panel accepts all three events; a refusal at any step
        // gives false.
        return enter.isAccepted() && over.isAccepted() && dropped.isAccepted();
    }
    // Cells are 40 units apiece, aimed 10 in from the cell's corner through the fixture's px and
    // py: cell(4, 4) asks for px(170) and py(170).
    QPoint cell(int col, int row) const { return QPoint(px(col * 40 + 10), py(row * 40 + 10)); }
};

TEST_F(TreeCanvasDropTest, TwoNodesOnAnOccupiedCellGoToTheNearestFreeOneAndBesideIt)
{
    // Cell (4, 4) is taken, so the first dragged node cannot land on it.
    note(4, 4);
    TNote *a = note(10, 10), *b = note(14, 2);
    auto data = dragOf({a, b});
    ASSERT_TRUE(dragTo(*data, cell(4, 4)));
    EXPECT_NE(QPoint(a->x1(), a->y1()), QPoint(4, 4));
    // The larger of the two offsets is at most one, so a lands on one of the eight cells around
    // (4, 4); b lands on a cell around a, but not on a's own.
    EXPECT_LE(std::max(std::abs(a->x1() - 4), std::abs(a->y1() - 4)), 1);
    EXPECT_NE(QPoint(b->x1(), b->y1()), QPoint(a->x1(), a->y1()));
    EXPECT_LE(std::max(std::abs(b->x1() - a->x1()), std::abs(b->y1() - a->y1())), 1);
}

TEST_F(TreeCanvasDropTest, AFreeCellTakesTheFirstNodeAsItIs)
{
    TArea *f = folder(0, 0, true, 8, 8);
    TNote *n = note(1, 1, f);
    auto data = dragOf({n});
    // A note in a folder, dropped on a free cell, leaves the folder for the root and takes that
    // cell exactly.
    ASSERT_TRUE(dragTo(*data, cell(12, 3)));
    EXPECT_EQ(n->parent(), root());
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(12, 3));
}

TEST_F(TreeCanvasDropTest, OnlyTheObjectTreesDragsAreTaken)
{
    TNote *n = note(10, 10);
    auto data = dragOf({n});
    // The same data coming from the events list, or from no widget, is refused and the note stays
    // put.
    for (QObject *other : {static_cast<QObject *>(eventsList.get()), static_cast<QObject *>(nullptr)}) {
        source = other;
        EXPECT_FALSE(dragTo(*data, cell(3, 3)));
        EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(10, 10));
    }
    // Other data from the tree, or a point on no pane, is refused too.
    source = tree.get();
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_FALSE(dragTo(text, cell(3, 3)));
    // A point two pixels below the splitter's top is on neither pane.
    EXPECT_FALSE(dragTo(*data, QPoint(500, layout.SplitterTop + 2)));
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(10, 10));
}

TEST_F(TreeCanvasDropTest, ObjectsGoneSinceTheDragStartedAreSkipped)
{
    TNote *gone = note(10, 10), *kept = note(11, 10);
    auto data = dragOf({gone, kept});
    // One object is deleted for good after its drag data was made; the drop is still taken, and
    // the remaining node, now the first, lands on the cell itself.
    gone->Delete(true);
    ASSERT_TRUE(dragTo(*data, cell(3, 3)));
    EXPECT_EQ(QPoint(kept->x1(), kept->y1()), QPoint(3, 3));
}

TEST_F(TreeCanvasDropTest, EventsDroppedOnTheTimelineTakeThePointersDateAndRow)
{
    TCreateArgs a;
    a.parent = root();
    a.x = 1, a.y = 1;
    auto *t1 = scene->Make<TEventTask>(a);
    a.x = 2;
    auto *t2 = scene->Make<TEventTask>(a);
    TNote *n = note(5, 5);
    auto data = dragOf({t1, n, t2});
    // 14:20 of the first day snaps to the next midnight at a day scale.
    const int x = layout.TimelineLeft + int(std::lround((14 * 60 + 20) / 1440.0 * layout.TimelineWidth()));
    const int y = layout.TimelineTop + 23 + 3 * 24;
    // 14:20 is 860 of the day's 1440 minutes, about 0.597 of the pane's width: on a 1000-pixel
    // pane the point is 597 pixels in from its left.
    ASSERT_TRUE(layout.InTimelinePane(x, y));
    ASSERT_TRUE(dragTo(*data, QPoint(x, y)));
    for (TEventTask *t : {t1, t2}) {
        EXPECT_NEAR(TimelineDays::ToLinear(t->StartDate) - day0, 1, 1e-6);
        // The expected row comes from the input's own mapping of y, so the test does not depend on
        // row heights; both tasks get the same date and row.
        EXPECT_EQ(t->timelineY, input->PointerRow(y));
    }
    // Nothing moves on the field.
    EXPECT_EQ(QPoint(t1->x1(), t1->y1()), QPoint(1, 1));
    // The note is no event, so the timeline drop leaves it alone.
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(5, 5));
}

} // namespace
