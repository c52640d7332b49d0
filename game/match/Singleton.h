#pragma once
// The base of every component of which a scene has one and only one: the scene-level
// managers, the health bars, the on-screen controls. GetInstance gives any code the current
// instance, creating one when none exists; a second copy removes itself when created.
#include "engine/core/Engine.h"

#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

// The two values each single-instance type keeps for the whole run.
struct SingletonSlot {
    kn::Ref<kn::Component> instance;  // reads as none once its component is destroyed
    bool m_applicationIsQuitting = false;
};

// The slots of one run. They live in the engine as a module, so that they end with it and the
// next engine (the next test) starts with none registered and nothing quitting.
class SingletonSlots : public kn::EngineModule {
public:
    static SingletonSlot& of(kn::Engine& engine, std::type_index type);

private:
    std::unordered_map<std::type_index, SingletonSlot> slots_;
};

// The class name without its namespaces: "CharacterStatsManager".
std::string singletonObjectName(const std::type_info& type);

template <class T>
class Singleton : public kn::Component {
public:
    static T* GetInstance() {
        kn::Engine* engine = kn::Engine::current();
        if (!engine) return nullptr;  // no run, so nothing to find or create in
        SingletonSlot& slot = SingletonSlots::of(*engine, typeid(T));
        // 1. Nothing is searched or created while the application quits. The engine's own
        // flag covers types that had no instance to hear the quit.
        if (slot.m_applicationIsQuitting || engine->quitting()) return nullptr;
        if (!slot.instance) {                                    // 2. never set, or destroyed
            slot.instance = engine->findComponent<T>();          // 2.1 the first active one
            if (!slot.instance) {                                // 2.2 else a new object named after the type
                T& created = engine->createObject(singletonObjectName(typeid(T))).addComponent<T>();
                slot.instance = created;  // its creation step registered it already, unless it replaces that step
            }
        }
        return static_cast<T*>(slot.instance.get());             // 3.
    }

    // The registered instance or the first active one, as GetInstance finds it, but never a new
    // one: for callers in scenes that may have none (a fighter's hit points in the sandbox must
    // not conjure a level manager).
    static T* ExistingInstance() {
        kn::Engine* engine = kn::Engine::current();
        if (!engine) return nullptr;
        SingletonSlot& slot = SingletonSlots::of(*engine, typeid(T));
        if (slot.m_applicationIsQuitting || engine->quitting()) return nullptr;
        if (!slot.instance) slot.instance = engine->findComponent<T>();
        return static_cast<T*>(slot.instance.get());
    }

    // Destroys the registered instance component, not its object.
    static void RemoveInstance() {
        kn::Engine* engine = kn::Engine::current();
        if (!engine) return;
        SingletonSlot& slot = SingletonSlots::of(*engine, typeid(T));
        if (kn::Component* registered = slot.instance.get()) engine->destroy(*registered);
    }

protected:
    void onCreated() override { registerOrRemove(); }

    // The creation step: the first instance registers; a later one destroys its whole object.
    // Returns false for such a duplicate. Between frames the engine destroys at once, so the
    // duplicate is gone on return, and a derived creation step that calls this must stop there.
    bool registerOrRemove() {
        SingletonSlot& slot = SingletonSlots::of(engine(), typeid(T));
        if (!slot.instance) {
            slot.instance = this;                                // 1.
        } else if (slot.instance.get() != this) {
            engine().destroy(object());                          // 2. the duplicate removes itself
            return false;
        }
        return true;
    }

    void onApplicationQuit() override { SingletonSlots::of(engine(), typeid(T)).m_applicationIsQuitting = true; }
};
