#include "scene/XmlAttributes.h"
#include "foundation/DayCount.h"
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <iterator>
#include <type_traits>
#include <vector>

namespace {
XmlFormats &formats()
{
    static XmlFormats f;
    return f;
}

void dateOrder(const QString &fmt, int &d, int &m, int &y);

// The order of day, month and year of the date format in force, found once per
// format instead of once per date read.
struct DateOrder {
    QString format;
    int d = 0, m = 1, y = 2;
};

const DateOrder &orderInForce()
{
    static DateOrder cached{QStringLiteral("dd.MM.yyyy"), 0, 1, 2};
    const QString &fmt = formats().shortDateFormat;
    // The format in force is mostly the very string cached: no comparison
    // then (an equal copy is shared from here on, too).
    if (!cached.format.isSharedWith(fmt)) {
        if (cached.format != fmt)
            dateOrder(fmt, cached.d, cached.m, cached.y);
        cached.format = fmt;
    }
    return cached;
}

// Order of day, month and year in a date format such as "dd.MM.yyyy".
void dateOrder(const QString &fmt, int &d, int &m, int &y)
{
    const int pd = int(fmt.indexOf('d', 0, Qt::CaseInsensitive));
    const int pm = int(fmt.indexOf('m', 0, Qt::CaseInsensitive));
    const int py = int(fmt.indexOf('y', 0, Qt::CaseInsensitive));
    if (pd < 0 || pm < 0 || py < 0) {
        d = 0, m = 1, y = 2;
        return;
    }
    d = (pd > pm) + (pd > py);
    m = (pm > pd) + (pm > py);
    y = (py > pd) + (py > pm);
}

// Numbers and dates are read straight from the attribute's UTF-8 bytes: a
// project of 65,500 objects holds about a million of them, and going through
// QString for each was most of the load time. The rules are those of
// RecordValues (blanks trimmed, an optional "+", the whole text a number);
// anything these fast readers refuse goes through the QString path.
std::string_view trimmedBytes(std::string_view v)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!v.empty() && blank(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && blank(v.back()))
        v.remove_suffix(1);
    return v;
}

std::optional<int64_t> intFromBytes(std::string_view v)
{
    v = trimmedBytes(v);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    if (v.empty())
        return std::nullopt;
    int64_t n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size())
        return std::nullopt;
    return n;
}

// Splits at sep into exactly count parts; false for any other count.
template <size_t N>
bool splitExactly(std::string_view v, char sep, std::string_view (&parts)[N], size_t &count)
{
    count = 0;
    size_t start = 0;
    for (size_t i = 0; i <= v.size(); ++i) {
        if (i < v.size() && v[i] != sep)
            continue;
        if (count == N)
            return false;
        parts[count++] = v.substr(start, i - start);
        start = i + 1;
    }
    return true;
}

// A run of digits at p (at most nine, so it cannot overflow) that no further
// digit follows; false when there is none.
bool digitRun(const char *&p, int &value)
{
    const char *const from = p;
    int v = 0;
    for (unsigned d; p - from < 9 && (d = unsigned(*p - '0')) < 10; ++p)
        v = v * 10 + int(d);
    value = v;
    return p > from && unsigned(*p - '0') >= 10;
}

// The day count of a calendar day, or nullopt for a day no calendar has. An
// object's dates are mostly of one day (made, changed and seen, or an event's
// start and end): the day read last is answered again without the
// calendar's arithmetic.
std::optional<double> dayCountOf(int year, int month, int day)
{
    thread_local struct {
        int year = 0, month = 0, day = 0;
        std::optional<double> count;
    } last;
    if (year != last.year || month != last.month || day != last.day)
        last = {year, month, day, DayCount::tryEncodeDate(year, month, day)};
    return last.count;
}

