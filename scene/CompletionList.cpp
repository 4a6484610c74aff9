/*
 * Turns occurrence moments into fixed-form text entries and back, and answers membership by
 * comparing whole seconds. SetEntries and Toggle replace the entry list and then call rebuild,
 * which parses every entry once, sorts the entries and stores the second each one names in m_keys,
 * index for index with m_entries. Contains and Toggle compare only those stored keys, so parsing
 * happens only inside rebuild. An entry that does not parse has no key and never matches.
 */
#include "CompletionList.h"

#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Entries name occurrences to the second.
qint64 secondsOf(double dt)
{
    // Splits into whole days and milliseconds; the milliseconds are rounded to the nearest second,
    // so day 2 with 1500 ms gives 2*86400 + 2 = 172802.
    qint64 day = 0, ms = 0;
    DayCount::split(dt, day, ms);
    return day * 86400 + qint64(std::llround(double(ms) / 1000.0));
}

std::optional<double> build(int y, int mo, int d, int h, int mi, int s)
{
    // Either part failing to encode, such as month 13 or hour 25, makes the whole moment
    // unreadable.
    const auto date = DayCount::tryEncodeDate(y, mo, d);
    const auto time = DayCount::tryEncodeTime(h, mi, s);
    if (!date || !time)
        return std::nullopt;
    return DayCount::combine(*date, *time);
}

int expandYear(int y, int digits)
{
    // Only years written with one or two digits are widened: 07 becomes 2007 and 75 becomes 1975;
    // three or four digits are used as written.
    return digits <= 2 ? (y < 50 ? 2000 + y : 1900 + y) : y;
}

} // namespace

QString CompletionList::FormatEntry(double dt)
{
    const DayCount::CivilDate d = DayCount::decodeDate(dt);
    const DayCount::TimeOfDay t = DayCount::decodeTime(dt);
    // Every field is zero-padded, so day 5 is written as 05 and the result always has the fixed
    // length the first pattern in ParseEntry expects.
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(d.day, 2, 10, QChar(u'0'))
        .arg(d.month, 2, 10, QChar(u'0'))
        .arg(d.year, 4, 10, QChar(u'0'))
        .arg(t.hour, 2, 10, QChar(u'0'))
        .arg(t.minute, 2, 10, QChar(u'0'))
        .arg(t.second, 2, 10, QChar(u'0'));
}

std::optional<double> CompletionList::ParseEntry(const QString &text)
{
    // Our own form first; then the program's date format, in which older
    // versions wrote their entries; then any common form.
    static const QRegularExpression fixed(QStringLiteral(R"(^\d{2}\.\d{2}\.\d{4} \d{2}:\d{2}:\d{2}$)"));
    // Text already in the fixed form skips the program's date format and is read below as day
    // first with dots. A result of zero from that format is not taken, and the general pattern is
    // tried instead.
    if (!fixed.match(text).hasMatch()) {
        if (const auto v = TryStrToDateTime(text.trimmed()); v && *v != 0)
            return v;
    }
    // A date of three numbers, then an optional time with an optional AM/PM.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,4})([./-])(\d{1,2})\2(\d{1,4})(?:[ T]+(\d{1,2})[:.](\d{1,2})(?:[:.](\d{1,2})(?:\.\d+)?)?\s*([AaPp][Mm]?)?)?\s*$)"));
    // Groups 1, 3 and 4 are the date numbers, group 2 is the separator and must repeat between
    // them, groups 5 to 7 are the time, and group 8 is AM/PM; fractional seconds are matched but
    // dropped.
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString sep = m.captured(2);
    int a = m.captured(1).toInt(), b = m.captured(3).toInt(), c = m.captured(4).toInt();
    // Time groups that did not match are empty and convert to 0, so a date alone means midnight
    // and a time without seconds means second 0.
    int h = m.captured(5).toInt(), mi = m.captured(6).toInt(), s = m.captured(7).toInt();
    const QString ampm = m.captured(8).toLower();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return std::nullopt;
        // With AM/PM, 12 AM gives hour 0, 12 PM gives 12 and 3 PM gives 15.
        h = (h % 12) + (ampm.startsWith(u'p') ? 12 : 0);
    }
    if (m.captured(1).size() == 4) // year first: ISO
        return build(a, b, c, h, mi, s);
    const int year = expandYear(c, int(m.captured(4).size()));
    // Slashes came from month-first locales unless the first number cannot be a month.
    if (sep == QLatin1String("/") && a <= 12 && !(b > 12))
        return build(year, a, b, h, mi, s);
    return build(year, b, a, h, mi, s);
}

bool CompletionList::Contains(double dt) const
{
    const qint64 key = secondsOf(dt);
    // The key is matched as an engaged optional, so unreadable entries (nullopt keys) never
    // compare equal.
    return std::find(m_keys.begin(), m_keys.end(), std::optional<qint64>(key)) != m_keys.end();
}

void CompletionList::Toggle(double dt)
{
    const qint64 key = secondsOf(dt);
    QStringList kept;
    kept.reserve(m_entries.size() + 1);
    // Entries without a key are kept, because nullopt never equals a second; every readable entry
    // naming this second is dropped.
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] != key)
            kept.append(m_entries[qsizetype(i)]);
    // An unchanged count means no entry named this second, so the occurrence is added instead.
    if (kept.size() == m_entries.size())
        kept.append(FormatEntry(dt));
    m_entries = std::move(kept);
    rebuild();
}

void CompletionList::SetEntries(const QStringList &entries)
{
    m_entries = entries;
    // Only empty strings are dropped; text made only of blanks stays and is kept as unreadable.
    m_entries.removeAll(QString());
    rebuild();
}

void CompletionList::rebuild()
{
    std::vector<std::pair<QString, std::optional<qint64>>> parsed;
    parsed.reserve(size_t(m_entries.size()));
    for (const QString &e : std::as_const(m_entries)) {
        const auto v = ParseEntry(e);
        parsed.emplace_back(e, v ? std::optional<qint64>(secondsOf(*v)) : std::nullopt);
    }
    // Readable entries come first in ascending seconds and unreadable ones last; the comparator is
    // false both ways for two unreadable entries or equal seconds, so stable_sort keeps their old
    // order.
    std::stable_sort(parsed.begin(), parsed.end(), [](const auto &x, const auto &y) {
        if (x.second && y.second)
            return *x.second < *y.second;
        return bool(x.second) && !y.second;
    });
    // Both lists are refilled from the same sorted pairs, which keeps m_keys[i] describing
    // m_entries[i], as Toggle's index loop requires.
    m_entries.clear();
    m_keys.clear();
    m_keys.reserve(parsed.size());
    for (auto &p : parsed) {
        m_entries.append(std::move(p.first));
        m_keys.push_back(p.second);
    }
}
