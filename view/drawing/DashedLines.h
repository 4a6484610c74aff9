#pragma once
#include <cstdint>

class QRect;

namespace kit {
class ICanvas;
}

// Dashed lines of the field, the container frames and the timeline. A line runs
// from the smaller to the larger end, the end pixel excluded; with `aligned`
// the dashes sit on a pattern fixed to the canvas (so lines of neighbouring
// panels line up); `twice` draws a second line beside the first.
//
// With `within` (the part of the canvas the clip lets through), the dashes
// that lie wholly outside it are not handed to the canvas at all: a line
// across a long container costs what its visible part costs, and what reaches
// the pixels is the same.
namespace DashedLines {

void DrawDashedLineV(kit::ICanvas &c, double x, double y1, double y2, uint32_t color, bool aligned,
                     bool twice, int dash, int gap, const QRect *within = nullptr);
void DrawDashedLineH(kit::ICanvas &c, double y, double x1, double x2, uint32_t color, bool aligned,
                     bool twice, int dash, int gap, const QRect *within = nullptr);

// The standard patterns: bold 7 on 4 at 0.8 of the alpha, else 5 on 3 at 0.5.
void DrawDashedLineVBold(kit::ICanvas &c, double x, double y1, double y2, uint32_t color, bool bold);
void DrawDashedLineHBold(kit::ICanvas &c, double y, double x1, double x2, uint32_t color, bool bold);

} // namespace DashedLines
