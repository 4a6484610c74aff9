/*
 * Turns a person's face parts into ordered image steps. ScaleAlpha fades one tint. Compose picks
 * body, neck, head and an optional hat, offset by 20 for men, and repeats them as an additive
 * overlay when highlighted.
 */
#include "PersonFace.h"

#include <cmath>

namespace PersonFace {

uint32_t ScaleAlpha(uint32_t color, double factor)
{
    if (factor == 1.0)
        return color;
    // Example: alpha 255 with factor 0.5 gives 127.5, which rounds to 128; a NaN or negative
    // result fails the range check and becomes 255.
    double a = std::nearbyint(double(color >> 24) * factor);
    if (!(a >= 0 && a <= 255))
        a = 255;
    return (uint32_t(a) << 24) | (color & 0x00FFFFFFu);
}

std::vector<Step> Compose(const Parts &parts, bool male, uint32_t personColor, double alpha, bool highlight)
{
    const int m = male ? 20 : 0;
    const uint32_t tint = ScaleAlpha(personColor, alpha);
    const uint32_t white = ScaleAlpha(kWhite, alpha);
    const bool neckTinted = !male && parts.neck == 3;

    std::vector<Step> steps;
    steps.reserve(8);
    // Example: default parts give images 35, 30 and 26 for a man and 15, 10 and 6 for a woman,
    // with no hat step.
    steps.push_back({parts.body + m + 14, tint, false});
    steps.push_back({parts.neck + m + 9, neckTinted ? tint : white, false});
    steps.push_back({parts.head + m + 4, white, false});
    if (parts.hat != 0)
        steps.push_back({parts.hat + m - 1, tint, false});
    if (highlight) {
        const size_t faceSteps = steps.size();
        for (size_t i = 0; i < faceSteps; ++i)
            steps.push_back({steps[i].part, kHighlight, true});
    }
    return steps;
}

} // namespace PersonFace
