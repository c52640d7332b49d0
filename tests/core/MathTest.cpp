// The conventions module against values worked out by hand.
#include "engine/core/Math.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Math, EulerRotationsTurnTheAxesAsExpected) {
    struct Case {
        Vec3 degrees;
        Vec3 input;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, kForward, kRight},      // about y: forward turns to the right
        {{90, 0, 0}, kForward, -kUp},        // about x: forward pitches down
        {{0, 0, 90}, kRight, kUp},           // about z: right rolls up
        {{60, 0, 0}, kUp, {0, 0.5f, 0.8660254f}},  // positive x tips up towards forward
        // z first, then x, then y: right rolls up, x tips up onto forward, y turns forward right.
        {{90, 90, 90}, kRight, {1, 0, 0}},
    };
    for (auto& [degrees, input, expected] : cases) {
        SCOPED_TRACE(testing::Message() << degrees.x << "," << degrees.y << "," << degrees.z);
        expectNear(E(degrees) * input, expected);
    }
}

TEST(Math, EulerOrderIsZThenXThenY) {
    Quat composed = angleAxis(30, kUp) * angleAxis(20, kRight) * angleAxis(10, kForward);
    EXPECT_NEAR(angleBetween(E(20, 30, 10), composed), 0, 1e-3f);
    Vec3 back = eulerAngles(E(20, 30, 10));
    expectNear(back, {20, 30, 10}, 1e-3f);
}

TEST(Math, ProductAppliesTheRightFactorFirst) {
    Quat a = E(0, 90, 0), b = E(90, 0, 0);
    // b pitches forward down to -y; a then turns about y, which leaves -y alone.
    expectNear((a * b) * kForward, -kUp);
    // a turns forward to +x; b then pitches about x, which leaves +x alone.
    expectNear((b * a) * kForward, kRight);
}

TEST(Math, SlerpClampsItsFactor) {
    Quat a = kIdentity, b = E(0, 90, 0);
    EXPECT_NEAR(angleBetween(slerp(a, b, 2.0f), b), 0, 1e-3f);
    EXPECT_NEAR(angleBetween(slerp(a, b, -1.0f), a), 0, 1e-3f);
    EXPECT_NEAR(angleBetween(slerp(a, b, 0.5f), E(0, 45, 0)), 0, 1e-3f);
}

TEST(Math, VectorSlerpTurnsDirectionAndBlendsLength) {
    Vec3 halfway = slerp(Vec3(2, 0, 0), Vec3(0, 0, 4), 0.5f);
    EXPECT_NEAR(glm::length(halfway), 3.0f, 1e-5f);
    expectNear(glm::normalize(halfway), glm::normalize(Vec3(1, 0, 1)));
    expectNear(slerp(Vec3(0), Vec3(0, 0, 4), 0.25f), {0, 0, 1});
    expectNear(slerp(Vec3(1, 0, 0), Vec3(0, 0, 1), 3.0f), {0, 0, 1});
}

TEST(Math, LookRotationTurnsForwardOntoTheDirection) {
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (Vec3 d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        expectNear(lookRotation(d) * kForward, glm::normalize(d), 1e-4f);
    }
    EXPECT_EQ(lookRotation(Vec3(0)), kIdentity);
    // Up stays as near to up as it can.
    EXPECT_GT((lookRotation({1, 0, 1}) * kUp).y, 0.999f);
}

TEST(Math, ZeroMeansSquaredLengthBelowTheThreshold) {
    EXPECT_TRUE(isZero(Vec3(0)));
    EXPECT_TRUE(isZero(Vec3(5e-6f, 5e-6f, 0)));   // squared length 5e-11
    EXPECT_FALSE(isZero(Vec3(1e-5f, 1e-5f, 0)));  // squared length 2e-10
    EXPECT_EQ(normalizedOrZero(Vec3(0)), Vec3(0));
}

TEST(Math, AngleHelpers) {
    EXPECT_NEAR(deltaAngle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(deltaAngle(10, 350), -20, 1e-4f);
    EXPECT_NEAR(signedAngle(kForward, kRight, kUp), 90, 1e-3f);
    EXPECT_NEAR(signedAngle(kRight, kForward, kUp), -90, 1e-3f);
    EXPECT_NEAR(angleBetween(kIdentity, E(0, 0, 40)), 40, 1e-3f);
    expectNear(fromToRotation(kForward, kUp) * kForward, kUp);
    expectNear(fromToRotation(kForward, -kForward) * kForward, -kForward);
}

}  // namespace
}  // namespace kn
