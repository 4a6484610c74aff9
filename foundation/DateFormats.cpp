/*
 * Writes and reads dates and times kept as day counts, following the patterns and names of a
 * TFormatSettings. PatternWriter walks a pattern letter by letter and expands d, m, y, h, n, s, z,
 * a, t and c. Quoted text, and "/" and ":" mapped to the set's separators, pass through. Reading
 * first follows the short date format as written, then a looser reading of typed numbers; the
 * whole text must be used up. Times take an optional AM/PM text before or after them. A
 * program-wide set is built from the system locale on first use. InitDateFormats replaces it and
 * also recomputes the cached day-month format; SetFormatSettings replaces the set alone.
 */
#include "DateFormats.h"

#include "DayCount.h"
#include "platform/IniFile.h"

#include <cmath>

namespace {

// Either quote kind opens a literal, which is closed only by the same kind.
bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Index just past the quoted literal that starts at i (or the end of the text).
qsizetype skipQuoted(const QString &s, qsizetype i)
{
    // An unclosed quote runs to the end. For "'ab'x" at 0 this returns 4; for "'ab" it returns 3,
    // the text's size.
    const QChar q = s[i];
    qsizetype j = i + 1;
    while (j < s.size() && s[j] != q)
        ++j;
    return j < s.size() ? j + 1 : j;
}

// Only ASCII letters count. Any other character, accented letters included, gives 0 and is written
// or matched as itself.
char lowerAscii(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return char(u - u'A' + 'a');
    if (u >= u'a' && u <= u'z')
        return char(u);
    return 0;
}

bool isDateLetter(QChar c)
{
    const char l = lowerAscii(c);
    return l == 'd' || l == 'm' || l == 'y';
}

// rightJustified never cuts: pad(5, 2) is "05", but pad(2026, 2) stays "2026".
QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

QStringList englishNames(const char *const *names, int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QString::fromLatin1(names[i]);
    return l;
}

// ---------------------------------------------------------------- formatting

// The markers of the "a" letters stand here (without regard to case).
bool markerAt(const QString &p, qsizetype i, QLatin1String what)
{
    // A view cut short at the end of p has fewer characters than what, so it never matches.
    return QStringView(p).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}


// The date, time and weekday are decoded once, in the constructor. Every append, the nested ones
// included, adds to the same m_out.
class PatternWriter
{
public:
    PatternWriter(double dt, const TFormatSettings &fs)
        : m_fs(fs), m_dt(dt), m_date(DayCount::decodeDate(dt)), m_time(DayCount::decodeTime(dt)),
          m_dayOfWeek(DayCount::dayOfWeek(dt))
    {
    }

    // Level 0 is the caller's pattern; the patterns of the set that d, c and t
    // bring in are level 1 and cannot bring in further ones.
    void append(const QString &p, int level)
    {
        if (level > 1)
            return;
        // The clock is chosen for the whole pattern before writing, so in "h:nn am/pm" the hour
        // ahead of the marker is already on 12 hours.
        const bool twelveHour = usesTwelveHourClock(p);
        char last = 0;
        qsizetype i = 0;
        while (i < p.size()) {
            const QChar c = p[i];
            if (isQuote(c)) {
                const qsizetype end = skipQuoted(p, i);
                // A closed literal drops both quotes, so "'at'" writes at. An unclosed one keeps
                // everything after the opening quote.
                const qsizetype close = (end > i + 1 && end <= p.size() && p[end - 1] == c) ? end - 1 : end;
                m_out += p.mid(i + 1, close - i - 1);
                i = end;
                continue;
            }
            // Letters that are not pattern letters, such as x, still become tokens and reach
            // appendToken's default, which writes them as they stand.
            char token = lowerAscii(c);
            if (!token) {
                if (c == u'/')
                    m_out += m_fs.DateSeparator;
                else if (c == u':')
                    m_out += m_fs.TimeSeparator;
                else
                    m_out += c;
                ++i;
                continue;
            }
            // Minutes in "hh:mm": an m right after an h, whatever stands between.
            if (token == 'm' && last == 'h')
                token = 'n';
            last = token;
            if (token == 'a') {
                i = appendMarker(p, i);
                continue;
            }
            qsizetype n = 1;
            // Runs are counted without regard to case, so "dD" is one run of two.
            while (i + n < p.size() && lowerAscii(p[i + n]) == lowerAscii(c))
                ++n;
            appendToken(token, int(n), p.mid(i, n), twelveHour, level);
            i += n;
        }
    }

    const QString &text() const { return m_out; }

private:
    static bool usesTwelveHourClock(const QString &p)
    {
        for (qsizetype i = 0; i < p.size();) {
            if (isQuote(p[i])) {
                i = skipQuoted(p, i);
                continue;
            }
            if (markerAt(p, i, QLatin1String("am/pm")) || markerAt(p, i, QLatin1String("a/p"))
                || markerAt(p, i, QLatin1String("ampm")))
                return true;
            ++i;
        }
        return false;
    }

