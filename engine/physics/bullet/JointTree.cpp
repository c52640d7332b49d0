#include "engine/physics/bullet/JointTree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

namespace kn::physics {

namespace {

using Block = std::array<double, 36>;

// The inverse of the leading N×N block of a symmetric positive definite matrix (sign 1), or of
// a negative definite one (sign −1: the inverse of −a, negated), into the same block of out:
// A = L Lᵀ (Cholesky), then A⁻¹ = L⁻ᵀ L⁻¹. A pivot that rounding has taken to zero or below
// is held at a tiny positive value instead of dividing by it. Unrolled whole: the loops' bounds
// become constants, and what is left is the arithmetic. A block whose rows and columns beyond
// N are the identity's (a joint's block below its rows) has those of its inverse too, and the
// leading block's inverse does not depend on them: the terms they would add are exact zeros.
template <int N, int Sign>
void invertLeading(const Block& a, Block& out) {
    constexpr double sign = Sign;
    Block l, x;  // lower halves: nothing above the diagonal is read
    double inverseDiagonal[N];
#pragma GCC unroll 6
    for (int k = 0; k < N; ++k) {
        double pivot = sign * a[k * 6 + k];
#pragma GCC unroll 6
        for (int j = 0; j < k; ++j) pivot -= l[k * 6 + j] * l[k * 6 + j];
        const double d = std::sqrt(std::max(pivot, 1e-30));
        inverseDiagonal[k] = 1 / d;
        l[k * 6 + k] = d;
#pragma GCC unroll 6
        for (int i = k + 1; i < N; ++i) {
            double v = sign * a[i * 6 + k];
#pragma GCC unroll 6
            for (int j = 0; j < k; ++j) v -= l[i * 6 + j] * l[k * 6 + j];
            l[i * 6 + k] = v * inverseDiagonal[k];
        }
    }
    // x = L⁻¹, lower triangular.
#pragma GCC unroll 6
    for (int j = 0; j < N; ++j) {
        x[j * 6 + j] = inverseDiagonal[j];
#pragma GCC unroll 6
        for (int i = j + 1; i < N; ++i) {
            double v = 0;
#pragma GCC unroll 6
            for (int k = j; k < i; ++k) v += l[i * 6 + k] * x[k * 6 + j];
            x[i * 6 + j] = -v * inverseDiagonal[i];
        }
    }
#pragma GCC unroll 6
    for (int i = 0; i < N; ++i)
#pragma GCC unroll 6
        for (int j = 0; j <= i; ++j) {
            double v = 0;
#pragma GCC unroll 6
            for (int k = i; k < N; ++k) v += x[k * 6 + i] * x[k * 6 + j];
            out[i * 6 + j] = out[j * 6 + i] = sign * v;
        }
}

void inverseOfPositiveDefinite(const Block& a, Block& inverse) { invertLeading<6, 1>(a, inverse); }

// Calls f with the number of a joint's rows in the solve (0 to 6) as a constant, so that the
// loops over them below unroll.
template <class F>
void withRows(int rows, F f) {
    switch (rows) {
        case 1: f(std::integral_constant<int, 1>{}); break;
        case 2: f(std::integral_constant<int, 2>{}); break;
        case 3: f(std::integral_constant<int, 3>{}); break;
        case 4: f(std::integral_constant<int, 4>{}); break;
        case 5: f(std::integral_constant<int, 5>{}); break;
        case 6: f(std::integral_constant<int, 6>{}); break;
        default: f(std::integral_constant<int, 0>{}); break;
    }
}

// The inverse of a joint's negative definite block whose first Rows rows are its rows and
// whose others are −1 on the diagonal and coupled to nothing: −1 there too, −0 off the leading
// block, as the whole inversion of the block works them out.
template <int Rows>
void inverseOfJointBlock(const Block& a, Block& inverse) {
    if constexpr (Rows < 6) {
        inverse.fill(-0.0);
        for (int k = Rows; k < 6; ++k) inverse[k * 6 + k] = -1;
    }
    if constexpr (Rows > 0) invertLeading<Rows, -1>(a, inverse);
}

// The products of the factor skip what a joint's missing rows make zero: rows of a coupling
// to a joint beyond its rows, or columns, are zero, and so is every product term with them.
// Each sum starts from +0 and adds the other terms in the same order, so it comes out the
// same to the bit without them (a sum from +0 never is −0, and adding ±0 to it changes
// nothing); the entries of the result that would be sums of zero terms alone are +0.

// out = a·b over the first Inner columns of a and rows of b, for the first Rows rows and
// Columns columns of the result (the rest +0); a row of the result at a time in registers.
template <int Rows, int Inner, int Columns>
void product(const Block& a, const Block& b, Block& out) {
    if constexpr (Rows < 6 || Columns < 6) out.fill(0);
    for (int r = 0; r < Rows; ++r) {
        double row[6] = {};
        for (int k = 0; k < Inner; ++k)
            for (int c = 0; c < 6; ++c) row[c] += a[r * 6 + k] * b[k * 6 + c];
        for (int c = 0; c < Columns; ++c) out[r * 6 + c] = row[c];
    }
}

// out = W·b for a body's W = M⁻¹, whose blocks off the diagonal are zero: the products of
// product(W, b) less the terms that are zero, in the same order; the first Columns columns
// (the rest +0).
template <int Columns>
void inverseMassTimes(double inverseMass, const std::array<double, 9>& inverseInertia, const Block& b, Block& out) {
    if constexpr (Columns < 6) out.fill(0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < Columns; ++c) out[r * 6 + c] = inverseMass * b[r * 6 + c];
    for (int r = 0; r < 3; ++r) {
        double row[6] = {};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 6; ++c) row[c] += inverseInertia[r * 3 + k] * b[(3 + k) * 6 + c];
        for (int c = 0; c < Columns; ++c) out[(3 + r) * 6 + c] = row[c];
    }
}

// out −= aᵀ·b where it is known to be symmetric, over the first Inner rows of a and b, in the
// lower half of the leading Size×Size block (beyond it the product is +0), the only half a
// diagonal block is read by (invertLeading): row r up to its diagonal, each entry's sum over k
// in order, the row's entries side by side so that they vectorise.
template <int Inner, int Size, int R = 0>
void subtractSymmetricProduct(const Block& a, const Block& b, Block& out) {
    if constexpr (R < Size) {
        double v[R + 1] = {};
        for (int k = 0; k < Inner; ++k) {
            const double akr = a[k * 6 + R];
            for (int c = 0; c <= R; ++c) v[c] += akr * b[k * 6 + c];
        }
        for (int c = 0; c <= R; ++c) out[R * 6 + c] -= v[c];
        subtractSymmetricProduct<Inner, Size, R + 1>(a, b, out);
    }
}

// out −= aᵀ·b, column by column as the solve's sweep up does it for one vector: the sum
// aᵀ·b first, then taken off. From aᵀ, so that the product goes a row at a time (each entry's
// sum in that order) and vectorises.
void subtractTransposedProduct(const Block& aTransposed, const Block& b, Block& out) {
    Block sum;
    product<6, 6, 6>(aTransposed, b, sum);
    for (int k = 0; k < 36; ++k) out[k] -= sum[k];
}

// d·y − g·x column by column as the solve's sweep down does it: each term d_rc y_c − g_rc x_c
// added in turn; without y (zero there) the terms are −g_rc x_c, and without x, d_rc y_c. A row
// of the result at a time, each entry's sum in that order.
template <bool WithY, bool WithX>
void downStepWith(const Block& d, const Block* y, const Block& g, const Block* x, Block& out) {
    for (int r = 0; r < 6; ++r) {
        double v[6] = {};
        for (int c = 0; c < 6; ++c) {
            const double drc = d[r * 6 + c], grc = g[r * 6 + c];
            for (int col = 0; col < 6; ++col) {
                if constexpr (WithY && WithX) {
                    v[col] += drc * (*y)[c * 6 + col] - grc * (*x)[c * 6 + col];
                } else if constexpr (WithY) {
                    v[col] += drc * (*y)[c * 6 + col];
                } else if constexpr (WithX) {
                    v[col] -= grc * (*x)[c * 6 + col];
                }
            }
        }
        for (int col = 0; col < 6; ++col) out[r * 6 + col] = v[col];
    }
}

void downStep(const Block& d, const Block* y, const Block& g, const Block* x, Block& out) {
    if (y && x) {
        downStepWith<true, true>(d, y, g, x, out);
    } else if (y) {
        downStepWith<true, false>(d, y, g, x, out);
    } else if (x) {
        downStepWith<false, true>(d, y, g, x, out);
    } else {
        out.fill(0);
    }
}

// The inverse of a symmetric 3×3 matrix, row-major.
std::array<double, 9> inverse3(const std::array<double, 9>& m) {
    const double c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8], c02 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    const double s = 1 / det;
    return {c00 * s, (m[2] * m[7] - m[1] * m[8]) * s, (m[1] * m[5] - m[2] * m[4]) * s,
            c01 * s, (m[0] * m[8] - m[2] * m[6]) * s, (m[2] * m[3] - m[0] * m[5]) * s,
            c02 * s, (m[1] * m[6] - m[0] * m[7]) * s, (m[0] * m[4] - m[1] * m[3]) * s};
}

}  // namespace

