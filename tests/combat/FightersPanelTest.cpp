// The fighters' page of the developer overlay, read line by line while two fighters of the real
// template trade a punch: the ramps show while a strike is charged, and once it lands the
// target's hit points and its last impact (speed and part) are the ones the blow left.
#include "StrikeWorld.h"
#include "engine/render/DevOverlay.h"
#include "game/control/FightersPanel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace combat_test {
namespace {

// Keeps each labelled line as its text; the buttons are never clicked.
struct PanelLines : kn::DevPanel {
    std::map<std::string, std::string> lines;
    void text(std::string_view line) override { lines[std::string(line)] = ""; }
    void value(std::string_view label, float v) override { lines[std::string(label)] = number(v); }
    void value(std::string_view label, int v) override { lines[std::string(label)] = std::to_string(v); }
    void value(std::string_view label, kn::Vec3) override { lines[std::string(label)] = "vector"; }
    void value(std::string_view label, std::string_view v) override { lines[std::string(label)] = std::string(v); }
    bool flag(std::string_view, bool&) override { return false; }
    bool slider(std::string_view, float&, float, float) override { return false; }
    bool button(std::string_view) override { return false; }
    void separator() override {}
    static std::string number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", v);
        return text;
    }
};

PanelLines linesOf(const Mover& m) {
    PanelLines panel;
    showFighter(panel, m.body.state);
    return panel;
}

using FightersPanelPage = StrikeWorld;

TEST_F(FightersPanelPage, ShowsTheRampsBeingChargedAndTheLastBlow) {
    Pair p = face();
    PanelLines before = linesOf(p.target);
    EXPECT_EQ(before.lines.at("  hit points"), "100.0");
    EXPECT_EQ(before.lines.at("  last impact"), "none yet");

    // Half a second into a right punch: only that ramp has grown, and the panel shows its value.
    p.striker.inputs.keyPunchRight_Input = true;
    step(25);
    PanelLines charging = linesOf(p.striker);
    const KT_Controller& controller = p.striker.controller;
    EXPECT_GT(controller.punchRamp(false), 0);
    EXPECT_EQ(charging.lines.at("  punch ramp right"), PanelLines::number(controller.punchRamp(false)));
    EXPECT_EQ(charging.lines.at("  punch ramp left"), "0.0");
    EXPECT_EQ(charging.lines.at("  kick ramp left"), "0.0");
    EXPECT_EQ(charging.lines.at("  kick ramp right"), "0.0");

    // Charged for a second and released, it lands: the target's page has the hit points and the
    // blow the record kept.
    step(25);
    p.striker.inputs.keyPunchRight_Input = false;
    step(25);
    const FightRecord& struck = record(p.target);
    ASSERT_GE(struck.hitsTaken, 1);
    PanelLines after = linesOf(p.target);
    EXPECT_EQ(after.lines.at("  hit points"), PanelLines::number(hp(p.target)));
    EXPECT_LT(hp(p.target), 100);
    char blow[96];
    std::snprintf(blow, sizeof blow, "%.1f m/s on %s", struck.lastImpactSpeed, struck.lastImpactPart.c_str());
    EXPECT_EQ(after.lines.at("  last impact"), blow);
    EXPECT_GE(struck.lastImpactSpeed, 35);
    EXPECT_EQ(linesOf(p.striker).lines.at("  punch ramp right"), "0.0");  // spent on the release
}

}  // namespace
}  // namespace combat_test
