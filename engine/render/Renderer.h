#pragma once
// Drawing: the scene through the active camera, lit by the sun with shadows and ambient light,
// then lines, particles, the physics debug view, the 2D overlay and the developer overlay, in
// that order. The quality level sets what a frame costs.
//
// The renderer is a module of every run. It draws into a window, or into an offscreen
// surface (headless runs, which draw only the frames they save), or nowhere; the components
// register with it all the same, so cameras, rays and particle budgets work everywhere.
#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/QualitySettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kn {

class Camera;
class Engine;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Window;
struct GpuRenderer;

class Renderer : public EngineModule {
public:
    // The engine's renderer, added (drawing nowhere) if it has none yet.
    static Renderer& of(Engine& engine);
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    // Draws every frame into the window from now on (whose GL context must be current).
    // False, with the reason in error, when the GPU lacks what the renderer needs.
    bool attach(Window& window, std::string& error);
    // Frees everything on the GPU; call before the window's context goes away.
    void detach();
    // The window drawn into; none before attach.
    Window* window() const { return window_; }
    // Draws only frames that end with a picture being saved (offscreen windows).
    bool drawsOnlyPictures() const;
    bool canDraw() const { return gpu_ != nullptr; }
    // Whether this frame's draw will draw: a window that is not minimised, or (offscreen) a
    // picture asked for by now.
    bool shouldDrawThisFrame() const;

    // Pixels of the picture; the window's size, or 1280×720 when drawing nowhere.
    Vec2 screenSize() const;

    // --- quality ---
    void setQualityLevel(int level);
    int qualityLevel() const { return quality_.level; }
    const QualitySettings& quality() const { return quality_; }

    // --- lighting ---
    Vec3 ambientColor{0.38f, 0.42f, 0.5f};      // light from the sky into every shadow
    Vec4 skyColor{0.53f, 0.66f, 0.8f, 1};       // the background where nothing is drawn
    // Wire-frame collider shapes and joint frames over the scene; F3 toggles it.
    bool physicsDebugView = false;

    // --- pictures ---
    // Writes a PNG of this frame once it is drawn (of the next frame when called between
    // frames). Failures are reported on standard error, and counted.
    void screenshot(std::string path);
    int failedScreenshots() const { return failedScreenshots_; }
    // Writes a PNG of the last finished frame now. False, with the reason, on failure.
    bool saveLastFrame(const std::string& path, std::string& error);
    // Draw every frame even when only pictures are wanted (a picture per frame).
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    // Draw the next frame even when only pictures are wanted, for saveLastFrame after it.
    void drawNextFrame() { frameRequested_ = true; }

    // --- overlays ---
    Overlay2D& overlay() { return overlay_; }
    // Called last in each drawn frame, with the window's GL context current and the 2D state
    // set up for the whole window: the developer overlay draws here.
    void addFinalPass(std::function<void()> pass) { finalPasses_.push_back(std::move(pass)); }

    // --- what is drawn: components register themselves while enabled ---
    DrawList<Camera>& cameras() { return cameras_; }
    DrawList<MeshRenderer>& meshRenderers() { return meshRenderers_; }
    DrawList<Light>& lights() { return lights_; }
    DrawList<LineRenderer>& lines() { return lines_; }
    DrawList<ParticleSystem>& particleSystems() { return particleSystems_; }

    // Blocks until the GPU has finished everything drawn so far, so that a frame's cost can be
    // measured whole.
    void waitForGpu() const;

    // Frames actually drawn since start-up.
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    void draw() override;

private:
    void drawFrame();
    void writePendingScreenshots();

    Engine& engine_;
    Window* window_ = nullptr;
    std::unique_ptr<GpuRenderer> gpu_;
    QualitySettings quality_ = qualityForLevel(2);
    Overlay2D overlay_;
    std::vector<std::function<void()>> finalPasses_;
    std::vector<std::string> pendingScreenshots_;
    int failedScreenshots_ = 0;
    bool drawEveryFrame_ = false;
    bool frameRequested_ = false;
    std::uint64_t framesDrawn_ = 0;
    mutable Vec2 lastScreenSize_{1280, 720};  // kept while a minimised window has no size

    DrawList<Camera> cameras_;
    DrawList<MeshRenderer> meshRenderers_;
    DrawList<Light> lights_;
    DrawList<LineRenderer> lines_;
    DrawList<ParticleSystem> particleSystems_;
};

}  // namespace kn
