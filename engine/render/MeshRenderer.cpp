/*
 * Keeps the renderer's list of mesh renderers in step with which are enabled.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Renderer.h"

namespace kn {

void MeshRenderer::onEnabled() { Renderer::of(engine()).meshRenderers().add(this); }
void MeshRenderer::onDisabled() { Renderer::of(engine()).meshRenderers().remove(this); }

}  // namespace kn
