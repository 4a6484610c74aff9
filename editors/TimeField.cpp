#include "editors/TimeField.h"

#include "editors/DateFields.h"
#include "editors/EventFields.h"

#include <QLineEdit>
#include <QToolButton>

TTimeEdit::TTimeEdit(QWidget *parent, const char *name, QRect geometry) : QWidget(parent)
{
    BuildFieldWithButton(this, name, geometry, m_edit, m_button);
    // Five positions "hh:nn" of optional digits (Qt's "0"), so a field can be
    // left empty. A single hour digit typed before the colon ("9:30" shows
    // "9 :30") reads with its blank in front (EventFields::TimeWithZeros).
    m_edit->setInputMask(QStringLiteral("00:00; "));
    connect(m_button, &QToolButton::clicked, this, &TTimeEdit::ButtonClick);
}

QString TTimeEdit::ShownText() const { return m_edit->displayText(); }

void TTimeEdit::SetText(const QString &text) { m_edit->setText(text); }

void TTimeEdit::SetTime(double dateTime) { m_edit->setText(EventFields::TimeText(dateTime)); }

void TTimeEdit::Clear() { m_edit->setText(QString()); }

double TTimeEdit::Time() const { return EventFields::ReadTime(ShownText()); }

bool TTimeEdit::Typed() const { return EventFields::TimeTyped(ShownText()); }

void TTimeEdit::SetReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_button->setEnabled(!readOnly);
}

QPoint TTimeEdit::MenuPosition() const { return mapToGlobal(QPoint(0, height())); }
