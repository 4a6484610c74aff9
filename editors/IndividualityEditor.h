#pragma once
#include "editors/PersonEditor.h"

class TIndividuality;

// The property window of a historic person: the person's fields
// (TdetailPerson) and the day of death with its panel pnlDD. A date field
// left empty stores 0; the panel of a date shows once the date is set.
class TdetailIndividuality : public TdetailPerson
{
    Q_OBJECT
public:
    explicit TdetailIndividuality(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void SaveToObject() override;

    void edtBirthDateChange() override;
    void edtEndDateChange();

    TDateEdit *edtEndDate() const { return m_endDate; }
    QLabel *lblEndDate() const { return m_endDateLabel; }
    QWidget *pnlDD() const { return m_pnlDD; }
    QCheckBox *chkShowEndDay() const { return m_showEndDay; }

protected:
    bool DatesValid() override;

private:
    TIndividuality *Individuality() const;
    // The calendar of the day of death opens between the birth date and
    // today once a birth date is typed.
    void LimitEndDate();

    TDateEdit *m_endDate = nullptr;
    QLabel *m_endDateLabel = nullptr;
    QWidget *m_pnlDD = nullptr;
    QCheckBox *m_showEndDay = nullptr;
};
