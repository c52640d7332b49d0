#pragma once
// Engine-internal (GL): everything the renderer keeps on the GPU, and the passes of a frame.
#include "engine/render/Overlay2D.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/StreamGeometry.h"
#include "engine/render/gl/FrameTarget.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GpuResources.h"
#include "engine/render/gl/ShadowMap.h"

#include <memory>
#include <vector>

namespace kn {

class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;

// What one frame shows, gathered by the renderer.
struct SceneFrame {
    glm::ivec2 size{0};
    Mat4 view{1}, projection{1};
    Vec3 eye{0};
    Quat cameraRotation = kIdentity;
    Vec4 clearColor{0, 0, 0, 1};
    bool hasCamera = false;
    const Light* sun = nullptr;
    Vec3 ambient{0};
    QualitySettings quality;
    const std::vector<MeshRenderer*>* meshes = nullptr;
    const std::vector<LineRenderer*>* lines = nullptr;
    const std::vector<ParticleSystem*>* particles = nullptr;
    std::vector<ColorVertex> debugLines;  // pairs of points
};

struct GpuRenderer {
    // Compiles the shaders; throws std::runtime_error when the GPU cannot run them.
    GpuRenderer();

    // The 3D scene into the picture, resolved.
    void drawScene(const SceneFrame& frame);
    // The overlay's quads on the picture, in order.
    void drawOverlay(const Overlay2D& overlay);
    // Once a second or so: frees GPU copies nobody uses.
    void collectGarbage();

    gl::FrameTarget target;

private:
    void drawShadows(const SceneFrame& frame, const Mat4& sunMatrix);
    void drawMeshes(const SceneFrame& frame, const Mat4& sunMatrix, bool shadows);
    void drawLines(const SceneFrame& frame);
    void drawParticles(const SceneFrame& frame);
    void drawDebugLines(const SceneFrame& frame);

    gl::GlProgram lit_, shadow_, color_, particle_, overlay_;
    gl::ShadowMap shadowMap_;
    gl::MeshCache meshes_;
    gl::TextureCache textures_;
    gl::StreamBuffer colorStream_, spriteStream_, overlayStream_;
    std::vector<ColorVertex> colorVertices_;
    std::vector<SpriteVertex> spriteVertices_;
    std::vector<OverlayVertex> overlayVertices_;
};

}  // namespace kn