    bool afternoon() const { return m_time.hour >= 12; }

    qsizetype appendMarker(const QString &p, qsizetype i)
    {
        if (markerAt(p, i, QLatin1String("am/pm"))) {
            // The pattern's own spelling is written, so "AM/PM" at 15:00 writes "PM". For "a/p" it
            // writes "p".
            m_out += p.mid(afternoon() ? i + 3 : i, 2);
            return i + 5;
        }
        if (markerAt(p, i, QLatin1String("a/p"))) {
            m_out += p.mid(afternoon() ? i + 2 : i, 1);
            return i + 3;
        }
        if (markerAt(p, i, QLatin1String("ampm"))) {
            m_out += afternoon() ? m_fs.TimePMString : m_fs.TimeAMString;
            return i + 4;
        }
        if (markerAt(p, i, QLatin1String("aaaa"))) {
            // value() gives an empty string for an index outside the list, so an odd weekday
            // writes nothing.
            m_out += m_fs.LongDayNames.value(m_dayOfWeek - 1);
            return i + 4;
        }
        if (markerAt(p, i, QLatin1String("aaa"))) {
            m_out += m_fs.ShortDayNames.value(m_dayOfWeek - 1);
            return i + 3;
        }
        // Any other "a" is written as it stands.
        m_out += p[i];
        return i + 1;
    }

    void appendToken(char token, int n, const QString &run, bool twelveHour, int level)
    {
        switch (token) {
        case 'y':
            // "yy" writes the last two digits (2026 gives "26"); three or more letters write four.
            m_out += n <= 2 ? pad(m_date.year % 100, 2) : pad(m_date.year, 4);
            break;
        case 'm':
            // "m" writes 3 and "mm" writes 03; three letters give the short name, four or more the
            // long one.
            if (n <= 2)
                m_out += pad(m_date.month, n);
            else
                m_out += (n == 3 ? m_fs.ShortMonthNames : m_fs.LongMonthNames).value(m_date.month - 1);
            break;
        case 'd':
            if (n <= 2)
                m_out += pad(m_date.day, n);
            else if (n == 3)
                m_out += m_fs.ShortDayNames.value(m_dayOfWeek - 1);
            else if (n == 4)
                m_out += m_fs.LongDayNames.value(m_dayOfWeek - 1);
            else
                append(n == 5 ? m_fs.ShortDateFormat : m_fs.LongDateFormat, level + 1);
            break;
        case 'h': {
            int h = m_time.hour;
            if (twelveHour)
                h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
            // Widths are capped, so "hhh" writes as "hh" does; "z" pads to at most three digits.
            m_out += pad(h, std::min(n, 2));
            break;
        }
        case 'n':
            m_out += pad(m_time.minute, std::min(n, 2));
            break;
        case 's':
            m_out += pad(m_time.second, std::min(n, 2));
            break;
        case 'z':
            m_out += pad(m_time.msec, std::min(n, 3));
            break;
        case 't':
            // "t" brings in the short time format and "tt" or longer the long one.
            append(n == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat, level + 1);
            break;
        case 'c':
            // "c" writes the short date and then the long time, which appendTimeUnlessMidnight
            // drops when it adds nothing.
            append(m_fs.ShortDateFormat, level + 1);
            appendTimeUnlessMidnight(level + 1);
            break;
        default:
            m_out += run;
            break;
        }
    }

    // The long time after a blank, unless it writes as the day's midnight
    // does: a time the format cannot show (seconds under "hh:nn") would read
    // back as midnight and then be written without a time.
    void appendTimeUnlessMidnight(int level)
    {
        if (m_time == DayCount::TimeOfDay{})
            return;
        // Example under "hh:nn": 00:00:30 writes "00:00" both ways, so no time is added. 14:05
        // differs from "00:00" and is added after a blank.
        PatternWriter time(m_dt, m_fs), midnight(DayCount::datePart(m_dt), m_fs);
        time.append(m_fs.LongTimeFormat, level);
        midnight.append(m_fs.LongTimeFormat, level);
        if (time.text() != midnight.text()) {
            m_out += QLatin1Char(' ');
            m_out += time.text();
        }
    }

