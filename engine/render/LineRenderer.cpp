/*
 * Keeps enabled lines in the renderer's list and gives their points in world space, converted
 * afresh on each call so that local points follow a moving object.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace kn {

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vec3> world;
    world.reserve(positions.size());
    for (Vec3 p : positions) world.push_back(transform().transformPoint(p));
    return world;
}

void LineRenderer::onEnabled() { Renderer::of(engine()).lines().add(this); }
void LineRenderer::onDisabled() { Renderer::of(engine()).lines().remove(this); }

}  // namespace kn
