/*
 * Finds contacts between a compound shape and any other shape by running one Bullet algorithm per
 * child. registerWith puts its create functions into the dispatcher for both orders of a pair; a
 * compound with a dynamic AABB tree goes to the function registered before. Each step,
 * processCollision refreshes the kept contact points, runs processChild on each child, then drops
 * the algorithms of children whose bounds no longer meet the other shape. The children's
 * algorithms live in the dispatcher's memory and last from step to step, so the points in their
 * manifolds do too.
 */
#include "engine/physics/bullet/CompoundContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

namespace kn::physics {

namespace {

struct Sides {
    const btCollisionObjectWrapper* compound;
    const btCollisionObjectWrapper* other;
    const btCompoundShape& shape() const { return static_cast<const btCompoundShape&>(*compound->getCollisionShape()); }
};

// Bullet hands over the pair in its own order; swapped says that the compound is the second one.
Sides sidesOf(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool swapped) {
    return swapped ? Sides{body1, body0} : Sides{body0, body1};
}

}  // namespace

btCollisionAlgorithm* CompoundContacts::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                            const btCollisionObjectWrapper* body0,
                                                                            const btCollisionObjectWrapper* body1) {
    // The compounds BodyState makes are built without a tree, so they take the path below.
    if (sidesOf(body0, body1, m_swapped).shape().getDynamicAabbTree()) return general.CreateCollisionAlgorithm(info, body0, body1);
    // The dispatcher gives the memory and takes it back through freeCollisionAlgorithm, hence the
    // placement new.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundContacts));
    return new (memory) CompoundContacts(info, body0, body1, m_swapped);
}

// The dispatcher is given raw pointers to the returned functions, so the caller must keep the
// vector for as long as the dispatcher may use them.
std::vector<std::unique_ptr<CompoundContacts::CreateFunc>> CompoundContacts::registerWith(btCollisionDispatcher& dispatcher,
                                                                                          btCollisionConfiguration& configuration) {
    std::vector<std::unique_ptr<CreateFunc>> made;
    auto take = [&](int type0, int type1, bool swapped) {
        // The configuration's own function for the pair is wrapped, to fall back on. The vector
        // may grow, as moving a unique_ptr leaves the function where it is.
        made.push_back(std::make_unique<CreateFunc>(*configuration.getCollisionAlgorithmCreateFunc(type0, type1), swapped));
        dispatcher.registerCollisionCreateFunc(type0, type1, made.back().get());
    };
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        take(COMPOUND_SHAPE_PROXYTYPE, other, false);
        // Two compounds are registered once, unswapped: the first is split here, and each of its
        // children then meets the second through the swapped entry, which splits that one.
        if (other != COMPOUND_SHAPE_PROXYTYPE) take(other, COMPOUND_SHAPE_PROXYTYPE, true);
    }
    return made;
}

// As Bullet's compound algorithm, each child's algorithm is made at once, on the compound's pose.
CompoundContacts::CompoundContacts(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                                   const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(info, body0, body1), swapped_(swapped), sharedManifold_(info.m_manifold) {
    const Sides sides = sidesOf(body0, body1, swapped);
    const btCompoundShape& compound = sides.shape();
    // One slot per child in the compound's order, so that an index serves for both.
    children_.resize(std::size_t(compound.getNumChildShapes()));
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btCollisionObjectWrapper child(sides.compound, compound.getChildShape(i), sides.compound->getCollisionObject(),
                                       sides.compound->getWorldTransform(), -1, i);
        children_[std::size_t(i)].algorithm = m_dispatcher->findAlgorithm(&child, sides.other, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
    }
}

CompoundContacts::~CompoundContacts() {
    for (Child& child : children_) drop(child);
}

void CompoundContacts::drop(Child& child) {
    if (!child.algorithm) return;
    // The destructor is called by hand because the memory belongs to the dispatcher. The null lets
    // processChild make a new algorithm when the bounds meet again, and makes a second drop
    // harmless.
    child.algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(child.algorithm);
    child.algorithm = nullptr;
}

void CompoundContacts::getAllContactManifolds(btManifoldArray& manifolds) {
    for (Child& child : children_)
        if (child.algorithm) child.algorithm->getAllContactManifolds(manifolds);
}

// A body's compound is made anew, with the body out of the world, whenever its colliders change,
// so its children stay what they were for as long as the pair lasts.
void CompoundContacts::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& info, btManifoldResult* result) {
    const Sides sides = sidesOf(body0, body1, swapped_);

    // 1. The points kept from the last step, on the poses now.
    for (Child& child : children_) {
        // A child dropped in an earlier step has no points to refresh until its bounds meet the
        // other shape again.
        if (!child.algorithm) continue;
        child.algorithm->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (!manifolds_[m]->getNumContacts()) continue;
            result->setPersistentManifold(manifolds_[m]);
            result->refreshContactPoints();
            // Cleared so that the result does not go on pointing at this child's manifold when the
            // next algorithm uses it.
            result->setPersistentManifold(nullptr);
        }
        // The array is a member used again for each child; left filled, it would have the next
        // child refresh these manifolds as well.
        manifolds_.resize(0);
    }

    // 2. Each child against the other shape where their bounds meet.
    btVector3 otherMin, otherMax;
    // Worked out once, as both the test of each child and the dropping below compare with the same
    // bounds.
    sides.other->getCollisionShape()->getAabb(sides.other->getWorldTransform(), otherMin, otherMax);
    for (int i = 0; i < int(children_.size()); ++i) processChild(i, sides.compound, sides.other, otherMin, otherMax, info, result);

    // 3. Bounds that no longer meet drop the child's algorithm and its points (the bounds as
    // Bullet works them out again here: nothing above moves either body).
    for (Child& child : children_)
        if (child.algorithm && !TestAabbAgainstAabb2(child.boundsMin, child.boundsMax, otherMin, otherMax)) drop(child);
}

