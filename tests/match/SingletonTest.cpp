// Single-instance components through the real engine: finding, creating, keeping the first
// copy, quitting, and a fresh start for each run.
#include "engine/core/Engine.h"
#include "game/match/CharacterStatsManager.h"
#include "game/match/DestroyManager.h"
#include "game/match/SettingValueManager.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Test-only managers: a plain one, and one that replaces the creation step and so is only
// ever found by the search.
class TestShopManager : public Singleton<TestShopManager> {};
class SearchedManager : public Singleton<SearchedManager> {
protected:
    void onCreated() override {}
};

// Counts exact name matches across the engine. The visitor returns true to keep the walk going, so
// duplicates add up instead of ending it at the first hit.
int objectsNamed(const kn::Engine& engine, std::string_view name) {
    int count = 0;
    engine.visitObjects(true, [&](const kn::Object& o) {
        count += o.name == name;
        return true;
    });
    return count;
}

TEST(Singleton, GetInstanceCreatesAnObjectNamedAfterTheTypeOnce) {
    kn::Engine engine;
    CharacterStatsManager* first = CharacterStatsManager::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name, "CharacterStatsManager");
    EXPECT_EQ(CharacterStatsManager::GetInstance(), first);
    // The new component goes through a whole frame before the pointer and the count are checked
    // again, so its own start-up must neither replace it nor add a second object.
    engine.runFrame(kFrame);
    EXPECT_EQ(CharacterStatsManager::GetInstance(), first);
    EXPECT_EQ(objectsNamed(engine, "CharacterStatsManager"), 1);

    EXPECT_EQ(TestShopManager::GetInstance()->object().name, "TestShopManager") << "namespaces are left out";
}

TEST(Singleton, GetInstanceFindsAnActiveOnePlacedInTheScene) {
    kn::Engine engine;
    auto& placed = engine.createObject("Match").addComponent<SearchedManager>();
    EXPECT_EQ(SearchedManager::GetInstance(), &placed);
    // The host object is called Match, so zero objects under the type's name shows that the placed
    // component was reused and nothing was created beside it.
    EXPECT_EQ(objectsNamed(engine, "SearchedManager"), 0);

    kn::Engine another;
    auto& hidden = another.createObject("Match").addComponent<SearchedManager>();
    hidden.object().setActive(false);
    SearchedManager* found = SearchedManager::GetInstance();
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, &hidden) << "an inactive one is not found";
    // The name also rules out the first engine's component, which is still alive but sits on an
    // object called Match.
    EXPECT_EQ(found->object().name, "SearchedManager");
}

TEST(Singleton, TheFirstCopyStaysAndASecondRemovesItsWholeObject) {
    kn::Engine engine;
    engine.addScene("Shop", [](kn::Scene& scene) {
        scene.createObject("First Shop").addComponent<TestShopManager>();
        kn::Object& second = scene.createObject("Second Shop");
        // The child shows that a duplicate takes its whole object along, not just the component.
        // It is added first, so it already exists when the duplicate is noticed.
        second.createChild("Shelf");
        second.addComponent<TestShopManager>();
    });
    // No frame runs between the load and the checks: a copy placed in a scene has to be gone by
    // the time loadScene returns.
    engine.loadScene("Shop");
    kn::Object* first = engine.find("First Shop");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine.find("Second Shop"), nullptr);
    EXPECT_EQ(engine.find("Shelf"), nullptr);
    EXPECT_EQ(TestShopManager::GetInstance(), first->getComponent<TestShopManager>());

    // Added during play, a copy goes at the end of the frame.
    struct AddsACopy : kn::Component {
        void onUpdate() override {
            if (!engine().find("Late Shop")) engine().createObject("Late Shop").addComponent<TestShopManager>();
        }
    };
    engine.createObject("Spawner").addComponent<AddsACopy>();
    // One frame covers both the update that adds the copy and its removal at the end. The guard in
    // onUpdate looks for the object by name, so a second frame would add another copy.
    engine.runFrame(kFrame);
    EXPECT_EQ(engine.find("Late Shop"), nullptr);
    EXPECT_EQ(TestShopManager::GetInstance(), first->getComponent<TestShopManager>());
}

TEST(Singleton, ADestroyedInstanceCountsAsNone) {
    kn::Engine engine;
    TestShopManager::GetInstance();
    TestShopManager::RemoveInstance();
    EXPECT_EQ(objectsNamed(engine, "TestShopManager"), 1) << "the component goes, its object stays";
    ASSERT_NE(TestShopManager::GetInstance(), nullptr);
    // The GetInstance call above built a new object rather than reusing the emptied one, so two
    // objects now share the name.
    EXPECT_EQ(objectsNamed(engine, "TestShopManager"), 2);

    // Leaving a scene destroys its manager; the next scene's own one registers.
    auto sceneWithStats = [](const char* objectName) {
        // The name is captured by value because this builder runs later, inside loadScene, when
        // the outer call has long returned and its parameter is gone.
        return [objectName](kn::Scene& scene) { scene.createObject(objectName).addComponent<CharacterStatsManager>(); };
    };
    engine.addScene("Menu", sceneWithStats("Menu Stats"));
    engine.addScene("Gameplay", sceneWithStats("Game Stats"));
    engine.loadScene("Menu");
    EXPECT_EQ(CharacterStatsManager::GetInstance()->object().name, "Menu Stats");
    // The menu's manager has to be unregistered before the new scene's one starts. Otherwise the
    // new one would count as a second copy and be removed with its object.
    engine.loadScene("Gameplay");
    EXPECT_EQ(CharacterStatsManager::GetInstance()->object().name, "Game Stats");
}

