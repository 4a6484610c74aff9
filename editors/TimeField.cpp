#include "editors/TimeField.h"

#include "editors/EventFields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TTimeEdit::TTimeEdit(QWidget *parent, const char *name, QRect geometry) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(objectName() + QStringLiteral("_edit"));
    // Optional digits, so a field can be left empty; five positions "hh:nn".
    m_edit->setInputMask(QStringLiteral("00:00; "));
    m_button = new QToolButton(this);
    m_button->setObjectName(objectName() + QStringLiteral("_button"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFixedWidth(20);
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_edit);
    row->addWidget(m_button);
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
