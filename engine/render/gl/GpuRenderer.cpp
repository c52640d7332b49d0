/*
 * Draws a frame in passes over shared GL state. drawScene renders the sun's depth map first, then
 * meshes, lines, particles and debug lines into the scene target, and resolves it into the
 * picture; drawOverlay blends the 2D quads on top and needs the target size that drawScene
 * prepared. Each pass puts back the depth, blend and cull state it changed, because the next one
 * builds on it. Geometry that changes from frame to frame is rebuilt in CPU vectors and streamed,
 * while meshes and textures come from caches that upload on first use.
 */
#include "engine/render/gl/GpuRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kn {

using gl::GlProgram;
using gl::StreamBuffer;
using gl::VertexAttribute;

namespace {

// Stands in for renderers without a material. The static is built on the first call and shared
// afterwards, so the returned reference stays valid.
const Material& defaultMaterial() {
    static const Material grey{.color = {0.75f, 0.75f, 0.75f, 1}};
    return grey;
}

Vec3 toLinear(Vec3 c) { return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f)); }

// How far the shadow map reaches beyond its sphere towards the sun, for tall casters.
constexpr float kShadowCasterReach = 60;

// The sphere the shadow map covers: most of what lies within the shadow distance ahead.
float shadowRadius(const QualitySettings& quality) { return quality.shadowDistance * 0.6f; }

}  // namespace

// The position of an attribute in each list is its shader location, so reordering a list means
// changing the matching vertex shader too. Shaders, vertex arrays and buffers are created here,
// which needs a current GL context.
GpuRenderer::GpuRenderer()
    : lit_("lit", gl::shaders::litVertex, gl::shaders::litFragment),
      shadow_("shadow", gl::shaders::shadowVertex, gl::shaders::shadowFragment),
      color_("color", gl::shaders::colorVertex, gl::shaders::colorFragment),
      particle_("particle", gl::shaders::particleVertex, gl::shaders::particleFragment),
      overlay_("overlay", gl::shaders::overlayVertex, gl::shaders::overlayFragment),
      colorStream_(sizeof(ColorVertex), {{3, offsetof(ColorVertex, position)}, {4, offsetof(ColorVertex, color)}}),
      spriteStream_(sizeof(SpriteVertex), {{3, offsetof(SpriteVertex, position)},
                                           {4, offsetof(SpriteVertex, color)},
                                           {2, offsetof(SpriteVertex, corner)}}),
      overlayStream_(sizeof(OverlayVertex), {{2, offsetof(OverlayVertex, pixel)},
                                             {2, offsetof(OverlayVertex, uv)},
                                             {4, offsetof(OverlayVertex, color)}}) {}

void GpuRenderer::drawScene(const SceneFrame& frame) {
    target.prepare(frame.size, frame.quality.msaaSamples);
    // The map is placed relative to the eye, so without a camera there is none. The sun pointer is
    // tested before its own flag is read.
    const bool shadows = frame.hasCamera && frame.quality.shadows && frame.sun && frame.sun->shadows;
    Mat4 sunMatrix(1);
    if (shadows) {
        float radius = shadowRadius(frame.quality);
        // The sphere is centred half the shadow distance ahead. With a distance of 50 the centre
        // lies 25 ahead and the radius is 30, so along the view the map covers from 5 behind the
        // eye to 55 in front.
        Vec3 focus = frame.eye + frame.cameraRotation * kForward * (frame.quality.shadowDistance * 0.5f);
        sunMatrix = gl::sunViewProjection(frame.sun->transform().rotation(), focus, radius, kShadowCasterReach,
                                          frame.quality.shadowMapSize);
        // This pass binds its own framebuffer and viewport, so it has to finish before the scene
        // target is bound.
        drawShadows(frame, sunMatrix);
    }

    target.bindScene();
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClearDepth(1.0);
    // glClear obeys the depth mask; with writes off the old depth values would survive.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Meshes lay down the depth that lines and particles are tested against. Lines write depth
        // as well, so a line hides the particles behind it.
        drawMeshes(frame, sunMatrix, shadows);
        drawLines(frame);
        drawParticles(frame);
        drawDebugLines(frame);
    }
    // Runs without a camera too; the picture is then just the clear colour.
    target.resolve();
}