    const TFormatSettings &m_fs;
    double m_dt;
    DayCount::CivilDate m_date;
    DayCount::TimeOfDay m_time;
    int m_dayOfWeek;
    QString m_out;
};

bool formattable(double dt)
{
    // Past these the civil calendar of the program has no year 1..9999.
    static const double kFirst = DayCount::encodeDate(1, 1, 1) - 1.0;
    static const double kLast = DayCount::encodeDate(9999, 12, 31) + 1.0;
    // NaN, infinities and counts outside years 1..9999 fail here, and FormatDateTime returns an
    // empty string for them.
    return std::isfinite(dt) && dt > kFirst && dt < kLast;
}

// ------------------------------------------------------------------ reading

enum class DateOrder { DMY, MDY, YMD };

// The first of d, y or m outside quotes decides the order: "yyyy-MM-dd" gives YMD. With none of
// the three it is MDY.
DateOrder dateOrderOf(const QString &format)
{
    for (qsizetype i = 0; i < format.size();) {
        if (isQuote(format[i])) {
            i = skipQuoted(format, i);
            continue;
        }
        switch (lowerAscii(format[i])) {
        case 'd': return DateOrder::DMY;
        case 'y': return DateOrder::YMD;
        case 'm': return DateOrder::MDY;
        default: break;
        }
        ++i;
    }
    return DateOrder::MDY;
}

// The scanner keeps a reference to the text, so the text must outlive it. Every reading method but
// oneOf moves the position back when it fails.
class Scanner
{
public:
    explicit Scanner(const QString &text) : m_s(text) {}

    qsizetype pos() const { return m_pos; }
    void setPos(qsizetype p) { m_pos = p; }
    bool atEnd()
    {
        // Trailing blanks are skipped, so "17.12.2026 " counts as fully read.
        skipBlanks();
        return m_pos >= m_s.size();
    }
    // Returns the number of blanks skipped.
    qsizetype skipBlanks()
    {
        const qsizetype from = m_pos;
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
        return m_pos - from;
    }

    // Digits after optional blanks; nullopt without a digit or with more than nine.
    std::optional<int> number(int *count = nullptr)
    {
        const qsizetype save = m_pos;
        const auto value = digits(9, count);
        // A tenth digit right after nine fails the whole number, so "1234567890" is not cut into
        // 123456789 and 0.
        if (value && digitAt(m_pos)) {
            m_pos = save;
            return std::nullopt;
        }
        return value;
    }

    // A separator; a blank separator is one or more blanks.
    bool separator(QChar sep)
    {
        const qsizetype save = m_pos;
        const qsizetype blanks = skipBlanks();
        // A blank separator is any run of blanks. Other separators may have blanks in front, as in
        // "17 .12".
        if (sep.isSpace() && blanks > 0)
            return true;
        if (m_pos < m_s.size() && m_s[m_pos] == sep) {
            ++m_pos;
            return true;
        }
        m_pos = save;
        return false;
    }

    // At most `max` digits after optional blanks, so numbers that the format
    // writes side by side ("ddMMyyyy") come apart as they were written.
    std::optional<int> digits(int max, int *count = nullptr)
    {
        const qsizetype save = m_pos;
        skipBlanks();
        int value = 0;
        int n = 0;
        // For "ddMMyyyy", reading 2, 2 and 4 digits splits "17122026" into 17, 12 and 2026.
        while (n < max && digitAt(m_pos)) {
            value = value * 10 + (m_s[m_pos].unicode() - u'0');
            ++m_pos;
            ++n;
        }
        if (n == 0) {
            m_pos = save;
            return std::nullopt;
        }
        if (count)
            *count = n;
        return value;
    }

    // Text as it stands, without regard to case; a blank in it matches any
    // number of blanks (none too), and blanks may come before the rest.
    bool literal(const QString &text)
    {
        const qsizetype save = m_pos;
        for (const QChar c : text) {
            // Blanks are skipped before each character, so the literal "a b" matches "ab" and "a
            // b". Characters are compared case-folded.
            skipBlanks();
            if (c.isSpace())
                continue;
            if (m_pos >= m_s.size() || m_s[m_pos].toCaseFolded() != c.toCaseFolded()) {
                m_pos = save;
                return false;
            }
            ++m_pos;
        }
        return true;
    }

    // The longest of `names` that stands here (without regard to case): its
    // index, or nothing.
    std::optional<int> oneOf(const QStringList &names)
    {
        skipBlanks();
        int best = -1;
        qsizetype bestSize = 0;
        for (int i = 0; i < names.size(); ++i) {
            const QString &n = names[i];
            // The longest name wins: with "Jun" and "June" in the list, "June 5" takes "June". An
            // empty name never matches.
            if (n.size() > bestSize && QStringView(m_s).mid(m_pos, n.size()).compare(n, Qt::CaseInsensitive) == 0) {
                best = i;
                bestSize = n.size();
            }
        }
        if (best < 0)
            return std::nullopt;
        m_pos += bestSize;
        return best;
    }

    bool word(const QString &w)
    {
        // An empty word never matches, so an empty AM or PM text of the set cannot be taken for a
        // marker.
        if (w.isEmpty())
            return false;
        const qsizetype save = m_pos;
        skipBlanks();
        if (QStringView(m_s).mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) == 0) {
            m_pos += w.size();
            return true;
        }
        m_pos = save;
        return false;
    }

private:
    bool digitAt(qsizetype i) const { return i < m_s.size() && m_s[i] >= u'0' && m_s[i] <= u'9'; }

