#pragma once
#include <QtGlobal>
#include <functional>
#include <memory>

// Text lent by its source: size bytes at data, followed by a zero byte.
struct TLentText {
    char *data = nullptr;
    qint64 size = 0;
};

// Reads a stream on a thread of its own, a few blocks ahead of its taker, so
// that unpacking an archive and reading what it holds run side by side.
//
// The source is called from that thread only, until it gives 0 (the end) or
// -1 (a failure); after that, and once read() has passed the end or failure
// on, the source's own state may be asked from the taker's thread.
class TReadAhead {
public:
    using Source = std::function<qint64(char *data, qint64 size)>;

    explicit TReadAhead(Source source, qint64 blockSize = 256 * 1024, int blocks = 4);
    // Stops the reading thread (it finishes the block it is on) and waits for it.
    ~TReadAhead();
    TReadAhead(const TReadAhead &) = delete;
    TReadAhead &operator=(const TReadAhead &) = delete;

    // Up to size bytes, in order; 0 at the end; -1 once the source failed
    // (what was read before the failure comes first).
    qint64 read(char *data, qint64 size);

    // The rest of the next block read, lent where it lies instead of copied:
    // valid, and the taker's to write into, until the next call of lend() or
    // read(), and followed by a zero byte (at data[size]). Size 0 at the
    // end, -1 once the source failed, as read() gives.
    TLentText lend();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The other way round: hands what it is given to a sink on a thread of its
// own, a few blocks behind, so that making a stream's text and packing it run
// side by side. The sink is called from that thread only, in order.
class TWriteBehind {
public:
    using Sink = std::function<void(const char *data, qint64 size)>;

    explicit TWriteBehind(Sink sink, int blocks = 3);
    // Finishes (what was given still reaches the sink).
    ~TWriteBehind();
    TWriteBehind(const TWriteBehind &) = delete;
    TWriteBehind &operator=(const TWriteBehind &) = delete;

    // Copies the bytes into a block of its own; waits while the sink is that
    // many blocks behind.
    void write(const char *data, qint64 size);
    // Returns once the sink has taken everything given; the thread ends.
    void finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
