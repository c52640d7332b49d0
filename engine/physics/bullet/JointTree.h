#pragma once
// The exact solve of the equality rows of a forest of jointed bodies, after D. Baraff,
// "Linear-Time Dynamics using Lagrange Multipliers" (SIGGRAPH 1996).
//
// Each row k of a joint acts on its one or two bodies through its Jacobian J_k (linear, then
// angular part, per body) and has a softness γ_k (0 for a hard row). The impulses Δλ that
// bring every row to its target at once, with the velocity change they cause, solve
//     (J W Jᵀ + Γ) Δλ = r,      Δv = W Jᵀ Δλ,        W = M⁻¹,
// r_k being what row k still lacks: r_k = b_k − J_k·v − γ_k λ_k (b_k its velocity target,
// λ_k its impulse so far). The same solution solves the larger system
//     [  M   −Jᵀ ] [ Δv ]   [  0 ]
//     [ −J   −Γ  ] [ Δλ ] = [ −r ],
// whose blocks sit where the body–joint graph has its nodes and edges: a body touches only its
// joints, a joint only its two bodies (a joint to the world or to a kinematic body, one). On a
// forest, eliminating the nodes from the leaves towards each root creates no fill-in:
//     H = L D Lᵀ,   D_i = H_ii − Σ_children c  H_ic G_c,   G_c = D_c⁻¹ H_cp(c)
// and a solve is one sweep up each tree and one down:
//     up:    y_i = b_i − Σ_children c  G_cᵀ y_c
//     down:  x_i = D_i⁻¹ y_i − G_i x_p(i)
// Body blocks of D are positive definite and joint blocks negative definite, so each is
// factored by Cholesky (of −D for a joint). A leaf joint's block would be its −Γ alone, which
// a hard row leaves singular: so a tree is rooted at a joint to the world when it has one with
// hard rows, and the hard rows of any further joint to the world carry a softness of
// kRegularisation·K_kk (K_kk = J_k W J_kᵀ), so that a tree held fast to the world twice (both
// hands gripping a bar) still solves; every other row is solved as it stands. All in
// double precision: the same solve in float was 2 % off on a fighter.
//
// A joint that would close a loop (a grab between two fighters, a prop held in both hands) is
// solved on top of the trees through the Schur complement of its rows L (exactly, but for
// directions the trees all but hold already: see factorLoops):
//     S = J_L H⁻¹ J_Lᵀ + Γ_L,     S_kl = J_k·u_l + γ_l δ_kl,
// where u_l is the velocity change of a unit impulse on loop row l with the trees answering it
// (u_l = W J_lᵀ + Δv of the tree solve of −J_T W J_lᵀ): m tree solves for m loop rows, once per
// factor. A solve is then one tree solve of the tree rows' residual (Δλ_T⁰, Δv⁰), the small
// dense system  S Δλ_L = r_L − J_L Δv⁰,  and the loops' impulses added with the trees' answer
// to them:  Δv = Δv⁰ + Σ u_l Δλ_l,  Δλ_T = Δλ_T⁰ + Σ t_l Δλ_l  (t_l the tree impulses of u_l).
#include <array>
#include <cstdint>
#include <vector>

namespace kn::physics {

class JointTree {
public:
    using Vector6 = std::array<double, 6>;  // linear (x y z), then angular (x y z)
    struct Row {
        Vector6 onA{}, onB{};  // the Jacobian on each body (onB unused for a joint to the world)
        double softness = 0;   // γ, in the units of K (0: a hard row)
    };
    static constexpr double kRegularisation = 1e-7;
    // A tree whose rows all lack less than this (m/s, rad/s) is not solved again.
    static constexpr double kSettled = 1e-5;
    // Share of its diagonal below which a loop row's pivot is not let fall (see factorLoops):
    // measured on a fighter hanging by both hands from another's, 0.05 still let its arms
    // whip apart by 10–140 mm every few seconds, 0.1 and 0.3 held every anchor within 0.03 mm.
    static constexpr double kLoopPivotFloor = 0.2;
    static constexpr int kWorld = -1;
    // Two bodies have six degrees of freedom between them: more rows than that are redundant.
    static constexpr int kMaxRowsPerJoint = 6;

