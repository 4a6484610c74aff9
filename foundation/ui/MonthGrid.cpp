/*
 * A fixed-size month calendar: a header with the month and year between two arrow zones, a weekday
 * row, then kGridCells day cells. m_view holds the selected year, month and day, and every change
 * goes through setView, which clamps it, repaints and emits viewChanged only on a real change. A
 * cell's day is firstCellDay of the shown month plus the cell index, so days of the neighbouring
 * months fill the edges. Clicks and keys move the selection only onto days that m_bounds contains.
 */
#include "foundation/ui/MonthGrid.h"

#include "foundation/DayCount.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace CalendarRules;

namespace {

// The built-in names until the language texts arrive (Russian, as the
// program's own defaults are).
const QStringList kDefaultWeekdays = {QStringLiteral("ВС"), QStringLiteral("ПН"), QStringLiteral("ВТ"),
                                      QStringLiteral("СР"), QStringLiteral("ЧТ"), QStringLiteral("ПТ"),
                                      QStringLiteral("СБ")};
const QStringList kDefaultMonths = {
    QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),    QStringLiteral("Апрель"),
    QStringLiteral("Май"),    QStringLiteral("Июнь"),    QStringLiteral("Июль"),    QStringLiteral("Август"),
    QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};

const QColor kText(0x20, 0x28, 0x30);
const QColor kOtherMonth(0x9A, 0xA4, 0xAE);
const QColor kOutOfBounds(0xC8, 0xCE, 0xD4);
const QColor kWeekend(0xB0, 0x3A, 0x2E);
const QColor kSelected(0x8F, 0xB4, 0xDA);
const QColor kToday(0x3B, 0x6E, 0xA5);

QFont gridFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

MonthView viewOf(double day)
{
    const DayCount::CivilDate d = DayCount::decodeDate(day);
    return {d.year, d.month, d.day};
}

} // namespace

TMonthGrid::TMonthGrid(QWidget *parent)
    : QWidget(parent), m_weekdayNames(kDefaultWeekdays), m_monthNames(kDefaultMonths)
{
    setObjectName(QStringLiteral("Calendar"));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    // The time of day is dropped so that m_today can equal a cell's day in paintDays.
    m_today = DayCount::datePart(DayCount::today());
    m_view = viewOf(m_today);
}

double TMonthGrid::date() const
{
    return DayCount::encodeDate(m_view.year, m_view.month, m_view.day);
}

void TMonthGrid::setDate(double day)
{
    setView(viewOf(DayCount::datePart(day)));
}

void TMonthGrid::setView(const MonthView &view)
{
    // The fields are clamped in this order because a day's limit depends on the year and month:
    // day 31 in February of a non-leap year becomes 28.
    MonthView v = view;
    v.year = std::clamp(v.year, kMinYear, kMaxYear);
    v.month = std::clamp(v.month, 1, 12);
    v.day = std::clamp(v.day, 1, DayCount::daysInMonth(v.year, v.month));
    if (v == m_view)
        return;
    m_view = v;
    update();
    emit viewChanged();
}

void TMonthGrid::setBounds(const DateBounds &bounds)
{
    // New bounds leave the selected date where it is; they only gate clicks and arrow keys and
    // choose the greyed ink.
    m_bounds = bounds;
    update();
}

void TMonthGrid::setToday(double day)
{
    m_today = DayCount::datePart(day);
    update();
}

void TMonthGrid::setFirstDayOfWeek(int isoDay)
{
    // Out-of-range values are pulled in: 0 becomes Monday and 9 becomes Sunday.
    m_firstDay = std::clamp(isoDay, 1, 7);
    update();
}

void TMonthGrid::setWeekdayNames(const QStringList &sundayFirst)
{
    if (sundayFirst.size() == 7)
        m_weekdayNames = sundayFirst;
    update();
}

void TMonthGrid::setMonthNames(const QStringList &januaryFirst)
{
    if (januaryFirst.size() == 12)
        m_monthNames = januaryFirst;
    update();
}

void TMonthGrid::setBackground(const QImage &image)
{
    m_background = image;
    update();
}

void TMonthGrid::setGradientColour(const QColor &colour)
{
    m_gradient = colour;
    update();
}

QRect TMonthGrid::cellRect(int cell) const
{
    const int top = kHeaderHeight + kWeekdayRowHeight;
    const int cellWidth = kWidth / 7;
    // An integer cell width leaves up to six spare pixels, which are split to centre the grid; a
    // width of 220 would give cells of 31 and a margin of 1.
    const int margin = (kWidth - 7 * cellWidth) / 2;
    // Cells run row by row: cell 9 is column index 2 of row index 1.
    return {margin + (cell % 7) * cellWidth, top + (cell / 7) * kRowHeight, cellWidth, kRowHeight};
}

int TMonthGrid::cellAt(const QPoint &pos) const
{
    for (int cell = 0; cell < kGridCells; ++cell)
        if (cellRect(cell).contains(pos))
            return cell;
    return -1;
}

