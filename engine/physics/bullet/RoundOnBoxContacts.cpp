/*
 * Collides a sphere or capsule with a box by working in the box's frame, where the nearest surface
 * point to any point has a closed form. Each step finds up to three points on the round body's
 * centre or axis, turns their distances into surface gaps by taking off the radius, drops kept
 * contacts that match none of them, and hands the new ones to Bullet's result. The manifold is
 * made with the algorithm and released with it, and holds the round body first whatever order the
 * pair came in.
 */
#include "engine/physics/bullet/RoundOnBoxContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <array>

namespace kn::physics {

namespace {

// Where the axis between the ends lies deepest counts only this much deeper than both ends.
constexpr btScalar kDeeperThanTheEnds = 0.001f;  // m
constexpr int kSearchSteps = 32;                 // golden sections: the axis to a millionth of its length

// The nearest point of a box's surface to a point, in the box's frame: its outward normal there
// and the signed distance (negative inside).
struct Nearest {
    btVector3 normal, onBox;
    btScalar distance;
};

// Outside, clamping gives the nearest point. Inside or on the surface, clamping changes nothing
// and there is no direction to divide out, so the face with the least depth is taken: with half
// extents (2, 1, 3) and p = (0.5, 0.8, 0) the depths are 1.5, 0.2 and 3, which gives the normal +y
// and the distance -0.2.
Nearest nearestOnBox(const btVector3& p, const btVector3& half) {
    const btVector3 clamped(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                            std::clamp(p.z(), -half.z(), half.z()));
    const btVector3 out = p - clamped;
    if (const btScalar outside = out.length(); outside > SIMD_EPSILON) return {out / outside, clamped, outside};
    int face = 0;
    for (int i = 1; i < 3; ++i)
        if (half[i] - std::abs(p[i]) < half[face] - std::abs(p[face])) face = i;
    const btScalar side = p[face] < 0 ? -1 : 1;
    btVector3 normal(0, 0, 0), onBox = p;
    normal[face] = side;
    onBox[face] = side * half[face];
    return {normal, onBox, -(half[face] - std::abs(p[face]))};
}

// The point of the segment a + t·d, t in [-1, 1], deepest in (or nearest to) the box: the signed
// distance to a convex body is convex along a line, so golden sections find it.
btScalar deepestAlong(const btVector3& a, const btVector3& d, const btVector3& half) {
    constexpr btScalar kGolden = 0.618034f;
    btScalar low = -1, high = 1;
    for (int i = 0; i < kSearchSteps; ++i) {
        // The first step compares t = -0.236 and t = 0.236 and drops the part beyond the worse
        // one, leaving 0.618 of the range. Equal distances raise low, so along an axis parallel to
        // a face the answer drifts to one end, which processCollision then finds no deeper than
        // the ends.
        const btScalar span = (high - low) * kGolden;
        const btScalar left = high - span, right = low + span;
        if (nearestOnBox(a + d * left, half).distance < nearestOnBox(a + d * right, half).distance)
            high = right;
        else
            low = left;
    }
    return (low + high) / 2;
}

}  // namespace

btCollisionAlgorithm* RoundOnBoxContacts::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                              const btCollisionObjectWrapper* body0,
                                                                              const btCollisionObjectWrapper* body1) {
    // The memory is the dispatcher's, so the algorithm is ended by its destructor and
    // freeCollisionAlgorithm, not by delete.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RoundOnBoxContacts));
    return new (memory) RoundOnBoxContacts(info, body0, body1, m_swapped);
}

RoundOnBoxContacts::RoundOnBoxContacts(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(info, body0, body1), swapped_(swapped) {
    const btCollisionObject* round = (swapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
    // The round body goes in first even when swapped: processCollision relies on it when it reads
    // getBody0 and m_localPointA as the round side. Without a manifold, processCollision does
    // nothing.
    if (m_dispatcher->needsCollision(round, box)) manifold_ = m_dispatcher->getNewManifold(round, box);
}

RoundOnBoxContacts::~RoundOnBoxContacts() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void RoundOnBoxContacts::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) manifolds.push_back(manifold_);
}

void RoundOnBoxContacts::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) return;
    const btCollisionObjectWrapper* roundSide = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* boxSide = swapped_ ? body0 : body1;
    const btCollisionShape& round = *roundSide->getCollisionShape();
    const auto& box = static_cast<const btBoxShape&>(*boxSide->getCollisionShape());
    const btTransform& boxPose = boxSide->getWorldTransform();
    const btTransform toBox = boxPose.inverse() * roundSide->getWorldTransform();
    // The box's full size: Bullet stores the extents of a box less its margin.
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 centre = toBox.getOrigin();
    const btScalar reach = manifold_->getContactBreakingThreshold();
    std::array<Nearest, 3> found;
    int count = 0;
    btScalar radius = 0;
    auto keep = [&](const Nearest& n) {
        // Distances are from the centre or axis, so the radius comes off: a centre 0.05 above a
        // face with radius 0.06 has a gap of -0.01. Small positive gaps under reach are kept too,
        // before the surfaces touch.
        if (n.distance - radius < reach) found[count++] = n;
    };
    if (round.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape&>(round).getRadius();
        keep(nearestOnBox(centre, half));
    } else {
        const auto& capsule = static_cast<const btCapsuleShape&>(round);
        radius = capsule.getRadius();
        // From the capsule's centre to the centre of one end sphere; the half height leaves out
        // the round caps.
        const btVector3 axis = toBox.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
        const Nearest ends[2] = {nearestOnBox(centre + axis, half), nearestOnBox(centre - axis, half)};
        const Nearest deepest = nearestOnBox(centre + axis * deepestAlong(centre, axis, half), half);
        keep(ends[0]);
        keep(ends[1]);
        // A capsule lying flat on a face is as deep at its ends as between them, and needs no
        // third point there. The margin keeps rounding in the search from adding one.
        if (deepest.distance < std::min(ends[0].distance, ends[1].distance) - kDeeperThanTheEnds) keep(deepest);
    }

    // Each point as the manifold keeps it: where it lies on the round body, in its object's frame.
    const btTransform& roundObject = manifold_->getBody0()->getWorldTransform();
    std::array<btVector3, 3> onRound;
    // From the box's surface along the normal by the gap: at a gap of -0.01 this lies 0.01 below
    // the face, at the sphere's lowest point.
    for (int i = 0; i < count; ++i)
        onRound[i] = roundObject.invXform(boxPose(found[i].onBox + found[i].normal * (found[i].distance - radius)));
    // Backwards, because removeContactPoint fills the gap with the last point, which has been
    // looked at already.
    for (int k = manifold_->getNumContacts() - 1; k >= 0; --k) {
        const btVector3& kept = manifold_->getContactPoint(k).m_localPointA;
        // The same distance by which addContactPoint matches a new point to a kept one, so what
        // stays here can be taken over with its impulses.
        const bool foundAgain = std::any_of(onRound.begin(), onRound.begin() + count,
                                            [&](const btVector3& p) { return (p - kept).length2() < reach * reach; });
        if (!foundAgain) manifold_->removeContactPoint(k);
    }

    result->setPersistentManifold(manifold_);
    // The normal points from the box to the round body, and the point given lies on the box, as
    // Bullet expects of the manifold's second body.
    for (int i = 0; i < count; ++i)
        result->addContactPoint(boxPose.getBasis() * found[i].normal, boxPose(found[i].onBox), found[i].distance - radius);
}

}  // namespace kn::physics
