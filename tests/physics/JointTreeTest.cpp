// The exact solve of a forest of jointed bodies, against the equations it solves: the
// impulses it returns must give every row exactly what it lacked, J·Δv + γ·Δλ = r, with the
// velocity change Δv = W·Jᵀ·Δλ that those impulses cause.
#include "engine/physics/bullet/JointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace kn::physics {
namespace {

using Vector3 = std::array<double, 3>;
using Vector6 = JointTree::Vector6;

Vector3 cross(Vector3 a, Vector3 b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A body's centre, mass and inverse world inertia (principal moments turned by a rotation).
struct TestBody {
    Vector3 centre;
    double mass;
    std::array<double, 9> inverseInertia;
};

// A joint between two bodies (-1: the world) at a world point, with rows of three kinds: the
// anchor held (three linear rows), angular axes locked, angular axes driven softly.
struct TestJoint {
    int a, b;
    Vector3 anchor;
    int lockedAxes = 0, drivenAxes = 0;
    double softness = 0;
};

class Forest {
public:
    explicit Forest(unsigned seed) : random_(seed) {}

    int body(Vector3 centre, double mass) {
        std::uniform_real_distribution<double> unit(-1, 1);
        double q[4] = {unit(random_), unit(random_), unit(random_), unit(random_)};
        const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (double& v : q) v /= n;
        const double w = q[0], x = q[1], y = q[2], z = q[3];
        const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                             2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                             2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
        std::uniform_real_distribution<double> moment(0.02, 0.2);
        const double inverseMoment[3] = {1 / (mass * moment(random_)), 1 / (mass * moment(random_)), 1 / (mass * moment(random_))};
        TestBody b{centre, mass, {}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) b.inverseInertia[i * 3 + j] += r[i * 3 + k] * inverseMoment[k] * r[j * 3 + k];
        bodies.push_back(b);
        return int(bodies.size()) - 1;
    }

    void joint(TestJoint j) { joints.push_back(j); }

    // The rows numbered `leftOut` (in the order of every joint's rows) are not added.
    void build(JointTree& tree, const std::vector<int>& leftOut = {}) {
        tree.clear();
        rows.clear();
        for (const TestBody& b : bodies) tree.addBody(1 / b.mass, b.inverseInertia);
        int number = 0;
        for (const TestJoint& j : joints) {
            tree.addJoint(j.a, j.b);
            for (const JointTree::Row& row : rowsOf(j)) {
                if (std::find(leftOut.begin(), leftOut.end(), number++) != leftOut.end()) continue;
                tree.addRow(row);
                rows.push_back({row, j.a, j.b});
            }
        }
    }

    // The number of a joint's first row.
    int firstRowOf(int joint) const {
        int first = 0;
        for (int j = 0; j < joint; ++j) first += 3 + joints[j].lockedAxes + joints[j].drivenAxes;
        return first;
    }

    // J·v for a row over the bodies' velocities (six per body).
    double rowVelocity(int row, const std::vector<double>& v) const {
        double sum = 0;
        const auto& [r, a, b] = rows[row];
        for (int c = 0; c < 6; ++c) {
            if (a >= 0) sum += r.onA[c] * v[6 * a + c];
            if (b >= 0) sum += r.onB[c] * v[6 * b + c];
        }
        return sum;
    }

    // W·Jᵀ·λ: the velocity change the rows' impulses cause.
    std::vector<double> velocityOf(const std::vector<double>& impulse) const {
        std::vector<double> force(6 * bodies.size(), 0), v(6 * bodies.size(), 0);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const auto& [r, a, b] = rows[k];
            for (int c = 0; c < 6; ++c) {
                if (a >= 0) force[6 * a + c] += r.onA[c] * impulse[k];
                if (b >= 0) force[6 * b + c] += r.onB[c] * impulse[k];
            }
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            for (int c = 0; c < 3; ++c) v[6 * i + c] = force[6 * i + c] / bodies[i].mass;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) v[6 * i + 3 + r] += bodies[i].inverseInertia[r * 3 + c] * force[6 * i + 3 + c];
        }
        return v;
    }