    void clear();
    // A body by its inverse mass (1/kg, > 0) and inverse world inertia (row-major 3×3).
    int addBody(double inverseMass, const std::array<double, 9>& inverseInertia);
    // A joint between two bodies (kWorld: nothing the solve moves); its rows follow with
    // addRow. kWorld when it joins no body: add no rows for it then.
    int addJoint(int bodyA, int bodyB);
    // A row of the joint added last (at most kMaxRowsPerJoint; a joint needs one at least).
    // Rows are numbered in the order they are added.
    void addRow(const Row& row);
    int rowCount() const { return int(rows_.size()); }
    int bodyCount() const { return int(bodies_.size()); }

    // Orders (when its shape changed since it was last ordered) and factors the forest; once per
    // step, after the rows are in.
    void factor();
    // The impulses (one per row) and velocity changes (six per body) for the rows' residuals.
    void solve(const double* residual, double* impulse, double* velocityChange);
    // Rows of the joints that close loops (solved through S above).
    int loopRowCount() const { return int(loopRows_.size()); }
    // After factor: takes a row out of the solve (a drive held at its force limit): from then on
    // it couples nothing, its residual is not read and its impulse is 0, exactly as if it had
    // never been added. Only its tree changes, and of that only the path from its joint to the
    // root and the joint's children: refactorDropped eliminates those again.
    void dropRow(int row);
    // Factors again what rows dropped since the last factor changed, and the loops; the trees
    // that changed, for the answers worked out on them (respond).
    const std::vector<int>& refactorDropped();

    // After factor: the trees, loops joined into them, numbered 0 … treeCount() − 1.
    int treeCount() const { return int(treeNodes_.size()); }
    int treeOf(int body) const { return treeOfBody_[body]; }
    // How bodies of one tree move when impulses act on them and the tree's rows answer: the
    // blocks of the tree's inverse mass with its joints, W − W Jᵀ (J W Jᵀ + Γ)⁻¹ J W, between
    // every two of `bodies` (all of one tree). answer[a * count + b] is the velocity change of
    // bodies[a] (rows: linear, then angular) per unit impulse on bodies[b] (columns). Loop rows
    // do not answer: what they would add is small beside the trees'.
    using Block = std::array<double, 36>;  // row-major 6×6
    void respond(const int* bodies, int count, Block* answer);

private:
    // Every block is 6×6: a joint's block has its rows first and, below them, rows that are
    // not there (−1 on the diagonal, coupled to nothing), so that every product is of one
    // fixed size and vectorises.
    using Vector = std::array<double, 6>;
    struct Body {
        double inverseMass;
        std::array<double, 9> inverseInertia;
        int unionParent;  // for telling loops apart while joints are added
    };
    struct Joint {
        int body[2];  // kWorld for a side that does not move
        int firstRow = 0, rows = 0;
        bool closesLoop = false;
        int live = 0;  // from the factor on: its rows still in the solve, the first in its slots
    };
    // A body or a joint of the forest, in the order of elimination.
    struct Node {
        bool isBody;
        int index;        // into bodies_ or joints_
        int parent = -1;  // node
        bool leaf;        // a body without children keeps D = M
        Block dInverse;   // D⁻¹ (symmetric; not kept for a leaf body, whose D⁻¹ is its W)
        Block g;          // G = D⁻¹ H_ip
        Block gTransposed;  // Gᵀ: the sweep down reads G by columns, and so vectorises
    };

    struct Visit {
        bool isBody;
        int index, parent;
    };

