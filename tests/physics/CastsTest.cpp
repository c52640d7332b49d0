// Ray casts, sphere casts, overlaps, closest points and bounds.
#include "PhysicsFixture.h"

namespace kn::test {
namespace {

class Casts : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        PhysicsLayers::setName(8, "Kinetra");
        PhysicsLayers::setName(10, "Objects");
        world.setGravity(Vec3(0));
    }
};

TEST_F(Casts, ARayFindsTheNearestColliderItsMaskAllows) {
    BoxCollider& near = wall("near", Vec3(0, 0, 5), Vec3(2, 2, 1));
    near.object().layer = 10;
    RigidBody& far = box("far", Vec3(0, 0, 10), Vec3(2, 2, 1), 1);
    far.object().layer = 8;
    BoxCollider& zone = wall("zone", Vec3(0, 0, 2), Vec3(2, 2, 1));
    zone.isTrigger = true;
    step();

    auto hit = world.raycast(Vec3(0), kForward, 100);
    ASSERT_TRUE(hit);  // the trigger in front is passed through
    EXPECT_EQ(hit->collider, &near);
    EXPECT_EQ(hit->body, nullptr);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

    hit = world.raycast(Vec3(0), kForward, 100, LayerMask::of({"Kinetra"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, &far);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

    EXPECT_FALSE(world.raycast(Vec3(0), kForward, 4, LayerMask::everything()));       // too short
    EXPECT_FALSE(world.raycast(Vec3(0), -kForward, 100, LayerMask::everything()));    // the other way
    EXPECT_FALSE(world.raycast(Vec3(0), kForward, 100, ~LayerMask::of({"Kinetra", "Objects"})));
    EXPECT_FALSE(world.raycast(Vec3(0), Vec3(0), 100));  // no direction, no hit

    // From inside a collider a ray looks out of it.
    hit = world.raycast(Vec3(0, 0, 5), kForward, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, &far);

    auto all = world.raycastAll(Vec3(0), kForward, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &near);
    EXPECT_EQ(all[1].body, &far);
}

// The fighters' ground checks and the particles cast from just above a floor: a start a few
// millimetres or centimetres off a surface still finds it, at the right distance.
TEST_F(Casts, CastsStartingJustAboveASurfaceFindIt) {
    wall("floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    step();
    for (float gap : {0.002f, 0.01f, 0.03f, 0.2f}) {
        SCOPED_TRACE(gap);
        auto ray = world.raycast(Vec3(0.3f, gap, 0.2f), -kUp, 1);
        ASSERT_TRUE(ray);
        EXPECT_NEAR(ray->distance, gap, 1e-3f);
        auto sweep = world.sphereCast(Vec3(0.3f, gap + 0.1f, 0.2f), 0.1f, -kUp, 1);
        ASSERT_TRUE(sweep);
        EXPECT_NEAR(sweep->distance, gap, 2e-3f);
    }
}

TEST_F(Casts, ARayNamesTheChildColliderOfACompound) {
    Object& hand = object("Hand", Vec3(0, 0, 5));
    Object& fist = object("Fist", Vec3(1, 0, 0), kIdentity, &hand);
    {
        Engine::BuildScope scope(engine);
        hand.addComponent<SphereCollider>().radius = 0.2f;
        fist.addComponent<SphereCollider>().radius = 0.2f;
        hand.addComponent<RigidBody>();
    }
    step();
    for (auto [x, name] : {std::pair{0.0f, "Hand"}, std::pair{1.0f, "Fist"}}) {
        auto hit = world.raycast(Vec3(x, 0, 0), kForward, 100);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->object().name, name);
        EXPECT_EQ(hit->body, hand.getComponent<RigidBody>());
        EXPECT_NEAR(hit->distance, 4.8f, 1e-3f);
    }
}

// The fighters' ground check: a sphere swept straight down from the root.
TEST_F(Casts, ASphereCastFindsTheGroundBelow) {
    PlaneCollider& ground = floor();
    RigidBody& self = box("Root", Vec3(0, 1, 0), Vec3(0.3f), 10);
    self.object().layer = 8;
    step();
    const LayerMask ground_layers = ~LayerMask::of({"Kinetra"});
    auto hit = world.sphereCast(Vec3(0, 1, 0), 0.2f, -kUp, 1.8f, ground_layers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ground);
    EXPECT_NEAR(hit->distance, 0.8f, 0.01f);  // the sphere's centre travels down to 0.2 m
    EXPECT_NEAR(hit->point.y, 0, 0.01f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-3f);
    EXPECT_FALSE(world.sphereCast(Vec3(0, 1, 0), 0.2f, -kUp, 0.7f, ground_layers));  // too short
    // Its own body, which the sphere starts inside, never counts.
    hit = world.sphereCast(Vec3(0, 1, 0), 0.2f, -kUp, 1.8f, LayerMask::everything());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ground);
}

// A sphere cast touches each shape where the sphere first meets it, worked out by hand: a box's
// edges are rounded by its margin as the contacts see them (a box 1 m high has 0.04 m), a
// capsule is a segment grown by its radius. A near miss, a millimetre wide, stays a miss.
TEST_F(Casts, ASphereCastTouchesEachShapeWhereItFirstMeetsIt) {
    wall("Block", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));  // top at 1, the edge at x = 1 rounded by 0.04
    BoxCollider& ridge = wall("Ridge", Vec3(10, 0, 0), Vec3(1));
    ridge.object().transform().localRotation = glm::angleAxis(glm::radians(45.0f), kForward);  // an edge on top
    auto& bar = object("Bar", Vec3(20, 0, 0)).addComponent<CapsuleCollider>();
    bar.direction = 0;  // along x, its segment from -0.4 to 0.4
    bar.radius = 0.1f;
    bar.height = 1;
    ball("Ball", Vec3(30, 0, 0), 0.3f, 1);
    step();

    const float r = 0.1f;
    const float inner = 0.46f, rounded = r + 0.04f;  // the block's rounded edge: its core and radius
    struct Case {
        const char* what;
        Vec3 from, direction;
        const char* hits;  // nullptr: nothing within 3 m
        float distance;
        Vec3 normal;
    };
    const float edgeUp = std::sqrt(rounded * rounded - (1.05f - (1 - 0.04f)) * (1.05f - (1 - 0.04f)));
    const Case cases[] = {
        {"onto the top face", Vec3(0.3f, 3, 0.2f), -kUp, "Block", 3 - (1 + r), kUp},
        {"onto the rounded edge", Vec3(1.05f, 3, 0), -kUp, "Block", 3 - (inner + 0.5f + edgeUp),
         glm::normalize(Vec3(1.05f - 0.96f, edgeUp, 0))},
        {"past the edge by a millimetre", Vec3(1 + r + 0.001f, 3, 0), -kUp, nullptr, 0, Vec3(0)},
        {"sideways onto a face", Vec3(-3, 0.5f, 0.5f), kRight, "Block", 3 - 1 - r, -kRight},
        {"onto a turned box's top edge", Vec3(10, 3, 0), -kUp, "Ridge", 3 - (0.46f * std::sqrt(2.0f) + rounded), kUp},
        {"onto a capsule's side", Vec3(20.2f, 3, 0.05f), -kUp, "Bar", 3 - std::sqrt(0.2f * 0.2f - 0.05f * 0.05f),
         glm::normalize(Vec3(0, std::sqrt(0.2f * 0.2f - 0.05f * 0.05f), 0.05f))},
        {"onto a capsule's end", Vec3(20.5f, 3, 0), -kUp, "Bar", 3 - std::sqrt(0.2f * 0.2f - 0.1f * 0.1f),
         glm::normalize(Vec3(0.1f, std::sqrt(0.2f * 0.2f - 0.1f * 0.1f), 0))},
        {"onto a body's sphere", Vec3(30.2f, 3, 0), -kUp, "Ball", 3 - std::sqrt(0.4f * 0.4f - 0.2f * 0.2f),
         glm::normalize(Vec3(0.2f, std::sqrt(0.4f * 0.4f - 0.2f * 0.2f), 0))},
        {"past a sphere", Vec3(30.401f, 3, 0), -kUp, nullptr, 0, Vec3(0)},
        {"up, away from everything", Vec3(0, 1.5f, 0), kUp, nullptr, 0, Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = world.sphereCast(c.from, r, c.direction, 3);
        if (!c.hits) {
            EXPECT_FALSE(hit) << hit->collider->object().name << " at " << hit->distance;
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->object().name, c.hits);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0, 1e-3f);
        // The point is on the surface, one radius from the sphere's centre where it touches.
        EXPECT_NEAR(glm::length(hit->point - (c.from + c.direction * hit->distance)), r, 1e-4f);
    }
}

