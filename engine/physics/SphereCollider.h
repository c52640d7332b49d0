#pragma once
#include "engine/physics/Collider.h"

namespace kn {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // m
    Vec3 center{0};       // m, local

    ColliderGeometry geometry() const override;
};

}  // namespace kn
