#pragma once
#include <QMutex>
#include <QString>
#include <QStringList>

// The program's one log file. Every write opens, appends and closes the file,
// so the log on disk is whole even when the process ends abruptly. Writes never
// raise and a failed write is dropped. Safe to call from any thread.
class nLog
{
public:
    nLog() = default;

    bool Enabled() const;
    void SetEnabled(bool enabled);
    QString LogFolder() const;
    void SetLogFolder(const QString &folder);
    QString FileName() const;
    QString PrevFileName() const;
    // LogFolder + FileName.
    QString LogPath() const;

    // Rotates a log above 102,400 bytes to the previous-log name and writes the
    // start header; lines logged before the folder was known follow it.
    void StartSession(const QString &path = {});
    // One line: "hh:nn:ss -> " + text.
    void Add(const QString &text, const QString &path = {});
    // One line as it stands.
    void AddRaw(const QString &text, const QString &path = {});

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    static constexpr qint64 kRotateAbove = 102400;
    // Lines kept while no log folder is known; more than this are dropped.
    static constexpr int kMaxPending = 1000;

    // Line breaks inside one logged text become blanks, so one event stays one line.
    static QString oneLine(const QString &text);

private:
    QString resolve(const QString &path) const;
    void write(const QString &line, const QString &path);
    static bool append(const QString &file, const QString &text);

    mutable QMutex m_lock;
    bool m_enabled = true;
    QString m_folder;
    QString m_fileName = QStringLiteral("Quorvane.log");
    QString m_prevFileName = QStringLiteral("Quorvane_prev.log");
    QStringList m_pending;
};

// The one global log, usable from the first line of the program on.
nLog &ProgramLog();