TEST_F(Casts, AnOverlapFindsWhatTouchesTheSphere) {
    wall("a", Vec3(1, 0, 0), Vec3(1)).object().layer = 10;
    wall("b", Vec3(0, 0, 3), Vec3(1));
    BoxCollider& zone = wall("zone", Vec3(-1, 0, 0), Vec3(1));
    zone.isTrigger = true;
    step();
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->object().name);
        return out;
    };
    EXPECT_EQ(names(world.overlapSphere(Vec3(0), 0.6f)), (std::vector<std::string>{"a"}));
    EXPECT_EQ(names(world.overlapSphere(Vec3(0), 0.6f, LayerMask::everything(), true)), (std::vector<std::string>{"a", "zone"}));
    EXPECT_TRUE(world.overlapSphere(Vec3(0), 0.4f).empty());
    EXPECT_TRUE(world.overlapSphere(Vec3(0), 0.6f, ~LayerMask::of({"Objects"})).empty());
}

TEST_F(Casts, ClosestPointsAndBoundsFollowEachShape) {
    struct Case {
        const char* name;
        Collider* collider;
        Vec3 query, closest;
        Bounds bounds;
    };
    Object& o = object("shapes", Vec3(10, 0, 0), angleAxis(90, kUp));  // local x points to world -z
    o.transform().localScale = Vec3(2);
    auto& box = o.addComponent<BoxCollider>();
    box.size = Vec3(1, 0.5f, 0.5f);  // 2 × 1 × 1 after scale, long along world z
    Object& s = object("sphere", Vec3(0, 5, 0));
    auto& sphere = s.addComponent<SphereCollider>();
    sphere.radius = 1;
    sphere.center = Vec3(0, 1, 0);
    Object& c = object("capsule", Vec3(0, -5, 0));
    auto& capsule = c.addComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3;
    capsule.direction = 2;
    const Case cases[] = {
        {"box, outside", &box, Vec3(10, 0, 5), Vec3(10, 0, 1), {Vec3(9.5f, -0.5f, -1), Vec3(10.5f, 0.5f, 1)}},
        {"box, inside", &box, Vec3(10.2f, 0.1f, 0.5f), Vec3(10.2f, 0.1f, 0.5f), {Vec3(9.5f, -0.5f, -1), Vec3(10.5f, 0.5f, 1)}},
        {"sphere, outside", &sphere, Vec3(3, 6, 0), Vec3(1, 6, 0), {Vec3(-1, 5, -1), Vec3(1, 7, 1)}},
        {"capsule, beside", &capsule, Vec3(2, -5, 0.5f), Vec3(0.5f, -5, 0.5f), {Vec3(-0.5f, -5.5f, -1.5f), Vec3(0.5f, -4.5f, 1.5f)}},
        {"capsule, past its end", &capsule, Vec3(0, -5, 4), Vec3(0, -5, 1.5f), {Vec3(-0.5f, -5.5f, -1.5f), Vec3(0.5f, -4.5f, 1.5f)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Vec3 p = k.collider->closestPoint(k.query);
        EXPECT_NEAR(glm::length(p - k.closest), 0, 1e-4f);
        Bounds b = k.collider->bounds();
        EXPECT_NEAR(glm::length(b.min - k.bounds.min), 0, 1e-4f);
        EXPECT_NEAR(glm::length(b.max - k.bounds.max), 0, 1e-4f);
    }
    EXPECT_TRUE(box.contains(Vec3(10, 0, 0.9f)));
    EXPECT_FALSE(box.contains(Vec3(10.6f, 0, 0)));
}

}  // namespace
}  // namespace kn::test
