/*
 * Pure rules behind the pop-up calendar: where it opens (under a field, at a point, or near the
 * pointer and the desktop panel), how wheel turns step the shown month, when a confirm or a close
 * acts, which days the picker allows, how the fade-in ticks and which day the grid starts on. The
 * functions keep no state of their own; only WheelAccumulator carries its remainder of wheel delta
 * from one call to the next. pointNearPointer takes the optional edge that taskbarEdge returns.
 */
#include "foundation/ui/CalendarRules.h"

#include "foundation/DayCount.h"
#include "foundation/DesktopIntegration.h"

#include <algorithm>
#include <cmath>

namespace CalendarRules {

QPoint placeUnderField(const QRect &fieldGlobal)
{
    // y + height - 1 is the field's last pixel row, so the calendar overlaps the field's bottom
    // row by one pixel.
    return {fieldGlobal.x(), fieldGlobal.y() + fieldGlobal.height() - 1};
}

QPoint placeAtPoint(const QPoint &point, const QSize &window, const QRect &screen)
{
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    // Example: point.x 1800, window 200, screen right 1920: 2000 > 1920, so x = 1600 and the
    // window opens left of the point.
    const int x = point.x() + window.width() <= screenRight ? point.x() : point.x() - window.width();
    const int y = point.y() + window.height() <= screenBottom ? point.y() : point.y() - window.height();
    return {x, y};
}

std::optional<TaskbarEdge> taskbarEdge(const QRect &screen, const QRect &available)
{
    // One reading of the panel's place for the whole program; the calendar
    // only needs to know when there is none.
    if (available.isEmpty())
        return std::nullopt;
    const Desktop::TaskbarEdge e = Desktop::TaskbarEdgeOf(screen, available);
    if (e.edge == Desktop::TaskbarEdge::None)
        return std::nullopt;
    return TaskbarEdge{e.x, e.y};
}

namespace {

// The pointer's coordinate, or the last place where the window still fits.
int fitFromPointer(int pointer, int window, int screenStart, int screenSize)
{
    // Example: pointer 1900, window 200, screen 0..1920: 2100 > 1920 gives 1720, then minus the
    // 30-pixel gap, 1690.
    const int v = pointer + window > screenStart + screenSize ? screenStart + screenSize - window : pointer;
    return v - kPointerGap;
}

} // namespace

QPoint pointNearPointer(const QPoint &pointer, const QSize &window, const QRect &screen,
                        const std::optional<TaskbarEdge> &edge)
{
    int x = fitFromPointer(pointer.x(), window.width(), screen.x(), screen.width());
    int y = fitFromPointer(pointer.y(), window.height(), screen.y(), screen.height());
    // x == -1 marks a panel at the top or bottom, y == -1 one at the left or right, as TaskbarEdge
    // records them.
    if (edge && edge->x == -1) {
        // Panel at the top or bottom: against it, and on the right half of the
        // screen, where the tray is.
        y = edge->y;
        if (x < screen.x() + screen.width() / 2)
            x = screen.x() + screen.width() - window.width() - kPointerGap;
    } else if (edge && edge->y == -1) {
        x = edge->x;
    }
    // The gap subtracted above can push a coordinate below the screen's start; this keeps the
    // top-left corner on the screen.
    return {std::max(x, screen.x()), std::max(y, screen.y())};
}

MonthView wheelMonths(const MonthView &view, int notches)
{
    const int lowest = kMinYear * 12;
    const int highest = kMaxYear * 12 + 11;
    // Months are counted from year 0, so 2000/1 is 24000; one forward notch gives 23999, which is
    // 1999/12.
    const int from = view.year * 12 + view.month - 1;
    const int to = std::clamp(from - notches, lowest, highest);
    if (to == from)
        return view;
    // The day is cut to 28 only when the month changes; an unchanged view returns with its day as
    // it was.
    return {to / 12, to % 12 + 1, view.day > 28 ? 28 : view.day};
}

int WheelAccumulator::add(int delta)
{
    m_rest += delta;
    // Division truncates towards zero: a rest of 200 gives 1 notch and keeps 80, -200 gives -1 and
    // keeps -80.
    const int notches = m_rest / kWheelNotch; // towards zero, the rest kept
    m_rest -= notches * kWheelNotch;
    return notches;
}

bool confirmActs(bool byEnterKey, int pointerYInGrid, bool alreadyHandled)
{
    if (alreadyHandled)
        return false;
    return byEnterKey || pointerYInGrid >= kHeaderHeight;
}

std::optional<QString> fieldTextOnHide(CloseMode mode, const QString &pickedDateText)
{
    switch (mode) {
    case CloseMode::Clear:
        return QString();
    case CloseMode::Write:
        return pickedDateText;
    case CloseMode::Leave:
        break;
    }
    return std::nullopt;
}

bool DateBounds::contains(double day) const
{
    // min counts only when above 0, max whenever not 0, so a negative max still bounds; clamp uses
    // the same tests.
    return (min <= 0 || day >= min) && (max == 0 || day <= max);
}

double DateBounds::clamp(double day) const
{
    if (min > 0 && day < min)
        return min;
    if (max != 0 && day > max)
        return max;
    return day;
}

DateBounds pickerBounds(bool hasMinField, std::optional<double> minFieldDate, double maxDate, double today)
{
    DateBounds b;
    if (hasMinField) {
        // A min field without a date falls back to today.
        const double min = DayCount::datePart(minFieldDate.value_or(today));
        b.min = min > 0 ? min : 0;
    }
    b.max = DayCount::datePart(maxDate);
    return b;
}

FadeStep fadeStep(int alpha, qint64 msSinceLastStep)
{
    // From 0 the ticks give 25, 50, ... 225, then 250; the next tick sees 250 >= 230 and ends at
    // 254.
    if (alpha >= kFadeDone || msSinceLastStep > kFadeSlowStepMs)
        return {kFadeFinal, true};
    return {alpha + kFadeStep, false};
}

QStringList gridWeekdayNames(const QStringList &shortDayNames)
{
    // Only the first name's length decides; an empty list comes back as it is.
    if (shortDayNames.isEmpty() || shortDayNames.first().size() < 3)
        return shortDayNames;
    QStringList cut;
    for (const QString &name : shortDayNames)
        cut << name.left(1);
    return cut;
}

double firstCellDay(int year, int month, int isoFirstDay)
{
    const double first = DayCount::encodeDate(year, month, 1);
    // Days back from the 1st to the week's start: a Wednesday 1st (3) with Monday first (1) gives
    // 2; the + 7 keeps the value from going negative when isoFirstDay exceeds the 1st's weekday.
    const int offset = (DayCount::isoDayOfWeek(first) - isoFirstDay + 7) % 7;
    return first - offset;
}

} // namespace CalendarRules
