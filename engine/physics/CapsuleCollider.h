#pragma once
#include "engine/physics/Collider.h"

namespace kn {

// A cylinder with hemispherical ends along one local axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // m
    float height = 2;     // m, end to end including the caps (shorter than 2·radius counts as 2·radius)
    int direction = 1;    // its axis: 0 local x, 1 local y, 2 local z
    Vec3 center{0};       // m, local

    ColliderGeometry geometry() const override;
};

}  // namespace kn
