#pragma once
#include "foundation/ui/CalendarRules.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

// The month grid of the pop-up calendar: a 26-pixel header with the month and
// arrows, a row of weekday names and six weeks of days. One day is selected,
// today is marked, days outside the bounds cannot be picked.
class TMonthGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 189;
    static constexpr int kHeight = 170;
    static constexpr int kWeekdayRowHeight = 18;
    static constexpr int kRowHeight = 21;
    static constexpr int kArrowWidth = 24;

    explicit TMonthGrid(QWidget *parent = nullptr);

    // The selected day; its month is the one shown.
    double date() const;
    void setDate(double day);
    CalendarRules::MonthView view() const { return m_view; }
    void setView(const CalendarRules::MonthView &view);

    void setBounds(const CalendarRules::DateBounds &bounds);
    const CalendarRules::DateBounds &bounds() const { return m_bounds; }
    void setToday(double day);
    // 1 Monday .. 7 Sunday.
    void setFirstDayOfWeek(int isoDay);
    int firstDayOfWeek() const { return m_firstDay; }
    // Sunday first, as the language texts give them.
    void setWeekdayNames(const QStringList &sundayFirst);
    void setMonthNames(const QStringList &januaryFirst);
    QStringList weekdayNames() const { return m_weekdayNames; }
    QStringList monthNames() const { return m_monthNames; }
    // A picture behind the grid; without one a gradient from the colour.
    void setBackground(const QImage &image);
    void setGradientColour(const QColor &colour);

    // Cell geometry: cells 0..41, -1 outside the day area.
    QRect cellRect(int cell) const;
    int cellAt(const QPoint &pos) const;
    double cellDay(int cell) const;
    QString headerText() const;

signals:
    // A day was clicked (not for keyboard moves).
    void daySelected(double day);
    void doubleClicked(const QPoint &pos);
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveMonths(int months);
    void moveDays(int days);
    void paintHeader(QPainter &p);
    void paintDays(QPainter &p);

    CalendarRules::MonthView m_view;
    CalendarRules::DateBounds m_bounds;
    double m_today = 0;
    int m_firstDay = 1;
    QStringList m_weekdayNames;
    QStringList m_monthNames;
    QImage m_background;
    QColor m_gradient{0xC5, 0xD0, 0xDC};
};