double TMonthGrid::cellDay(int cell) const
{
    return firstCellDay(m_view.year, m_view.month, m_firstDay) + cell;
}

QString TMonthGrid::headerText() const
{
    return m_monthNames.value(m_view.month - 1) + QLatin1Char(' ') + QString::number(m_view.year);
}

void TMonthGrid::moveMonths(int months)
{
    // Months are counted as year*12 + month-1 so that one division undoes it: one month back from
    // January 2024 is index 24287, which gives December 2023. The day is kept, so setView turns 31
    // March into 29 February.
    const int index = std::clamp(m_view.year * 12 + m_view.month - 1 + months, kMinYear * 12, kMaxYear * 12 + 11);
    setView({index / 12, index % 12 + 1, m_view.day});
}

void TMonthGrid::moveDays(int days)
{
    const double day = date() + days;
    // A move onto a day outside the bounds does nothing; one inside them may cross into another
    // month and change the view.
    if (m_bounds.contains(day))
        setDate(day);
}

void TMonthGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // A press in the header never selects a day; only its two arrow zones turn the month.
    if (pos.y() < kHeaderHeight) {
        if (pos.x() < kArrowWidth)
            moveMonths(-1);
        else if (pos.x() >= width() - kArrowWidth)
            moveMonths(1);
        return;
    }
    const int cell = cellAt(pos);
    // A day of a neighbouring month can be selected, and selecting it switches the view to that
    // month.
    if (cell < 0 || !m_bounds.contains(cellDay(cell)))
        return;
    setDate(cellDay(cell));
    // This is emitted even when the day was already selected, though setDate then emits no
    // viewChanged.
    emit daySelected(date());
}

void TMonthGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click selects as the first did, so a double
    // click on another month's day confirms that day.
    mousePressEvent(event);
    // This is emitted for any left double click, including ones outside the cells or on days out
    // of bounds.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(event->position().toPoint());
}

void TMonthGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: moveDays(-1); break;
    case Qt::Key_Right: moveDays(1); break;
    case Qt::Key_Up: moveDays(-7); break;
    case Qt::Key_Down: moveDays(7); break;
    case Qt::Key_PageUp: moveMonths(-1); break;
    case Qt::Key_PageDown: moveMonths(1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TMonthGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The image is stretched over the whole widget; without one, a vertical gradient runs from
    // m_gradient at the top to white.
    if (!m_background.isNull()) {
        p.drawImage(rect(), m_background);
    } else {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_gradient);
        g.setColorAt(1, Qt::white);
        p.fillRect(rect(), g);
    }
    paintHeader(p);
    paintDays(p);
}

void TMonthGrid::paintHeader(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kText);
    const qreal mid = kHeaderHeight / 2.0;
    QPainterPath left, right;
    left.addPolygon(QPolygonF({QPointF(9, mid), QPointF(15, mid - 5), QPointF(15, mid + 5)}));
    right.addPolygon(QPolygonF({QPointF(width() - 9, mid), QPointF(width() - 15, mid - 5), QPointF(width() - 15, mid + 5)}));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(kText);
    p.setFont(gridFont(12, true));
    p.drawText(QRect(kArrowWidth, 0, width() - 2 * kArrowWidth, kHeaderHeight), Qt::AlignCenter, headerText());

    p.setFont(gridFont(10, false));
    for (int col = 0; col < 7; ++col) {
        // With m_firstDay 7, column 0 is Sunday (7) and column 1 is (6 % 7) + 1 = Monday; the
        // names list starts at Sunday, hence iso % 7 as its index.
        const int iso = (m_firstDay - 1 + col) % 7 + 1; // 1 Monday .. 7 Sunday
        const int sundayFirst = iso % 7;                // 0 Sunday .. 6 Saturday
        p.setPen(iso >= 6 ? kWeekend : kText);
        const QRect cell = cellRect(col);
        p.drawText(QRect(cell.x(), kHeaderHeight, cell.width(), kWeekdayRowHeight), Qt::AlignCenter,
                   m_weekdayNames.value(sundayFirst));
    }
}

void TMonthGrid::paintDays(QPainter &p)
{
    p.setFont(gridFont(11, false));
    const double selected = date();
    for (int cell = 0; cell < kGridCells; ++cell) {
        const double day = cellDay(cell);
        const QRect r = cellRect(cell).adjusted(1, 1, -1, -1);
        const DayCount::CivilDate d = DayCount::decodeDate(day);
        // The fill goes first, today's outline over it and the number last, so all three show when
        // today is selected.
        if (day == selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(kSelected);
            p.drawRoundedRect(QRectF(r), 3, 3);
        }
        if (day == m_today) {
            p.setPen(QPen(kToday, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        // Out of bounds takes precedence over weekend, which takes precedence over other month;
        // the weekend colour marks only days of the shown month.
        QColor ink = d.month == m_view.month ? kText : kOtherMonth;
        if (d.month == m_view.month && DayCount::isoDayOfWeek(day) >= 6)
            ink = kWeekend;
        if (!m_bounds.contains(day))
            ink = kOutOfBounds;
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, QString::number(d.day));
    }
}
