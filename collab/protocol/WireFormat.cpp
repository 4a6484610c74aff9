/*
 * Converts between message fields and the UTF-8 comma text exchanged with the server, and reads
 * values out of fields. For sending, Value turns integers, Booleans, reals and texts into field
 * text, EncodeFields quotes and joins the fields through appendField, and Frame adds the closing
 * byte 0. For receiving, DecodeFields splits one message's bytes (without the byte 0) into fields,
 * with quotedField and fieldText handling quotes and stray zero bytes. The Parse functions then
 * turn a field into a number, id, Boolean or level. MaskPasswords prepares a message's fields for
 * display.
 */
#include "collab/protocol/WireFormat.h"

#include "collab/protocol/MessageCodes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Wire {
namespace {

bool needsQuotes(const char *p, const char *end)
{
    for (; p != end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Byte 0 is not tested because appendField removes zero bytes before calling this. Bytes
        // of 0x80 and above never force quotes.
        if ((c >= 1 && c <= ' ') || c == '"' || c == ',')
            return true;
    }
    return false;
}

void appendField(QByteArray &out, const QString &field)
{
    QByteArray utf8 = field.toUtf8();
    // Every zero byte is removed, so a field can never end the message early.
    if (utf8.contains('\0'))
        utf8.replace(QByteArrayView("\0", 1), QByteArrayView());
    const char *p = utf8.constData();
    const char *end = p + utf8.size();
    // A field with nothing to quote, including the empty field, is appended bare.
    if (!needsQuotes(p, end)) {
        out.append(utf8);
        return;
    }
    out.append('"');
    for (; p != end; ++p) {
        if (*p == '"')
            out.append('"');
        out.append(*p);
    }
    out.append('"');
}

inline bool isBlank(unsigned char c) { return c >= 1 && c <= ' '; }

// Only when a zero byte is present is a copy made without the zeros; otherwise the bytes are
// decoded directly.
QString fieldText(const char *p, const char *end)
{
    // A byte 0 can only come from a caller that did not frame the bytes.
    if (!std::memchr(p, 0, size_t(end - p)))
        return QString::fromUtf8(p, end - p);
    QByteArray clean;
    clean.reserve(end - p);
    for (; p != end; ++p)
        if (*p)
            clean.append(*p);
    return QString::fromUtf8(clean);
}

const char *findQuote(const char *p, const char *end)
{
    return static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
}

// The field after an opening quote: up to the matching closing quote (a
// doubled quote stands for one), or to the end. Returns where reading goes on.
// The stretches between quotes are copied whole: a record inside a message
// holds many doubled quotes.
const char *quotedField(const char *p, const char *end, QStringList &fields)
{
    const char *q = findQuote(p, end);
    if (!q) {
        fields.append(fieldText(p, end));
        return end;
    }
    // Without a doubled quote, the field is simply the bytes up to the closing quote, with no
    // copy.
    if (q + 1 == end || q[1] != '"') {
        fields.append(fieldText(p, q));
        return q + 1;
    }
    // The stretches between quotes are collected into raw, and each doubled quote adds one quote.
    // After the opening quote, a""b" gives a"b.
    QByteArray raw;
    raw.reserve(end - p);
    for (;;) {
        raw.append(p, q - p);
        if (q + 1 == end || q[1] != '"') {
            fields.append(fieldText(raw.constData(), raw.constData() + raw.size()));
            return q + 1;
        }
        raw.append('"');
        p = q + 2;
        q = findQuote(p, end);
        // With no closing quote, the rest of the bytes belong to the field.
        if (!q) {
            raw.append(p, end - p);
            fields.append(fieldText(raw.constData(), raw.constData() + raw.size()));
            return end;
        }
    }
}

// A number of that kind, the whole text and nothing else ("+" allowed),
// whatever the locale.
template <class T> std::optional<T> parseNumber(QStringView s)
{
    char buf[64];
    const qsizetype n = s.size();
    // Empty texts and texts of 64 characters or more are refused. Unlike the record rule, blanks
    // are not trimmed and ',' is not read as '.'.
    if (n == 0 || n >= qsizetype(sizeof buf))
        return std::nullopt;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c > 127)
            return std::nullopt;
        buf[i] = char(c);
    }
    const char *first = buf;
    const char *last = buf + n;
    // from_chars does not accept '+', so one leading '+' is stepped over.
    if (*first == '+')
        ++first;
    T v{};
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last)
        return std::nullopt;
    return v;
}

} // namespace

