/*
 * Every drawing routine here takes its frame, container and geometry and draws nothing.
 * CalculateScrollerSize sets both outputs to zero and returns false, so callers find no scroller.
 */
#include "view/ContainerPainter.h"

namespace ContainerPainter {

bool CalculateScrollerSize(int, int, int, int &size, int &pos, double)
{
    size = pos = 0;
    return false;
}

void DrawHorizScrollBar(TFrame &, unsigned, int, double, double, double, double, double, double) {}
void DrawVertScrollBar(TFrame &, unsigned, int, double, double, double, double, double, double) {}
void DrawExpandedFrame(TFrame &, TContainerObject &, double, double, double, double, double) {}
void DrawChildBadge(TFrame &, TContainerObject &, double, double) {}
void DrawContainerScrollBars(TFrame &, TContainerObject &, double, double) {}

} // namespace ContainerPainter
