#pragma once
#include "engine/physics/Collider.h"

namespace kn {

class BoxCollider : public Collider {
public:
    Vec3 size{1};    // m, edge lengths along the object's local axes
    Vec3 center{0};  // m, local

    ColliderGeometry geometry() const override;
};

}  // namespace kn