Value::Value(int v) : m_text(IntText(v)) {}
Value::Value(long v) : m_text(IntText(v)) {}
Value::Value(long long v) : m_text(IntText(v)) {}
Value::Value(bool v) : m_text(BoolText(v)) {}
Value::Value(double v) : m_text(RealText(v)) {}

QString IntText(int64_t v) { return QString::number(v); }

// True is sent as -1, not 1.
QString BoolText(bool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); }

QString RealText(double v)
{
    // Infinity and NaN are sent as 0.
    if (!std::isfinite(v))
        v = 0;
    char buf[40];
    // General form with 15 significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20". 40 bytes
    // hold the longest such text.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QByteArray EncodeFields(const QStringList &fields)
{
    // A single empty field written bare would be no bytes at all, which DecodeFields reads as no
    // fields; "" reads back as one empty field.
    if (fields.size() == 1 && fields.first().isEmpty())
        return QByteArrayLiteral("\"\"");
    QByteArray out;
    // The estimate is one comma per field plus each field's UTF-16 length and two quotes. UTF-8
    // can be longer than that, and append then grows the array.
    qsizetype size = fields.size();
    for (const QString &f : fields)
        size += f.size() + 2;
    out.reserve(size);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out.append(',');
        appendField(out, fields[i]);
    }
    return out;
}

QByteArray Frame(const QStringList &fields)
{
    QByteArray out = EncodeFields(fields);
    out.append('\0');
    return out;
}

QByteArray Frame(std::initializer_list<Value> values)
{
    QStringList fields;
    fields.reserve(qsizetype(values.size()));
    for (const Value &v : values)
        fields.append(v.text());
    return Frame(fields);
}

QStringList DecodeFields(QByteArrayView text)
{
    QStringList fields;
    const char *p = text.data();
    const char *const end = p + text.size();
    // Zero bytes are skipped along with bytes 1 to 32.
    auto skipBlanks = [&] {
        while (p != end && (isBlank(static_cast<unsigned char>(*p)) || *p == '\0'))
            ++p;
    };
    skipBlanks();
    while (p != end) {
        if (*p == '"') {
            p = quotedField(p + 1, end, fields);
        } else {
            const char *start = p;
            while (p != end && *p != ',' && !isBlank(static_cast<unsigned char>(*p)))
                ++p;
            fields.append(fieldText(start, p));
        }
        skipBlanks();
        if (p != end && *p == ',') {
            ++p;
            // A trailing comma gives a final empty field: "5," decodes to ["5", ""].
            if (p == end)
                fields.append(QString());
            skipBlanks();
        }
    }
    return fields;
}

std::optional<int64_t> ParseInt64(QStringView s) { return parseNumber<int64_t>(s); }

std::optional<int32_t> ParseInt32(QStringView s) { return parseNumber<int32_t>(s); }

// The field is read as 64-bit and then limited to 1..INT32_MAX, so "0", "-5" and "2147483648" all
// give nullopt.
std::optional<int32_t> ParseId(QStringView s)
{
    const auto v = parseNumber<int64_t>(s);
    if (!v || *v < 1 || *v > INT32_MAX)
        return std::nullopt;
    return int32_t(*v);
}

// The text is not trimmed. Besides true/false, any finite real is accepted: "-1" and "0.5" are
// true, "0" and "0.0" are false.
std::optional<bool> ParseBool(QStringView s)
{
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = ParseReal(s))
        return *n != 0;
    return std::nullopt;
}

std::optional<double> ParseReal(QStringView s)
{
    const auto v = parseNumber<double>(s);
    // parseNumber can read "inf" or "nan"; ParseReal refuses them.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// Values outside 0 to 3, or non-integers, give nullopt.
std::optional<int> ParseLevel(QStringView s)
{
    const auto v = parseNumber<int32_t>(s);
    if (!v || *v < 0 || *v > 3)
        return std::nullopt;
    return *v;
}

// The caller's list is left as it is, and a copy is returned. The code comes from the first field
// through toInt, so a non-numeric first field counts as 0. The third field is replaced only for a
// login or registration message that has at least three fields.
QStringList MaskPasswords(const QStringList &fields)
{
    QStringList shown = fields;
    const int code = fields.isEmpty() ? 0 : fields.first().trimmed().toInt();
    if ((code == Msg::CLogin || code == Msg::CRegister) && shown.size() > 2)
        shown[2] = QStringLiteral("***");
    return shown;
}

} // namespace Wire
