#pragma once
// A polyline drawn as a flat ribbon that turns to face the camera: aiming lines, trails,
// ropes. Unlit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace kn {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;  // world space, or the object's own space without useWorldSpace
    bool useWorldSpace = true;
    bool loop = false;            // join the last point back to the first
    float startWidth = 0.05f;     // m, at the first point
    float endWidth = 0.05f;       // m, at the last point
    Vec4 startColor{1};
    Vec4 endColor{1};

    void setWidth(float width) { startWidth = endWidth = width; }
    void setColor(Vec4 color) { startColor = endColor = color; }
    // The points in world space.
    std::vector<Vec3> worldPositions() const;

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace kn
