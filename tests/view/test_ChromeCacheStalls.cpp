// The debug overlay's "CacheStall" figure: what a frame had to prepare on the
// raster canvas (texts, images) and the captions it had to split, since the
// overlay was last drawn.
#include "chrome_fixture.h"
#include "platform/kit/RasterCanvas.h"
#include "view/drawing/CaptionCache.h"

namespace {

TEST_F(ChromeTest, CacheStallsCountWhatTheFrameHadToPrepare)
{
    settings.DebugDraw = true;
    kit::RasterCanvas canvas(panel.size);
    TCaptionCache captions;
    chrome->SetCaptionCache(&captions);
    TFrame f{*graph, canvas, 1.0, 30};
    const kit::BitmapFont *font = graph->Fonts.Font(0);
    ASSERT_TRUE(font);

    canvas.DrawText(*font, QPointF(10, 10), QStringLiteral("first"), 0xFFFFFFFF);
    chrome->DrawDebug(f);
    EXPECT_GE(chrome->CacheStalls, 1);
    // The overlay's own texts are new the frame they first show (the figure
    // itself among them); frames that repeat the last one prepare nothing.
    int calm = 0;
    for (int i = 0; i < 10 && calm < 2; ++i) {
        chrome->DrawDebug(f);
        calm = chrome->CacheStalls == 0 ? calm + 1 : 0;
    }
    EXPECT_EQ(calm, 2) << "everything drawn was found prepared";

    canvas.DrawText(*font, QPointF(10, 10), QStringLiteral("first"), 0xFFFFFFFF);
    canvas.DrawText(*font, QPointF(10, 30), QStringLiteral("second"), 0xFFFFFFFF);
    auto width = [](const QString &s) { return 6.0 * s.size(); };
    captions.Wrap(QStringLiteral("A caption to split"), 40, 0, width);
    captions.Wrap(QStringLiteral("A caption to split"), 40, 0, width);
    chrome->DrawDebug(f);
    EXPECT_EQ(chrome->CacheStalls, 2) << "one new text, one new caption";
}

} // namespace
