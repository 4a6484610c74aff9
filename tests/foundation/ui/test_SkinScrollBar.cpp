/*
 * Exercises TScrollBarModel's arithmetic and pointer handling, then the skinned TALScrollBar
 * widget built on it. Most model tests use a 16 by 150 bar with PageSize 50. On that bar SetMax
 * stores its argument minus PageSize, and the thumb length is PageSize times the bar's height over
 * that argument, never under 20. Pointer tests press, move and release at chosen points and read
 * back the hot, pressed and repeating areas, calling RepeatStep by hand to trace the growing track
 * steps. The widget tests hand the bar a FakeRepeatTimer so ticks are fired from the test, and
 * write the twelve scroll bar pictures into a DialogsSkinFolder before the widget loads them.
 */
#include "dialogs_fixture.h"
#include "foundation/ui/ScrollBarModel.h"
#include "foundation/ui/SkinFileNames.h"
#include "foundation/ui/SkinScrollBar.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// ---- values and thumb --------------------------------------------------------

TEST(ScrollBarModelTest, MaxStoresTheLastFirstLineAndSizesTheThumb)
{
    TScrollBarModel bar; // 16 x 150, PageSize 50
    bar.SetMax(150);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.ScrollerWidth(), 50); // round(50 * 150 / 150)
    bar.SetPageSize(1);
    // At PageSize 1 the formula gives round(1 * 150 / 150) = 1, so the thumb reads its 20-pixel
    // floor instead.
    EXPECT_EQ(bar.ScrollerWidth(), 20); // the shortest thumb
}

TEST(ScrollBarModelTest, MaxComparesTheValueItWouldStore)
{
    TScrollBarModel bar;
    bar.SetMax(150);
    ASSERT_EQ(bar.Max(), 100);
    // 100 is the stored Max, but it asks for 100 - PageSize = 50: a real change.
    bar.SetMax(100);
    EXPECT_EQ(bar.Max(), 50);
    // With the argument 100 the thumb is round(50 * 150 / 100) = 75.
    EXPECT_EQ(bar.ScrollerWidth(), 75);
}

TEST(ScrollBarModelTest, MaxBelowPageSizeIsIgnored)
{
    TScrollBarModel bar;
    bar.SetMax(150);
    bar.SetMax(30); // would store -20
    // The setter rejects an argument whose stored value would go negative, so the earlier Max of
    // 100 stays.
    EXPECT_EQ(bar.Max(), 100);
}

TEST(ScrollBarModelTest, PositionAboveANewMaxIsLowered)
{
    TScrollBarModel bar;
    bar.SetMax(250);
    bar.SetPosition(180);
    // Position 180 exceeds the new Max of 100, so it is clamped to 100 rather than kept.
    bar.SetMax(150);
    EXPECT_EQ(bar.Position(), 100);
}

TEST(ScrollBarModelTest, ThumbStaysAtTheTopWithMaxZero)
{
    TScrollBarModel bar;
    bar.SetButtonWidth(3);
    bar.SetMax(50); // stores 0
    ASSERT_EQ(bar.Max(), 0);
    // With Max 0 no position above 0 is kept, so the thumb sits right under the 3-pixel button.
    bar.SetPosition(10);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.AreaRect(saScroller).top(), 3);
}

TEST(ScrollBarModelTest, ThumbFollowsPosition)
{
    TScrollBarModel bar;
    bar.SetButtonWidth(3);
    bar.SetMax(150); // Max 100, thumb 50, track 144
    bar.SetPosition(50);
    // The track between the two 3-pixel buttons is 144 long, leaving 144 - 50 = 94 pixels of
    // travel; position 50 of Max 100 puts the thumb 47 below the button, at y 50.
    EXPECT_EQ(bar.AreaRect(saScroller), QRect(0, 3 + 47, 16, 50)); // round(94 * 50 / 100)
    // saTrackDown is the strip above the thumb and saTrackUp the strip below it, each 47 high
    // here; saBtnArrowUp is the button at the bottom end, y 147 to 149.
    EXPECT_EQ(bar.AreaRect(saTrackDown), QRect(0, 3, 16, 47));
    EXPECT_EQ(bar.AreaRect(saTrackUp), QRect(0, 100, 16, 47));
    EXPECT_EQ(bar.AreaRect(saBtnArrowUp), QRect(0, 147, 16, 3));
}

