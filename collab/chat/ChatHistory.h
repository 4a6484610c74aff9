#pragma once
#include <QString>
#include <QStringList>

// The chat history file "Chat.log" of the settings folder: one HTML line per
// chat line, UTF-8 with CR LF, only ever appended to.
class TChatHistory {
public:
    explicit TChatHistory(QString fileName) : m_fileName(std::move(fileName)) {}
    const QString &FileName() const { return m_fileName; }

    // Appends one line; when the file cannot be opened nothing is written and
    // nothing is reported.
    void Append(const QString &line) const;

    enum class ReadResult { Ok, Missing, Unreadable };
    // The lines of the file, in order (an older file in the legacy code page is read too).
    ReadResult Read(QStringList *lines) const;

private:
    QString m_fileName;
};
