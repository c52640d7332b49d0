#include "engine/physics/bullet/TreeContacts.h"

#include <algorithm>
#include <cmath>

namespace kn::physics {

namespace {

bool moves(const btSolverBody& body) { return body.m_originalBody && body.m_originalBody->getInvMass() > 0; }

JointTree::Vector6 sixOf(const btVector3& linear, const btVector3& angular) {
    return {linear.x(), linear.y(), linear.z(), angular.x(), angular.y(), angular.z()};
}

double dot(const JointTree::Vector6& a, const JointTree::Vector6& b) {
    double sum = 0;
    for (int c = 0; c < 6; ++c) sum += a[c] * b[c];
    return sum;
}

}  // namespace

int TreeContacts::touchingOf(int solverBody, btAlignedObjectArray<btSolverBody>& bodies, const std::vector<int>& treeBodyOf) {
    if (!moves(bodies[solverBody])) return -1;
    int& index = touchingOfSolverBody_[solverBody];
    if (index < 0) {
        index = int(touching_.size());
        touching_.push_back({solverBody, treeBodyOf[solverBody]});
    }
    return index;
}

void TreeContacts::addRow(btSolverConstraint& row, int normal, btAlignedObjectArray<btSolverBody>& bodies,
                          const std::vector<int>& treeBodyOf) {
    Row r{&row, row, normal, {-1, -1}, {}, 0, 0, 0, row.m_appliedImpulse, row.m_appliedImpulse};
    r.body[0] = touchingOf(row.m_solverBodyIdA, bodies, treeBodyOf);
    r.body[1] = touchingOf(row.m_solverBodyIdB, bodies, treeBodyOf);
    r.jacobian[0] = sixOf(row.m_contactNormal1, row.m_relpos1CrossNormal);
    r.jacobian[1] = sixOf(row.m_contactNormal2, row.m_relpos2CrossNormal);
    // Bullet's row: rhs = target·D, cfm = γ·D, D = 1/(K + γ) for its own K.
    r.target = row.m_rhs / row.m_jacDiagABInv;
    r.softness = row.m_cfm / row.m_jacDiagABInv;
    rows_.push_back(r);
    // Bullet's sweeps now find nothing to do on it: no target, no mass, no impulse (so that
    // neither does the friction a contact's impulse bounds).
    row.m_rhs = row.m_cfm = row.m_jacDiagABInv = row.m_appliedImpulse = 0;
}

void TreeContacts::take(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& contacts, btConstraintArray& frictions,
                        const std::vector<int>& treeBodyOf, JointTree& tree) {
    touching_.clear();
    couplings_.clear();
    rows_.clear();
    touchingOfSolverBody_.assign(bodies.size(), -1);
    // A contact between two parts of one tree (a hand on its own thigh) stays with Bullet's
    // sweep: the tree holds such parts all but rigid to each other, and solved on Z it would
    // fight the drives with impulses that grow from step to step.
    auto onATree = [&](const btSolverConstraint& row) {
        const int a = treeBodyOf[row.m_solverBodyIdA], b = treeBodyOf[row.m_solverBodyIdB];
        if (a != JointTree::kWorld && b != JointTree::kWorld) return tree.treeOf(a) != tree.treeOf(b);
        return a != JointTree::kWorld || b != JointTree::kWorld;
    };
    rowOfContact_.assign(contacts.size(), -1);
    for (int i = 0; i < contacts.size(); ++i) {
        if (!onATree(contacts[i]) || contacts[i].m_jacDiagABInv <= 0) continue;
        rowOfContact_[i] = int(rows_.size());
        addRow(contacts[i], -1, bodies, treeBodyOf);
    }
    for (int i = 0; i < frictions.size(); ++i) {
        const int normal = rowOfContact_[frictions[i].m_frictionIndex];
        if (normal >= 0 && frictions[i].m_jacDiagABInv > 0) addRow(frictions[i], normal, bodies, treeBodyOf);
    }
    if (rows_.empty()) return;
    answer(bodies, tree);
}

void TreeContacts::answerAgain(const std::vector<int>& changed) {
    if (rows_.empty()) return;
    for (int t : changed) markUnanswered(t);
}

void TreeContacts::markUnanswered(int t) {
    if (unanswered_[t]) return;
    unanswered_[t] = 1;
    unansweredTrees_.push_back(t);
}

// Z of the trees marked since the last solve, from their factor as it stands now: a tree
// factored again several times between two solves (a drive held, then another) is answered
// once, and one factored again after the last solve not at all.
void TreeContacts::answerMarked(JointTree& tree) {
    if (unansweredTrees_.empty()) return;
    for (int t : unansweredTrees_) answerTree(t, tree);
    auto onAMarkedTree = [&](int touching) {
        return touching >= 0 && touching_[touching].treeBody != JointTree::kWorld && unanswered_[tree.treeOf(touching_[touching].treeBody)];
    };
    for (std::size_t i = 0; i < touching_.size(); ++i)
        if (onAMarkedTree(int(i))) couple(int(i), tree);
    for (Row& r : rows_)
        if (onAMarkedTree(r.body[0]) || onAMarkedTree(r.body[1])) push(r);
    for (int t : unansweredTrees_) unanswered_[t] = 0;
    unansweredTrees_.clear();
}

void TreeContacts::answer(btAlignedObjectArray<btSolverBody>& bodies, JointTree& tree) {
    // The touching bodies of each tree, in their own order.
    touchingStart_.assign(tree.treeCount() + 1, 0);
    for (const Touching& t : touching_)
        if (t.treeBody != JointTree::kWorld) ++touchingStart_[tree.treeOf(t.treeBody) + 1];
    for (int t = 0; t < tree.treeCount(); ++t) touchingStart_[t + 1] += touchingStart_[t];
    touchingFill_.assign(touchingStart_.begin(), touchingStart_.end() - 1);
    touchingByTree_.resize(touchingStart_.back());
    for (std::size_t i = 0; i < touching_.size(); ++i)
        if (touching_[i].treeBody != JointTree::kWorld) touchingByTree_[touchingFill_[tree.treeOf(touching_[i].treeBody)]++] = int(i);
    // Z between every two touching bodies of one tree, a tree at a time.
    answerStart_.assign(tree.treeCount() + 1, 0);
    for (int t = 0; t < tree.treeCount(); ++t) {
        const int count = touchingStart_[t + 1] - touchingStart_[t];
        answerStart_[t + 1] = answerStart_[t] + count * count;
    }
    answers_.resize(answerStart_.back());
    couplings_.clear();
    for (std::size_t i = 0; i < touching_.size(); ++i) {
        Touching& from = touching_[i];
        from.firstCoupling = int(couplings_.size());
        if (from.treeBody == JointTree::kWorld) {
            const btRigidBody& body = *bodies[from.solverBody].m_originalBody;
            Block w{};
            for (int k = 0; k < 3; ++k) w[k * 6 + k] = body.getInvMass();
            const btMatrix3x3& inertia = body.getInvInertiaTensorWorld();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) w[(3 + r) * 6 + 3 + c] = inertia[r][c];
            couplings_.push_back({int(i), w});
            from.couplings = 1;
            continue;
        }
        const int t = tree.treeOf(from.treeBody);
        from.couplings = touchingStart_[t + 1] - touchingStart_[t];
        for (int k = touchingStart_[t]; k < touchingStart_[t + 1]; ++k) couplings_.push_back({touchingByTree_[k], {}});
    }
    // Each row's pushes: one for each coupling of each body a side of it moves.
    int pushCount = 0;
    for (Row& r : rows_) {
        r.firstPush = pushCount;
        r.pushes = 0;
        for (int side = 0; side < 2; ++side)
            if (r.body[side] >= 0) r.pushes += touching_[r.body[side]].couplings;
        pushCount += r.pushes;
    }
    pushes_.resize(pushCount);
    group();
    // Z itself, the couplings' blocks and the rows' pushes on it are worked out at the first
    // solve: a drive held before it factors its tree again.
    unanswered_.assign(tree.treeCount(), 0);
    unansweredTrees_.clear();
    for (int t = 0; t < tree.treeCount(); ++t)
        if (touchingStart_[t] < touchingStart_[t + 1]) markUnanswered(t);
}

