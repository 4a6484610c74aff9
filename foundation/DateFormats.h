#pragma once
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class IniFile;

// How dates, times and numbers are written and read: the separators, the
// patterns and the names the date patterns refer to.
//
// Date patterns (letters in any case):
//   d dd          day of month, without / with leading zero
//   ddd dddd      short / long day name; ddddd the short date format, dddddd the long one
//   m mm          month number; right after an h or hh (separators between do not
//                 count) they are the minutes instead
//   mmm mmmm      short / long month name
//   yy yyyy       two-digit / four-digit year (y and yyy count as yy and yyyy)
//   h hh          hour; a 12-hour clock when the pattern holds am/pm, a/p or ampm
//   n nn          minutes;  s ss  seconds;  z zzz  milliseconds
//   am/pm a/p     the marker in the case written;  ampm  the set's AM/PM texts
//   aaa aaaa      short / long day name
//   c             short date format, then the long time format when there is a time
//   t tt          short / long time format
//   /  :          the set's date and time separators
//   "..." '...'   literal text
// Any other character stands for itself.
struct TFormatSettings {
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QChar DecimalSeparator = u'.';
    QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString LongDateFormat = QStringLiteral("dd.MM.yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // January first; Sunday first.
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames;
    QStringList LongDayNames;
    // Two-digit years are placed within the hundred years that start this many
    // years before the current year.
    int TwoDigitYearCenturyWindow = 50;

    // English names, the other fields as declared above.
    TFormatSettings();
    // The names, AM/PM texts and patterns of a locale (patterns in our letters).
    static TFormatSettings fromLocale(const QLocale &locale);
};

// The program's format set: the user's date format, ":" and "hh:nn" for times.
// Holds the system locale's values until InitDateFormats runs.
const TFormatSettings &FormatSettings();
void SetFormatSettings(const TFormatSettings &settings);
// The fixed set of project files: "dd.MM.yyyy", "hh:nn:ss", "." and ":".
const TFormatSettings &FixedFormatSettings();
// "dd" + separator + "MM" or the other way round, as the short date format orders them.
const QString &DayMonthFormat();

// Sets the program's format set from the locale's short date format, or from a
// custom format when useCustom is set; the date format is normalised.
void InitDateFormats(bool useCustom, const QString &customFormat, const QLocale &locale = QLocale::system());
// The same with [OPTIONS] UseCustomDateFormat and CustomDateFormat of a settings file.
void InitDateFormats(const IniFile &settings, const QLocale &locale = QLocale::system());

// Whether a format has a day, a month and a year outside its quoted text, and
// no time field or control character: only such a format writes dates that
// read back.
bool NamesDayMonthAndYear(const QString &format);

// Two-digit day and month, four-digit year; everything after the last of the
// three is dropped ("d/M/yy" -> "dd/MM/yyyy", "d. MMMM yyyy" -> "dd. MM yyyy").
QString NormalizeDateFormat(const QString &format);
// A locale's normalised short format as the program writes it: two fields
// with nothing or only blanks between them get the date separator there, and
// a separator that is missing or a blank is "." ("dd MM yyyy" -> "dd.MM.yyyy").
QString SeparatedDateFormat(const QString &normalized);
// True when a day letter comes before any month letter, or there is neither.
bool DayBeforeMonth(const QString &format);
// The first character that is no d, m or y; "." when there is none.
QChar GetDateSeparatorOf(const QString &format);
// A date or time format of Qt's (QLocale) in our pattern letters.
QString PatternFromQtFormat(const QString &qtFormat);

// Formatting of day counts. Values outside the years 1 to 9999 (or not a number) give "".
QString FormatDateTime(const QString &pattern, double dayCount, const TFormatSettings &fs = FormatSettings());
QString DateToStr(double dayCount, const TFormatSettings &fs = FormatSettings());
QString TimeToStr(double dayCount, const TFormatSettings &fs = FormatSettings());
QString DateTimeToStr(double dayCount, const TFormatSettings &fs = FormatSettings());

// Reading dates and times. A date is two or three numbers with the date
// separator between them, in the order of the short date format; a missing
// year is the current one and two-digit years follow the century window. A
// time is hours[:minutes[:seconds[.fraction]]] with the time separator and an
// optional AM/PM before or after. Blanks around the parts are allowed.
std::optional<double> TryStrToDate(const QString &text, const TFormatSettings &fs = FormatSettings());
std::optional<double> TryStrToTime(const QString &text, const TFormatSettings &fs = FormatSettings());
// A date, optionally followed by a time; or a time alone (on day 0).
std::optional<double> TryStrToDateTime(const QString &text, const TFormatSettings &fs = FormatSettings());
// As the Try forms, with an unreadable text giving fallback.
double StrToDate(const QString &text, double fallback = 0.0, const TFormatSettings &fs = FormatSettings());
double StrToTime(const QString &text, double fallback = 0.0, const TFormatSettings &fs = FormatSettings());
double StrToDateTime(const QString &text, double fallback = 0.0, const TFormatSettings &fs = FormatSettings());

// A two-digit year placed in the hundred years that begin `window` years before currentYear.
int ExpandTwoDigitYear(int year, int currentYear, int window);
