// Scenes: the build list, switching with survivors, and loading in the background.
#include "Recorder.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Fixture {
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Fixture() {
        // The builder captures this and runs when the scene is loaded, so a Fixture must stay at
        // the address where it was constructed.
        engine.addScene("1. Loading", [this](Scene& s) { addRecorder(s.createObject("loading"), log, "loading"); });
        engine.addScene("2. MainMenu", [this](Scene& s) {
            addRecorder(s.createObject("menu"), log, "menu");
            addRecorder(s.createObject("settings"), log, "settings");
        });
    }
};

TEST(Scenes, BuildListHasNamesAndIndices) {
    Fixture f;
    EXPECT_EQ(f.engine.sceneCount(), 2);
    EXPECT_EQ(f.engine.sceneIndex("2. MainMenu"), 1);
    // Text that is no scene's name is read as an index: "0" gives 0, while "7" lies past the two
    // scenes and gives -1. A full name wins over its leading digit, so "2. MainMenu" gives 1.
    EXPECT_EQ(f.engine.sceneIndex("0"), 0);
    EXPECT_EQ(f.engine.sceneIndex("7"), -1);
    EXPECT_EQ(f.engine.sceneIndex("Nowhere"), -1);
    EXPECT_EQ(f.engine.sceneName(0), "1. Loading");
}

TEST(Scenes, SwitchingKeepsOnlyTheSurvivors) {
    Fixture f;
    f.engine.loadScene(1);
    EXPECT_EQ(f.engine.activeScene().name(), "2. MainMenu");
    f.engine.markSurvivor(*f.engine.find("settings"));
    f.engine.runFrame(kFrame);

    f.log.clear();
    // Asked for between frames, the switch is complete when the call returns, so the checks need
    // no further frame.
    f.engine.loadScene("1. Loading");
    EXPECT_EQ(f.engine.find("menu"), nullptr);
    EXPECT_NE(f.engine.find("settings"), nullptr);
    EXPECT_NE(f.engine.find("loading"), nullptr);
    // The old scene's objects go before the new one's are created. The survivor logs nothing,
    // being neither disabled nor enabled again, and no start appears because no frame has run
    // since the load.
    EXPECT_EQ(f.log, (Log{"menu:disabled", "menu:destroyed", "loading:created", "loading:enabled"}));
}

TEST(Scenes, LoadAskedForDuringAFrameHappensAtItsEnd) {
    struct Switcher : Component {
        // The switch destroys the object this component sits on, so carrying it out here would
        // destroy the component inside its own update.
        void onUpdate() override { engine().loadScene(1); }
    };
    Fixture f;
    f.engine.loadScene(0);
    f.engine.find("loading")->addComponent<Switcher>();
    f.engine.runFrame(kFrame);  // start
    f.engine.runFrame(kFrame);  // update asks for the switch
    EXPECT_EQ(f.engine.activeScene().buildIndex(), 1);
    EXPECT_NE(f.engine.find("menu"), nullptr);
}

TEST(Scenes, BackgroundLoadHoldsActivationBack) {
    Fixture f;
    f.engine.loadScene(0);
    // Drops the entries from the first load, leaving what the ten frames below write.
    f.log.clear();
    auto load = f.engine.loadSceneAsync(1);
    load->allowActivation = false;
    for (int i = 0; i < 10; ++i) f.engine.runFrame(kFrame);

    // Progress stops at 0.9 while activation is held back, however many frames pass, and the old
    // scene stays active.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(f.engine.activeScene().buildIndex(), 0);
    EXPECT_EQ(f.engine.find("menu"), nullptr);
    // Built but not alive: nothing of the new scene has been created yet.
    for (auto& entry : f.log) EXPECT_EQ(entry.rfind("loading:", 0), 0u) << entry;

    load->allowActivation = true;
    // One frame after the release is enough to activate the new scene and remove the old one.
    f.engine.runFrame(kFrame);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(f.engine.activeScene().buildIndex(), 1);
    EXPECT_NE(f.engine.find("menu"), nullptr);
    EXPECT_EQ(f.engine.find("loading"), nullptr);
}

}  // namespace
}  // namespace kn::test