TEST(ScrollBarModelTest, DisablingResetsPositionAndEnablingKeepsIt)
{
    TScrollBarModel bar;
    bar.SetMax(150);
    bar.SetPosition(40);
    // Disabling drops the position to 0, SetPosition is ignored while disabled, and re-enabling
    // does not bring back the old 40.
    bar.SetEnabled(false);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetPosition(30); // ignored while disabled
    EXPECT_EQ(bar.Position(), 0);
    bar.SetEnabled(true);
    EXPECT_EQ(bar.Position(), 0);
}

TEST(ScrollBarModelTest, SmallAndLargeChangeKeepTheirOrder)
{
    TScrollBarModel bar; // 1 and 5
    bar.SetSmallChange(5);
    // Each setter refuses a value that would break small < large: 5 would equal LargeChange 5, and
    // 0 would fall under SmallChange 1.
    EXPECT_EQ(bar.SmallChange(), 1);
    bar.SetLargeChange(0);
    EXPECT_EQ(bar.LargeChange(), 5);
    bar.SetScrollerWidth(4);
    // A thumb width below the 20-pixel minimum reads back as 20.
    EXPECT_EQ(bar.ScrollerWidth(), 20);
    bar.SetButtonWidth(-3);
    // Button widths are clamped to 0 at the bottom and to half the bar's 150 height, 75, at the
    // top.
    EXPECT_EQ(bar.ButtonWidth(), 0);
    bar.SetButtonWidth(500);
    EXPECT_EQ(bar.ButtonWidth(), 75);
}

// ---- pointer -------------------------------------------------------------------

struct HitCase {
    QPoint pos;
    TALScrollbarArea hot;   // strictly inside
    TALScrollbarArea press; // left and top edges included
};

class ScrollBarHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(ScrollBarHitTest, HotAreaIsStrictPressIncludesTopLeftEdges)
{
    TScrollBarModel bar;
    bar.SetButtonWidth(3);
    bar.SetMax(150);
    // The thumb's span follows from the arithmetic traced in ThumbFollowsPosition.
    bar.SetPosition(50); // thumb 50..99
    const HitCase &c = GetParam();
    // HotArea comes from MouseMove and MouseDownAt from MousePress, so each row checks both rules
    // at the same point.
    bar.MouseMove(c.pos);
    EXPECT_EQ(bar.HotArea(), c.hot);
    bar.MousePress(c.pos);
    EXPECT_EQ(bar.MouseDownAt(), c.press);
}

// The last row is at x 16, one past the 16-pixel width, so neither rule finds an area there.
INSTANTIATE_TEST_SUITE_P(Table, ScrollBarHitTest,
                         ::testing::Values(HitCase{{8, 70}, saScroller, saScroller},
                                           HitCase{{8, 50}, saNone, saScroller}, // the thumb's top edge
                                           HitCase{{0, 70}, saNone, saScroller}, // its left edge
                                           HitCase{{8, 20}, saTrackDown, saTrackDown},
                                           HitCase{{8, 120}, saTrackUp, saTrackUp},
                                           HitCase{{8, 1}, saBtnArrowDown, saBtnArrowDown},
                                           HitCase{{8, 148}, saBtnArrowUp, saBtnArrowUp},
                                           HitCase{{16, 70}, saNone, saNone}));

TEST(ScrollBarModelTest, DraggingTheThumbFollowsThePointer)
{
    TScrollBarModel bar;
    bar.SetButtonWidth(3);
    bar.SetMax(150); // travel 150 - 6 - 50 = 94
    bar.MousePress({8, 13}); // 10 below the thumb's top at 3
    ASSERT_TRUE(bar.Dragging());
    // Moving 47 pixels is half of the 94-pixel travel, so the position becomes round(47 * 100 /
    // 94) = 50.
    bar.MouseMove({8, 13 + 47});
    EXPECT_EQ(bar.Position(), 50);
    // Far past the end the position clamps at Max 100.
    bar.MouseMove({8, 400});
    EXPECT_EQ(bar.Position(), 100);
    bar.MouseRelease({8, 400});
    EXPECT_FALSE(bar.Dragging());
}

