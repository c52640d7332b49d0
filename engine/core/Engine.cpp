#include "engine/core/Engine.h"

#include "engine/core/FetchAhead.h"

#include <algorithm>
#include <charconv>

namespace kn {

namespace {
Engine* g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

Engine::Engine(std::uint64_t seed)
    : random_(seed),
      activeScene_(std::make_unique<Scene>(*this, "Untitled", -1)),
      persistentScene_(std::make_unique<Scene>(*this, "Survivors", -1)) {
    g_current = this;
}

Engine::~Engine() {
    unload(*activeScene_);
    unload(*persistentScene_);
    for (auto& load : backgroundLoads_) load.staged.reset();
    // Last added, first gone: a module may use the ones added before it until its end.
    while (!modules_.empty()) {
        foundModules_.clear();  // the one going may be among them
        modules_.pop_back();
    }
    if (g_current == this) g_current = nullptr;
}

// ---------------------------------------------------------------- creation

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) { ++engine_.buildDepth_; }

Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ > 0) return;
    auto batch = std::move(engine_.buildBatch_);
    engine_.buildBatch_.clear();
    engine_.create(batch);
}

void Engine::componentAttached(Component& c) {
    if (buildDepth_ > 0) {
        buildBatch_.emplace_back(c);
    } else {
        create({Ref<Component>(c)});
    }
}

// Every component of the batch is created before any is enabled, so that an enable hook
// finds its neighbours already set up.
void Engine::create(const std::vector<Ref<Component>>& batch) {
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->created_) continue;
        c->registryIndex_ = registry_.size();
        registry_.push_back(c);
        c->created_ = true;
        hierarchyChanged();
        toStart_.emplace_back(*c);
        c->onCreated();
    }
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (c && !c->enabledCalled_ && c->isActiveAndEnabled()) {
            c->enabledCalled_ = true;
            c->onEnabled();
        }
    }
}

void Engine::objectActivityChanged(Object& o, bool nowActive) {
    // Only the part of the tree whose effective activity changed: children that are
    // inactive themselves stay as they were.
    o.visit(false, [&](const Object& visited) {
        for (auto& c : visited.components()) {
            if (nowActive) {
                if (c->created_ && c->enabled_ && !c->enabledCalled_ && !c->destroyRequested_) {
                    c->enabledCalled_ = true;
                    c->onEnabled();
                }
            } else {
                scheduler_.stopSequences(*c);
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->onDisabled();
                }
            }
        }
        return true;
    });
}

void Engine::componentEnabledChanged(Component& c) {
    hierarchyChanged();
    if (!c.created_ || c.destroyRequested_) return;
    bool shouldBeEnabled = c.isActiveAndEnabled();
    if (shouldBeEnabled && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.onEnabled();
    } else if (!shouldBeEnabled && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisabled();
    }
}

Object& Engine::spawn(const Template& makeTree, Vec3 position, Quat rotation, Object* parent) {
    BuildScope scope(*this);
    Scene& scene = parent ? parent->scene() : *activeScene_;
    Object& made = makeTree(scene);
    if (parent) made.setParent(parent, false);
    made.transform().setPose(position, rotation);
    return made;
}

// ---------------------------------------------------------------- destruction

void Engine::destroy(Object& o) {
    if (o.destroyRequested_) return;
    o.destroyRequested_ = true;
    hierarchyChanged();
    objectsToDestroy_.emplace_back(o);
    if (!inFrame_ && !tearingDown_) processDestroyQueue();
}

void Engine::destroy(Object& o, float delay) {
    delayedDestroys_.push_back({Ref<Object>(o), time_.time() + delay});
}

void Engine::destroy(Component& c) {
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    c.object_->componentsChanged();
    hierarchyChanged();
    componentsToDestroy_.emplace_back(c);
    if (!inFrame_ && !tearingDown_) processDestroyQueue();
}

