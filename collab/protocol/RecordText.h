#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

// The name=value record of an object or of the scene settings, as both ends
// read it: the server when it checks a change, the client when it applies
// one (scene/CommaText forwards here), so that a record cannot mean one thing
// to the server's rights check and another to the clients that receive it.
//
// Comma text: items are separated by commas; an item holding a blank, a
// control character, a comma or a double quote is written in double quotes
// with inner double quotes doubled. Reading accepts the same, and an unquoted
// blank also ends an item. Names match without regard to case; the first item
// of a name counts.
namespace RecordText {

QStringList Decode(QStringView text);
QString Encode(const QStringList &items);

QStringList Items(const QString &record);
QString Join(const QStringList &items);
// The value of the first item named so; nullopt when there is none.
std::optional<QString> Value(const QStringList &items, QStringView name);
// Replaces the first item named so (dropping later ones), or appends one.
void Set(QStringList &items, QStringView name, const QString &value);
void Remove(QStringList &items, QStringView name);

// The one number rule of records: the whole text is the number, blanks at
// both ends allowed, "+" before it, and for a real "," as well as ".".
std::optional<int64_t> ParseInt(QStringView s);
std::optional<double> ParseReal(QStringView s);
// True or False (any case), or an integer: 0 false, any other true.
std::optional<bool> ParseBool(QStringView s);

// A number item of a record: absent when the record has none (or an empty
// value), Bad when it has one that does not read as an integer.
struct Number {
    enum State { Absent, Bad, Read } state = Absent;
    int64_t value = 0;
    bool ok() const { return state != Bad; }
    bool has() const { return state == Read; }
    int64_t or_(int64_t def) const { return state == Read ? value : def; }
};
Number IntItem(const QStringList &items, QStringView name);

} // namespace RecordText