void JointTree::clear() {
    bodies_.clear();
    joints_.clear();
    rows_.clear();
    jointOfRow_.clear();
    slotRow_.clear();
    dropped_.clear();
    droppedTrees_.clear();
    droppedJointNodes_.clear();
    loopRows_.clear();
}

int JointTree::addBody(double inverseMass, const std::array<double, 9>& inverseInertia) {
    bodies_.push_back({inverseMass, inverseInertia, int(bodies_.size())});
    return int(bodies_.size()) - 1;
}

int JointTree::findSet(int body) {
    while (bodies_[body].unionParent != body) {
        bodies_[body].unionParent = bodies_[bodies_[body].unionParent].unionParent;
        body = bodies_[body].unionParent;
    }
    return body;
}

int JointTree::addJoint(int bodyA, int bodyB) {
    if (bodyA == kWorld && bodyB == kWorld) return kWorld;
    bool closesLoop = false;
    if (bodyA != kWorld && bodyB != kWorld) {
        const int a = findSet(bodyA), b = findSet(bodyB);
        closesLoop = a == b;
        if (!closesLoop) bodies_[a].unionParent = b;
    }
    joints_.push_back({{bodyA, bodyB}, int(rows_.size()), 0, closesLoop});
    return int(joints_.size()) - 1;
}

