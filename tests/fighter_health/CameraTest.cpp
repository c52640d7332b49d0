// Both cameras in a real engine: the look input comes from mouse events through the fighter's
// input source, as in play; placements are read after whole physics steps.
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/fighter/KT_Camera.h"
#include "game/fighter/KT_CameraOrbit.h"
#include "tests/control/TestFighter.h"

#include <gtest/gtest.h>

namespace kt::test {
namespace {

using kn::Vec3;

constexpr float kStep = kn::Time::kPhysicsStep;

struct CameraFixture : ::testing::Test {
    kn::Engine engine;
    kn::Input& input = kn::Input::of(engine);
    kn::Object& cameraObject = engine.createObject("Main Camera");
    kn::Camera& camera = cameraObject.addComponent<kn::Camera>();
    kn::Object& followPoint = engine.createObject("Follow Point");
    kn::Object& marker = engine.createObject("Stabilizer");
    TestFighter fighter;
    KT_Camera* follow = nullptr;

    CameraFixture() {
        cameraObject.transform().setPosition({0, 3, -10});
        followPoint.transform().setPosition({2, 1, 5});
        kn::Engine::BuildScope scope(engine);
        fighter = spawnTestFighter(engine, "Fighter", {0, 1, 0});
        follow = &fighter.root->addComponent<KT_Camera>();
        follow->dependencies = fighter.hub;
        follow->followPoint = followPoint;
        follow->stabilizer = marker;
        follow->stabilizeTarget = fighter.part("Root");
        fighter.hub->playerCamera = follow;
    }
    void frame() { engine.runFrame(kFrame); }
    // Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kStep);
    }
    // Mouse movement in screen pixels (y down) during the next frame.
    void look(kn::Vec2 pixels) { input.push(kn::InputEvent::pointerMovedBy(pixels)); }
    Vec3 cameraAt() const { return cameraObject.transform().position(); }
};

TEST_F(CameraFixture, StartsOnTheMainCameraWithAFreeCursor) {
    input.setCursorLocked(true);
    input.setCursorVisible(false);
    frame();
    EXPECT_EQ(follow->followCamera.get(), &camera);
    EXPECT_FALSE(input.cursorLocked());
    EXPECT_TRUE(input.cursorVisible());
}

TEST_F(CameraFixture, PitchFollowsTheLookInputWithinItsLimits) {
    frame();
    struct Case {
        kn::Vec2 pixels;  // per frame
        int frames;
        float yaw;    // degrees turned during the case
        float pitch;  // degrees, after the case
    };
    // Degrees per frame: pixels × 1/60 s × 12.
    const Case cases[] = {
        {{5, 0}, 3, 3, 0},
        {{0, 10}, 1, 0, -2},     // the mouse down: pitch down
        {{0, 10}, 60, 0, -70},   // held: no further than minAngle
        {{0, -10}, 100, 0, 5},   // and up: no further than maxAngle
        {{-20, -10}, 2, -8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.x << "," << c.pixels.y << " x" << c.frames);
        float yaw0 = follow->yaw();
        for (int i = 0; i < c.frames; ++i) {
            look(c.pixels);
            frame();
        }
        EXPECT_NEAR(follow->yaw() - yaw0, c.yaw, 1e-3f);
        EXPECT_NEAR(follow->pitch(), c.pitch, 1e-3f);
    }
}

TEST_F(CameraFixture, AReachFreezesThePitchButNotTheYaw) {
    fighter.controller->enableReach = false;  // the flags stand as set here, with no reach input
    frame();
    for (bool KT_Controller::*hand : {&KT_Controller::reachingLeft, &KT_Controller::reachingRight}) {
        fighter.controller->*hand = true;
        float pitch = follow->pitch(), yaw = follow->yaw();
        look({10, 10});
        frame();
        EXPECT_EQ(follow->pitch(), pitch);
        EXPECT_NEAR(follow->yaw() - yaw, 2, 1e-3f);
        fighter.controller->*hand = false;
    }
    look({0, 10});
    frame();
    EXPECT_NEAR(follow->pitch(), -2, 1e-3f);
}

TEST_F(CameraFixture, FixedModeKeepsTheStartingOffsetOnTheFollowedAxes) {
    follow->offset = -10;
    struct Case {
        const char* name;
        bool x, y, z;
        Vec3 settled;  // after 2 s
    };
    const Case cases[] = {
        {"every axis", true, true, true, {2, 4, -5}},  // point + (start x, start y, offset)
        {"not x", false, true, true, {0, 4, -5}},      // the starting x
        {"not y", true, false, true, {2, 3, -5}},      // the starting height
        {"not z", true, true, false, {2, 4, -10}},     // z is the offset itself
    };
    frame();
    kn::Quat turned = kn::E(0, 20, 0);
    cameraObject.transform().setRotation(turned);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cameraObject.transform().setPosition({0, 3, -10});
        follow->followX = c.x;
        follow->followY = c.y;
        follow->followZ = c.z;
        steps(1);  // one step: the lerp factor is followSpeed × 0.02 = 0.28
        Vec3 first{c.x ? 0.56f : 0, c.y ? 3.28f : 3, c.z ? -8.6f : -10};
        EXPECT_NEAR(glm::distance(cameraAt(), first), 0, 1e-4f);
        steps(100);
        EXPECT_NEAR(glm::distance(cameraAt(), c.settled), 0, 1e-4f);
        EXPECT_LT(kn::angleBetween(cameraObject.transform().rotation(), turned), 1e-3f);
    }
}

