#include "scene/CommaText.h"
#include <algorithm>
#include "foundation/DayCount.h"
#include <charconv>
#include <cmath>
#include <type_traits>

namespace {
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
} // namespace

namespace CommaText {

QString encode(const QStringList &items)
{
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

QStringList decode(const QString &text)
{
    QStringList items;
    items.reserve(text.count(u',') + 1);
    const int n = text.size();
    int p = 0;
    while (p < n && isBlank(text[p]))
        ++p;
    while (p < n) {
        QString item;
        if (text[p] == '"') {
            // The stretches between quotes go over whole; a doubled quote is one.
            ++p;
            while (p < n) {
                const int q = int(text.indexOf(u'"', p));
                if (q < 0) {
                    item += QStringView(text).mid(p);
                    p = n;
                    break;
                }
                item += QStringView(text).mid(p, q - p);
                p = q + 1;
                if (p < n && text[p] == '"') {
                    item += u'"';
                    ++p;
                    continue;
                }
                break;
            }
        } else {
            const int start = p;
            while (p < n && text[p].unicode() > ' ' && text[p] != ',')
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        while (p < n && isBlank(text[p]))
            ++p;
        if (p < n && text[p] == ',') {
            if (p + 1 == n)
                items << QString();
            do
                ++p;
            while (p < n && isBlank(text[p]));
        }
    }
    return items;
}

} // namespace CommaText

namespace RecordValues {

QString formatDouble(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

namespace {
// A number of that kind, the whole text and nothing else, with blanks at both
// ends allowed, "+" before it and, for a real, "," for ".". Every value of a
// record is read this way: a short text goes through a buffer on the stack.
template <class T> std::optional<T> parseNumber(const QString &s)
{
    QStringView t(s);
    while (!t.isEmpty() && t.front().isSpace())
        t = t.mid(1);
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (t.isEmpty())
        return std::nullopt;
    char small[128];
    QByteArray large;
    char *buf = small;
    if (t.size() > qsizetype(sizeof small)) {
        large.resize(t.size());
        buf = large.data();
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80)
            return std::nullopt; // no digit, sign or point
        buf[i] = std::is_floating_point_v<T> && c == ',' ? '.' : char(c);
    }
    const char *first = buf;
    const char *last = buf + t.size();
    if (*first == '+')
        ++first;
    T v{};
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last)
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v))
            return std::nullopt;
    }
    return v;
}
} // namespace

std::optional<int64_t> parseInt(const QString &s) { return parseNumber<int64_t>(s); }

std::optional<double> parseDouble(const QString &s) { return parseNumber<double>(s); }

std::optional<bool> parseBool(const QString &s)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (auto n = parseInt(t))
        return *n != 0;
    return std::nullopt;
}

} // namespace RecordValues

NameValueRecord NameValueRecord::fromCommaText(const QString &text)
{
    NameValueRecord r;
    r.m_items = CommaText::decode(text);
    return r;
}

QString NameValueRecord::toCommaText() const { return CommaText::encode(m_items); }

QString NameValueRecord::nameAt(int i) const
{
    const QString &s = m_items[i];
    const int eq = s.indexOf('=');
    return eq < 0 ? s : s.left(eq);
}

QString NameValueRecord::valueAt(int i) const
{
    const QString &s = m_items[i];
    const int eq = s.indexOf('=');
    return eq < 0 ? QString() : s.mid(eq + 1);
}

namespace {
// The name part of an item: everything before the first "=".
QStringView nameOf(const QString &item)
{
    const qsizetype eq = item.indexOf(u'=');
    return eq < 0 ? QStringView(item) : QStringView(item).left(eq);
}
} // namespace

namespace {
// The summary of a name: its length and its first letter folded. A first
// letter outside ASCII matches any (its folded form is left to the full
// comparison).
template <class Name> uint32_t nameKey(Name name)
{
    const qsizetype n = name.size();
    const char16_t c = n ? QChar(name[0]).unicode() : 0;
    const char16_t folded = c < 0x80 ? QChar(c).toCaseFolded().unicode() : 0;
    return uint32_t(std::min<qsizetype>(n, 0xFFFF)) << 16 | folded;
}

bool keysMatch(uint32_t a, uint32_t b)
{
    return a == b || ((a >> 16) == (b >> 16) && ((a & 0xFFFF) == 0 || (b & 0xFFFF) == 0));
}

// Whether the item's name is `name`, without regard to case.
template <class Name> bool isNamed(const QString &item, Name name)
{
    const qsizetype n = name.size();
    if (item.size() < n || (item.size() > n && item[n] != u'='))
        return false;
    return QStringView(item).left(n).compare(name, Qt::CaseInsensitive) == 0;
}
} // namespace