TEST(Singleton, AfterQuitGetInstanceReturnsNoneAndCreatesNothing) {
    // The two passes cover both ways a late call could go wrong: handing back the registered
    // instance, or creating one. Each pass builds its own engine, so the quit of the first does
    // not decide the second.
    for (bool hadInstance : {true, false}) {
        SCOPED_TRACE(hadInstance ? "with an instance" : "without one");
        kn::Engine engine;
        if (hadInstance) {
            ASSERT_NE(CharacterStatsManager::GetInstance(), nullptr);
        }
        engine.quit();
        EXPECT_EQ(CharacterStatsManager::GetInstance(), nullptr);
        // Quitting does not destroy the object: with an instance the count stays 1 although
        // GetInstance returns null. Without one, 0 shows that the call created nothing.
        EXPECT_EQ(objectsNamed(engine, "CharacterStatsManager"), hadInstance ? 1 : 0);
    }
}

TEST(Singleton, QuittingIsHeardPerTypeDuringTheQuit) {
    // A component whose quit handler runs after the manager's finds none.
    struct AsksOnQuit : kn::Component {
        CharacterStatsManager** answer = nullptr;
        void onApplicationQuit() override { *answer = CharacterStatsManager::GetInstance(); }
    };
    kn::Engine engine;
    // The variable starts out non-null, so the null expected at the end can only have been written
    // by the quit handler.
    CharacterStatsManager* answer = CharacterStatsManager::GetInstance();
    ASSERT_NE(answer, nullptr);
    // Created after the manager, since the case depends on the manager hearing the quit first.
    engine.createObject("Late").addComponent<AsksOnQuit>().answer = &answer;
    engine.quit();
    EXPECT_EQ(answer, nullptr);
}

TEST(Singleton, EachRunStartsWithNothingRegisteredAndNothingQuitting) {
    {
        // The inner block destroys this engine before the next one is built, so neither its
        // instance nor its quitting state may reach the second run.
        kn::Engine first;
        CharacterStatsManager::GetInstance();
        first.quit();
    }
    kn::Engine second;
    CharacterStatsManager* fresh = CharacterStatsManager::GetInstance();
    ASSERT_NE(fresh, nullptr);
    // A new component could happen to get the old one's address, so comparing pointers would prove
    // little. Belonging to the second engine's active scene does.
    EXPECT_EQ(&fresh->object().scene(), &second.activeScene());
}

TEST(SettingValueManager, SurvivesSceneChangesAndALaterCopyRemovesItself) {
    kn::Engine engine;
    auto sceneWithSettings = [](const char* objectName) {
        return [objectName](kn::Scene& scene) { scene.createObject(objectName).addComponent<SettingValueManager>(); };
    };
    engine.addScene("2. MainMenu", sceneWithSettings("Settings"));
    engine.addScene("3. Gameplay", sceneWithSettings("More Settings"));
    engine.loadScene("2. MainMenu");
    engine.runFrame(kFrame);  // its first frame marks it to survive
    SettingValueManager* kept = SettingValueManager::GetInstance();
    ASSERT_NE(kept, nullptr);

    // By now the kept object lives in the persistent scene, so leaving the menu does not destroy
    // it. The copy built by the new scene therefore arrives second and is the one to go.
    engine.loadScene("3. Gameplay");
    EXPECT_EQ(SettingValueManager::GetInstance(), kept);
    EXPECT_EQ(&kept->object().scene(), &engine.persistentScene());
    EXPECT_EQ(engine.find("More Settings"), nullptr);
}

TEST(DestroyManager, DetroyNowRemovesTheObjectItSitsOn) {
    kn::Engine engine;
    kn::Object& preview = engine.createObject("PlayerMain");
    preview.createChild("Player_Container");
    auto& destroyer = preview.addComponent<DestroyManager>();
    engine.createObject("Menu");
    // A frame runs before the checks, so they hold whether the removal is immediate or waits for
    // the frame's end. The child has to go too, while the unrelated Menu object stays.
    destroyer.DetroyNow();
    engine.runFrame(kFrame);
    EXPECT_EQ(engine.find("PlayerMain"), nullptr);
    EXPECT_EQ(engine.find("Player_Container"), nullptr);
    EXPECT_NE(engine.find("Menu"), nullptr);
}

}  // namespace
