#include "app/RunReport.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace kn;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(RunReport, TimingsAreSummarisedByMedianAndMaximum) {
    RunReport report;
    report.scene = "Showroom";
    for (double ms : {4.0, 1.0, 3.0, 2.0}) report.recordFrame(ms, 0, {});
    for (double ms : {0.5, 0.25, 2.0}) report.recordPhysicsStep(ms);
    std::string json = report.toJson(10, 600, 500);
    EXPECT_TRUE(has(json, "\"scene\": \"Showroom\"")) << json;
    EXPECT_TRUE(has(json, "\"seconds\": 10,"));
    EXPECT_TRUE(has(json, "\"frames\": 600,"));
    EXPECT_TRUE(has(json, "\"physics_steps\": 500,"));
    EXPECT_TRUE(has(json, "\"frame_ms\": {\"median\": 2.5, \"max\": 4}"));
    EXPECT_TRUE(has(json, "\"physics_step_ms\": {\"median\": 0.5, \"max\": 2}"));
    EXPECT_TRUE(has(json, "\"fighters\": []"));
    EXPECT_TRUE(has(json, "\"props\": []"));
}

TEST(RunReport, TheMatchAsLastSeenWithTheGoldItBeganWith) {
    RunReport report;
    EXPECT_FALSE(has(report.toJson(1, 60, 50), "\"match\"")) << "no match, no field";
    report.recordMatch({.level = 1, .totalWaves = 3, .currentWave = 1, .gold = 3000});
    report.recordMatch({.level = 1, .totalWaves = 3, .currentWave = 4, .won = true, .score = 57, .gold = 3057});
    EXPECT_TRUE(has(report.toJson(1, 60, 50),
                    "\"match\": {\"level\": 1, \"total_waves\": 3, \"current_wave\": 4, \"won\": true, \"score\": 57, "
                    "\"gold_before\": 3000, \"gold_after\": 3057}"))
        << report.toJson(1, 60, 50);
}

TEST(RunReport, FightersKeepTheirLowestRootGreatestTiltGreatestLeanAndATenHertzTrace) {
    Engine engine;
    Object& root = engine.createObject("Root");
    RunReport report;
    FighterStatus status{.name = "Player \"One\"", .player = true, .hp = 75, .root = &root};
    const float heights[] = {1.0f, 0.4f, 0.9f};
    for (int frame = 1; frame <= 60; ++frame) {
        root.transform().setPose({0, heights[frame % 3], 0}, frame == 30 ? E(0, 0, 80) : kIdentity);
        status.lean = frame == 20 ? 0.35f : 0.01f * (frame % 5);
        status.maxJointGapMm = frame == 20 ? 3.5f : 0.25f;
        status.bodiesFinite = frame != 40;  // a NaN once is remembered
        status.hitsTaken = frame / 20;
        status.damageTaken = 15.0f * (frame / 20);
        status.knockouts = frame / 50;
        status.maxStrikeSpeed = 40.5f;
        if (frame == 10) status.severed = {"Arm_Left"};
        if (frame == 30) status.severed = {"Arm_Left", "Hand_Left"};
        report.recordFrame(1, frame / 60.0, {status});
    }
    std::string json = report.toJson(1, 60, 50);
    EXPECT_TRUE(has(json, "\"name\": \"Player \\\"One\\\"\"")) << json;
    EXPECT_TRUE(has(json, "\"player\": true, \"alive\": true"));
    EXPECT_TRUE(has(json, "\"hp\": 75"));
    EXPECT_TRUE(has(json, "\"min_root_height\": 0.4"));
    EXPECT_TRUE(has(json, "\"max_tilt_deg\": 80"));
    EXPECT_TRUE(has(json, "\"max_lean_m\": 0.35"));
    EXPECT_TRUE(has(json, "\"max_joint_gap_mm\": 3.5"));
    EXPECT_TRUE(has(json, "\"non_finite_bodies\": true"));
    EXPECT_TRUE(has(json, "\"hits_taken\": 3, \"damage_taken\": 45, \"knockouts\": 1, \"max_strike_speed\": 40.5"));
    EXPECT_TRUE(has(json, "\"severed\": [\"Arm_Left\", \"Hand_Left\"]"));
    EXPECT_TRUE(has(json, "\"root\": [0, 1, 0]"));  // frame 60: heights[0]
    // Points at 1/60, 0.1, 0.2 ... 0.9: ten in the second.
    std::size_t points = 0;
    for (std::size_t at = json.find("\"trace\""); (at = json.find("[0.", at + 1)) != std::string::npos;) ++points;
    EXPECT_EQ(points, 10u);

    // A fighter whose tree is gone is no longer alive.
    engine.destroy(root);
    std::string after = report.toJson(1, 60, 50);
    EXPECT_TRUE(has(after, "\"alive\": false"));
}

