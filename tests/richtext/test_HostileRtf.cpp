// Memos arrive from the server and in projects from others: whatever they
// hold, reading ends, in time linear in their size, and keeps what it can.
#include "platform/richtext/PlainLines.h"
#include "platform/richtext/RtfReader.h"
#include "richtext/richtext_fixture.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct HostileCase {
    const char *file;
    QStringList lines;
    bool truncated;
};

RichText::Limits smallLimits()
{
    RichText::Limits l;
    l.maxRuns = 10;
    l.maxParagraphs = 10;
    l.maxFonts = 10;
    l.maxColors = 10;
    l.maxLists = 10;
    return l;
}

QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QString::number(i);
    return out;
}

QString alternating(int from, int to)
{
    QString out;
    for (int i = from; i < to; ++i)
        out += QString::number(i) + QString::number(i);
    return out;
}

class HostileRtf : public ::testing::TestWithParam<HostileCase> {};

const HostileCase kHostile[] = {
    // 3000 nested groups: those past the cap are skipped whole.
    {"hostile_deep_nesting.rtf", {"start  end"}, true},
    {"hostile_unclosed.rtf", {}, false},
    {"hostile_unclosed_text.rtf", {"text bold both"}, false},
    {"hostile_extra_closing.rtf", {"a"}, false},
    // Parameters of 20 digits, out-of-range code pages, sizes, colours and
    // characters, a \uc that eats the rest, a broken \'.
    {"hostile_numbers.rtf", {QStringLiteral("abcd\uFFFDeA")}, false},
    {"hostile_truncated_escape.rtf", {"x"}, false},
    {"hostile_truncated_word.rtf", {"x"}, false},
    {"hostile_long_word.rtf", {"z"}, false},
    {"hostile_star_everywhere.rtf", {" abf"}, false},
    // NUL dropped; CR, LF and U+2029 end paragraphs; the document's own
    // marks (U+FDD0, U+FDD1, U+FFFC) become U+FFFD.
    {"hostile_control_chars.rtf", {"ab", "c", "", QStringLiteral("d\uFFFDe\uFFFD\uFFFD"), "f", "gh"}, false},
    // Past the caps: the format of later runs is the last one, later
    // paragraph breaks are line breaks, later table entries are dropped.
    {"hostile_many_runs.rtf", {"0011223344" + alternating(5, 40)}, true},
    {"hostile_many_paragraphs.rtf", numbers(0, 40) << QString(), true},
    {"hostile_huge_tables.rtf", {"x"}, true},
    // A font name past its cap is cut, and the memo reported as cut.
    {"hostile_font_name_cut.rtf", {"x"}, true},
    // Lists and overrides past the cap are dropped: their items are bullets.
    {"hostile_many_lists.rtf", {"a", "b"}, true},
};

TEST_P(HostileRtf, EndsAndKeepsWhatItCan)
{
    const QByteArray rtf = RichTextFixture::read(GetParam().file);
    ASSERT_FALSE(rtf.isEmpty()) << GetParam().file;
    QTextDocument doc;
    const RichText::ReadReport report = RichText::readRtf(rtf, doc, smallLimits());
    EXPECT_EQ(RichText::documentLines(doc), GetParam().lines);
    EXPECT_EQ(report.truncated, GetParam().truncated);
    EXPECT_EQ(RichText::plainLines(QString::fromLatin1(rtf), -1, smallLimits()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileRtf, ::testing::ValuesIn(kHostile));

TEST(HostileRtf, CapsHoldAtTheirDefaults)
{
    // A million nested groups, a \bin longer than the memo, and text past
    // the cap of text.
    const QString deep = QStringLiteral("{\\rtf1 a") + QString(1000000, u'{') + QStringLiteral("b") +
                         QString(1000000, u'}') + QStringLiteral("c}");
    QTextDocument doc;
    EXPECT_TRUE(RichText::readRtf(QStringView(deep), doc).truncated);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ac"));

    RichText::readRtf(QStringView(u"{\\rtf1 kept\\bin2147483647 }}}}"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("kept"));

    RichText::Limits l;
    l.maxText = 5;
    EXPECT_TRUE(RichText::readRtf(QStringView(u"{\\rtf1 abc\\par defgh}"), doc, l).truncated);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("abc\nde"));
    l.maxInput = 9;
    EXPECT_TRUE(RichText::readRtf(QStringView(u"{\\rtf1 abcdef}"), doc, l).truncated);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab"));
}

TEST(HostileRtf, ManyParagraphsAndRunsAreCapped)
{
    RichText::Limits l;
    l.maxParagraphs = 2000;
    l.maxRuns = 3000;
    QString rtf = QStringLiteral("{\\rtf1 ");
    for (int i = 0; i < 3000; ++i)
        rtf += i % 2 ? QStringLiteral("\\b x\\b0 y\\par ") : QStringLiteral("\\i x\\i0 y\\par ");
    rtf += u'}';
    QTextDocument doc;
    EXPECT_TRUE(RichText::readRtf(QStringView(rtf), doc, l).truncated);
    EXPECT_EQ(doc.blockCount(), l.maxParagraphs + 1);
    int fragments = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            ++fragments;
    EXPECT_LE(fragments, l.maxRuns + doc.blockCount());
    // The lines stay: the paragraphs past the cap end in line breaks.
    EXPECT_EQ(RichText::plainLines(rtf, -1, l).size(), 3001);
}

} // namespace
