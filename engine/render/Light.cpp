/*
 * Keeps enabled lights in the renderer's list; the sun is the earliest added that is still active,
 * and re-enabling moves a light last.
 */
#include "engine/render/Light.h"

#include "engine/render/Renderer.h"

namespace kn {

Light* Light::sun(Engine& engine) {
    for (Light* light : Renderer::of(engine).lights().items())
        if (light->isActiveAndEnabled()) return light;
    return nullptr;
}

void Light::onEnabled() { Renderer::of(engine()).lights().add(this); }
void Light::onDisabled() { Renderer::of(engine()).lights().remove(this); }

}  // namespace kn
