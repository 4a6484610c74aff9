#include "collab/protocol/RecordText.h"
#include "collab/protocol/WireFormat.h"

namespace RecordText {
namespace {
bool named(const QString &item, QStringView name)
{
    return item.size() > name.size() && item[name.size()] == QLatin1Char('=') &&
           QStringView(item).left(name.size()).compare(name, Qt::CaseInsensitive) == 0;
}
} // namespace

QStringList Items(const QString &record) { return Wire::DecodeFields(record.toUtf8()); }

QString Join(const QStringList &items) { return QString::fromUtf8(Wire::EncodeFields(items)); }

std::optional<QString> Value(const QStringList &items, QStringView name)
{
    for (const QString &item : items)
        if (named(item, name))
            return item.mid(name.size() + 1);
    return std::nullopt;
}

void Set(QStringList &items, QStringView name, const QString &value)
{
    const QString item = name.toString() + QLatin1Char('=') + value;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (named(items[i], name)) {
            items[i] = item;
            for (qsizetype j = items.size() - 1; j > i; --j)
                if (named(items[j], name))
                    items.removeAt(j);
            return;
        }
    }
    items.append(item);
}

void Remove(QStringList &items, QStringView name)
{
    items.removeIf([&](const QString &item) { return named(item, name); });
}

} // namespace RecordText
