#pragma once
#include <QRect>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A time field of the event editors: a masked edit for hours and minutes
// ("  :  " when empty) and a button at its right end that asks for the time
// menu. Times show and read on the 24-hour clock (EventFields).
class TTimeEdit : public QWidget
{
    Q_OBJECT
public:
    TTimeEdit(QWidget *parent, const char *name, QRect geometry);

    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }
    // The text as shown, blanks of empty positions included ("09:3 ").
    QString ShownText() const;
    void SetText(const QString &text);
    // Shows the time of day of a date-time.
    void SetTime(double dateTime);
    void Clear();
    // The time of day typed; 00:00 when empty or unreadable.
    double Time() const;
    bool Typed() const;
    void SetReadOnly(bool readOnly);
    // Where the time menu opens: under the edit's left end, on the screen.
    QPoint MenuPosition() const;

signals:
    // The button was clicked (the editor opens its time menu for this field).
    void ButtonClick();

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
};
