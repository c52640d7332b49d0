#pragma once
// The base of everything that gives an object behaviour. The engine calls the hooks below in
// the frame order of FrameLoop (see Engine.h); a component never calls them itself.
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace kn {

class Engine;
class Object;
class Transform;

// Defined by the physics and render modules; the core only passes them through.
struct Contact;
class Collider;
struct ParticleCollision;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    // A disabled component, or one on an inactive object, gets no frame, step or contact calls.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyRequested() const { return destroyRequested_; }

    // --- lifecycle hooks ---
    // Runs after the builder that made the object has set every field of the new tree,
    // or at once for a component added at run time.
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onStart() {}  // before the component's first frame
    // Each frame; each 0.02 s physics step, before the world step; each frame, after every
    // onUpdate. A component that does not override one of these three is passed over from
    // its first call on: most of a fighter's components have none of them, and the engine
    // would otherwise call all three for every component, every frame or step.
    virtual void onUpdate() { lacksHooks_ |= kLacksUpdate; }
    virtual void onPhysicsStep() { lacksHooks_ |= kLacksPhysicsStep; }
    virtual void onLateUpdate() { lacksHooks_ |= kLacksLateUpdate; }
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onParticleCollision(const ParticleCollision&) {}
    virtual void onDestroyed() {}
    virtual void onApplicationQuit() {}

    // --- scheduling, bound to this component's life ---
    // Calls method after delay scaled seconds, unless this component is destroyed first.
    template <class T>
    void invoke(void (T::*method)(), float delay) {
        T* self = static_cast<T*>(this);
        invokeCall([self, method] { (self->*method)(); }, delay);
    }
    void invokeCall(std::function<void()> call, float delay);
    // Starts a timed sequence; it runs to its first wait at once, and stops when this
    // component is destroyed or its object deactivated.
    void startSequence(Sequence sequence);
    void stopAllSequences();

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnabled has run and onDisabled not since
    bool destroyRequested_ = false;
    enum : unsigned char { kLacksUpdate = 1, kLacksPhysicsStep = 2, kLacksLateUpdate = 4 };
    unsigned char lacksHooks_ = 0;  // the hooks above found to be the base's own, which do nothing
    std::size_t registryIndex_ = 0;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace kn