    const QString &m_s;
    qsizetype m_pos = 0;
};

int currentYear()
{
    return DayCount::decodeDate(DayCount::today()).year;
}

// Reads what the writer makes of the "a" at p[i], taken apart as the writer
// takes it (am/pm, a/p, ampm, aaaa, aaa, or the letter itself). A date has no
// time of day to pick the morning or afternoon text: either is taken. The
// position after it in the pattern, or -1 when the text does not follow.
qsizetype scanMarkerAsWritten(Scanner &sc, const QString &p, qsizetype i, const TFormatSettings &fs)
{
    auto either = [&sc](const QString &a, const QString &b) {
        // The longer first, so that one text that begins the other is not taken
        // for it.
        const bool aFirst = a.size() >= b.size();
        // Example: with a = "a" and b = "am", "am" is tried first, so the text "am" does not stop
        // after its first letter.
        return sc.literal(aFirst ? a : b) || sc.literal(aFirst ? b : a);
    };
    if (markerAt(p, i, QLatin1String("am/pm")))
        return either(p.mid(i, 2), p.mid(i + 3, 2)) ? i + 5 : -1;
    if (markerAt(p, i, QLatin1String("a/p")))
        return either(p.mid(i, 1), p.mid(i + 2, 1)) ? i + 3 : -1;
    if (markerAt(p, i, QLatin1String("ampm")))
        return either(fs.TimeAMString, fs.TimePMString) ? i + 4 : -1;
    if (markerAt(p, i, QLatin1String("aaaa")))
        return sc.oneOf(fs.LongDayNames) ? i + 4 : -1;
    if (markerAt(p, i, QLatin1String("aaa")))
        return sc.oneOf(fs.ShortDayNames) ? i + 3 : -1;
    return sc.literal(p.mid(i, 1)) ? i + 1 : -1;
}

// A date as the short date format writes it: its numbers and names in its
// order, its own separators between them. Nothing when the text does not
// follow the format, or the format is not one of a date alone.
std::optional<double> scanDateAsWritten(Scanner &sc, const TFormatSettings &fs)
{
    const QString &p = fs.ShortDateFormat;
    std::optional<int> day, month, year;
    // It stays 4 when the format has no year, so the current year filled in below is not expanded.
    int yearDigits = 4;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(p, i);
            const qsizetype close = (end > i + 1 && p[end - 1] == c) ? end - 1 : end;
            if (!sc.literal(p.mid(i + 1, close - i - 1)))
                return std::nullopt;
            i = end;
            continue;
        }
        const char token = lowerAscii(c);
        if (!token) {
            // "/" and ":" in the format stand for the set's separators, as they do when writing.
            const QChar stands = c == u'/' ? fs.DateSeparator : (c == u':' ? fs.TimeSeparator : c);
            if (!sc.literal(QString(stands)))
                return std::nullopt;
            ++i;
            continue;
        }
        if (token == 'a') {
            i = scanMarkerAsWritten(sc, p, i, fs);
            if (i < 0)
                return std::nullopt;
            continue;
        }
        qsizetype n = 1;
        while (i + n < p.size() && lowerAscii(p[i + n]) == token)
            ++n;
        switch (token) {
        case 'd':
            if (n <= 2) {
                // One or two d both take up to two digits, so "d" reads "17".
                if (!(day = sc.digits(2)))
                    return std::nullopt;
            } else if (n > 4 || !sc.oneOf(n == 3 ? fs.ShortDayNames : fs.LongDayNames)) {
                return std::nullopt;
            }
            break;
        case 'm':
            if (n <= 2)
                month = sc.digits(2);
            else if (const auto index = sc.oneOf(n == 3 ? fs.ShortMonthNames : fs.LongMonthNames))
                month = *index + 1;
            else
                month.reset();
            if (!month)
                return std::nullopt;
            break;
        case 'y':
            // "yy" reads at most two digits and longer runs up to four. A count of two or fewer is
            // expanded below, so "26" under "yyyy" also becomes a full year.
            if (!(year = sc.digits(n <= 2 ? 2 : 4, &yearDigits)))
                return std::nullopt;
            break;
        // A time letter means the format is not a date alone.
        case 'h': case 'n': case 's': case 'z': case 't': case 'c':
            return std::nullopt;
        default:
            if (!sc.literal(p.mid(i, n)))
                return std::nullopt;
            break;
        }
        i += n;
    }
    if (!day || !month)
        return std::nullopt;
    int y = year.value_or(currentYear());
    if (year && yearDigits <= 2)
        y = ExpandTwoDigitYear(y, currentYear(), fs.TwoDigitYearCenturyWindow);
    // tryEncodeDate is the last check on the numbers, so a day such as 31 in month 2 gives
    // nothing.
    return DayCount::tryEncodeDate(y, *month, *day);
}

