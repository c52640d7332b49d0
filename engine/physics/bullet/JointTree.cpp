#include "engine/physics/bullet/JointTree.h"

#include <algorithm>
#include <cmath>

namespace kn::physics {

namespace {

// A = L Lᵀ in place (n × n, row-major; L in the lower triangle). A pivot that rounding has
// taken to zero or below is held at a tiny positive value instead of dividing by it.
void cholesky(double* a, int n) {
    for (int k = 0; k < n; ++k) {
        double pivot = a[k * n + k];
        for (int j = 0; j < k; ++j) pivot -= a[k * n + j] * a[k * n + j];
        const double l = std::sqrt(std::max(pivot, 1e-30));
        a[k * n + k] = l;
        for (int i = k + 1; i < n; ++i) {
            double v = a[i * n + k];
            for (int j = 0; j < k; ++j) v -= a[i * n + j] * a[k * n + j];
            a[i * n + k] = v / l;
        }
    }
}

// x = (L Lᵀ)⁻¹ x, with x taken every `stride` doubles (a column of a row-major matrix).
void choleskySolve(const double* l, int n, double* x, int stride) {
    for (int i = 0; i < n; ++i) {
        double v = x[i * stride];
        for (int j = 0; j < i; ++j) v -= l[i * n + j] * x[j * stride];
        x[i * stride] = v / l[i * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double v = x[i * stride];
        for (int j = i + 1; j < n; ++j) v -= l[j * n + i] * x[j * stride];
        x[i * stride] = v / l[i * n + i];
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
    if (bodyA != kWorld && bodyB != kWorld) {
        const int a = findSet(bodyA), b = findSet(bodyB);
        if (a == b) return kWorld;
        bodies_[a].unionParent = b;
    }
    joints_.push_back({{bodyA, bodyB}, int(rows_.size()), 0});
    return int(joints_.size()) - 1;
}

void JointTree::addRow(const Row& row) {
    rows_.push_back(row);
    ++joints_.back().rows;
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

// Each tree is walked breadth first from its root; reversed, that puts every node before its
// parent. The root is the joint to the world with the most hard rows, else the tree's first body.
void JointTree::order() {
    const int bodyCount = int(bodies_.size()), jointCount = int(joints_.size());
    adjacencyStart_.assign(bodyCount + 1, 0);
    for (const Joint& j : joints_)
        for (int b : j.body)
            if (b != kWorld) ++adjacencyStart_[b + 1];
    for (int b = 0; b < bodyCount; ++b) adjacencyStart_[b + 1] += adjacencyStart_[b];
    adjacency_.resize(adjacencyStart_[bodyCount]);
    std::vector<int> fill(adjacencyStart_.begin(), adjacencyStart_.end() - 1);
    for (int j = 0; j < jointCount; ++j)
        for (int b : joints_[j].body)
            if (b != kWorld) adjacency_[fill[b]++] = j;

    std::vector<int> rootJoint(bodyCount, -1), rootHard(bodyCount, 0);
    for (int j = 0; j < jointCount; ++j) {
        const int* body = joints_[j].body;
        if (body[0] != kWorld && body[1] != kWorld) continue;
        const int set = findSet(body[0] != kWorld ? body[0] : body[1]), hard = hardRows(joints_[j]);
        if (hard > rootHard[set]) {
            rootHard[set] = hard;
            rootJoint[set] = j;
        }
    }

    nodeOfBody_.assign(bodyCount, -1);
    nodeOfJoint_.assign(jointCount, -1);
    nodes_.clear();
    auto visit = [&](bool isBody, int index, int parent) {
        (isBody ? nodeOfBody_ : nodeOfJoint_)[index] = int(nodes_.size());
        nodes_.push_back({isBody, index, parent, isBody ? 6 : joints_[index].rows, 0, 0, 0});
    };
    std::vector<bool> treeDone(bodyCount, false);
    for (int b = 0; b < bodyCount; ++b) {
        const int set = findSet(b);
        if (treeDone[set]) continue;
        treeDone[set] = true;
        std::size_t next = nodes_.size();
        if (rootJoint[set] >= 0) {
            visit(false, rootJoint[set], -1);
        } else {
            visit(true, b, -1);
        }
        for (; next < nodes_.size(); ++next) {
            const Node node = nodes_[next];
            if (node.isBody) {
                for (int a = adjacencyStart_[node.index]; a < adjacencyStart_[node.index + 1]; ++a)
                    if (nodeOfJoint_[adjacency_[a]] < 0) visit(false, adjacency_[a], int(next));
            } else {
                for (int body : joints_[node.index].body)
                    if (body != kWorld && nodeOfBody_[body] < 0) visit(true, body, int(next));
            }
        }
    }

    // Reverse, so that children come first, and lay out the storage.
    const int count = int(nodes_.size());
    std::reverse(nodes_.begin(), nodes_.end());
    std::size_t storage = 0;
    int at = 0;
    for (Node& n : nodes_) n.parent = n.parent < 0 ? -1 : count - 1 - n.parent;
    for (Node& n : nodes_) {
        n.at = at;
        at += n.size;
        n.d = storage;
        storage += std::size_t(n.size) * n.size;
        n.g = storage;
        if (n.parent >= 0) storage += std::size_t(n.size) * nodes_[n.parent].size;
        (n.isBody ? nodeOfBody_ : nodeOfJoint_)[n.index] = int(&n - nodes_.data());
    }
    factors_.assign(storage, 0);
    work_.assign(at, 0);
}

void JointTree::couplingToParent(const Node& node, double* out) const {
    const Node& parent = nodes_[node.parent];
    const Joint& joint = joints_[node.isBody ? parent.index : node.index];
    const int body = node.isBody ? node.index : parent.index;
    const int side = joint.body[0] == body ? 0 : 1;
    for (int k = 0; k < joint.rows; ++k) {
        const Row& row = rows_[joint.firstRow + k];
        const Vector6& jac = side == 0 ? row.onA : row.onB;
        for (int c = 0; c < 6; ++c) {
            if (node.isBody) {
                out[c * joint.rows + k] = -jac[c];
            } else {
                out[k * 6 + c] = -jac[c];
            }
        }
    }
}

void JointTree::factor() {
    order();
    // The diagonal blocks of H: M for a body, −Γ for a joint.
    for (const Node& n : nodes_) {
        double* d = &factors_[n.d];
        if (n.isBody) {
            const Body& b = bodies_[n.index];
            for (int i = 0; i < 3; ++i) d[i * 6 + i] = 1 / b.inverseMass;
            const std::array<double, 9> inertia = inverse3(b.inverseInertia);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) d[(3 + r) * 6 + 3 + c] = inertia[r * 3 + c];
        } else {
            // A joint to the world below its body would start from a singular −Γ.
            const Joint& j = joints_[n.index];
            const bool leafToTheWorld = n.parent >= 0 && (j.body[0] == kWorld || j.body[1] == kWorld);
            for (int k = 0; k < j.rows; ++k) {
                const Row& row = rows_[j.firstRow + k];
                const double hard = leafToTheWorld ? kRegularisation * rowInverseMass(row, j) : 0;
                d[k * j.rows + k] = -(row.softness > 0 ? row.softness : hard);
            }
        }
    }
    // Leaves first: factor D_i, then G_i = D_i⁻¹ H_ip and D_p −= H_ipᵀ G_i.
    std::array<double, 6 * kMaxRowsPerJoint> coupling;
    for (const Node& n : nodes_) {
        double* d = &factors_[n.d];
        const double sign = n.isBody ? 1 : -1;
        if (!n.isBody)
            for (int i = 0; i < n.size * n.size; ++i) d[i] = -d[i];
        cholesky(d, n.size);
        if (n.parent < 0) continue;
        const Node& p = nodes_[n.parent];
        couplingToParent(n, coupling.data());
        double* g = &factors_[n.g];
        std::copy(coupling.begin(), coupling.begin() + n.size * p.size, g);
        for (int c = 0; c < p.size; ++c) {
            choleskySolve(d, n.size, g + c, p.size);
            for (int r = 0; r < n.size; ++r) g[r * p.size + c] *= sign;
        }
        double* dp = &factors_[p.d];
        for (int r = 0; r < p.size; ++r)
            for (int c = 0; c < p.size; ++c) {
                double v = 0;
                for (int k = 0; k < n.size; ++k) v += coupling[k * p.size + r] * g[k * p.size + c];
                dp[r * p.size + c] -= v;
            }
    }
}

void JointTree::solve(const double* residual, double* impulse, double* velocityChange) {
    for (const Node& n : nodes_) {
        double* x = &work_[n.at];
        if (n.isBody) {
            std::fill(x, x + 6, 0.0);
        } else {
            const Joint& j = joints_[n.index];
            for (int k = 0; k < j.rows; ++k) x[k] = -residual[j.firstRow + k];
        }
    }
    // Up each tree: y_p −= G_iᵀ y_i.
    for (const Node& n : nodes_) {
        if (n.parent < 0) continue;
        const Node& p = nodes_[n.parent];
        const double* g = &factors_[n.g];
        const double* x = &work_[n.at];
        double* xp = &work_[p.at];
        for (int c = 0; c < p.size; ++c) {
            double v = 0;
            for (int r = 0; r < n.size; ++r) v += g[r * p.size + c] * x[r];
            xp[c] -= v;
        }
    }
    // The diagonal, then down each tree: x_i = D_i⁻¹ y_i − G_i x_p.
    for (const Node& n : nodes_) {
        double* x = &work_[n.at];
        choleskySolve(&factors_[n.d], n.size, x, 1);
        if (!n.isBody)
            for (int r = 0; r < n.size; ++r) x[r] = -x[r];
    }
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        double* x = &work_[n.at];
        if (n.parent >= 0) {
            const Node& p = nodes_[n.parent];
            const double* g = &factors_[n.g];
            const double* xp = &work_[p.at];
            for (int r = 0; r < n.size; ++r) {
                double v = 0;
                for (int c = 0; c < p.size; ++c) v += g[r * p.size + c] * xp[c];
                x[r] -= v;
            }
        }
        if (n.isBody) {
            std::copy(x, x + 6, velocityChange + 6 * n.index);
        } else {
            std::copy(x, x + n.size, impulse + joints_[n.index].firstRow);
        }
    }
}

}  // namespace kn::physics
