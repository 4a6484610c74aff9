#pragma once
#include <cstdint>
#include <vector>

// The composed face of a person: which parts of the face-parts archive are
// drawn, in which order and tint. Drawing code turns the steps into sprite
// calls; the composition itself has no drawing in it.
namespace PersonFace {

struct Parts {
    uint8_t hat = 0; // 0 = no hat
    uint8_t head = 2;
    uint8_t neck = 1;
    uint8_t body = 1;
};

struct Step {
    int part;       // image number in the face-parts archive
    uint32_t color; // $AABBGGRR tint
    bool additive;  // the highlight overlay adds; the face itself alpha-blends
    bool operator==(const Step &) const = default;
};

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kHighlight = 0x38FFFFFF;

// The steps of a face: body, neck, head, hat (when set), then with highlight the
// same parts again as an additive overlay. personColor tints body and hat (and
// a woman's neck part 3); alpha scales the tints' alpha unless it is exactly 1.
std::vector<Step> Compose(const Parts &parts, bool male, uint32_t personColor, double alpha, bool highlight);

// Alpha byte times factor, rounded half to even; factor 1 leaves the colour as
// it is, a result outside 0..255 becomes 255.
uint32_t ScaleAlpha(uint32_t color, double factor);

} // namespace PersonFace
