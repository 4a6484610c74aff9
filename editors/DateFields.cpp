/*
 * Turns the program's short date format into a Qt input mask, and reads typed date text back. Both
 * the format and the text are split on the date separator, so each format part tells whether its
 * text part holds the day, the month or the year. ParseDateText fills in missing parts with
 * defaults and clamps them, and DateTextToDate encodes that result, with 1 January 1900 meaning no
 * date. ExactDateOfText instead needs all three numbers. TDateEdit joins a masked line edit and a
 * calendar button built by BuildFieldWithButton, and UpdateMask gives it the mask of the current
 * format again.
 */
#include "editors/DateFields.h"

#include "foundation/DayCount.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormCalendar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace {

// Characters that mean something in a Qt input mask; a separator that is one
// of them is written escaped, so it stands for itself.
bool isMaskMeta(QChar c)
{
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\");
    return meta.contains(c);
}

// The values index the four-slot arrays of typed text; collect never writes the slot of None, so
// slot 0 stays empty.
enum class Part { None, Day, Month, Year };

Part partOf(QChar c)
{
    // Lowering the letter makes "dd", "DD", "MM", "yy" and "YYYY" all count; any other character
    // is a separator or literal.
    switch (c.toLower().unicode()) {
    case u'd': return Part::Day;
    case u'm': return Part::Month;
    case u'y': return Part::Year;
    default: return Part::None;
    }
}

// A number typed into a part; nothing for an empty or unreadable part.
std::optional<int> number(const QString &text)
{
    // Trimming drops the blanks the mask leaves in unfilled positions, so " 5" reads as 5, while
    // "ab" fails toInt and gives nothing.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The text of each kind of part: a format part of one kind takes its text
// part whole; one holding several kinds (a format without separators) reads
// its text part position by position.
void collect(const QString &formatPart, const QString &textPart, QString out[4])
{
    // For "dd" the loop ends with Day and no mix, so the whole text part goes to the day. For
    // "ddMMyyyy" with text "15032024" the kinds mix, and the text is read position by position:
    // day "15", month "03", year "2024".
    Part single = Part::None;
    bool mixed = false;
    for (QChar c : formatPart) {
        const Part p = partOf(c);
        if (p == Part::None)
            continue;
        if (single != Part::None && p != single)
            mixed = true;
        single = p;
    }
    if (!mixed) {
        // Text is appended, not assigned, so two format parts of the same kind join their texts.
        if (single != Part::None)
            out[int(single)] += textPart;
        return;
    }
    // Only positions both strings have are read, so a short text leaves its later parts empty or
    // with fewer digits.
    for (int i = 0; i < formatPart.size() && i < textPart.size(); ++i)
        if (const Part p = partOf(formatPart[i]); p != Part::None)
            out[int(p)] += textPart[i];
}

} // namespace

// Example: "dd.MM.yyyy" gives "99.99.0000; "; the "." stays as it is because it is no mask
// character.
QString DateEditMask(const QString &shortDateFormat)
{
    QString mask;
    for (QChar c : shortDateFormat) {
        switch (partOf(c)) {
        case Part::Day:
        case Part::Month: mask += u'9'; break;
        case Part::Year: mask += u'0'; break;
        case Part::None:
            if (isMaskMeta(c))
                mask += u'\\';
            mask += c;
            break;
        }
    }
    // The part after ";" makes the space the mask's blank character, which number() later trims
    // away.
    return mask + QStringLiteral("; ");
}

QString DateEditMask() { return DateEditMask(FormatSettings().ShortDateFormat); }

namespace {
void collectParts(const QString &text, const TFormatSettings &fs, QString typed[4])
{
    const QStringList formatParts = fs.ShortDateFormat.split(fs.DateSeparator);
    // textParts.value(i) gives an empty string for a part the text lacks, so fewer separators in
    // the text read the rest as empty.
    const QStringList textParts = text.split(fs.DateSeparator);
    for (int i = 0; i < formatParts.size(); ++i)
        collect(formatParts[i], textParts.value(i).trimmed(), typed);
}
} // namespace