// A query of closest points grows the bounds by its reach and gets an algorithm of its own for
// the one call.
void CompoundContacts::processChild(int index, const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other,
                                    const btVector3& otherMin, const btVector3& otherMax, const btDispatcherInfo& info,
                                    btManifoldResult* result) {
    const btCompoundShape& shape = static_cast<const btCompoundShape&>(*compound->getCollisionShape());
    const btCollisionShape* childShape = shape.getChildShape(index);
    const btTransform& childTransform = shape.getChildTransform(index);
    const btTransform childPose = compound->getWorldTransform() * childTransform;
    Child& child = children_[std::size_t(index)];
    // Stored before either early return, since the last pass of processCollision reads these
    // bounds for skipped children too.
    childShape->getAabb(childPose, child.boundsMin, child.boundsMax);
    // Bullet's global filter for child pairs: when one is set and returns false, the pair is left
    // out.
    if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(other->getCollisionShape(), childShape)) return;
    const btScalar reach = result->m_closestPointDistanceThreshold;
    const btVector3 grow(reach, reach, reach);
    // Reach is 0 for plain contacts. With a reach of 0.1, a child ending at x = 1 is still tested
    // against a shape starting at 1.05.
    if (!TestAabbAgainstAabb2(child.boundsMin - grow, child.boundsMax + grow, otherMin, otherMax)) return;

    btTransform preTransform = childTransform;
    if (compound->m_preTransform) preTransform = preTransform * *compound->m_preTransform;
    btCollisionObjectWrapper wrapper(compound, childShape, compound->getCollisionObject(), childPose, preTransform, -1, index);
    const bool forQuery = reach > 0;
    btCollisionAlgorithm* algorithm = nullptr;
    if (forQuery) {
        // No shared manifold is passed, so the query leaves the kept contact points alone.
        algorithm = m_dispatcher->findAlgorithm(&wrapper, other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else {
        // Made again here if an earlier step dropped it; otherwise the same algorithm carries on
        // with its manifold.
        if (!child.algorithm) child.algorithm = m_dispatcher->findAlgorithm(&wrapper, other, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
        algorithm = child.algorithm;
    }
    // The result may hold the pair in the other order, so its side is found by comparing collision
    // objects and not from swapped_.
    const bool compoundFirst = result->getBody0Internal() == compound->getCollisionObject();
    const btCollisionObjectWrapper* whole = compoundFirst ? result->getBody0Wrap() : result->getBody1Wrap();
    if (compoundFirst) {
        result->setBody0Wrap(&wrapper);
        // The child's index goes into the contact points, which tells a reader of the contacts
        // which child was touched.
        result->setShapeIdentifiersA(-1, index);
    } else {
        result->setBody1Wrap(&wrapper);
        result->setShapeIdentifiersB(-1, index);
    }
    algorithm->processCollision(&wrapper, other, info, result);
    if (compoundFirst) {
        // The wrapper is a local of this call, so the result must be given back the one for the
        // whole compound before returning.
        result->setBody0Wrap(whole);
    } else {
        result->setBody1Wrap(whole);
    }
    if (forQuery) {
        // Only the algorithm made for the query is freed; one for contacts stays in its child's
        // slot until drop.
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
}

}  // namespace kn::physics