TEST(ScrollBarModelTest, DragOnABarTooShortForTheThumbChangesNothing)
{
    TScrollBarModel bar;
    bar.SetButtonWidth(3);
    bar.SetMax(150);
    bar.SetPosition(40);
    bar.MousePress(bar.AreaRect(saScroller).topLeft() + QPoint(4, 4));
    ASSERT_TRUE(bar.Dragging());
    // The list beside it shrinks while the thumb is held: no room left to travel.
    bar.SetSize(16, 56);
    bar.SetScrollerWidth(50);
    bar.MouseMove({8, 30});
    EXPECT_EQ(bar.Position(), 40);
    // 20 - 6 - 50 gives -36 pixels of travel, and the move again leaves position 40.
    bar.SetSize(16, 20); // travel below zero
    bar.MouseMove({8, 2});
    EXPECT_EQ(bar.Position(), 40);
}

// ---- auto-repeat ---------------------------------------------------------------

TEST(ScrollBarModelTest, HoldingOnTheTrackAcceleratesToItsLimit)
{
    TScrollBarModel bar;
    // With position 0 the thumb is at the top, so a press at y 140 lands on saTrackUp below it,
    // and Max 10000 leaves room for many growing steps.
    bar.SetMax(10050); // Max 10000, position 0: the track below the thumb
    ASSERT_TRUE(bar.MousePress({8, 140}));
    ASSERT_EQ(bar.RepeatArea(), saTrackUp);
    std::vector<int> steps;
    int last = bar.Position();
    for (int i = 0; i < 14; ++i) {
        bar.RepeatStep();
        steps.push_back(bar.Position() - last);
        last = bar.Position();
    }
    // Each tick's step is larger than the last until it settles at 89; the first two, 4 and 5, sum
    // to the 9 the widget test expects after two ticks.
    EXPECT_EQ(steps, (std::vector<int>{4, 5, 6, 8, 11, 14, 20, 29, 41, 61, 89, 89, 89, 89}));
    bar.MouseRelease({8, 140});
    // Release puts RepeatFactor back to 1.0; LargeChange then reads 1.
    EXPECT_EQ(bar.RepeatFactor(), 1.0);
    EXPECT_EQ(bar.LargeChange(), 1);
}

TEST(ScrollBarModelTest, RepeatStopsAtTheEnds)
{
    TScrollBarModel bar;
    bar.SetMax(80); // Max 30
    bar.MousePress({8, 140});
    for (int i = 0; i < 10; ++i)
        bar.RepeatStep();
    EXPECT_EQ(bar.Position(), 30);
    bar.MouseRelease({8, 140});
    // After the first loop the thumb sits at the bottom, so y 1 is above it and the repeat steps
    // back towards 0.
    bar.MousePress({8, 1}); // above the thumb now
    ASSERT_EQ(bar.RepeatArea(), saTrackDown);
    for (int i = 0; i < 10; ++i)
        bar.RepeatStep();
    EXPECT_EQ(bar.Position(), 0);
}

// ---- the widget ----------------------------------------------------------------

class FakeRepeatTimer : public IRepeatTimer
{
public:
    // Start keeps the interval and callback and marks the timer active; nothing ticks until the
    // test calls Fire.
    void Start(int intervalMs, std::function<void()> tick) override
    {
        interval = intervalMs;
        this->tick = std::move(tick);
        active = true;
    }
    void Stop() override { active = false; }
    bool Active() const override { return active; }
    // Fire runs the callback only while active, so a tick after Stop does nothing, as with a
    // stopped timer.
    void Fire() { if (active && tick) tick(); }

    int interval = 0;
    bool active = false;
    std::function<void()> tick;
};

