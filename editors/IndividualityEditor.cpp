/*
 * Edits a historic person (TIndividuality) on top of the person editor's fields, adding the day of
 * death, its panel pnlDD and a check box inside it. LoadFromObject fills both dates, shows each
 * date's panel only when that date is set, and bounds the death calendar through LimitEndDate; a
 * change to the birth date bounds it again. DatesValid adds the death date's check to the person
 * editor's, and SaveToObject writes the dates and check boxes back, then signals the change and
 * flushes the scene's refresh.
 */
#include "editors/IndividualityEditor.h"

#include "editors/DateFields.h"
#include "foundation/DayCount.h"
#include "foundation/Utils.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "view/dialogs/DialogControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TdetailIndividuality::TdetailIndividuality(QWidget *parent)
    : TdetailPerson({"detailIndividuality", QStringLiteral("Historic person"), "cmbTimelineColors",
                     QStringLiteral("Показывать ежегодно"), QStringLiteral("Отображать на ленте времени")},
                    parent)
{
    QWidget *p = panelMain();
    m_endDateLabel =
        MakePlainLabel(p, "lblEndDate", QStringLiteral("Day of Death"), QRect(0, kSharedFieldsEnd + 8, kLabelWidth, 20));
    m_endDate = new TDateEdit(p, "edtEndDate", QRect(kFieldLeft, kSharedFieldsEnd + 6, 120, 24));
    m_pnlDD = new QWidget(p);
    m_pnlDD->setObjectName(QStringLiteral("pnlDD"));
    m_pnlDD->setGeometry(0, kSharedFieldsEnd + 34, 393, 24);
    m_showEndDay = MakeSkinCheckBox(m_pnlDD, "chkShowEndDay", QStringLiteral("Показывать ежегодно"),
                                    QRect(kFieldLeft, 0, 290, 22));
    connect(m_endDate, &TDateEdit::Changed, this, &TdetailIndividuality::edtEndDateChange);
    resize(width(), 480);
}

TIndividuality *TdetailIndividuality::Individuality() const { return dynamic_cast<TIndividuality *>(Object()); }

void TdetailIndividuality::LoadFromObject()
{
    TdetailPerson::LoadFromObject();
    TIndividuality *o = Individuality();
    if (!o)
        return;
    const double birth = o->BirthDate();
    // A birth date of 0 shows as an empty field and hides pnlModdle.
    edtBirthDate()->SetText(birth != 0 ? DateToStrSafe(birth) : QString());
    pnlModdle()->setVisible(birth != 0);
    m_endDate->SetText(o->deathdate != 0 ? DateToStrSafe(o->deathdate) : QString());
    m_pnlDD->setVisible(o->deathdate != 0);
    m_showEndDay->setChecked(o->showDeathDateOnTimeLine);
    LimitEndDate();
}

void TdetailIndividuality::LimitEndDate()
{
    // With a birth date the minimum is the birth field itself rather than a copied value, and the
    // maximum is today; without one, a null field and 0 are passed.
    const bool limited = HoldsDate(edtBirthDate());
    m_endDate->SetMinDateEdit(limited ? edtBirthDate()->Edit() : nullptr);
    m_endDate->SetMaxDate(limited ? DayCount::today() : 0);
}

void TdetailIndividuality::edtBirthDateChange()
{
    // The base class handles the birth date first; only then are the death date's bounds set
    // again.
    TdetailPerson::edtBirthDateChange();
    LimitEndDate();
}

void TdetailIndividuality::edtEndDateChange()
{
    // Acts only once the field holds a date: the mark and the message go and pnlDD shows; emptying
    // the field later does not hide the panel again.
    if (!HoldsDate(m_endDate))
        return;
    MarkLabel(m_endDateLabel, false);
    lblMsg()->hide();
    m_pnlDD->show();
}

bool TdetailIndividuality::DatesValid()
{
    // The death date is checked only when the base class's dates pass, since && stops at the first
    // false.
    return TdetailPerson::DatesValid() && CheckDate(m_endDate, m_endDateLabel);
}

void TdetailIndividuality::SaveToObject()
{
    TdetailPerson::SaveToObject();
    TIndividuality *o = Individuality();
    if (!o)
        return;
    // OK has refused dates that form none, so each reads as a day or as 0.
    double date = 0;
    // When ReadDate returns false the stored birth date stays as it was.
    if (ReadDate(edtBirthDate(), date))
        o->birthdate = date;
    o->celebratebirthday = chkCelebrateBirth()->isChecked();
    o->showontimeline = chkShowontimeline()->isChecked();
    if (ReadDate(m_endDate, date))
        o->deathdate = date;
    o->showDeathDateOnTimeLine = m_showEndDay->isChecked();
    o->Changed(TChangeKind::Modified);
    // The refresh is flushed after Changed, so the scene shows the new dates at once.
    o->OwnerScene().FlushRefresh();
}
