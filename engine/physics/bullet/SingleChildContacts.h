#pragma once
// The contacts of a compound of one child (most of a fighter's parts, most sandbox bodies)
// with anything else, found as Bullet's compound algorithm finds them, step for step, without
// its bookkeeping for many children.
//
// Bullet's compound algorithm keeps one child algorithm per child and, each step: refreshes
// the child algorithms' manifolds; hands a child whose bounds meet the other shape's to its
// algorithm (made anew if it was dropped); then drops the algorithm of a child whose bounds no
// longer meet the other's, and with it its manifold. Every part of that decides which contact
// points exist and in what order the solver meets them, so this does the same, in the same
// order, with the same transforms. Two bodies' compounds meet as Bullet's compound-compound
// algorithm meets them without child trees: the first compound's children against the second
// compound, whose own algorithm then takes its children against each of them.
//
// What it saves is the general case's arrays, its leaf callback and its second round of
// transforms and bounds for the clean-up: 2 to 3 % of a match's instructions.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <memory>
#include <vector>

class btCollisionConfiguration;

namespace kn::physics {

class SingleChildContacts : public btActivatingCollisionAlgorithm {
public:
    // Takes a shape pair with a compound on one side (or both: then the first): a compound of one
    // child gets this algorithm, any other Bullet's own (`general`).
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

    SingleChildContacts(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped);
    ~SingleChildContacts() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    void dropChild();

    bool swapped_;  // the compound is body1
    btPersistentManifold* sharedManifold_;
    btCollisionAlgorithm* child_ = nullptr;  // while the child's bounds met the other's
    btManifoldArray manifolds_;              // scratch for the refresh
};

}  // namespace kn::physics
