#pragma once
// The contacts of a body's compound (its solid colliders) with any other shape, found as
// Bullet's compound algorithm finds them, step for step, without its general bookkeeping.
//
// Bullet's compound algorithm keeps one algorithm per child and, each step: refreshes the
// children's manifolds; hands each child whose bounds meet the other shape's to its algorithm
// (made anew if it was dropped); then drops the algorithm of each child whose bounds no longer
// meet the other's, and with it its manifold. Every part of that decides which contact points
// exist and in what order the solver meets them, so this does the same, in the same order,
// with the same transforms. Two compounds meet as Bullet's compound-compound algorithm meets
// them without child trees: the first one's children against the second compound, whose own
// algorithm then takes its children against each of them.
//
// What it leaves out is the general case's leaf callback, the other shape's bounds worked out
// again for every child, and a second round of transforms and bounds for the clean-up.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <memory>
#include <vector>

class btCollisionConfiguration;

namespace kn::physics {

class CompoundContacts : public btActivatingCollisionAlgorithm {
public:
    // Takes a shape pair with a compound on one side (on both: the first). A compound whose
    // children Bullet would search through a tree of their bounds gets Bullet's own (`general`).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        CreateFunc(btCollisionAlgorithmCreateFunc& general, bool swapped) : general(general) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        btCollisionAlgorithmCreateFunc& general;
    };
    // Registers it for every pair of shape types with a compound, in front of the configuration's
    // own; the functions returned must outlive the dispatcher's algorithms.
    static std::vector<std::unique_ptr<CreateFunc>> registerWith(btCollisionDispatcher& dispatcher,
                                                                 btCollisionConfiguration& configuration);

    CompoundContacts(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                     const btCollisionObjectWrapper* body1, bool swapped);
    ~CompoundContacts() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    struct Child {
        btCollisionAlgorithm* algorithm = nullptr;  // while its bounds met the other's
        btVector3 boundsMin, boundsMax;             // this step's
    };
    void processChild(int index, const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other,
                      const btVector3& otherMin, const btVector3& otherMax, const btDispatcherInfo& info,
                      btManifoldResult* result);
    void drop(Child& child);

    bool swapped_;  // the compound is body1
    btPersistentManifold* sharedManifold_;
    std::vector<Child> children_;  // in the compound's child order
    btManifoldArray manifolds_;    // scratch for the refresh
};

}  // namespace kn::physics