void Engine::runDelayedDestroys() {
    auto due = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                     [&](const DelayedDestroy& d) { return d.due > time_.time(); });
    std::vector<DelayedDestroy> now(due, delayedDestroys_.end());
    delayedDestroys_.erase(due, delayedDestroys_.end());
    for (auto& d : now)
        if (Object* o = d.target.get()) destroy(*o);
}

void Engine::tearDown(Component& c) {
    scheduler_.stopSequences(c);
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisabled();
    }
    if (c.created_) {
        c.onDestroyed();
        registry_[c.registryIndex_] = nullptr;
        ++registryGaps_;
        c.created_ = false;
    }
    c.token_->alive = false;
}

void Engine::tearDown(Object& o) {
    // Children first, so that a part's hooks still find its parent whole.
    for (auto& child : o.children_) tearDown(*child);
    for (auto& c : o.components_) tearDown(*c);
    o.token_->alive = false;
}

// Handlers that run while objects are torn down may destroy more; the loop drains them all.
void Engine::processDestroyQueue() {
    while (!objectsToDestroy_.empty() || !componentsToDestroy_.empty()) {
        auto components = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            tearDown(*c);
            Object& holder = *c->object_;
            auto& list = holder.components_;
            list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }));
            holder.componentsChanged();
            hierarchyChanged();
        }
        auto objects = std::move(objectsToDestroy_);
        objectsToDestroy_.clear();
        for (auto& ref : objects) {
            Object* o = ref.get();
            if (!o) continue;  // went with a destroyed ancestor
            tearingDown_ = true;
            tearDown(*o);
            tearingDown_ = false;
            std::unique_ptr<Object> owned = o->parent_ ? o->parent_->detach(*o) : o->scene_->detachRoot(*o);
        }
    }
    compactRegistry();
}

// Closes the gaps torn-down components left in the registry. Most frames leave none, and
// looking through the whole registry for them every frame was a cost that grew with the scene.
void Engine::compactRegistry() {
    if (registryGaps_ == 0) return;
    registryGaps_ = 0;
    std::erase(registry_, nullptr);
    for (std::size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
    ++registryCompactions_;
}

// Leaving a scene destroys its objects. Whatever their handlers destroy in turn is queued and
// drained afterwards, so that no tree changes while it is being walked.
void Engine::unload(Scene& scene) {
    auto roots = std::move(scene.roots_);
    scene.roots_.clear();
    hierarchyChanged();
    bool outer = !std::exchange(tearingDown_, true);
    for (auto& root : roots) tearDown(*root);
    if (outer) tearingDown_ = false;
    roots.clear();
    if (outer && !inFrame_) processDestroyQueue();
    compactRegistry();
}

// ---------------------------------------------------------------- scenes

int Engine::addScene(std::string name, SceneBuilder builder) {
    buildList_.push_back({std::move(name), std::move(builder)});
    return int(buildList_.size()) - 1;
}

int Engine::sceneIndex(std::string_view nameOrIndex) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == nameOrIndex) return int(i);
    int index = -1;
    auto [end, error] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), index);
    if (error != std::errc() || end != nameOrIndex.data() + nameOrIndex.size()) return -1;
    return index >= 0 && index < sceneCount() ? index : -1;
}

void Engine::buildScene(int buildIndex) {
    unload(*activeScene_);
    activeScene_ = std::make_unique<Scene>(*this, buildList_.at(buildIndex).name, buildIndex);
    hierarchyChanged();
    BuildScope scope(*this);
    buildList_[buildIndex].builder(*activeScene_);
}

void Engine::loadScene(int buildIndex) {
    (void)buildList_.at(buildIndex);  // an index outside the build list is a programming error
    if (inFrame_) {
        pendingLoad_ = buildIndex;
    } else {
        buildScene(buildIndex);
    }
}

void Engine::loadScene(std::string_view name) {
    int index = sceneIndex(name);
    if (index < 0) throw std::out_of_range("no scene named " + std::string(name) + " in the build list");
    loadScene(index);
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int buildIndex) {
    auto load = std::make_shared<SceneLoad>();
    load->buildIndex = buildIndex;
    (void)buildList_.at(buildIndex);
    backgroundLoads_.push_back({load, nullptr, {}});
    return load;
}

