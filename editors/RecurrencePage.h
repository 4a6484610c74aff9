#pragma once
#include "scene/Repetition.h"

#include <QString>
#include <QWidget>
#include <array>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class TDateEdit;
class TMenuBox;
class TTimeEdit;

// The recurrence page of the repeated events' editors (pnlRepeats): the rule
// kinds as radio buttons and, for each, its panel (time, weekdays, months,
// week of the month with weekday and month, a day and month, a count with its
// unit), and the final date. It turns a stored rule into its controls and the
// controls back into a rule record; the editor decides when.
class TRecurrencePage : public QWidget
{
    Q_OBJECT
public:
    explicit TRecurrencePage(QWidget *parent);

    // Fills the controls from a rule. Without a rule the yearly boxes show
    // today's weekday, week of the month and month and the unit "Day(s)";
    // with one, they keep the rule's only where it is yearly by week (or an
    // interval, for the unit). `now` gives the rule time of an event without
    // a rule and the year the day and month show in.
    void LoadRule(const Repetition::TRecurrenceRule &rule, double now);
    // The rule the controls describe; `startTime` is the event's start time of
    // day, the time of every rule but the daily and weekly ones. The stored day
    // and month stay as loaded while the date field shows what it was loaded
    // with (a 29 February shown as the 28th in a year without one).
    Repetition::TRecurrenceRule SaveRule(double startTime) const;

    // The type of the rule button checked (0 none ... 6 every N).
    int RuleType() const;
    // A rule button's click: the button checked, RuleChoice := its type, its panels shown.
    void rbtnDailyClick(int ruleType);
    int RuleChoice = -1;

    // The earliest day of the direct and final dates' calendars.
    void SetStartDateEdit(QLineEdit *startDate);

    QRadioButton *RuleButton(int ruleType) const { return m_rules[ruleType]; }
    QWidget *pnlTime() const { return m_time; }
    QWidget *pnlWeekDays() const { return m_weekDays; }
    QWidget *pnlMonths() const { return m_months; }
    QWidget *pnlYearly() const { return m_yearly; }
    QWidget *pnlDirect() const { return m_direct; }
    QWidget *pnlInterval() const { return m_interval; }
    TTimeEdit *edtfTime() const { return m_ruleTime; }
    // Monday first.
    QCheckBox *WeekdayBox(int mondayFirst) const { return m_weekdayBoxes[mondayFirst]; }
    QCheckBox *MonthBox(int januaryFirst) const { return m_monthBoxes[januaryFirst]; }
    TMenuBox *edtWeekNr() const { return m_weekNr; }
    TMenuBox *cmbWeekDays() const { return m_weekDay; }
    TMenuBox *cmbmonths() const { return m_month; }
    TDateEdit *edtDDate() const { return m_directDate; }
    QLineEdit *edtDays() const { return m_count; }
    TMenuBox *cmbInterval() const { return m_unit; }
    TDateEdit *edtFDate() const { return m_finalDate; }
    QMenu *PopupMenuWeeks() const { return m_weeksMenu; }
    QMenu *PopupMenuWeekDays() const { return m_weekDaysMenu; }
    QMenu *PopupMenuMonths() const { return m_monthsMenu; }
    QMenu *PopupMenuIntervals() const { return m_intervalsMenu; }

    // The captions of the boxes' values again (after a translation).
    void ShowBoxCaptions();
    // Today's weekday, week of the month and month in the yearly boxes.
    void PresetYearly(double today);

signals:
    // A rule button was clicked (after the page showed its panels).
    void RuleClicked(int ruleType);
    // The rule time's button asks for the time menu.
    void TimeButtonClick();
    // An item of a box's menu was picked.
    void ItemPicked();

private:
    void BuildRules();
    void BuildPanels();
    void BuildMenus();
    QWidget *Panel(const char *name, int height);

    std::array<QRadioButton *, 7> m_rules{};
    QWidget *m_time = nullptr;
    QWidget *m_weekDays = nullptr;
    QWidget *m_months = nullptr;
    QWidget *m_yearly = nullptr;
    QWidget *m_direct = nullptr;
    QWidget *m_interval = nullptr;
    TTimeEdit *m_ruleTime = nullptr;
    std::array<QCheckBox *, 7> m_weekdayBoxes{};
    std::array<QCheckBox *, 12> m_monthBoxes{};
    TMenuBox *m_weekNr = nullptr;
    TMenuBox *m_weekDay = nullptr;
    TMenuBox *m_month = nullptr;
    TDateEdit *m_directDate = nullptr;
    QLineEdit *m_count = nullptr;
    TMenuBox *m_unit = nullptr;
    TDateEdit *m_finalDate = nullptr;
    QMenu *m_weeksMenu = nullptr;
    QMenu *m_weekDaysMenu = nullptr;
    QMenu *m_monthsMenu = nullptr;
    QMenu *m_intervalsMenu = nullptr;
    // The day and month loaded, and the text the date field showed them as.
    uint8_t m_loadedMonth = 0;
    uint8_t m_loadedDay = 0;
    QString m_loadedDirectText;
};
