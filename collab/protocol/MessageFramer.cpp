#include "collab/protocol/MessageFramer.h"

#include <cstring>

void TMessageFramer::Append(QByteArrayView bytes)
{
    // Taken messages are dropped from the front only now and then, so a read
    // of many small messages does not move the rest for each of them.
    if (m_pos > 0 && (m_pos == m_buf.size() || m_pos > 65536)) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
    m_buf.append(bytes.data(), bytes.size());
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
