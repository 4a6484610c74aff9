#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The completed occurrences of a repeating task. Entries are written in one
// fixed form, "dd.MM.yyyy hh:nn:ss", whatever the user's date format, and are
// matched by the moment they name, so entries written by older versions in
// the program's date format (or another common form: ISO, with or without
// seconds) still count. An entry that cannot be read is kept as it is and matches nothing.
class CompletionList {
public:
    static QString FormatEntry(double dt);
    static std::optional<double> ParseEntry(const QString &text);

    bool Contains(double dt) const;
    // Adds the occurrence when it is not there, otherwise removes every entry naming it.
    void Toggle(double dt);

    // Oldest first; unreadable entries last, in their old order.
    const QStringList &Entries() const { return m_entries; }
    void SetEntries(const QStringList &entries);
    bool IsEmpty() const { return m_entries.isEmpty(); }

private:
    // Sorts the entries and parses each once; the answers come from the keys.
    void rebuild();
    QStringList m_entries;
    // The second each entry names, in step with m_entries; nullopt: unreadable.
    std::vector<std::optional<qint64>> m_keys;
};
