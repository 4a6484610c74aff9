// A 1 MB rich-text memo as the rich-edit control writes it: Russian and
// English paragraphs with bold, italic and coloured words and bullet lists.
// Read into a document (the editor opening it), against Qt's own cursor
// inserting the same fragments; written back (OK in the editor) and read as
// plain lines (the reminder pop-up, the today window). A memo of one long
// list against the same text as plain paragraphs, and a long chat line made
// into HTML (every member of a project receives it).
#include "foundation/Utils.h"
#include "platform/richtext/MemoText.h"
#include "platform/richtext/PlainLines.h"
#include "platform/richtext/RtfReader.h"

#include <QGuiApplication>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Every styled-th word is bold, italic or red (2: a heavily formatted memo).
QString makeMemo(int styled)
{
    {
        const QStringList words = QStringLiteral(
            "встреча в понедельник обсудить план работ на квартал и бюджет отдела "
            "meeting notes review the draft with Anna before Friday and send it out")
                                      .split(u' ');
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat plain;
        plain.setFontFamilies({QStringLiteral("Tahoma")});
        plain.setFontPointSize(8);
        int w = 0;
        QTextList *list = nullptr;
        for (int p = 0; RichText::memoText(doc).size() < (1 << 20); ++p) {
            for (int para = 0; para < 200; ++para, ++p) {
                if (p > 0)
                    c.insertBlock(QTextBlockFormat(), plain);
                if (p % 10 == 5)
                    list = c.createList(QTextListFormat::ListDisc);
                else if (p % 10 == 6 || p % 10 == 7)
                    list->add(c.block());
                for (int i = 0; i < 20; ++i, ++w) {
                    QTextCharFormat f = plain;
                    if (w % styled == 0) {
                        const int kind = (w / styled) % 3;
                        if (kind == 0) f.setFontWeight(QFont::Bold);
                        if (kind == 1) f.setFontItalic(true);
                        if (kind == 2) f.setForeground(QColor(200, 0, 0));
                    }
                    c.insertText(words[w % words.size()], f);
                    c.insertText(QStringLiteral(" "), plain);
                }
            }
        }
        return RichText::memoText(doc);
    }
}

QString bigMemo(int styled = 3)
{
    static QHash<int, QString> memos;
    if (!memos.contains(styled))
        memos.insert(styled, makeMemo(styled));
    return memos.value(styled);
}

// The argument: every how many words the format changes.
void BM_ReadMemo(benchmark::State &state)
{
    const QString memo = bigMemo(int(state.range(0)));
    QTextDocument doc;
    for (auto _ : state)
        RichText::loadMemo(doc, memo);
    state.SetBytesProcessed(int64_t(state.iterations()) * memo.size());
    int runs = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            ++runs;
    state.counters["paragraphs"] = doc.blockCount();
    state.counters["runs"] = runs;
}
BENCHMARK(BM_ReadMemo)->Arg(3)->Arg(40)->Unit(benchmark::kMillisecond);

