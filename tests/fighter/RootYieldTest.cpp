// When the root's drive gives way: only after the fighter has stood at rest and slow for a
// while, never while it acts upright or gets up, with a limit that grows with the tilt.
#include "game/fighter/RootYield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// At 0.02 s a step, the 0.5 s of rest in tuned() is 25 steps; the cases run 24 or 26, so none
// depends on how the summed floats round at exactly 25.
constexpr float kStep = 0.02f;

RootYield tuned() {
    RootYield yield;
    yield.restForce = 150;
    yield.perTilt = 400;
    yield.restAfter = 0.5f;
    yield.restSpeed = 0.3f;
    yield.holdTilt = 15;
    return yield;
}

// A unit up vector leaned towards +x: its horizontal part is the sine of the angle, 0.5 at 30
// degrees.
kn::Vec3 tiltedBy(float degrees) {
    const float a = degrees * kn::kDegToRad;
    return {std::sin(a), std::cos(a), 0};
}

// A run of physics steps alike.
struct Stretch {
    int steps;
    bool atRest = true;
    float tilt = 0;      // degrees
    float speed = 0;     // m/s, horizontal
    bool gettingUp = false;
};

// The yield keeps its state from one stretch to the next, and only the last step's limit is
// returned. With no steps the result is NAN, which fits no expectation.
float run(RootYield& yield, const std::vector<Stretch>& stretches) {
    float force = NAN;
    for (const Stretch& s : stretches)
        for (int i = 0; i < s.steps; ++i)
            force = yield.maximumForce(s.gettingUp, s.atRest, tiltedBy(s.tilt), {s.speed, 0, 0}, kStep);
    return force;
}

TEST(RootYield, GivesWayOnlyAfterARestAndHoldsWhileTheFighterActsUpright) {
    struct Case {
        const char* name;
        std::vector<Stretch> stretches;
        float force;
    };
    // The finite limits are 150 + 400 * sin(tilt), so 350 at 30 degrees, but upside down counts as
    // the full 400 although its sine is 0. In the restarted wait, 50 steps are at rest, yet only
    // the last 20 (0.4 s) count.
    const Case cases[] = {
        {"at rest, not yet long enough", {{24}}, INFINITY},
        {"at rest long enough, upright", {{26}}, 150},
        {"given way and tilted 30 degrees", {{26}, {1, true, 30}}, 150 + 400 * 0.5f},
        {"given way and upside down", {{26}, {1, true, 180}}, 150 + 400},
        {"acting again, upright", {{26}, {1, false}}, INFINITY},
        {"acting again, tilted past 15 degrees", {{26}, {1, false, 30}}, 150 + 400 * 0.5f},
        {"acting restarts the wait", {{30}, {1, false}, {20}}, INFINITY},
        {"getting up, however tilted", {{26}, {1, false, 90, 0, true}}, INFINITY},
        {"at rest but sliding on", {{40, true, 0, 1.0f}}, INFINITY},
        {"given way, then slid by a shove", {{26}, {20, true, 5, 3.0f}}, 150 + 400 * std::sin(5 * kn::kDegToRad)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh yield for each case, or rest gathered in one would carry over into the next.
        RootYield yield = tuned();
        const float force = run(yield, c.stretches);
        if (std::isinf(c.force))
            EXPECT_TRUE(std::isinf(force)) << force;
        else
            EXPECT_NEAR(force, c.force, 0.01f);
    }
}

TEST(RootYield, UnlimitedNeverGivesWay) {
    // Left at its defaults, unlike tuned(), it stays unlimited even after 2 s at rest and a 90
    // degree tilt.
    RootYield yield;
    EXPECT_TRUE(std::isinf(run(yield, {{100}, {10, true, 90}})));
}

}  // namespace
