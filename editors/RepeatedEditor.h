#pragma once
#include "editors/EventEditor.h"
#include "scene/Repetition.h"

class TRecurrencePage;
class TRepeatedEvent;

// The event editor with a third page, "Recurrence": the repetition rule of a
// repeated event. It is the base of the task, reminder and holiday editors.
// OK refuses a rule that would never occur (no interval, no weekday, no
// month, no day and month) with its message and keeps the editor open.
class TdetailRepeated : public TdetailEvent
{
    Q_OBJECT
public:
    explicit TdetailRepeated(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void ShowPage(int page) override;
    // The event's handling; leaving the start also gives the day and month
    // field the start's date, and the rule time the start time whenever that
    // changed (earlier or later), so that the first occurrence is the start.
    void edtStartTimeChange(QWidget *left) override;
    // A rule button's click (the page has shown its panels).
    virtual void rbtnDailyClick(int ruleType);

    TRecurrencePage *pnlRepeats() const { return m_page; }
    TButtonPNG *btnRepeats() const { return m_repeats; }
    // The rule the page describes now.
    Repetition::TRecurrenceRule RuleFromPage() const;

protected:
    TRepeatedEvent *Repeated() const;
    void SaveBeforeDates() override;
    QString CheckFields() override;
    void ShowBoxCaptions() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TRecurrencePage *m_page = nullptr;
    TButtonPNG *m_repeats = nullptr;
    // The minute of the day of the start the rule time last followed (at
    // load: the start as loaded), -1 for none.
    int m_followedStartMinute = -1;
};
