/*
 * Gathers the scene's registered items, camera, light and settings into a SceneFrame and has the
 * GPU renderer draw it. Components reach the renderer through of(), which works without a window;
 * drawing starts once attach() has succeeded. Each draw() decides whether a frame is needed, draws
 * it, saves waiting screenshots from the finished picture, shows it unless the window is
 * offscreen, and drops the frame's overlay.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PhysicsDebugLines.h"
#include "engine/render/PngFile.h"
#include "engine/render/Window.h"
#include "engine/render/gl/GpuRenderer.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <stdexcept>

namespace kn {

namespace {
constexpr std::uint64_t kFramesBetweenCollections = 120;
}  // namespace

Renderer& Renderer::of(Engine& engine) {
    // The first caller creates the module; later ones get the same renderer.
    if (auto* renderer = engine.module<Renderer>()) return *renderer;
    return engine.addModule<Renderer>(engine);
}

Renderer::Renderer(Engine& engine) : engine_(engine) {}

Renderer::~Renderer() = default;

bool Renderer::attach(Window& window, std::string& error) {
    try {
        gpu_ = std::make_unique<GpuRenderer>();
    } catch (const std::runtime_error& e) {
        error = e.what();
        return false;
    }
    // Set only after the GPU renderer exists, so a non-null gpu_ implies a window;
    // shouldDrawThisFrame and drawFrame rely on that.
    window_ = &window;
    return true;
}

void Renderer::detach() {
    gpu_.reset();
    window_ = nullptr;
}

void Renderer::waitForGpu() const {
    if (gpu_) glFinish();
}

bool Renderer::drawsOnlyPictures() const { return window_ && window_->offscreen(); }

Vec2 Renderer::screenSize() const {
    if (window_) {
        glm::ivec2 size = window_->size();
        // A window without area leaves the last usable size in place, which also keeps zeros out
        // of the aspect ratio in drawFrame.
        if (size.x > 0 && size.y > 0) lastScreenSize_ = Vec2(size);
    }
    return lastScreenSize_;
}

void Renderer::setQualityLevel(int level) { quality_ = qualityForLevel(level); }

void Renderer::screenshot(std::string path) {
    if (!gpu_) {
        std::fprintf(stderr, "kinetra: no screenshot %s: nothing is drawn in this run\n", path.c_str());
        ++failedScreenshots_;
        return;
    }
    pendingScreenshots_.push_back(std::move(path));
}

bool Renderer::saveLastFrame(const std::string& path, std::string& error) {
    if (!gpu_ || framesDrawn_ == 0) {
        error = "no frame has been drawn";
        return false;
    }
    std::vector<std::uint8_t> rgba;
    gpu_->target.readPicture(rgba);
    glm::ivec2 size = gpu_->target.size();
    return writePng(path, size.x, size.y, rgba, error);
}

void Renderer::writePendingScreenshots() {
    for (const std::string& path : pendingScreenshots_) {
        std::string error;
        if (!saveLastFrame(path, error)) {
            std::fprintf(stderr, "kinetra: screenshot %s: %s\n", path.c_str(), error.c_str());
            ++failedScreenshots_;
        }
    }
    // Failed paths are dropped too: each is counted once and not tried again.
    pendingScreenshots_.clear();
}

bool Renderer::shouldDrawThisFrame() const {
    if (!gpu_ || window_->minimised()) return false;
    // An offscreen window shows nobody its frames, so one is drawn only when asked for or when a
    // screenshot waits.
    return !drawsOnlyPictures() || drawEveryFrame_ || frameRequested_ || !pendingScreenshots_.empty();
}

void Renderer::draw() {
    if (Input* input = engine_.module<Input>(); input && input->keyDown(Key::F3)) physicsDebugView = !physicsDebugView;
    if (shouldDrawThisFrame()) drawFrame();
    frameRequested_ = false;
    // Cleared for skipped frames as well, or their quads would pile up and appear together in the
    // next one drawn.
    overlay_.clear();
}

void Renderer::drawFrame() {
    SceneFrame frame;
    frame.size = glm::ivec2(screenSize());
    frame.quality = quality_;
    frame.clearColor = skyColor;
    if (const Camera* camera = Camera::active(engine_)) {
        frame.hasCamera = true;
        frame.view = camera->viewMatrix();
        frame.projection = camera->projectionMatrix(float(frame.size.x) / float(frame.size.y));
        frame.eye = camera->transform().position();
        frame.cameraRotation = camera->transform().rotation();
        frame.clearColor = camera->clearColor.value_or(skyColor);
    }
    frame.sun = Light::sun(engine_);
    frame.ambient = ambientColor;
    frame.meshes = &meshRenderers_.items();
    frame.lines = &lines_.items();
    frame.particles = &particleSystems_.items();
    if (physicsDebugView) {
        if (const PhysicsWorld* physics = engine_.module<PhysicsWorld>())
            appendPhysicsDebugLines(frame.debugLines, physics->debugView());
    }

    gpu_->drawScene(frame);
    gpu_->drawOverlay(overlay_);
    for (auto& pass : finalPasses_) {
        // Bound anew for each pass, as the one before may have left another target bound.
        gpu_->target.bindPicture();
        pass();
    }
    // Counted before the screenshots are written, because saveLastFrame refuses while the count is
    // 0.
    ++framesDrawn_;
    writePendingScreenshots();
    if (!window_->offscreen()) {
        gpu_->target.presentToWindow(window_->size());
        window_->present();
    }
    // Counts drawn frames, not skipped ones: collection runs after the 120th, the 240th and so on.
    if (framesDrawn_ % kFramesBetweenCollections == 0) gpu_->collectGarbage();
}

}  // namespace kn
