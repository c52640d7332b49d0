#include "engine/physics/bullet/WithinReach.h"

#include "engine/physics/bullet/SphereSweep.h"

namespace kn::physics {

WithinReach::WithinReach(btCollisionWorld::ConvexResultCallback& sweep, const btVector3& from, const btVector3& to, btScalar radius)
    : sweep_(sweep), from_(from), length_((to - from).length()), radius_(radius) {
    direction_ = length_ > 0 ? (to - from) / length_ : btVector3(0, 0, 0);
    m_closestHitFraction = sweep.m_closestHitFraction;
}

bool WithinReach::needsCollision(btBroadphaseProxy* proxy) const {
    return sweep_.needsCollision(proxy) && mayMeet(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Bullet reads the nearest hit so far from the callback it was given, as it does from its own
// wrappers of one.
btScalar WithinReach::addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) {
    const btScalar fraction = sweep_.addSingleResult(result, normalInWorldSpace);
    m_closestHitFraction = sweep_.m_closestHitFraction;
    return fraction;
}

bool WithinReach::mayMeet(const btCollisionObject& object) const {
    const btCollisionShape& shape = *object.getCollisionShape();
    if (!shape.isCompound()) return mayMeet(shape, object.getWorldTransform());
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (mayMeet(*compound.getChildShape(i), object.getWorldTransform() * compound.getChildTransform(i))) return true;
    return false;
}

// A plane is a half-space to Bullet (a sphere below it meets it at once) and a two-sided surface
// to SphereSweep, so it is left to Bullet, as is any shape SphereSweep does not know.
bool WithinReach::mayMeet(const btCollisionShape& shape, const btTransform& pose) const {
    ColliderGeometry::Kind kind;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: kind = ColliderGeometry::Kind::Box; break;
    case SPHERE_SHAPE_PROXYTYPE: kind = ColliderGeometry::Kind::Sphere; break;
    case CAPSULE_SHAPE_PROXYTYPE: kind = ColliderGeometry::Kind::Capsule; break;
    default: return true;
    }
    if (!(length_ > 0)) return true;
    return sweepSphere(kind, shape, pose, from_, direction_, length_, radius_ + kReach).has_value();
}

}  // namespace kn::physics
