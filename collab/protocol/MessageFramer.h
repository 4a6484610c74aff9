#pragma once
#include "collab/protocol/WireFormat.h"
#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// Cuts the received byte stream into messages at each byte 0. A message that
// arrives in pieces waits until its byte 0 comes; several messages in one read
// come out in order; an empty message (two zero bytes) is skipped at once, so
// the messages behind it do not wait. No message may pass the cap: a peer that
// never sends byte 0 cannot fill the memory.
class TMessageFramer {
public:
    enum class Result { Message, None, TooLong };

    explicit TMessageFramer(qsizetype cap = Wire::kMaxMessageBytes) : m_cap(cap) {}

    void Append(QByteArrayView bytes);
    // Reads everything the device holds straight behind the buffered bytes.
    void AppendFrom(QIODevice &device);
    // Message: `message` holds the next one (without byte 0). None: no complete
    // message is buffered. TooLong: a message passed the cap; the buffer is
    // dropped and the peer should be cut off.
    Result Next(QByteArray &message);
    qsizetype Buffered() const { return m_buf.size() - m_pos; }
    void Clear();

private:
    void dropTaken();

    QByteArray m_buf;
    qsizetype m_pos = 0;     // start of the first message not yet taken
    qsizetype m_scanned = 0; // bytes from m_pos known to hold no byte 0
    qsizetype m_cap;
};