// A date as people type it: two or three numbers with the date separator
// between them, in the order the short date format names them.
std::optional<double> scanDateTyped(Scanner &sc, const TFormatSettings &fs)
{
    // Example under "dd.MM.yyyy": "5.3" is 5 March of the current year, and "5.3.26" has a
    // two-digit year that is expanded.
    const QChar sep = fs.DateSeparator;
    int d1 = 0, d3 = 0;
    const auto n1 = sc.number(&d1);
    if (!n1 || !sc.separator(sep))
        return std::nullopt;
    const auto n2 = sc.number();
    if (!n2)
        return std::nullopt;
    std::optional<int> n3;
    const qsizetype beforeThird = sc.pos();
    // A separator with no number after it is given back, so "5.3." ends at the optional trailing
    // separator below.
    if (sc.separator(sep)) {
        n3 = sc.number(&d3);
        if (!n3)
            sc.setPos(beforeThird);
    }
    const DateOrder order = dateOrderOf(fs.ShortDateFormat);
    int y = currentYear(), m = 0, d = 0, yearDigits = 4;
    if (!n3) {
        if (order == DateOrder::DMY) {
            d = *n1;
            m = *n2;
        } else {
            m = *n1;
            d = *n2;
        }
    } else if (order == DateOrder::YMD) {
        // With only two numbers, a YMD format falls into the else branch above and reads month,
        // then day.
        y = *n1, m = *n2, d = *n3, yearDigits = d1;
    } else if (order == DateOrder::DMY) {
        d = *n1, m = *n2, y = *n3, yearDigits = d3;
    } else {
        m = *n1, d = *n2, y = *n3, yearDigits = d3;
    }
    // d1 and d3 hold the digit counts of the first and third numbers; with two numbers the count
    // stays 4 and the current year is taken as is.
    if (yearDigits <= 2)
        y = ExpandTwoDigitYear(y, currentYear(), fs.TwoDigitYearCenturyWindow);
    // Formats such as "yyyy. MM. dd." end with the separator.
    if (!sep.isSpace())
        sc.separator(sep);
    return DayCount::tryEncodeDate(y, m, d);
}

// What the program wrote is read by its own format first; typed dates that
// the format does not spell out (no year, other digits) by the looser reading.
using DateScan = std::optional<double> (*)(Scanner &, const TFormatSettings &);
// The order matters: each scan starts on a fresh scanner, and the first one that reaches the end
// of the text wins.
constexpr DateScan kDateScans[] = {scanDateAsWritten, scanDateTyped};

// 0 before noon, 12 after, -1 when no marker stands here.
int scanMarker(Scanner &sc, const TFormatSettings &fs)
{
    // The set's texts are tried first, then the English AM and PM.
    if (sc.word(fs.TimeAMString) || sc.word(QStringLiteral("AM")))
        return 0;
    if (sc.word(fs.TimePMString) || sc.word(QStringLiteral("PM")))
        return 12;
    return -1;
}

std::optional<double> scanTime(Scanner &sc, const TFormatSettings &fs)
{
    // The marker may stand before the hour or after the whole time; the one after is looked for
    // only when none came before.
    int base = scanMarker(sc, fs);
    auto hour = sc.number();
    if (!hour)
        return std::nullopt;
    int h = *hour, min = 0, sec = 0, ms = 0;
    if (sc.separator(fs.TimeSeparator)) {
        const auto n = sc.number();
        if (!n)
            return std::nullopt;
        min = *n;
        if (sc.separator(fs.TimeSeparator)) {
            const auto s = sc.number();
            if (!s)
                return std::nullopt;
            sec = *s;
            if (sc.separator(fs.DecimalSeparator)) {
                int digits = 0;
                const auto f = sc.number(&digits);
                if (!f)
                    return std::nullopt;
                // A fraction of a second: ".5" is 500 ms; digits past the third are cut.
                int v = *f;
                // ".5" has one digit and becomes 500 ms; ".1234" is cut to 123.
                for (int k = digits; k > 3; --k)
                    v /= 10;
                for (int k = digits; k < 3; ++k)
                    v *= 10;
                ms = v;
            }
        }
    }
    if (base < 0)
        base = scanMarker(sc, fs);
    if (base >= 0) {
        // With a marker the hour must be 1..12: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        if (h == 0 || h > 12)
            return std::nullopt;
        h = (h == 12 ? 0 : h) + base;
    }
    // Hours, minutes and seconds are range-checked only by tryEncodeTime.
    return DayCount::tryEncodeTime(h, min, sec, ms);
}

// ------------------------------------------------------------ program values

