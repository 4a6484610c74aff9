// The today window: the day's list and header, stepping the days, and where
// it slides to.
#include "editors/TodayWindow.h"
#include "foundation/ProgramTexts.h"
#include "scene/Events.h"
#include "scene/records_fixture.h"
#include "view/tree/ObjectTrees.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <cmath>

using records_test::dt;

namespace {

// The clock is fixed at a Monday noon. The trees' day collector picks events by whole day, the
// screen is 1920×1080, and its work area leaves 30 pixels free at the bottom.
class TodayWindow : public records_test::RecordsFixture {
protected:
    TTrees trees;
    TReminderContext context;
    QRect workArea{0, 0, 1920, 1050};
    std::unique_ptr<TFormToday> today;

    void SetUp() override
    {
        RecordsFixture::SetUp();
        fakes.clock.now = dt(2026, 3, 9, 12); // a Monday
        trees.SetScene(scene.get());
        // The day's events, as the timeline collects them.
        trees.collectDay = [this](double day, int *count) {
            // A day of 0 stands for today, and floor drops the time of day, so events match by
            // date alone.
            const double d = std::floor(day != 0 ? day : fakes.clock.now);
            std::vector<TSceneObject *> out;
            for (TEventObject *e : all<TEventObject>())
                if (std::floor(e->StartDate) == d)
                    out.push_back(e);
            *count = int(out.size());
            return out;
        };
        context.screen = [] { return QRect(0, 0, 1920, 1080); };
        context.workArea = [this] { return workArea; };
        // The window reads the current moment from the fake clock, so the day it shows and its
        // stepping follow the fixed Monday.
        today = std::make_unique<TFormToday>(&trees, context, [this] { return fakes.clock.now; });
    }
    void TearDown() override
    {
        today.reset();
        trees.SetScene(nullptr);
        RecordsFixture::TearDown();
    }
    // The header label is found by its object name.
    QString header() const { return today->findChild<QLabel *>("LabelHeader_notranslate")->text(); }
    TEventObject *eventOn(double start, const QString &name)
    {
        TEventObject *e = make<TEventObject>(root(), name);
        e->StartDate = start;
        return e;
    }
};

TEST_F(TodayWindow, AnEmptyDayShowsNothingUnlessForced)
{
    // With no events, an unforced popup stays hidden, while a forced one shows an empty list.
    today->Popup(false);
    EXPECT_FALSE(today->isVisible());
    today->Popup(true);
    EXPECT_TRUE(today->isVisible());
    EXPECT_EQ(today->List().NodeCount(), 0);
}

TEST_F(TodayWindow, ListsTheDayUnderItsDateHeader)
{
    eventOn(dt(2026, 3, 9, 15), "today");
    eventOn(dt(2026, 3, 10, 15), "tomorrow");
    today->Popup(false);
    ASSERT_TRUE(today->isVisible());
    EXPECT_EQ(today->List().NodeCount(), 1);
    const TProgramTexts &t = Texts();
    // The header is the day, the month from the caption texts (index 2 is March, so counting
    // starts at 0), the year, and the full weekday in lower case (index 1 is Monday, so Sunday is
    // 0), followed by a colon.
    EXPECT_EQ(header(), "9 " + t.MonthsInCaption[2] + " 2026, " + t.DaysOfWeekFull[1].toLower() + ":");
    EXPECT_EQ(today->objectName(), "FormToday");
    EXPECT_TRUE(today->findChild<QWidget *>("VSTreeEvents"));
}

TEST_F(TodayWindow, SteppingBackAndForthShowsTodayByName)
{
    eventOn(dt(2026, 3, 8, 10), "yesterday");
    today->Popup(true);
    // Stepping left moves one day back, to the 8th, which has one event.
    today->ButtonLeftClick();
    EXPECT_EQ(std::floor(today->ShownDay()), dt(2026, 3, 8));
    EXPECT_EQ(today->List().NodeCount(), 1);
    EXPECT_EQ(header(), TodayHeader(today->ShownDay()));
    today->ButtonRightClick();
    EXPECT_EQ(today->List().NodeCount(), 0);
    // Back on today, the header is the language's word for the day instead of a date.
    EXPECT_EQ(header(), Texts().LNG_Days[1]) << "the language's word as it stands";
}

// Built now: the columns follow the main window's event list: the ones after
// the first as wide as there, the first the rest of this tree.
TEST_F(TodayWindow, TheColumnsFollowTheMainWindowsEventList)
{
    TObjectTreeView *list = trees.EventsView();
    ASSERT_NE(list, nullptr);
    QWidget main;
    list->setParent(&main);
    // For example, with a list 300 wide whose first column is 200, the today tree's second column
    // is 100 and its first column is the tree's width less 100.
    for (const auto &[listWidth, first] : {std::pair{300, 200}, std::pair{420, 260}}) {
        list->resize(listWidth, 200);
        list->header()->resizeSection(0, first);
        today->Popup(true);
        auto *tree = today->findChild<TObjectTreeView *>("VSTreeEvents");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->header()->sectionSize(1), listWidth - first) << listWidth;
        EXPECT_EQ(tree->header()->sectionSize(0), tree->width() - (listWidth - first)) << listWidth;
        today->hide();
    }
}

TEST_F(TodayWindow, SlidesToTheBottomPanelOrTheScreensEdge)
{
    today->Popup(true);
    // The popup starts at y = 1080, the screen's bottom edge, just out of sight.
    EXPECT_EQ(today->y(), 1080);
    // The target is the work area's bottom, 1050, less the window's height.
    EXPECT_EQ(today->SlideTarget(), 1050 - TFormToday::kHeight);
    // The slide timer is ticked by hand until the slide ends, at most 400 times, so that a slide
    // that never ends fails instead of hanging.
    for (int i = 0; i < 400 && today->Sliding(); ++i)
        today->TimerSmoothPopupTimer();
    EXPECT_EQ(today->y(), today->SlideTarget());
    today->hide();
    // A panel along the top leaves the bottom edge of the screen.
    workArea = QRect(0, 30, 1920, 1050);
    today->Popup(true);
    EXPECT_EQ(today->SlideTarget(), 1080 - TFormToday::kHeight);
}

} // namespace
