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
// Joints that would close a loop are refused (their rows stay with the iterations).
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
    static constexpr int kWorld = -1;
    // Two bodies have six degrees of freedom between them: more rows than that are redundant.
    static constexpr int kMaxRowsPerJoint = 6;

    void clear();
    // A body by its inverse mass (1/kg, > 0) and inverse world inertia (row-major 3×3).
    int addBody(double inverseMass, const std::array<double, 9>& inverseInertia);
    // A joint between two bodies (kWorld: nothing the solve moves); its rows follow with
    // addRow. kWorld when it joins no body or would close a loop: add no rows for it then.
    int addJoint(int bodyA, int bodyB);
    // A row of the joint added last (at most kMaxRowsPerJoint; a joint needs one at least).
    // Rows are numbered in the order they are added.
    void addRow(const Row& row);
    int rowCount() const { return int(rows_.size()); }
    int bodyCount() const { return int(bodies_.size()); }

    // Orders and factors the forest; once per step, after the rows are in.
    void factor();
    // The impulses (one per row) and velocity changes (six per body) for the rows' residuals.
    void solve(const double* residual, double* impulse, double* velocityChange);

private:
    // Every block is 6×6: a joint's block has its rows first and, below them, rows that are
    // not there (−1 on the diagonal, coupled to nothing), so that every product is of one
    // fixed size and vectorises.
    using Block = std::array<double, 36>;
    using Vector = std::array<double, 6>;
    struct Body {
        double inverseMass;
        std::array<double, 9> inverseInertia;
        int unionParent;  // for telling loops apart while joints are added
    };
    struct Joint {
        int body[2];  // kWorld for a side that does not move
        int firstRow = 0, rows = 0;
    };
    // A body or a joint of the forest, in the order of elimination.
    struct Node {
        bool isBody;
        int index;        // into bodies_ or joints_
        int parent = -1;  // node
        bool leaf;        // a body without children keeps D = M
        Block dInverse;   // D⁻¹
        Block g;          // G = D⁻¹ H_ip
    };

    struct Visit {
        bool isBody;
        int index, parent;
    };

    static Block inverseMassOf(const Body& b);
    int findSet(int body);
    int hardRows(const Joint& j) const;
    void order();
    // H between a node and its parent (rows: the node's, columns: the parent's).
    Block couplingToParent(const Node& node) const;
    double rowInverseMass(const Row& row, const Joint& joint) const;

    std::vector<Body> bodies_;
    std::vector<Joint> joints_;
    std::vector<Row> rows_;
    std::vector<Node> nodes_;  // leaves first: each node before its parent
    std::vector<Visit> walk_;  // the trees breadth first, roots first
    std::vector<Block> diagonal_;  // H_ii less the children's parts, while factoring
    std::vector<Vector> work_;     // the solve vector, per node
    std::vector<int> nodeOfBody_, nodeOfJoint_;
    std::vector<int> adjacencyStart_, adjacency_, adjacencyFill_;  // the joints on each body
    std::vector<int> rootJoint_, rootHard_;
    std::vector<char> treeDone_;
};

}  // namespace kn::physics
