#pragma once
// Fighters copied into plain Bullet, for the benchmarks that set our step beside Bullet's own:
// a floor and the fighters' bodies as they stand, each part's mass, inertia and colliders
// copied from the fighters as built, the joints as Bullet's 6-DOF spring joints with the parts'
// drives (PlainBulletJoint.h), solved by Bullet's own solver at our iteration count. It has no
// game: its fighters stand at rest. Bullet limits each spring's stiffness to what it can
// integrate at the step, which for these light parts is far below their drives, so its
// fighters fold up and lie on the floor; without that limit the springs blow the bodies up
// within a second. So it is the floor under our cost, not a like-for-like rival.
#include "bench/PlainBulletJoint.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/D6Joint.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class PlainBulletFighters {
public:
    // The floor (an object with a BoxCollider) and the fighters (their top objects) as they
    // stand now; iterations as our world's.
    PlainBulletFighters(const kn::Object& floor, const std::vector<kn::Object*>& fighters, int iterations) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = iterations;
        const kn::Transform& placed = floor.transform();
        add(0, btVector3(0, 0, 0), bt(placed.position(), placed.rotation()),
            own(shapeOf(floor.getComponent<kn::BoxCollider>()->geometry())));
        for (kn::Object* fighter : fighters) {
            for (kn::RigidBody* body : fighter->getComponentsInChildren<kn::RigidBody>()) copy(*body, *fighter);
            for (kn::D6Joint* joint : fighter->getComponentsInChildren<kn::D6Joint>()) copy(*joint);
        }
    }
    ~PlainBulletFighters() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    PlainBulletFighters(const PlainBulletFighters&) = delete;
    PlainBulletFighters& operator=(const PlainBulletFighters&) = delete;

    void step(float h) { world.stepSimulation(h, 0, h); }

private:
    static btVector3 bt(kn::Vec3 v) { return {v.x, v.y, v.z}; }
    static btTransform bt(kn::Vec3 position, kn::Quat rotation) {
        return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), bt(position));
    }

    static std::unique_ptr<btCollisionShape> shapeOf(const kn::ColliderGeometry& g) {
        using Kind = kn::ColliderGeometry::Kind;
        if (g.kind == Kind::Sphere) return std::make_unique<btSphereShape>(g.radius);
        if (g.kind == Kind::Box) return std::make_unique<btBoxShape>(bt(g.halfExtents));
        const float cylinder = std::max(g.height - 2 * g.radius, 0.0f);
        if (g.direction == 0) return std::make_unique<btCapsuleShapeX>(g.radius, cylinder);
        if (g.direction == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, cylinder);
        return std::make_unique<btCapsuleShape>(g.radius, cylinder);
    }

    btCollisionShape* own(std::unique_ptr<btCollisionShape> shape) {
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }
    btRigidBody* add(float mass, btVector3 inertia, const btTransform& pose, btCollisionShape* shape) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = kn::Collider::kDefaultFriction;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    // A Bullet body sits on its principal axes at its centre of mass, its colliders a compound
    // placed relative to that frame.
    void copy(const kn::RigidBody& body, const kn::Object& fighter) {
        const kn::Transform& object = body.object().transform();
        const btTransform pose = bt(object.position(), object.rotation()) *
                                 bt(body.centerOfMass(), body.inertiaTensorRotation());
        auto compound = std::make_unique<btCompoundShape>();
        for (const kn::Collider* collider : fighter.getComponentsInChildren<kn::Collider>()) {
            if (collider->attachedBody() != &body) continue;
            const kn::ColliderGeometry g = collider->geometry();
            const kn::Transform& placed = collider->object().transform();
            compound->addChildShape(pose.inverse() * bt(placed.transformPoint(g.center), placed.rotation()),
                                    own(shapeOf(g)));
        }
        btRigidBody* copied = add(body.mass, bt(body.inertiaTensor()), pose, own(std::move(compound)));
        copied->setDamping(body.drag, body.angularDrag);
        copyOf[&body] = copied;
    }

    // The joint's frame is its part's own axes (the template's), at the anchor. At rest no
    // angular limit is reached, so the anchors and the drives are what the solver carries.
    void copy(const kn::D6Joint& joint) {
        const kn::Transform& object = joint.object().transform();
        const btTransform frame = bt(object.transformPoint(joint.anchor), object.rotation());
        btRigidBody& part = *copyOf.at(joint.object().getComponent<kn::RigidBody>());
        btRigidBody* parent = joint.connectedBody ? copyOf.at(joint.connectedBody.get()) : nullptr;
        auto* six = parent ? new btGeneric6DofSpring2Constraint(part, *parent, part.getCenterOfMassTransform().inverse() * frame,
                                                                 parent->getCenterOfMassTransform().inverse() * frame)
                           : new btGeneric6DofSpring2Constraint(part, part.getCenterOfMassTransform().inverse() * frame);
        makePlainDrive(*six, joint.xMotion == kn::Motion::Locked, joint.slerpDrive.positionSpring,
                       joint.slerpDrive.positionDamper);
        world.addConstraint(six, !joint.enableCollision);
        joints.emplace_back(six);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::map<const kn::RigidBody*, btRigidBody*> copyOf;
};
