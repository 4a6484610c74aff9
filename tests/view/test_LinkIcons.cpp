// Links drawn with the build's generated art: the file icon of the link's kind
// shows at its cell, and a missing target adds only a small sign on the icon's
// lower-right corner.
#include "renderer_fixture.h"

#include "scene/Links.h"

namespace {

TEST(GeneratedArtLinks, FileIconAtTheCellAndASmallSignOnItsCornerWhenTheTargetIsMissing)
{
    if (!GeneratedArtRenderer::Present())
        GTEST_SKIP() << "no generated art in " << GeneratedArtRenderer::Data().toStdString();
    GeneratedArtRenderer art;
    ASSERT_TRUE(art.graph.Start());
    TShortCut *link = art.Make<TShortCut>(QStringLiteral("/no/such/folder/report.txt"), 1, 1);
    ASSERT_TRUE(link);
    ASSERT_EQ(link->SceneIconIndex, 22);
    link->TargetExists = true;
    const QImage with = art.DrawObjects(QSize(200, 150));
    link->TargetExists = false;
    const QImage without = art.DrawObjects(QSize(200, 150));

    // Cell (1, 1) of 50 pixels: the 32-pixel icon at (50 + 10, 50 - 3).
    const QRect icon(60, 47, 32, 32);
    int lit = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x)
            lit += with.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 400);

    // The sign: what the missing target changes, a small patch on the corner.
    QRect sign;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                sign |= QRect(x, y, 1, 1);
    ASSERT_FALSE(sign.isEmpty());
    EXPECT_LE(sign.width(), 24);
    EXPECT_LE(sign.height(), 24);
    EXPECT_TRUE(sign.contains(icon.bottomRight() - QPoint(2, 2)));
    EXPECT_GT(sign.center().x(), icon.center().x());
    EXPECT_GT(sign.center().y(), icon.center().y());
}

} // namespace
