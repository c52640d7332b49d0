#include "engine/physics/bullet/Surface.h"

#include "engine/physics/bullet/ColliderState.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

namespace kn::physics {

namespace {

// A contact's shape is one collider's (a compound's child, or a collider's own object); a
// shape that is no collider of ours (never the case in play) counts as the default surface.
float frictionOf(const btCollisionObjectWrapper* side) {
    auto* collider = static_cast<const ColliderState*>(side->getCollisionShape()->getUserPointer());
    return collider ? std::max(collider->owner.friction, 0.0f) : Collider::kDefaultFriction;
}

bool isRound(const btCollisionObjectWrapper* side) {
    const int shape = side->getCollisionShape()->getShapeType();
    return shape == CAPSULE_SHAPE_PROXYTYPE || shape == SPHERE_SHAPE_PROXYTYPE;
}

bool isStatic(const btCollisionObjectWrapper* side) { return side->getCollisionObject()->isStaticObject(); }

bool combineFriction(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                     const btCollisionObjectWrapper* b, int, int) {
    point.m_combinedFriction = std::min(frictionOf(a), frictionOf(b));
    const bool rollsOnGround = (isRound(a) && isStatic(b)) || (isRound(b) && isStatic(a));
    point.m_combinedRollingFriction = rollsOnGround ? Collider::kRollingResistance : 0;
    return true;
}

}  // namespace

void useColliderFriction() { gContactAddedCallback = combineFriction; }

}  // namespace kn::physics
