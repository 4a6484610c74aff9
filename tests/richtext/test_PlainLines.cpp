#include "platform/richtext/PlainLines.h"
#include "platform/richtext/RtfReader.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct LinesCase {
    const char16_t *memo;
    int maxLines;
    QStringList lines;
};

class PlainLines : public ::testing::TestWithParam<LinesCase> {};

const LinesCase kLines[] = {
    // Plain memos split as the scene splits its memo lines.
    {u"", -1, {}},
    {u"one", -1, {"one"}},
    {u"one\r\ntwo\rthree\nfour\r\n", -1, {"one", "two", "three", "four"}},
    {u"one\r\n\r\nthree", -1, {"one", "", "three"}},
    {u"note {\\rtf is only rich at the start}", -1, {"note {\\rtf is only rich at the start}"}},
    // Rich memos: paragraphs and line breaks end lines, formats and bullets go.
    {u"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\b first\\b0\\par\\pard{\\pntext\\'B7\\tab}second\\line third\\par}",
     -1, {"first", "second", "third"}},
    {u"{\\rtf1 a\\tab b}", -1, {"a\tb"}},
    {u"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", -1, {QStringLiteral("Привет")}},
    // The pop-up asks for one line more than it shows.
    {u"{\\rtf1 1\\par 2\\par 3\\par 4\\par 5}", 3, {"1", "2", "3"}},
    {u"{\\rtf1 1\\line 2\\line 3\\line 4}", 3, {"1", "2", "3"}},
    {u"{\\rtf1 1\\par 2\\par}", 3, {"1", "2"}},
    {u"one\r\ntwo\r\nthree\r\nfour", 2, {"one", "two"}},
    {u"{\\rtf1 1\\par 2}", 0, {}},
};

TEST_P(PlainLines, AreTheMemosLines)
{
    EXPECT_EQ(RichText::plainLines(QStringView(GetParam().memo), GetParam().maxLines), GetParam().lines);
    if (GetParam().maxLines < 0) {
        QTextDocument doc;
        RichText::readRtf(QStringView(GetParam().memo), doc);
        EXPECT_EQ(RichText::documentLines(doc), GetParam().lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Memos, PlainLines, ::testing::ValuesIn(kLines));

} // namespace