void JointTree::addRow(const Row& row) {
    if (joints_.back().closesLoop) loopRows_.push_back({int(rows_.size()), int(joints_.size()) - 1});
    rows_.push_back(row);
    ++joints_.back().rows;
}

// The row's slot moves behind the joint's other rows, which keep their order, and zero
// Jacobians make every product with it an exact zero: so the factor and the solves add the
// same terms in the same order as they would without the row, and work out the same values to
// the bit.
void JointTree::dropRow(int row) {
    if (dropped_[row]) return;
    dropped_[row] = 1;
    rows_[row].onA = rows_[row].onB = Vector6{};
    const int joint = jointOfRow_[row];
    int* first = &slotRow_[joints_[joint].firstRow];
    int* last = first + joints_[joint].rows;
    int* slot = std::find(first, last, row);
    std::rotate(slot, slot + 1, last);
    --joints_[joint].live;
    const int tree = treeOfBody_[joints_[joint].body[0] != kWorld ? joints_[joint].body[0] : joints_[joint].body[1]];
    if (std::find(droppedTrees_.begin(), droppedTrees_.end(), tree) == droppedTrees_.end()) droppedTrees_.push_back(tree);
    if (!joints_[joint].closesLoop) droppedJointNodes_.push_back(nodeOfJoint_[joint]);
}

// A joint's rows are in its own block and in its coupling to its parent and to its children:
// the children's G and parts change, and the blocks of the joint and of every node above it.
// Those are eliminated again, leaves first, each block built afresh from H less its
// children's parts (worked out again from their G) in the order the factor took them off.
const std::vector<int>& JointTree::refactorDropped() {
    refactored_.swap(droppedTrees_);
    droppedTrees_.clear();
    std::sort(refactored_.begin(), refactored_.end());
    if (refactored_.empty()) return refactored_;
    if (childStart_.size() != nodes_.size() + 1) listChildren();
    refactorMark_.resize(nodes_.size(), kUnchanged);
    refactorNodes_.clear();
    auto mark = [&](int node, char change) {
        if (refactorMark_[node] == kUnchanged) refactorNodes_.push_back(node);
        refactorMark_[node] = std::max(refactorMark_[node], change);
    };
    for (int joint : droppedJointNodes_) {
        for (int c = childStart_[joint]; c < childStart_[joint + 1]; ++c) mark(children_[c], kCoupling);
        for (int i = joint; i >= 0; i = nodes_[i].parent) mark(i, kBlock);
    }
    droppedJointNodes_.clear();
    std::sort(refactorNodes_.begin(), refactorNodes_.end());
    for (int i : refactorNodes_) {
        if (refactorMark_[i] == kBlock) {
            startDiagonal(i);
            Block& d = diagonal_[i];
            for (int c = childStart_[i]; c < childStart_[i + 1]; ++c) {
                const Node& child = nodes_[children_[c]];
                takeOffParent(child, couplingToParent(child), d);
            }
        }
        eliminate(i, false);  // its parent is built afresh in its turn
        refactorMark_[i] = kUnchanged;
    }
    factorLoops();
    return refactored_;
}

// Each node's children, in the order of their nodes.
void JointTree::listChildren() {
    const int count = int(nodes_.size());
    childStart_.assign(count + 1, 0);
    for (const Node& n : nodes_)
        if (n.parent >= 0) ++childStart_[n.parent + 1];
    for (int i = 0; i < count; ++i) childStart_[i + 1] += childStart_[i];
    children_.resize(childStart_[count]);
    childFill_.assign(childStart_.begin(), childStart_.end() - 1);
    for (int i = 0; i < count; ++i)
        if (nodes_[i].parent >= 0) children_[childFill_[nodes_[i].parent]++] = i;
}

// W = M⁻¹ of a body, as a block.
JointTree::Block JointTree::inverseMassOf(const Body& b) {
    Block w{};
    for (int k = 0; k < 3; ++k) w[k * 6 + k] = b.inverseMass;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) w[(3 + r) * 6 + 3 + c] = b.inverseInertia[r * 3 + c];
    return w;
}