TEST_F(CameraFixture, OrbitModeCirclesThePointAndLooksAtIt) {
    follow->cameraRotation = true;
    frame();
    look({0, 150});  // 30 degrees of pitch down
    frame();
    ASSERT_NEAR(follow->pitch(), -30, 1e-3f);
    struct Case {
        float offset;
        Vec3 fromPoint;  // where the camera settles, from the followed point
    };
    // Either way the camera rises above the point: a negative offset turns the pitch round too.
    const Case cases[] = {{10, {0, 5, 8.66025f}}, {-10, {0, 5, -8.66025f}}, {4, {0, 2, 3.4641f}}};
    for (Case c : cases) {
        SCOPED_TRACE(c.offset);
        follow->offset = c.offset;
        steps(150);
        Vec3 point = followPoint.transform().position();
        EXPECT_NEAR(glm::distance(cameraAt(), point + c.fromPoint), 0, 1e-3f);
        Vec3 towardsPoint = glm::normalize(point - cameraAt());
        EXPECT_NEAR(glm::dot(cameraObject.transform().forward(), towardsPoint), 1, 1e-5f);
    }
    // Yaw swings it round the vertical: 90 degrees puts the camera of offset 10 on +x.
    follow->offset = 10;
    look({450, 0});
    frame();
    steps(150);
    Vec3 fromPoint = cameraAt() - followPoint.transform().position();
    EXPECT_NEAR(glm::distance(fromPoint, Vec3(8.66025f, 5, 0)), 0, 1e-3f);
}

TEST_F(CameraFixture, ADeadFightersCameraStaysWhereItWas) {
    frame();
    steps(10);
    Vec3 before = cameraAt();
    Vec3 markerBefore = marker.transform().position();
    fighter.state->isAlive = false;
    followPoint.transform().setPosition({20, 1, 20});
    look({30, 0});
    steps(50);
    EXPECT_EQ(cameraAt(), before);
    EXPECT_EQ(marker.transform().position(), markerBefore);
    EXPECT_NEAR(follow->yaw(), 30 * kStep * 12, 1e-3f);  // the look input still turns the angles
}

TEST_F(CameraFixture, TheMarkerFollowsTheStabiliserOnGameTime) {
    follow->stabilizeFrequency = 0.5f;
    kn::Object& root = fighter.part("Root");
    KT_Stabilizer reference;
    reference.frequency = 0.5f;
    frame();
    for (int i = 0; i < 40; ++i) {
        root.transform().setPosition({0.05f * i, 1, 0});
        double stepTime = engine.time().fixedTime();  // the next step's game time
        engine.runFrame(kStep);
        Vec3 expected = reference.Step(float(stepTime), root.transform().position());
        ASSERT_NEAR(glm::distance(marker.transform().position(), expected), 0, 1e-5f) << i;
    }
    EXPECT_EQ(follow->stabilizing.frequency, 0.5f);
    EXPECT_GT(marker.transform().position().x, 0.1f);  // it did move
}

// ---------------------------------------------------------------- the stand-alone orbit camera

struct OrbitFixture : ::testing::Test {
    kn::Engine engine;
    kn::Input& input = kn::Input::of(engine);
    kn::Object& point = engine.createObject("Orbit Point");
    kn::Object& cameraObject = engine.createObject("Orbit Camera");
    kn::Camera& camera = cameraObject.addComponent<kn::Camera>();
    KT_CameraOrbit& orbit = cameraObject.addComponent<KT_CameraOrbit>();

    OrbitFixture() {
        orbit.orbitPoint = point;
        point.transform().setPosition({1, 1, 1});
    }
};

TEST(CameraOrbit, TheWheelZoomsByAStepWithinItsLimits) {
    struct Case {
        float fieldOfView;  // before the turn
        float notches;
        float zoom;
    };
    const Case cases[] = {
        {80, 1, 70}, {80, 3, 70}, {80, -1, 90}, {75, 1, 70}, {95, -1, 100},
        {60, -1, 70},   // outside the limits at start: the turn is ignored, the clamp brings it in
        {120, 1, 100},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.fieldOfView << " " << c.notches);
        kn::Engine engine;
        kn::Input& input = kn::Input::of(engine);
        kn::Object& o = engine.createObject("Orbit Camera");
        kn::Camera& cam = o.addComponent<kn::Camera>();
        cam.fieldOfView = c.fieldOfView;
        auto& orbit = o.addComponent<KT_CameraOrbit>();
        input.push(kn::InputEvent::wheel({0, c.notches}));
        engine.runFrame(kFrame);  // the camera's first frame
        EXPECT_EQ(orbit.targetFieldOfView(), c.zoom);
        float lerped = c.fieldOfView + (c.zoom - c.fieldOfView) * 2 * kFrame;
        EXPECT_NEAR(cam.fieldOfView, lerped, 1e-3f);
        for (int i = 0; i < 600; ++i) engine.runFrame(kFrame);
        EXPECT_NEAR(cam.fieldOfView, c.zoom, 0.01f);
    }
}

TEST_F(OrbitFixture, TheMouseTurnsItAroundThePoint) {
    orbit.offset = -10;
    engine.runFrame(kFrame);
    input.push(kn::InputEvent::pointerMovedBy({450, 150}));  // 90 degrees of yaw, 30 of pitch down
    engine.runFrame(kFrame);
    EXPECT_NEAR(orbit.yaw(), 90, 1e-3f);
    EXPECT_NEAR(orbit.pitch(), -30, 1e-3f);
    for (int i = 0; i < 100; ++i) engine.runFrame(kStep);
    Vec3 fromPoint = cameraObject.transform().position() - point.transform().position();
    EXPECT_NEAR(glm::distance(fromPoint, Vec3(-8.66025f, 5, 0)), 0, 1e-3f);
    Vec3 towardsPoint = glm::normalize(-fromPoint);
    EXPECT_NEAR(glm::dot(cameraObject.transform().forward(), towardsPoint), 1, 1e-5f);
}

}  // namespace
}  // namespace kt::test
