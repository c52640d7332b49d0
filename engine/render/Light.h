#pragma once
// The sun: a directional light shining along its object's forward (+z). The first enabled
// light is the scene's sun; the renderer's ambient light fills the shadows.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kn {

class Light : public Component {
public:
    Vec3 color{1, 0.96f, 0.9f};
    float intensity = 1.0f;
    bool shadows = true;          // cast shadows, when the quality level has them
    float shadowStrength = 0.85f; // 0..1: how much of the sun a shadow takes away

    // The scene's sun; none when no light is enabled.
    static Light* sun(Engine& engine);

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace kn