int JointTree::hardRows(const Joint& j) const {
    int hard = 0;
    for (int k = j.firstRow; k < j.firstRow + j.rows; ++k) hard += rows_[k].softness == 0;
    return hard;
}

double JointTree::rowInverseMass(const Row& row, const Joint& joint) const {
    double k = 0;
    for (int side = 0; side < 2; ++side) {
        if (joint.body[side] == kWorld) continue;
        const Body& b = bodies_[joint.body[side]];
        const Vector6& jac = side == 0 ? row.onA : row.onB;
        for (int c = 0; c < 3; ++c) k += jac[c] * jac[c] * b.inverseMass;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) k += jac[3 + r] * b.inverseInertia[r * 3 + c] * jac[3 + c];
    }
    return k;
}

bool JointTree::shapeChanged() {
    shape_.clear();
    for (const Joint& j : joints_) {
        const bool toTheWorld = j.body[0] == kWorld || j.body[1] == kWorld;
        shape_.push_back({{j.body[0], j.body[1]}, j.closesLoop, toTheWorld ? hardRows(j) : 0});
    }
    if (int(bodies_.size()) == orderedBodies_ && shape_ == orderedShape_) return false;
    orderedBodies_ = int(bodies_.size());
    orderedShape_.swap(shape_);
    return true;
}

// Each tree is walked breadth first from its root; reversed, that puts every node before its
// parent. The root is the joint to the world with the most hard rows, else the tree's first body.
void JointTree::order() {
    const int bodyCount = int(bodies_.size()), jointCount = int(joints_.size());
    adjacencyStart_.assign(bodyCount + 1, 0);
    for (const Joint& j : joints_)
        for (int b : j.body)
            if (b != kWorld && !j.closesLoop) ++adjacencyStart_[b + 1];
    for (int b = 0; b < bodyCount; ++b) adjacencyStart_[b + 1] += adjacencyStart_[b];
    adjacency_.resize(adjacencyStart_[bodyCount]);
    adjacencyFill_.assign(adjacencyStart_.begin(), adjacencyStart_.end() - 1);
    for (int j = 0; j < jointCount; ++j)
        for (int b : joints_[j].body)
            if (b != kWorld && !joints_[j].closesLoop) adjacency_[adjacencyFill_[b]++] = j;

    rootJoint_.assign(bodyCount, -1);
    rootHard_.assign(bodyCount, 0);
    for (int j = 0; j < jointCount; ++j) {
        const int* body = joints_[j].body;
        if (body[0] != kWorld && body[1] != kWorld) continue;
        const int set = findSet(body[0] != kWorld ? body[0] : body[1]), hard = hardRows(joints_[j]);
        if (hard > rootHard_[set]) {
            rootHard_[set] = hard;
            rootJoint_[set] = j;
        }
    }

    nodeOfBody_.assign(bodyCount, -1);
    nodeOfJoint_.assign(jointCount, -1);
    walk_.clear();
    auto visit = [&](bool isBody, int index, int parent) {
        (isBody ? nodeOfBody_ : nodeOfJoint_)[index] = int(walk_.size());
        walk_.push_back({isBody, index, parent});
    };
    treeDone_.assign(bodyCount, 0);
    treeNodes_.clear();  // each tree's stretch of the walk first
    for (int b = 0; b < bodyCount; ++b) {
        const int set = findSet(b);
        if (treeDone_[set]) continue;
        treeDone_[set] = 1;
        std::size_t next = walk_.size();
        treeNodes_.push_back({int(next), 0});
        if (rootJoint_[set] >= 0) {
            visit(false, rootJoint_[set], -1);
        } else {
            visit(true, b, -1);
        }
        for (; next < walk_.size(); ++next) {
            const auto [isBody, index, parent] = walk_[next];
            if (isBody) {
                for (int a = adjacencyStart_[index]; a < adjacencyStart_[index + 1]; ++a)
                    if (nodeOfJoint_[adjacency_[a]] < 0) visit(false, adjacency_[a], int(next));
            } else {
                for (int body : joints_[index].body)
                    if (body != kWorld && nodeOfBody_[body] < 0) visit(true, body, int(next));
            }
        }
        treeNodes_.back().end = int(walk_.size());
    }
    // Reversed, children come first.
    const int count = int(walk_.size());
    treeOfBody_.assign(bodyCount, -1);
    for (std::size_t t = 0; t < treeNodes_.size(); ++t) {
        NodeRange& range = treeNodes_[t];
        for (int i = range.begin; i < range.end; ++i)
            if (walk_[i].isBody) treeOfBody_[walk_[i].index] = int(t);
        range = {count - range.end, count - range.begin};
    }
    nodes_.resize(count);
    for (int i = 0; i < count; ++i) {
        Node& n = nodes_[count - 1 - i];
        n.isBody = walk_[i].isBody;
        n.index = walk_[i].index;
        n.parent = walk_[i].parent < 0 ? -1 : count - 1 - walk_[i].parent;
        n.leaf = true;
    }
    for (Node& n : nodes_)
        if (n.parent >= 0) nodes_[n.parent].leaf = false;

    for (int& node : nodeOfBody_) node = count - 1 - node;  // from the walk's order to the nodes'
    for (int& node : nodeOfJoint_)
        if (node >= 0) node = count - 1 - node;
    diagonal_.resize(count);
    work_.resize(count);
}

