#pragma once
#include "editors/ReminderWindow.h"
#include "view/window/UpperLayers.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QHeaderView;
class QLabel;
class QPushButton;
class TSlideIn;
class TObjectTreeModel;
class TObjectTreeView;
class TTrees;

// The day's header of the today window: "<d> <month> <yyyy>, <weekday>:" in
// the language's month names (as they follow a day number) and weekday
// names in lower case.
QString TodayHeader(double day);

// The width a column of a list header needs to show its whole text.
int HeaderTextWidth(const QHeaderView &header, int section);

// The window that slides in at the bottom right and lists the occurrences of
// one day, today at first; two arrows step to the day before and after. It
// is made once and hidden between showings. Its list is a day list of the
// program's trees, so it follows the scene as the events list does.
class TFormToday : public QWidget, public ITodayWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 260;

    // trees: the program's lists (null: an empty list); now: the clock.
    TFormToday(TTrees *trees, const TReminderContext &context, std::function<double()> now,
               QWidget *parent = nullptr);
    ~TFormToday() override;

    // Fills the list with today's occurrences and slides in; with force false
    // a day without any shows nothing.
    void Popup(bool force) override;

    double ShownDay() const { return m_shownDay; }
    int SlideTarget() const;
    bool Sliding() const;
    TObjectTreeModel &List() const;

    void ButtonLeftClick();
    void ButtonRightClick();
    void TimerSmoothPopupTimer();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void createControls();
    int fill(double day);
    void showDay(double day);
    // The column widths of the main window's event list.
    void FollowEventListColumns();

    QPointer<TTrees> m_trees;
    const TReminderContext &m_context;
    std::function<double()> m_now;
    double m_shownDay = 0;

    QLabel *m_header;
    TObjectTreeModel *m_model;
    TObjectTreeView *m_tree;
    QPushButton *m_left, *m_right, *m_ok;
    TSlideIn *m_slide;
};
