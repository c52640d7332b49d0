/*
 * Picks the loose props out of the engine's rigid bodies, afresh on each call.
 */
#include "content/PropReport.h"

#include "content/FighterLayers.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/fighter/KT_Dependencies.h"

std::vector<PropStatus> listProps(kn::Engine& engine) {
    std::vector<PropStatus> props;
    const int layer = objectsLayer();
    for (kn::RigidBody* body : engine.findComponents<kn::RigidBody>()) {
        kn::Object& object = body->object();
        if (object.layer != layer || KT_Dependencies::of(object)) continue;
        // The name is copied but the object only pointed to, so use an entry only while its object
        // lives.
        props.push_back({object.name, &object});
    }
    return props;
}