const JointTree::Joint& JointTree::jointToParent(const Node& node) const {
    return joints_[node.isBody ? nodes_[node.parent].index : node.index];
}

JointTree::Block JointTree::couplingToParent(const Node& node) const {
    const Node& parent = nodes_[node.parent];
    const Joint& joint = jointToParent(node);
    const int body = node.isBody ? node.index : parent.index;
    const int side = joint.body[0] == body ? 0 : 1;
    Block h{};
    for (int k = 0; k < joint.live; ++k) {
        const Row& row = rows_[slotRow_[joint.firstRow + k]];
        const Vector6& jac = side == 0 ? row.onA : row.onB;
        for (int c = 0; c < 6; ++c) (node.isBody ? h[c * 6 + k] : h[k * 6 + c]) = -jac[c];
    }
    return h;
}

// A forest is ordered again only when its shape changed: from step to step the same joints
// join the same bodies, until one is made, broken or moved.
void JointTree::factor() {
    // Each row in its joint's slot in the order it was added, none dropped yet.
    const int rowCount = int(rows_.size());
    jointOfRow_.resize(rowCount);
    slotRow_.resize(rowCount);
    dropped_.assign(rowCount, 0);
    for (int j = 0; j < int(joints_.size()); ++j) {
        joints_[j].live = joints_[j].rows;
        for (int k = joints_[j].firstRow; k < joints_[j].firstRow + joints_[j].rows; ++k) {
            jointOfRow_[k] = j;
            slotRow_[k] = k;
        }
    }
    if (shapeChanged()) {
        order();
        childStart_.clear();  // listed when a row is first dropped
    }
    droppedTrees_.clear();
    droppedJointNodes_.clear();
    factorNodes(0, int(nodes_.size()));
    factorLoops();
}



void JointTree::factorNodes(int begin, int end) {
    for (int i = begin; i < end; ++i)
        if (!nodes_[i].isBody || !nodes_[i].leaf) startDiagonal(i);  // a leaf body's D⁻¹ is its W
    // Leaves first: each node before its parent.
    for (int i = begin; i < end; ++i) eliminate(i, true);
}

// The diagonal block of H: M for a body; −Γ for a joint, −1 where it has no row.
void JointTree::startDiagonal(int i) {
    const Node& n = nodes_[i];
    Block& d = diagonal_[i];
    d.fill(0);
    if (n.isBody) {
        const Body& b = bodies_[n.index];
        for (int k = 0; k < 3; ++k) d[k * 6 + k] = 1 / b.inverseMass;
        const std::array<double, 9> inertia = inverse3(b.inverseInertia);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) d[(3 + r) * 6 + 3 + c] = inertia[r * 3 + c];
        return;
    }
    // A joint to the world below its body would start from a singular −Γ.
    const Joint& j = joints_[n.index];
    const bool leafToTheWorld = n.parent >= 0 && (j.body[0] == kWorld || j.body[1] == kWorld);
    for (int k = 0; k < 6; ++k) {
        if (k >= j.live) {
            d[k * 6 + k] = -1;
            continue;
        }
        const Row& row = rows_[slotRow_[j.firstRow + k]];
        const double hard = leafToTheWorld ? kRegularisation * rowInverseMass(row, j) : 0;
        d[k * 6 + k] = -(row.softness > 0 ? row.softness : hard);
    }
}

// D_i⁻¹ (D_i complete: the children's parts taken off), then G_i = D_i⁻¹ H_ip and, when
// takeOffParent, D_p −= H_ipᵀ G_i (symmetric). Only a joint's rows couple it: H_ip has a row
// (a column, below a body) per row of the joint, and zeros beyond them.
void JointTree::eliminate(int i, bool takeOffParent) {
    Node& n = nodes_[i];
    // A body without children has D⁻¹ = W, which G below takes from the body itself.
    if (!n.isBody) {
        withRows(joints_[n.index].live, [&](auto rows) { inverseOfJointBlock<rows>(diagonal_[i], n.dInverse); });
    } else if (!n.leaf) {
        inverseOfPositiveDefinite(diagonal_[i], n.dInverse);
    }
    if (n.parent < 0) return;
    const Block h = couplingToParent(n);
    withRows(jointToParent(n).live, [&](auto rows) {
        if (!n.isBody) {
            product<rows, rows, 6>(n.dInverse, h, n.g);
        } else if (n.leaf) {
            inverseMassTimes<rows>(bodies_[n.index].inverseMass, bodies_[n.index].inverseInertia, h, n.g);
        } else {
            product<6, 6, rows>(n.dInverse, h, n.g);
        }
    });
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) n.gTransposed[c * 6 + r] = n.g[r * 6 + c];
    if (takeOffParent) this->takeOffParent(n, h, diagonal_[n.parent]);
}

