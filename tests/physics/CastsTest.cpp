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
