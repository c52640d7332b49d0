#include "engine/physics/bullet/JointProjection.h"

#include "engine/physics/bullet/JointConstraint.h"

#include <algorithm>
#include <array>

namespace kn::physics {

namespace {

// Asleep, a body stands where its joints left it closed.
bool movesByPhysics(const btRigidBody& body) { return body.getInvMass() > 0 && body.isActive(); }

JointTree::Vector6 jacobian(const btVector3& linear, const btVector3& angular) {
    return {linear.x(), linear.y(), linear.z(), angular.x(), angular.y(), angular.z()};
}

btScalar openness(const JointConstraint::HeldRow& row) {
    const bool angular = row.linearA.isZero() && row.linearB.isZero();
    return btFabs(row.error) * (angular ? JointProjection::kAngleLever : 1);
}

}  // namespace

// Bullet leaves a body's companion id at -1 outside its solver; it serves as the body's index
// here while the projection runs.
int JointProjection::bodyIndex(btRigidBody& body) {
    const int id = body.getCompanionId();
    if (id >= 0 && id < int(bodies_.size()) && bodies_[id] == &body) return id;
    body.setCompanionId(int(bodies_.size()));
    bodies_.push_back(&body);
    set_.push_back(int(set_.size()));
    return int(bodies_.size()) - 1;
}

int JointProjection::findSet(int body) {
    while (set_[body] != body) body = set_[body] = set_[set_[body]];
    return body;
}

void JointProjection::gather(btDiscreteDynamicsWorld& world, const std::vector<const btRigidBody*>& pinned) {
    bodies_.clear();
    set_.clear();
    joints_.clear();
    for (int i = 0; i < world.getNumConstraints(); ++i) {
        btTypedConstraint* typed = world.getConstraint(i);
        if (typed->getUserConstraintType() != JointConstraint::kUserType || !typed->isEnabled()) continue;
        auto* joint = static_cast<JointConstraint*>(typed);
        btRigidBody& a = joint->getRigidBodyA();
        btRigidBody& b = joint->getRigidBodyB();
        const int ia = movesByPhysics(a) ? bodyIndex(a) : -1, ib = movesByPhysics(b) ? bodyIndex(b) : -1;
        if (ia < 0 && ib < 0) continue;
        joints_.push_back({joint, ia, ib});
        if (ia >= 0 && ib >= 0) set_[findSet(ia)] = findSet(ib);
    }
    open_.assign(bodies_.size(), 1);
    pinned_.assign(bodies_.size(), 0);
    for (const btRigidBody* body : pinned)
        if (const int id = body->getCompanionId(); id >= 0 && id < int(bodies_.size()) && bodies_[id] == body) pinned_[id] = 1;
}

bool JointProjection::round(btScalar within, bool again) {
    // The held rows of the trees still being moved, as they stand now, and how wide each opens.
    if (held_.size() < joints_.size() * JointConstraint::kMaxRows) held_.resize(joints_.size() * JointConstraint::kMaxRows);
    heldCount_.assign(joints_.size(), 0);
    widest_.assign(bodies_.size(), 0);
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        const int set = findSet(joints_[j].a >= 0 ? joints_[j].a : joints_[j].b);
        if (!open_[set]) continue;
        const JointConstraint::HeldRow* rows = heldOf(j);
        heldCount_[j] = joints_[j].joint->heldRows(heldOf(j));
        for (int k = 0; k < heldCount_[j]; ++k) widest_[set] = std::max(widest_[set], openness(rows[k]));
    }
    bool any = false;
    for (std::size_t set = 0; set < bodies_.size(); ++set) {
        open_[set] = open_[set] && widest_[set] > within;
        any = any || open_[set];
    }
    if (!any) return false;
    if (again && std::all_of(widest_.begin(), widest_.end(), [](btScalar w) { return w <= kChordBelow; })) {
        chordRound();
        return true;
    }

    // Those trees, with their held rows as they stand now. From one round to the next, and
    // often from one step to the next, they are the same forest as last factored, whose order
    // the factor keeps.
    tree_.clear();
    residual_.clear();
    factoredRow_.assign(joints_.size(), -1);
    treeBody_.assign(bodies_.size(), JointTree::kWorld);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (!open_[findSet(int(i))]) continue;
        constexpr double turn = 1 / (kTurnRadius * kTurnRadius);
        treeBody_[i] = tree_.addBody(pinned_[i] ? kPinnedShift : 1, {turn, 0, 0, 0, turn, 0, 0, 0, turn});
    }
    for (std::size_t j = 0; j < joints_.size(); ++j) {
        const Held& joint = joints_[j];
        if (heldCount_[j] == 0 || !open_[findSet(joint.a >= 0 ? joint.a : joint.b)]) continue;
        factoredRow_[j] = int(residual_.size());
        tree_.addJoint(joint.a >= 0 ? treeBody_[joint.a] : JointTree::kWorld, joint.b >= 0 ? treeBody_[joint.b] : JointTree::kWorld);
        for (int k = 0; k < heldCount_[j]; ++k) {
            const JointConstraint::HeldRow& row = heldOf(j)[k];
            tree_.addRow({jacobian(row.linearA, row.angularA), jacobian(row.linearB, row.angularB), 0});
            residual_.push_back(-row.error);
        }
    }
    if (residual_.empty()) return false;
    tree_.factor();
    solveAndMove();
    return true;
}

// The rows of the trees still open as they stand now, on the Jacobians this step's last factor
// took; those of the trees closed since are left at 0, which leaves their bodies where they are.
void JointProjection::chordRound() {
    std::fill(residual_.begin(), residual_.end(), 0.0);
    for (std::size_t j = 0; j < joints_.size(); ++j)
        if (open_[findSet(joints_[j].a >= 0 ? joints_[j].a : joints_[j].b)])
            for (int k = 0; k < heldCount_[j]; ++k) residual_[factoredRow_[j] + k] = -heldOf(j)[k].error;
    solveAndMove();
}

void JointProjection::solveAndMove() {
    impulse_.resize(residual_.size());
    displacement_.resize(6 * std::size_t(tree_.bodyCount()));
    tree_.solve(residual_.data(), impulse_.data(), displacement_.data());

    // Each body moved by its Δx and turned by its Δθ (a rotation vector, world).
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (treeBody_[i] == JointTree::kWorld || !open_[findSet(int(i))]) continue;
        const double* d = &displacement_[6 * std::size_t(treeBody_[i])];
        btTransform pose = bodies_[i]->getCenterOfMassTransform();
        pose.setOrigin(pose.getOrigin() + btVector3{btScalar(d[0]), btScalar(d[1]), btScalar(d[2])});
        const btVector3 turn{btScalar(d[3]), btScalar(d[4]), btScalar(d[5])};
        const btScalar angle = turn.length();
        if (angle > btScalar(1e-9)) pose.setRotation((btQuaternion(turn / angle, angle) * pose.getRotation()).normalized());
        bodies_[i]->setCenterOfMassTransform(pose);
    }
}

void JointProjection::project(btDiscreteDynamicsWorld& world, const std::vector<const btRigidBody*>& pinned) {
    gather(world, pinned);
    btScalar within = kProjectAbove;
    for (int r = 0; r < kMaxRounds + kTornRounds && round(within, r > 0); ++r)
        within = r + 1 < kMaxRounds ? kProjectedWithin : kChordBelow;
    for (btRigidBody* body : bodies_) body->setCompanionId(-1);
}

}  // namespace kn::physics