// The form every date is written in, "d.m.y" with an optional " h:m" or
// " h:m:s", digits only, read in one pass from the attribute's text (which
// ends in a zero byte). Anything else (blanks around it or inside, signs,
// other counts of parts, a day no calendar has) is left to the general
// reader below: nullopt.
std::optional<double> canonicalDate(const char *p, char sep, int di, int mi, int yi)
{
    int part[3] = {0, 0, 0};
    const char *yearFrom = nullptr, *yearTo = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && *p++ != sep)
            return std::nullopt;
        if (i == yi)
            yearFrom = p;
        if (!digitRun(p, part[i]))
            return std::nullopt;
        if (i == yi)
            yearTo = p;
    }
    int clock[3] = {0, 0, 0};
    if (*p) {
        if (*p++ != ' ')
            return std::nullopt;
        int k = 0;
        for (; k < 3 && *p; ++k) {
            if (k > 0 && *p++ != ':')
                return std::nullopt;
            if (!digitRun(p, clock[k]))
                return std::nullopt;
        }
        if (*p || k < 2)
            return std::nullopt;
    }
    int year = part[yi];
    if (yearTo - yearFrom <= 2)
        year += year < 50 ? 2000 : 1900;
    const auto date = dayCountOf(year, part[mi], part[di]);
    const auto time = DayCount::tryEncodeTime(clock[0], clock[1], clock[2]);
    if (!date || !time)
        return std::nullopt;
    return DayCount::combine(*date, *time);
}

inline bool twoDigits(const char *p, int &value)
{
    const unsigned a = unsigned(p[0] - '0');
    if (a > 9)
        return false;
    const unsigned b = unsigned(p[1] - '0');
    if (b > 9)
        return false;
    value = int(a * 10 + b);
    return true;
}

// Exactly the text this program writes for the day-month-year order,
// "dd.MM.yyyy" with " hh:nn:ss" or nothing after it, read at its fixed
// places (no byte after a zero byte is looked at); the same value as
// canonicalDate gives, nullopt for anything else.
std::optional<double> writtenDate(const char *p, char sep)
{
    int day = 0, month = 0, century = 0, year = 0;
    if (!(sep != 0 && twoDigits(p, day) && p[2] == sep && twoDigits(p + 3, month) && p[5] == sep && twoDigits(p + 6, century) &&
          twoDigits(p + 8, year)))
        return std::nullopt;
    int clock[3] = {0, 0, 0};
    if (p[10] != 0 && !(p[10] == ' ' && twoDigits(p + 11, clock[0]) && p[13] == ':' && twoDigits(p + 14, clock[1]) &&
                        p[16] == ':' && twoDigits(p + 17, clock[2]) && p[19] == 0))
        return std::nullopt;
    const auto date = dayCountOf(century * 100 + year, month, day);
    const auto time = DayCount::tryEncodeTime(clock[0], clock[1], clock[2]);
    if (!date || !time)
        return std::nullopt;
    return DayCount::combine(*date, *time);
}

// An integer in the form it is written in, an optional "-" and digits only,
// read from the attribute's text; anything else goes to intFromBytes.
std::optional<int64_t> plainInt(const char *p)
{
    const bool negative = *p == '-';
    p += negative;
    const char *const from = p;
    uint64_t v = 0;
    for (unsigned d; p - from < 18 && (d = unsigned(*p - '0')) < 10; ++p)
        v = v * 10 + d;
    if (p == from || *p)
        return std::nullopt;
    return negative ? -int64_t(v) : int64_t(v);
}

