/*
 * Blends the width and height ratios in log space into one scale.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

namespace kn {

// scale = 2^lerp(log2(w / refW), log2(h / refH), match)
float Canvas::scaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float byWidth = std::log2(screen.x / reference.x);
    float byHeight = std::log2(screen.y / reference.y);
    // At 3840×540 against 1920×1080 the logs are 1 and −1, so match 0.5 gives 2^0 = 1.
    return std::exp2(lerp(byWidth, byHeight, match));
}

}  // namespace kn