// D_p −= H_ipᵀ G_i, with H_ip the node's coupling to its parent.
void JointTree::takeOffParent(const Node& node, const Block& h, Block& parentBlock) const {
    withRows(jointToParent(node).live, [&](auto rows) {
        if (node.isBody) {
            subtractSymmetricProduct<6, rows>(h, node.g, parentBlock);
        } else {
            subtractSymmetricProduct<rows, 6>(h, node.g, parentBlock);
        }
    });
}

double JointTree::rowDot(int row, const Joint& joint, const double* perBody) const {
    double sum = 0;
    for (int side = 0; side < 2; ++side) {
        if (joint.body[side] == kWorld) continue;
        const Vector6& jac = side == 0 ? rows_[row].onA : rows_[row].onB;
        const double* x = perBody + 6 * joint.body[side];
        for (int c = 0; c < 6; ++c) sum += jac[c] * x[c];
    }
    return sum;
}

void JointTree::addRowImpulse(int row, const Joint& joint, double impulse, double* perBody) const {
    for (int side = 0; side < 2; ++side) {
        if (joint.body[side] == kWorld) continue;
        const Body& b = bodies_[joint.body[side]];
        const Vector6& jac = side == 0 ? rows_[row].onA : rows_[row].onB;
        double* x = perBody + 6 * joint.body[side];
        for (int c = 0; c < 3; ++c) x[c] += b.inverseMass * jac[c] * impulse;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) x[3 + r] += b.inverseInertia[r * 3 + c] * jac[3 + c] * impulse;
    }
}

// u_l and t_l for each loop row, then S and its Cholesky factor. Loop rows can be all but
// dependent on one another through the trees: two hands gripping one body with the arms
// straight, whose elbows hinge about the line between the shoulders, can widen the grip only
// by the few degrees their shoulders lean off that line (a pivot of 4e-4 of its diagonal).
// Solved as it stands, S then answers the noise of that direction with impulses thousands of
// times its size, the arms whip, and the projection after the step moves them by metres to
// close what that opened. So a pivot is kept at kLoopPivotFloor of its diagonal at least:
// such a direction is closed by that share per solve, and the sweeps and projection rounds,
// each solving afresh against what is still open, close it over a few of them; every
// direction that stands clear of the others (the rest of any loop) is solved exactly.
void JointTree::factorLoops() {
    const int m = int(loopRows_.size());
    if (m == 0) return;
    const int rowCount = int(rows_.size()), values = 6 * int(bodies_.size());
    loopVelocity_.assign(std::size_t(m) * values, 0);
    loopImpulse_.assign(std::size_t(m) * rowCount, 0);
    scratchRows_.resize(rowCount);
    scratchBodies_.resize(values);
    for (int l = 0; l < m; ++l) {
        double* u = &loopVelocity_[std::size_t(l) * values];
        addRowImpulse(loopRows_[l].row, joints_[loopRows_[l].joint], 1, u);
        for (const Joint& j : joints_)
            for (int k = j.firstRow; k < j.firstRow + j.rows; ++k) scratchRows_[k] = j.closesLoop ? 0 : -rowDot(k, j, u);
        solveTrees(scratchRows_.data(), &loopImpulse_[std::size_t(l) * rowCount], scratchBodies_.data());
        for (int c = 0; c < values; ++c) u[c] += scratchBodies_[c];
    }
    schur_.assign(std::size_t(m) * m, 0);
    for (int k = 0; k < m; ++k)
        for (int l = 0; l <= k; ++l) {
            const LoopRow& row = loopRows_[k];
            const double a = rowDot(row.row, joints_[row.joint], &loopVelocity_[std::size_t(l) * values]);
            const double b = rowDot(loopRows_[l].row, joints_[loopRows_[l].joint], &loopVelocity_[std::size_t(k) * values]);
            schur_[k * m + l] = (a + b) / 2;
        }
    for (int k = 0; k < m; ++k) schur_[k * m + k] += rows_[loopRows_[k].row].softness;
    // In place: the lower half becomes L with S = L Lᵀ, its pivots floored as above.
    for (int k = 0; k < m; ++k) {
        const double diagonal = schur_[k * m + k];
        double pivot = diagonal;
        for (int j = 0; j < k; ++j) pivot -= schur_[k * m + j] * schur_[k * m + j];
        const double d = std::sqrt(std::max({pivot, kLoopPivotFloor * diagonal, 1e-30}));
        schur_[k * m + k] = d;
        for (int i = k + 1; i < m; ++i) {
            double v = schur_[i * m + k];
            for (int j = 0; j < k; ++j) v -= schur_[i * m + j] * schur_[k * m + j];
            schur_[i * m + k] = v / d;
        }
    }
}

