#pragma once
// The engine core: scenes and their objects, the component registry, time, scheduling,
// random draws, the platform modules, and the frame loop that calls them all in order.
#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace kn {

// A scene being built in the background. Its objects are made at once but come alive (their
// components created) only when it activates, which waits for allowActivation.
struct SceneLoad {
    int buildIndex = -1;
    float progress = 0;          // 0..0.9 while building, held at 0.9 until activation, then 1
    bool allowActivation = true;
    bool isDone = false;
};

class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine of this run, for code with no object at hand (single-instance lookups).
    static Engine* current();

    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }

    // --- platform modules ---
    template <class T, class... Args>
    T& addModule(Args&&... args) {
        auto module = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *module;
        modules_.push_back(std::move(module));
        return added;
    }
    // The first module of type T. Modules come and go only with the engine, so what a type found
    // is kept: the physics world, the input and the game's run-wide slots are asked for many
    // times a frame.
    template <class T>
    T* module() const {
        for (const FoundModule& kept : foundModules_)
            if (kept.type == &typeid(T)) return static_cast<T*>(kept.found);
        for (auto& m : modules_) {
            if (auto* t = dynamic_cast<T*>(m.get())) {
                foundModules_.push_back({&typeid(T), t});
                return t;
            }
        }
        return nullptr;
    }

    // --- scenes: a build list with names and indices ---
    int addScene(std::string name, SceneBuilder builder);
    int sceneCount() const { return int(buildList_.size()); }
    const std::string& sceneName(int buildIndex) const { return buildList_.at(buildIndex).name; }
    // The build index of a scene name, or of a number written as text; -1 when neither.
    int sceneIndex(std::string_view nameOrIndex) const;
    Scene& activeScene() { return *activeScene_; }
    // The scene that holds the objects marked to survive scene changes.
    Scene& persistentScene() { return *persistentScene_; }
    // Replaces the active scene: at once when called between frames, else at the end of this frame.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    // Moves the top object of o's tree into the persistent scene.
    void markSurvivor(Object& o);

    // --- objects ---
    Object& createObject(std::string name) { return activeScene_->createObject(std::move(name)); }
    // Builds a copy of the template at a world pose, under parent (nullptr: the active scene's top).
    Object& spawn(const Template& makeTree, Vec3 position, Quat rotation, Object* parent = nullptr);
    // Destruction is deferred to the end of the frame; refs read empty from then on.
    void destroy(Object& o);
    void destroy(Object& o, float delay);
    void destroy(Component& c);

    // --- finding ---
    // By name, or by a path of names from a top object ("Player_Container/Root"); active objects only.
    Object* find(std::string_view nameOrPath) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // The first component of type T, depth first. The answer is kept until the hierarchy next
    // changes: a per-frame search of a scene without one (a match's level in the sandbox) walked
    // every object each frame.
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        FoundComponent& kept = foundEntry(typeid(T), includeInactive).first;
        if (kept.revision == hierarchyRevision_) return static_cast<T*>(kept.found);
        T* found = nullptr;
        visitObjects(includeInactive, [&](const Object& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        kept = {hierarchyRevision_, found};
        return found;
    }
    // Every component of type T, depth first; kept alike (the run report lists the fighters
    // and the loose bodies every frame).
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        FoundList& kept = foundEntry(typeid(T), includeInactive).all;
        if (kept.revision != hierarchyRevision_) {
            std::vector<T*> found;
            visitObjects(includeInactive, [&](const Object& o) {
                o.appendComponents(found);
                return true;
            });
            kept = {hierarchyRevision_, std::vector<void*>(found.begin(), found.end())};
            return found;
        }
        std::vector<T*> found;
        found.reserve(kept.found.size());
        for (void* t : kept.found) found.push_back(static_cast<T*>(t));
        return found;
    }
    // Every object of the active scene, then of the persistent scene, depth first.
    template <class F>
    void visitObjects(bool includeInactive, F&& visitor) const {
        if (activeScene_->visit(includeInactive, visitor)) persistentScene_->visit(includeInactive, visitor);
    }

    // Counts the changes that can change what a search of the hierarchy finds: objects made,
    // moved, activated, deactivated or destroyed, components added, created, enabled, disabled
    // or destroyed, scenes loaded.
    // What was worked out from the hierarchy holds while it stays the same.
    std::uint64_t hierarchyRevision() const { return hierarchyRevision_; }
    void hierarchyChanged() { ++hierarchyRevision_; }

    // --- the frame loop ---
    void runFrame(float unscaledSeconds);
    // Tells every component that the application quits; afterwards quitting() is true.
    void quit();
    bool quitting() const { return quitting_; }
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t physicsStepCount() const { return physicsSteps_; }
    // True while the physics-step handlers run. The world does not move between them, so a
    // query made by one of them answers for the others of the same step (see StepFact.h).
    bool inStepHandlers() const { return inStepHandlers_; }

    // Holds back "created" of every component made while it lives, until the outermost scope
    // ends: a builder sets every field before any component sees its object.
    class BuildScope {
    public:
        explicit BuildScope(Engine& engine);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

private:
    friend class Object;
    friend class Component;

    struct BuildEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct PendingLoad {
        std::shared_ptr<SceneLoad> load;
        std::unique_ptr<Scene> staged;
        std::vector<Ref<Component>> held;  // created on activation
    };

    // Called by Object and Component.
    void componentAttached(Component& c);
    void objectActivityChanged(Object& o, bool nowActive);
    void componentEnabledChanged(Component& c);

    void create(const std::vector<Ref<Component>>& batch);
    void startPending();
    void runPhysicsSteps();
    struct HookCallers {
        std::vector<std::size_t> places;  // in registry_, ascending
        std::size_t scanned = 0;          // registry_ looked through up to here
        std::uint64_t compactedAt = 0;    // the compaction the places count from
    };
    template <class Hook>
    void each(Hook hook, unsigned char lacking, HookCallers& callers);
    template <class Hook, class... Args>
    void forEachModule(Hook hook, Args... args);
    void runDelayedDestroys();
    void processDestroyQueue();
    void compactRegistry();
    void tearDown(Object& o);
    void tearDown(Component& c);
    void unload(Scene& scene);
    void buildScene(int buildIndex);
    void advanceLoads();

    struct FoundComponent {
        std::uint64_t revision = ~std::uint64_t(0);  // none yet
        void* found = nullptr;
    };
    struct FoundList {
        std::uint64_t revision = ~std::uint64_t(0);  // none yet
        std::vector<void*> found;
    };
    struct FoundEntry {
        const std::type_info* type;
        bool includeInactive;
        FoundComponent first;
        FoundList all;
    };
    FoundEntry& foundEntry(const std::type_info& type, bool includeInactive) const;

    Time time_;
    Scheduler scheduler_{time_};
    Random random_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<BuildEntry> buildList_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;

    std::vector<Component*> registry_;  // created components in creation order; null when torn down
    std::uint64_t registryCompactions_ = 0;  // each renumbers registry_
    std::size_t registryGaps_ = 0;           // torn-down components' places in registry_ not yet closed
    HookCallers physicsStepCallers_, updateCallers_, lateUpdateCallers_;
    std::vector<Ref<Component>> toStart_;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> buildBatch_;
    std::vector<Ref<Object>> objectsToDestroy_;
    std::vector<Ref<Component>> componentsToDestroy_;
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    int pendingLoad_ = -1;
    std::vector<PendingLoad> backgroundLoads_;

    double accumulator_ = 0;
    bool inFrame_ = false;
    bool inStepHandlers_ = false;
    bool tearingDown_ = false;  // hooks of dying objects are running
    bool quitting_ = false;
    std::uint64_t frameCount_ = 0;
    std::uint64_t physicsSteps_ = 0;
    std::uint64_t hierarchyRevision_ = 0;
    std::uint64_t startsCheckedAt_ = ~std::uint64_t(0);  // the revision the waiting components were last looked at in
    mutable std::vector<FoundEntry> foundComponents_;
    struct FoundModule {
        const std::type_info* type;
        void* found;  // a T*
    };
    mutable std::vector<FoundModule> foundModules_;  // none missing: a module added later may be the answer
};

}  // namespace kn
