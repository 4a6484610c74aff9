// A 1 MB rich-text memo as the rich-edit control writes it: Russian and
// English paragraphs with bold, italic and coloured words and bullet lists.
// Read into a document (the editor opening it), written back (OK in the
// editor) and read as plain lines (the reminder pop-up, the today window).
#include "platform/richtext/MemoText.h"
#include "platform/richtext/PlainLines.h"

#include <QGuiApplication>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <benchmark/benchmark.h>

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
