#include "engine/physics/bullet/World.h"

#include "engine/core/Engine.h"
#include "engine/core/FetchAhead.h"
#include "engine/physics/JointBreakListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BodyState.h"
#include "engine/physics/bullet/ColliderState.h"
#include "engine/physics/bullet/CompoundContacts.h"
#include "engine/physics/bullet/Convert.h"
#include "engine/physics/bullet/JointState.h"
#include "engine/physics/bullet/RoundOnBoxContacts.h"
#include "engine/physics/bullet/Surface.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <chrono>

namespace kn::physics {

namespace {

// What the pair filter knows of one collision object.
struct Side {
    bool ours = false;  // made by this module
    const BodyState* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    std::uint32_t layers = 0;
};

Side sideOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
    case kOwnerBody: {
        auto* b = static_cast<const BodyState*>(o->getUserPointer());
        return {true, b, false, !b->owner.isKinematic, b->layers};
    }
    case kOwnerCollider: {
        auto* c = static_cast<const ColliderState*>(o->getUserPointer());
        return {true, c->body, c->isTrigger(), c->body && !c->body->owner.isKinematic, 1u << c->builtLayer};
    }
    default:
        return {};
    }
}

bool layersMeet(std::uint32_t a, std::uint32_t b) {
    for (int layer = 0; layer < PhysicsLayers::kCount; ++layer)
        if ((a >> layer & 1u) && (PhysicsLayers::collisionMask(layer).bits & b)) return true;
    return false;
}

// The pairs Bullet looks at: not two static things, not a body with itself, not two things
// of which none moves by physics unless one is a trigger, only layers the matrix lets meet,
// and not two bodies joined by a joint that keeps them apart.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const Side sa = sideOf(a), sb = sideOf(b);
        if (!sa.ours || !sb.ours) return true;
        if (!sa.body && !sb.body) return false;
        if (sa.body && sa.body == sb.body) return false;
        if (!sa.dynamic && !sb.dynamic && !sa.trigger && !sb.trigger) return false;
        if (!layersMeet(sa.layers, sb.layers)) return false;
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
};

// Inside a compound each child keeps its own layer.
bool childPairWanted(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ca = static_cast<const ColliderState*>(a->getUserPointer());
    auto* cb = static_cast<const ColliderState*>(b->getUserPointer());
    return !ca || !cb || PhysicsLayers::collides(ca->builtLayer, cb->builtLayer);
}

constexpr int kAllFilter = btBroadphaseProxy::AllFilter;

// Wakes every body whose bounds meet the box.
class WakeBodies : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kOwnerBody) static_cast<BodyState*>(o->getUserPointer())->wake();
        return true;
    }
};

// What a pass over the crowd reads through each body, collider or joint: its component, and
// Bullet's body (its pose and, further on, its velocities) or constraint; a body's chain of
// poses lies further on in its state.
void fetchHeld(const BodyState& b) {
    fetch(&b.owner);
    fetch(&b.syncedChain);
    fetch(&b.body->getWorldTransform());
    fetch(&b.body->getLinearVelocity());
}
void fetchHeld(const ColliderState& c) { fetch(&c.owner); }
void fetchHeld(const JointState& j) {
    fetch(&j.owner);
    fetch(j.constraint.get());
}

// A pass over a crowd's bodies, colliders or joints, fetching ahead. The visit must leave the
// list as it is.
template <class T, class Visit>
void forEachFetching(const std::vector<T*>& items, Visit visit) {
    visitFetchingAhead(
        items.size(), 4, [&](std::size_t i) { fetch(items[i]); }, [&](std::size_t i) { fetchHeld(*items[i]); },
        [&](std::size_t i) { visit(*items[i]); });
}

// A drive pulls when it has a spring or a damper and some force to pull with.
bool pulls(const JointDrive& drive) { return drive.active() && drive.maximumForce > 0; }

}  // namespace

World::World(Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      roundOnBox_(std::make_unique<RoundOnBoxContacts::CreateFunc>(false)),
      boxUnderRound_(std::make_unique<RoundOnBoxContacts::CreateFunc>(true)),
      pairFilter_(std::make_unique<PairFilter>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<DriveSolver>()),
      dynamics_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get())) {
    dispatcher_->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, roundOnBox_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, boxUnderRound_.get());
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, roundOnBox_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxUnderRound_.get());
    compoundContacts_ = CompoundContacts::registerWith(*dispatcher_, *configuration_);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
    gCompoundChildShapePairCallback = childPairWanted;
    gCompoundCompoundChildShapePairCallback = childPairWanted;
    useColliderFriction();
    dynamics_->setGravity(toBt(gravity_));
    dynamics_->setForceUpdateAllAabbs(false);  // static objects move only through syncObject
    btContactSolverInfo& solverInfo = dynamics_->getSolverInfo();
    solverInfo.m_numIterations = PhysicsWorld::kExactSolverIterations;
    // Joints correct their errors on push velocities (DriveSolver), turns included in full.
    solverInfo.m_splitImpulse = true;
    solverInfo.m_splitImpulseTurnErp = 1;
    layerRevision_ = PhysicsLayers::revision();
    gDeactivationTime = BodyState::kSleepAfter;  // Bullet keeps it for all worlds; ours is the one value
}

