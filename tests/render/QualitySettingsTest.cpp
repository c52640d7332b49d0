/*
 * Holds the table of what each quality level switches on and how much it allows, then checks that
 * a renderer takes its settings from the level it is given.
 */
#include "engine/core/Engine.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace kn;

TEST(QualitySettings, EachLevelCostsWhatItSays) {
    struct Case {
        int level;
        bool shadows;
        int shadowMapSize, msaaSamples;
        float particleBudget;
    };
    const Case kCases[] = {
        {0, false, 0, 0, 0.25f},
        {1, true, 1024, 0, 0.5f},
        {2, true, 2048, 4, 1.0f},
        {-1, false, 0, 0, 0.25f},  // out of range: the nearest level
        {7, true, 2048, 4, 1.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.level);
        QualitySettings q = qualityForLevel(c.level);
        // The level is reported as clamped, not as asked for: 7 comes back as 2.
        EXPECT_EQ(q.level, std::clamp(c.level, 0, 2));
        EXPECT_EQ(q.shadows, c.shadows);
        EXPECT_EQ(q.shadowMapSize, c.shadowMapSize);
        EXPECT_EQ(q.msaaSamples, c.msaaSamples);
        EXPECT_FLOAT_EQ(q.particleBudget, c.particleBudget);
        // A shadow distance above zero must go with shadows being on, and with nothing else.
        EXPECT_EQ(q.shadowDistance > 0, c.shadows);
    }
}

TEST(QualitySettings, TheRendererFollowsTheLevelSet) {
    Engine engine;
    Renderer& renderer = Renderer::of(engine);
    // A new renderer starts at the highest level. Later changes show at once, without running a
    // frame.
    EXPECT_EQ(renderer.qualityLevel(), 2);
    renderer.setQualityLevel(0);
    EXPECT_EQ(renderer.qualityLevel(), 0);
    EXPECT_FALSE(renderer.quality().shadows);
    renderer.setQualityLevel(1);
    EXPECT_EQ(renderer.quality().shadowMapSize, 1024);
}