// Background loads build in the frame after they are asked for and then wait, their
// components not yet created, until activation is allowed.
void Engine::advanceLoads() {
    if (backgroundLoads_.empty()) return;
    PendingLoad& next = backgroundLoads_.front();
    if (!next.staged) {
        next.staged = std::make_unique<Scene>(*this, buildList_[next.load->buildIndex].name, next.load->buildIndex);
        ++buildDepth_;
        buildList_[next.load->buildIndex].builder(*next.staged);
        --buildDepth_;
        next.held = std::move(buildBatch_);
        buildBatch_.clear();
        next.load->progress = 0.9f;
        return;
    }
    if (!next.load->allowActivation) return;
    unload(*activeScene_);
    activeScene_ = std::move(next.staged);
    hierarchyChanged();
    auto held = std::move(next.held);
    auto load = next.load;
    backgroundLoads_.erase(backgroundLoads_.begin());
    create(held);
    load->progress = 1;
    load->isDone = true;
}

void Engine::markSurvivor(Object& o) {
    Object& top = o.root();
    if (&top.scene() == persistentScene_.get()) return;
    persistentScene_->adoptRoot(top.scene().detachRoot(top));
}

// ---------------------------------------------------------------- finding

Object* Engine::find(std::string_view nameOrPath) const {
    Object* found = nullptr;
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        visitObjects(false, [&](const Object& o) {
            if (o.name == nameOrPath) found = const_cast<Object*>(&o);
            return found == nullptr;
        });
        return found;
    }
    std::string_view top = nameOrPath.substr(0, slash), rest = nameOrPath.substr(slash + 1);
    for (const Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
        for (auto& root : scene->roots()) {
            if (root->name != top || !root->activeSelf()) continue;
            if (Object* child = root->findChild(rest); child && child->activeInHierarchy()) return child;
        }
    }
    return nullptr;
}

Object* Engine::findWithTag(std::string_view tag) const {
    Object* found = nullptr;
    visitObjects(false, [&](const Object& o) {
        if (o.tag == tag) found = const_cast<Object*>(&o);
        return found == nullptr;
    });
    return found;
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> found;
    visitObjects(false, [&](const Object& o) {
        if (o.tag == tag) found.push_back(const_cast<Object*>(&o));
        return true;
    });
    return found;
}

Engine::FoundEntry& Engine::foundEntry(const std::type_info& type, bool includeInactive) const {
    for (FoundEntry& e : foundComponents_)
        if (*e.type == type && e.includeInactive == includeInactive) return e;
    foundComponents_.push_back({&type, includeInactive, {}, {}});
    return foundComponents_.back();
}

// ---------------------------------------------------------------- the frame loop

// Calls a hook on every live component, in creation order. Components created during the
// pass wait for the next one. Each hook keeps the places in the registry of the components
// that may have it, extended as the registry grows and made again when it is compacted: a
// crowd's components are mostly without a given hook, and reading every one of them for every
// hook was a cost that grew with the crowd.
template <class Hook>
void Engine::each(Hook hook, unsigned char lacking, HookCallers& callers) {
    if (callers.compactedAt != registryCompactions_) {
        callers.places.clear();
        callers.scanned = 0;
        callers.compactedAt = registryCompactions_;
    }
    for (; callers.scanned < registry_.size(); ++callers.scanned)
        if (const Component* c = registry_[callers.scanned]; c && !(c->lacksHooks_ & lacking)) callers.places.push_back(callers.scanned);
    // A crowd's components lie far apart in memory, and so do their places in the registry: each
    // place is fetched ahead, and its component.
    constexpr std::size_t kFetchAhead = 8;
    std::size_t kept = 0;  // a component found without the hook, or gone, is dropped from the places
    visitFetchingAhead(
        callers.places.size(), kFetchAhead, [&](std::size_t i) { fetch(&registry_[callers.places[i]]); },
        [&](std::size_t i) { fetch(registry_[callers.places[i]]); },
        [&](std::size_t i) {
            const std::size_t place = callers.places[i];
            Component* c = registry_[place];
            if (!c || (c->lacksHooks_ & lacking)) return;
            if (c->started_ && !c->destroyRequested_ && c->isActiveAndEnabled()) (c->*hook)();
            c = registry_[place];  // as the hook left it
            if (c && !(c->lacksHooks_ & lacking)) callers.places[kept++] = place;
        });
    callers.places.resize(kept);
}