    struct PlacedRow {
        JointTree::Row row;
        int a, b;
    };
    std::vector<TestBody> bodies;
    std::vector<TestJoint> joints;
    std::vector<PlacedRow> rows;
    std::mt19937 random_;

private:
    std::vector<JointTree::Row> rowsOf(const TestJoint& j) const {
        std::vector<JointTree::Row> out;
        const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        auto lever = [&](int body) {
            return body < 0 ? Vector3{0, 0, 0}
                            : Vector3{j.anchor[0] - bodies[body].centre[0], j.anchor[1] - bodies[body].centre[1],
                                      j.anchor[2] - bodies[body].centre[2]};
        };
        for (const Vector3& n : axes) {
            const Vector3 ta = cross(lever(j.a), n), tb = cross(lever(j.b), n);
            out.push_back({{n[0], n[1], n[2], ta[0], ta[1], ta[2]}, {-n[0], -n[1], -n[2], -tb[0], -tb[1], -tb[2]}, 0});
        }
        for (int i = 0; i < j.lockedAxes + j.drivenAxes; ++i) {
            const Vector3& n = axes[i];
            out.push_back({{0, 0, 0, n[0], n[1], n[2]}, {0, 0, 0, -n[0], -n[1], -n[2]}, i < j.lockedAxes ? 0 : j.softness});
        }
        return out;
    }
};

// Solves for a residual and checks both equations; `consistent` draws the residual as J·u of
// some velocity u (what an over-held tree can meet), otherwise at random.
void expectExactSolve(Forest& forest, bool consistent, double tolerance) {
    JointTree tree;
    forest.build(tree);
    tree.factor();
    const int rows = tree.rowCount();
    std::normal_distribution<double> gauss(0, 1);
    std::vector<double> residual(rows);
    if (consistent) {
        std::vector<double> u(6 * forest.bodies.size());
        for (double& x : u) x = gauss(forest.random_);
        for (int k = 0; k < rows; ++k) residual[k] = forest.rowVelocity(k, u);
    } else {
        for (double& x : residual) x = gauss(forest.random_);
    }
    std::vector<double> impulse(rows), velocity(6 * forest.bodies.size());
    tree.solve(residual.data(), impulse.data(), velocity.data());

    const std::vector<double> caused = forest.velocityOf(impulse);
    double scale = 0;
    for (double v : caused) scale = std::max(scale, std::abs(v));
    for (std::size_t i = 0; i < velocity.size(); ++i) ASSERT_NEAR(velocity[i], caused[i], tolerance * scale) << "body value " << i;
    for (int k = 0; k < rows; ++k) {
        const double met = forest.rowVelocity(k, velocity) + forest.rows[k].row.softness * impulse[k];
        EXPECT_NEAR(met, residual[k], tolerance * (1 + std::abs(residual[k]))) << "row " << k;
    }
}

TEST(JointTree, AHangingChainOfAlternatingLightAndHeavyLinksIsSolvedExactly) {
    Forest forest(1);
    for (int i = 0; i < 30; ++i) {
        const int link = forest.body({0, -0.3 * i - 0.15, 0}, i % 2 ? 100 : 1);
        forest.joint({link, i == 0 ? -1 : link - 1, {0, -0.3 * i, 0}, 0, 3, 1e-3});
    }
    expectExactSolve(forest, false, 1e-8);
}

