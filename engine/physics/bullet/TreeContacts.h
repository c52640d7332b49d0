#pragma once
// The contacts of jointed trees, solved on the trees' own answer to them.
//
// Bullet's sweep solves a contact against the one body it touches: a 4 kg shin under a 70 kg
// fighter. The tree solve then passes the shin's impulse on to the whole body, which pulls
// the shin back down, so each sweep stops only the shin's share of the body's fall: after a
// blow of 1e4 N s the feet went on into the floor for many steps and opened the joints by
// half a metre, and a fighter standing still crept along the floor unless the sweeps were
// many. So the contacts and friction rows that touch a tree are taken out of Bullet's sweep
// and solved here by Gauss–Seidel on the tree's inverse mass with its joints,
//     Z = W − W Jᵀ (J W Jᵀ + Γ)⁻¹ J W,
// between every two bodies of a tree that touch something (JointTree::respond: six tree
// solves per such body, once a step). A contact row then sees at once how the whole tree
// gives under it, and how that moves every other contact of the tree. The impulses found
// act on the bodies as Bullet's would, and the tree solve that follows passes them on, so
// the tree rows stay exact; Z only decides how fast the contacts converge, not where to.
// A moving body outside the trees that such a contact touches (a prop under a foot) answers
// with its own inverse mass.
#include "engine/physics/bullet/JointTree.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <vector>

namespace kn::physics {

class TreeContacts {
public:
    // Gauss–Seidel rounds over the contacts in each of the solver's iterations: until no row's
    // velocity changes by more than kSettled (m/s) in a round, at most kMaxRounds. A standing
    // fighter's sixteen contact points on two feet keep trading impulse among themselves below a
    // millimetre a second: settling them to 1e-4 m/s took a quarter of its step (callgrind). A
    // hard landing or blow needs the rounds: at most 8 left a 1e5 N s blow down on a fighter's
    // head opening a joint 60 mm, at 16 it opens none past 0.1 mm; at four in all a 70 kg weight
    // on a sliding 4 kg base bounced it 8 cm off the floor.
    static constexpr int kMaxRounds = 16;
    static constexpr double kSettled = 1e-3;

    // Takes the contact and friction rows between a body of a tree and anything outside that
    // tree (treeBodyOf: the tree body of each solver body, or JointTree::kWorld) out of
    // Bullet's sweeps, which then pass them by; Z for the bodies they touch is worked out at
    // the first solve. After the trees are factored.
    void take(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& contacts, btConstraintArray& frictions,
              const std::vector<int>& treeBodyOf, JointTree& tree);
    // Z is to be worked out again on the trees `changed` (factored again with a drive dropped
    // from them: JointTree::refactorDropped), and what the rows on them make of it: at the next
    // solve, from their factor as it stands then.
    void answerAgain(const std::vector<int>& changed);
    bool empty() const { return rows_.empty(); }
    // Whether Bullet's contact row `contact` was taken (and its friction with it).
    bool took(int contact) const { return rowOfContact_[contact] >= 0; }
    // Rounds over the rows taken; the impulses found then act on their bodies.
    void solve(btAlignedObjectArray<btSolverBody>& bodies, JointTree& tree);
    // The rows back into Bullet's pools, with their impulses, for its write-back.
    void giveBack();

private:
    using Vector6 = JointTree::Vector6;
    using Block = JointTree::Block;  // velocity change of one body (rows) per impulse on another (columns)

    struct Touching {
        int solverBody;
        int treeBody;  // JointTree::kWorld for a body outside the trees
        int firstCoupling = 0, couplings = 0;
        Vector6 velocity{};  // the solver body's velocity change, followed through the rounds
    };
    struct Coupling {
        int other;  // index into touching_: the body that moves
        Block z;    // how it moves per impulse on this one
    };
    // A row's unit impulse on one of its bodies moves a touching body by this.
    struct Push {
        int body;  // into touching_
        Vector6 velocity;
    };
    struct Row {
        btSolverConstraint* pooled;
        btSolverConstraint taken;  // as Bullet built it
        int normal;                // for friction: the row of its contact, else -1
        int body[2];               // into touching_, -1 for a side that does not move
        Vector6 jacobian[2];
        double target, softness, inverseK;
        double impulse, applied;  // so far, and how much of it acts on the bodies already
        int firstPush = 0, pushes = 0;
    };

    int touchingOf(int solverBody, btAlignedObjectArray<btSolverBody>& bodies, const std::vector<int>& treeBodyOf);
    // Where Z, the couplings and pushes it makes go, the rows' groups, and every tree with a
    // touching body marked to be answered.
    void answer(btAlignedObjectArray<btSolverBody>& bodies, JointTree& tree);
    void markUnanswered(int t);
    // Z, the couplings and each row's pushes and K on the trees marked.
    void answerMarked(JointTree& tree);
    // Z between the touching bodies of one tree, into answers_.
    void answerTree(int t, JointTree& tree);
    // A touching body's couplings to the others of its tree, from answers_.
    void couple(int touching, JointTree& tree);
    // A row's pushes, in their place in pushes_, and its K on them.
    void push(Row& r);
    void group();
    int groupOf(int touching);
    // Rounds over the rows groupRows_[first, end) until they settle.
    void settle(int first, int end);
    void addRow(btSolverConstraint& row, int normal, btAlignedObjectArray<btSolverBody>& bodies,
                const std::vector<int>& treeBodyOf);

    std::vector<Touching> touching_;
    std::vector<int> touchingOfSolverBody_;
    std::vector<int> touchingStart_, touchingFill_, touchingByTree_;  // touching_ by tree
    std::vector<int> rowOfContact_;                                    // by Bullet's contact row
    std::vector<Coupling> couplings_;
    std::vector<Row> rows_;
    std::vector<Push> pushes_;
    std::vector<int> answerStart_, treeBodies_;  // Z of each tree's touching bodies, by tree
    std::vector<char> unanswered_;  // by tree: Z to be worked out again
    std::vector<int> unansweredTrees_;
    std::vector<Block> answers_;
    std::vector<int> group_;                                  // union-find over touching_
    std::vector<int> groupStart_, groupFill_, groupRows_;     // the rows by group
};

}  // namespace kn::physics
