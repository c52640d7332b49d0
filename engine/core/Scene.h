#pragma once
// A scene: the top-level objects of one loaded level, menu or arena.
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }

    Object& createObject(std::string name);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

    // Depth-first over every object; stops when visitor returns false.
    template <class F>
    bool visit(bool includeInactive, F&& visitor) const {
        for (auto& root : roots_)
            if (!root->visit(includeInactive, visitor)) return false;
        return true;
    }

private:
    friend class Object;
    friend class Engine;
    std::unique_ptr<Object> detachRoot(Object& root);
    void adoptRoot(std::unique_ptr<Object> root);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<Object>> roots_;
};

// Builds the contents of a fresh scene.
using SceneBuilder = std::function<void(Scene&)>;
// Builds a fresh object tree in a scene and returns its top object; its internal references
// are wired by the builder.
using Template = std::function<Object&(Scene&)>;

}  // namespace kn
