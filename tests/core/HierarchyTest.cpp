// Objects: hierarchy, poses, finding, and deferred destruction with weak references.
#include "Recorder.h"

#include <gtest/gtest.h>

#include <utility>

namespace kn::test {
namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Hierarchy, WorldPoseComposesParentPoses) {
    Engine engine;
    Object& parent = engine.createObject("parent");
    parent.transform().localPosition = {1, 0, 0};
    parent.transform().localRotation = E(0, 90, 0);  // +z turns onto +x
    parent.transform().localScale = Vec3(2);
    Object& child = parent.createChild("child");
    child.transform().localPosition = {0, 0, 1};

    expectNear(child.transform().position(), {3, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().inverseTransformPoint({3, 0, 0}), {0, 0, 0});

    child.transform().setPosition({1, 4, 0});
    expectNear(child.transform().position(), {1, 4, 0});
    expectNear(child.transform().localPosition, {0, 2, 0});
}

TEST(Hierarchy, ReparentingKeepsOrResetsTheWorldPose) {
    Engine engine;
    Object& a = engine.createObject("a");
    Object& b = engine.createObject("b");
    b.transform().localPosition = {0, 5, 0};
    Object& kept = a.createChild("kept");
    kept.transform().localPosition = {1, 0, 0};
    Object& reset = a.createChild("reset");
    reset.transform().localPosition = {1, 0, 0};

    kept.setParent(&b, true);
    reset.setParent(&b, false);
    expectNear(kept.transform().position(), {1, 0, 0});
    expectNear(reset.transform().position(), {1, 5, 0});
    EXPECT_EQ(kept.parent(), &b);
    EXPECT_EQ(a.children().size(), 0u);

    kept.setParent(nullptr);
    expectNear(kept.transform().position(), {1, 0, 0});
    EXPECT_EQ(kept.parent(), nullptr);
}

TEST(Hierarchy, FindsByNamePathTagAndComponent) {
    Engine engine;
    Object& fighter = engine.createObject("Fighter");
    Object& container = fighter.createChild("Player_Container");
    Object& root = container.createChild("Root");
    Object& head = root.createChild("Head");
    head.tag = "Enemy";
    Object& hidden = engine.createObject("Hidden");
    hidden.addComponent<Recorder>();
    hidden.setActive(false);

    EXPECT_EQ(fighter.findChild("Player_Container/Root"), &root);
    EXPECT_EQ(fighter.findChild("Head"), nullptr);
    EXPECT_EQ(fighter.findDescendant("Head"), &head);
    EXPECT_EQ(fighter.findChild("Player_Container/Head"), nullptr);
    EXPECT_EQ(engine.find("Fighter/Player_Container/Root"), &root);
    EXPECT_EQ(engine.find("Root"), &root);
    EXPECT_EQ(engine.findWithTag("Enemy"), &head);
    EXPECT_EQ(&head.root(), &fighter);
    EXPECT_EQ(root.path(), "Fighter/Player_Container/Root");

    EXPECT_EQ(engine.find("Hidden"), nullptr);
    EXPECT_EQ(engine.findComponent<Recorder>(), nullptr);
    EXPECT_NE(engine.findComponent<Recorder>(true), nullptr);
}

// The engine keeps what a search found until the hierarchy changes: each change below must
// show in the next answer.
// The searches are kept between changes of the hierarchy: the single search and the list
// both follow each kind of change.
TEST(Hierarchy, FoundComponentsFollowEveryChange) {
    using List = std::vector<Recorder*>;
    Engine engine;
    Object& holder = engine.createObject("Holder");
    Object& later = engine.createObject("Later");
    EXPECT_EQ(engine.findComponent<Recorder>(), nullptr);  // none yet
    EXPECT_EQ(engine.findComponents<Recorder>(), List{});
    Recorder& second = later.addComponent<Recorder>();
    EXPECT_EQ(engine.findComponent<Recorder>(), &second);
    EXPECT_EQ(engine.findComponents<Recorder>(), List{&second});
    Object& child = holder.createChild("Child");
    Recorder& first = child.addComponent<Recorder>();
    EXPECT_EQ(engine.findComponent<Recorder>(), &first);  // depth first: Holder's tree comes first
    EXPECT_EQ(engine.findComponents<Recorder>(), (List{&first, &second}));
    holder.setActive(false);
    EXPECT_EQ(engine.findComponent<Recorder>(), &second);
    EXPECT_EQ(engine.findComponent<Recorder>(true), &first);
    EXPECT_EQ(engine.findComponents<Recorder>(), List{&second});
    EXPECT_EQ(engine.findComponents<Recorder>(true), (List{&first, &second}));
    holder.setActive(true);
    child.setParent(&later);
    EXPECT_EQ(engine.findComponent<Recorder>(), &second);  // Later's own component comes before its child's
    EXPECT_EQ(engine.findComponents<Recorder>(), (List{&second, &first}));
    engine.destroy(second);
    EXPECT_EQ(engine.findComponent<Recorder>(), &first);
    EXPECT_EQ(engine.findComponents<Recorder>(), List{&first});
    engine.destroy(child);
    EXPECT_EQ(engine.findComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.findComponents<Recorder>(), List{});
    engine.markSurvivor(later.addComponent<Recorder>().object());
    EXPECT_NE(engine.findComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.findComponents<Recorder>().size(), 1u);
}

// An object keeps what each type's lookup found; every change of its components must show in
// the next lookup: by the type itself, by a base class and by an interface, with components
// added, and marked for destruction in a frame (passed over at once, though removed only at the
// frame's end).
TEST(Hierarchy, ComponentLookupsFollowEveryChange) {
    struct Tagged {
        virtual ~Tagged() = default;
    };
    struct Special : Recorder, Tagged {};
    struct DestroysInUpdate : Component {
        Component* victim = nullptr;
        Recorder *seenBefore = nullptr, *seenAfter = nullptr;
        void onUpdate() override {
            if (!victim) return;
            seenBefore = object().getComponent<Recorder>();
            engine().destroy(*std::exchange(victim, nullptr));
            seenAfter = object().getComponent<Recorder>();
        }
    };
    using List = std::vector<Recorder*>;
    Engine engine;
    Object& o = engine.createObject("o");
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.getComponent<Tagged>(), nullptr);
    Recorder& plain = o.addComponent<Recorder>();
    EXPECT_EQ(o.getComponent<Recorder>(), &plain);  // none before is no answer now
    EXPECT_EQ(o.getComponent<Special>(), nullptr);
    Special& special = o.addComponent<Special>();
    EXPECT_EQ(o.getComponent<Recorder>(), &plain);  // the first added
    EXPECT_EQ(o.getComponent<Special>(), &special);
    EXPECT_EQ(o.getComponent<Tagged>(), static_cast<Tagged*>(&special));
    EXPECT_EQ(o.getComponents<Recorder>(), (List{&plain, &special}));
    EXPECT_EQ(o.getComponent<Component>(), &plain);

    auto& destroyer = o.addComponent<DestroysInUpdate>();
    destroyer.victim = &plain;
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(destroyer.seenBefore, &plain);
    EXPECT_EQ(destroyer.seenAfter, &special);
    EXPECT_EQ(o.getComponent<Recorder>(), &special);
    EXPECT_EQ(o.getComponents<Recorder>(), List{&special});
    EXPECT_EQ(o.components().size(), 2u);

    engine.destroy(special);  // between frames: at once
    EXPECT_EQ(o.getComponent<Tagged>(), nullptr);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o.getComponent<Component>(), &destroyer);
    Recorder& again = o.addComponent<Recorder>();
    EXPECT_EQ(o.getComponent<Recorder>(), &again);
}