// Twelve parts joined as a fighter is: limbs on the torso and pelvis, soft drives on every
// joint, locked axes at the elbows and knees, the pelvis held by a soft drive to the world.
Forest fighterShaped(unsigned seed) {
    struct Part {
        int parent;
        Vector3 centre, anchor;
        double mass;
        int locked;
    };
    const Part parts[] = {
        {-1, {0, 0.97, 0}, {0, 0.97, 0}, 10, 0},      {0, {0, 1.14, 0}, {0, 1.05, 0}, 11, 0},
        {1, {0, 1.37, 0}, {0, 1.25, 0}, 14, 0},       {2, {0, 1.66, 0}, {0, 1.52, 0}, 5.6, 0},
        {2, {-0.25, 1.31, 0}, {-0.25, 1.45, 0}, 2, 0}, {2, {0.25, 1.31, 0}, {0.25, 1.45, 0}, 2, 0},
        {4, {-0.25, 1.01, 0}, {-0.25, 1.15, 0}, 1.5, 2}, {5, {0.25, 1.01, 0}, {0.25, 1.15, 0}, 1.5, 2},
        {0, {-0.1, 0.7, 0}, {-0.1, 0.91, 0}, 7, 0},    {0, {0.1, 0.7, 0}, {0.1, 0.91, 0}, 7, 0},
        {8, {-0.1, 0.285, 0}, {-0.1, 0.49, 0}, 4.2, 2}, {9, {0.1, 0.285, 0}, {0.1, 0.49, 0}, 4.2, 2},
    };
    const double h = 0.02, spring = 60000, damper = 1000;
    Forest forest(seed);
    for (const Part& p : parts) {
        const int body = forest.body(p.centre, p.mass);
        forest.joint({body, p.parent, p.anchor, p.locked, 3 - p.locked, 1 / (h * (damper + h * spring))});
    }
    // The pelvis's joint to the world holds no anchor: drive rows only.
    forest.joints[0] = {0, -1, parts[0].anchor, 0, 3, 1 / (h * (1000 + h * 60000))};
    return forest;
}

TEST(JointTree, AFighterShapedTreeWithSoftAndLockedRowsIsSolvedExactly) {
    Forest forest = fighterShaped(2);
    expectExactSolve(forest, false, 1e-8);
}

// What a tree answers to impulses on its bodies: the free motion an impulse gives its body, and
// the tree's solve of what that motion leaves its rows lacking; the same answer from every body
// to every other (an impulse on a shin moves a hand as one on that hand moves the shin), however
// far apart in the tree the bodies asked about are, and whichever of them are asked about; on a
// tree rooted at a body, at a joint to the world, and held to the world at both ends.
void expectAnswersAreTheSolves(Forest& forest, const std::vector<std::vector<int>>& asked) {
    JointTree tree;
    forest.build(tree);
    tree.factor();
    const int bodies = int(forest.bodies.size()), rows = tree.rowCount();
    for (const std::vector<int>& set : asked) {
        const int count = int(set.size());
        std::vector<JointTree::Block> answer(count * count);
        tree.respond(set.data(), count, answer.data());
        for (int column = 0; column < count; ++column) {
            const int body = set[column];
            for (int d = 0; d < 6; ++d) {
                // The same through the solve: the free motion, and the residual −J·(free motion).
                JointTree::Vector6 unit{};
                unit[d] = 1;
                std::vector<double> free(6 * bodies, 0), residual(rows), impulse(rows), solved(6 * bodies);
                const auto& b = forest.bodies[body];
                for (int c = 0; c < 3; ++c) free[6 * body + c] = unit[c] / b.mass;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) free[6 * body + 3 + r] += b.inverseInertia[r * 3 + c] * unit[3 + c];
                for (int k = 0; k < rows; ++k) residual[k] = -forest.rowVelocity(k, free);
                tree.solve(residual.data(), impulse.data(), solved.data());
                for (int k = 0; k < count; ++k)
                    for (int r = 0; r < 6; ++r) {
                        const double expected = free[6 * set[k] + r] + solved[6 * set[k] + r];
                        EXPECT_NEAR(answer[k * count + column][r * 6 + d], expected, 1e-9 + 1e-6 * std::abs(expected))
                            << body << " " << d << " " << set[k] << " " << r;
                    }
            }
        }
        // Reciprocal to the rounding of W − W Jᵀ (J W Jᵀ + Γ)⁻¹ J W, which for a light link held
        // all but rigid between heavy ones is the difference of two nearly equal terms.
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b)
                for (int r = 0; r < 6; ++r)
                    for (int c = 0; c < 6; ++c) EXPECT_NEAR(answer[a * count + b][r * 6 + c], answer[b * count + a][c * 6 + r], 1e-8);
    }
}

