#pragma once
#include <QtGlobal>
#include <functional>
#include <memory>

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

private:
    struct State;
    std::unique_ptr<State> m_state;
};
