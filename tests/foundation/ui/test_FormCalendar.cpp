/*
 * Tests the calendar popup in two layers. The first layer is the pure rules in CalendarRules:
 * placement next to a field, a point or the taskbar, wheel stepping, confirm rules, close modes,
 * lower bounds, fade steps and weekday names, all with a fixed screen and window size. The second
 * layer is TFormCalendar itself, driven offscreen through a CalendarHooks set. Those hooks count
 * calls, record the days sent to the timeline and supply a clock that the tests advance by hand,
 * so fading can be stepped without real time. Two uses are covered: the picker, which writes a
 * date into a line edit, and the timeline use, which sends days through showDay. The last group
 * loads the shipped languages and checks that names and captions follow each load.
 */
#include "foundation/ui/FormCalendar.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramTexts.h"
#include "foundation/langs_fixture.h"
#include "foundation/ui/CalendarRules.h"
#include "foundation/ui/MonthGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using namespace CalendarRules;

// Returns the day number as DayCount counts it, so expected values compare directly with the
// grid's dates.
double day(int y, int m, int d) { return DayCount::encodeDate(y, m, d); }

// --- placement -----------------------------------------------------------------

const QRect kScreen(0, 0, 1920, 1080);
// This is the calendar window size. The placement tables below depend on 189 by 204 and on the
// 1920 by 1080 screen.
const QSize kWindow(189, 204);

TEST(CalendarPlacement, UnderTheFieldOnePixelUp)
{
    // The window's top goes on the field's last pixel row: 200 + 21 - 1 = 220.
    EXPECT_EQ(placeUnderField(QRect(100, 200, 120, 21)), QPoint(100, 220));
}