void TreeContacts::answerTree(int t, JointTree& tree) {
    const int first = touchingStart_[t], count = touchingStart_[t + 1] - first;
    if (count == 0) return;
    treeBodies_.clear();
    for (int k = first; k < first + count; ++k) treeBodies_.push_back(touching_[touchingByTree_[k]].treeBody);
    tree.respond(treeBodies_.data(), count, &answers_[answerStart_[t]]);
}

void TreeContacts::couple(int touching, JointTree& tree) {
    const Touching& from = touching_[touching];
    const int t = tree.treeOf(from.treeBody), first = touchingStart_[t], count = touchingStart_[t + 1] - first;
    const int column = int(std::find(&touchingByTree_[first], &touchingByTree_[first] + count, touching) - &touchingByTree_[first]);
    for (int k = 0; k < count; ++k)
        couplings_[from.firstCoupling + k] = {touchingByTree_[first + k], answers_[answerStart_[t] + k * count + column]};
}

// Z·Jᵀ for each body a side of the row moves, and its K on that inverse mass: J_a Z_aa J_a +
// J_b Z_bb J_b + the two cross terms.
void TreeContacts::push(Row& r) {
    int p = r.firstPush;
    for (int side = 0; side < 2; ++side) {
        if (r.body[side] < 0) continue;
        const Touching& from = touching_[r.body[side]];
        for (int c = from.firstCoupling; c < from.firstCoupling + from.couplings; ++c) {
            Push& push = pushes_[p++];
            push = {couplings_[c].other, {}};
            for (int row = 0; row < 6; ++row)
                for (int col = 0; col < 6; ++col) push.velocity[row] += couplings_[c].z[row * 6 + col] * r.jacobian[side][col];
        }
    }
    double k = r.softness;
    for (int p = r.firstPush; p < r.firstPush + r.pushes; ++p)
        for (int side = 0; side < 2; ++side)
            if (r.body[side] == pushes_[p].body) k += dot(r.jacobian[side], pushes_[p].velocity);
    r.inverseK = k > 0 ? 1 / k : 0;
}