// By index: a module may be added while the others run (one made on first use by a handler).
template <class Hook, class... Args>
void Engine::forEachModule(Hook hook, Args... args) {
    for (std::size_t i = 0; i < modules_.size(); ++i) (modules_[i].get()->*hook)(args...);
}

// What waits is inactive or disabled: until the hierarchy or an enabled flag changes, none of it
// can start (a sandbox holds about a hundred such components, looked at every frame).
void Engine::startPending() {
    if (toStart_.empty() || startsCheckedAt_ == hierarchyRevision_) return;
    const std::uint64_t checkedAt = hierarchyRevision_;  // what changes during the pass is seen next frame
    auto pending = std::move(toStart_);
    toStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->started_) continue;
        if (c->isActiveAndEnabled() && !c->destroyRequested_) {
            c->started_ = true;
            c->onStart();
        } else {
            toStart_.push_back(ref);  // starts when first enabled
        }
    }
    startsCheckedAt_ = checkedAt;
}

// Physics steps due this frame: whole 0.02 s steps of scaled time, at most as many as the
// longest frame holds, so that neither a stalled frame nor a large time scale can demand
// hundreds of them (time the steps could not keep up with is dropped).
void Engine::runPhysicsSteps() {
    constexpr double kStep = Time::kPhysicsStep;
    constexpr double kMostDue = Time::kMaxFrameTime;
    accumulator_ = std::min(accumulator_ + time_.deltaTime(), kMostDue);
    while (accumulator_ >= kStep - 1e-9) {
        accumulator_ -= kStep;
        time_.setInPhysicsStep(true);
        scheduler_.beginPhysicsStep();
        inStepHandlers_ = true;
        each(&Component::onPhysicsStep, Component::kLacksPhysicsStep, physicsStepCallers_);  // 1. every physics-step handler
        inStepHandlers_ = false;
        forEachModule(&EngineModule::stepWorld, float(kStep));  // 2. one world step, 3. its reports
        scheduler_.resumePhysicsStep();                     // 4. sequences waiting for a step
        time_.advanceFixed();
        time_.setInPhysicsStep(false);
        ++physicsSteps_;
    }
}

void Engine::runFrame(float unscaledSeconds) {
    inFrame_ = true;
    ++frameCount_;
    time_.beginFrame(unscaledSeconds);
    scheduler_.beginFrame();
    forEachModule(&EngineModule::beginFrame);  // 1. input snapshot
    startPending();                            // 2. before-first-frame
    runPhysicsSteps();                         // 3. physics steps due
    each(&Component::onUpdate, Component::kLacksUpdate, updateCallers_);  // 4. every frame handler
    scheduler_.runDue();                       // 5. delayed calls and sequences due
    runDelayedDestroys();
    each(&Component::onLateUpdate, Component::kLacksLateUpdate, lateUpdateCallers_);  // 6. every after-frame handler
    forEachModule(&EngineModule::draw);        // 7. drawing
    scheduler_.resumeEndOfFrame();             // 8. end of frame, then deferred destruction
    processDestroyQueue();
    if (pendingLoad_ >= 0) {
        buildScene(std::exchange(pendingLoad_, -1));
    }
    advanceLoads();
    forEachModule(&EngineModule::endFrame);
    inFrame_ = false;
}

void Engine::quit() {
    if (quitting_) return;
    for (std::size_t i = 0; i < registry_.size(); ++i)
        if (Component* c = registry_[i]) c->onApplicationQuit();
    quitting_ = true;
}

}  // namespace kn
