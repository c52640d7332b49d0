// The camera's smoothing filter on its own.
#include "game/fighter/KT_Stabilizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kt::test {
namespace {

using kn::Vec3;

TEST(Stabilizer, AStepAtTheSameTimeChangesNothing) {
    KT_Stabilizer s;
    Vec3 first = s.Step(0.5f, {2, 0, 0});
    KT_Stabilizer::State kept = s.stabilize;
    for (float t : {0.5f, 0.500005f, 0.4f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(s.Step(t, {-7, 3, 1}), first);
        EXPECT_EQ(s.stabilize.time, kept.time);
        EXPECT_EQ(s.stabilize.position, kept.position);
        EXPECT_EQ(s.stabilize.velocity, kept.velocity);
    }
}

// One step from the zero state, worked by hand: the first call's dt is the time since start.
TEST(Stabilizer, FirstStepFromRest) {
    struct Case {
        float time;
        float speed;     // m/s estimated for an input 1 m away
        float position;  // m moved towards it
    };
    // dt 0.02: aD = 0.125664 / 1.125664 = 0.111635, v = aD × 50 = 5.58176, k = 2π × 0.00558176 × 0.02
    // dt 1:    aD = 6.28319 / 7.28319 = 0.862697,  v = aD × 1,           k = 2π × 0.000862697 × 1
    const Case cases[] = {{0.02f, 5.58176f, 0.000700924f}, {1.0f, 0.862697f, 0.00539122f}};
    for (Case c : cases) {
        SCOPED_TRACE(c.time);
        KT_Stabilizer s;
        Vec3 out = s.Step(c.time, {1, 0, 0});
        EXPECT_NEAR(s.stabilize.velocity.x, c.speed, 1e-4f);
        EXPECT_NEAR(out.x, c.position, 1e-6f);
        EXPECT_EQ(out.y, 0);
        EXPECT_EQ(s.stabilize.time, c.time);
    }
}

// Following a point that moves steadily from the origin, stepped as the physics does. The speed
// the filter estimates is that of the gap between input and output, so it always catches up in
// the end; how soon grows with the frequency and the speed. At the default 0.001 a slow input
// hardly moves the output at first.
TEST(Stabilizer, KeepsUpSoonerTheFasterTheInputAndTheHigherTheFrequency) {
    struct Case {
        float speed;      // m/s
        float frequency;  // Hz per m/s
    };
    const Case cases[] = {{1, 0.001f}, {1, 0.1f}, {1, 1}, {10, 0.001f}, {10, 0.1f}, {10, 1}};
    // The share of the input's way the output has come, after 0.2 s and after 5 s.
    std::vector<float> early, late;
    for (Case c : cases) {
        KT_Stabilizer s;
        s.frequency = c.frequency;
        for (int step = 1; step <= 250; ++step) {
            float t = step * 0.02f;
            Vec3 out = s.Step(t, {c.speed * t, 0, 0});
            if (step == 10) early.push_back(out.x / (c.speed * t));
            if (step == 250) late.push_back(out.x / (c.speed * t));
        }
    }
    EXPECT_LT(early[0], 0.01f);  // 1 m/s at 0.001
    EXPECT_LT(late[0], 0.7f);    // still a third behind after 5 s
    for (auto* share : {&early, &late}) {
        for (int i : {0, 1, 3, 4}) EXPECT_LT((*share)[i], (*share)[i + 1]) << i;  // higher frequency
        for (int i : {0, 1, 2}) EXPECT_LT((*share)[i], (*share)[i + 3]) << i;     // faster input
    }
    EXPECT_GT(late[5], 0.99f);
}

}  // namespace
}  // namespace kt::test