TFormatSettings &programSet()
{
    // Built once, on first use, from the system locale. The short date is normalized and
    // separated, and times use "hh:nn" with ":".
    static TFormatSettings fs = [] {
        TFormatSettings s = TFormatSettings::fromLocale(QLocale::system());
        s.ShortDateFormat = SeparatedDateFormat(NormalizeDateFormat(s.ShortDateFormat));
        s.DateSeparator = GetDateSeparatorOf(s.ShortDateFormat);
        s.TimeSeparator = u':';
        s.ShortTimeFormat = s.LongTimeFormat = QStringLiteral("hh:nn");
        return s;
    }();
    return fs;
}

// "dd.MM.yyyy" gives "dd.MM"; "MM/dd/yyyy" with "/" gives "MM/dd".
QString dayMonthOf(const TFormatSettings &fs)
{
    const QString sep(fs.DateSeparator);
    return DayBeforeMonth(fs.ShortDateFormat) ? QStringLiteral("dd") + sep + QStringLiteral("MM")
                                              : QStringLiteral("MM") + sep + QStringLiteral("dd");
}

QString &dayMonth()
{
    // Cached on first use; only InitDateFormats writes it again.
    static QString f = dayMonthOf(programSet());
    return f;
}

} // namespace

TFormatSettings::TFormatSettings()
{
    static const char *const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    static const char *const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // English names are the defaults of a new set; fromLocale overwrites them.
    ShortMonthNames = englishNames(kShortMonths, 12);
    LongMonthNames = englishNames(kLongMonths, 12);
    ShortDayNames = englishNames(kShortDays, 7);
    LongDayNames = englishNames(kLongDays, 7);
}

TFormatSettings TFormatSettings::fromLocale(const QLocale &locale)
{
    TFormatSettings fs;
    fs.ShortDateFormat = PatternFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
    fs.LongDateFormat = PatternFromQtFormat(locale.dateFormat(QLocale::LongFormat));
    fs.ShortTimeFormat = PatternFromQtFormat(locale.timeFormat(QLocale::ShortFormat));
    fs.LongTimeFormat = PatternFromQtFormat(locale.timeFormat(QLocale::LongFormat));
    fs.DateSeparator = GetDateSeparatorOf(fs.ShortDateFormat);
    fs.TimeAMString = locale.amText();
    fs.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        fs.ShortMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::ShortFormat);
        fs.LongMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        // Index 0 takes Qt's 7 and 1..6 take Qt's 1..6, so the tables keep the order of the
        // English defaults.
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday
        fs.ShortDayNames[d] = locale.standaloneDayName(qtDay, QLocale::ShortFormat);
        fs.LongDayNames[d] = locale.standaloneDayName(qtDay, QLocale::LongFormat);
    }
    return fs;
}

const TFormatSettings &FormatSettings()
{
    return programSet();
}

void SetFormatSettings(const TFormatSettings &settings)
{
    // DayMonthFormat keeps the value it had.
    programSet() = settings;
}

const TFormatSettings &FixedFormatSettings()
{
    // The same for every locale: "dd.MM.yyyy", times "hh:nn" and "hh:nn:ss", and "." as the
    // decimal separator.
    static const TFormatSettings fs = [] {
        TFormatSettings s;
        s.DateSeparator = u'.';
        s.ShortDateFormat = s.LongDateFormat = QStringLiteral("dd.MM.yyyy");
        s.TimeSeparator = u':';
        s.ShortTimeFormat = QStringLiteral("hh:nn");
        s.LongTimeFormat = QStringLiteral("hh:nn:ss");
        s.DecimalSeparator = u'.';
        return s;
    }();
    return fs;
}

const QString &DayMonthFormat()
{
    return dayMonth();
}

void InitDateFormats(bool useCustom, const QString &customFormat, const QLocale &locale)
{
    TFormatSettings fs = TFormatSettings::fromLocale(locale);
    fs.TimeSeparator = u':';
    fs.ShortTimeFormat = fs.LongTimeFormat = QStringLiteral("hh:nn");
    fs.DecimalSeparator = u'.';
    // A custom format is the user's own and is written as they gave it.
    bool custom = false;
    if (useCustom) {
        // A custom format must name a day, a month and a year, or no date could be
        // read back from what it writes; otherwise the locale's format stays.
        const QString wanted = customFormat.trimmed().isEmpty() ? QStringLiteral("dd.MM.yyyy") : customFormat.trimmed();
        if (NamesDayMonthAndYear(NormalizeDateFormat(wanted))) {
            custom = true;
            fs.ShortDateFormat = wanted;
            fs.DateSeparator = GetDateSeparatorOf(wanted);
        }
    }
    // A custom format is normalized but not separated, so "ddMMyyyy" keeps its fields side by
    // side, which digits() reads apart.
    if (custom)
        fs.ShortDateFormat = NormalizeDateFormat(fs.ShortDateFormat);
    else {
        // The locale's format: "17 12 2026" would read as three numbers.
        fs.ShortDateFormat = SeparatedDateFormat(NormalizeDateFormat(fs.ShortDateFormat));
        fs.DateSeparator = GetDateSeparatorOf(fs.ShortDateFormat);
    }
    // Both the set and the cached day-month format are replaced together.
    programSet() = fs;
    dayMonth() = dayMonthOf(fs);
}