// Whatever is still registered lets go of this world first.
World::~World() {
    for (JointState* j : std::vector(joints_)) removeJoint(*j);
    for (ColliderState* c : std::vector(colliders_)) removeCollider(*c);
    for (BodyState* b : std::vector(bodies_)) removeBody(*b);
}

void World::setGravity(Vec3 g) {
    gravity_ = g;
    dynamics_->setGravity(toBt(g));
    for (BodyState* b : bodies_) {
        b->applyMass();  // Bullet keeps each body's gravity as a force
        b->wake();
    }
}

int World::solverIterations() const { return dynamics_->getSolverInfo().m_numIterations; }
void World::setSolverIterations(int iterations) { dynamics_->getSolverInfo().m_numIterations = std::max(1, iterations); }

// ---------------------------------------------------------------- membership

void World::addBody(BodyState& b) {
    b.world = this;
    b.id = nextId_++;
    b.shapeDirty = true;
    b.synced = worldPose(b.owner.object());
    b.syncedChain.clear();
    bodies_.push_back(&b);
    orderedAt_.reset();
    // Colliders below it may have been static, or part of a body further up.
    for (Collider* c : b.owner.object().getComponentsInChildren<Collider>(true))
        if (c->state().world == this) markPending(c->state());
    anyPending_ = true;
}

void World::removeBody(BodyState& b) {
    if (b.inDynamicsWorld) wakeAround(*b.body);  // what rests on it falls
    for (JointState* j : joints_)
        if (j->builtA == &b || j->builtB == &b) j->removeConstraint();
    if (b.inDynamicsWorld) dynamics_->removeRigidBody(b.body.get());
    b.inDynamicsWorld = false;
    auto attached = b.solids;
    attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderState* c : attached) {
        unplace(*c);
        markPending(*c);  // becomes static, or part of a body further up, or waits for this one
    }
    std::erase(bodies_, &b);
    b.world = nullptr;
}

void World::addCollider(ColliderState& c) {
    c.world = this;
    c.id = nextId_++;
    colliders_.push_back(&c);
    markPending(c);
}

void World::removeCollider(ColliderState& c) {
    unplace(c);
    if (c.pending) std::erase(pending_, &c);
    c.pending = false;
    reports_.forget(c);
    std::erase(colliders_, &c);
    c.world = nullptr;
}

void World::addJoint(JointState& j) {
    j.world = this;
    j.id = nextId_++;
    joints_.push_back(&j);
}

void World::removeJoint(JointState& j) {
    j.removeConstraint();
    std::erase(joints_, &j);
    j.world = nullptr;
}

void World::markPending(ColliderState& c) {
    if (!c.pending) pending_.push_back(&c);
    c.pending = true;
    anyPending_ = true;
}

// ---------------------------------------------------------------- placing colliders

void World::unplace(ColliderState& c) {
    if (c.object && c.object->getBroadphaseHandle()) {
        if (!c.body) wakeAround(*c.object);  // a floor taken away leaves nothing hanging
        dynamics_->removeCollisionObject(c.object.get());
    }
    if (c.body) {
        std::erase(c.body->solids, &c);
        std::erase(c.body->triggers, &c);
        c.body->shapeDirty = true;
        anyPending_ = true;
    }
    if (c.placed()) reports_.forget(c);
    c.clear();
}

// A collider belongs to the nearest body at or above its object; with none it is static.
// Under a body that is not in the world (disabled), it waits for that body.
void World::place(ColliderState& c) {
    unplace(c);
    BodyState* body = nullptr;
    if (RigidBody* rb = c.owner.object().getComponentInParent<RigidBody>()) {
        if (rb->state().world != this) return;
        body = &rb->state();
    }
    if (!c.build(body)) return;
    if (body && !c.isTrigger()) {
        body->solids.push_back(&c);
        body->shapeDirty = true;
        return;
    }
    if (body) body->triggers.push_back(&c);
    dynamics_->addCollisionObject(c.object.get(), kAllFilter, kAllFilter);
    if (!body) wakeAround(*c.object);  // a static collider put into a sleeping body pushes it out
}

