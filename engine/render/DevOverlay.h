#pragma once
// The developer overlay, on F1: frame and physics-step timings, the scene's objects as a tree
// (names, active flags, components), and panels that any code adds without seeing Dear ImGui.
//
//   DevOverlay::of(engine)->addPanel("Fighter", *this, [this](DevPanel& p) {
//       p.value("hit points", playerHealth);
//       p.flag("knocked out", isKnockedOut);
//       p.slider("root spring", rootSpring, 0, 60000);
//   });
//
// It draws last in every drawn frame, over the game and its interface, and takes the mouse and
// keyboard only while the pointer is over one of its windows. Without a window (headless) it
// still runs its panels while shown, so they can be exercised in tests.
#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

class Component;
class Engine;
class Renderer;
struct LifeToken;

// What a panel can show. Each call adds one line to the panel, in order.
class DevPanel {
public:
    virtual ~DevPanel() = default;
    virtual void text(std::string_view line) = 0;
    virtual void value(std::string_view label, float v) = 0;
    virtual void value(std::string_view label, int v) = 0;
    virtual void value(std::string_view label, Vec3 v) = 0;
    virtual void value(std::string_view label, std::string_view v) = 0;
    // A check box; true in the frame it was clicked (v then holds the new state).
    virtual bool flag(std::string_view label, bool& v) = 0;
    // A slider from min to max; true while it is being moved.
    virtual bool slider(std::string_view label, float& v, float min, float max) = 0;
    // True in the frame it was clicked.
    virtual bool button(std::string_view label) = 0;
    virtual void separator() = 0;
};

class DevOverlay : public EngineModule {
public:
    using PanelContents = std::function<void(DevPanel&)>;

    // Draws into the renderer's window when it has one (attach the window first).
    DevOverlay(Engine& engine, Renderer& renderer);
    ~DevOverlay() override;
    // The engine's overlay, or none in runs without one.
    static DevOverlay* of(Engine& engine);

    // A panel shown as its own window while the overlay is up; returns an id for removePanel.
    int addPanel(std::string name, PanelContents contents);
    // A panel that goes away with its owner, so that it never reads a destroyed component.
    int addPanel(std::string name, const Component& owner, PanelContents contents);
    void removePanel(int id);
    std::size_t panelCount() const;

    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    struct Timings {
        float frameMs = 0;         // wall-clock time of the last frame
        float frameMsAverage = 0;  // over the history
        float frameMsMax = 0;
        int physicsSteps = 0;      // steps in the last frame
        float physicsStepMs = 0;   // the world's own step, contact reports included, averaged over them
        int bodies = 0, joints = 0, contactPairs = 0;  // after the last step
    };
    const Timings& timings() const { return timings_; }

    void beginFrame() override;
    void stepWorld(float) override;
    void draw() override;

private:
    struct Panel {
        int id;
        std::string name;
        PanelContents contents;
        std::shared_ptr<const LifeToken> owner;  // none: lives until removed
    };
    struct Imgui;
    void buildFrame(float deltaSeconds);
    void drawTimings();
    void drawSceneTree();

    Engine& engine_;
    Renderer& renderer_;
    std::unique_ptr<Imgui> imgui_;
    std::vector<Panel> panels_;
    int nextPanelId_ = 1;
    bool visible_ = false;

    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart_{};
    std::vector<float> frameHistory_;  // milliseconds, oldest first
    Timings timings_;
    int stepsThisFrame_ = 0;
    float stepMsThisFrame_ = 0;
};

}  // namespace kn
