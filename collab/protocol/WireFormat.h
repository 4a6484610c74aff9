#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <optional>

// The value forms and the comma text of server messages, in both directions.
//
// A message is its fields as comma text in UTF-8 followed by one byte 0. A
// field is written in double quotes (inner quotes doubled) when it holds a
// double quote, a comma or a character from 1 to 32; the empty field is written
// bare, and a message of one empty field as "". Reading skips the characters 1
// to 32 around fields; an unquoted field runs to the first comma or blank. A
// U+0000 inside a field is dropped both ways: on the wire it would end the
// message early and turn its rest into a message of its own.
namespace Wire {

// The largest message either end accepts, byte 0 included.
inline constexpr qsizetype kMaxMessageBytes = 16 * 1024 * 1024;

// One value to send. Integers are decimal, Booleans -1 and 0, floating-point
// numbers in general form with up to 15 significant digits and "." whatever
// the locale, texts as they stand.
class Value {
public:
    Value(int v);
    Value(long v);
    Value(long long v);
    Value(bool v);
    Value(double v);
    Value(QChar c) : m_text(c) {}
    Value(const QString &s) : m_text(s) {}
    Value(const char *s) : m_text(QString::fromUtf8(s)) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

QString IntText(int64_t v);
QString BoolText(bool v);
QString RealText(double v);

// The comma text of the fields, without the closing byte 0.
QByteArray EncodeFields(const QStringList &fields);
// A whole message: its comma text and byte 0.
QByteArray Frame(const QStringList &fields);
QByteArray Frame(std::initializer_list<Value> values);
// The fields of one message (its comma text without byte 0).
QStringList DecodeFields(QByteArrayView text);

// Reading values. A field that is not such a value gives nullopt.
std::optional<int64_t> ParseInt64(QStringView s);
std::optional<int32_t> ParseInt32(QStringView s);
// A server id: 1 .. 2^31 - 1. Larger numbers are refused rather than wrapped.
std::optional<int32_t> ParseId(QStringView s);
// A number or True/False (any case): 0 is false, any other number true.
std::optional<bool> ParseBool(QStringView s);
// A floating-point number with "."; nullopt for anything else.
std::optional<double> ParseReal(QStringView s);
// An access level 0..3.
std::optional<int> ParseLevel(QStringView s);

// The fields of a message the client sends as they may be shown or logged:
// the password of a login (1) and of a registration (8) becomes asterisks.
QStringList MaskPasswords(const QStringList &fields);

} // namespace Wire