void World::enter(BodyState& b) {
    b.applied = {};  // give Bullet every field afresh
    b.applyConfig(stepLength_);
    dynamics_->addRigidBody(b.body.get(), kAllFilter, kAllFilter);
    b.inDynamicsWorld = true;
    for (ColliderState* t : b.triggers) t->syncObject(true);
}

void World::resolvePending() {
    if (!anyPending_) return;
    anyPending_ = false;
    auto pending = std::move(pending_);
    pending_.clear();
    for (ColliderState* c : pending) {
        c->pending = false;
        place(*c);
    }
    for (BodyState* b : bodies_) {
        if (!b->shapeDirty && b->inDynamicsWorld) continue;
        if (b->inDynamicsWorld) dynamics_->removeRigidBody(b->body.get());
        b->inDynamicsWorld = false;
        if (b->shapeDirty) b->rebuildShape();
        enter(*b);
    }
}

void World::reenter(BodyState& b) {
    if (!b.inDynamicsWorld) return;
    dynamics_->removeRigidBody(b.body.get());
    dynamics_->addRigidBody(b.body.get(), kAllFilter, kAllFilter);
}

void World::wakeAround(const btCollisionObject& object) {
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    const btVector3 margin(ContactReports::kTouchingDistance, ContactReports::kTouchingDistance,
                           ContactReports::kTouchingDistance);
    WakeBodies wake;
    broadphase_->aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, wake);
}

void World::refilter(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) dynamics_->refreshBroadphaseProxy(&object);
}

// ---------------------------------------------------------------- the step

// Game code may have moved colliders to other parents, resized them, renamed their layers or
// written body fields directly since the last step.
void World::checkForChanges() {
    if (PhysicsLayers::revision() != layerRevision_) {
        layerRevision_ = PhysicsLayers::revision();
        auto& objects = dynamics_->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) refilter(*objects[i]);
    }
    // A collider's chain of parents can only have changed with the hierarchy.
    const bool reparented = chainsCheckedAt_ != engine_.hierarchyRevision();
    chainsCheckedAt_ = engine_.hierarchyRevision();
    forEachFetching(colliders_, [&](ColliderState& c) {
        if (c.placed() && ((reparented && c.hierarchyChanged()) || c.shapeChanged())) markPending(c);
    });
    resolvePending();
    forEachFetching(bodies_, [&](BodyState& b) {
        if (b.applyConfig(stepLength_)) reenter(b);
    });
}

// Objects moved by game code since the last step take their bodies and colliders along.
void World::syncFromObjects() {
    ParentPoses poses;  // teleporting a body moves no object
    forEachFetching(bodies_, [&](BodyState& b) { b.syncFromObject(poses); });
    for (ColliderState* c : colliders_)
        if (c->object && !c->body) c->syncObject(false);
}

// A body on a joint whose drive pulls never sleeps, nor a kinematic one (Bullet wakes what a
// kinematic body meets only while it is awake) and what is jointed to one (its joints join no
// islands); the islands decide the rest.
void World::holdPulledBodiesAwake() {
    for (BodyState* b : bodies_) b->pulled = b->owner.isKinematic;
    for (JointState* j : joints_) {
        if (!j->inDynamicsWorld) continue;
        BodyState* a = j->builtA;
        BodyState* b = j->builtB;
        if (pulls(j->constraint->settings.drive)) {
            if (a->owner.drivesKeepAwake) a->pulled = true;
            if (b && b->owner.drivesKeepAwake) b->pulled = true;
        }
        if (b && b->owner.isKinematic) a->pulled = true;
        if (b && a->owner.isKinematic) b->pulled = true;
    }
    for (BodyState* b : bodies_)
        if (b->inDynamicsWorld) b->holdAwake(b->pulled);
}

// A kinematic body travels to its target over the step (Bullet takes its velocity from the
// change of its transform); a dynamic one is placed there.
void World::applyKinematicMoves() {
    for (BodyState* b : bodies_) {
        if (!b->movePosition && !b->moveRotation) continue;
        Pose target = b->objectPose();
        if (b->movePosition) target.position = *b->movePosition;
        if (b->moveRotation) target.rotation = glm::normalize(*b->moveRotation);
        b->movePosition.reset();
        b->moveRotation.reset();
        if (b->owner.isKinematic) {
            b->body->setWorldTransform(b->objectToCom(target));
        } else {
            b->teleport(target);
        }
    }
}

