/*
 * Keeps the object tree consistent while objects are created, moved, switched on or off and given
 * components. A child is held by its parent's children_ and a parentless object by its scene, so a
 * move hands the unique_ptr from one list to the other. Changes to the tree, the active flag or
 * the components are reported to the engine through hierarchyChanged, and activity hooks run only
 * when activeInHierarchy really changes, not just active_.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace kn {

Object::Object(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {}

Object::~Object() {
    // Children go first, while this object's own members are still whole, and the token is cleared
    // last, so a Ref to this object still resolves during the teardown.
    children_.clear();
    components_.clear();
    token_->alive = false;
}

Engine& Object::engine() const { return scene_->engine(); }

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (active_ == active) return;
    // Read before the flag flips: under an inactive parent the answer is false both before and
    // after, so only the flag changes and no hooks run.
    bool wasActive = activeInHierarchy();
    active_ = active;
    engine().hierarchyChanged();
    if (activeInHierarchy() != wasActive) setHierarchyActive(!wasActive);
}

void Object::setHierarchyActive(bool nowActive) {
    // Visiting an inactive tree needs includeInactive for the way down when deactivating:
    // the hooks run for components that were active until now.
    if (nowActive) {
        engine().objectActivityChanged(*this, true);
    } else {
        bool saved = active_;
        active_ = true;  // let the walk see the tree as it was
        engine().objectActivityChanged(*this, false);
        active_ = saved;
        engine().hierarchyChanged();  // the hooks saw it active
    }
}

void Object::setParent(Object* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isDescendantOf(*this))) return;  // no cycles
    // World pose and activity are read while the old parent is still linked; detach clears
    // parent_.
    Vec3 worldPosition = transform_.position();
    Quat worldRotation = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    bool wasActive = activeInHierarchy();

    std::unique_ptr<Object> self = parent_ ? parent_->detach(*this) : scene_->detachRoot(*this);
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
        engine().hierarchyChanged();
        if (newParent->scene_ != scene_) {
            Scene* target = newParent->scene_;
            visit(true, [&](const Object& o) {
                const_cast<Object&>(o).scene_ = target;
                return true;
            });
        }
    } else {
        scene_->adoptRoot(std::move(self));
    }

    if (keepWorldPose) {
        transform_.setPose(worldPosition, worldRotation);
        Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
        // Per axis: a world scale of 2 under a parent of scale 4 becomes a local 0.5.
        transform_.localScale = worldScale / parentScale;
    }
    bool nowActive = activeInHierarchy();
    if (nowActive != wasActive) setHierarchyActive(nowActive);
}

std::unique_ptr<Object> Object::detach(Object& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    // Taken out of the slot before the erase, which would otherwise destroy the child.
    std::unique_ptr<Object> owned = std::move(*it);
    children_.erase(it);
    child.parent_ = nullptr;
    engine().hierarchyChanged();
    return owned;
}

Object& Object::createChild(std::string childName) {
    children_.push_back(std::make_unique<Object>(*scene_, std::move(childName)));
    Object& child = *children_.back();
    child.parent_ = this;
    engine().hierarchyChanged();
    return child;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool Object::isDescendantOf(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

Object* Object::findChild(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Siblings may share a name: for "A/B", when the first A has no B below it, the next A is
    // tried.
    for (auto& child : children_) {
        if (child->name != first) continue;
        if (slash == std::string_view::npos) return child.get();
        if (Object* found = child->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Object* Object::findDescendant(std::string_view childName) const {
    Object* found = nullptr;
    for (auto& child : children_) {
        child->visit(true, [&](const Object& o) {
            if (o.name == childName) found = const_cast<Object*>(&o);
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

void Object::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& added = *component;
    components_.push_back(std::move(component));
    // The cached lookups are dropped before the engine hears of the component, so a getComponent
    // made from there finds it.
    componentsChanged();
    engine().hierarchyChanged();
    engine().componentAttached(added);
}

}  // namespace kn