TEST(JointTree, ATreesAnswerToAnImpulseIsItsSolveAndReciprocal) {
    Forest fighter = fighterShaped(6);
    const int other = fighter.body({5, 1, 0}, 3);  // a second tree of one body on a soft drive
    fighter.joint({other, -1, {5, 1, 0}, 0, 3, 1e-3});
    expectAnswersAreTheSolves(fighter, {{10, 6, 0}, {6}, {11, 10}, {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 2}, {other}});

    // A chain of light and heavy links hanging from the world by hard rows, and the same held
    // at its far end too.
    for (bool heldAtBothEnds : {false, true}) {
        Forest chain(4);
        for (int i = 0; i < 6; ++i) {
            const int link = chain.body({0.3 * i + 0.15, 2, 0}, i % 2 ? 0.5 : 40);
            chain.joint({link, i == 0 ? -1 : link - 1, {0.3 * i, 2, 0}, i % 3 == 0 ? 0 : 2, i % 3 == 0 ? 0 : 1, 1e-4});
        }
        if (heldAtBothEnds) chain.joint({5, -1, {1.8, 2, 0}, 3, 0, 0});
        expectAnswersAreTheSolves(chain, {{5, 0}, {2, 3, 4}, {1}});
    }

    // A body held to the world by an anchor at its centre: a push does not move it, a turn
    // turns it, less than it would turn free.
    JointTree tree;
    fighter.build(tree);
    tree.factor();
    JointTree::Block own;
    tree.respond(&other, 1, &own);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(own[r * 6 + c], 0, 1e-9) << r << " " << c;
    for (int d = 3; d < 6; ++d) {
        EXPECT_GT(own[d * 6 + d], 0);
        EXPECT_LT(own[d * 6 + d], fighter.bodies[other].inverseInertia[(d - 3) * 4]);
    }
}

// Held fast to the world by both ends (a fighter gripping a bar with both hands): more hard
// rows than the bodies can move. Any velocity the rows could reach is still reached.
TEST(JointTree, AChainHeldFastToTheWorldAtBothEndsStillSolves) {
    Forest forest(3);
    for (int i = 0; i < 6; ++i) {
        const int link = forest.body({0.3 * i + 0.15, 2, 0}, 2);
        forest.joint({link, i == 0 ? -1 : link - 1, {0.3 * i, 2, 0}, 3, 0, 0});
    }
    forest.joint({5, -1, {1.8, 2, 0}, 3, 0, 0});
    expectExactSolve(forest, true, 1e-6);
}

// Joints that close loops: a ring of four with soft drives, and a chain of hinges hanging from
// the world with a second one hanging from it by two grips (a grab with both hands: the first
// grip joins the two trees, the second closes a loop), its light and heavy links making it
// stiff. Every row is met, loop rows too.
TEST(JointTree, JointsClosingLoopsAreSolvedExactly) {
    Forest ring(4);
    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.3}};
    for (const Vector3& c : corners) ring.body(c, 3);
    for (int i = 0; i < 4; ++i) {
        const Vector3 &a = corners[i], &b = corners[(i + 1) % 4];
        ring.joint({i, (i + 1) % 4, {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}, 0, 3, 1e-3});
    }
    JointTree tree;
    ring.build(tree);
    EXPECT_EQ(tree.loopRowCount(), 6);
    SCOPED_TRACE("ring");
    expectExactSolve(ring, false, 1e-7);

    Forest grip(5);
    for (int chain = 0; chain < 2; ++chain)
        for (int i = 0; i < 5; ++i) {
            const int link = grip.body({chain * 0.2, 2 - 0.3 * i - 0.15, 0}, i % 2 ? 70 : 1.5);
            if (i > 0 || chain == 0)
                grip.joint({link, i == 0 ? -1 : link - 1, {chain * 0.2, 2 - 0.3 * i, 0}, i == 0 ? 0 : 2, i == 0 ? 3 : 1, 1e-3});
        }
    grip.joint({4, 9, {0.1, 0.5, 0}, 0, 0, 0});
    grip.joint({3, 8, {0.1, 0.8, 0}, 0, 0, 0});
    grip.build(tree);
    EXPECT_EQ(tree.loopRowCount(), 3);
    SCOPED_TRACE("grip");
    expectExactSolve(grip, false, 1e-8);
}

