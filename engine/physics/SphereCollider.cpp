/*
 * Gives the unscaled local sphere; a negative radius counts as its absolute value.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace kn {

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.center = center;
    g.radius = std::abs(radius);
    return g;
}

}  // namespace kn
