#include "engine/physics/bullet/JointConstraint.h"

namespace kn::physics {

namespace {

// Share of a hard row's position error (anchors, locks, limits) closed per step, through the
// push pass. Measured on a standing twelve-body column at 20 iterations (before the push
// pass): anchors open 7 mm at 0.2, 2.8 mm at 0.5, 1.8 mm at 0.8.
constexpr btScalar kErp = 0.8f;

// The rotation vector (axis · angle, rad) of q, the short way round.
btVector3 rotationVector(btQuaternion q) {
    if (q.w() < 0) q = -q;
    btVector3 v(q.x(), q.y(), q.z());
    btScalar s = v.length();
    if (s < btScalar(1e-9)) return v * 2;
    return v * (2 * btAtan2(s, q.w()) / s);
}

}  // namespace

JointConstraint::JointConstraint(btRigidBody& a) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a) {
    setUserConstraintType(kUserType);
}

JointConstraint::JointConstraint(btRigidBody& a, btRigidBody& b) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b) {
    setUserConstraintType(kUserType);
}

btTransform JointConstraint::worldFrameA() const { return m_rbA.getCenterOfMassTransform() * frameInA; }
btTransform JointConstraint::worldFrameB() const { return m_rbB.getCenterOfMassTransform() * frameInB; }

void JointConstraint::RowSet::add(RowKind kind, int slot, const btVector3& axis, btScalar error, btScalar lower,
                                  btScalar upper, bool speculative) {
    if (count == kMaxRows) return;
    rows[count++] = Row{kind, slot, axis, error, lower, upper, speculative, 0, 0, 0};
}

// A limited axis gets one row against the nearer of its bounds. A bound not yet reached is
// room to move (speculative), so that a part swinging fast stops at the limit instead of
// passing it for a step and springing back.
bool JointConstraint::closedLimit(btScalar low, btScalar high) { return btFabs(high - low) < btScalar(1e-6); }

bool JointConstraint::holdsAnAngle() const {
    const btScalar lows[3] = {settings.lowTwist, -settings.swingY, -settings.swingZ};
    const btScalar highs[3] = {settings.highTwist, settings.swingY, settings.swingZ};
    for (int i = 0; i < 3; ++i)
        if (settings.angular[i] == Motion::Locked || (settings.angular[i] == Motion::Limited && closedLimit(lows[i], highs[i])))
            return true;
    return false;
}

template <class Rows>
void JointConstraint::addLimit(Rows& rows, int slot, const btVector3& axis, btScalar value, btScalar low, btScalar high) {
    if (low > high) std::swap(low, high);
    if (closedLimit(low, high)) {
        rows.add(RowKind::Angular, slot, axis, value - low, -SIMD_INFINITY, SIMD_INFINITY);
    } else if (value > (low + high) / 2) {
        rows.add(RowKind::Angular, slot, axis, value - high, -SIMD_INFINITY, 0, true);
    } else {
        rows.add(RowKind::Angular, slot, axis, value - low, 0, SIMD_INFINITY, true);
    }
}