// A row dropped after the factor (a drive held at its force limit) leaves the solve and the
// tree's answer to impulses as they would be had it never been added, to the bit (a run held at
// a limit must come out as it did when the trees were built again without the row), rows in the
// middle of a joint and loop rows too, and only its own tree is factored again; its residual is
// not read and its impulse is zero.
TEST(JointTree, ADroppedRowLeavesTheSolveAsIfItHadNeverBeenAdded) {
    Forest forest = fighterShaped(7);
    const int other = forest.body({5, 1, 0}, 3);  // a second tree
    forest.joint({other, -1, {5, 1, 0}, 0, 3, 1e-3});
    forest.joint({6, 0, {-0.2, 0.95, 0}, 0, 3, 1e-3});  // a hand held to the pelvis: a loop
    const std::vector<int> dropped = {forest.firstRowOf(10) + 5, forest.firstRowOf(3) + 3, forest.firstRowOf(3) + 5,
                                      forest.firstRowOf(13) + 4};
    JointTree tree, without;
    forest.build(without, dropped);
    without.factor();
    forest.build(tree);
    tree.factor();
    ASSERT_EQ(tree.loopRowCount(), 6);
    for (int row : dropped) tree.dropRow(row);
    EXPECT_EQ(tree.refactorDropped(), std::vector<int>{tree.treeOf(0)});
    EXPECT_TRUE(tree.refactorDropped().empty());  // nothing new dropped

    const int rows = tree.rowCount(), values = 6 * int(forest.bodies.size());
    std::normal_distribution<double> gauss(0, 1);
    std::vector<double> residual(rows), kept;
    for (int k = 0; k < rows; ++k) {
        residual[k] = gauss(forest.random_);
        if (std::find(dropped.begin(), dropped.end(), k) == dropped.end()) kept.push_back(residual[k]);
    }
    std::vector<double> impulse(rows), velocity(values), expectedImpulse(kept.size()), expectedVelocity(values);
    tree.solve(residual.data(), impulse.data(), velocity.data());
    without.solve(kept.data(), expectedImpulse.data(), expectedVelocity.data());
    for (int i = 0; i < values; ++i) EXPECT_EQ(velocity[i], expectedVelocity[i]) << i;
    for (int k = 0, kk = 0; k < rows; ++k) {
        if (std::find(dropped.begin(), dropped.end(), k) != dropped.end()) {
            EXPECT_EQ(impulse[k], 0) << "dropped row " << k;
            continue;
        }
        EXPECT_EQ(impulse[k], expectedImpulse[kk]) << "row " << k;
        ++kk;
    }

    const std::vector<int> asked = {10, 6, 0, 3};
    std::vector<JointTree::Block> answer(16), expected(16);
    tree.respond(asked.data(), 4, answer.data());
    without.respond(asked.data(), 4, expected.data());
    for (int a = 0; a < 16; ++a)
        for (int c = 0; c < 36; ++c) EXPECT_EQ(answer[a][c], expected[a][c]) << a << " " << c;
}

