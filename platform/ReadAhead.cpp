/*
 * Each class passes blocks between a worker thread and the caller through a mutex-guarded deque of
 * full blocks and a pool of spare buffers that are reused, so steady use stops allocating. One
 * condition variable wakes both sides. TReadAhead's thread fills blocks from the source, at most
 * `most` of them ahead. read() copies them out; lend() hands out the front block in place and
 * keeps it queued until the next call gives it back. TWriteBehind runs the other way: write()
 * queues a copy, the thread feeds the sink in order, and finish() drains the queue and joins.
 */
#include "platform/ReadAhead.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct TReadAhead::State {
    struct Block {
        std::vector<char> bytes;
        qint64 used = 0;
    };

    Source source;
    qint64 blockSize;
    // The most full blocks queued at once; a block lent out still counts.
    size_t most;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Block> full;   // read, in order, not yet taken
    std::vector<Block> spare; // taken, for the reader to fill again
    qint64 taken = 0;         // of full.front()
    bool lent = false;        // full.front() is lent to the taker
    bool finished = false;    // the source gave 0 or -1
    bool failed = false;
    bool stop = false;
    std::thread reader;

    void run()
    {
        for (;;) {
            Block b;
            {
                std::unique_lock g(lock);
                // Waiting for room keeps the reader no more than `most` blocks ahead of the taker.
                changed.wait(g, [&] { return stop || full.size() < most; });
                if (stop)
                    return;
                if (!spare.empty()) {
                    b = std::move(spare.back());
                    spare.pop_back();
                }
            }
            // Filling runs outside the lock, so the taker can drain queued blocks meanwhile.
            b.bytes.resize(size_t(blockSize) + 1); // and the zero byte a lent block ends in
            // Fill the block whole where the source gives less at a time: the
            // taker then wakes once per block.
            qint64 got = 0, n = 1;
            // Example: blockSize 256 KiB and a source giving 64 KiB per call gives four calls per
            // block. n starts at 1, so only a source answer of 0 or -1 marks the end.
            while (got < blockSize && (n = source(b.bytes.data() + got, blockSize - got)) > 0)
                got += n;
            b.used = got;
            b.bytes[size_t(got)] = 0;
            std::lock_guard g(lock);
            // An empty last block is not queued, so the taker never sees a zero-length block
            // before the end.
            if (got > 0)
                full.push_back(std::move(b));
            // The end is set under the same lock as the last partial block, and the taker only
            // checks `finished` once `full` is empty, so all data comes out before 0 or -1.
            if (n <= 0) {
                finished = true;
                failed = n < 0;
            }
            changed.notify_all();
            if (finished)
                return;
        }
    }

    // The block lent last goes back to the reader (under the lock).
    void giveBackLent()
    {
        if (!lent)
            return;
        lent = false;
        // The lent block is always full.front(), since nothing else pops the deque while it is
        // lent.
        spare.push_back(std::move(full.front()));
        full.pop_front();
        taken = 0;
        changed.notify_all();
    }

    // Waits for a block or the end (under the lock); false at the end.
    bool waitForBlock(std::unique_lock<std::mutex> &g)
    {
        // Giving back the previous lend here is what limits a lent text to the next read() or
        // lend().
        giveBackLent();
        changed.wait(g, [&] { return !full.empty() || finished; });
        return !full.empty();
    }
};

TReadAhead::TReadAhead(Source source, qint64 blockSize, int blocks) : m_state(std::make_unique<State>())
{
    m_state->source = std::move(source);
    // Both values are clamped to at least 1; a zero block size or zero blocks would stall the
    // reader.
    m_state->blockSize = std::max<qint64>(blockSize, 1);
    m_state->most = size_t(std::max(blocks, 1));
    // The thread gets a raw pointer; the destructor joins before m_state is freed.
    m_state->reader = std::thread([s = m_state.get()] { s->run(); });
}

