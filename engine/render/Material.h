#pragma once
// How a surface looks under the sun: shared between renderers, so that changing one material
// changes every object that uses it, and swapping a renderer's material changes only that one.
#include "engine/core/Math.h"

#include <memory>

namespace kn {

struct Material {
    Vec4 color{1};           // as picked on screen (sRGB) and alpha; below 1 blends with what is behind
    float smoothness = 0.3f; // 0 matte .. 1 glossy: the size and strength of the sun's highlight
    Vec3 emission{0};        // light of its own, added unlit (glowing pick-ups, muzzle flashes)
    bool unlit = false;      // the colour as it is, with no light or shadow

    static std::shared_ptr<Material> create(Vec4 color, float smoothness = 0.3f) {
        auto m = std::make_shared<Material>();
        m->color = color;
        m->smoothness = smoothness;
        return m;
    }
};

}  // namespace kn
