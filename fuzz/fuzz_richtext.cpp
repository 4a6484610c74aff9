// The rich-text memo codec: the reader ends on any input, as stored bytes and
// as memo text, in a time linear in its size (Fuzz::checkTime); what the writer writes is ASCII RTF that reads back to the same
// document and writes again to the same bytes; the plain lines are the lines
// of the document, and asking for fewer gives the first of them.
#include "fuzz/FuzzSupport.h"
#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/MemoText.h"
#include "platform/richtext/PlainLines.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QTextDocument>

namespace {

void checkWritten(const QTextDocument &doc, bool exact, size_t size)
{
    QByteArray rtf;
    Fuzz::checkTime(size, "the writer writes in linear time", [&] { rtf = RichText::writeRtf(doc); });
    Fuzz::check(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"), "the writer writes the control's header");
    for (char c : rtf)
        Fuzz::check(static_cast<unsigned char>(c) < 0x80 && c != 0, "the writer writes ASCII only");
    QTextDocument back;
    RichText::readRtf(rtf, back);
    if (exact)
        Fuzz::checkSame(RichText::describe(back), RichText::describe(doc), "what the writer writes reads back alike");
    else
        Fuzz::checkSame(RichText::documentLines(back), RichText::documentLines(doc), "a plain memo saved as RTF keeps its lines");
    Fuzz::check(RichText::writeRtf(back) == rtf, "what was read back writes the same bytes",
                QString::fromLatin1(rtf));

    // The memo as the scene keeps it reads as the same document.
    QTextDocument memo;
    RichText::loadMemo(memo, RichText::memoText(doc));
    Fuzz::checkSame(RichText::describe(memo), RichText::describe(back), "memo text reads as the written bytes");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    // The first document made sets up fonts and formats: a cost of the
    // process, not of an input.
    QTextDocument warm;
    RichText::loadMemo(warm, u"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\b warm\\par{\\*\\pn\\pnlvlblt}item}");
    RichText::memoText(warm);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);

    QTextDocument stored;
    Fuzz::checkTime(size, "stored bytes read in linear time", [&] { RichText::readRtf(input, stored); });
    checkWritten(stored, RichText::isRichText(QString::fromLatin1(input)), size);

    const QString memo = QString::fromUtf8(input);
    QTextDocument doc;
    RichText::ReadReport report;
    Fuzz::checkTime(size, "memo text read in linear time", [&] { report = RichText::loadMemo(doc, memo); });
    Fuzz::check(report.rich == RichText::isRichText(memo), "rich text is read as rich text");
    checkWritten(doc, report.rich, size);

    QStringList lines;
    Fuzz::checkTime(size, "plain lines read in linear time", [&] { lines = RichText::plainLines(memo); });
    Fuzz::checkSame(lines, RichText::documentLines(doc), "the plain lines are the document's lines");
    Fuzz::checkSame(RichText::plainLines(memo, 2), lines.mid(0, 2), "the first two lines alone");
    return 0;
}
