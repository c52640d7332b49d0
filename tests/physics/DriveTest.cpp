// The slerp drive: its response against the damped oscillator it stands for, its target
// convention, and ragdoll-like chains held up by it.
#include "CapsuleLink.h"
#include "PhysicsFixture.h"

#include <cmath>

namespace kn::test {
namespace {

constexpr float kRelease = 30 * kDegToRad;

// The angle of a rotation about x (rad), for bodies that only turn about x.
float angleAboutX(Quat q) { return 2 * std::atan2(q.x, q.w); }

// Largest excursion past the target, as a share of the release error.
float overshoot(const std::vector<float>& error, float release) {
    float most = 0;
    for (float e : error) most = std::max(most, -e / release);
    return most;
}

// Time until the error stays within 5 % of the release error. A ringing response crosses that
// band at one of its peaks, so a small change of damping moves the crossing by half a period;
// its decay rate σ, fitted through the peaks, gives the settling time ln(20)/σ instead.
float settlingTime(const std::vector<float>& error, float release, float h) {
    std::vector<std::pair<double, double>> peaks;  // (t, ln|peak|)
    for (std::size_t n = 1; n + 1 < error.size(); ++n) {
        const float a = std::abs(error[n]);
        if (a > std::abs(error[n - 1]) && a >= std::abs(error[n + 1]) && a > 0.01f * std::abs(release))
            peaks.emplace_back((n + 1) * h, std::log(a / std::abs(release)));
    }
    if (peaks.size() >= 2) {
        double st = 0, sy = 0, stt = 0, sty = 0;
        for (auto [t, y] : peaks) {
            st += t, sy += y, stt += t * t, sty += t * y;
        }
        const double k = double(peaks.size());
        const double slope = (k * sty - st * sy) / (k * stt - st * st);
        return float(std::log(20.0) / -slope);
    }
    for (int n = int(error.size()) - 1; n >= 0; --n)
        if (std::abs(error[n]) > 0.05f * std::abs(release)) return (n + 1) * h;
    return 0;
}

// The drive made implicit over a step h, as the solver solves it (backward Euler):
//   ω' = (I ω − h k C) / (I + h c + h² k),   C' = C + h ω'
std::vector<float> backwardEuler(float k, float c, float inertia, float h, float c0, int steps) {
    std::vector<float> error;
    float C = c0, w = 0;
    for (int n = 0; n < steps; ++n) {
        w = (inertia * w - h * k * C) / (inertia + h * c + h * h * k);
        C += h * w;
        error.push_back(C);
    }
    return error;
}

// The continuous damped oscillator I C'' + c C' + k C = 0 from rest at c0, sampled every h.
std::vector<float> continuous(float k, float c, float inertia, float h, float c0, int steps) {
    const double w0 = std::sqrt(k / inertia), zeta = c / (2 * std::sqrt(k * inertia));
    std::vector<float> error;
    for (int n = 1; n <= steps; ++n) {
        const double t = n * h;
        double e;
        if (zeta < 1) {
            const double wd = w0 * std::sqrt(1 - zeta * zeta);
            e = std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
        } else {  // overdamped: two decaying modes from rest
            const double s = w0 * std::sqrt(zeta * zeta - 1), r1 = -zeta * w0 + s, r2 = -zeta * w0 - s;
            e = (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
        }
        error.push_back(float(e * c0));
    }
    return error;
}

struct DriveCase {
    float spring, damper;
};
const DriveCase kDriveCases[] = {{500, 5}, {500, 50}, {5000, 20}, {5000, 300}, {60000, 60}, {60000, 1000}};

// Twelve capsules end to end, each joined to the one before; the first joined to the world.
struct Chain {
    std::vector<RigidBody*> parts;
    std::vector<D6Joint*> joints;
};

class Drive : public PhysicsTest {
protected:
    // A box joined to the world at its centre (linear motion locked, turning free, no gravity,
    // so that only the drive acts), released 30° from its target about x. The error about x
    // after each of `steps` steps of length h.
    std::vector<float> release(const DriveCase& d, float h, int steps, float& inertia) {
        world.setGravity(Vec3(0));
        RigidBody& body = box("part", Vec3(0, 1, 0), Vec3(0.3f, 0.8f, 0.3f), 6);
        body.maxAngularVelocity = 1000;  // a stiff spring released 30° turns faster than parts may
        auto& joint = body.object().addComponent<D6Joint>();
        joint.xMotion = joint.yMotion = joint.zMotion = Motion::Locked;
        joint.slerpDrive = {d.spring, d.damper};
        world.stepWorld(h);  // the joint takes its frames: this pose is the rest pose
        inertia = body.inertiaTensor().x;
        joint.targetRotation = inverse(angleAxis(kRelease * kRadToDeg, kRight));
        std::vector<float> error;
        for (int n = 0; n < steps; ++n) {
            world.stepWorld(h);
            error.push_back(angleAboutX(body.rotation()) - kRelease);
        }
        engine.destroy(body.object());
        return error;
    }

    // A box hanging by a locked anchor from the world, or from a turned kinematic body, on a joint
    // whose axes are turned off the part's own (no gravity).
    struct PartOnJoint {
        RigidBody& part;
        RigidBody& parent;
        D6Joint& joint;
    };
    PartOnJoint partOnJoint(Quat start, bool connected) {
        world.setGravity(Vec3(0));
        RigidBody& part = box("part", Vec3(0, 2, 0), Vec3(0.2f, 0.5f, 0.3f), 3, start);
        RigidBody& parent = box("parent", Vec3(3, 4, 0), Vec3(0.4f), 5, E(20, -50, 10));
        parent.setKinematic(true);
        auto& joint = part.object().addComponent<D6Joint>();
        joint.axis = Vec3(0, 0, 1);
        joint.secondaryAxis = Vec3(1, 0, 0);
        joint.anchor = Vec3(0, 0.25f, 0);
        joint.xMotion = joint.yMotion = joint.zMotion = Motion::Locked;
        if (connected) joint.connectedBody = &parent;
        return {part, parent, joint};
    }

    // rootFree: the first joint leaves linear motion free, as a fighter's root joint does.
    Chain makeChain(Vec3 origin, Vec3 direction, float spring, float damper, bool rootFree) {
        Chain chain;
        const float length = 0.3f;
        for (int i = 0; i < 12; ++i) {
            Object& o = engine.createObject("link" + std::to_string(i));
            Engine::BuildScope scope(engine);
            o.transform().setPose(origin + direction * (length * (i + 0.5f)), fromToRotation(kRight, direction));
            auto [body, joint] = addCapsuleLink(o, {.axis = 0,
                                                    .length = length,
                                                    .mass = i == 0 ? 8.0f : 3.0f,
                                                    .anchor = Vec3(-length / 2, 0, 0),
                                                    .parent = i > 0 ? chain.parts.back() : nullptr,
                                                    .linearLocked = i > 0 || !rootFree,
                                                    .drive = {spring, damper}});
            chain.parts.push_back(&body);
            chain.joints.push_back(&joint);
        }
        return chain;
    }

    // The widest gap between the two anchors of any joint between two links.
    float widestJointGap() {
        float widest = 0;
        for (const DebugJoint& j : world.debugView().joints)
            if (static_cast<const D6Joint*>(j.joint)->connectedBody)
                widest = std::max(widest, glm::length(j.bodyAnchor - j.connectedAnchor));
        return widest;
    }

    // Twelve capsules shaped and weighed as a fighter, built upright under `container` (its
    // pose places them), every joint with the same drive; the root's joint, first, joins the
    // pelvis to the world with linear motion free. Bodies and joints in that order.
    struct FighterShape {
        std::vector<RigidBody*> bodies;
        std::vector<D6Joint*> joints;
    };
    FighterShape fighterShape(Object& container, const JointDrive& drive) {
        struct Part {
            const char* name;
            int parent;     // index, -1: the world
            Vec3 position;  // of the part's centre; its joint sits at its top end
            float length, mass;
        };
        static const Part parts[] = {
            {"Root", -1, {0, 1.0f, 0}, 0.2f, 10},       {"Body_Lower", 0, {0, 1.2f, 0}, 0.2f, 8},
            {"Body_Upper", 1, {0, 1.45f, 0}, 0.3f, 12}, {"Head", 2, {0, 1.72f, 0}, 0.24f, 5},
            {"Arm_Left", 2, {-0.3f, 1.45f, 0}, 0.3f, 2.5f}, {"Arm_Right", 2, {0.3f, 1.45f, 0}, 0.3f, 2.5f},
            {"Hand_Left", 4, {-0.3f, 1.15f, 0}, 0.3f, 1.5f}, {"Hand_Right", 5, {0.3f, 1.15f, 0}, 0.3f, 1.5f},
            {"Leg_Left", 0, {-0.12f, 0.7f, 0}, 0.4f, 7},  {"Leg_Right", 0, {0.12f, 0.7f, 0}, 0.4f, 7},
            {"Foot_Left", 8, {-0.12f, 0.3f, 0}, 0.4f, 4}, {"Foot_Right", 9, {0.12f, 0.3f, 0}, 0.4f, 4},
        };
        FighterShape shape;
        for (const Part& p : parts) {
            Engine::BuildScope scope(engine);
            Object& o = object(p.name, p.position, kIdentity, &container);
            auto [body, joint] = addCapsuleLink(o, {.length = p.length,
                                                    .mass = p.mass,
                                                    .anchor = Vec3(0, p.length / 2, 0),
                                                    .parent = p.parent >= 0 ? shape.bodies[p.parent] : nullptr,
                                                    .linearLocked = p.parent >= 0,
                                                    .drive = drive});
            shape.bodies.push_back(&body);
            shape.joints.push_back(&joint);
        }
        return shape;
    }
};

TEST_F(Drive, FollowsTheBackwardEulerOscillatorAtTheGameStep) {
    for (const DriveCase& d : kDriveCases) {
        SCOPED_TRACE(testing::Message() << "spring " << d.spring << " damper " << d.damper);
        float inertia = 0;
        const int steps = 150;
        auto sim = release(d, kStep, steps, inertia);
        auto model = backwardEuler(d.spring, d.damper, inertia, kStep, -kRelease, steps);
        float worst = 0;
        for (int n = 0; n < steps; ++n) worst = std::max(worst, std::abs(sim[n] - model[n]));
        EXPECT_LT(worst, 0.01f * kRelease);
        EXPECT_NEAR(overshoot(sim, -kRelease), overshoot(model, -kRelease), std::max(0.1f * overshoot(model, -kRelease), 0.005f));
        const float settleModel = settlingTime(model, -kRelease, kStep);
        EXPECT_NEAR(settlingTime(sim, -kRelease, kStep), settleModel, std::max(0.1f * settleModel, kStep));
    }
}

// Backward Euler damps by about h·ω₀/2 of damping ratio; at h·ω₀ = 0.01 that is gone.
TEST_F(Drive, ApproachesTheContinuousOscillatorAtAFineStep) {
    for (const DriveCase& d : kDriveCases) {
        SCOPED_TRACE(testing::Message() << "spring " << d.spring << " damper " << d.damper);
        float inertia = 6.0f / 12 * (0.8f * 0.8f + 0.3f * 0.3f);  // the oscillator's box about x
        const float h = std::min(0.001f, 0.01f / std::sqrt(d.spring / inertia));
        const int steps = int(2.0f / h);
        auto sim = release(d, h, steps, inertia);
        auto model = continuous(d.spring, d.damper, inertia, h, -kRelease, steps);
        const float over = overshoot(model, -kRelease);
        EXPECT_NEAR(overshoot(sim, -kRelease), over, std::max(0.1f * over, 0.005f));
        const float settle = settlingTime(model, -kRelease, h);
        EXPECT_NEAR(settlingTime(sim, -kRelease, h), settle, 0.1f * settle);
    }
}

// A target of Inverse(q) turns the part by q in the joint frame: the body settles at
// R0 · F · q · F⁻¹ (R0 its rotation when the joint took its frames, F the joint frame).
TEST_F(Drive, ATargetOfInverseQTurnsThePartByQ) {
    struct Case {
        const char* name;
        Quat q;
        bool connected;  // joined to a (kinematic, turned) body instead of the world
    };
    const Case cases[] = {
        {"E(30,0,0)", E(30, 0, 0), false}, {"E(0,45,0)", E(0, 45, 0), false},
        {"E(10,-20,60)", E(10, -20, 60), false}, {"150 degrees", E(0, 150, 0), false},
        {"E(-40,0,20) on a body", E(-40, 0, 20), true}, {"170 degrees on a body", angleAxis(170, Vec3(1, 1, 0)), true},
    };
    for (auto [name, q, connected] : cases) {
        SCOPED_TRACE(name);
        const Quat start = E(0, 30, 0);
        auto [part, parent, joint] = partOnJoint(start, connected);
        joint.slerpDrive = {20000, 600};
        step();
        joint.targetRotation = inverse(q);
        step(150);
        const Quat frame = glm::quat_cast(glm::mat3(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)));
        EXPECT_LT(angleBetween(part.rotation(), start * frame * q * inverse(frame)), 0.5f);
        engine.destroy(part.object());
        engine.destroy(parent.object());
    }
}

// A drive given its pose target holds the part as it stands, whatever the joint's axes and
// whether it joins the world or a turned body: a part swung out by hand and then driven stiffly
// stays put.
TEST_F(Drive, APoseTargetHoldsThePartWhereItStands) {
    struct Case {
        const char* name;
        Vec3 spin;  // rad/s, for a fifth of a second with the drive off
        bool connected;
    };
    const Case cases[] = {{"to the world", Vec3(6, 0, 3), false}, {"on a body", Vec3(-3, 6, 4), true}};
    for (auto [name, spin, connected] : cases) {
        SCOPED_TRACE(name);
        auto [part, parent, joint] = partOnJoint(E(0, 30, 0), connected);
        step();
        part.setAngularVelocity(spin);
        step(10);
        part.setAngularVelocity(Vec3(0));
        const Quat swung = part.rotation();
        ASSERT_GT(angleBetween(swung, E(0, 30, 0)), 20);
        joint.targetRotation = joint.poseTarget();
        joint.slerpDrive = {20000, 600};
        step(50);
        EXPECT_LT(angleBetween(part.rotation(), swung), 0.5f);
        engine.destroy(part.object());
        engine.destroy(parent.object());
    }
}

// Twelve links standing on the floor as a fighter stands: the root joined to the world with
// linear motion free, every joint's drive holding the column up against gravity.
TEST_F(Drive, AChainOfTwelveHoldsItsPoseWithItsJointsShut) {
    floor();
    Chain chain = makeChain(Vec3(0, 0.05f, 0), kUp, 60000, 1000, true);
    float widest = 0;
    for (int n = 0; n < 250; ++n) {
        step();
        if (n >= 25) widest = std::max(widest, widestJointGap());
    }
    EXPECT_LT(widest, 0.005f);
    const Vec3 top = chain.parts.back()->position();
    EXPECT_NEAR(top.x, 0, 0.01f);
    EXPECT_NEAR(top.y, 0.3f * 11.5f, 0.03f);
    for (RigidBody* part : chain.parts) {
        EXPECT_LT(angleBetween(part->rotation(), fromToRotation(kRight, kUp)), 2.0f);
        EXPECT_LT(glm::length(part->velocity()), 0.01f);
    }
}

// A drive with a maximum force pulls with no more than that, however far its target: a 6 kg
// box released 90 degrees from its target turns as that torque alone would turn it.
TEST_F(Drive, AMaximumForceBoundsTheDrivesTorque) {
    world.setGravity(Vec3(0));
    RigidBody& body = box("part", Vec3(0, 1, 0), Vec3(0.3f, 0.8f, 0.3f), 6);
    body.maxAngularVelocity = 1000;
    auto& joint = body.object().addComponent<D6Joint>();
    joint.xMotion = joint.yMotion = joint.zMotion = Motion::Locked;
    const float limit = 20;
    joint.slerpDrive = {30000, 300, limit};
    step();
    const float inertia = body.inertiaTensor().x;
    joint.targetRotation = inverse(angleAxis(90, kRight));
    for (int n = 1; n <= 8; ++n) {  // 0.7 of the 90 degrees turned, the spring still past its limit
        step();
        SCOPED_TRACE(testing::Message() << "step " << n);
        EXPECT_LE(glm::length(joint.currentTorque()), limit * 1.001f);
        EXPECT_NEAR(body.angularVelocity().x, limit * kStep * n / inertia, 0.01f * limit * kStep * n / inertia);
    }
}

// Held out sideways four of the links bend under their weight but stay joined. Converged,
// the drives would hold the tip within 2 mm; the iterations leave it about 3 cm low.
TEST_F(Drive, AnArmHeldOutStaysJoinedAndNearlyStraight) {
    Chain chain = makeChain(Vec3(0, 3, 0), kRight, 60000, 1000, false);
    for (RigidBody* part : std::vector(chain.parts.begin() + 4, chain.parts.end())) engine.destroy(part->object());
    step(150);
    EXPECT_LT(widestJointGap(), 0.005f);
    const Vec3 tip = chain.parts[3]->position();
    EXPECT_NEAR(tip.x, 0.3f * 3.5f, 0.01f);
    EXPECT_NEAR(tip.y, 3, 0.04f);
}

// A fighter-shaped tree of twelve parts of 1.5 to 10 kg (root, torso, head, arms, hands,
// legs, feet), every drive on one of the game's spring and damper pairs, falling free while
// snapped into a curl and back: it must stay joined and calm down.
TEST_F(Drive, TheGamesDrivesStayStableOnAFighterShapedTree) {
    // The rig's presets, the getting-up ramp's end (root spring back at 60000 on damper 500),
    // and the softest and stiffest ends of the range.
    const DriveCase cases[] = {{60000, 1000}, {30000, 1000}, {15000, 1000}, {5000, 500}, {1500, 250},
                               {500, 100},    {500, 50},     {60000, 500},  {500, 1000}};
    for (auto [spring, damper] : cases) {
        SCOPED_TRACE(testing::Message() << "spring " << spring << " damper " << damper);
        Object& fighter = engine.createObject("Player_Container");
        fighter.transform().localPosition = Vec3(0, 30, 0);
        const auto [bodies, joints] = fighterShape(fighter, {spring, damper});
        step();
        float fastest = 0;
        for (int n = 0; n < 150; ++n) {
            const Quat curl = n < 50 ? E(30, 0, 10) : n < 100 ? E(-30, 20, 0) : kIdentity;  // and back
            for (D6Joint* j : joints) j->targetRotation = inverse(curl);
            step();
            for (RigidBody* b : bodies) fastest = std::max(fastest, glm::length(b->angularVelocity()));
            // A stiff drive snaps its part through the whole angle in a step or two, faster than
            // the anchors follow: they open by centimetres for a moment, never more.
            ASSERT_LT(widestJointGap(), 0.5f) << "step " << n;
        }
        EXPECT_TRUE(std::isfinite(fastest));
        step(100);
        EXPECT_LT(widestJointGap(), 0.005f);
        for (RigidBody* b : bodies) EXPECT_LT(glm::length(b->angularVelocity() - bodies[0]->angularVelocity()), 0.5f);
        engine.destroy(fighter);
        step();
    }
}

// Three fighter-shaped trees lying across each other on the floor, each root's drive limited
// and turned far from its target in every axis: each step the trees take all three of a root's
// rows past the limit, hold them there and are built again without them, which numbers their
// bodies afresh, and the contacts between the trees and with the floor are worked out again on
// the new numbering. (Worked out on the old one, a contact answered as another tree's body
// would: the pile was thrown up to 270 m and opened its joints by up to 28 cm.)
TEST_F(Drive, ALimitedRootPullingUnderAPileOfTreesThrowsNoneOfThemOrOpensAJoint) {
    floor();
    for (float limit : {20.0f, 100.0f}) {
        SCOPED_TRACE(limit);
        std::vector<Object*> pile;
        std::vector<FighterShape> trees;
        for (int t = 0; t < 3; ++t) {
            Object& fighter = engine.createObject("Player_Container");
            fighter.transform().localPosition = Vec3(0.35f * t, 0.07f + 0.13f * t, 1);
            fighter.transform().localRotation = E(-90, 0, 0);
            trees.push_back(fighterShape(fighter, {5000, 500}));
            trees.back().joints[0]->slerpDrive = {60000, 500, limit};
            pile.push_back(&fighter);
        }
        step();
        for (FighterShape& tree : trees) tree.joints[0]->targetRotation = inverse(E(80, 70, 60));
        float widest = 0, highest = 0;
        for (int n = 0; n < 200; ++n) {
            step();
            widest = std::max(widest, widestJointGap());
            for (FighterShape& tree : trees)
                for (RigidBody* b : tree.bodies) highest = std::max(highest, b->position().y);
        }
        EXPECT_LT(widest, 0.001f);
        EXPECT_LT(highest, 1.0f);  // the pile stands 0.5 m high
        for (Object* fighter : pile) engine.destroy(*fighter);
        step();
    }
}

// The fighters' root: joined to the world with linear motion free, its drive alone keeps the
// pelvis upright while it falls, lands and is knocked.
TEST_F(Drive, ARootJointToTheWorldHoldsAPelvisUpright) {
    floor();
    Object& pelvis = object("Root", Vec3(0, 1, 0));
    RigidBody* body;
    D6Joint* joint;
    {
        Engine::BuildScope scope(engine);
        auto& capsule = pelvis.addComponent<CapsuleCollider>();
        capsule.radius = 0.15f;
        capsule.height = 0.5f;
        capsule.direction = 0;
        body = &pelvis.addComponent<RigidBody>();
        body->mass = 10;
        joint = &pelvis.addComponent<D6Joint>();
        joint->slerpDrive = {60000, 1000};
    }
    step(5);
    body->addTorque(Vec3(8, 0, 5), ForceMode::Impulse);
    body->addForce(Vec3(3, 0, 0), ForceMode::VelocityChange);
    step(100);
    EXPECT_LT(angleBetween(body->rotation(), kIdentity), 1.0f);
    EXPECT_NEAR(body->position().y, 0.15f, 0.02f);  // it fell freely onto the floor
    EXPECT_GT(body->position().x, 0.3f);            // and slid along it
}

}  // namespace
}  // namespace kn::test