template <class Name> int NameValueRecord::firstNamed(Name name) const
{
    if (!keysValid()) {
        m_keys.clear();
        m_keys.reserve(size_t(m_items.size()));
        for (const QString &item : m_items)
            m_keys.push_back(nameKey(nameOf(item)));
    }
    // A name that holds "=" names no item: an item's name ends at its first "=".
    if (name.indexOf(QLatin1Char('=')) >= 0)
        return -1;
    const uint32_t key = nameKey(name);
    for (int i = 0; i < m_items.size(); ++i)
        if (keysMatch(m_keys[size_t(i)], key) && isNamed(m_items[i], name))
            return i;
    return -1;
}

int NameValueRecord::indexOf(const QString &name) const { return firstNamed(QStringView(name)); }

int NameValueRecord::indexOf(QLatin1StringView name) const { return firstNamed(name); }

QString NameValueRecord::value(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : valueAt(i);
}

void NameValueRecord::set(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i < 0) {
        if (!value.isEmpty()) {
            m_items << name + '=' + value;
            m_keys.push_back(nameKey(nameOf(m_items.last())));
        }
        return;
    }
    if (value.isEmpty()) {
        removeFrom(name, i);
        return;
    }
    // The first item takes the value; later items of the name go, so none of
    // them can bring an old value back once this one is removed.
    m_items[i] = name + '=' + value;
    m_keys[size_t(i)] = nameKey(nameOf(m_items[i]));
    removeFrom(name, i + 1);
}

void NameValueRecord::remove(const QString &name)
{
    if (const int i = indexOf(name); i >= 0)
        removeFrom(name, i);
}

void NameValueRecord::removeFrom(const QString &name, int first)
{
    m_items.erase(std::remove_if(m_items.begin() + first, m_items.end(),
                                 [&](const QString &item) {
                                     return nameOf(item).compare(name, Qt::CaseInsensitive) == 0;
                                 }),
                  m_items.end());
    if (!keysValid())
        m_keys.clear(); // made again by the next lookup
}

void NameValueRecord::setInt(const QString &name, int64_t v) { set(name, QString::number(v)); }

void NameValueRecord::setBool(const QString &name, bool v)
{
    set(name, v ? QStringLiteral("True") : QStringLiteral("False"));
}

void NameValueRecord::setDouble(const QString &name, double v)
{
    set(name, RecordValues::formatDouble(v));
}

std::optional<QString> NameValueRecord::lookup(const QString &key, const QString &altKey) const
{
    QString v = value(key);
    if (v.isEmpty() && !altKey.isEmpty())
        v = value(altKey);
    if (v.isEmpty())
        return std::nullopt;
    return v;
}

namespace {
[[noreturn]] void missing(const QString &key)
{
    throw TRecordError(QStringLiteral("record key \"%1\" is missing").arg(key).toStdString());
}
[[noreturn]] void invalid(const QString &key, const QString &v)
{
    throw TRecordError(
        QStringLiteral("record key \"%1\" has the bad value \"%2\"").arg(key, v).toStdString());
}
} // namespace

QString NameValueRecord::text(const QString &key, const QString &altKey, const QString &def) const
{
    auto v = lookup(key, altKey);
    return v ? *v : def;
}

// A required value converted by parse: missing or unconvertible raises.
template <class Parse>
static auto required(const NameValueRecord &r, const QString &key, const QString &altKey, Parse parse)
{
    auto v = r.lookup(key, altKey);
    if (!v)
        missing(key);
    auto out = parse(*v);
    if (!out)
        invalid(key, *v);
    return *out;
}

int64_t NameValueRecord::integer(const QString &key, const QString &altKey) const
{
    return required(*this, key, altKey, RecordValues::parseInt);
}

int64_t NameValueRecord::integer(const QString &key, const QString &altKey, int64_t def) const
{
    return lookup(key, altKey) ? integer(key, altKey) : def;
}

bool NameValueRecord::boolean(const QString &key, const QString &altKey) const
{
    return required(*this, key, altKey, RecordValues::parseBool);
}

bool NameValueRecord::boolean(const QString &key, const QString &altKey, bool def) const
{
    return lookup(key, altKey) ? boolean(key, altKey) : def;
}

double NameValueRecord::real(const QString &key, const QString &altKey) const
{
    return required(*this, key, altKey, RecordValues::parseDouble);
}

double NameValueRecord::real(const QString &key, const QString &altKey, double def) const
{
    return lookup(key, altKey) ? real(key, altKey) : def;
}

double NameValueRecord::date(const QString &key, const QString &altKey, double def) const
{
    return DayCount::clampToSupported(real(key, altKey, def));
}

uint32_t NameValueRecord::color(const QString &key, const QString &altKey) const
{
    return uint32_t(uint64_t(integer(key, altKey)));
}