// Steps as a walk and a stumble make them: a frame-by-frame timeline of which leg steps, how
// high its foot is, whether the fighter is off balance and whether it is getting up.
// A box lifted and dropped: its highest point stays, its position is the last one seen, and two
// props on the same frames keep apart.
TEST(RunReport, PropsKeepTheirHighestPointLastPositionAndATenHertzTrace) {
    Engine engine;
    Object& box = engine.createObject("Box");
    Object& ball = engine.createObject("Ball");
    ball.transform().localPosition = {2, 0.12f, 3};
    RunReport report;
    for (int frame = 1; frame <= 60; ++frame) {
        const float height = frame < 30 ? 0.1f + 0.05f * frame : 0.1f;  // lifted to 1.55 m, then on the floor
        box.transform().localPosition = {-1, height, 0.5f};
        report.recordFrame(1, frame / 60.0, {}, {{"Box", &box}, {"Ball", &ball}});
    }
    const std::string json = report.toJson(1, 60, 50);
    EXPECT_TRUE(has(json, "{\"name\": \"Box\", \"position\": [-1, 0.1, 0.5], \"max_height\": 1.55,")) << json;
    EXPECT_TRUE(has(json, "{\"name\": \"Ball\", \"position\": [2, 0.12, 3], \"max_height\": 0.12,")) << json;
    EXPECT_TRUE(has(json, "\"trace\": [[0.0166667, -1, 0.15, 0.5], [0.1, -1, 0.4, 0.5], [0.2, -1, 0.7, 0.5]")) << json;
}

TEST(RunReport, StepsAreCountedWithTheirHighestLiftAndTheCatchingOnes) {
    Engine engine;
    Object& root = engine.createObject("Root");
    RunReport report;
    using Step = FighterStatus::Step;
    struct Frame {
        Step stepping;
        float stepLift;
        bool offBalance;
        bool gettingUp;
        float feetLift;
    };
    const Frame frames[] = {
        {Step::None, NAN, false, false, 0.3f},     // in the air, not getting up: not counted
        {Step::Right, 0.01f, false, false, 0},     // a step: peak 0.04
        {Step::Right, 0.04f, false, false, 0},
        {Step::Left, 0.02f, true, false, 0},       // a catching step: peak 0.06
        {Step::Left, 0.06f, true, false, 0},
        {Step::None, NAN, true, true, 0.02f},      // off balance for the last time; getting up
        {Step::Right, 0.03f, false, true, 0.01f},  // a step with peak 0.03, still under way at the end
        {Step::None, NAN, false, false, 0},
    };
    double t = 0;
    for (const Frame& f : frames) {
        FighterStatus status{.name = "F", .active = true, .balanced = !f.gettingUp, .root = &root};
        status.stepping = f.stepping;
        status.stepLift = f.stepLift;
        status.offBalance = f.offBalance;
        status.feetLift = f.feetLift;
        t += 0.5;
        report.recordFrame(1, t, {status});
    }
    std::string json = report.toJson(4, 8, 8);
    EXPECT_TRUE(has(json, "\"steps\": 3, \"catching_steps\": 1")) << json;
    EXPECT_TRUE(has(json, "\"step_lift_m\": 0.04,")) << json;  // the median of 0.04, 0.06 and 0.03
    EXPECT_TRUE(has(json, "\"last_off_balance_s\": 3,")) << json;
    EXPECT_TRUE(has(json, "\"getting_up_feet_lift_m\": 0.02")) << json;

    // Nothing stepped, nothing got up: no figures.
    RunReport quiet;
    quiet.recordFrame(1, 0.5, {FighterStatus{.name = "G", .root = &root}});
    std::string still = quiet.toJson(1, 1, 1);
    EXPECT_TRUE(has(still, "\"steps\": 0, \"catching_steps\": 0, \"step_lift_m\": null")) << still;
    EXPECT_TRUE(has(still, "\"last_off_balance_s\": null, \"getting_up_feet_lift_m\": null")) << still;
}

TEST(RunReport, NumbersJsonCannotHoldBecomeNull) {
    RunReport report;
    report.recordFrame(std::nan(""), 0, {});
    EXPECT_TRUE(has(report.toJson(1, 1, 0), "\"median\": null"));
}

TEST(RunReport, TiltIsTheAngleOfUpFromTheVertical) {
    EXPECT_NEAR(tiltDegrees(kIdentity), 0, 1e-4f);
    EXPECT_NEAR(tiltDegrees(E(30, 0, 0)), 30, 1e-3f);
    EXPECT_NEAR(tiltDegrees(E(0, 170, 0)), 0, 1e-3f);  // turning about up is no tilt
    EXPECT_NEAR(tiltDegrees(E(180, 0, 0)), 180, 1e-3f);
}