TReadAhead::~TReadAhead()
{
    {
        std::lock_guard g(m_state->lock);
        // The reader checks stop only between blocks, so one blocked in the source finishes that
        // block first.
        m_state->stop = true;
    }
    m_state->changed.notify_all();
    m_state->reader.join();
}

qint64 TReadAhead::read(char *data, qint64 size)
{
    State &s = *m_state;
    std::unique_lock g(s.lock);
    if (!s.waitForBlock(g))
        return s.failed ? -1 : 0;
    qint64 given = 0;
    // Spans blocks without waiting for more. Example: size 100 with 60 bytes left in the front
    // block and another block queued gives 60, recycles the first block, then takes 40 from the
    // second, leaving taken at 40.
    while (given < size && !s.full.empty()) {
        State::Block &b = s.full.front();
        const qint64 n = std::min(size - given, b.used - s.taken);
        std::memcpy(data + given, b.bytes.data() + s.taken, size_t(n));
        given += n;
        s.taken += n;
        if (s.taken == b.used) {
            s.spare.push_back(std::move(b));
            s.full.pop_front();
            s.taken = 0;
            // Wakes a reader that waits for room.
            s.changed.notify_all();
        }
    }
    return given;
}

TLentText TReadAhead::lend()
{
    State &s = *m_state;
    std::unique_lock g(s.lock);
    if (!s.waitForBlock(g))
        return {nullptr, s.failed ? -1 : 0};
    State::Block &b = s.full.front();
    s.lent = true;
    // Starts at `taken`, so a read() that stopped mid-block followed by lend() gives the rest of
    // that block. The byte at data[size] is the zero the reader stored at bytes[used].
    return {b.bytes.data() + s.taken, b.used - s.taken};
}

struct TWriteBehind::State {
    Sink sink;
    size_t most;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<char>> full;      // given, not yet taken by the sink
    std::vector<std::vector<char>> spare;    // taken, to be filled again
    bool closing = false;
    bool finished = false;
    std::thread writer;

    void run()
    {
        for (;;) {
            std::vector<char> b;
            {
                std::unique_lock g(lock);
                changed.wait(g, [&] { return closing || !full.empty(); });
                // Returns only once closing is set and the queue is empty, so every queued block
                // reaches the sink.
                if (full.empty())
                    return;
                b = std::move(full.front());
                full.pop_front();
            }
            // The sink runs outside the lock, so write() can queue more meanwhile.
            sink(b.data(), qint64(b.size()));
            std::lock_guard g(lock);
            spare.push_back(std::move(b));
            changed.notify_all();
        }
    }
};

TWriteBehind::TWriteBehind(Sink sink, int blocks) : m_state(std::make_unique<State>())
{
    m_state->sink = std::move(sink);
    m_state->most = size_t(std::max(blocks, 1));
    m_state->writer = std::thread([s = m_state.get()] { s->run(); });
}

TWriteBehind::~TWriteBehind() { finish(); }

void TWriteBehind::write(const char *data, qint64 size)
{
    // Zero or negative sizes queue nothing, so the sink never gets an empty block.
    if (size <= 0)
        return;
    State &s = *m_state;
    std::vector<char> b;
    {
        std::unique_lock g(s.lock);
        // The block the sink is working on has left `full`, so up to `most` blocks wait beyond it.
        s.changed.wait(g, [&] { return s.full.size() < s.most; });
        if (!s.spare.empty()) {
            b = std::move(s.spare.back());
            s.spare.pop_back();
        }
    }
    b.assign(data, data + size);
    std::lock_guard g(s.lock);
    s.full.push_back(std::move(b));
    s.changed.notify_all();
}

void TWriteBehind::finish()
{
    State &s = *m_state;
    // A second finish(), such as the destructor after an explicit call, must not join the thread
    // again.
    if (s.finished)
        return;
    {
        std::lock_guard g(s.lock);
        s.closing = true;
    }
    s.changed.notify_all();
    s.writer.join();
    s.finished = true;
}
