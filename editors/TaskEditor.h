#pragma once
#include "editors/RepeatedEditor.h"

class TEventTask;

// The property window of a task, meeting or call: the repeated event's pages
// with the kind (shown on the task at once, put back on Cancel), the
// completion (of today's occurrence when the task repeats) and the action on
// expiration ("leave" while a rule is set).
class TdetailEventTask : public TdetailRepeated
{
    Q_OBJECT
public:
    explicit TdetailEventTask(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void SaveToObject() override;
    void RevertObject() override;
    void rbtnDailyClick(int ruleType) override;
    // A kind item (Tag 1 task, 2 meeting, 3 call).
    void itmHolidayClick(int taskType);
    // An expiration item: 0 leave, 1 reschedule, 2 slide.
    void ExpirationItemClick(int choice);

    QString RememberedIconName;
    uint8_t RememberedTaskType = 1;
    int ExpirationChoice = 0;

    TMenuBox *edtEventType() const { return m_type; }
    QCheckBox *chkCompleted() const { return m_completed; }
    QLabel *lblExpiration() const { return m_expirationLabel; }
    TMenuBox *cmbExpiration() const { return m_expiration; }
    QMenu *PopupMenuType() const { return m_typeMenu; }
    QMenu *PopupMenuExpiration() const { return m_expirationMenu; }

protected:
    void ShowBoxCaptions() override;

private:
    TEventTask *Task() const;
    void ShowLanguageCaptions();
    void ShowExpiration();

    TMenuBox *m_type = nullptr;
    QCheckBox *m_completed = nullptr;
    QLabel *m_expirationLabel = nullptr;
    TMenuBox *m_expiration = nullptr;
    QMenu *m_typeMenu = nullptr;
    QMenu *m_expirationMenu = nullptr;
};