// A floating value in the form it is written in, digits, "-" and "." only,
// read from the attribute's text as the QString path reads it (the same
// conversion, nothing to trim or replace); nullopt for anything else, which
// goes that path.
std::optional<double> plainDouble(std::string_view v)
{
    if (v.empty())
        return std::nullopt;
    for (const char c : v)
        if (unsigned(c - '0') >= 10 && c != '-' && c != '.')
            return std::nullopt;
    double d = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> dateFromBytes(std::string_view t, char sep, int di, int mi, int yi)
{
    t = trimmedBytes(t);
    const size_t blank = t.find(' ');
    const std::string_view datePart = blank == std::string_view::npos ? t : t.substr(0, blank);
    const std::string_view timePart =
        blank == std::string_view::npos ? std::string_view() : trimmedBytes(t.substr(blank + 1));
    std::string_view dp[3];
    size_t n = 0;
    if (!splitExactly(datePart, sep, dp, n) || n != 3)
        return std::nullopt;
    const auto d = intFromBytes(dp[di]);
    const auto m = intFromBytes(dp[mi]);
    const auto y = intFromBytes(dp[yi]);
    if (!d || !m || !y)
        return std::nullopt;
    int year = int(*y);
    if (trimmedBytes(dp[yi]).size() <= 2)
        year += year < 50 ? 2000 : 1900;
    const auto date = DayCount::tryEncodeDate(year, int(*m), int(*d));
    if (!date)
        return std::nullopt;
    double time = 0;
    if (!timePart.empty()) {
        std::string_view tp[3];
        size_t k = 0;
        if (!splitExactly(timePart, ':', tp, k) || k < 2)
            return std::nullopt;
        const auto h = intFromBytes(tp[0]);
        const auto mn = intFromBytes(tp[1]);
        const auto sec = k == 3 ? intFromBytes(tp[2]) : std::optional<int64_t>(0);
        if (!h || !mn || !sec)
            return std::nullopt;
        const auto tm = DayCount::tryEncodeTime(int(*h), int(*mn), int(*sec));
        if (!tm)
            return std::nullopt;
        time = *tm;
    }
    return DayCount::combine(*date, time);
}
} // namespace

const XmlFormats &XmlFormatsInForce() { return formats(); }

XmlFormatScope::XmlFormatScope(const XmlFormats &f) : m_prev(formats()) { formats() = f; }
XmlFormatScope::~XmlFormatScope() { formats() = m_prev; }

