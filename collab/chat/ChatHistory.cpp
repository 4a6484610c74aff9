/*
 * Appends chat lines to the history file and reads them back as a list.
 */
#include "collab/chat/ChatHistory.h"

#include "platform/TextCodec.h"

#include <QFile>

void TChatHistory::Append(const QString &line) const
{
    QFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(line.toUtf8() + "\r\n");
}

TChatHistory::ReadResult TChatHistory::Read(QStringList *lines) const
{
    QFile f(m_fileName);
    if (!f.exists())
        return ReadResult::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    QString text = TextCodec::decodeStored(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // CR LF became LF above, so splitting on LF gives the lines, and the empty entry after the
    // final line break is dropped: a CR LF b CR LF reads as a and b.
    lines->clear();
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines->append(line);
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return ReadResult::Ok;
}
