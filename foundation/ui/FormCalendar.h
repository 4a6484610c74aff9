#pragma once
#include "foundation/Langs.h"
#include "foundation/ui/CalendarRules.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class TMonthGrid;
class TSkinButton;

// What the calendar needs from the rest of the program. Every hook may be left
// empty: then nothing happens, and dates are read and written in the program's
// date format (TryStrToDate, DateToStrSafe).
struct CalendarHooks {
    std::function<void()> forbidRendering;
    // Called on hiding and at the end of the fade when the application is not
    // minimized; the hook itself knows whether a renderer exists.
    std::function<void()> allowRendering;
    // The application is iconic or the settings' Minimized mark is set.
    std::function<bool()> applicationMinimized;
    std::function<bool()> programLocked;
    std::function<void()> restoreFromTray;
    std::function<void()> bringApplicationToFront;
    // After a timeline pop-up while minimized: hide the taskbar button again
    // when ShowTaskBarIcon and MinimizeToTray are both on.
    std::function<void()> hideTaskbarButtonIfTrayed;
    // The timeline shows that day.
    std::function<void(double day)> showDay;
    // Date field texts in the program's date format.
    std::function<QString(double day)> formatDate;
    std::function<std::optional<double>(const QString &text)> parseDate;
    // Milliseconds of a steady clock (the fade measures its steps with it).
    std::function<qint64()> clock;
};

// The pop-up month calendar: as a date picker under a date field of a property
// window, or as the timeline calendar at a screen point, faded in. A plain
// borderless stay-on-top window that hides when it loses the focus.
class TFormCalendar : public QWidget
{
    Q_OBJECT
public:
    using CloseMode = CalendarRules::CloseMode;

    explicit TFormCalendar(QWidget *parent = nullptr);
    ~TFormCalendar() override;

    // Picker use: under `edit`, showing its date (today when it holds none). The
    // earliest day comes from `minDateEdit` when given, the latest is `maxDate`
    // (0: none). `flag` changes nothing in how the date is written back.
    void CalendarPopup(QLineEdit *edit, QLineEdit *minDateEdit, double maxDate, int flag);
    // Timeline use at a screen point, shown at once.
    void CalendarPopupXY(int x, int y, double date);
    // Timeline use at a screen point, faded in.
    void CalendarPopupSmoothlyXY(int x, int y, double date);
    // Timeline use next to the pointer, against the desktop panel, faded in.
    void CalendarPopupInMousePos(double date);

    void setHooks(const CalendarHooks &hooks);
    // The language's short weekday names (DaysOfWeek1..7, Sunday first; cut to
    // one letter when the first has 3 or more) and full month names (MonthsFull1..12).
    void applyCalendarNames(const QStringList &daysOfWeek, const QStringList &monthsFull);
    // The names a language load gives (TLangs::CalendarNames()); the close
    // button's caption is brought up to the language's texts as well. The close
    // button reads [Buttons] LNG_CalendarCancel in picker use and
    // LNG_CalendarClose in timeline use; the Today button is translated from
    // the language's window texts each time the calendar shows.
    void applyLanguage(const TCalendarNames &names);
    // 1 Monday .. 7 Sunday, from the options.
    void setFirstDayOfWeek(int isoDay);
    // The main window's colour starts the grid's gradient when the skin has no
    // calendar background.
    void setMainWindowColour(const QColor &colour);

    // Called with the program's calendar once FormCalendar() has made it, so a
    // calendar first made long after start-up still takes the language's names
    // and the options' first day of the week.
    static std::function<void(TFormCalendar *calendar)> MadeHook;

    TMonthGrid *Calendar() const { return m_calendar; }
    CloseMode calendarCloseMode() const { return m_closeMode; }
    bool calendarTimelineMode() const { return m_timelineMode; }
    QLineEdit *calendarTarget() const { return m_target; }
    bool calendarDblClickDone() const { return m_dblClickDone; }
    int fadeAlpha() const { return m_alpha; }
    bool fading() const { return m_timer.isActive(); }

    // Handlers, public so the program (and tests) can drive them as events do.
    void ButtonTodayClick();
    void ButtonCloseClick();
    void CalendarDblClick(const QPoint &posInGrid);
    void CalendarEnter();
    void CalendarDaySelect(double day);
    void TimerSmoothPopupTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSkin();
    void showForTimeline(double day);
    void confirm(const QPoint *posInGrid);
    // Hides, brings the program back from the tray and to the front (unless
    // locked) and moves the timeline to the selected day.
    void closeOntoTimeline();
    void setCloseCaption(bool timeline);
    bool minimized() const;
    void allowRenderingIfShown();
    QString formatDate(double day) const;
    std::optional<double> parseDate(const QString &text) const;
    qint64 clockMs() const;

    TMonthGrid *m_calendar = nullptr;
    QLabel *m_imageBottom = nullptr;
    TSkinButton *m_buttonToday = nullptr;
    TSkinButton *m_buttonClose = nullptr;
    QTimer m_timer;
    CalendarHooks m_hooks;
    CalendarRules::WheelAccumulator m_wheel;
    QPointer<QLineEdit> m_target;
    CloseMode m_closeMode = CloseMode::Leave;
    bool m_timelineMode = false;
    bool m_dblClickDone = false;
    bool m_skinLoaded = false;
    int m_alpha = 255;
    qint64 m_lastFadeStep = 0;
};

// The one calendar of the program, made on first use, freed when the application quits.
TFormCalendar *FormCalendar();
// The same when it has been made; null before its first use.
TFormCalendar *ExistingFormCalendar();

// Gives `calendar` the language's day and month names now and after every
// language load of `langs`, for as long as the calendar lives (start-up calls
// it with FormCalendar()).
void InstallCalendarLanguage(TFormCalendar *calendar, TLangs &langs = Langs());