TEST(CalendarPlacement, AtPointKeepsTheWindowOnTheScreen)
{
    // A window that would pass the right or bottom screen edge is put to the left of or above the
    // point. For example, 1800 + 189 > 1920 gives 1800 - 189 = 1611, and 1000 + 204 > 1080 gives
    // 796. Since 1731 + 189 is exactly 1920, that point stays.
    const struct { QPoint at, expected; } rows[] = {
        {{100, 100}, {100, 100}},
        {{1800, 100}, {1611, 100}},  // too far right: left of the point
        {{100, 1000}, {100, 796}},   // too low: above the point
        {{1731, 876}, {1731, 876}},  // fits exactly
        {{1732, 877}, {1543, 673}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(placeAtPoint(r.at, kWindow, kScreen), r.expected) << r.at.x() << "," << r.at.y();
}

TEST(CalendarPlacement, PanelEdgeFromTheAvailableArea)
{
    // The panel is found by comparing the available area with the whole screen. The coordinate not
    // used for that panel is -1, and a full available screen means no panel.
    auto edge = [](const QRect &available) { return taskbarEdge(kScreen, available); };
    ASSERT_TRUE(edge({0, 0, 1920, 1040}));
    EXPECT_EQ(edge({0, 0, 1920, 1040})->y, 1040); // bottom: its top
    EXPECT_EQ(edge({0, 0, 1920, 1040})->x, -1);
    EXPECT_EQ(edge({0, 40, 1920, 1040})->y, 40);  // top: its bottom
    EXPECT_EQ(edge({60, 0, 1860, 1080})->x, 60);  // left: its right
    EXPECT_EQ(edge({60, 0, 1860, 1080})->y, -1);
    EXPECT_EQ(edge({0, 0, 1860, 1080})->x, 1860); // right: its left
    EXPECT_FALSE(edge(kScreen));
}

// The expected point comes from pointNearPointer, and the expected window from passing that point
// through placeAtPoint, so each row checks both steps.
struct PointerCase {
    const char *name;
    QPoint pointer;
    std::optional<TaskbarEdge> edge;
    QPoint point;  // from pointNearPointer
    QPoint window; // where placeAtPoint then puts the window
};

class CalendarAtPointer : public ::testing::TestWithParam<PointerCase> {};

TEST_P(CalendarAtPointer, SitsAgainstThePanel)
{
    const PointerCase &c = GetParam();
    const QPoint point = pointNearPointer(c.pointer, kWindow, kScreen, c.edge);
    EXPECT_EQ(point, c.point);
    EXPECT_EQ(placeAtPoint(point, kWindow, kScreen), c.window);
}

// In the right-panel rows the point sits on the panel edge at 1860; 1860 + 189 passes 1920, so
// placeAtPoint puts the window at 1671. The bottom-panel rows sit on 1040, so the window goes up
// to 1040 - 204 = 836. Each case's name labels the generated test.
INSTANTIATE_TEST_SUITE_P(
    Table, CalendarAtPointer,
    ::testing::Values(
        // Bottom panel: just above it, 30 px left of the pointer ...
        PointerCase{"BottomPanelRightHalf", {1500, 1060}, TaskbarEdge{-1, 1040}, {1470, 1040}, {1470, 836}},
        // ... or at the right edge when the pointer is too far right ...
        PointerCase{"BottomPanelAtTheEdge", {1800, 1060}, TaskbarEdge{-1, 1040}, {1701, 1040}, {1701, 836}},
        // ... or in the left half of the screen.
        PointerCase{"BottomPanelLeftHalf", {300, 1060}, TaskbarEdge{-1, 1040}, {1701, 1040}, {1701, 836}},
        PointerCase{"TopPanel", {1500, 20}, TaskbarEdge{-1, 40}, {1470, 40}, {1470, 40}},
        PointerCase{"RightPanel", {1870, 500}, TaskbarEdge{1860, -1}, {1860, 470}, {1671, 470}},
        PointerCase{"RightPanelLow", {1870, 1000}, TaskbarEdge{1860, -1}, {1860, 846}, {1671, 846}},
        PointerCase{"LeftPanel", {30, 500}, TaskbarEdge{60, -1}, {60, 470}, {60, 470}},
        PointerCase{"NoPanelTopLeftCorner", {10, 10}, std::nullopt, {0, 0}, {0, 0}},
        PointerCase{"NoPanelBottomRight", {1900, 1070}, std::nullopt, {1701, 846}, {1701, 846}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- wheel ---------------------------------------------------------------------

struct WheelCase {
    // Holds year, month and day as MonthView keeps them, before and after the notches.
    MonthView from;
    int notches;
    MonthView to;
};

class CalendarWheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(CalendarWheel, MovesMonthsWithinTheYears)
{
    // Each positive notch steps back one month, and a day of 29 to 31 drops to 28. The result
    // stays between January 1610 and December 2090, so 100 notches from March 1611 stop at January
    // 1610 and keep day 5. Zero notches leave even day 29 alone.
    EXPECT_EQ(wheelMonths(GetParam().from, GetParam().notches), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalendarWheel,
    ::testing::Values(
        WheelCase{{2010, 2, 15}, 3, {2009, 11, 15}}, // forward goes back
        WheelCase{{2010, 3, 31}, 3, {2009, 12, 28}}, // 29..31 become 28
        WheelCase{{2009, 12, 10}, -1, {2010, 1, 10}},
        WheelCase{{1610, 1, 31}, 1, {1610, 1, 31}},  // not before January 1610
        WheelCase{{2090, 12, 30}, -1, {2090, 12, 30}}, // not after December 2090
        WheelCase{{1611, 3, 5}, 100, {1610, 1, 5}},
        WheelCase{{2089, 6, 29}, -100, {2090, 12, 28}},
        WheelCase{{2010, 5, 29}, 0, {2010, 5, 29}}));

// 120 wheel units make one notch and the remainder is kept. So 60 then 60 gives 1, and -50 then
// -70 gives -1 only on the second call.
TEST(CalendarWheelAccumulator, HandsOutWholeNotches)
{
    WheelAccumulator w;
    EXPECT_EQ(w.add(60), 0);
    EXPECT_EQ(w.add(60), 1);
    EXPECT_EQ(w.add(-120), -1);
    EXPECT_EQ(w.add(-50), 0);
    EXPECT_EQ(w.add(-70), -1);
    EXPECT_EQ(w.add(360), 3);
}

// --- picking, closing, fading --------------------------------------------------

TEST(CalendarRulesTable, HeaderRule)
{
    // Each row gives whether the confirm came from Enter, the y of the click in the grid, whether
    // a confirm already happened this showing, and whether it should act. A double click acts only
    // from y 26 down, so the header band above does not pick. Enter acts at any y.
    const struct { bool enter; int y; bool handled; bool acts; } rows[] = {
        {true, 5, false, true},    // Enter over the header still confirms
        {false, 5, false, false},  // a double click on the header does not
        {false, 25, false, false},
        {false, 26, false, true},
        {true, 100, true, false},  // once per showing
        {false, 100, true, false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(confirmActs(r.enter, r.y, r.handled), r.acts) << r.enter << " " << r.y << " " << r.handled;
}

TEST(CalendarRulesTable, CloseModes)
{
    // Clear empties the field and Write puts the given text. Leave returns no value at all, so the
    // field is not touched.
    EXPECT_EQ(fieldTextOnHide(CloseMode::Clear, "01.02.2003"), QString());
    EXPECT_EQ(fieldTextOnHide(CloseMode::Write, "01.02.2003"), QString("01.02.2003"));
    EXPECT_FALSE(fieldTextOnHide(CloseMode::Leave, "01.02.2003"));
}

TEST(CalendarRulesTable, PickerBounds)
{
    const double today = 46000;
    // Without the flag the lower bound is 0. With it, a readable value is cut to its day, an
    // unreadable one becomes today, and a value not above 0 gives 0.
    EXPECT_EQ(pickerBounds(false, std::nullopt, 0, today).min, 0);
    EXPECT_EQ(pickerBounds(true, 45000.7, 0, today).min, 45000);
    EXPECT_EQ(pickerBounds(true, std::nullopt, 0, today).min, today); // unreadable: today
    EXPECT_EQ(pickerBounds(true, -5.0, 0, today).min, 0);             // counts only above 0
    // Both bounds are inclusive, and clamp pulls a day to the nearer one. A default DateBounds
    // accepts even -700000.
    const DateBounds b = pickerBounds(true, 45000.0, 45010.0, today);
    EXPECT_FALSE(b.contains(44999));
    EXPECT_TRUE(b.contains(45000));
    EXPECT_TRUE(b.contains(45010));
    EXPECT_FALSE(b.contains(45011));
    EXPECT_EQ(b.clamp(44000), 45000);
    EXPECT_EQ(b.clamp(46000), 45010);
    EXPECT_TRUE(DateBounds{}.contains(-700000));
}

TEST(CalendarRulesTable, FadeSteps)
{
    // Each tick of at most 80 ms adds 25 to alpha. A step that would go past 250 (230 + 25), or
    // any tick longer than 80 ms, ends at 254 and stops.
    const struct { int alpha; qint64 ms; int next; bool stop; } rows[] = {
        {0, 10, 25, false}, {205, 10, 230, false}, {225, 10, 250, false},
        {230, 10, 254, true}, {100, 80, 125, false}, {100, 81, 254, true},
    };
    for (const auto &r : rows) {
        const FadeStep s = fadeStep(r.alpha, r.ms);
        EXPECT_EQ(s.alpha, r.next) << r.alpha << " " << r.ms;
        EXPECT_EQ(s.stop, r.stop) << r.alpha << " " << r.ms;
    }
}

TEST(CalendarRulesTable, WeekdayNamesAndFirstCell)
{
    const QStringList two = {"ВС", "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ"};
    // Two-letter names pass through unchanged, and longer ones are cut to their first letter.
    EXPECT_EQ(gridWeekdayNames(two), two);
    EXPECT_EQ(gridWeekdayNames({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}),
              QStringList({"S", "M", "T", "W", "T", "F", "S"}));
    // The third argument picks the week's first day, as these rows show: 1 starts the grid on the
    // Monday before and 7 on the Sunday. A month that opens on that weekday starts with its own
    // first day.
    EXPECT_EQ(firstCellDay(2026, 12, 1), day(2026, 11, 30)); // 1 Dec 2026 is a Tuesday
    EXPECT_EQ(firstCellDay(2026, 12, 7), day(2026, 11, 29));
    EXPECT_EQ(firstCellDay(2021, 2, 1), day(2021, 2, 1));    // 1 Feb 2021 is a Monday
}

// --- the window, driven offscreen -----------------------------------------------

class CalendarWindow : public ::testing::Test
{
protected:
    // Owns both line edits, so they are deleted with it.
    QWidget host;
    QLineEdit *field = new QLineEdit(&host);
    QLineEdit *minField = new QLineEdit(&host);
    TFormCalendar cal;
    // Holds the days the calendar sent through the showDay hook, in order.
    QList<double> shownDays;
    int frontCalls = 0, restoreCalls = 0, allowCalls = 0, forbidCalls = 0;
    bool minimized = false, locked = false;
    // This is the value the clock hook returns. The fade tests advance it by hand between timer
    // calls.
    qint64 now = 1000;

    void SetUp() override
    {
        // The second edit serves as the lower-bound field in the bounds test.
        field->setGeometry(40, 60, 120, 22);
        minField->setGeometry(40, 100, 120, 22);
        host.resize(400, 300);
        host.show();
        CalendarHooks h;
        h.showDay = [this](double d) { shownDays << d; };
        h.bringApplicationToFront = [this] { ++frontCalls; };
        h.restoreFromTray = [this] { ++restoreCalls; };
        h.allowRendering = [this] { ++allowCalls; };
        h.forbidRendering = [this] { ++forbidCalls; };
        h.applicationMinimized = [this] { return minimized; };
        h.programLocked = [this] { return locked; };
        h.clock = [this] { return now; };
        h.formatDate = [](double d) { return DayCount::toQDate(d).toString("dd.MM.yyyy"); };
        h.parseDate = [](const QString &t) -> std::optional<double> {
            const QDate d = QDate::fromString(t, "dd.MM.yyyy");
            return d.isValid() ? std::optional<double>(DayCount::fromQDate(d)) : std::nullopt;
        };
        // Every hook only records a call or answers from fixture fields, so nothing reaches real
        // application state.
        cal.setHooks(h);
    }

    TMonthGrid *grid() const { return cal.Calendar(); }
    QPushButton *button(const char *name) const { return cal.findChild<QPushButton *>(name); }
    // Finds the grid cell that shows day d and returns its centre for a click. A day outside the
    // visible grid fails the test and gives a null point.
    QPoint cellOf(double d) const
    {
        for (int c = 0; c < kGridCells; ++c)
            if (grid()->cellDay(c) == d)
                return grid()->cellRect(c).center();
        ADD_FAILURE() << "day not in the grid";
        return {};
    }
    void openPicker(const QString &text)
    {
        field->setText(text);
        // Opens the plain picker for field, with no lower-bound field.
        cal.CalendarPopup(field, nullptr, 0, 0);
        ASSERT_TRUE(cal.isVisible());
    }
    void wheel(int delta)
    {
        // The y of the angle delta carries the wheel amount. The position lies inside the window,
        // and no button, modifier or scroll phase is set.
        QWheelEvent e(QPointF(50, 80), cal.mapToGlobal(QPointF(50, 80)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&cal, &e);
    }
};

TEST_F(CalendarWindow, PickerOpensUnderTheFieldOnItsDate)
{
    openPicker("05.03.2021");
    // The position agrees with placeUnderField: the top sits on the field's last pixel row.
    EXPECT_EQ(cal.pos(), field->mapToGlobal(QPoint(0, field->height() - 1)));
    EXPECT_EQ(grid()->date(), day(2021, 3, 5));
    EXPECT_FALSE(cal.calendarTimelineMode());
    EXPECT_EQ(cal.calendarTarget(), field);
    EXPECT_EQ(button("ButtonClose")->text(), QString("Отмена"));
    EXPECT_EQ(cal.size(), QSize(189, 204));
}

TEST_F(CalendarWindow, EscapeKeepsTheFieldsDate)
{
    openPicker("05.03.2021");
    QTest::keyClick(grid(), Qt::Key_Right); // moving the selection is not picking
    // Escape hides the window without writing, so the field keeps its text.
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_EQ(field->text(), QString("05.03.2021"));
}

TEST_F(CalendarWindow, CancelKeepsTheFieldsDate)
{
    openPicker("05.03.2021");
    // Clicking a day only selects it, and Cancel then closes without writing.
    QTest::mouseClick(grid(), Qt::LeftButton, {}, cellOf(day(2021, 3, 17)));
    QTest::mouseClick(button("ButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_EQ(field->text(), QString("05.03.2021"));
}

TEST_F(CalendarWindow, EmptyFieldStartsOnTodayAndStaysEmptyOnEscape)
{
    openPicker("");
    // An empty field cannot be read, so the grid starts on today's date part.
    EXPECT_EQ(grid()->date(), DayCount::datePart(DayCount::today()));
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
}

TEST_F(CalendarWindow, ClickPicksAndEnterWrites)
{
    openPicker("05.03.2021");
    QTest::mouseClick(grid(), Qt::LeftButton, {}, cellOf(day(2021, 3, 17)));
    EXPECT_EQ(grid()->date(), day(2021, 3, 17));
    EXPECT_TRUE(cal.isVisible());
    // A click selects a day but writes nothing until Return confirms it.
    EXPECT_EQ(field->text(), QString("05.03.2021"));
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_EQ(field->text(), QString("17.03.2021"));
    EXPECT_TRUE(shownDays.isEmpty()); // the picker never moves the timeline
}

TEST_F(CalendarWindow, DoubleClickOnADayWritesIt)
{
    openPicker("05.03.2021");
    QTest::mouseDClick(grid(), Qt::LeftButton, {}, cellOf(day(2021, 3, 9)));
    EXPECT_FALSE(cal.isVisible());
    EXPECT_EQ(field->text(), QString("09.03.2021"));
}

TEST_F(CalendarWindow, DoubleClickOnTheHeaderDoesNotPick)
{
    openPicker("05.03.2021");
    // y 10 lies in the header band, and confirmActs needs at least 26. So the double click neither
    // closes the window nor counts as done, and a later Enter still confirms the unchanged day.
    QTest::mouseDClick(grid(), Qt::LeftButton, {}, QPoint(94, 10));
    EXPECT_TRUE(cal.isVisible());
    EXPECT_FALSE(cal.calendarDblClickDone());
    QTest::keyClick(grid(), Qt::Key_Enter);
    EXPECT_EQ(field->text(), QString("05.03.2021"));
    EXPECT_FALSE(cal.isVisible());
}

TEST_F(CalendarWindow, EnterOnAFocusedButtonConfirmsTheSelectedDay)
{
    openPicker("05.03.2021");
    QTest::keyClick(grid(), Qt::Key_Right);
    button("ButtonToday")->setFocus();
    // Return on the focused Today button confirms the selected day, 6 March after Right, rather
    // than writing today.
    QTest::keyClick(button("ButtonToday"), Qt::Key_Return);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_EQ(field->text(), QString("06.03.2021"));
}

TEST_F(CalendarWindow, TodayButtonWritesToday)
{
    openPicker("05.03.2021");
    QTest::mouseClick(button("ButtonToday"), Qt::LeftButton);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_EQ(field->text(), DayCount::toQDate(DayCount::today()).toString("dd.MM.yyyy"));
}

TEST_F(CalendarWindow, DaysBeforeTheLowerBoundCannotBePicked)
{
    minField->setText("10.03.2021");
    field->setText("12.03.2021");
    // minField holds the lower bound. 5 March lies before it, so that click leaves the selection
    // on 12 March, while 10 March itself is allowed.
    cal.CalendarPopup(field, minField, 0, 0);
    QTest::mouseClick(grid(), Qt::LeftButton, {}, cellOf(day(2021, 3, 5)));
    EXPECT_EQ(grid()->date(), day(2021, 3, 12));
    QTest::mouseClick(grid(), Qt::LeftButton, {}, cellOf(day(2021, 3, 10)));
    EXPECT_EQ(grid()->date(), day(2021, 3, 10));
}

TEST_F(CalendarWindow, LosingTheFocusLeavesTheField)
{
    openPicker("05.03.2021");
    QTest::mouseClick(grid(), Qt::LeftButton, {}, cellOf(day(2021, 3, 17)));
    // Deactivation hides the window the same way Cancel does, so the selected 17 March is not
    // written.
    QEvent deactivate(QEvent::ActivationChange);
    QApplication::sendEvent(&cal, &deactivate);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_EQ(field->text(), QString("05.03.2021"));
}

TEST_F(CalendarWindow, TimelineUseShowsClickedDaysAndToday)
{
    // The fraction .75 is dropped for the grid. Timeline use forbids rendering once when shown,
    // and sends each clicked day at once.
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10) + 0.75);
    EXPECT_TRUE(cal.calendarTimelineMode());
    EXPECT_EQ(button("ButtonClose")->text(), QString("Закрыть"));
    EXPECT_EQ(grid()->date(), day(2015, 6, 10));
    EXPECT_EQ(forbidCalls, 1);
    QTest::mouseClick(grid(), Qt::LeftButton, {}, cellOf(day(2015, 6, 20)));
    ASSERT_EQ(shownDays.size(), 1);
    EXPECT_EQ(shownDays[0], day(2015, 6, 20));
    // Today sends today's date part, closes the window and brings the application to the front.
    // Rendering is allowed again afterwards.
    QTest::mouseClick(button("ButtonToday"), Qt::LeftButton);
    EXPECT_FALSE(cal.isVisible());
    ASSERT_EQ(shownDays.size(), 2);
    EXPECT_EQ(shownDays[1], DayCount::datePart(DayCount::today()));
    EXPECT_EQ(frontCalls, 1);
    EXPECT_EQ(restoreCalls, 0);
    EXPECT_GE(allowCalls, 1);
}

TEST_F(CalendarWindow, TimelineUseWhileMinimizedAndLocked)
{
    // While minimized, clicks do not move the timeline; only the confirming Return sends the day,
    // after restoring from the tray. Because the program is locked, the application is not brought
    // to the front, and rendering stays forbidden.
    minimized = true;
    locked = true;
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10));
    QTest::mouseClick(grid(), Qt::LeftButton, {}, cellOf(day(2015, 6, 20)));
    EXPECT_TRUE(shownDays.isEmpty()); // no live move while minimized
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(restoreCalls, 1);
    EXPECT_EQ(frontCalls, 0); // locked: not forced to the front
    ASSERT_EQ(shownDays.size(), 1);
    EXPECT_EQ(shownDays[0], day(2015, 6, 20));
    EXPECT_EQ(allowCalls, 0); // minimized: rendering stays off
}

TEST_F(CalendarWindow, WheelMovesTheShownMonth)
{
    cal.CalendarPopupXY(100, 100, day(2010, 2, 15));
    // 360 units are three notches back from February 2010. A single -60 moves nothing until a
    // second -60 completes one notch forward.
    wheel(360);
    EXPECT_EQ(grid()->view(), (MonthView{2009, 11, 15}));
    wheel(-60);
    EXPECT_EQ(grid()->view(), (MonthView{2009, 11, 15}));
    wheel(-60);
    EXPECT_EQ(grid()->view(), (MonthView{2009, 12, 15}));
}

TEST_F(CalendarWindow, FadeInStepsToOpaque)
{
    // The smooth popup starts at alpha 0 and brings the application to the front at once. Focus
    // goes to Today if any widget has focus.
    cal.CalendarPopupSmoothlyXY(100, 100, day(2015, 6, 10));
    ASSERT_TRUE(cal.fading());
    EXPECT_EQ(cal.fadeAlpha(), 0);
    EXPECT_EQ(frontCalls, 1);
    EXPECT_TRUE(button("ButtonToday")->hasFocus() || !QApplication::focusWidget());
    const int allowBefore = allowCalls;
    // Each 10 ms tick adds 25, reaching 250 after ten ticks while still fading. The eleventh tick
    // would pass 250, so it ends the fade at full opacity and allows rendering once.
    for (int i = 1; i <= 10; ++i) {
        now += 10;
        cal.TimerSmoothPopupTimer();
        EXPECT_EQ(cal.fadeAlpha(), 25 * i);
    }
    EXPECT_TRUE(cal.fading());
    now += 10;
    cal.TimerSmoothPopupTimer();
    EXPECT_FALSE(cal.fading());
    EXPECT_DOUBLE_EQ(cal.windowOpacity(), 1.0);
    EXPECT_EQ(allowCalls, allowBefore + 1);
}

TEST_F(CalendarWindow, SlowFadeStepShowsTheWindowAtOnce)
{
    cal.CalendarPopupSmoothlyXY(100, 100, day(2015, 6, 10));
    now += 10;
    cal.TimerSmoothPopupTimer();
    EXPECT_EQ(cal.fadeAlpha(), 25);
    // 120 ms is more than the 80 ms a step may take, so the window turns opaque at once instead of
    // fading further.
    now += 120;
    cal.TimerSmoothPopupTimer();
    EXPECT_FALSE(cal.fading());
    EXPECT_DOUBLE_EQ(cal.windowOpacity(), 1.0);
}

TEST_F(CalendarWindow, CalendarNamesFollowTheLanguage)
{
    // The grid cuts full weekday names to one letter, and the month names build the header.
    cal.applyCalendarNames({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
                           {"January", "February", "March", "April", "May", "June", "July", "August",
                            "September", "October", "November", "December"});
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10));
    EXPECT_EQ(grid()->weekdayNames().first(), QString("S"));
    EXPECT_EQ(grid()->headerText(), QString("June 2015"));
}

TEST_F(CalendarWindow, CloseCaptionsAreTheLanguagesTexts)
{
    // This writes into the global texts, which are reset before the checks so later tests see the
    // defaults again. The picker shows the Cancel text and the timeline use shows the Close text.
    Texts().LNG_CalendarCancel = QStringLiteral("Cancel");
    Texts().LNG_CalendarClose = QStringLiteral("Close");
    openPicker("05.03.2021");
    const QString picker = button("ButtonClose")->text();
    cal.hide();
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10));
    const QString timeline = button("ButtonClose")->text();
    Texts() = TProgramTexts();
    EXPECT_EQ(picker, QString("Cancel"));
    EXPECT_EQ(timeline, QString("Close"));
}

// The calendar against the languages the program ships.
class CalendarLanguage : public ::testing::Test
{
protected:
    // Points the language machinery at the languages the program ships.
    void SetUp() override { LangsFixture::useShippedLanguages(); }
    void TearDown() override
    {
        // Language state and program folders are global, so each test puts them back.
        LangsFixture::resetLanguageState();
        SetProgramFolders({});
    }
    static QString caption(const TFormCalendar &cal, const char *button)
    {
        return cal.findChild<QPushButton *>(button)->text();
    }
    static const QStringList &englishWeekdays()
    {
        static const QStringList names{"S", "M", "T", "W", "T", "F", "S"};
        return names;
    }
};

TEST_F(CalendarLanguage, NamesAndCaptionsFollowEveryLanguageLoad)
{
    TFormCalendar cal;
    // Ties this calendar to language loads. Russian names are expected before any load happens.
    InstallCalendarLanguage(&cal);
    EXPECT_EQ(cal.Calendar()->weekdayNames().first(), QStringLiteral("ВС"));

    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(cal.Calendar()->weekdayNames(), englishWeekdays());
    EXPECT_EQ(cal.Calendar()->monthNames().first(), QString("January"));
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10));
    EXPECT_EQ(cal.Calendar()->headerText(), QString("June 2015"));
    EXPECT_EQ(caption(cal, "ButtonClose"), QString("Close"));
    EXPECT_EQ(caption(cal, "ButtonToday"), QString("Today"));
    cal.hide();

    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    EXPECT_EQ(cal.Calendar()->weekdayNames().first(), QStringLiteral("ВС"));
    EXPECT_EQ(cal.Calendar()->monthNames().last(), QStringLiteral("Декабрь"));
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10));
    EXPECT_EQ(caption(cal, "ButtonClose"), QStringLiteral("Закрыть"));
    EXPECT_EQ(caption(cal, "ButtonToday"), QStringLiteral("Сегодня"));
}

TEST_F(CalendarLanguage, ACalendarMadeAfterALoadShowsThatLanguage)
{
    // No InstallCalendarLanguage is called here. A calendar created after the loads still shows
    // the last loaded language, and a later load still reaches its Today caption on the next
    // popup.
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    TFormCalendar cal;
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10));
    EXPECT_EQ(cal.Calendar()->weekdayNames(), englishWeekdays());
    EXPECT_EQ(caption(cal, "ButtonClose"), QString("Close"));
    EXPECT_EQ(caption(cal, "ButtonToday"), QString("Today"));
    cal.hide();
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    cal.CalendarPopupXY(100, 100, day(2015, 6, 10));
    EXPECT_EQ(caption(cal, "ButtonToday"), QStringLiteral("Сегодня"));
}

TEST_F(CalendarLanguage, ALoadAfterTheCalendarIsGoneReachesNothing)
{
    {
        // The calendar is destroyed at the end of this block. The load below must still succeed,
        // and the language's calendar names must still update.
        TFormCalendar cal;
        InstallCalendarLanguage(&cal);
    }
    EXPECT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(Langs().CalendarNames().weekdays[0], QString("S"));
}

} // namespace