    static Block inverseMassOf(const Body& b);
    int findSet(int body);
    int hardRows(const Joint& j) const;
    // Whether what order() reads changed since it last ran: the bodies, and each joint's bodies,
    // whether it closes a loop and, to the world, its hard rows (which choose a root).
    bool shapeChanged();
    void order();
    // The joint between a node and its parent.
    const Joint& jointToParent(const Node& node) const;
    // H between a node and its parent (rows: the node's, columns: the parent's).
    Block couplingToParent(const Node& node) const;
    // D_p −= Hᵀ G of a node: its part of its parent's block.
    void takeOffParent(const Node& node, const Block& h, Block& parentBlock) const;
    double rowInverseMass(const Row& row, const Joint& joint) const;
    // J_k·x over six values per body, and x += W J_kᵀ λ.
    double rowDot(int row, const Joint& joint, const double* perBody) const;
    void addRowImpulse(int row, const Joint& joint, double impulse, double* perBody) const;
    // The trees alone: the loop rows' residuals are not read and their impulses not written.
    void solveTrees(const double* residual, double* impulse, double* velocityChange);
    // The same over the nodes [begin, end) alone: whole trees.
    void solveNodes(int begin, int end, const double* residual, double* impulse, double* velocityChange);
    // The diagonal blocks and their elimination over the nodes [begin, end): whole trees.
    void factorNodes(int begin, int end);
    void startDiagonal(int node);
    void eliminate(int node, bool takeOffParent);
    void listChildren();
    void factorLoops();

    std::vector<Body> bodies_;
    std::vector<Joint> joints_;
    std::vector<Row> rows_;
    std::vector<int> jointOfRow_;
    // The row in each place of its joint's block: rows in the order they were added, but those
    // dropped, which follow them.
    std::vector<int> slotRow_;
    std::vector<char> dropped_;            // by row
    std::vector<int> droppedTrees_;        // trees with rows dropped, not yet factored again
    std::vector<int> droppedJointNodes_;   // the nodes of their joints (but loops')
    std::vector<int> refactored_;
    // refactorDropped: what changed at each node, and the nodes to eliminate again.
    enum : char { kUnchanged, kCoupling, kBlock };
    std::vector<char> refactorMark_;
    std::vector<int> refactorNodes_;
    std::vector<int> childStart_, children_, childFill_;  // each node's children
    struct JointShape {
        int body[2];
        bool closesLoop;
        int hardRows;
        friend bool operator==(const JointShape&, const JointShape&) = default;
    };
    std::vector<JointShape> shape_, orderedShape_;  // as built now, and as last ordered
    int orderedBodies_ = -1;
    std::vector<Node> nodes_;  // leaves first: each node before its parent
    std::vector<Visit> walk_;  // the trees breadth first, roots first
    std::vector<Block> diagonal_;  // H_ii less the children's parts, while factoring: its lower half
    std::vector<Vector> work_;     // the solve vector, per node
    std::vector<int> nodeOfBody_, nodeOfJoint_;  // the node of each
    std::vector<int> adjacencyStart_, adjacency_, adjacencyFill_;  // the joints on each body
    std::vector<int> rootJoint_, rootHard_;
    std::vector<char> treeDone_;
    std::vector<int> treeOfBody_;
    struct NodeRange {
        int begin, end;
    };
    std::vector<NodeRange> treeNodes_;  // each tree's nodes, by tree
    // respond: the nodes between the bodies asked about and their root, top down; which of
    // them the impulse's own path to the root passes (by node); a block per node.
    std::vector<int> respondNodes_, respondMark_, respondOnPath_, respondCarrying_;
    std::vector<Block> respondPath_, respondAnswer_;
    int respondStamp_ = 0;

    struct LoopRow {
        int row, joint;
    };
    std::vector<LoopRow> loopRows_;
    std::vector<double> loopVelocity_;  // u_l, six per body, for each loop row l
    std::vector<double> loopImpulse_;   // t_l, one per row, for each loop row l
    std::vector<double> schur_;         // the Cholesky factor of S, m × m, lower
    std::vector<double> scratchRows_, scratchBodies_, loopResidual_;
};

}  // namespace kn::physics
