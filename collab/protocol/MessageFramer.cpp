#include "collab/protocol/MessageFramer.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

// Taken messages are dropped from the front only now and then, so a read of
// many small messages does not move the rest for each of them.
void TMessageFramer::dropTaken()
{
    if (m_pos > 0 && (m_pos == m_buf.size() || m_pos > 65536)) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
}

void TMessageFramer::Append(QByteArrayView bytes)
{
    dropTaken();
    m_buf.append(bytes.data(), bytes.size());
}

// A project's load comes in reads of most of a megabyte: read into the
// buffer, which keeps its room from read to read, rather than into a fresh
// array that is copied once more and freed.
void TMessageFramer::AppendFrom(QIODevice &device)
{
    const qint64 avail = device.bytesAvailable();
    if (avail <= 0)
        return;
    dropTaken();
    const qsizetype had = m_buf.size();
    m_buf.resize(had + qsizetype(avail));
    const qint64 got = device.read(m_buf.data() + had, avail);
    m_buf.resize(had + qsizetype(std::max<qint64>(got, 0)));
}

TMessageFramer::Result TMessageFramer::Next(QByteArray &message)
{
    for (;;) {
        const qsizetype avail = m_buf.size() - m_pos;
        const char *start = m_buf.constData() + m_pos;
        const void *zero = avail > m_scanned
            ? std::memchr(start + m_scanned, 0, size_t(avail - m_scanned))
            : nullptr;
        if (!zero) {
            m_scanned = avail;
            if (avail >= m_cap) {
                Clear();
                return Result::TooLong;
            }
            return Result::None;
        }
        const qsizetype len = static_cast<const char *>(zero) - start;
        if (len + 1 > m_cap) {
            Clear();
            return Result::TooLong;
        }
        m_pos += len + 1;
        m_scanned = 0;
        if (len == 0)
            continue; // an empty message: nothing to hand on, the next one may be here
        message = QByteArray(start, len);
        return Result::Message;
    }
}

void TMessageFramer::Clear()
{
    m_buf.clear();
    m_pos = 0;
    m_scanned = 0;
}
