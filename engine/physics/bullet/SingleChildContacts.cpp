/*
 * Collides a compound that has exactly one child without Bullet's general compound algorithm, by
 * passing the pair on to a single algorithm for the child. registerWith puts a create function
 * before the dispatcher for each pairing with a compound, and that function chooses for each new
 * pair between this class and the general algorithm. In a step, processCollision first refreshes
 * the kept points, then runs the child where the bounds meet, and last drops the child's algorithm
 * if they have parted; a later step makes it again.
 */
#include "engine/physics/bullet/SingleChildContacts.h"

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

// Which wrapper is the compound rests on the flag alone, and shape() casts without checking, so
// swapped must match the order the create function was registered for.
Sides sidesOf(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool swapped) {
    return swapped ? Sides{body1, body0} : Sides{body0, body1};
}

}  // namespace

btCollisionAlgorithm* SingleChildContacts::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
    const btCompoundShape& compound = sidesOf(body0, body1, m_swapped).shape();
    // The choice is made once, when the pair gets its algorithm. Several children, none, or a
    // compound with an AABB tree go to the general one; from here on child 0 can be counted on.
    if (compound.getNumChildShapes() != 1 || compound.getDynamicAabbTree())
        return general.CreateCollisionAlgorithm(info, body0, body1);
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SingleChildContacts));
    return new (memory) SingleChildContacts(info, body0, body1, m_swapped);
}

std::vector<std::unique_ptr<SingleChildContacts::CreateFunc>> SingleChildContacts::registerWith(
    btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
    // The dispatcher is given plain pointers to these, so the caller must keep the returned vector
    // for as long as the dispatcher may make algorithms.
    std::vector<std::unique_ptr<CreateFunc>> made;
    auto take = [&](int type0, int type1, bool swapped) {
        made.push_back(std::make_unique<CreateFunc>(*configuration.getCollisionAlgorithmCreateFunc(type0, type1), swapped));
        dispatcher.registerCollisionCreateFunc(type0, type1, made.back().get());
    };
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        take(COMPOUND_SHAPE_PROXYTYPE, other, false);
        // Two compounds are registered once, unswapped, with the first taken as the compound. Its
        // child then meets the second through findAlgorithm, which for a child of a simple type
        // comes back to the swapped entry made here.
        if (other != COMPOUND_SHAPE_PROXYTYPE) take(other, COMPOUND_SHAPE_PROXYTYPE, true);
    }
    return made;
}

// As Bullet's compound algorithm, the child's algorithm is made at once, on the compound's pose.
SingleChildContacts::SingleChildContacts(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(info, body0, body1), swapped_(swapped), sharedManifold_(info.m_manifold) {
    const Sides sides = sidesOf(body0, body1, swapped);
    btCollisionObjectWrapper child(sides.compound, sides.shape().getChildShape(0), sides.compound->getCollisionObject(),
                                   sides.compound->getWorldTransform(), -1, 0);
    child_ = m_dispatcher->findAlgorithm(&child, sides.other, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
}

SingleChildContacts::~SingleChildContacts() { dropChild(); }

// Ends the child's algorithm as the dispatcher's memory requires: the destructor by hand, then the
// memory given back. The null pointer keeps the destructor from freeing it twice and lets
// processCollision make a new one.
void SingleChildContacts::dropChild() {
    if (!child_) return;
    child_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(child_);
    child_ = nullptr;
}

void SingleChildContacts::getAllContactManifolds(btManifoldArray& manifolds) {
    if (child_) child_->getAllContactManifolds(manifolds);
}

// A body's compound is made anew, with the body out of the world, whenever its colliders change,
// so the one child stays the one child for as long as the pair lasts.
void SingleChildContacts::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    const Sides sides = sidesOf(body0, body1, swapped_);
    const btCompoundShape& compound = sides.shape();
    const btCollisionShape* childShape = compound.getChildShape(0);

    // 1. The points kept from the last step, on the poses now.
    if (child_) {
        child_->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (!manifolds_[m]->getNumContacts()) continue;
            // refreshContactPoints works on the manifold set in the result, so each is set in turn
            // and then cleared, leaving none behind for the child's algorithm to find.
            result->setPersistentManifold(manifolds_[m]);
            result->refreshContactPoints();
            result->setPersistentManifold(nullptr);
        }
        // getAllContactManifolds appends, so without this the next step would go over these
        // manifolds again.
        manifolds_.resize(0);
    }

    // 2. The child against the other shape where their bounds meet (grown for a query of
    // closest points, which gets an algorithm of its own for the one call).
    const btTransform& childTransform = compound.getChildTransform(0);
    const btTransform childPose = sides.compound->getWorldTransform() * childTransform;
    btVector3 childMin, childMax, otherMin, otherMax;
    childShape->getAabb(childPose, childMin, childMax);
    sides.other->getCollisionShape()->getAabb(sides.other->getWorldTransform(), otherMin, otherMax);
    // Zero for ordinary contacts. For a query with a reach of 0.1, bounds 0.05 apart still count
    // as meeting in the test below.
    const btScalar reach = result->m_closestPointDistanceThreshold;
    const btVector3 grow(reach, reach, reach);
    const bool wanted = !gCompoundChildShapePairCallback || gCompoundChildShapePairCallback(sides.other->getCollisionShape(), childShape);
    if (wanted && TestAabbAgainstAabb2(childMin - grow, childMax + grow, otherMin, otherMax)) {
        btTransform preTransform = childTransform;
        if (sides.compound->m_preTransform) preTransform = preTransform * *sides.compound->m_preTransform;
        btCollisionObjectWrapper child(sides.compound, childShape, sides.compound->getCollisionObject(), childPose, preTransform, -1, 0);
        const bool forQuery = reach > 0;
        btCollisionAlgorithm* algorithm = nullptr;
        if (forQuery) {
            // Made without a manifold and kept out of child_, so a query leaves the algorithm that
            // holds the pair's contacts alone.
            algorithm = m_dispatcher->findAlgorithm(&child, sides.other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        } else {
            // Missing when the bounds had parted in an earlier step and dropChild ended it.
            if (!child_) child_ = m_dispatcher->findAlgorithm(&child, sides.other, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
            algorithm = child_;
        }
        // The result may hold the two bodies in either order, so the compound's side is found by
        // its collision object and not by swapped_.
        const bool compoundFirst = result->getBody0Internal() == sides.compound->getCollisionObject();
        const btCollisionObjectWrapper* whole = compoundFirst ? result->getBody0Wrap() : result->getBody1Wrap();
        if (compoundFirst) {
            result->setBody0Wrap(&child);
            result->setShapeIdentifiersA(-1, 0);
        } else {
            result->setBody1Wrap(&child);
            result->setShapeIdentifiersB(-1, 0);
        }
        // The child goes first whatever order the pair came in, as in the findAlgorithm calls, so
        // the algorithm gets its shapes in the order it was made for.
        algorithm->processCollision(&child, sides.other, info, result);
        // The result outlives this call but the child's wrapper is a local, so the compound's own
        // wrapper must be put back.
        if (compoundFirst) {
            result->setBody0Wrap(whole);
        } else {
            result->setBody1Wrap(whole);
        }
        if (forQuery) {
            algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(algorithm);
        }
    }

    // 3. Bounds that no longer meet drop the child's algorithm and its points (the bounds as
    // Bullet works them out again here: nothing above moves either body).
    if (child_ && !TestAabbAgainstAabb2(childMin, childMax, otherMin, otherMax)) dropChild();
}

}  // namespace kn::physics