void InitDateFormats(const IniFile &settings, const QLocale &locale)
{
    const QString section = QStringLiteral("OPTIONS");
    // The settings are read from the OPTIONS section; without them, no custom format is used.
    InitDateFormats(settings.readBool(section, QStringLiteral("UseCustomDateFormat"), false),
                    settings.readString(section, QStringLiteral("CustomDateFormat"), QStringLiteral("dd.MM.yyyy")),
                    locale);
}

bool NamesDayMonthAndYear(const QString &format)
{
    // "yyyy-MM-dd" passes; "dd.MM" fails with no year, and "dd.MM.yyyy hh" fails on the time
    // letter.
    bool day = false, month = false, year = false;
    for (qsizetype i = 0; i < format.size();) {
        // Control characters would be written into every date and could not be
        // typed or read back.
        if (format[i].unicode() < 0x20 || format[i].unicode() == 0x7F)
            return false;
        // Letters inside quotes are text the format writes, not fields.
        if (isQuote(format[i])) {
            i = skipQuoted(format, i);
            continue;
        }
        switch (lowerAscii(format[i])) {
        case 'd': day = true; break;
        case 'm': month = true; break;
        case 'y': year = true; break;
        // A time field inside a date format writes a time no date reader takes.
        case 'h': case 'n': case 's': case 'z': case 't': case 'c': return false;
        default: break;
        }
        ++i;
    }
    return day && month && year;
}

QString NormalizeDateFormat(const QString &format)
{
    QString out;
    bool day = false, month = false, year = false;
    // The loop stops once all three fields are in, so anything after the last one is dropped.
    for (qsizetype i = 0; i < format.size() && !(day && month && year);) {
        const QChar c = format[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(format, i);
            out += format.mid(i, end - i);
            i = end;
            continue;
        }
        switch (lowerAscii(c)) {
        case 'd':
            // Each field is written once, at its first letter and in that letter's case: "M/d/yy"
            // becomes "MM/dd/yyyy". Later letters of a field already written are dropped.
            if (!day)
                out += QString(2, c);
            day = true;
            break;
        case 'm':
            if (!month)
                out += QString(2, c);
            month = true;
            break;
        case 'y':
            if (!year)
                out += QString(4, c);
            year = true;
            break;
        default:
            out += c;
            break;
        }
        ++i;
    }
    return out;
}

QString SeparatedDateFormat(const QString &normalized)
{
    // A blank separator becomes ".": "dd MM yyyy" turns into "dd.MM.yyyy".
    QChar sep = GetDateSeparatorOf(normalized);
    if (sep.isSpace())
        sep = u'.';
    QString out, gap;
    bool fieldBefore = false;
    bool gapIsBlank = true; // nothing, or blanks alone, since the last field
    for (qsizetype i = 0; i < normalized.size();) {
        const QChar c = normalized[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(normalized, i);
            gap += normalized.mid(i, end - i);
            gapIsBlank = false;
            i = end;
            continue;
        }
        if (!isDateLetter(c)) {
            gap += c;
            gapIsBlank = gapIsBlank && c.isSpace();
            ++i;
            continue;
        }
        // A gap made only of blanks, or empty, between two fields becomes the separator:
        // "ddMMyyyy" becomes "dd.MM.yyyy". Text before the first field and quoted gaps are kept.
        out += fieldBefore && gapIsBlank ? QString(sep) : gap;
        gap.clear();
        gapIsBlank = true;
        qsizetype n = 1;
        while (i + n < normalized.size() && lowerAscii(normalized[i + n]) == lowerAscii(c))
            ++n;
        out += normalized.mid(i, n);
        i += n;
        fieldBefore = true;
    }
    return out + gap;
}

bool DayBeforeMonth(const QString &format)
{
    for (qsizetype i = 0; i < format.size();) {
        if (isQuote(format[i])) {
            i = skipQuoted(format, i);
            continue;
        }
        const char l = lowerAscii(format[i]);
        if (l == 'd')
            return true;
        if (l == 'm')
            return false;
        ++i;
    }
    // With neither d nor m the day is taken to come first.
    return true;
}

QChar GetDateSeparatorOf(const QString &format)
{
    for (qsizetype i = 0; i < format.size();) {
        if (isQuote(format[i])) {
            i = skipQuoted(format, i);
            continue;
        }
        // The first character outside quotes that is not d, m or y: "yyyy-MM-dd" gives "-".
        // Without one the separator is ".".
        if (!isDateLetter(format[i]))
            return format[i];
        ++i;
    }
    return u'.';
}

