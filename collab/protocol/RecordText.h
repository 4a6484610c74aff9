#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The name=value items of an object or scene settings record as the server
// reads and rewrites them (names match without regard to case; the first item
// of a name counts). The record itself is one field of its message, in the
// same comma text as the message.
namespace RecordText {

QStringList Items(const QString &record);
QString Join(const QStringList &items);
// The value of the first item named so; nullopt when there is none.
std::optional<QString> Value(const QStringList &items, QStringView name);
// Replaces the first item named so (dropping later ones), or appends one.
void Set(QStringList &items, QStringView name, const QString &value);
void Remove(QStringList &items, QStringView name);

} // namespace RecordText
