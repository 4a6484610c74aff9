#include "view/drawing/DashedLines.h"

#include "foundation/Utils.h"
#include "platform/kit/ICanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace DashedLines {
namespace {

// Calls draw(from, to) for every dash between a and b.
template <typename F>
void ForEachDash(double a, double b, bool aligned, int dash, int gap, F draw)
{
    if (a > b)
        std::swap(a, b);
    if (dash <= 0 || gap < 0)
        return;
    const int period = dash + gap;
    double start = a;
    double end = a + dash;
    if (aligned) {
        const double phase = std::fmod(std::trunc(a), period);
        end = a - phase + dash;
        if (end < a) {
            start = end + gap;
            end = start + dash;
        }
    }
    while (start < b) {
        draw(start, std::min(end, b - 1));
        start = end + gap;
        end = start + dash;
    }
}

} // namespace

void DrawDashedLineV(kit::ICanvas &c, double x, double y1, double y2, uint32_t color, bool aligned,
                     bool twice, int dash, int gap)
{
    ForEachDash(y1, y2, aligned, dash, gap, [&](double from, double to) {
        c.Line(QPointF(x, from), QPointF(x, to), color);
        if (twice)
            c.Line(QPointF(x + 1, from), QPointF(x + 1, to), color);
    });
}

void DrawDashedLineH(kit::ICanvas &c, double y, double x1, double x2, uint32_t color, bool aligned,
                     bool twice, int dash, int gap)
{
    ForEachDash(x1, x2, aligned, dash, gap, [&](double from, double to) {
        c.Line(QPointF(from, y), QPointF(to, y), color);
        if (twice)
            c.Line(QPointF(from, y + 1), QPointF(to, y + 1), color);
    });
}

void DrawDashedLineVBold(kit::ICanvas &c, double x, double y1, double y2, uint32_t color, bool bold)
{
    DrawDashedLineV(c, x, y1, y2, ScaleAlpha(color, bold ? 0.8 : 0.5), false, false, bold ? 7 : 5,
                    bold ? 4 : 3);
}

void DrawDashedLineHBold(kit::ICanvas &c, double y, double x1, double x2, uint32_t color, bool bold)
{
    DrawDashedLineH(c, y, x1, x2, ScaleAlpha(color, bold ? 0.8 : 0.5), false, false, bold ? 7 : 5,
                    bold ? 4 : 3);
}

} // namespace DashedLines
