/*
 * Implements the global log as one function-local nLog, and each public call takes the object's
 * mutex before touching its state. Lines written before any log folder or path is known are held
 * in memory, up to kMaxPending of them. StartSession writes them after its header once it has a
 * file, and turning logging off discards them. Add and AddRaw both go through write, which relies
 * on the caller already holding the lock.
 */
#include "ProgramLog.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTime>

nLog &ProgramLog()
{
    static nLog log;
    return log;
}

bool nLog::Enabled() const
{
    QMutexLocker g(&m_lock);
    return m_enabled;
}

void nLog::SetEnabled(bool enabled)
{
    QMutexLocker g(&m_lock);
    m_enabled = enabled;
    if (!enabled)
        m_pending.clear();
}

QString nLog::LogFolder() const
{
    QMutexLocker g(&m_lock);
    return m_folder;
}

void nLog::SetLogFolder(const QString &folder)
{
    QMutexLocker g(&m_lock);
    m_folder = folder;
    // Callers may pass the folder with or without the trailing slash, because LogPath and resolve
    // join it straight to the file name.
    if (!m_folder.isEmpty() && !m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString nLog::FileName() const
{
    return m_fileName;
}

QString nLog::PrevFileName() const
{
    return m_prevFileName;
}

QString nLog::LogPath() const
{
    QMutexLocker g(&m_lock);
    return m_folder.isEmpty() ? QString() : m_folder + m_fileName;
}

QString nLog::resolve(const QString &path) const
{
    // An explicit path wins over the folder; every caller holds m_lock while this runs.
    if (!path.isEmpty())
        return path;
    // No folder yet: never fall back to the working directory.
    return m_folder.isEmpty() ? QString() : m_folder + m_fileName;
}

QString nLog::oneLine(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString t = text;
    // CRLF is replaced first so that a Windows line break becomes one blank rather than two:
    // "a\r\nb" gives "a b".
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

bool nLog::append(const QString &file, const QString &text)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size();
}

void nLog::write(const QString &line, const QString &path)
{
    if (!m_enabled)
        return;
    const QString file = resolve(path);
    if (file.isEmpty()) {
        // Beyond kMaxPending lines, new lines are dropped and the earliest ones are kept.
        if (m_pending.size() < kMaxPending)
            m_pending << line;
        return;
    }
    append(file, line + QLatin1String("\r\n"));
}

void nLog::StartSession(const QString &path)
{
    QMutexLocker g(&m_lock);
    if (!m_enabled)
        return;
    const QString file = resolve(path);
    if (file.isEmpty())
        return;
    // The previous log sits beside the current file, wherever path points.
    const QString prev = QFileInfo(file).absolutePath() + u'/' + m_prevFileName;
    QFileInfo info(file);
    if (info.exists() && info.size() > kRotateAbove) {
        QFile::remove(prev);
        // The log goes only once a copy of it is safe under the previous name;
        // when neither the move nor the copy works it stays and grows on.
        if (!QFile::rename(file, prev) && QFile::copy(file, prev))
            QFile::remove(file);
    }
    QString header;
    // A blank line separates this session from the last one when the file already exists.
    if (QFileInfo::exists(file))
        header += QLatin1String("\r\n");
    header += QLatin1String("Starting (") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
        + QLatin1String("):\r\nLog Path: ") + QDir::toNativeSeparators(file) + QLatin1String("\r\n");
    for (const QString &l : std::as_const(m_pending))
        header += l + QLatin1String("\r\n");
    // Pending lines are dropped only once the header has reached the file; otherwise the next
    // StartSession writes them again.
    if (append(file, header))
        m_pending.clear();
}

void nLog::Add(const QString &text, const QString &path)
{
    QMutexLocker g(&m_lock);
    write(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1String(" -> ") + oneLine(text), path);
}

void nLog::AddRaw(const QString &text, const QString &path)
{
    QMutexLocker g(&m_lock);
    write(oneLine(text), path);
}