// held: only the rows that hold a position exactly (see heldRows); the rest are left out,
// and what only they need is not worked out.
template <class Rows>
void JointConstraint::chooseRows(Rows& set, bool held) const {
    // Every axis free and no drive (a cut-off part's joint, hanging from nothing): no rows, and
    // no poses to work out for them.
    auto free = [](Motion m) { return m == Motion::Free; };
    if (std::ranges::all_of(settings.linear, free) && std::ranges::all_of(settings.angular, free) && !settings.drive.active())
        return;
    // A's joint axes only for the angles, which the held rows of most joints do without.
    const btTransform& bodyA = m_rbA.getCenterOfMassTransform();
    const btVector3 originA = bodyA(frameInA.getOrigin());
    const btTransform b = worldFrameB();
    const btMatrix3x3& axesB = b.getBasis();
    set.leverA = originA - m_rbA.getCenterOfMassPosition();
    set.leverB = b.getOrigin() - m_rbB.getCenterOfMassPosition();

    // Linear: the anchor's offset from its rest place, along the joint's B axes.
    const btVector3 offset = originA - b.getOrigin();
    btVector3 limitedOffset(0, 0, 0);
    bool anyLimited = false;
    for (int i = 0; i < 3; ++i) {
        btVector3 n = axesB.getColumn(i);
        if (settings.linear[i] == Motion::Locked)
            set.add(RowKind::Linear, i, n, n.dot(offset), -SIMD_INFINITY, SIMD_INFINITY);
        if (settings.linear[i] == Motion::Limited) {
            limitedOffset += n * n.dot(offset);
            anyLimited = true;
        }
    }
    if (anyLimited && !held) {
        btScalar distance = limitedOffset.length();
        if (distance > btScalar(1e-6))
            set.add(RowKind::Linear, 3, limitedOffset / distance, distance - settings.linearLimit, -SIMD_INFINITY, 0, true);
    }

    // Angular: twist about joint x, then swing about the B frame's y and z.
    if (held && !holdsAnAngle()) return;
    const btMatrix3x3 axesA = bodyA.getBasis() * frameInA.getBasis();
    btQuaternion rotationA;
    axesA.getRotation(rotationA);
    btQuaternion rel = b.getRotation().inverse() * rotationA;
    if (rel.w() < 0) rel = -rel;
    btScalar twistNorm = btSqrt(rel.w() * rel.w() + rel.x() * rel.x());
    btQuaternion twist = twistNorm > btScalar(1e-9) ? btQuaternion(rel.x() / twistNorm, 0, 0, rel.w() / twistNorm)
                                                     : btQuaternion::getIdentity();
    const btScalar twistAngle = 2 * btAtan2(twist.x(), twist.w());
    const btVector3 swing = rotationVector(rel * twist.inverse());
    const btVector3 axes[3] = {axesA.getColumn(0), axesB.getColumn(1), axesB.getColumn(2)};
    const btScalar angles[3] = {twistAngle, swing.y(), swing.z()};
    const btScalar lows[3] = {settings.lowTwist, -settings.swingY, -settings.swingZ};
    const btScalar highs[3] = {settings.highTwist, settings.swingY, settings.swingZ};
    for (int i = 0; i < 3; ++i) {
        if (settings.angular[i] == Motion::Locked)
            set.add(RowKind::Angular, 4 + i, axes[i], angles[i], -SIMD_INFINITY, SIMD_INFINITY);
        if (settings.angular[i] == Motion::Limited && (!held || closedLimit(lows[i], highs[i])))
            addLimit(set, 4 + i, axes[i], angles[i], lows[i], highs[i]);
    }
    if (held) return;

    // Drive: C = rotvec(q_rel · q_t⁻¹) with q_t⁻¹ = target, in the B frame.
    if (settings.drive.active()) {
        const btVector3 c = rotationVector(rel * settings.target);
        for (int i = 0; i < 3; ++i)
            if (settings.angular[i] != Motion::Locked) set.add(RowKind::Drive, 7 + i, axesB.getColumn(i), c[i], 0, 0);
    }
}

// The rows are chosen from the bodies' poses at the start of the solve (see the header).
void JointConstraint::getInfo1(btConstraintInfo1* info) {
    step_.count = 0;
    chooseRows(step_);
    // A slot without a row this step starts from nothing when it comes back.
    std::array<bool, kSlots> used{};
    for (int j = 0; j < step_.count; ++j) used[step_.rows[j].slot] = true;
    for (int slot = 0; slot < kSlots; ++slot)
        if (!used[slot]) lastImpulse_[slot] = 0;

    info->m_numConstraintRows = step_.count;
    info->nub = 0;
}

// Of the rows chooseRows hands over, those that hold a position exactly.
struct JointConstraint::HeldRowWriter {
    HeldRow* out;
    int count = 0;
    btVector3 leverA{0, 0, 0}, leverB{0, 0, 0};
    void add(RowKind kind, int, const btVector3& axis, btScalar error, btScalar lower, btScalar upper, bool = false) {
        if (count == kMaxRows || kind == RowKind::Drive || lower > -SIMD_INFINITY || upper < SIMD_INFINITY) return;
        HeldRow& row = out[count++];
        if (kind == RowKind::Linear) {
            row.linearA = axis;
            row.angularA = leverA.cross(axis);
            row.linearB = -axis;
            row.angularB = -leverB.cross(axis);
        } else {
            row.linearA.setZero();
            row.angularA = axis;
            row.linearB.setZero();
            row.angularB = -axis;
        }
        row.error = error;
    }
};

