/*
 * Owns the top-level objects of a scene and passes them to and from Object::setParent, which
 * detaches a root here or hands one over for adoption. Creating, detaching and adopting a root
 * each report to the engine.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace kn {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

Object& Scene::createObject(std::string name) {
    roots_.push_back(std::make_unique<Object>(*this, std::move(name)));
    engine_.hierarchyChanged();
    return *roots_.back();
}

std::unique_ptr<Object> Scene::detachRoot(Object& root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Object> owned = std::move(*it);
    roots_.erase(it);
    engine_.hierarchyChanged();
    return owned;
}

void Scene::adoptRoot(std::unique_ptr<Object> root) {
    if (!root) return;
    root->parent_ = nullptr;
    Scene* self = this;
    // Inactive descendants are included, since every object in the tree keeps its own scene
    // pointer.
    root->visit(true, [&](const Object& o) {
        const_cast<Object&>(o).scene_ = self;
        return true;
    });
    roots_.push_back(std::move(root));
    engine_.hierarchyChanged();
}

}  // namespace kn
