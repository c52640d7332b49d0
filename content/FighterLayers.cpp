/*
 * Finds physics layers by name, and each lookup first makes sure the names exist, so callers need
 * no set-up call.
 */
#include "content/FighterLayers.h"

#include "engine/physics/PhysicsLayers.h"

namespace {
constexpr const char* kPlayerLayer = "Kinetra";
constexpr const char* kOtherLayer = "Kinetra (Other)";
constexpr const char* kObjectsLayer = "Objects";
constexpr int kFirstFighterLayer = 8;  // the first of the game's own layers
}  // namespace

void nameFighterLayers() {
    // A name already present keeps its layer number; a missing one gets 8, and the next two 9 and
    // 10.
    if (kn::PhysicsLayers::nameToLayer(kPlayerLayer) < 0) kn::PhysicsLayers::setName(kFirstFighterLayer, kPlayerLayer);
    if (kn::PhysicsLayers::nameToLayer(kOtherLayer) < 0) kn::PhysicsLayers::setName(kFirstFighterLayer + 1, kOtherLayer);
    if (kn::PhysicsLayers::nameToLayer(kObjectsLayer) < 0) kn::PhysicsLayers::setName(kFirstFighterLayer + 2, kObjectsLayer);
}

int fighterLayer(bool player) {
    nameFighterLayers();
    return kn::PhysicsLayers::nameToLayer(player ? kPlayerLayer : kOtherLayer);
}

int objectsLayer() {
    nameFighterLayers();
    return kn::PhysicsLayers::nameToLayer(kObjectsLayer);
}

kn::LayerMask grabbableLayers() {
    // The mask is built from names, so they must be set first.
    nameFighterLayers();
    return kn::LayerMask::of({"Default", kObjectsLayer, kPlayerLayer, kOtherLayer});
}
