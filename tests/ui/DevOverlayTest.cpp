// The developer overlay without a window: F1 shows it, panels run while it is shown and go
// with their owners, and its timings follow the frames and physics steps.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DevOverlay.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Builds an engine with input, physics, a renderer and the overlay but no window, then runs frames
// by hand and counts how often panel callbacks are called. Key events go into the input queue and
// take effect in the next frame, which is also when visible panels run. The engine is declared
// first because the other members are references to modules it holds, and the overlay is given the
// renderer made before it.
struct Overlay : ::testing::Test {
    Engine engine;
    Input& input = engine.addModule<Input>();
    PhysicsWorld& physics = PhysicsWorld::of(engine);
    Renderer& renderer = Renderer::of(engine);
    DevOverlay& overlay = engine.addModule<DevOverlay>(engine, renderer);

    void frame(float seconds = 1.0f / 60.0f) { engine.runFrame(seconds); }
    // Press and release arrive in the same frame, and the key must still count as pressed. This
    // runs a frame of its own, which matters when counting panel calls.
    void pressF1() {
        input.push(InputEvent::keyDown(Key::F1));
        input.push(InputEvent::keyUp(Key::F1));
        frame();
    }
};

// A component with some state to show, as a fighter would.
struct Gauge : Component {
    float level = 0.5f;
    bool armed = false;
};

TEST_F(Overlay, F1ShowsItAndPanelsRunOnlyWhileShown) {
    Gauge& gauge = engine.createObject("Gauge").addComponent<Gauge>();
    int shown = 0;
    // Passing the gauge makes it the panel's owner. The callback uses each kind of panel item
    // once, so all of them run without a window.
    overlay.addPanel("Gauge", gauge, [&](DevPanel& p) {
        ++shown;
        p.text("a gauge");
        p.value("level", gauge.level);
        p.value("frames", int(engine.frameCount()));
        p.value("where", Vec3(1, 2, 3));
        p.value("mode", std::string_view("idle"));
        p.flag("armed", gauge.armed);
        p.slider("level", gauge.level, 0, 1);
        p.separator();
        p.button("reset");
    });
    frame();
    EXPECT_EQ(shown, 0);
    pressF1();
    EXPECT_TRUE(overlay.visible());
    frame();
    // The frame inside pressF1() already shows the panel, and the next frame makes two. The second
    // F1 hides it before panels run, so the count stays at 2.
    EXPECT_EQ(shown, 2);
    pressF1();
    frame();
    EXPECT_EQ(shown, 2);
}

TEST_F(Overlay, APanelGoesWithItsOwnerAndCanBeRemoved) {
    Object& holder = engine.createObject("Fighter");
    Gauge& gauge = holder.addComponent<Gauge>();
    int owned = 0, free = 0;
    overlay.addPanel("Fighter", gauge, [&](DevPanel&) { ++owned; });
    int id = overlay.addPanel("Scene stats", [&](DevPanel&) { ++free; });
    overlay.setVisible(true);
    frame();
    // The owned panel ran in one frame before this. The next frame must drop it without calling
    // into the destroyed gauge, while the panel with no owner runs a second time.
    engine.destroy(holder);
    frame();
    EXPECT_EQ(owned, 1) << "never called once its owner was gone";
    EXPECT_EQ(overlay.panelCount(), 1u);
    overlay.removePanel(id);
    frame();
    EXPECT_EQ(free, 2);
    EXPECT_EQ(overlay.panelCount(), 0u);
}

TEST_F(Overlay, TheSceneTreeAndTimingsDrawForAnyScene) {
    Object& root = engine.createObject("Arena");
    // The scene mixes a tagged object, a disabled component, an inactive child and an object
    // marked as a survivor, so the tree has to draw each of these states.
    root.tag = "Spawner";
    root.createChild("Floor").addComponent<Gauge>().setEnabled(false);
    root.createChild("Lamp").setActive(false);
    engine.markSurvivor(engine.createObject("Music"));
    overlay.setVisible(true);
    frame(0.05f);  // two whole physics steps
    frame();
    // This is the count for the 0.05 second frame, read after one more ordinary frame has run.
    EXPECT_EQ(overlay.timings().physicsSteps, 2);
    // Zero is allowed, since a step with no bodies can be too short to measure.
    EXPECT_GE(overlay.timings().physicsStepMs, 0.0f);
    EXPECT_GT(overlay.timings().frameMs, 0.0f);
    EXPECT_GE(overlay.timings().frameMsMax, overlay.timings().frameMsAverage);
}

}  // namespace
}  // namespace kn
