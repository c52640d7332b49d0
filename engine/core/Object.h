#pragma once
// A scene object: a name, a tag, a physics layer, an active flag, a place in the hierarchy,
// a transform, and the components that give it behaviour. Objects are owned by their parent,
// or by their scene when they have none.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace kn {

class Scene;

class Object {
public:
    Object(Scene& scene, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    std::string name;
    std::string tag;
    int layer = 0;  // physics layer, 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // --- activity ---
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // --- hierarchy ---
    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    // Moves this object under newParent (nullptr: to its scene's top level). With keepWorldPose
    // the object stays where it is in the world; without, its local pose is kept as it was.
    void setParent(Object* newParent, bool keepWorldPose = true);
    Object& createChild(std::string childName);
    // The topmost object of this tree.
    Object& root();
    bool isDescendantOf(const Object& ancestor) const;
    // A child by name, or a descendant by a path of names ("Player_Container/Root"), each
    // name a direct child of the one before.
    Object* findChild(std::string_view path) const;
    // The first descendant with this name at any depth, depth first, inactive ones included.
    Object* findDescendant(std::string_view childName) const;
    // The path of names from the top of the tree down to this object.
    std::string path() const;

    // --- components ---
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        attach(std::move(component));
        return added;
    }
    template <class T>
    T* getComponent() const {
        const std::vector<void*>& found = componentsOfType<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        appendComponents(found);
        return found;
    }
    // Adds its components of type T to a list (the searches of many objects fill one list).
    template <class T>
    void appendComponents(std::vector<T*>& found) const {
        for (void* t : componentsOfType<T>()) found.push_back(static_cast<T*>(t));
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const Object& o) {
            if (!found) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        visit(includeInactive, [&](const Object& o) {
            o.appendComponents(found);
            return true;
        });
        return found;
    }
    // This object, then its parent, and so on up.
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Walks this object and its descendants depth first while visitor returns true; inactive
    // subtrees are skipped unless asked for.
    template <class F>
    bool visit(bool includeInactive, F&& visitor) const {
        if (!includeInactive && !active_) return true;
        if (!visitor(*this)) return false;
        for (auto& child : children_)
            if (!child->visit(includeInactive, visitor)) return false;
        return true;
    }

    bool destroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    friend class Engine;
    friend class Scene;
    // Its components of type T not being destroyed, in the order they were added. What a type
    // finds is kept until the components change: casting every component of the object at each
    // lookup was a twentieth of a match, whose panels, fighters and reports look up the same few
    // types thousands of times a frame.
    template <class T>
    const std::vector<void*>& componentsOfType() const {
        for (const TypeLookup& kept : lookups_)
            if (kept.type == &typeid(T)) return kept.found;
        TypeLookup& added = lookups_.emplace_back(TypeLookup{&typeid(T), {}});
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested())
                added.found.push_back(const_cast<std::remove_cv_t<T>*>(t));
        return added.found;
    }
    // Called whenever a component is added, marked for destruction or removed.
    void componentsChanged() const { lookups_.clear(); }
    void attach(std::unique_ptr<Component> component);
    void setHierarchyActive(bool nowActive);
    std::unique_ptr<Object> detach(Object& child);

    Scene* scene_;
    Transform transform_{*this};
    bool active_ = true;
    bool destroyRequested_ = false;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    struct TypeLookup {
        const std::type_info* type;  // two entries of one type can only cost a lookup, never mislead
        std::vector<void*> found;    // each a T*
    };
    mutable std::vector<TypeLookup> lookups_;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace kn
