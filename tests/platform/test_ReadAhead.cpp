#include "platform/ReadAhead.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <gtest/gtest.h>

namespace {

// A source that gives `data` at most `chunk` bytes at a time, then `last`.
TReadAhead::Source sliced(const QByteArray &data, qint64 chunk, qint64 last = 0)
{
    auto at = std::make_shared<qint64>(0);
    return [data, chunk, last, at](char *out, qint64 size) -> qint64 {
        const qint64 n = std::min({chunk, size, qint64(data.size()) - *at});
        if (n <= 0)
            return last;
        std::memcpy(out, data.constData() + *at, size_t(n));
        *at += n;
        return n;
    };
}

QByteArray pattern(qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[i] = char((i * 131 + i / 7) & 0xFF);
    return b;
}

// Everything the taker gets, `take` bytes per call, and the call's last answer.
QByteArray drain(TReadAhead &r, qint64 take, qint64 *last)
{
    QByteArray got;
    QByteArray buf(take, Qt::Uninitialized);
    for (;;) {
        const qint64 n = r.read(buf.data(), take);
        if (n <= 0) {
            *last = n;
            return got;
        }
        got.append(buf.constData(), n);
    }
}

struct Case {
    qint64 length;
    qint64 sourceChunk;
    qint64 take;
};

class ReadAheadOrder : public ::testing::TestWithParam<Case> {};

TEST_P(ReadAheadOrder, GivesTheStreamWholeAndInOrder)
{
    const Case c = GetParam();
    const QByteArray data = pattern(c.length);
    TReadAhead r(sliced(data, c.sourceChunk), 64, 3);
    qint64 last = 99;
    EXPECT_EQ(drain(r, c.take, &last), data);
    EXPECT_EQ(last, 0);
    char one;
    EXPECT_EQ(r.read(&one, 1), 0) << "the end stays the end";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAheadOrder, ::testing::Values(
    Case{0, 10, 10},       // an empty stream
    Case{1, 1, 1},
    Case{63, 7, 5},        // less than a block
    Case{64, 64, 64},      // exactly a block
    Case{65, 64, 1000},    // a block and a byte, taken at once
    Case{1000, 1, 6},      // the source a byte at a time
    Case{5000, 200, 33},   // source pieces larger than a block
    Case{4099, 4099, 4099} // all at once
));

// The same stream taken as lent blocks, after `first` bytes read: each lent
// piece ends in a zero byte and may be written into until the next is asked.
QByteArray drainLent(TReadAhead &r, qint64 first, qint64 *last)
{
    QByteArray got(first, Qt::Uninitialized);
    got.truncate(std::max<qint64>(0, r.read(got.data(), first)));
    for (;;) {
        const TLentText p = r.lend();
        if (p.size <= 0) {
            *last = p.size;
            return got;
        }
        EXPECT_EQ(p.data[p.size], 0);
        got.append(p.data, p.size);
        std::memset(p.data, '#', size_t(p.size)); // the taker's to write into
    }
}

TEST_P(ReadAheadOrder, LendsTheStreamWholeAndInOrder)
{
    const Case c = GetParam();
    const QByteArray data = pattern(c.length);
    for (qint64 first : {qint64(0), qint64(1), c.take}) {
        TReadAhead r(sliced(data, c.sourceChunk), 64, 3);
        qint64 last = 99;
        EXPECT_EQ(drainLent(r, first, &last), data) << "after " << first << " bytes read";
        EXPECT_EQ(last, 0);
        EXPECT_EQ(r.lend().size, 0) << "the end stays the end";
        char one;
        EXPECT_EQ(r.read(&one, 1), 0);
    }
}

TEST(ReadAhead, AFailureComesAfterWhatWasReadBeforeIt)
{
    const QByteArray data = pattern(300);
    TReadAhead r(sliced(data, 50, -1), 64, 2);
    qint64 last = 0;
    EXPECT_EQ(drain(r, 17, &last), data);
    EXPECT_EQ(last, -1);
    char one;
    EXPECT_EQ(r.read(&one, 1), -1) << "a failed stream stays failed";
    TReadAhead lent(sliced(data, 50, -1), 64, 2);
    EXPECT_EQ(drainLent(lent, 0, &last), data);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(lent.lend().size, -1);
}

TEST(ReadAhead, StoppingEarlyEndsANeverEndingSource)
{
    std::atomic<int> calls{0};
    {
        TReadAhead r([&](char *out, qint64 size) -> qint64 {
            ++calls;
            std::memset(out, 'x', size_t(size));
            return size;
        }, 64, 2);
        char buf[10];
        EXPECT_EQ(r.read(buf, sizeof buf), 10);
    }
    // Only the blocks ahead were read: the thread stopped with the reader.
    EXPECT_LE(calls.load(), 4);
}

} // namespace

TEST(WriteBehind, TheSinkGetsEverythingInOrderOnItsOwnThread)
{
    std::string got;
    std::thread::id sinkThread;
    TWriteBehind behind(
        [&](const char *data, qint64 size) {
            sinkThread = std::this_thread::get_id();
            got.append(data, size_t(size));
            std::this_thread::sleep_for(std::chrono::microseconds(200)); // a slow packer
        },
        2);
    std::string given;
    for (int i = 0; i < 300; ++i) {
        const std::string piece = std::to_string(i) + std::string(size_t(i % 7), char('a' + i % 26)) + ';';
        behind.write(piece.data(), qint64(piece.size()));
        given += piece;
    }
    behind.finish();
    EXPECT_EQ(got, given);
    EXPECT_NE(sinkThread, std::this_thread::get_id());
}
