/*
 * Draws a border shadow through StretchImage calls by default, and names the blend modes for text
 * output.
 */
#include "ICanvas.h"

namespace kit {

void ICanvas::DrawBorderShadow(const ImageList &list, int corner, int edgeH, int edgeV, const QRect &rect,
                               int depth, Color color)
{
    const double x = rect.left(), y = rect.top(), d = depth;
    const double right = x + rect.width(), bottom = y + rect.height();
    auto piece = [&](int image, double x1, double y1, double x2, double y2, int mirror) {
        StretchImage(list, image, QRectF(x1, y1, x2 - x1, y2 - y1), 0, color, BlendMode::Tinted, mirror);
    };
    // The pieces lie outside rect, depth wide: for rect (10,10,100,50) and depth 4 the top-left
    // corner covers 6..10 by 6..10 and the bottom-right one 110..114 by 60..64. Mirroring lets one
    // corner image serve all four corners.
    piece(corner, x - d, y - d, x, y, MirrorNone);
    piece(corner, x - d, bottom, x, bottom + d, MirrorVertical);
    piece(corner, right, bottom, right + d, bottom + d, MirrorHorizontal | MirrorVertical);
    piece(corner, right, y - d, right + d, y, MirrorHorizontal);
    piece(edgeH, x, y - d, right, y, MirrorNone);
    piece(edgeH, x, bottom, right, bottom + d, MirrorVertical);
    piece(edgeV, x - d, y, x, bottom, MirrorNone);
    piece(edgeV, right, y, right + d, bottom, MirrorHorizontal);
}

const char *BlendModeName(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Plain: return "Plain";
    case BlendMode::Tinted: return "Tinted";
    case BlendMode::Additive: return "Additive";
    case BlendMode::Overlay: return "Overlay";
    }
    // Reached only for a value outside the four named modes.
    return "?";
}

} // namespace kit
