/*
 * Mixes a graphic's colour with its tint, fade and group alpha.
 */
#include "engine/ui/Graphic.h"

namespace kn {

Vec4 Graphic::drawColor(float groupAlpha) const {
    Vec4 c = color * tint;
    c.a *= clamp01(fade) * clamp01(groupAlpha);
    return c;
}

}  // namespace kn
