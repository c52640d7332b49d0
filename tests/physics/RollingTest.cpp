// Round bodies rolling on boxes: a rolling capsule or ball keeps no more energy than it had, and
// rests on the surface, not in it (a cut-off arm rolling over the floor once sped itself up).
#include "PhysicsFixture.h"

namespace kn::test {
namespace {

constexpr float kRadius = 0.06f;
constexpr float kMass = 3;

class Rolling : public PhysicsTest {
protected:
    RigidBody& roundBody(bool capsule, Vec3 position, Quat rotation) {
        Engine::BuildScope scope(engine);
        Object& o = object("Round", position, rotation);
        if (capsule) {
            auto& c = o.addComponent<CapsuleCollider>();
            c.radius = kRadius;
            c.height = 0.6f;
        } else {
            o.addComponent<SphereCollider>().radius = kRadius;
        }
        auto& body = o.addComponent<RigidBody>();
        body.mass = kMass;
        body.angularDrag = 0;
        return body;
    }

    static float energy(const RigidBody& body) {
        const Vec3 v = body.velocity();
        const Vec3 w = glm::inverse(body.rotation() * body.inertiaTensorRotation()) * body.angularVelocity();
        const Vec3 inertia = body.inertiaTensor();
        return 0.5f * kMass * glm::dot(v, v) + 0.5f * glm::dot(inertia, w * w) + kMass * 9.81f * body.worldCenterOfMass().y;
    }
};

// Rolling without slipping along the floor, each shape at a slow and a fast roll, both ways
// along both floor axes: the energy never rises past what it started with, the centre stays one
// radius above the floor, and the rolling resistance brings it to rest as far on as it should,
// v² / 2a with a = μ g / (r (1 + I / m r²)). Bullet's own contacts let the slow capsule roll
// four times as fast, 2 cm deep in the floor; without the resistance a cut-off hand rolled on
// for half a minute.
TEST_F(Rolling, ARollingCapsuleOrBallGainsNoEnergyStaysOnTheFloorAndRollsToRest) {
    struct Case {
        bool capsule;
        float spin;  // rad/s
        Vec3 direction;
    };
    const Case kCases[] = {{true, 3, {1, 0, 0}},  {true, 10, {-1, 0, 0}}, {true, 3, {0, 0, 1}},
                           {false, 3, {1, 0, 0}}, {false, 10, {0, 0, -1}}};
    wall("Floor", Vec3(0, -0.2f, 0), Vec3(40, 0.4f, 40));
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.capsule ? "capsule" : "ball") << " at " << c.spin << " rad/s along "
                                        << c.direction.x << " " << c.direction.z);
        // The capsule lies across the way it rolls.
        const Vec3 across = glm::cross(Vec3(0, 1, 0), c.direction);
        RigidBody& body = roundBody(c.capsule, Vec3(0, kRadius, 0), fromToRotation(Vec3(0, 1, 0), across));
        step(20);
        const float speed = c.spin * kRadius;
        body.setVelocity(c.direction * speed);
        body.setAngularVelocity(across * c.spin);
        const Vec3 from = body.worldCenterOfMass();
        step();
        const float start = energy(body);
        float most = start, lowest = body.worldCenterOfMass().y;
        const bool rested = stepUntil(
            [&] {
                most = std::max(most, energy(body));
                lowest = std::min(lowest, body.worldCenterOfMass().y);
                return glm::length(body.velocity()) < 0.005f;
            },
            500);
        EXPECT_LE(most, start * 1.002f);
        EXPECT_GT(lowest, kRadius - 0.002f);
        EXPECT_TRUE(rested);
        const Vec3 moments = body.inertiaTensor();
        const float aboutItsAxis = std::min({moments.x, moments.y, moments.z});  // a ball's are all alike
        const float deceleration = Collider::kRollingResistance * 9.81f / (kRadius * (1 + aboutItsAxis / (kMass * kRadius * kRadius)));
        EXPECT_NEAR(glm::dot(body.worldCenterOfMass() - from, c.direction), speed * speed / (2 * deceleration),
                    0.05f * speed * speed / (2 * deceleration));
        engine.destroy(body.object());
        step();
    }
}

// A capsule balanced crosswise on a narrow rail touches it only between its ends, and one laid
// on a table touches it along its length: each rests one radius above the top.
TEST_F(Rolling, ACapsuleRestsOnARailBetweenItsEndsAndOnATableAlongItsLength) {
    struct Case {
        const char* name;
        Vec3 size;        // of the static box, its top at 1 m
        bool creepsNot;   // on the rail it balances, and may tip out of the balance slowly
    };
    const Case kCases[] = {{"on a rail", Vec3(0.02f, 0.1f, 2), false}, {"on a table", Vec3(2, 0.1f, 2), true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BoxCollider& support = wall("Support", Vec3(0, 1 - c.size.y / 2, 0), c.size);
        RigidBody& body = roundBody(true, Vec3(0, 1 + kRadius + 0.01f, 0), fromToRotation(Vec3(0, 1, 0), Vec3(1, 0, 0)));
        step(100);
        const Vec3 settled = body.worldCenterOfMass();
        step(100);
        EXPECT_NEAR(body.worldCenterOfMass().y, 1 + kRadius, 0.002f);
        if (c.creepsNot) EXPECT_LT(glm::length(body.worldCenterOfMass() - settled), 0.001f) << "creeps";
        engine.destroy(body.object());
        engine.destroy(support.object());
        step();
    }
}

}  // namespace
}  // namespace kn::test
