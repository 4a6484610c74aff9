#include "platform/kit/RecordingCanvas.h"
#include "view/drawing/DashedLines.h"

#include <gtest/gtest.h>

namespace {

QStringList ends(const kit::RecordingCanvas &c)
{
    QStringList out;
    for (const auto &call : c.Calls())
        out << call.args.value(0) + u'-' + call.args.value(1);
    return out;
}

TEST(DashedLines, PatternsAlignedUnalignedAndDoubled)
{
    struct Case {
        double y1, y2;
        bool aligned, twice;
        int dash, gap;
        QStringList dashes;
    };
    const Case cases[] = {
        // From the start, the last dash cut one pixel before the end.
        {0, 20, false, false, 5, 3, {"0,0-0,5", "0,8-0,13", "0,16-0,19"}},
        // Ends given the other way round.
        {20, 0, false, false, 5, 3, {"0,0-0,5", "0,8-0,13", "0,16-0,19"}},
        // Aligned to the period: from 3 the first dash ends where the pattern's does.
        {3, 20, true, false, 5, 3, {"0,3-0,5", "0,8-0,13", "0,16-0,19"}},
        // Starting in a gap: the first dash is the next one.
        {6, 20, true, false, 5, 3, {"0,8-0,13", "0,16-0,19"}},
        // Doubled: a second line beside each dash.
        {0, 9, false, true, 5, 3, {"0,0-0,5", "1,0-1,5", "0,8-0,8", "1,8-1,8"}},
        // Nothing to draw.
        {5, 5, false, false, 5, 3, {}},
    };
    for (const Case &c : cases) {
        kit::RecordingCanvas canvas;
        DashedLines::DrawDashedLineV(canvas, 0, c.y1, c.y2, 0xFF000000, c.aligned, c.twice, c.dash, c.gap);
        EXPECT_EQ(ends(canvas), c.dashes) << c.y1 << " " << c.y2;
    }
    kit::RecordingCanvas h;
    DashedLines::DrawDashedLineH(h, 4, 0, 12, 0xFF000000, false, false, 5, 3);
    EXPECT_EQ(ends(h), (QStringList{"0,4-5,4", "8,4-11,4"}));
}

TEST(DashedLines, BoldAndPlainStandardPatterns)
{
    kit::RecordingCanvas bold, plain;
    DashedLines::DrawDashedLineVBold(bold, 0, 0, 30, 0xFF000000, true);
    DashedLines::DrawDashedLineHBold(plain, 0, 0, 20, 0xFF000000, false);
    EXPECT_EQ(ends(bold), (QStringList{"0,0-0,7", "0,11-0,18", "0,22-0,29"}));
    EXPECT_EQ(bold.Calls()[0].args.value(2), QStringLiteral("$CC000000"));
    EXPECT_EQ(ends(plain), (QStringList{"0,0-5,0", "8,0-13,0", "16,0-19,0"}));
    EXPECT_EQ(plain.Calls()[0].args.value(2), QStringLiteral("$80000000"));
}

} // namespace
