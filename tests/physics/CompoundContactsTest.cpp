// The contacts of compounds found our way and Bullet's way, side by side: two Bullet worlds with
// the same bodies, one dispatching compounds to Bullet's compound algorithms and one to
// CompoundContacts, must keep the same contact points in the same manifolds in the same order,
// and so move every body the same, to the bit, step after step.
#include "engine/physics/bullet/CompoundContacts.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace kn::physics {
namespace {

// A tumbling pile on a floor: compounds of one child (at the body's frame and off it), one of
// three children, and a plain ball, thrown at each other so that pairs meet, bounce apart (their
// child algorithms dropped) and meet again.
class Pile {
public:
    // Both piles add the same bodies in the same order, so an index names the same body in either
    // one. Our algorithms are registered before the first body goes in, because Bullet picks a
    // pair's algorithm when it first processes that pair and then keeps it.
    explicit Pile(bool ours) {
        if (ours) ourFunctions_ = CompoundContacts::registerWith(dispatcher_, configuration_);
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Mass 0 makes the floor static. Its half height of 0.5 about y = -0.5 puts the top at y =
        // 0.
        add(0, btVector3(0, -0.5f, 0), std::make_unique<btBoxShape>(btVector3(5, 0.5f, 5)));  // the floor

        add(1, btVector3(0, 1.0f, 0), single(std::make_unique<btCapsuleShape>(0.1f, 0.4f), turnedOff(btVector3(0.05f, 0, 0.02f))),
            btVector3(0.5f, 0, 0), btVector3(0, 3, 2));
        add(1, btVector3(0.6f, 1.2f, 0.1f), single(std::make_unique<btBoxShape>(btVector3(0.1f, 0.15f, 0.2f)), btTransform::getIdentity()),
            btVector3(-1.5f, 0, 0), btVector3(1, 0, 4));
        auto three = std::make_unique<btCompoundShape>(false);
        // A btCompoundShape does not own its children, so each child goes through keep() and lives
        // as long as the pile.
        three->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0)), keep(std::make_unique<btBoxShape>(btVector3(0.2f, 0.05f, 0.1f))));
        three->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.25f, 0, 0)), keep(std::make_unique<btSphereShape>(0.08f)));
        three->addChildShape(turnedOff(btVector3(-0.2f, -0.1f, 0)), keep(std::make_unique<btCapsuleShape>(0.06f, 0.3f)));
        add(2, btVector3(0.2f, 1.8f, -0.3f), std::move(three), btVector3(0.3f, -1, 1), btVector3(-2, 1, 0));
        add(0.5f, btVector3(-0.4f, 2.2f, 0.2f), single(std::make_unique<btSphereShape>(0.12f), btTransform::getIdentity()),
            btVector3(1, 0, -0.5f), btVector3(0, 0, 0));
        add(0.5f, btVector3(0.3f, 2.6f, 0.4f), std::make_unique<btSphereShape>(0.1f), btVector3(-0.5f, -2, -1), btVector3(0, 0, 0));
    }

    // Members are destroyed in reverse order, bodies_ before world_, so the world has to let go of
    // the bodies here, while they still exist.
    ~Pile() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }

    // With 0 as the maximum number of substeps, Bullet advances by exactly the given time in one
    // step, with no accumulated remainder or interpolation.
    void step() { world_.stepSimulation(1.0f / 60, 0, 1.0f / 60); }

    const std::vector<std::unique_ptr<btRigidBody>>& bodies() const { return bodies_; }
    btCollisionDispatcher& dispatcher() { return dispatcher_; }
    // Bodies have different addresses in the two worlds, so they are compared by the order they
    // were added in. An object the pile never added makes at() throw.
    int indexOf(const btCollisionObject* o) const { return indices_.at(o); }