int TreeContacts::groupOf(int touching) {
    while (group_[touching] != touching) touching = group_[touching] = group_[group_[touching]];
    return touching;
}

// Rows are coupled through the trees their bodies belong to and through the bodies they share;
// each set of coupled rows settles on its own, so that how long one fight takes to settle does
// not change another.
void TreeContacts::group() {
    group_.resize(touching_.size());
    for (std::size_t i = 0; i < touching_.size(); ++i) group_[i] = int(i);
    auto join = [&](int a, int b) { group_[groupOf(a)] = groupOf(b); };
    for (std::size_t i = 0; i < touching_.size(); ++i)
        for (int c = touching_[i].firstCoupling; c < touching_[i].firstCoupling + touching_[i].couplings; ++c) join(int(i), couplings_[c].other);
    for (const Row& r : rows_)
        if (r.body[0] >= 0 && r.body[1] >= 0) join(r.body[0], r.body[1]);
    // The rows in order of their group, each group's rows in their own order.
    groupStart_.assign(touching_.size() + 1, 0);
    for (const Row& r : rows_) ++groupStart_[groupOf(r.body[0] >= 0 ? r.body[0] : r.body[1]) + 1];
    for (std::size_t g = 0; g < touching_.size(); ++g) groupStart_[g + 1] += groupStart_[g];
    groupFill_.assign(groupStart_.begin(), groupStart_.end() - 1);
    groupRows_.resize(rows_.size());
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        const Row& r = rows_[k];
        groupRows_[groupFill_[groupOf(r.body[0] >= 0 ? r.body[0] : r.body[1])]++] = int(k);
    }
}

void TreeContacts::solve(btAlignedObjectArray<btSolverBody>& bodies, JointTree& tree) {
    answerMarked(tree);
    for (Touching& t : touching_) t.velocity = sixOf(bodies[t.solverBody].m_deltaLinearVelocity, bodies[t.solverBody].m_deltaAngularVelocity);
    for (std::size_t g = 0; g + 1 < groupStart_.size(); ++g)
        if (groupStart_[g] < groupStart_[g + 1]) settle(groupStart_[g], groupStart_[g + 1]);
    // The impulses act on their own bodies, as Bullet's; the tree solve passes them on.
    for (Row& r : rows_) {
        const btScalar delta = btScalar(r.impulse - r.applied);
        if (delta == 0) continue;
        r.applied = r.impulse;
        btSolverBody& a = bodies[r.taken.m_solverBodyIdA];
        btSolverBody& b = bodies[r.taken.m_solverBodyIdB];
        a.internalApplyImpulse(r.taken.m_contactNormal1 * a.internalGetInvMass(), r.taken.m_angularComponentA, delta);
        b.internalApplyImpulse(r.taken.m_contactNormal2 * b.internalGetInvMass(), r.taken.m_angularComponentB, delta);
    }
}

void TreeContacts::settle(int first, int end) {
    for (int round = 0; round < kMaxRounds; ++round) {
        double largest = 0;
        for (int k = first; k < end; ++k) {
            Row& r = rows_[groupRows_[k]];
            double lower = r.taken.m_lowerLimit, upper = r.taken.m_upperLimit;
            if (r.normal >= 0) {  // friction holds only as hard as its contact presses
                const double pressed = std::max(0.0, rows_[r.normal].impulse);
                if (pressed == 0 && r.impulse == 0) continue;  // held to nothing, and holding nothing
                lower = -r.taken.m_friction * pressed;
                upper = r.taken.m_friction * pressed;
            }
            double velocity = 0;
            for (int s = 0; s < 2; ++s)
                if (r.body[s] >= 0) velocity += dot(r.jacobian[s], touching_[r.body[s]].velocity);
            const double sum = std::clamp(r.impulse + (r.target - velocity - r.softness * r.impulse) * r.inverseK, lower, upper);
            const double delta = sum - r.impulse;
            if (delta == 0) continue;
            r.impulse = sum;
            largest = std::max(largest, std::abs(delta) / r.inverseK);
            for (int p = r.firstPush; p < r.firstPush + r.pushes; ++p) {
                // The change first, then added: the compiler cannot know the two do not overlap,
                // and would otherwise add it value by value.
                Vector6 change;
                for (int c = 0; c < 6; ++c) change[c] = pushes_[p].velocity[c] * delta;
                Vector6& moved = touching_[pushes_[p].body].velocity;
                for (int c = 0; c < 6; ++c) moved[c] += change[c];
            }
        }
        if (largest <= kSettled) break;
    }
}

void TreeContacts::giveBack() {
    for (Row& r : rows_) {
        *r.pooled = r.taken;
        r.pooled->m_appliedImpulse = btScalar(r.impulse);
    }
    rows_.clear();
}

}  // namespace kn::physics
