// Framing and parsing of typical object messages (message 4 with a note's
// record), as the client and the server do for every message.
#include "collab/protocol/MessageFramer.h"
#include "collab/protocol/WireFormat.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Builds a byte stream of framed object messages, then times a framer splitting it as socket reads
// arrive, with each message's fields decoded; a second benchmark times framing alone.
// typicalStream makes every record differ in its numbers, so the messages vary in length. The
// framer is fed in 64 KiB slices and drained with Next after each one.
QByteArray typicalStream(int messages)
{
    QByteArray out;
    for (int i = 0; i < messages; ++i) {
        // The name holds a comma inside quotes, and the memo holds CR LF and doubled quotes, so
        // decoding meets escaped values. For i = 0 the values are id=1000, oid=10, x=0 and y=0;
        // for i = 60001 they are oid=11, x=1 and y=1.
        const QString record = QStringLiteral(
            "id=%1,oid=%2,sid=3,type=0,name=\"Note %2, about the meeting\",flags=0,"
            "date_creation=46004.5,date_modification=46004.75,date_view=46005.125,x=%3,y=%4,px=1,py=2,"
            "icon_name=NoteYellow,icon_num=12,timeline_y=0,parent=5,pr_parent=0,owner=7,access_lvl=2,"
            "memos=\"first line\r\nsecond line with \"\"quotes\"\"\",show_ondesktop=False,edit_wsx=400,"
            "edit_wsy=300,desktop_wc=4289374975,always_ontop=False,desktop_sx=0,desktop_sy=0")
                                   .arg(1000 + i)
                                   .arg(10 + i % 60000)
                                   .arg(i % 50)
                                   .arg(i % 40);
        out += Wire::Frame({4, 1, record});
    }
    return out;
}

void BM_FrameAndParseObjectMessages(benchmark::State &state)
{
    const int n = 10000;
    const QByteArray stream = typicalStream(n);
    for (auto _ : state) {
        TMessageFramer framer;
        // As it comes off a socket: 64 KiB reads.
        QByteArray message;
        qsizetype fields = 0;
        // The last slice takes only what is left: min gives stream.size() - at when fewer than
        // 65536 bytes remain.
        for (qsizetype at = 0; at < stream.size(); at += 65536) {
            framer.Append(QByteArrayView(stream.constData() + at, std::min<qsizetype>(65536, stream.size() - at)));
            while (framer.Next(message) == TMessageFramer::Result::Message)
                fields += Wire::DecodeFields(message).size();
        }
        // Keeps the summed field count alive so the decoding cannot be optimised away.
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_FrameAndParseObjectMessages)->Unit(benchmark::kMillisecond);

void BM_EncodeObjectMessages(benchmark::State &state)
{
    // A short record with no escapes, so the cost measured is mostly Frame's own.
    const QString record = QStringLiteral("id=1000,oid=10,sid=3,type=0,name=\"Note 10\",flags=0,x=1,y=2,parent=5");
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (int i = 0; i < 10000; ++i)
            bytes += Wire::Frame({4, 1, record}).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EncodeObjectMessages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
