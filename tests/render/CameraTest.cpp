/*
 * Checks the camera's mapping between pixels and world rays in both directions, its agreement with
 * the view and projection matrices, and the choice of the active camera. Each test gets a fresh
 * engine holding one camera, and no frame is ever run: poses and settings are changed directly and
 * must show in the very next call. Most checks pass the screen size in explicitly, so that they
 * don't depend on what the renderer reports.
 */
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kn;

namespace {

constexpr Vec2 kScreen{1280, 720};

// Compares by component with an absolute tolerance, since the directions come out of trigonometry
// and normalising and can't be expected to match to the bit.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The engine is declared first because the camera reference is initialised from it.
struct CameraFixture : ::testing::Test {
    Engine engine;
    Camera& camera = engine.createObject("camera").addComponent<Camera>();
};

}  // namespace

TEST_F(CameraFixture, RaysThroughTheCentreAndEdgesFollowTheFieldOfView) {
    camera.fieldOfView = 60;
    camera.transform().setPose({1, 2, 3}, kIdentity);
    // The field of view is the full vertical angle, so half of it, 30 degrees, gives a half height
    // of about 0.577 one unit ahead. The width follows from the aspect ratio: 0.577 * 1280 / 720
    // is about 1.026.
    const float halfHeight = std::tan(30 * kDegToRad), halfWidth = halfHeight * kScreen.x / kScreen.y;
    struct Case {
        Vec2 pixel;
        Vec3 direction;  // before normalising, in the camera's axes
    };
    // Pixel y grows downwards from the top edge while the camera's y points up, hence the opposite
    // signs.
    const Case kCases[] = {
        {{640, 360}, {0, 0, 1}},                        // centre: straight ahead
        {{640, 0}, {0, halfHeight, 1}},                 // top edge: up, half the field of view
        {{640, 720}, {0, -halfHeight, 1}},              // bottom edge
        {{1280, 360}, {halfWidth, 0, 1}},               // right edge: +x is right on screen
        {{0, 720}, {-halfWidth, -halfHeight, 1}},       // bottom-left corner
    };
    for (auto [pixel, direction] : kCases) {
        SCOPED_TRACE(testing::Message() << pixel.x << ", " << pixel.y);
        Ray ray = camera.screenPointToRay(pixel, kScreen);
        expectNear(ray.direction, glm::normalize(direction));
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - Vec3(1, 2, 3), kForward), camera.nearClip, 1e-5f);
    }
}

TEST_F(CameraFixture, RaysAndScreenPointsAreInverses) {
    const Quat kPoses[] = {kIdentity, E(30, 0, 0), E(-20, 135, 10), lookRotation({1, -1, 0.2f})};
    const Vec2 kPixels[] = {{640, 360}, {10, 700}, {1200, 40}, {333, 222}};
    for (Quat rotation : kPoses) {
        camera.transform().setPose({-4, 3, 7}, rotation);
        for (Vec2 pixel : kPixels) {
            Ray ray = camera.screenPointToRay(pixel, kScreen);
            // Two depths along one ray must land on the same pixel; a mistake in the perspective
            // divide could pass at a single depth.
            for (float distance : {0.5f, 12.0f}) {
                Vec3 screen = camera.worldToScreenPoint(ray.point(distance), kScreen);
                EXPECT_NEAR(screen.x, pixel.x, 0.01f);
                EXPECT_NEAR(screen.y, pixel.y, 0.01f);
                EXPECT_GT(screen.z, 0);
            }
        }
    }
    // A point behind the camera says so.
    EXPECT_LT(camera.worldToScreenPoint(camera.transform().position() - camera.transform().forward(), kScreen).z, 0);
}

// What the view and projection make of a point must agree with the ray through its pixel.
TEST_F(CameraFixture, TheGlMatricesPutAPointWhereItsRayPasses) {
    camera.transform().setPose({2, 1, -5}, E(10, 25, 0));
    Vec2 pixel{900, 200};
    Vec3 world = camera.screenPointToRay(pixel, kScreen).point(8);
    Vec4 clip = camera.projectionMatrix(kScreen.x / kScreen.y) * camera.viewMatrix() * Vec4(world, 1);
    // After the divide x and y run from -1 to 1 with y up, so the pixel's y is flipped: pixel
    // (900, 200) corresponds to about (0.406, 0.444).
    Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1) / 2 * kScreen.x, pixel.x, 0.01f);
    EXPECT_NEAR((1 - ndc.y) / 2 * kScreen.y, pixel.y, 0.01f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
}

TEST_F(CameraFixture, DefaultScreenIsTheRenderersWhenNothingIsDrawn) {
    EXPECT_EQ(Renderer::of(engine).screenSize(), Vec2(1280, 720));
    Ray a = camera.screenPointToRay({100, 100});
    Ray b = camera.screenPointToRay({100, 100}, {1280, 720});
    expectNear(a.direction, b.direction);
}

// The steps build on each other. At the end the second camera is still disabled, so destroying the
// first leaves none to choose.
TEST_F(CameraFixture, TheActiveCameraHasTheHighestDepthThenTheLatestEnabled) {
    EXPECT_EQ(Camera::active(engine), &camera);
    Camera& second = engine.createObject("second").addComponent<Camera>();
    EXPECT_EQ(Camera::active(engine), &second);  // same depth, enabled later
    camera.depth = 1;
    EXPECT_EQ(Camera::active(engine), &camera);
    camera.object().setActive(false);
    EXPECT_EQ(Camera::active(engine), &second);
    second.setEnabled(false);
    EXPECT_EQ(Camera::active(engine), nullptr);
    camera.object().setActive(true);
    EXPECT_EQ(Camera::active(engine), &camera);
    engine.destroy(camera.object());
    EXPECT_EQ(Camera::active(engine), nullptr);
}

TEST_F(CameraFixture, LookAtTurnsForwardOntoTheTarget) {
    camera.transform().setPosition({0, 5, -10});
    camera.lookAt({3, 1, 2});
    expectNear(camera.transform().forward(), glm::normalize(Vec3(3, 1, 2) - Vec3(0, 5, -10)));
    // Looking along the right line isn't enough: the camera must not end up upside down.
    EXPECT_GT(camera.transform().up().y, 0);
}