TDateParts ParseDateText(const QString &text, const TFormatSettings &fs)
{
    QString typed[4];
    collectParts(text, fs, typed);

    TDateParts parts;
    // Example with "dd.MM.yyyy": "0.13." gives day 1 and month 12, and the empty year becomes
    // 1900; the year is never clamped.
    const int day = number(typed[int(Part::Day)]).value_or(0);
    parts.day = day <= 0 ? 1 : std::min(day, 31);
    const int month = number(typed[int(Part::Month)]).value_or(0);
    parts.month = month <= 0 ? 1 : std::min(month, 12);
    parts.year = number(typed[int(Part::Year)]).value_or(1900);
    return parts;
}

bool DateTextToDate(const QString &text, double &date, const TFormatSettings &fs)
{
    const TDateParts p = ParseDateText(text, fs);
    date = 0;
    // This check comes before encoding, so an empty field (all defaults) reads as success with
    // date 0.
    if (p.year == 1900 && p.month == 1 && p.day == 1)
        return true;
    const std::optional<double> encoded = DayCount::tryEncodeDate(p.year, p.month, p.day);
    if (!encoded)
        return false;
    date = *encoded;
    return true;
}

bool ExactDateOfText(const QString &text, double &date, const TFormatSettings &fs)
{
    date = 0;
    QString typed[4];
    collectParts(text, fs, typed);
    // Unlike ParseDateText there are no defaults or clamping: a missing or unreadable part fails
    // at once.
    const std::optional<int> day = number(typed[int(Part::Day)]);
    const std::optional<int> month = number(typed[int(Part::Month)]);
    const std::optional<int> year = number(typed[int(Part::Year)]);
    if (!day || !month || !year)
        return false;
    const std::optional<double> encoded = DayCount::tryEncodeDate(*year, *month, *day);
    if (!encoded)
        return false;
    date = *encoded;
    return true;
}

// ---- TDateEdit ----

void BuildFieldWithButton(QWidget *field, const char *name, QRect geometry, QLineEdit *&edit, QToolButton *&button)
{
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(geometry);
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    edit = new QLineEdit(field);
    edit->setObjectName(field->objectName() + QStringLiteral("_edit"));
    button = new QToolButton(field);
    button->setObjectName(field->objectName() + QStringLiteral("_button"));
    button->setArrowType(Qt::DownArrow);
    button->setFixedWidth(20);
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edit);
    row->addWidget(button);
}

TDateEdit::TDateEdit(QWidget *parent, const char *name, QRect geometry) : QWidget(parent)
{
    BuildFieldWithButton(this, name, geometry, m_edit, m_button);
    // The mask is set before the text signal is connected, so whatever it does to the text reaches
    // no Changed listener.
    UpdateMask();
    connect(m_edit, &QLineEdit::textChanged, this, &TDateEdit::Changed);
    connect(m_button, &QToolButton::clicked, this, &TDateEdit::ButtonClick);
}

void TDateEdit::UpdateMask() { m_edit->setInputMask(DateEditMask()); }

QString TDateEdit::Text() const { return m_edit->text(); }

void TDateEdit::SetText(const QString &text) { m_edit->setText(text); }

void TDateEdit::SetDate(double date)
{
    m_edit->setText(date == 0 ? QString() : DateToStrSafe(date));
}

bool TDateEdit::Date(double &date) const { return DateTextToDate(Text(), date); }

void TDateEdit::ButtonClick()
{
    // The earliest date is read from m_minDateEdit, which stays null unless SetMinDateEdit was
    // called; m_maxDate stays 0 unless SetMaxDate was called.
    FormCalendar()->CalendarPopup(m_edit, m_minDateEdit, m_maxDate, 0);
}
