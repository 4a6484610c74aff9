#include "scene/XmlAttributes.h"
#include "foundation/DayCount.h"
#include <QLocale>
#include <QStringList>
#include <charconv>

namespace {
XmlFormats &formats()
{
    static XmlFormats f;
    return f;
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
} // namespace

const XmlFormats &XmlFormatsInForce() { return formats(); }

XmlFormatScope::XmlFormatScope(const XmlFormats &f) : m_prev(formats()) { formats() = f; }
XmlFormatScope::~XmlFormatScope() { formats() = m_prev; }

namespace XmlAttr {

static void set(pugi::xml_node el, const char *name, const QByteArray &v)
{
    pugi::xml_attribute a = el.attribute(name);
    if (!a)
        a = el.append_attribute(name);
    a.set_value(v.constData());
}

void writeText(pugi::xml_node el, const char *name, const QString &v) { set(el, name, v.toUtf8()); }
void writeInt(pugi::xml_node el, const char *name, int64_t v) { set(el, name, QByteArray::number(qlonglong(v))); }
void writeColor(pugi::xml_node el, const char *name, uint32_t v) { set(el, name, QByteArray::number(uint(v))); }
void writeBool(pugi::xml_node el, const char *name, bool v) { set(el, name, v ? "True" : "False"); }
void writeDouble(pugi::xml_node el, const char *name, double v) { set(el, name, formatDouble(v).toLatin1()); }
void writeDate(pugi::xml_node el, const char *name, double dayCount) { set(el, name, formatDate(dayCount).toLatin1()); }

bool has(const pugi::xml_node &el, const char *name) { return bool(el.attribute(name)); }

QString readText(const pugi::xml_node &el, const char *name, const QString &def)
{
    pugi::xml_attribute a = el.attribute(name);
    return a ? QString::fromUtf8(a.value()) : def;
}

[[noreturn]] static void bad(const char *name, const QString &v)
{
    throw TRecordError(QStringLiteral("attribute \"%1\" has the bad value \"%2\"")
                           .arg(QString::fromLatin1(name), v)
                           .toStdString());
}

int64_t readInt(const pugi::xml_node &el, const char *name, int64_t def)
{
    pugi::xml_attribute a = el.attribute(name);
    if (!a)
        return def;
    const QString t = QString::fromUtf8(a.value());
    auto v = RecordValues::parseInt(t);
    if (!v)
        bad(name, t);
    return *v;
}

uint32_t readColor(const pugi::xml_node &el, const char *name, uint32_t def)
{
    return uint32_t(uint64_t(readInt(el, name, int64_t(def))));
}

bool readBool(const pugi::xml_node &el, const char *name, bool def)
{
    pugi::xml_attribute a = el.attribute(name);
    if (!a)
        return def;
    const QString t = QString::fromUtf8(a.value());
    auto v = RecordValues::parseBool(t);
    if (!v)
        bad(name, t);
    return *v;
}

double readDouble(const pugi::xml_node &el, const char *name, double def)
{
    pugi::xml_attribute a = el.attribute(name);
    if (!a)
        return def;
    QString t = QString::fromUtf8(a.value()).trimmed();
    const QChar sep = XmlFormatsInForce().decimalSeparator;
    if (sep != '.')
        t.replace(sep, '.');
    auto v = RecordValues::parseDouble(t);
    if (!v)
        bad(name, t);
    return *v;
}

double readDate(const pugi::xml_node &el, const char *name)
{
    const QString t = readText(el, name).trimmed();
    if (t.isEmpty())
        return 0;
    auto v = parseDate(t);
    if (!v)
        bad(name, t);
    return *v;
}

QString formatDate(double dayCount)
{
    const DayCount::CivilDate d = DayCount::decodeDate(dayCount);
    const DayCount::TimeOfDay t = DayCount::decodeTime(dayCount);
    QString s = QStringLiteral("%1.%2.%3")
                    .arg(d.day, 2, 10, QChar('0'))
                    .arg(d.month, 2, 10, QChar('0'))
                    .arg(d.year, 4, 10, QChar('0'));
    if (t.hour || t.minute || t.second || t.msec)
        s += QStringLiteral(" %1:%2:%3")
                 .arg(t.hour, 2, 10, QChar('0'))
                 .arg(t.minute, 2, 10, QChar('0'))
                 .arg(t.second, 2, 10, QChar('0'));
    return s;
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
    int di, mi, yi;
    dateOrder(f.shortDateFormat, di, mi, yi);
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