void GpuRenderer::drawShadows(const SceneFrame& frame, const Mat4& sunMatrix) {
    shadowMap_.prepare(frame.quality.shadowMapSize);
    shadowMap_.bindForDrawing();
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces cast, so that open shapes and planes seen edge-on still shade; the slope-scaled
    // offset keeps lit surfaces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    shadow_.use();
    for (const MeshRenderer* r : *frame.meshes) {
        // A renderer with no material counts as lit and casts. Alpha is not looked at, so a
        // see-through lit mesh casts a full shadow.
        if (!r->castShadows || !r->mesh || (r->material && r->material->unlit)) continue;
        const gl::GpuMesh& mesh = meshes_.get(r->mesh);
        shadow_.set("uModelLightViewProjection", sunMatrix * r->transform().localToWorld());
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    // Left on, the offset would also push back the filled triangles of the scene passes.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GpuRenderer::drawMeshes(const SceneFrame& frame, const Mat4& sunMatrix, bool shadows) {
    lit_.use();
    const Mat4 viewProjection = frame.projection * frame.view;
    lit_.set("uViewProjection", viewProjection);
    lit_.set("uLightViewProjection", sunMatrix);
    lit_.set("uCameraPosition", frame.eye);
    lit_.set("uAmbient", toLinear(frame.ambient));
    if (frame.sun) {
        lit_.set("uSunDirection", frame.sun->transform().forward());
        // Only the colour goes through the curve; intensity scales linear light, so 2 gives
        // exactly twice the light rather than 2^2.2, about 4.6 times.
        lit_.set("uSunColor", toLinear(frame.sun->color) * frame.sun->intensity);
        lit_.set("uShadowStrength", frame.sun->shadowStrength);
    } else {
        lit_.set("uSunDirection", -kUp);
        lit_.set("uSunColor", Vec3(0));
        lit_.set("uShadowStrength", 0.0f);
    }
    lit_.set("uShadows", shadows ? 1 : 0);
    if (shadows) {
        float texel = 1.0f / float(shadowMap_.size());
        // World size of one shadow texel: the sphere's diameter over the map's width. A radius of
        // 30 on 2048 texels gives about 0.029, and a normal offset of about 0.044.
        float worldTexel = 2 * shadowRadius(frame.quality) * texel;
        lit_.set("uShadowTexel", Vec2(texel));
        lit_.set("uShadowNormalOffset", 1.5f * worldTexel);
        shadowMap_.bindTexture(0);
        lit_.set("uShadowMap", 0);
    }

    // Opaque first, front to back as they come; then the see-through ones far to near.
    std::vector<const MeshRenderer*> blended;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see viewMatrixOf: our winding arrives mirrored
    glDisable(GL_BLEND);
    auto drawOne = [&](const MeshRenderer& r) {
        const Material& m = r.material ? *r.material : defaultMaterial();
        const Mat4 model = r.transform().localToWorld();
        lit_.set("uModel", model);
        // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of 2
        // along x halves the normal's x. The vertex shader restores unit length.
        lit_.set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
        lit_.set("uColor", m.color);
        lit_.set("uEmission", m.emission);
        lit_.set("uSmoothness", m.smoothness);
        lit_.set("uUnlit", m.unlit ? 1 : 0);
        lit_.set("uReceiveShadows", r.receiveShadows ? 1 : 0);
        // The first get for a mesh uploads it and leaves no vertex array bound, so binding comes
        // after it.
        const gl::GpuMesh& mesh = meshes_.get(r.mesh);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    };
    for (const MeshRenderer* r : *frame.meshes) {
        if (!r->mesh) continue;
        if (r->material && r->material->color.a < 1) {
            blended.push_back(r);
            continue;
        }
        drawOne(*r);
    }
    if (!blended.empty()) {
        auto distance = [&](const MeshRenderer* r) { return glm::length(r->transform().position() - frame.eye); };
        // Sorted by the distance of each transform's origin, not of its triangles, so the order
        // holds between whole objects only.
        std::sort(blended.begin(), blended.end(), [&](auto* a, auto* b) { return distance(a) > distance(b); });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended meshes are still hidden by opaque ones but leave no depth behind, so they cannot
        // cut holes in what is drawn after them. Writes come back on for the line pass.
        glDepthMask(GL_FALSE);
        for (const MeshRenderer* r : blended) drawOne(*r);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

void GpuRenderer::drawLines(const SceneFrame& frame) {
    // clear keeps the capacity, so the vector's memory is reused from frame to frame.
    colorVertices_.clear();
    for (const LineRenderer* line : *frame.lines) {
        std::vector<Vec3> points = line->worldPositions();
        // The ribbon is built from the eye position, so it cannot be kept from one frame to the
        // next.
        appendRibbon(colorVertices_, points,
                     {line->startWidth, line->endWidth, line->startColor, line->endColor, line->loop}, frame.eye);
    }
    if (colorVertices_.empty()) return;
    color_.use();
    color_.set("uViewProjection", frame.projection * frame.view);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    colorStream_.draw(colorVertices_, GL_TRIANGLES);
    glDisable(GL_BLEND);
}

void GpuRenderer::drawParticles(const SceneFrame& frame) {
    spriteVertices_.clear();
    // All sprites share the camera's right and up axes and therefore lie parallel to the image
    // plane.
    const Vec3 right = frame.cameraRotation * kRight, up = frame.cameraRotation * kUp;
    for (const ParticleSystem* system : *frame.particles)
        for (const Particle& p : system->particles())
            appendSprite(spriteVertices_, p.position, system->sizeOf(p), system->colorOf(p), right, up);
    if (spriteVertices_.empty()) return;
    particle_.use();
    particle_.set("uViewProjection", frame.projection * frame.view);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are not sorted; without depth writes, a near one drawn first does not erase those
    // behind it.
    glDepthMask(GL_FALSE);
    spriteStream_.draw(spriteVertices_, GL_TRIANGLES);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GpuRenderer::drawDebugLines(const SceneFrame& frame) {
    if (frame.debugLines.empty()) return;
    color_.use();
    color_.set("uViewProjection", frame.projection * frame.view);
    // Over everything: the shapes inside the bodies are the point of the view.
    glDisable(GL_DEPTH_TEST);
    colorStream_.draw(frame.debugLines, GL_LINES);
    glEnable(GL_DEPTH_TEST);
}

void GpuRenderer::drawOverlay(const Overlay2D& overlay) {
    // Bound before the early return, so the picture is the current target even when the overlay is
    // empty.
    target.bindPicture();
    if (overlay.quads().empty()) return;
    overlayVertices_.clear();
    // Runs of quads with the same texture become one draw.
    struct Run {
        // Both count vertices, not quads. If quads textured A, A, B add six vertices each, the
        // runs are {0, 12, A} and {12, 6, B}. Only neighbours merge, because blending depends on
        // the order.
        std::size_t first, count;
        const std::shared_ptr<Texture2D>* texture;
    };
    std::vector<Run> runs;
    for (const OverlayQuad& quad : overlay.quads()) {
        std::size_t before = overlayVertices_.size();
        appendOverlayQuad(overlayVertices_, quad);
        std::size_t added = overlayVertices_.size() - before;
        // A quad that adds no vertices is passed over before the texture test, so it does not
        // split the run around it.
        if (added == 0) continue;
        if (!runs.empty() && runs.back().texture->get() == quad.texture.get()) {
            runs.back().count += added;
        } else {
            runs.push_back({before, added, &quad.texture});
        }
    }
    if (runs.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that coverage adds up: 0.5 drawn over 1 stays 1, where the
    // colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlay_.use();
    overlay_.set("uScreenSize", Vec2(target.size()));
    overlay_.set("uTexture", 0);
    overlayStream_.upload(overlayVertices_.data(), overlayVertices_.size());
    for (const Run& run : runs) {
        // A texture without any pixels is treated like none, and the quad shows its plain colour.
        bool textured = bool(*run.texture) && (*run.texture)->width() > 0 && (*run.texture)->height() > 0;
        if (textured) {
            // get binds the texture to whichever unit is active, so unit 0 is chosen first; the
            // returned name is not needed.
            glActiveTexture(GL_TEXTURE0);
            textures_.get(*run.texture);
        }
        overlay_.set("uTextured", textured ? 1 : 0);
        overlayStream_.drawUploaded(run.first, run.count, GL_TRIANGLES);
    }
    glDisable(GL_BLEND);
}

void GpuRenderer::collectGarbage() {
    meshes_.collect();
    textures_.collect();
}

}  // namespace kn