// Depths change only with the hierarchy, and a body added goes to the end: walking every body's
// parents each step was a pass over the whole crowd.
void World::orderBodiesByDepth() {
    if (orderedAt_ == engine_.hierarchyRevision()) return;
    orderedAt_ = engine_.hierarchyRevision();
    for (BodyState* b : bodies_) {
        b->depth = 0;
        for (const Object* o = b->owner.object().parent(); o; o = o->parent()) ++b->depth;
    }
    auto byDepth = [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; };
    if (!std::is_sorted(bodies_.begin(), bodies_.end(), byDepth)) std::stable_sort(bodies_.begin(), bodies_.end(), byDepth);
}

// Parents first, so that a nested body's local pose is worked out from its parent's new pose,
// and every pose is recorded as its object now holds it (none moves after it is written).
// The bodies are counted on the way, while each is at hand.
void World::writeBackPoses() {
    orderBodiesByDepth();
    ParentPoses poses;  // a parent is written before the bodies under it are read
    stats_.bodies = stats_.sleepingBodies = 0;
    forEachFetching(bodies_, [&](BodyState& b) {
        if (b.inDynamicsWorld && !b.stopIfNonFinite()) {
            b.writeBackPose(poses);  // what the step made of it
        } else {
            b.recordSynced(poses);
        }
        for (ColliderState* t : b.triggers) t->syncObject(true);
        countBody(b);
    });
}

void World::countBody(const BodyState& b) {
    stats_.bodies += b.inDynamicsWorld;
    stats_.sleepingBodies += b.inDynamicsWorld && b.asleep();
}

void World::countJoint(const JointState& j) {
    stats_.joints += j.inDynamicsWorld;
    stats_.jointsWithRows += j.inDynamicsWorld && !j.builtA->asleep() && j.constraint->rowCount() > 0;
}

// Each joint's anchor gap and whether its load broke it, in one pass over the joints; they are
// counted on the way.
void World::measureJoints() {
    stats_.joints = stats_.jointsWithRows = 0;
    broken_.clear();
    forEachFetching(joints_, [&](JointState& j) {
        j.measureAnchorGap();
        float force = 0;
        if (j.checkBreak(force)) broken_.push_back({&j, force});
        countJoint(j);
    });
}

// A joint that breaks wakes its bodies, and its listeners may change anything: the counts are
// taken again after them.
void World::breakJoints() {
    if (broken_.empty()) return;
    auto broken = std::move(broken_);
    broken_.clear();
    for (auto& [joint, force] : broken) joint->breakApart();
    for (auto& [joint, force] : broken) {
        Ref<Component> ref(joint->owner);
        std::vector<Ref<Component>> receivers;
        for (auto& c : joint->owner.object().components()) receivers.emplace_back(c.get());
        for (auto& r : receivers)
            if (auto* listener = dynamic_cast<JointBreakListener*>(r.get()); listener && r->isActiveAndEnabled())
                listener->onJointBreak(force);
        if (ref) engine_.destroy(*ref);
    }
    stats_.bodies = stats_.sleepingBodies = stats_.joints = stats_.jointsWithRows = 0;
    for (const BodyState* b : bodies_) countBody(*b);
    for (const JointState* j : joints_) countJoint(*j);
}

void World::step(float h) {
    const auto started = std::chrono::steady_clock::now();
    stepLength_ = h;
    checkForChanges();
    syncFromObjects();
    applyKinematicMoves();
    forEachFetching(joints_, [](JointState& j) { j.sync(); });
    holdPulledBodiesAwake();
    forEachFetching(bodies_, [](BodyState& b) {
        if (b.inDynamicsWorld) b.stopIfNonFinite();  // what game code gave it this frame
        b.velocityAtStepStart = b.body->getLinearVelocity();
    });

    solver_->treeJoints = 0;
    dynamics_->stepSimulation(h, 0, h);

    writeBackPoses();
    measureJoints();
    breakJoints();
    reports_.collect(*dispatcher_);

    stats_.treeJoints = solver_->treeJoints;
    stats_.contactPairs = reports_.pairCount();
    reports_.deliver();
    stats_.microseconds =
        std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - started).count();
}

// ---------------------------------------------------------------- inspection

PhysicsDebugView World::debugView() const {
    PhysicsDebugView view;
    for (const ColliderState* c : colliders_) {
        if (!c->placed()) continue;
        const Pose pose = worldPose(c->owner.object());
        view.colliders.push_back({&c->owner, c->builtGeometry, pose.position, pose.rotation, c->isTrigger(),
                                  c->isStatic(), c->body && c->body->owner.isKinematic, c->builtLayer});
    }
    for (const JointState* j : joints_) {
        if (!j->inDynamicsWorld) continue;
        const btTransform a = j->worldFrameA(), b = j->worldFrameB();
        view.joints.push_back({&j->owner, toKn(a.getOrigin()), toKn(a.getRotation()), toKn(b.getOrigin()), toKn(b.getRotation())});
    }
    return view;
}

}  // namespace kn::physics