int JointConstraint::heldRows(HeldRow* out) const {
    HeldRowWriter writer{out};
    chooseRows(writer, true);
    return writer.count;
}

void JointConstraint::getInfo2(btConstraintInfo2* info) {
    const btScalar h = 1 / info->fps;
    for (int j = 0; j < step_.count; ++j) {
        Row& row = step_.rows[j];
        const int s = j * info->rowskip;
        btScalar* j1a = info->m_J1angularAxis + s;
        btScalar* j2a = info->m_J2angularAxis + s;
        btVector3 angularA = row.axis, angularB = -row.axis;
        if (row.kind == RowKind::Linear) {
            btScalar* j1l = info->m_J1linearAxis + s;
            btScalar* j2l = info->m_J2linearAxis + s;
            for (int k = 0; k < 3; ++k) {
                j1l[k] = row.axis[k];
                j2l[k] = -row.axis[k];
            }
            angularA = step_.leverA.cross(row.axis);
            angularB = -step_.leverB.cross(row.axis);
        }
        for (int k = 0; k < 3; ++k) {
            j1a[k] = angularA[k];
            j2a[k] = angularB[k];
        }

        if (row.kind == RowKind::Drive) {
            const JointDrive& d = settings.drive;
            const btScalar denominator = d.positionDamper + h * d.positionSpring;
            row.softness = 1 / (h * denominator);
            row.push = 0;
            info->m_constraintError[s] = -d.positionSpring / denominator * row.error;
            const btScalar maxImpulse = std::isfinite(d.maximumForce) ? d.maximumForce * h : SIMD_INFINITY;
            row.lower = -maxImpulse;
            row.upper = maxImpulse;
        } else {
            // A limit not yet reached leaves room to move this step; an error is closed by
            // kErp of itself per step through the push pass.
            const bool room = row.speculative && ((row.upper == 0 && row.error < 0) || (row.lower == 0 && row.error > 0));
            row.softness = 0;
            info->m_constraintError[s] = room ? -info->fps * row.error : 0;
            row.push = room ? 0 : -kErp * info->fps * row.error;
        }
        info->cfm[s] = 0;
        info->m_lowerLimit[s] = row.lower;
        info->m_upperLimit[s] = row.upper;
        row.impulse = 0;
    }
}

btScalar JointConstraint::warmStart(int row) const {
    const Row& r = step_.rows[row];
    return std::clamp(lastImpulse_[r.slot], r.lower, r.upper);
}

void JointConstraint::setRowImpulse(int row, btScalar impulse) {
    step_.rows[row].impulse = impulse;
    lastImpulse_[step_.rows[row].slot] = impulse;
}

btScalar JointConstraint::anchorGap() const {
    const btTransform b = worldFrameB();
    const btVector3 offset = worldFrameA().getOrigin() - b.getOrigin();
    btScalar locked = 0, limited = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar along = b.getBasis().getColumn(i).dot(offset);
        if (settings.linear[i] == Motion::Locked) locked += along * along;
        if (settings.linear[i] == Motion::Limited) limited += along * along;
    }
    const btScalar past = std::max(btScalar(0), btSqrt(limited) - settings.linearLimit);
    return btSqrt(locked + past * past);
}

btVector3 JointConstraint::force(btScalar h) const {
    btVector3 sum(0, 0, 0);
    for (int j = 0; j < step_.count; ++j)
        if (step_.rows[j].kind == RowKind::Linear) sum += step_.rows[j].axis * step_.rows[j].impulse;
    return sum / h;
}

btVector3 JointConstraint::torque(btScalar h) const {
    btVector3 sum(0, 0, 0);
    for (int j = 0; j < step_.count; ++j)
        if (step_.rows[j].kind != RowKind::Linear) sum += step_.rows[j].axis * step_.rows[j].impulse;
    return sum / h;
}

}  // namespace kn::physics
