#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The geometry and state rules of the pop-up calendar, kept apart from the
// widgets so each rule can be checked on its own.
namespace CalendarRules {

// What hiding the picker does to its date field.
enum class CloseMode : quint8 {
    Clear = 1, // empty the field
    Leave = 2, // leave it as it was
    Write = 3, // write the picked date
};

constexpr int kHeaderHeight = 26; // the month header of the grid
constexpr int kMinYear = 1610;
constexpr int kMaxYear = 2090;
constexpr int kWheelNotch = 120;
constexpr int kPointerGap = 30;

constexpr int kFadeIntervalMs = 10;
constexpr int kFadeStep = 25;
constexpr int kFadeDone = 230;
constexpr int kFadeFinal = 254;
constexpr qint64 kFadeSlowStepMs = 80;

// --- placement ---------------------------------------------------------------

// Under a date field: its left edge, one pixel above its bottom edge (global).
QPoint placeUnderField(const QRect &fieldGlobal);

// At a point: right of and below it where the window fits on the screen, else
// left of or above it.
QPoint placeAtPoint(const QPoint &point, const QSize &window, const QRect &screen);

// Where the desktop panel (taskbar) is: x = -1 for a panel at the top or bottom,
// y its inner edge; y = -1 for one at the left or right, x its inner edge.
struct TaskbarEdge {
    int x = -1;
    int y = -1;
};
// Found from the screen's full and available rectangles; none when they agree.
std::optional<TaskbarEdge> taskbarEdge(const QRect &screen, const QRect &available);

// The point the calendar opens at when it pops up next to the pointer (from the
// tray): against the panel's inner edge and 30 pixels back from the pointer,
// never off the screen's top-left. The result goes to placeAtPoint.
QPoint pointNearPointer(const QPoint &pointer, const QSize &window, const QRect &screen,
                        const std::optional<TaskbarEdge> &edge);

// --- month navigation --------------------------------------------------------

struct MonthView {
    int year = 2000;
    int month = 1;
    int day = 1;
    bool operator==(const MonthView &) const = default;
};

// Moves the shown month by wheel notches: a forward turn (positive) goes back in
// time. The year stays within 1610..2090; a day of 29..31 becomes 28 when the
// month changes, so it exists in every month.
MonthView wheelMonths(const MonthView &view, int notches);

// Adds wheel deltas and hands out whole notches, so fine-grained wheels and
// touchpads move one month per 120 units, not one per event.
class WheelAccumulator
{
public:
    int add(int delta);
    void reset() { m_rest = 0; }

private:
    int m_rest = 0;
};

// --- picking and closing -----------------------------------------------------

// Whether a double click or Enter confirms the day: only once per showing, and
// a double click not on the month header (Enter works wherever the pointer is).
bool confirmActs(bool byEnterKey, int pointerYInGrid, bool alreadyHandled);

// The text the date field gets when the picker hides; none: leave it alone.
std::optional<QString> fieldTextOnHide(CloseMode mode, const QString &pickedDateText);

// Bounds of the picker's days (0: no bound). The lower bound comes from the
// field of the earliest allowed date when there is one (today when it holds no
// date) and counts only above 0; the upper bound counts when not 0.
struct DateBounds {
    double min = 0;
    double max = 0;
    bool contains(double day) const;
    double clamp(double day) const;
};
DateBounds pickerBounds(bool hasMinField, std::optional<double> minFieldDate, double maxDate, double today);

// --- fade-in -----------------------------------------------------------------

struct FadeStep {
    int alpha = 0;
    bool stop = false; // the timer stops and the window is shown opaque
};
// One tick of the fade: +25 until 230, then opaque. A tick that came more than
// 80 ms after the previous one ends the fade at once (slow machine).
FadeStep fadeStep(int alpha, qint64 msSinceLastStep);

// --- the grid ----------------------------------------------------------------

// Weekday names for the grid from the short day names (Sunday first): kept as
// they are when the first has fewer than 3 characters, else cut to one.
QStringList gridWeekdayNames(const QStringList &shortDayNames);

// The grid shows 6 weeks; cell 0 is the first day of the week (isoFirstDay:
// 1 Monday .. 7 Sunday) on or before the 1st of the month.
constexpr int kGridCells = 42;
double firstCellDay(int year, int month, int isoFirstDay);

} // namespace CalendarRules
