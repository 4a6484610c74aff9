/*
 * Reads and writes name=value records as comma text and reads numbers and Booleans out of their
 * values. Decode and Encode convert between the text and a list of items, and Items and Join call
 * them under other names. Value, Set and Remove find items by name through named, which matches
 * the name without regard to case. ParseInt, ParseReal, ParseBool and IntItem apply one number
 * rule to a value. A caller typically runs Items on a record, then Value or IntItem to read, Set
 * or Remove to change, and Join to write it back.
 */
#include "collab/protocol/RecordText.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace RecordText {
namespace {

// Quotes are needed for any code unit at or below space (blank, control or NUL), a double quote or
// a comma. Decode ends an unquoted item at the first and third of these, and treats a leading
// quote as the start of a quoted item, so an unquoted item always reads back whole.
bool needsQuotes(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() <= ' ' || c == '"' || c == ',')
            return true;
    return false;
}

// NUL counts as a blank outside quotes: it ends an unquoted item like any other
// control character and is skipped, so the decoder moves on over it.
bool isBlank(QChar c) { return c.unicode() <= ' '; }

// The item must be longer than the name and have '=' directly after it. "Width=5" and "WIDTH="
// match the name "width"; "Width" and "Widths=5" do not.
bool named(const QString &item, QStringView name)
{
    return item.size() > name.size() && item[name.size()] == QLatin1Char('=') &&
           QStringView(item).left(name.size()).compare(name, Qt::CaseInsensitive) == 0;
}

// A number of that kind, the whole text and nothing else, with blanks at both
// ends allowed, "+" before it and, for a real, "," for ".". A short text goes
// through a buffer on the stack.
template <class T> std::optional<T> parseNumber(QStringView t)
{
    // Trimming uses QChar::isSpace, so Unicode spaces are removed too, not only the code units at
    // or below space.
    while (!t.isEmpty() && t.front().isSpace())
        t = t.mid(1);
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (t.isEmpty())
        return std::nullopt;
    // Texts of up to 128 characters are copied into the stack buffer. Longer ones go into a heap
    // QByteArray of the text's exact size.
    char small[128];
    QByteArray large;
    char *buf = small;
    if (t.size() > qsizetype(sizeof small)) {
        large.resize(t.size());
        buf = large.data();
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // Any non-ASCII character refuses the text, so the later char cast never truncates a code
        // unit.
        if (c >= 0x80)
            return std::nullopt; // no digit, sign or point
        // For a real, ',' becomes '.', so "1,5" reads as 1.5. For an integer the comma stays,
        // from_chars stops at it and the check below refuses the text.
        buf[i] = std::is_floating_point_v<T> && c == ',' ? '.' : char(c);
    }
    const char *first = buf;
    const char *last = buf + t.size();
    // from_chars does not accept a leading '+', so one '+' is stepped over.
    if (*first == '+')
        ++first;
    T v{};
    auto r = std::from_chars(first, last, v);
    // An out-of-range value, such as an integer beyond int64, fails through ec. Trailing text, as
    // in "12abc", fails because ptr stops short of last.
    if (r.ec != std::errc() || r.ptr != last)
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars accepts "inf" and "nan" for floating point; these are refused here.
        if (!std::isfinite(v))
            return std::nullopt;
    }
    return v;
}

} // namespace

QString Encode(const QStringList &items)
{
    // Written bare, a single empty item would be empty text, which Decode reads as no items at
    // all. Written as "", it decodes back to one empty item.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (int i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        const QString &s = items[i];
        if (needsQuotes(s)) {
            out += '"';
            for (QChar c : s) {
                // Each inner quote is doubled: a"b is written as "a""b".
                if (c == '"')
                    out += '"';
                out += c;
            }
            out += '"';
        } else {
            out += s;
        }
    }
    return out;
}

// Leading blanks are skipped. Each item is then read either quoted or unquoted, followed by any
// blanks and at most one comma. An unquoted item needs no comma before the next one, so "a b"
// gives two items.
QStringList Decode(QStringView text)
{
    QStringList items;
    // The count of commas plus one is only an estimate of the item count, since commas can also
    // sit inside quotes.
    items.reserve(text.count(u',') + 1);
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && isBlank(text[p]))
        ++p;
    while (p < n) {
        QString item;
        if (text[p] == '"') {
            // The stretches between quotes go over whole; a doubled quote is one.
            ++p;
            while (p < n) {
                const qsizetype q = text.indexOf(u'"', p);
                // An unclosed quote takes the rest of the text as the item.
                if (q < 0) {
                    item += text.mid(p);
                    p = n;
                    break;
                }
                item += text.mid(p, q - p);
                p = q + 1;
                // A doubled quote adds one quote to the item, and reading stays inside the quotes.
                if (p < n && text[p] == '"') {
                    item += u'"';
                    ++p;
                    continue;
                }
                break;
            }
        } else {
            const qsizetype start = p;
            // An unquoted item runs to the first code unit at or below space, or to a comma. A
            // stray '"' inside it is kept as text.
            while (p < n && text[p].unicode() > ' ' && text[p] != ',')
                ++p;
            item = text.mid(start, p - start).toString();
        }
        items << item;
        while (p < n && isBlank(text[p]))
            ++p;
        if (p < n && text[p] == ',') {
            // A comma that is the last character gives a final empty item, which matches Encode:
            // ["a", ""] is written as "a," and reads back as two items.
            if (p + 1 == n)
                items << QString();
            do
                ++p;
            while (p < n && isBlank(text[p]));
        }
    }
    return items;
}

QStringList Items(const QString &record) { return Decode(record); }

QString Join(const QStringList &items) { return Encode(items); }

// Only the first match counts, and the result is the text after '='. "x=" gives an empty value,
// not nullopt.
std::optional<QString> Value(const QStringList &items, QStringView name)
{
    for (const QString &item : items)
        if (named(item, name))
            return item.mid(name.size() + 1);
    return std::nullopt;
}

// The item is written with the name as passed, so the stored name's case may change.
void Set(QStringList &items, QStringView name, const QString &value)
{
    const QString item = name.toString() + QLatin1Char('=') + value;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (named(items[i], name)) {
            items[i] = item;
            // Later duplicates are removed from the end backwards, so removing one does not shift
            // the indices still to be checked.
            for (qsizetype j = items.size() - 1; j > i; --j)
                if (named(items[j], name))
                    items.removeAt(j);
            return;
        }
    }
    items.append(item);
}

void Remove(QStringList &items, QStringView name)
{
    // Every item of that name is removed, whatever its case.
    items.removeIf([&](const QString &item) { return named(item, name); });
}

std::optional<int64_t> ParseInt(QStringView s) { return parseNumber<int64_t>(s); }

std::optional<double> ParseReal(QStringView s) { return parseNumber<double>(s); }

// The text is trimmed first. After true/false, only integers are accepted: "-1" is true, "0" is
// false, and "1.5" gives nullopt.
std::optional<bool> ParseBool(QStringView s)
{
    const QStringView t = s.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (auto n = ParseInt(t))
        return *n != 0;
    return std::nullopt;
}

// "x=5" gives Read with value 5. A missing "x" or "x=" gives Absent. "x=abc" gives Bad with value
// 0.
Number IntItem(const QStringList &items, QStringView name)
{
    const auto v = Value(items, name);
    if (!v || v->isEmpty())
        return {};
    if (const auto n = ParseInt(*v))
        return {Number::Read, *n};
    return {Number::Bad, 0};
}

} // namespace RecordText
