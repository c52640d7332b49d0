#pragma once
// The contacts of a round body (a capsule or a sphere) on a box, found afresh every step.
//
// Bullet keeps a contact as a point fixed in each body with the normal it was found with, and
// drops it only once the two points drift apart. On a capsule rolling over a floor the kept
// points turn with it, up its back, while their normal stays the floor's, so their push no
// longer passes through its axis and spins it up: a capsule of 6 cm rolling at 0.18 m/s rolled
// at 1 m/s four seconds later, its energy doubled, sunk 2 cm into the floor (plain Bullet does
// the same; a ball rolling so sped up by a quarter). Here a capsule's contacts are its two end
// spheres against the box, and the deepest point of its axis where that lies deeper than both
// ends (a capsule lying across an edge); a sphere's is its centre's: each pushes along a line
// through the axis or the centre, as a round surface can only be pushed. A point found again
// where it was last step keeps its impulses for the solver's warm start; the points not found
// again are dropped.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace kn::physics {

class RoundOnBoxContacts : public btActivatingCollisionAlgorithm {
public:
    // Registered for both orders: swapped when the box comes first.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    RoundOnBoxContacts(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, bool swapped);
    ~RoundOnBoxContacts() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    btPersistentManifold* manifold_ = nullptr;  // the round body's object first
    bool swapped_;
};

}  // namespace kn::physics