private:
    static btTransform turnedOff(const btVector3& offset) { return btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f), offset); }

    // Growing the vector moves the unique_ptrs but not the shapes they own, so the returned
    // pointer stays valid.
    btCollisionShape* keep(std::unique_ptr<btCollisionShape> shape) {
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    // The caller owns the returned compound, while its child stays in shapes_. Passing false
    // builds the compound without a dynamic AABB tree over its children.
    std::unique_ptr<btCollisionShape> single(std::unique_ptr<btCollisionShape> child, const btTransform& at) {
        auto compound = std::make_unique<btCompoundShape>(false);
        compound->addChildShape(at, keep(std::move(child)));
        return compound;
    }

    void add(btScalar mass, const btVector3& at, std::unique_ptr<btCollisionShape> shape, const btVector3& velocity = {0, 0, 0},
             const btVector3& spin = {0, 0, 0}) {
        btVector3 inertia(0, 0, 0);
        // A body of mass 0 keeps zero inertia, as Bullet expects of a static one.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        // Without a motion state, the body takes its start pose from m_startWorldTransform, set on
        // the next line.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_restitution = 0.6f;
        info.m_friction = 0.5f;
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(velocity);
        body->setAngularVelocity(spin);
        // A sleeping pile would stop exercising the contact code, so the bodies are kept awake for
        // the whole run.
        body->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(body.get());
        // Taken before the push_back, so the size is the body's own index: 0 for the floor, 1 for
        // the first compound.
        indices_[body.get()] = int(bodies_.size());
        keep(std::move(shape));
        bodies_.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    std::vector<std::unique_ptr<CompoundContacts::CreateFunc>> ourFunctions_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // The world keeps pointers to the four objects passed here, so it is declared after them and
    // destroyed before them.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::map<const btCollisionObject*, int> indices_;
};

// Comparing bytes is stricter than ==, as 0 and -0 differ. Only x, y and z count; the fourth
// component is left out.
bool same(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }

bool same(const btTransform& a, const btTransform& b) {
    return same(a.getOrigin(), b.getOrigin()) && same(a.getBasis()[0], b.getBasis()[0]) && same(a.getBasis()[1], b.getBasis()[1]) &&
           same(a.getBasis()[2], b.getBasis()[2]);
}

// Spheres inside compounds ignore one another, so that the children's pair filter takes part.
bool noSphereOnSphere(const btCollisionShape* a, const btCollisionShape* b) {
    return !(a->getShapeType() == SPHERE_SHAPE_PROXYTYPE && b->getShapeType() == SPHERE_SHAPE_PROXYTYPE);
}

TEST(CompoundContacts, KeepTheSamePointsAndMoveTheBodiesTheSameAsBulletsCompoundAlgorithms) {
    const btShapePairCallback kept = gCompoundChildShapePairCallback, keptPairs = gCompoundCompoundChildShapePairCallback;
    // Both hooks are Bullet globals, so one assignment filters the children in both piles alike.
    gCompoundChildShapePairCallback = gCompoundCompoundChildShapePairCallback = noSphereOnSphere;
    Pile bullets(false), ours(true);
    int points = 0, compoundPairs = 0;
    // Up to 4 s of simulation. Stopping at the first failure leaves the step where the worlds
    // parted in the trace, not the differences that follow from it.
    for (int step = 0; step < 240 && !HasFailure(); ++step) {
        SCOPED_TRACE(step);
        bullets.step();
        ours.step();
        for (std::size_t i = 0; i < bullets.bodies().size(); ++i) {
            SCOPED_TRACE(i);
            const btRigidBody &a = *bullets.bodies()[i], &b = *ours.bodies()[i];
            EXPECT_TRUE(same(a.getWorldTransform(), b.getWorldTransform()));
            EXPECT_TRUE(same(a.getLinearVelocity(), b.getLinearVelocity()));
            EXPECT_TRUE(same(a.getAngularVelocity(), b.getAngularVelocity()));
        }
        // Fatal, because the loop below uses one index for both dispatchers.
        ASSERT_EQ(bullets.dispatcher().getNumManifolds(), ours.dispatcher().getNumManifolds());
        for (int m = 0; m < bullets.dispatcher().getNumManifolds(); ++m) {
            SCOPED_TRACE(m);
            const btPersistentManifold& a = *bullets.dispatcher().getManifoldByIndexInternal(m);
            const btPersistentManifold& b = *ours.dispatcher().getManifoldByIndexInternal(m);
            // Which body comes first matters: the local points and the normal are stored relative
            // to that order.
            ASSERT_EQ(bullets.indexOf(a.getBody0()), ours.indexOf(b.getBody0()));
            ASSERT_EQ(bullets.indexOf(a.getBody1()), ours.indexOf(b.getBody1()));
            ASSERT_EQ(a.getNumContacts(), b.getNumContacts());
            // Counts touching manifolds per step with a compound on at least one side. The plain
            // ball on the floor adds to points but not here.
            if (a.getNumContacts() && (a.getBody0()->getCollisionShape()->isCompound() || a.getBody1()->getCollisionShape()->isCompound()))
                ++compoundPairs;
            for (int p = 0; p < a.getNumContacts(); ++p) {
                const btManifoldPoint &pa = a.getContactPoint(p), &pb = b.getContactPoint(p);
                EXPECT_TRUE(same(pa.m_localPointA, pb.m_localPointA) && same(pa.m_localPointB, pb.m_localPointB));
                EXPECT_TRUE(same(pa.m_normalWorldOnB, pb.m_normalWorldOnB));
                EXPECT_EQ(pa.getDistance(), pb.getDistance());
                // For a compound, the index tells which child made the point.
                EXPECT_EQ(pa.m_index0, pb.m_index0);
                EXPECT_EQ(pa.m_index1, pb.m_index1);
                // The impulse comes from the solver and warm-starts the next step, so a difference
                // here would spread into later motion.
                EXPECT_EQ(pa.getAppliedImpulse(), pb.getAppliedImpulse());
                ++points;
            }
        }
    }
    gCompoundChildShapePairCallback = kept;
    gCompoundCompoundChildShapePairCallback = keptPairs;
    // The pile touched, in many places, for much of the time.
    EXPECT_GT(compoundPairs, 400);
    // Guards against a pass with nothing to compare; 1000 points over 240 steps is a little over
    // four a step.
    EXPECT_GT(points, 1000);
}

}  // namespace
}  // namespace kn::physics