// Modules are looked up by type, the first added of a type answering, and one added after a
// lookup found none answers the next.
TEST(Hierarchy, ModuleLookupsFindTheFirstOfTheirType) {
    struct First : EngineModule {};
    struct Second : First {};
    struct Other : EngineModule {};
    Engine engine;
    EXPECT_EQ(engine.module<First>(), nullptr);
    Second& second = engine.addModule<Second>();
    EXPECT_EQ(engine.module<First>(), &second);
    engine.addModule<First>();
    EXPECT_EQ(engine.module<First>(), &second);
    EXPECT_EQ(engine.module<Second>(), &second);
    EXPECT_EQ(engine.module<Other>(), nullptr);
    Other& other = engine.addModule<Other>();
    EXPECT_EQ(engine.module<Other>(), &other);
}

TEST(Destruction, IsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
    struct Destroyer : Component {
        Ref<Object> victim;
        bool seenDuringFrame = false;
        void onUpdate() override {
            if (Object* v = victim.get()) {
                engine().destroy(*v);
                seenDuringFrame = bool(victim);  // still readable until the frame ends
            }
        }
    };
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Object& victim = engine.createObject("victim");
    Object& child = victim.createChild("child");
    addRecorder(child, log, "child");
    auto& destroyer = engine.createObject("destroyer").addComponent<Destroyer>();
    destroyer.victim = victim;
    Ref<Object> childRef = child;
    Ref<Recorder> recorderRef = child.getComponent<Recorder>();

    engine.runFrame(1.0f / 60);
    EXPECT_TRUE(destroyer.seenDuringFrame);
    EXPECT_FALSE(destroyer.victim);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(engine.find("victim"), nullptr);
    EXPECT_EQ(log.back(), "child:destroyed");
    EXPECT_EQ(log[log.size() - 2], "child:disabled");
}

TEST(Destruction, DestroyingAComponentLeavesItsObject) {
    Log log;  // outlives the engine, whose teardown still logs
    Engine engine;
    Object& o = engine.createObject("o");
    Recorder& r = addRecorder(o, log, "r");
    Ref<Recorder> ref = r;
    engine.destroy(r);  // between frames: at once
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.find("o"), &o);
}

TEST(Destruction, DelayedDestroyWaitsForScaledTime) {
    Engine engine;
    Object& o = engine.createObject("o");
    Ref<Object> ref = o;
    engine.destroy(o, 0.5f);
    for (int i = 0; i < 20; ++i) engine.runFrame(0.02f);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace kn::test
