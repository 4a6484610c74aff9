/*
 * Turns a record of name=value items to and from its comma text, and reads typed values out of it.
 * Encoding, decoding and the parsing of numbers and booleans go to RecordText, so values read here
 * match what the wire protocol reads. NameValueRecord keeps its items in a Data block made only on
 * the first write. Beside the items it keeps a parallel list of name summaries, which lookups
 * rebuild when stale and use to skip items before a case-insensitive name comparison. Setters
 * leave one item per name, and getters treat an empty value as absent, then either fall back to a
 * default or throw TRecordError.
 */
#include "scene/CommaText.h"
#include "collab/protocol/RecordText.h"
#include <algorithm>
#include "foundation/DayCount.h"
#include <charconv>
#include <cmath>
#include <type_traits>

namespace CommaText {

// The record codec is the wire protocol's, so that the server reads a record
// as every client does.
QString encode(const QStringList &items) { return RecordText::Encode(items); }
QStringList decode(const QString &text) { return RecordText::Decode(text); }

} // namespace CommaText

namespace RecordValues {

QString formatDouble(double v)
{
    char buf[64];
    // to_chars with no format gives the shortest text that reads back as the same double: 0.1
    // gives "0.1", 1e21 gives "1e+21".
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

std::optional<int64_t> parseInt(const QString &s) { return RecordText::ParseInt(s); }

std::optional<double> parseDouble(const QString &s) { return RecordText::ParseReal(s); }

std::optional<bool> parseBool(const QString &s) { return RecordText::ParseBool(s); }

} // namespace RecordValues

NameValueRecord NameValueRecord::fromCommaText(const QString &text)
{
    NameValueRecord r;
    QStringList items = CommaText::decode(text);
    // An empty decode leaves m_d null, so the record holds no storage and items() returns the
    // shared empty list.
    if (!items.isEmpty())
        r.data().items = std::move(items);
    return r;
}

NameValueRecord::NameValueRecord(const NameValueRecord &other)
    : m_d(other.m_d ? std::make_unique<Data>(*other.m_d) : nullptr)
{
}

NameValueRecord &NameValueRecord::operator=(const NameValueRecord &other)
{
    if (this != &other)
        m_d = other.m_d ? std::make_unique<Data>(*other.m_d) : nullptr;
    return *this;
}

NameValueRecord::~NameValueRecord() = default;

const QStringList &NameValueRecord::items() const
{
    static const QStringList none;
    return m_d ? m_d->items : none;
}

NameValueRecord::Data &NameValueRecord::data()
{
    if (!m_d)
        m_d = std::make_unique<Data>();
    return *m_d;
}

QString NameValueRecord::toCommaText() const { return CommaText::encode(items()); }

QString NameValueRecord::nameAt(int i) const
{
    const QString &s = items()[i];
    // Split at the first "=": "a=b=c" has name "a" and value "b=c"; an item with no "=" is all
    // name and has an empty value.
    const int eq = s.indexOf('=');
    return eq < 0 ? s : s.left(eq);
}

QString NameValueRecord::valueAt(int i) const
{
    const QString &s = items()[i];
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
    // Example: "Color" gives 5 << 16 | 'c' and "colour" gives 6 << 16 | 'c', so the two differ in
    // length and never reach the full comparison.
    return uint32_t(std::min<qsizetype>(n, 0xFFFF)) << 16 | folded;
}

bool keysMatch(uint32_t a, uint32_t b)
{
    // A zero low half comes from a first letter outside ASCII or an empty name, and it matches any
    // first letter of the same length.
    return a == b || ((a >> 16) == (b >> 16) && ((a & 0xFFFF) == 0 || (b & 0xFFFF) == 0));
}

// Whether the item's name is `name`, without regard to case.
template <class Name> bool isNamed(const QString &item, Name name)
{
    const qsizetype n = name.size();
    // The item must be exactly the name or the name followed by "=": for name "ab", "ab=1" and
    // "ab" pass, "abc=1" does not.
    if (item.size() < n || (item.size() > n && item[n] != u'='))
        return false;
    return QStringView(item).left(n).compare(name, Qt::CaseInsensitive) == 0;
}
} // namespace

template <class Name> int NameValueRecord::firstNamed(Name name) const
{
    if (!m_d)
        return -1;
    Data &d = *m_d;
    // When keysValid does not hold, every summary is rebuilt from the items before the scan below
    // reads d.keys by item index.
    if (!d.keysValid()) {
        d.keys.clear();
        d.keys.reserve(size_t(d.items.size()));
        for (const QString &item : d.items)
            d.keys.push_back(nameKey(nameOf(item)));
    }
    // A name that holds "=" names no item: an item's name ends at its first "=".
    if (name.indexOf(QLatin1Char('=')) >= 0)
        return -1;
    const uint32_t key = nameKey(name);
    for (int i = 0; i < d.items.size(); ++i)
        if (keysMatch(d.keys[size_t(i)], key) && isNamed(d.items[i], name))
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
        // Setting an absent name to an empty value changes nothing and creates no Data.
        if (!value.isEmpty()) {
            Data &d = data();
            d.items << name + '=' + value;
            d.keys.push_back(nameKey(nameOf(d.items.last())));
        }
        return;
    }
    if (value.isEmpty()) {
        // An empty value removes the name: the found item and every later item of the same name.
        removeFrom(name, i);
        return;
    }
    // The first item takes the value; later items of the name go, so none of
    // them can bring an old value back once this one is removed.
    Data &d = *m_d;
    d.items[i] = name + '=' + value;
    d.keys[size_t(i)] = nameKey(nameOf(d.items[i]));
    removeFrom(name, i + 1);
}

void NameValueRecord::remove(const QString &name)
{
    if (const int i = indexOf(name); i >= 0)
        removeFrom(name, i);
}

void NameValueRecord::removeFrom(const QString &name, int first)
{
    if (!m_d)
        return;
    Data &d = *m_d;
    d.items.erase(std::remove_if(d.items.begin() + first, d.items.end(),
                                 [&](const QString &item) {
                                     // Whole names are compared case-insensitively here without
                                     // the summary filter, so each later duplicate is caught.
                                     return nameOf(item).compare(name, Qt::CaseInsensitive) == 0;
                                 }),
                  d.items.end());
    // Erasing shifts the items that follow, so summaries that keysValid rejects are dropped rather
    // than patched.
    if (!d.keysValid())
        d.keys.clear(); // made again by the next lookup
}

void NameValueRecord::setInt(const QString &name, int64_t v) { set(name, QString::number(v)); }

// Booleans are stored as "True" and "False".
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
    // An empty value counts as absent: altKey is tried only then, and when both values are empty
    // the result is nullopt.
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
    // The error names key even when the value came from altKey; a present value that parse rejects
    // raises instead of falling back.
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
    // The default covers only an absent value: a present but unparsable one still throws from the
    // required overload.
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
    // The default goes through the clamp as well as any stored value.
    return DayCount::clampToSupported(real(key, altKey, def));
}

uint32_t NameValueRecord::color(const QString &key, const QString &altKey) const
{
    // Only the low 32 bits survive: -1 reads as 0xFFFFFFFF, and 0x1FF0000FF reads as 0xFF0000FF.
    return uint32_t(uint64_t(integer(key, altKey)));
}