QString PatternFromQtFormat(const QString &qt)
{
    QString out;
    QString literal;
    auto flush = [&] {
        if (literal.isEmpty())
            return;
        // The literal is wrapped in double quotes unless it contains one, then in single quotes.
        const QChar q = literal.contains(u'"') ? u'\'' : u'"';
        out += q + literal + q;
        literal.clear();
    };
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == u'\'') {
            // Qt quotes with '...', and '' stands for one quote.
            if (i + 1 < qt.size() && qt[i + 1] == u'\'') {
                literal += u'\'';
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            for (; j < qt.size(); ++j) {
                if (qt[j] == u'\'') {
                    if (j + 1 < qt.size() && qt[j + 1] == u'\'') {
                        literal += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                literal += qt[j];
            }
            i = j;
            continue;
        }
        switch (c.unicode()) {
        // Qt's m is minutes and becomes n, and H becomes h. Example: "h:mm AP" becomes "h:nn
        // ampm".
        case u'd': case u'M': case u'y': case u'h': case u's': case u'z':
            flush();
            out += c;
            break;
        case u'H':
            flush();
            out += u'h';
            break;
        case u'm':
            flush();
            out += u'n';
            break;
        case u'A': case u'a':
            flush();
            out += QStringLiteral("ampm");
            // "AP" or "ap" is read as one marker, and a lone "A" or "a" gives the same "ampm".
            if (i + 1 < qt.size() && (qt[i + 1] == u'P' || qt[i + 1] == u'p'))
                ++i;
            break;
        case u't':
            // Time zone: the program shows local times without one.
            break;
        default:
            if (lowerAscii(c))
                literal += c; // any other letter of Qt's stands for itself
            else {
                flush();
                out += c;
            }
            break;
        }
    }
    flush();
    return out;
}

QString FormatDateTime(const QString &pattern, double dayCount, const TFormatSettings &fs)
{
    if (!formattable(dayCount))
        return {};
    PatternWriter w(dayCount, fs);
    w.append(pattern, 0);
    return w.text();
}

QString DateToStr(double dayCount, const TFormatSettings &fs)
{
    // "ddddd" writes the short date format, "tt" the long time, and "c" the date with a time
    // unless it is midnight.
    return FormatDateTime(QStringLiteral("ddddd"), dayCount, fs);
}

QString TimeToStr(double dayCount, const TFormatSettings &fs)
{
    return FormatDateTime(QStringLiteral("tt"), dayCount, fs);
}

QString DateTimeToStr(double dayCount, const TFormatSettings &fs)
{
    return FormatDateTime(QStringLiteral("c"), dayCount, fs);
}

int ExpandTwoDigitYear(int year, int currentYear, int window)
{
    // Example with current year 2026 and window 50: base 1976, so 26 becomes 1926, which is below
    // base, giving 2026; 80 becomes 1980. With window 0, 26 becomes 2026 and 99 becomes 2099.
    const int base = currentYear - window;
    year += base / 100 * 100;
    if (window > 0 && year < base)
        year += 100;
    return year;
}

std::optional<double> TryStrToDate(const QString &text, const TFormatSettings &fs)
{
    for (const DateScan scan : kDateScans) {
        Scanner sc(text);
        // Only blanks may follow the date.
        if (const auto d = scan(sc, fs); d && sc.atEnd())
            return d;
    }
    return std::nullopt;
}

std::optional<double> TryStrToTime(const QString &text, const TFormatSettings &fs)
{
    Scanner sc(text);
    const auto t = scanTime(sc, fs);
    if (!t || !sc.atEnd())
        return std::nullopt;
    return t;
}

std::optional<double> TryStrToDateTime(const QString &text, const TFormatSettings &fs)
{
    // Tried in order: a date alone, then a date followed by a time, as in "17.12.2026 14:05", and
    // finally a time alone.
    for (const DateScan scan : kDateScans) {
        Scanner sc(text);
        if (const auto d = scan(sc, fs)) {
            if (sc.atEnd())
                return d;
            if (const auto t = scanTime(sc, fs); t && sc.atEnd())
                return DayCount::combine(*d, *t);
        }
    }
    return TryStrToTime(text, fs);
}

double StrToDate(const QString &text, double fallback, const TFormatSettings &fs)
{
    // The fallback is returned when the text does not read.
    return TryStrToDate(text, fs).value_or(fallback);
}

double StrToTime(const QString &text, double fallback, const TFormatSettings &fs)
{
    return TryStrToTime(text, fs).value_or(fallback);
}

double StrToDateTime(const QString &text, double fallback, const TFormatSettings &fs)
{
    return TryStrToDateTime(text, fs).value_or(fallback);
}