TEST(SkinScrollBarTest, PressStartsTheRepeatAndReleaseStopsIt)
{
    DialogsSkinFolder skin;
    TALScrollBar bar;
    auto fake = std::make_unique<FakeRepeatTimer>();
    FakeRepeatTimer *timer = fake.get();
    // The bar takes ownership of the fake; the raw pointer taken before the move lets the test
    // keep driving it.
    bar.SetRepeatTimer(std::move(fake));
    bar.SetMax(10050);
    QSignalSpy scrolled(&bar, &TALScrollBar::Scroll);
    QSignalSpy changed(&bar, &TALScrollBar::Change);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, 140));
    EXPECT_TRUE(timer->active);
    // The widget asks for a 30 ms repeat interval as soon as the track is pressed.
    EXPECT_EQ(timer->interval, 30);
    EXPECT_EQ(bar.Position(), 0); // the first step comes with the first tick
    timer->Fire();
    timer->Fire();
    // Two ticks give the first two acceleration steps, 4 + 5 = 9.
    EXPECT_EQ(bar.Position(), 9);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(8, 140));
    EXPECT_FALSE(timer->active);
    // Scroll is emitted once per tick with the new position as its second argument; Change fires
    // once per moved step as well.
    ASSERT_EQ(scrolled.count(), 2);
    EXPECT_EQ(scrolled.last().at(1).toInt(), 9);
    EXPECT_EQ(changed.count(), 2);
}

TEST(SkinScrollBarTest, DrawsNothingWithoutAllTwelvePictures)
{
    DialogsSkinFolder skin;
    // Only eleven of the twelve pictures are written, so the set the widget loads is incomplete.
    for (int i = 0; i < 11; ++i)
        skin.WriteImage(SkinNames::ScrollBar[i], QSize(16, 13), Qt::red);
    TALScrollBar bar;
    EXPECT_FALSE(bar.PicturesComplete());
    // The skin log names the picture that could not be loaded.
    EXPECT_TRUE(skin.Log().contains("ScrollBar/ScrPadH3.bmp"));
    bar.grab(); // paints without trouble
}

TEST(SkinScrollBarTest, PaintsTrackAndThumbFromThePictures)
{
    DialogsSkinFolder skin;
    const QColor thumb(200, 40, 40), track(40, 40, 200);
    for (int i = 0; i < 12; ++i) {
        QImage image(16, 13, QImage::Format_ARGB32);
        // Pictures 0 to 5 are filled with the thumb colour and 6 to 11 with the track colour, so a
        // sampled pixel shows which group was painted there.
        image.fill(i < 6 ? thumb : track);
        // The thumb's ends keep their body: the key colour sits only in the corner.
        if (i == 0 || i == 2 || i == 3 || i == 5)
            image.setPixelColor(0, 12, Qt::green);
        skin.WriteImage(SkinNames::ScrollBar[i], image);
    }
    TALScrollBar bar;
    ASSERT_TRUE(bar.PicturesComplete());
    bar.SetMax(150);
    bar.SetPosition(100); // thumb at the bottom: 100..149
    const QImage shot = bar.grab().toImage();
    // y 30 lies above the thumb, in the track; y 125 lies inside the thumb's 100 to 149.
    EXPECT_EQ(shot.pixelColor(8, 30), track);
    EXPECT_EQ(shot.pixelColor(8, 125), thumb);
}

TEST(SkinScrollBarTest, AnErrorWhileHandlingAnEventIsLoggedNotRaised)
{
    DialogsSkinFolder skin;
    for (int i = 0; i < 12; ++i)
        skin.WriteImage(SkinNames::ScrollBar[i], QSize(16, 13), Qt::gray);
    TALScrollBar bar;
    // The handler throws from inside grab's paint event, so the test checks that the widget
    // catches exceptions raised while handling an event.
    bar.OnPaint = [](TALScrollbarArea, bool &) { throw std::runtime_error("no canvas"); };
    EXPECT_NO_THROW(bar.grab());
    // The logged line carries the exception's message after the handler name.
    EXPECT_TRUE(skin.Log().contains("Error AlScrollBar 2 WndProc: no canvas"));
}
