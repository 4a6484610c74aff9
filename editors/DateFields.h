#pragma once
#include "foundation/DateFormats.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The date fields of the property editors: their edit mask, the one reading
// of a typed date, and the field with its calendar button. Every date field
// of every editor goes through these, in the program's own short date format
// (never the desktop locale's).

// The edit mask of a short date format in Qt's notation: each day and month
// letter a required digit ("9"), each year letter an optional one ("0"),
// every other character a literal, blanks for the empty positions. So a year
// may be left out, and a day and month typed alone mean a day without a year.
QString DateEditMask(const QString &shortDateFormat);
// The mask of the program's short date format.
QString DateEditMask();

// A typed date split by the short date format: the text's parts in the
// format's order, blanks trimmed. Day: empty or 0 gives 1, 32 or more 31.
// Month: empty or 0 gives 1, above 12 gives 12. Year: empty (or not a
// number) gives 1900, the year of a day and month without a year; any other
// number stands as typed.
struct TDateParts {
    int year = 1900;
    int day = 1;
    int month = 1;
};
TDateParts ParseDateText(const QString &text, const TFormatSettings &fs = FormatSettings());

// The date a typed text stands for: false (and 0) when its parts form no
// date (31 April); 1 January 1900 gives true and 0, no date set.
bool DateTextToDate(const QString &text, double &date, const TFormatSettings &fs = FormatSettings());

// The date a typed text names exactly: day, month and year all typed and
// forming a day of the calendar ("15.13.2024" is none, nor is "15.03.").
// False and 0 otherwise. An event's start is read so: a start the user did
// not really give is no start.
bool ExactDateOfText(const QString &text, double &date, const TFormatSettings &fs = FormatSettings());

// Lays out a field of an edit and a button at its right end (the date and
// time fields), each named after the field ("<name>_edit", "<name>_button").
void BuildFieldWithButton(QWidget *field, const char *name, QRect geometry, QLineEdit *&edit, QToolButton *&button);

// A date field: a masked edit with a calendar button at its right end that
// opens the program's pop-up calendar under the edit.
class TDateEdit : public QWidget
{
    Q_OBJECT
public:
    TDateEdit(QWidget *parent, const char *name, QRect geometry);

    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }
    // The text as the edit gives it (the mask's blanks dropped).
    QString Text() const;
    void SetText(const QString &text);
    // 0 empties the field; any other day shows in the program's date format.
    void SetDate(double date);
    // DateTextToDate of the text.
    bool Date(double &date) const;
    // The field's earliest date comes from `edit` when the calendar opens.
    void SetMinDateEdit(QLineEdit *edit) { m_minDateEdit = edit; }
    void SetMaxDate(double date) { m_maxDate = date; }
    // Takes the mask of the program's current date format again.
    void UpdateMask();

    // Opens the calendar under the edit (the button's click).
    void ButtonClick();

signals:
    void Changed();

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QLineEdit *m_minDateEdit = nullptr;
    double m_maxDate = 0;
};
