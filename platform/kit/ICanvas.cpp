#include "ICanvas.h"

namespace kit {

const char *BlendModeName(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Plain: return "Plain";
    case BlendMode::Tinted: return "Tinted";
    case BlendMode::Additive: return "Additive";
    case BlendMode::Overlay: return "Overlay";
    }
    return "?";
}

} // namespace kit
