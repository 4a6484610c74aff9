#pragma once
#include "editors/NotedEditor.h"
#include "scene/SceneTypes.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class TColorBox;
class TDateEdit;
class TEventObject;
class TMenuBox;
class TTimeEdit;

// The property window of an event (and of a repeated event opened as one),
// and the base of the recurrence, task, reminder and holiday editors: the
// name, start and end with the duration, the whole-day and important marks,
// the remind-before choice, the bar colour (shown live, put back on Cancel)
// and the icon. Dates read in the program's date format, times always as
// hours and minutes on the 24-hour clock.
class TdetailEvent : public TdetailNoted
{
    Q_OBJECT
public:
    explicit TdetailEvent(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void SaveToObject() override;
    void RevertObject() override;
    QWidget *FirstField() const override;
    // An empty name (or a field the descendants check) keeps the editor open
    // with its message; otherwise the base's OK.
    void ButtonOkClick() override;

    // Leaving one of the start and end fields: today's date for a time typed
    // without one, the end kept at or after the start and moved with it, the
    // duration text, and the fixed reminders following the start.
    virtual void edtStartTimeChange(QWidget *left);
    void chkWholeDayChange();
    void chkRemindChange();
    // A remind-before item (its Tag: 0-4).
    void itm1hClick(int choice);
    // A time item of the time menu (or Clear, "00:00") for the field it opened on.
    virtual void MenuItem18Click(const QString &time);
    void NClearClick();
    // A duration item: "0", minutes, hours or days.
    enum class TDurationUnit { None, Minutes, Hours, Days };
    void DurationItemClick(TDurationUnit unit, int amount);
    void clPickerSelectedColorChange();
    // Opens the time menu for a time field.
    void OpenTimeMenu(TTimeEdit *field);
    void ShowDuration(double days);

    // The start and end as the fields give them: the date plus the time, 0
    // without a readable date.
    double StartFromFields() const;
    double EndFromFields() const;
    double Today() const;
    double Now() const;

    int RemindChoice() const;
    TColor RememberedColour = 0;
    // End minus start when both are set; 0 otherwise.
    double RememberedDuration = 0;

    QLineEdit *edtFirstName() const { return m_name; }
    TDateEdit *edtStartDate() const { return m_startDate; }
    TTimeEdit *edtStartTime() const { return m_startTime; }
    TDateEdit *edtEndDate() const { return m_endDate; }
    TTimeEdit *edtEndTime() const { return m_endTime; }
    TMenuBox *cmbDuration() const { return m_duration; }
    QCheckBox *chkImportant() const { return m_important; }
    QCheckBox *chkWholeDay() const { return m_wholeDay; }
    QCheckBox *chkRemind() const { return m_remind; }
    TMenuBox *cmbRemindIn() const { return m_remindIn; }
    QWidget *pnlMiddle() const { return m_middle; }
    QWidget *pnlCustom() const { return m_custom; }
    TDateEdit *edtCustomDate() const { return m_customDate; }
    TTimeEdit *edtCustomTime() const { return m_customTime; }
    TColorBox *cmbColors() const { return m_colors; }
    QLabel *imgIcon() const { return m_icon; }
    QLabel *lblStartDate() const { return m_lblStart; }
    QMenu *PopupMenuChooseTime() const { return m_timeMenu; }
    QMenu *PopupMenuDuration() const { return m_durationMenu; }
    QMenu *PopupRemind() const { return m_remindMenu; }
    // The time field the time menu was opened for.
    TTimeEdit *TimeMenuTarget() const { return m_timeTarget; }

protected:
    TEventObject *Event() const;
    void FormShow() override;
    // Shows the captions of the boxes' values again, once the window's texts
    // are translated.
    virtual void ShowBoxCaptions();
    // Writes what the descendants add before the start and end are stored
    // (the rule, which limits the end). Nothing here.
    virtual void SaveBeforeDates() {}
    // The check of the descendants' fields at OK: an empty text when they are
    // valid, else the message shown.
    virtual QString CheckFields() { return {}; }
    void ShowIcon(const QString &iconName);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Where the descendants' rows start on the properties page.
    static constexpr int kRowsEnd = 290;
    static constexpr int kLabelWidth = 92;
    static constexpr int kFieldLeft = 96;

private:
    void BuildFields(QWidget *p);
    void BuildMenus();
    void ShowReminderPanels();
    void SetBold(QWidget *w, bool bold);
    void FollowStartWithReminder(double start);

    QLineEdit *m_name = nullptr;
    QLabel *m_lblStart = nullptr;
    QLabel *m_lblEnd = nullptr;
    QLabel *m_lblDuration = nullptr;
    TDateEdit *m_startDate = nullptr;
    TTimeEdit *m_startTime = nullptr;
    TDateEdit *m_endDate = nullptr;
    TTimeEdit *m_endTime = nullptr;
    TMenuBox *m_duration = nullptr;
    QCheckBox *m_important = nullptr;
    QCheckBox *m_wholeDay = nullptr;
    QCheckBox *m_remind = nullptr;
    QWidget *m_middle = nullptr;
    TMenuBox *m_remindIn = nullptr;
    QWidget *m_custom = nullptr;
    TDateEdit *m_customDate = nullptr;
    TTimeEdit *m_customTime = nullptr;
    TColorBox *m_colors = nullptr;
    QLabel *m_icon = nullptr;
    QMenu *m_timeMenu = nullptr;
    QMenu *m_durationMenu = nullptr;
    QMenu *m_remindMenu = nullptr;
    TTimeEdit *m_timeTarget = nullptr;
    bool m_settingColour = false;
    // Set while the editor itself writes into the start and end fields.
    bool m_inChange = false;
};