namespace XmlAttr {

namespace {
// The element being read inside a ReadScope and where its last look-up ended.
// Readers ask for attributes mostly in the order they were written, so each
// look-up starts where the previous one stopped instead of at the first
// attribute (a plain look-up compares names from the start every time).
// The attribute found last is kept too: a reader that asks whether one is
// there and then reads it finds it again without a walk round the element.
// For a scanned element the same walk runs over its table (by index), so
// that an element with an attribute twice reads as it does from a document.
constexpr uint32_t kNoAttribute = UINT32_MAX;
struct ReadCursor {
    pugi::xml_node node;
    pugi::xml_attribute hint;
    pugi::xml_attribute last;
    const XmlStartTag *tag = nullptr; // node's attributes when it is the scanned element
    const void *tagElement = nullptr; // then node's identity
    uint32_t tagHint = 0, tagLast = kNoAttribute;
};
thread_local ReadCursor t_cursor;

// The element whose attributes are in a scanned start tag.
struct Scanned {
    const void *element = nullptr;
    const XmlStartTag *tag = nullptr;
};
thread_local Scanned t_scanned;

// The node an element handle refers to, null for none: compared without a
// call into the library for each attribute read.
inline const void *identity(const pugi::xml_node &el)
{
    static_assert(sizeof(pugi::xml_node) == sizeof(void *) && std::is_trivially_copyable_v<pugi::xml_node>);
    const void *p = nullptr;
    std::memcpy(&p, &el, sizeof p);
    return p;
}

bool named(const pugi::xml_attribute &a, Name name)
{
    if (!a)
        return false;
    const char *const n = a.name();
    return n[0] == name.text()[0] && std::strcmp(n, name.text()) == 0;
}

template <class Word> inline Word word(const char *p)
{
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The n bytes at a and b are the same: read as two words that overlap (or
// meet) for the sizes names have, never a byte outside either.
inline bool sameBytes(const char *a, const char *b, size_t n)
{
    if (n >= 8) {
        if (n > 16)
            return std::memcmp(a, b, n) == 0;
        return word<uint64_t>(a) == word<uint64_t>(b) && word<uint64_t>(a + n - 8) == word<uint64_t>(b + n - 8);
    }
    if (n >= 4)
        return word<uint32_t>(a) == word<uint32_t>(b) && word<uint32_t>(a + n - 4) == word<uint32_t>(b + n - 4);
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

inline bool named(const XmlStartTag::Attribute &a, Name name)
{
    return a.nameSize == name.size() && sameBytes(a.name, name.text(), name.size());
}

// Attributes that hold text: an empty one is a value.
bool isTextAttribute(Name name)
{
    static constexpr std::string_view kText[] = {
        "name", "iconName", "memos", "firstname", "lastname", "middlename", "prefix",
        "contacts", "SoundFilePath", "CompletedList", "path", "alias", "ffilename"};
    const std::string_view n(name.text(), name.size());
    return std::find(std::begin(kText), std::end(kText), n) != std::end(kText);
}

pugi::xml_attribute find(const pugi::xml_node &el, Name name)
{
    if (!el || el != t_cursor.node)
        return el.attribute(name.text());
    ReadCursor &c = t_cursor;
    if (named(c.hint, name)) {
        c.last = c.hint;
        c.hint = c.hint.next_attribute();
        return c.last;
    }
    if (named(c.last, name))
        return c.last;
    const pugi::xml_attribute a = el.attribute(name.text(), c.hint);
    if (a)
        c.last = a;
    return a;
}

// The same walk as find's over a scanned tag: the hint first, then the one
// found last, then from the hint round to it again.
const XmlStartTag::Attribute *findScannedFurther(const XmlStartTag &tag, Name name, uint32_t &hint,
                                                 uint32_t &last);

inline const XmlStartTag::Attribute *findScanned(const XmlStartTag &tag, Name name, uint32_t &hint,
                                                 uint32_t &last)
{
    if (hint < tag.Count() && named(tag.At(hint), name)) {
        last = hint++;
        return &tag.At(last);
    }
    return findScannedFurther(tag, name, hint, last);
}

const XmlStartTag::Attribute *findScannedFurther(const XmlStartTag &tag, Name name, uint32_t &hint,
                                                 uint32_t &last)
{
    const uint32_t n = uint32_t(tag.Count());
    if (last < n && named(tag.At(last), name))
        return &tag.At(last);
    if (name.size() == 0 || !tag.MayHave(name.text(), name.size()))
        return nullptr; // mostly one the element lacks: no walk round it
    for (uint32_t i = hint; i < n; ++i)
        if (named(tag.At(i), name)) {
            hint = i + 1;
            last = i;
            return &tag.At(i);
        }
    for (uint32_t i = 0; i < hint && i < n; ++i)
        if (named(tag.At(i), name)) {
            hint = i + 1;
            last = i;
            return &tag.At(i);
        }
    return nullptr;
}

// An attribute's text (ending in a zero byte) and its size; a null text when
// the attribute counts as absent.
using Value = std::string_view;

// Any empty attribute but one that holds text (a number, colour, Boolean or
// date another writer left blank) counts as absent, so it reads as its
// default.
inline Value presentValue(Name name, const char *text, size_t size)
{
    return size > 0 || isTextAttribute(name) ? Value(text, size) : Value();
}

inline Value scannedValue(Name name, const XmlStartTag::Attribute *a)
{
    return a ? presentValue(name, a->value, a->valueSize) : Value();
}

Value anyValueOf(const pugi::xml_node &el, Name name)
{
    const void *const element = identity(el);
    if (element && element == t_cursor.tagElement)
        return scannedValue(name, findScanned(*t_cursor.tag, name, t_cursor.tagHint, t_cursor.tagLast));
    if (element && element == t_scanned.element) {
        uint32_t hint = 0, last = kNoAttribute; // a plain look-up: the first of the name
        return scannedValue(name, findScanned(*t_scanned.tag, name, hint, last));
    }
    const pugi::xml_attribute a = find(el, name);
    if (!a)
        return Value();
    const char *const text = a.value();
    return presentValue(name, text, std::strlen(text));
}

// The same, with the look-up that finds the attribute at the hint of a
// scanned element (nearly every one a project load makes) inlined into each
// reader.
[[gnu::always_inline]] inline Value valueOf(const pugi::xml_node &el, Name name)
{
    ReadCursor &c = t_cursor;
    if (c.tagElement && identity(el) == c.tagElement && c.tagHint < c.tag->Count()) {
        const XmlStartTag::Attribute &a = c.tag->At(c.tagHint);
        if (named(a, name)) {
            c.tagLast = c.tagHint++;
            return presentValue(name, a.value, a.valueSize);
        }
    }
    return anyValueOf(el, name);
}
} // namespace

ReadScope::ReadScope(const pugi::xml_node &el)
    : m_prevNode(t_cursor.node), m_prevHint(t_cursor.hint), m_prevLast(t_cursor.last),
      m_prevTag(t_cursor.tag), m_prevTagHint(t_cursor.tagHint), m_prevTagLast(t_cursor.tagLast)
{
    t_cursor.node = el;
    t_cursor.hint = pugi::xml_attribute();
    t_cursor.last = pugi::xml_attribute();
    const void *const element = identity(el);
    const bool scanned = element && element == t_scanned.element;
    t_cursor.tag = scanned ? t_scanned.tag : nullptr;
    t_cursor.tagElement = scanned ? element : nullptr;
    t_cursor.tagHint = 0;
    t_cursor.tagLast = kNoAttribute;
}

ReadScope::~ReadScope()
{
    t_cursor.node = m_prevNode;
    t_cursor.hint = m_prevHint;
    t_cursor.last = m_prevLast;
    t_cursor.tag = m_prevTag;
    t_cursor.tagElement = m_prevTag ? identity(m_prevNode) : nullptr;
    t_cursor.tagHint = m_prevTagHint;
    t_cursor.tagLast = m_prevTagLast;
}

ScannedElement::ScannedElement(const pugi::xml_node &el, const XmlStartTag &tag)
    : m_prevNode(t_scanned.element), m_prevTag(t_scanned.tag)
{
    t_scanned.element = identity(el);
    t_scanned.tag = &tag;
}

ScannedElement::~ScannedElement()
{
    t_scanned.element = m_prevNode;
    t_scanned.tag = m_prevTag;
}

namespace {
char *putDigits(char *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "dd.MM.yyyy", plus " hh:nn:ss" unless exactly midnight; returns the length.
int formatDateInto(char (&buf)[24], double dayCount)
{
    dayCount = DayCount::clampToSupported(dayCount);
    const DayCount::CivilDate d = DayCount::decodeDate(dayCount);
    const DayCount::TimeOfDay t = DayCount::decodeTime(dayCount);
    char *p = buf;
    p = putDigits(p, d.day, 2);
    *p++ = '.';
    p = putDigits(p, d.month, 2);
    *p++ = '.';
    p = putDigits(p, std::clamp(d.year, 0, 9999), 4);
    if (t.hour || t.minute || t.second || t.msec) {
        *p++ = ' ';
        p = putDigits(p, t.hour, 2);
        *p++ = ':';
        p = putDigits(p, t.minute, 2);
        *p++ = ':';
        p = putDigits(p, t.second, 2);
    }
    *p = 0;
    return int(p - buf);
}
} // namespace

namespace {
// The element being written and a short hash of each attribute name set on it
// so far. An element gets about forty attributes, nearly all of them once: a
// name whose hash is new is appended without looking (looking compared the
// name with every attribute already written, for every attribute).
struct WriteCursor {
    pugi::xml_node node;
    pugi::xml_attribute last; // the element's last attribute as this writer left it
    std::vector<uint32_t> hashes;
};
thread_local WriteCursor t_writing;

uint32_t nameHash(const char *name) { return XmlElementWriter::NameHash(name); }
} // namespace

static void setRaw(pugi::xml_node el, const char *name, const char *v)
{
    WriteCursor &w = t_writing;
    if (w.node != el || w.last != el.last_attribute()) {
        w.node = el;
        w.last = el.last_attribute();
        w.hashes.clear();
        // An element that had attributes before this writer came to it.
        for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute())
            w.hashes.push_back(nameHash(a.name()));
    }
    const uint32_t h = nameHash(name);
    pugi::xml_attribute a;
    if (std::find(w.hashes.begin(), w.hashes.end(), h) != w.hashes.end())
        a = el.attribute(name);
    if (!a) {
        a = el.append_attribute(name);
        w.hashes.push_back(h);
        w.last = a;
    }
    a.set_value(v);
}


void DomWriter::Attribute(const char *name, const char *value, size_t) { setRaw(m_node, name, value); }

void writeText(XmlElementWriter &w, const char *name, const QString &v)
{
    char buf[256];
    const qsizetype n = v.size();
    if (n < qsizetype(sizeof buf)) {
        const QChar *p = v.constData(); // (utf16 would copy a literal)
        qsizetype i = 0;
        while (i < n && p[i].unicode() < 0x80 && p[i].unicode() != 0) {
            buf[i] = char(p[i].unicode());
            ++i;
        }
        if (i == n) {
            buf[n] = 0;
            w.Attribute(name, buf, size_t(n));
            return;
        }
    }
    const QByteArray utf8 = v.toUtf8();
    w.Attribute(name, utf8.constData(), size_t(utf8.size()));
}
void writeInt(XmlElementWriter &w, const char *name, int64_t v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, v);
    *r.ptr = 0;
    w.Attribute(name, buf, size_t(r.ptr - buf));
}
void writeColor(XmlElementWriter &w, const char *name, uint32_t v) { writeInt(w, name, int64_t(v)); }
void writeBool(XmlElementWriter &w, const char *name, bool v)
{
    if (v)
        w.Attribute(name, "True", 4);
    else
        w.Attribute(name, "False", 5);
}
void writeDouble(XmlElementWriter &w, const char *name, double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::general, 15);
    *r.ptr = 0;
    w.Attribute(name, buf, size_t(r.ptr - buf));
}
void writeDate(XmlElementWriter &w, const char *name, double dayCount)
{
    char buf[24];
    const int n = formatDateInto(buf, dayCount);
    w.Attribute(name, buf, size_t(n));
}

void writeText(pugi::xml_node el, const char *name, const QString &v)
{
    DomWriter w(el);
    writeText(w, name, v);
}
void writeInt(pugi::xml_node el, const char *name, int64_t v)
{
    DomWriter w(el);
    writeInt(w, name, v);
}
void writeColor(pugi::xml_node el, const char *name, uint32_t v) { writeInt(el, name, int64_t(v)); }
void writeBool(pugi::xml_node el, const char *name, bool v) { setRaw(el, name, v ? "True" : "False"); }
void writeDouble(pugi::xml_node el, const char *name, double v)
{
    DomWriter w(el);
    writeDouble(w, name, v);
}
void writeDate(pugi::xml_node el, const char *name, double dayCount)
{
    DomWriter w(el);
    writeDate(w, name, dayCount);
}

bool has(const pugi::xml_node &el, Name name) { return valueOf(el, name).data() != nullptr; }

QString readText(const pugi::xml_node &el, Name name, const QString &def)
{
    const Value value = valueOf(el, name);
    return value.data() ? QString::fromUtf8(value.data(), qsizetype(value.size())) : def;
}

std::string_view readBytes(const pugi::xml_node &el, Name name)
{
    const Value value = valueOf(el, name);
    return value.data() ? value : std::string_view();
}

[[noreturn]] static void bad(const char *name, const QString &v)
{
    throw TRecordError(QStringLiteral("attribute \"%1\" has the bad value \"%2\"")
                           .arg(QString::fromLatin1(name), v)
                           .toStdString());
}

int64_t readInt(const pugi::xml_node &el, Name name, int64_t def)
{
    const char *const value = valueOf(el, name).data();
    if (!value)
        return def;
    if (auto plain = plainInt(value))
        return *plain;
    if (auto fast = intFromBytes(value))
        return *fast;
    const QString t = QString::fromUtf8(value);
    auto v = RecordValues::parseInt(t);
    if (!v)
        bad(name.text(), t);
    return *v;
}

uint32_t readColor(const pugi::xml_node &el, Name name, uint32_t def)
{
    return uint32_t(uint64_t(readInt(el, name, int64_t(def))));
}

bool readBool(const pugi::xml_node &el, Name name, bool def)
{
    const char *const value = valueOf(el, name).data();
    if (!value)
        return def;
    // The written forms, compared in place.
    if (value[0] == 'T' && value[1] == 'r' && value[2] == 'u' && value[3] == 'e' && value[4] == 0)
        return true;
    if (value[0] == 'F' && value[1] == 'a' && value[2] == 'l' && value[3] == 's' && value[4] == 'e' && value[5] == 0)
        return false;
    const std::string_view raw = trimmedBytes(value);
    if (raw == "True")
        return true;
    if (raw == "False")
        return false;
    const QString t = QString::fromUtf8(value);
    auto v = RecordValues::parseBool(t);
    if (!v)
        bad(name.text(), t);
    return *v;
}

double readDouble(const pugi::xml_node &el, Name name, double def)
{
    const Value bytes = valueOf(el, name);
    const char *const value = bytes.data();
    if (!value)
        return def;
    if (XmlFormatsInForce().decimalSeparator == '.')
        if (const auto plain = plainDouble(bytes))
            return *plain;
    QString t = QString::fromUtf8(value).trimmed();
    const QChar sep = XmlFormatsInForce().decimalSeparator;
    if (sep != '.')
        t.replace(sep, '.');
    auto v = RecordValues::parseDouble(t);
    if (!v)
        bad(name.text(), t);
    return *v;
}

double readDate(const pugi::xml_node &el, Name name)
{
    const char *const value = valueOf(el, name).data();
    if (!value)
        return 0;
    const XmlFormats &f = XmlFormatsInForce();
    if (f.dateSeparator.unicode() < 0x80 && f.dateSeparator != ' ') {
        const char sep = char(f.dateSeparator.unicode());
        const DateOrder &o = orderInForce();
        if (unsigned(sep - '0') >= 10 && sep != ':') {
            if (o.d == 0 && o.m == 1 && o.y == 2)
                if (const auto written = writtenDate(value, sep))
                    return DayCount::clampToSupported(*written);
            if (const auto canonical = canonicalDate(value, sep, o.d, o.m, o.y))
                return DayCount::clampToSupported(*canonical);
        }
        const std::string_view raw = trimmedBytes(value);
        if (raw.empty())
            return 0;
        if (auto v = dateFromBytes(raw, sep, o.d, o.m, o.y))
            return DayCount::clampToSupported(*v);
    }
    const QString t = QString::fromUtf8(value).trimmed();
    if (t.isEmpty())
        return 0;
    auto v = parseDate(t);
    if (!v)
        bad(name.text(), t);
    return DayCount::clampToSupported(*v);
}


QString formatDate(double dayCount)
{
    char buf[24];
    const int n = formatDateInto(buf, dayCount);
    return QString::fromLatin1(buf, n);
}

std::optional<double> parseDate(const QString &text)
{
    const XmlFormats &f = XmlFormatsInForce();
    const QString t = text.trimmed();
    const int blank = int(t.indexOf(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    const QStringList dp = datePart.split(f.dateSeparator);
    if (dp.size() != 3)
        return std::nullopt;
    const DateOrder &o = orderInForce();
    const int di = o.d, mi = o.m, yi = o.y;
    auto d = RecordValues::parseInt(dp[di]);
    auto m = RecordValues::parseInt(dp[mi]);
    auto y = RecordValues::parseInt(dp[yi]);
    if (!d || !m || !y)
        return std::nullopt;
    int year = int(*y);
    if (dp[yi].trimmed().size() <= 2)
        year += year < 50 ? 2000 : 1900;
    auto date = DayCount::tryEncodeDate(year, int(*m), int(*d));
    if (!date)
        return std::nullopt;
    double time = 0;
    if (!timePart.isEmpty()) {
        const QStringList tp = timePart.split(':');
        if (tp.size() < 2 || tp.size() > 3)
            return std::nullopt;
        auto h = RecordValues::parseInt(tp[0]);
        auto mn = RecordValues::parseInt(tp[1]);
        std::optional<int64_t> sec = int64_t(0);
        if (tp.size() == 3)
            sec = RecordValues::parseInt(tp[2]);
        if (!h || !mn || !sec)
            return std::nullopt;
        auto tm = DayCount::tryEncodeTime(int(*h), int(*mn), int(*sec));
        if (!tm)
            return std::nullopt;
        time = *tm;
    }
    return DayCount::combine(*date, time);
}

QString formatDouble(double v)
{
    // Not printf: the C locale of a Qt program may use "," as decimal point.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

} // namespace XmlAttr