// The same document made by Qt itself: the fragments of the memo read,
// inserted with a cursor in one edit block, lists as Qt makes them.
void BM_InsertFragments(benchmark::State &state)
{
    QTextDocument read;
    RichText::loadMemo(read, bigMemo());
    struct Piece {
        bool block = false; // a paragraph starts, with this block format
        QTextBlockFormat blockFormat;
        QTextListFormat listFormat; // for a first item
        bool firstItem = false, item = false;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    for (QTextBlock b = read.begin(); b.isValid(); b = b.next()) {
        Piece p;
        p.block = true;
        p.blockFormat = b.blockFormat();
        p.blockFormat.setObjectIndex(-1);
        if (const QTextList *list = b.textList()) {
            p.item = true;
            p.firstItem = list->itemNumber(b) == 0;
            p.listFormat = list->format();
        }
        pieces.push_back(p);
        for (auto it = b.begin(); !it.atEnd(); ++it)
            pieces.push_back(Piece{false, {}, {}, false, false, it.fragment().text(), it.fragment().charFormat()});
    }
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    for (auto _ : state) {
        doc.clear();
        QTextCursor c(&doc);
        c.beginEditBlock();
        bool first = true;
        QTextList *list = nullptr;
        for (const Piece &p : pieces) {
            if (!p.block) {
                c.insertText(p.text, p.format);
                continue;
            }
            if (!first)
                c.insertBlock(p.blockFormat);
            else
                c.setBlockFormat(p.blockFormat);
            first = false;
            if (p.firstItem)
                list = c.createList(p.listFormat);
            else if (p.item && list)
                list->add(c.block());
        }
        c.endEditBlock();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bigMemo().size());
    state.counters["paragraphs"] = doc.blockCount();
}
BENCHMARK(BM_InsertFragments)->Unit(benchmark::kMillisecond);

// One list of 20,000 items: 0 the same text as plain paragraphs, 1 a list
// of the list table (as word processors write it), 2 the control's \pn list.
QString listMemo(int form)
{
    constexpr int kItems = 20000;
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
                                 "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1}\\listid1}}"
                                 "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\r\n\\pard\\f0\\fs16 ");
    if (form == 1)
        rtf += QStringLiteral("\\ls1 ");
    for (int i = 1; i <= kItems; ++i) {
        if (form == 1)
            rtf += QStringLiteral("{\\listtext %1.\\tab}").arg(i);
        else if (form == 2 && i == 1)
            rtf += QStringLiteral("{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec"
                                  "{\\pntxta.}}\\fi-720\\li720 ");
        else if (form == 2)
            rtf += QStringLiteral("{\\pntext\\f0 %1.\\tab}").arg(i);
        rtf += QStringLiteral("meeting notes, point %1 of the plan\\par\r\n").arg(i);
    }
    return rtf + u'}';
}

void BM_ReadList(benchmark::State &state)
{
    const QString memo = listMemo(int(state.range(0)));
    QTextDocument doc;
    for (auto _ : state)
        RichText::readRtf(QStringView(memo), doc);
    state.counters["items"] = doc.blockCount();
}
BENCHMARK(BM_ReadList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WriteList(benchmark::State &state)
{
    QTextDocument doc;
    RichText::readRtf(QStringView(listMemo(int(state.range(0)))), doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::memoText(doc));
}
BENCHMARK(BM_WriteList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A chat line of 256,000 characters: 0 mail addresses ("a@b "), 1 every kind
// of link with smileys and text between them, 2 one word.
void BM_ChatLineToHtml(benchmark::State &state)
{
    const QString piece = state.range(0) == 0 ? QStringLiteral("a@b ")
                          : state.range(0) == 1 ? QStringLiteral("see www.example.com :) or http://a.b/c, me@x.org & <b> ")
                                                : QStringLiteral("a");
    QString line;
    while (line.size() < 256000)
        line += piece;
    line.truncate(256000);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextToHtml(line, QStringLiteral("/data/")));
    state.SetBytesProcessed(int64_t(state.iterations()) * line.size() * 2);
}
BENCHMARK(BM_ChatLineToHtml)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_WriteMemo(benchmark::State &state)
{
    const QString memo = bigMemo();
    QTextDocument doc;
    RichText::loadMemo(doc, memo);
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::memoText(doc));
    state.SetBytesProcessed(int64_t(state.iterations()) * memo.size());
}
BENCHMARK(BM_WriteMemo)->Unit(benchmark::kMillisecond);

void BM_PlainLines(benchmark::State &state)
{
    const QString memo = bigMemo();
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::plainLines(memo));
    state.SetBytesProcessed(int64_t(state.iterations()) * memo.size());
}
BENCHMARK(BM_PlainLines)->Unit(benchmark::kMillisecond);

// The reminder pop-up asks for three lines: two to show, one to learn whether
// "..." follows.
void BM_PopupLines(benchmark::State &state)
{
    const QString memo = bigMemo();
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::plainLines(memo, 3));
}
BENCHMARK(BM_PopupLines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