void JointTree::solve(const double* residual, double* impulse, double* velocityChange) {
    solveTrees(residual, impulse, velocityChange);
    const int m = int(loopRows_.size());
    if (m == 0) return;
    const int rowCount = int(rows_.size()), values = 6 * int(bodies_.size());
    // S Δλ_L = r_L − J_L Δv⁰, by L y = b, then Lᵀ x = y.
    loopResidual_.resize(m);
    for (int k = 0; k < m; ++k) {
        const LoopRow& row = loopRows_[k];
        double v = (dropped_[row.row] ? 0 : residual[row.row]) - rowDot(row.row, joints_[row.joint], velocityChange);
        for (int j = 0; j < k; ++j) v -= schur_[k * m + j] * loopResidual_[j];
        loopResidual_[k] = v / schur_[k * m + k];
    }
    for (int k = m; k-- > 0;) {
        double v = loopResidual_[k];
        for (int i = k + 1; i < m; ++i) v -= schur_[i * m + k] * loopResidual_[i];
        loopResidual_[k] = v / schur_[k * m + k];
    }
    for (int l = 0; l < m; ++l) {
        const double lambda = loopResidual_[l];
        impulse[loopRows_[l].row] = lambda;
        const double* u = &loopVelocity_[std::size_t(l) * values];
        for (int c = 0; c < values; ++c) velocityChange[c] += u[c] * lambda;
        const double* t = &loopImpulse_[std::size_t(l) * rowCount];
        for (const Joint& j : joints_)
            if (!j.closesLoop)
                for (int k = j.firstRow; k < j.firstRow + j.rows; ++k) impulse[k] += t[k] * lambda;
    }
}

// A tree whose rows all lack less than kSettled is left as it is: once a standing fighter's
// contacts have settled, most sweeps find nothing left to do on it.
void JointTree::solveTrees(const double* residual, double* impulse, double* velocityChange) {
    for (const NodeRange& tree : treeNodes_) {
        double largest = 0;
        for (int i = tree.begin; i < tree.end; ++i) {
            const Node& n = nodes_[i];
            if (n.isBody) continue;
            const Joint& j = joints_[n.index];
            const bool noneDropped = j.live == j.rows;
            for (int k = j.firstRow; k < j.firstRow + j.rows; ++k)
                if (noneDropped || !dropped_[k]) largest = std::max(largest, std::abs(residual[k]));
        }
        if (largest > kSettled) {
            solveNodes(tree.begin, tree.end, residual, impulse, velocityChange);
            continue;
        }
        for (int i = tree.begin; i < tree.end; ++i) {
            const Node& n = nodes_[i];
            if (n.isBody) {
                std::fill_n(velocityChange + 6 * n.index, 6, 0.0);
            } else {
                std::fill_n(impulse + joints_[n.index].firstRow, joints_[n.index].rows, 0.0);
            }
        }
    }
}

void JointTree::solveNodes(int begin, int end, const double* residual, double* impulse, double* velocityChange) {
    for (int i = begin; i < end; ++i) {
        const Node& n = nodes_[i];
        Vector& x = work_[i];
        x.fill(0);
        if (!n.isBody) {
            const Joint& j = joints_[n.index];
            if (j.live == j.rows) {  // none dropped: each row in its own slot
                for (int k = 0; k < j.rows; ++k) x[k] = -residual[j.firstRow + k];
                continue;
            }
            for (int k = 0; k < j.rows; ++k) {
                const int row = slotRow_[j.firstRow + k];
                x[k] = dropped_[row] ? 0 : -residual[row];
            }
        }
    }
    // Up each tree: y_p −= G_iᵀ y_i (nothing from a body without children: its y is 0).
    for (int i = begin; i < end; ++i) {
        const Node& n = nodes_[i];
        if (n.parent < 0 || (n.isBody && n.leaf)) continue;
        const Vector x = work_[i];
        Vector sum{};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) sum[c] += n.g[r * 6 + c] * x[r];
        Vector& xp = work_[n.parent];
        for (int c = 0; c < 6; ++c) xp[c] -= sum[c];
    }
    // Down each tree: x_i = D_i⁻¹ y_i − G_i x_p, a column at a time (D⁻¹ is symmetric), each
    // x_i[r] summed in the same order as row by row.
    for (int i = end; i-- > begin;) {
        const Node& n = nodes_[i];
        Vector x{};
        if (n.isBody && n.leaf) {
            const Vector xp = n.parent >= 0 ? work_[n.parent] : Vector{};
            for (int c = 0; c < 6; ++c)
                for (int r = 0; r < 6; ++r) x[r] -= n.gTransposed[c * 6 + r] * xp[c];
        } else {
            const Vector y = work_[i];
            const Vector xp = n.parent >= 0 ? work_[n.parent] : Vector{};
            for (int c = 0; c < 6; ++c)
                for (int r = 0; r < 6; ++r) x[r] += n.dInverse[c * 6 + r] * y[c] - n.gTransposed[c * 6 + r] * xp[c];
        }
        work_[i] = x;
        if (n.isBody) {
            std::copy(x.begin(), x.end(), velocityChange + 6 * n.index);
        } else {
            const Joint& j = joints_[n.index];
            if (j.live == j.rows) {
                std::copy_n(x.begin(), j.rows, impulse + j.firstRow);
            } else {
                for (int k = 0; k < j.rows; ++k) impulse[slotRow_[j.firstRow + k]] = x[k];
            }
        }
    }
}

