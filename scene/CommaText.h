#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The name=value record form of objects (undo list, clipboard, server message 4).
//
// Comma text: items are separated by commas; an item holding a blank, a control
// character, a comma or a double quote is written in double quotes with inner
// double quotes doubled. Reading accepts the same, and an unquoted blank also
// ends an item. Names are looked up without regard to case; the first match wins.
namespace CommaText {
QString encode(const QStringList &items);
QStringList decode(const QString &text);
} // namespace CommaText

// Raised when a record cannot be applied: a required key is missing or a value
// does not convert. The fields applied before it keep their new values.
class TRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record: an ordered list of name=value items.
class NameValueRecord {
public:
    NameValueRecord() = default;
    static NameValueRecord fromCommaText(const QString &text);
    QString toCommaText() const;

    NameValueRecord(const NameValueRecord &other);
    NameValueRecord &operator=(const NameValueRecord &other);
    NameValueRecord(NameValueRecord &&) noexcept = default;
    NameValueRecord &operator=(NameValueRecord &&) noexcept = default;
    ~NameValueRecord();

    int count() const { return m_d ? int(m_d->items.size()) : 0; }
    bool isEmpty() const { return !m_d || m_d->items.isEmpty(); }
    void clear() { m_d.reset(); }
    const QStringList &items() const;
    QString nameAt(int i) const;
    QString valueAt(int i) const;

    // Index of the first item named so (case-insensitive), -1 when none.
    int indexOf(const QString &name) const;
    int indexOf(QLatin1StringView name) const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    // The value of the first item named so; empty when none.
    QString value(const QString &name) const;
    // Replaces the first item named so (dropping any later ones of that name) or
    // appends one; an empty value removes every item of the name (empty values
    // are never written).
    void set(const QString &name, const QString &value);
    // Removes every item of the name.
    void remove(const QString &name);

    // Typed writers in the record's value forms.
    void setInt(const QString &name, int64_t v);
    void setBool(const QString &name, bool v);     // "True"/"False"
    void setDouble(const QString &name, double v); // decimal with "."
    void setColor(const QString &name, uint32_t v) { setInt(name, int64_t(v)); }

    // Typed readers. `key` is looked up first; when missing or empty, `altKey`.
    // Without a default, a missing value raises TRecordError; a value that does
    // not convert always raises TRecordError.
    QString text(const QString &key, const QString &altKey = QString(),
                 const QString &def = QString()) const;
    int64_t integer(const QString &key, const QString &altKey = QString()) const;
    int64_t integer(const QString &key, const QString &altKey, int64_t def) const;
    bool boolean(const QString &key, const QString &altKey = QString()) const;
    bool boolean(const QString &key, const QString &altKey, bool def) const;
    double real(const QString &key, const QString &altKey = QString()) const;
    double real(const QString &key, const QString &altKey, double def) const;
    uint32_t color(const QString &key, const QString &altKey = QString()) const;
    // A date-time (day count) as real(), brought into the range of dates the
    // program keeps, so a record never leaves a date that a save cannot write.
    double date(const QString &key, const QString &altKey, double def) const;

    // The raw lookup behind the readers: the value under key, else under altKey;
    // nullopt when both are missing or empty.
    std::optional<QString> lookup(const QString &key, const QString &altKey = QString()) const;

private:
    void removeFrom(const QString &name, int first);
    template <class Name> int firstNamed(Name name) const;
    struct Data {
        QStringList items;
        // The length and first letter of each item's name, made by the first
        // lookup and kept by set(): a lookup compares letters only where these
        // match. Valid while it has as many entries as there are items.
        std::vector<uint32_t> keys;
        bool keysValid() const { return keys.size() == size_t(items.size()); }
    };
    Data &data();

    // Every scene object carries a record, and most never fill it: an empty
    // record holds no storage.
    std::unique_ptr<Data> m_d;
};

// Value conversions of the record form.
namespace RecordValues {
QString formatDouble(double v); // shortest round-trip form with "."
std::optional<int64_t> parseInt(const QString &s);
std::optional<double> parseDouble(const QString &s); // "." or ","
std::optional<bool> parseBool(const QString &s);     // True/False any case, or a number
} // namespace RecordValues
