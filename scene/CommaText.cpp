#include "scene/CommaText.h"
#include <algorithm>
#include "foundation/DayCount.h"
#include <charconv>
#include <cmath>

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
    const int n = text.size();
    int p = 0;
    while (p < n && isBlank(text[p]))
        ++p;
    while (p < n) {
        QString item;
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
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

std::optional<int64_t> parseInt(const QString &s)
{
    const QByteArray b = s.trimmed().toLatin1();
    if (b.isEmpty())
        return std::nullopt;
    const char *first = b.constData();
    const char *last = first + b.size();
    if (*first == '+')
        ++first;
    int64_t v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last)
        return std::nullopt;
    return v;
}

std::optional<double> parseDouble(const QString &s)
{
    QByteArray b = s.trimmed().toLatin1();
    b.replace(',', '.');
    if (b.isEmpty())
        return std::nullopt;
    const char *first = b.constData();
    const char *last = first + b.size();
    if (*first == '+')
        ++first;
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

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
// Whether the item's name is `name`, without regard to case. Records are read
// key by key, each key over every item: the length and the "=" behind the
// name turn most items away before any letters are compared. A name that
// holds "=" names no item (an item's name ends at its first "=").
template <class Name> bool isNamed(const QString &item, Name name)
{
    const qsizetype n = name.size();
    if (item.size() < n || (item.size() > n && item[n] != u'='))
        return false;
    return QStringView(item).left(n).compare(name, Qt::CaseInsensitive) == 0;
}

template <class Name> int firstNamed(const QStringList &items, Name name)
{
    if (name.indexOf(QLatin1Char('=')) >= 0)
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (isNamed(items[i], name))
            return i;
    return -1;
}
} // namespace

int NameValueRecord::indexOf(const QString &name) const { return firstNamed(m_items, name); }

int NameValueRecord::indexOf(QLatin1StringView name) const { return firstNamed(m_items, name); }

QString NameValueRecord::value(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : valueAt(i);
}

void NameValueRecord::set(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i < 0) {
        if (!value.isEmpty())
            m_items << name + '=' + value;
        return;
    }
    if (value.isEmpty()) {
        removeFrom(name, i);
        return;
    }
    // The first item takes the value; later items of the name go, so none of
    // them can bring an old value back once this one is removed.
    m_items[i] = name + '=' + value;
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
