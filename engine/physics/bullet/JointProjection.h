#pragma once
// Closing what a step left open of the joints, on the positions alone.
//
// The velocity solve holds every joint exactly, but only to first order: its rows are
// linearised on the poses the step began from, and a body turning by ωh in a step moves its
// anchor off the line by about ½(ωh)²·r. A standing fighter turns slowly and that stays
// below a tenth of a millimetre; a fist hit with a charged punch (50 rad/s, a radian a step),
// or a light link whipping between heavy ones, opens its anchors by centimetres in one step.
//
// So after the integration, each tree of jointed bodies whose held rows (anchors, locked
// axes) stand open past kProjectAbove is moved back onto them: the smallest weighted
// displacement that closes them, to first order,
//     minimise ½ Δxᵀ M' Δx   subject to   C + J Δx = 0,
// which is  Δx = W Jᵀ λ  with  (J W Jᵀ) λ = −C,  W = M'⁻¹:  the same system as the velocity
// solve, with −C in place of the velocity residual, solved exactly by JointTree (loops
// included). C is taken afresh from the moved poses for each round, at most kMaxRounds, and J
// with it (a Newton step on C(x) = 0) while a tree stands open wider than kChordBelow; once
// all are within it, a round keeps the J last factored and solves for the new C alone (a chord
// step): the factor is most of a round's cost, and a chord step leaves open only what is left
// times the share the first round's turn has moved J by, a small share of a millimetre.
// M' weighs every body's shift alike (1 per m²) and its turn by kTurnRadius² (per rad²), not
// by its mass and inertia: any weighting closes the rows, but weighed by mass a light link
// between heavy ones (1 kg between 100 kg) takes the whole correction, and a link that has to
// bridge two anchors drifted closer than its length can only do it by turning, θ ~ √(2δ/r):
// at that fold each Newton round gains only a factor of two or so, and a chain whipping at
// tens of rad/s flew apart. Weighed alike, the heavy links take their share, and turns cost
// more than the shifts they would replace (a lever of 5 cm against a radius of 30 cm), so
// gaps close by shifts, which are exact. Only positions and orientations move: velocities,
// and with them momentum, stay as the solve left them (the centre of mass of a fighter may
// move by as much as a gap, a fraction of a millimetre, as it must to close it).
#include "engine/physics/bullet/JointConstraint.h"
#include "engine/physics/bullet/JointTree.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace kn::physics {

class JointProjection {
public:
    // A tree is moved when one of its held rows is open wider than this (m; a locked angle
    // counts by its turn over kAngleLever), and until all of them are within kProjectedWithin.
    static constexpr btScalar kProjectAbove = 1e-4f;
    static constexpr btScalar kProjectedWithin = 1e-5f;
    static constexpr btScalar kAngleLever = 0.1f;
    static constexpr double kTurnRadius = 0.3;  // m, see above
    static constexpr int kMaxRounds = 3;
    // Further rounds for the trees still open wider than kChordBelow after those: a fighter
    // driven into the floor by a blow of 1e5 N·s, its parts scattered by metres where the floor
    // stopped each, stood 7 to 24 mm open after three; a sixth round closed it.
    static constexpr int kTornRounds = 5;
    // A round after the first whose trees all stand within this (m, as kProjectAbove) solves
    // on the Jacobians of the last factor instead of factoring them afresh (see above).
    static constexpr btScalar kChordBelow = 1e-3f;

    // Weight of a pinned body's shift against an unpinned one's (see project).
    static constexpr double kPinnedShift = 1e-6;

    // After the bodies have been integrated: closes the held rows of every joint of ours. The
    // pinned bodies keep their centres (their shifts weigh 1/kPinnedShift as much) and only
    // turn, so that their neighbours come to them.
    void project(btDiscreteDynamicsWorld& world, const std::vector<const btRigidBody*>& pinned = {});

private:
    struct Held {
        JointConstraint* joint;
        int a, b;  // body indices here, -1 for a side the projection does not move
    };
    // The joints of ours and their moving bodies (as indices into bodies_), and which trees of
    // them stand open.
    void gather(btDiscreteDynamicsWorld& world, const std::vector<const btRigidBody*>& pinned);
    // One round on the open trees; whether any of their rows was still open past `within`.
    // Again (after a first round this step): a chord step when every tree is within
    // kChordBelow.
    bool round(btScalar within, bool again);
    void chordRound();
    void solveAndMove();
    int bodyIndex(btRigidBody& body);
    int findSet(int body);

    std::vector<btRigidBody*> bodies_;
    std::vector<int> set_;
    std::vector<char> open_;  // by set: this tree is being moved
    std::vector<char> pinned_;  // by body
    std::vector<Held> joints_;
    JointTree tree_;
    std::vector<int> treeBody_;  // by body index, in the tree being solved
    std::vector<double> residual_, impulse_, displacement_;
    std::vector<int> factoredRow_;  // by joint: its first row in the last factor, -1 for none
    // This round's held rows, kMaxRows places for each joint, and how many each has (0 for
    // the joints of trees not being moved).
    std::vector<JointConstraint::HeldRow> held_;
    std::vector<int> heldCount_;
    JointConstraint::HeldRow* heldOf(std::size_t joint) { return &held_[joint * JointConstraint::kMaxRows]; }
    std::vector<btScalar> widest_;  // by set
};

}  // namespace kn::physics