// For an impulse on body b the tree is solved as for any residual: the free motion W·impulse,
// and the rows on b lacking −J·(that), here for the six unit impulses at once. Only the nodes
// where that residual is (the joints on b), b, and its path to the root carry anything up; down,
// only the nodes between the bodies asked about and the root are needed. Every value is worked
// out as the solve works it out, term by term, less terms that are zero.
void JointTree::respond(const int* bodies, int count, Block* answer) {
    const std::size_t nodeCount = nodes_.size();
    respondMark_.resize(nodeCount, 0);
    respondOnPath_.resize(nodeCount, 0);
    respondPath_.resize(nodeCount);
    respondAnswer_.resize(nodeCount);
    respondNodes_.clear();
    for (int k = 0; k < count; ++k)
        for (int i = nodeOfBody_[bodies[k]]; i >= 0 && !respondMark_[i]; i = nodes_[i].parent) {
            respondMark_[i] = 1;
            respondNodes_.push_back(i);
        }
    std::sort(respondNodes_.begin(), respondNodes_.end(), std::greater<>());  // parents first
    for (int column = 0; column < count; ++column) {
        const int body = bodies[column], bodyNode = nodeOfBody_[body];
        const Block free = inverseMassOf(bodies_[body]);
        // The residuals: J·(W e_d) on each row of the joints on the body, a column per d.
        respondCarrying_.clear();
        for (int a = adjacencyStart_[body]; a < adjacencyStart_[body + 1]; ++a) {
            const Joint& j = joints_[adjacency_[a]];
            const int node = nodeOfJoint_[adjacency_[a]], side = j.body[0] == body ? 0 : 1;
            Block& y = respondPath_[node];
            y.fill(0);
            for (int k = 0; k < j.rows; ++k) {
                const Row& row = rows_[slotRow_[j.firstRow + k]];
                const Vector6& jac = side == 0 ? row.onA : row.onB;
                for (int d = 0; d < 6; ++d) {
                    double dot = 0;
                    for (int c = 0; c < 6; ++c) dot += jac[c] * free[c * 6 + d];
                    y[k * 6 + d] = dot;
                }
            }
            respondOnPath_[node] = 1;
            respondCarrying_.push_back(node);
        }
        // Up: the joints below the body into it, then the body and each node above it into its
        // parent, as the solve's sweep adds them (children in the order of their nodes).
        std::sort(respondCarrying_.begin(), respondCarrying_.end());
        bool bodyCarries = false;
        for (int node : respondCarrying_)
            if (nodes_[node].parent == bodyNode) {
                if (!bodyCarries) respondPath_[bodyNode].fill(0);
                bodyCarries = true;
                subtractTransposedProduct(nodes_[node].gTransposed, respondPath_[node], respondPath_[bodyNode]);
            }
        int i = bodyNode;
        if (bodyCarries) {
            respondOnPath_[i] = 1;
        } else {
            i = nodes_[i].parent;  // a body with nothing below it carries nothing
        }
        for (; i >= 0 && nodes_[i].parent >= 0; i = nodes_[i].parent) {
            const int parent = nodes_[i].parent;
            if (!respondOnPath_[parent]) {
                respondPath_[parent].fill(0);
                respondOnPath_[parent] = 1;
            }
            subtractTransposedProduct(nodes_[i].gTransposed, respondPath_[i], respondPath_[parent]);
        }
        for (int n : respondNodes_) {
            const Node& node = nodes_[n];
            downStep(node.dInverse, respondOnPath_[n] ? &respondPath_[n] : nullptr, node.g,
                     node.parent >= 0 ? &respondAnswer_[node.parent] : nullptr, respondAnswer_[n]);
        }
        for (int k = 0; k < count; ++k) {
            Block& z = answer[k * count + column];
            z = respondAnswer_[nodeOfBody_[bodies[k]]];
            if (bodies[k] == body)
                for (int c = 0; c < 36; ++c) z[c] += free[c];
        }
        for (int node : respondCarrying_) respondOnPath_[node] = 0;
        for (i = bodyNode; i >= 0; i = nodes_[i].parent) respondOnPath_[i] = 0;
    }
    for (int n : respondNodes_) respondMark_[n] = 0;
}

}  // namespace kn::physics
