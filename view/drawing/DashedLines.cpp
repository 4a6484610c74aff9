#include "view/drawing/DashedLines.h"

#include "foundation/Utils.h"
#include "platform/kit/ICanvas.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace DashedLines {
namespace {

// Pixels of slack on either side of the visible span: a dash that ends this
// close to it is still handed over, the canvas clips it.
constexpr double kSlack = 2;

// Calls draw(from, to) for every dash between a and b that reaches into
// [lo, hi] (pixel positions along the line).
template <typename F>
void ForEachDash(double a, double b, bool aligned, int dash, int gap, double lo, double hi, F draw)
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
    // Whole periods that end before the visible span are stepped over at once;
    // the dashes after them fall where the walk would have put them.
    if (end < lo - kSlack) {
        const double periods = std::floor((lo - kSlack - end) / period);
        if (periods > 0) {
            end += periods * period;
            start = end - dash;
        }
    }
    b = std::min(b, hi + kSlack + 1);
    while (start < b) {
        draw(start, std::min(end, b - 1));
        start = end + gap;
        end = start + dash;
    }
}

constexpr double kUnbounded = 1e18;

// The span along a line at `at` (and the one beside it when twice) that can
// reach the visible rectangle; false when the line misses it altogether.
// Without a rectangle the whole line counts.
struct Along {
    double lo = -kUnbounded, hi = kUnbounded;
};

bool VisibleAlong(const QRect *within, bool vertical, double at, bool twice, Along &span)
{
    if (!within)
        return true;
    if (within->isEmpty())
        return false;
    const double across0 = vertical ? within->left() : within->top();
    const double across1 = vertical ? within->right() : within->bottom();
    if (at + (twice ? 1 : 0) < across0 - kSlack || at > across1 + kSlack)
        return false;
    span.lo = vertical ? within->top() : within->left();
    span.hi = vertical ? within->bottom() : within->right();
    return true;
}

} // namespace

void DrawDashedLineV(kit::ICanvas &c, double x, double y1, double y2, uint32_t color, bool aligned,
                     bool twice, int dash, int gap, const QRect *within)
{
    Along span;
    if (!VisibleAlong(within, true, x, twice, span))
        return;
    ForEachDash(y1, y2, aligned, dash, gap, span.lo, span.hi, [&](double from, double to) {
        c.Line(QPointF(x, from), QPointF(x, to), color);
        if (twice)
            c.Line(QPointF(x + 1, from), QPointF(x + 1, to), color);
    });
}

void DrawDashedLineH(kit::ICanvas &c, double y, double x1, double x2, uint32_t color, bool aligned,
                     bool twice, int dash, int gap, const QRect *within)
{
    Along span;
    if (!VisibleAlong(within, false, y, twice, span))
        return;
    ForEachDash(x1, x2, aligned, dash, gap, span.lo, span.hi, [&](double from, double to) {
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
