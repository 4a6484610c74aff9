// The cursor wrap while a pane is panned: where the cursor jumps, and that the
// jump itself scrolls nothing while the pan goes on.
#include "hit_fixture.h"

#include "view/canvas/CanvasInput.h"
#include "view/commands/ObjectCommands.h"
#include "view/timeline/Timeline.h"

#include <optional>

namespace {

const QRect kBounds(QPoint(100, 200), QPoint(900, 700));

TEST(PanCursorWrap, EdgesJumpToTheOtherSide)
{
    struct Case {
        QPoint at;
        std::optional<QPoint> to;
    } cases[] = {
        {{899, 400}, QPoint(103, 400)}, // right edge (one pixel before it counts)
        {{950, 400}, QPoint(103, 400)},
        {{101, 400}, QPoint(897, 400)}, // left edge
        {{500, 699}, QPoint(500, 203)}, // bottom
        {{500, 200}, QPoint(500, 697)}, // top: only on it or above
        {{899, 699}, QPoint(103, 203)}, // a corner wraps both ways
        {{898, 400}, std::nullopt},
        {{102, 698}, std::nullopt},
        {{500, 201}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TCanvasInput::WrapPoint(c.at, kBounds), c.to) << c.at.x() << "," << c.at.y();
    // A room too small to wrap in leaves the cursor alone.
    EXPECT_EQ(TCanvasInput::WrapPoint(QPoint(10, 10), QRect(QPoint(5, 5), QPoint(11, 40))), std::nullopt);
}

class PanWrapTest : public HitFixture {
protected:
    struct Host : ITimelineHost {} host;
    IObjectCommandsHost commandsHost;
    TMouseVars vars;
    std::unique_ptr<TTimeline> timeline;
    std::unique_ptr<TObjectCommands> commands;
    std::unique_ptr<TCanvasInput> input;
    // The panel lies at (50, 100) of the screen.
    const QPoint panelAt{50, 100};
    QPoint cursor; // on the screen
    std::vector<QPoint> jumps;

    void SetUp() override
    {
        HitFixture::SetUp();
        timeline = std::make_unique<TTimeline>(*scene->Hooks().clock, host);
        commands = std::make_unique<TObjectCommands>(*scene, settings, commandsHost);
        input = std::make_unique<TCanvasInput>(*scene, layout, vars, *timeline, timeline->Events(), *commands,
                                               [] {});
        input->PanWrapBounds = [] { return QRect(QPoint(60, 180), QPoint(1040, 890)); };
        input->CursorPos = [this] { return cursor; };
        input->SetCursorPos = [this](QPoint p) {
            jumps.push_back(p);
            cursor = p;
        };
    }
    void TearDown() override
    {
        input.reset();
        commands.reset();
        timeline.reset();
        HitFixture::TearDown();
    }
    // A move with the right button held, the cursor where the panel has it.
    void move(QPoint p)
    {
        cursor = p + panelAt;
        input->MouseMove(Qt::RightButton, Qt::NoModifier, p.x(), p.y());
    }
};

TEST_F(PanWrapTest, TheJumpScrollsNothingAndThePanGoesOn)
{
    input->ScrollInvert = 1;
    const QPoint start(500, 400);
    move(start);
    input->MouseDown(Qt::RightButton, Qt::RightButton, Qt::NoModifier, start.x(), start.y());
    move(start + QPoint(10, 0));
    ASSERT_TRUE(input->FieldPanning);
    EXPECT_TRUE(jumps.empty());
    const double x0 = scene->TargetScrollX;

    // To the right edge: the pan scrolls by the move, then the cursor wraps.
    move(QPoint(990, 400));
    EXPECT_DOUBLE_EQ(scene->TargetScrollX, x0 - 480);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0], QPoint(63, 500));
    EXPECT_EQ(input->PrevMouseX, 0);
    EXPECT_EQ(input->PrevMouseY, 0);

    // The move the jump makes arrives where the cursor landed: no scroll.
    const QPoint landed = jumps[0] - panelAt;
    move(landed);
    EXPECT_DOUBLE_EQ(scene->TargetScrollX, x0 - 480);
    // The pan goes on from there by each move's own distance.
    move(landed + QPoint(4, 0));
    EXPECT_DOUBLE_EQ(scene->TargetScrollX, x0 - 484);
    EXPECT_EQ(jumps.size(), 1u);

    // Without a pan the cursor never wraps.
    input->MouseUp(Qt::RightButton, Qt::NoButton, Qt::NoModifier, landed.x() + 4, landed.y());
    input->MouseMove(Qt::NoButton, Qt::NoModifier, 990, 400);
    cursor = QPoint(1040, 500);
    input->MouseMove(Qt::NoButton, Qt::NoModifier, 991, 400);
    EXPECT_EQ(jumps.size(), 1u);
}

} // namespace