// A forest factored before and built again with the same joints but new rows (the joint
// projection's next round, on moved poses) keeps its order, and solves as a tree that never
// held it does, to the bit: loops, a second tree and soft rows (still soft) included.
TEST(JointTree, RowsSetAnewAndFactoredAgainSolveAsTheForestBuiltAfresh) {
    Forest forest = fighterShaped(8);
    const int other = forest.body({5, 1, 0}, 3);
    forest.joint({other, -1, {5, 1, 0}, 0, 3, 1e-3});
    forest.joint({6, 0, {-0.2, 0.95, 0}, 0, 3, 1e-3});  // a loop
    JointTree tree, afresh;
    forest.build(tree);
    tree.factor();

    std::normal_distribution<double> shift(0, 0.03);
    for (TestJoint& j : forest.joints) {
        for (double& x : j.anchor) x += shift(forest.random_);
        if (j.softness > 0) j.softness *= 1.5;
    }
    forest.build(afresh);
    afresh.factor();
    forest.build(tree);
    tree.factor();

    const int rows = tree.rowCount(), values = 6 * int(forest.bodies.size());
    std::normal_distribution<double> gauss(0, 1);
    std::vector<double> residual(rows), impulse(rows), velocity(values), expectedImpulse(rows), expectedVelocity(values);
    for (double& r : residual) r = gauss(forest.random_);
    tree.solve(residual.data(), impulse.data(), velocity.data());
    afresh.solve(residual.data(), expectedImpulse.data(), expectedVelocity.data());
    for (int i = 0; i < values; ++i) EXPECT_EQ(velocity[i], expectedVelocity[i]) << i;
    for (int k = 0; k < rows; ++k) EXPECT_EQ(impulse[k], expectedImpulse[k]) << "row " << k;
}

// One tree built again step after step, as the solver builds it: it keeps its order while the
// joints join the same bodies, and orders itself again when a joint moves to another body, or a
// joint to the world gains the hard rows that make it the root, though the numbers of bodies and
// joints stay the same. Each time it solves exactly as a tree built afresh, to the bit, a row
// dropped after the factor too.
TEST(JointTree, ATreeBuiltAgainInAnotherShapeSolvesAsAFreshOne) {
    const Forest fighter = fighterShaped(8);
    Forest moved = fighter;  // the left forearm on the right upper arm
    moved.joints[6].b = 5;
    Forest heldTwice = moved;  // the right foot held to the world by a drive as well
    heldTwice.joint({11, -1, {0.1, 0.08, 0}, 0, 3, 1e-3});
    Forest footHard = heldTwice;  // and then fast: its joint has the most hard rows, the root
    footHard.joints.back() = {11, -1, {0.1, 0.08, 0}, 3, 0, 0};
    const std::vector<Forest> steps = {fighter, fighter, moved, heldTwice, footHard, footHard, fighter};

    JointTree reused;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        Forest forest = steps[step];
        JointTree fresh;
        forest.build(fresh);
        forest.build(reused);
        fresh.factor();
        reused.factor();
        const int droppedRow = forest.firstRowOf(9) + 5;  // a drive of the right thigh
        fresh.dropRow(droppedRow);
        reused.dropRow(droppedRow);
        EXPECT_EQ(reused.refactorDropped(), fresh.refactorDropped());

        const int rows = reused.rowCount(), values = 6 * int(forest.bodies.size());
        std::normal_distribution<double> gauss(0, 1);
        std::vector<double> residual(rows);
        for (double& r : residual) r = gauss(forest.random_);
        std::vector<double> impulse(rows), velocity(values), freshImpulse(rows), freshVelocity(values);
        reused.solve(residual.data(), impulse.data(), velocity.data());
        fresh.solve(residual.data(), freshImpulse.data(), freshVelocity.data());
        for (int k = 0; k < rows; ++k) ASSERT_EQ(impulse[k], freshImpulse[k]) << "row " << k;
        for (int i = 0; i < values; ++i) ASSERT_EQ(velocity[i], freshVelocity[i]) << "body value " << i;
    }
}

}  // namespace
}  // namespace kn::physics
