/*
 * Gathers frame and physics timings and shows them, the scene tree and the added panels through
 * Dear ImGui. Each frame, beginFrame closes the previous frame's timings, applies queued changes
 * and reads the toggle key; stepWorld then adds up the cost of the steps. The widgets are laid out
 * by buildFrame, called from the renderer's final pass when there is a window and from draw() when
 * there is none. Clicks on an object's active box are queued until the next beginFrame, so the
 * tree is not changed while it is being walked.
 */
#include "engine/render/DevOverlay.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputDevice.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WindowNative.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <typeinfo>

namespace kn {

namespace {

constexpr std::size_t kFrameHistory = 240;

// Reads the component's dynamic type, so a Camera passed as a Component gives "Camera" once the
// "kn::" prefix is cut. If demangling fails, the mangled name is shown instead.
std::string typeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc, so it is released here; on failure the
    // pointer is null and free does nothing.
    std::free(readable);
    if (name.starts_with("kn::")) name.erase(0, 4);
    return name;
}

// DevPanel calls as Dear ImGui widgets in the current window.
class ImguiPanel : public DevPanel {
public:
    // A string_view need not end in a zero, so both ends are passed. A percent sign in the line is
    // printed as it is, since nothing here is read as a format.
    void text(std::string_view line) override { ImGui::TextUnformatted(line.data(), line.data() + line.size()); }
    void value(std::string_view label, float v) override { ImGui::Text("%.*s: %.4g", int(label.size()), label.data(), double(v)); }
    void value(std::string_view label, int v) override { ImGui::Text("%.*s: %d", int(label.size()), label.data(), v); }
    void value(std::string_view label, Vec3 v) override {
        ImGui::Text("%.*s: %.3f %.3f %.3f", int(label.size()), label.data(), double(v.x), double(v.y), double(v.z));
    }
    void value(std::string_view label, std::string_view v) override {
        ImGui::Text("%.*s: %.*s", int(label.size()), label.data(), int(v.size()), v.data());
    }
    // The label needs a terminated copy, and it is also the widget's ID: two controls in one panel
    // need different labels.
    bool flag(std::string_view label, bool& v) override { return ImGui::Checkbox(std::string(label).c_str(), &v); }
    bool slider(std::string_view label, float& v, float min, float max) override {
        return ImGui::SliderFloat(std::string(label).c_str(), &v, min, max);
    }
    bool button(std::string_view label) override { return ImGui::Button(std::string(label).c_str()); }
    void separator() override { ImGui::Separator(); }
};

}  // namespace

// Dear ImGui's context, and its SDL and OpenGL backends when there is a window to draw into.
struct DevOverlay::Imgui : SdlEventListener {
    ImGuiContext* context = nullptr;
    WindowNative* native = nullptr;
    SdlInputDevice* device = nullptr;
    std::vector<std::pair<Ref<Object>, bool>> activityRequests;  // applied between frames
    int framesShown = 0;  // drawn frames since the overlay was last shown

    // Events over one of the overlay's windows stay with it while it is shown.
    bool shown = false;
    // Returns true to claim an event for the overlay. Dear ImGui is fed even while hidden, so its
    // idea of the pointer and keys is current when the overlay appears. The capture flags come
    // from the last frame laid out.
    bool onSdlEvent(const SDL_Event& event) override {
        ImGui::SetCurrentContext(context);
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (!shown) return false;
        const ImGuiIO& io = ImGui::GetIO();
        switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
        }
    }
};

DevOverlay::DevOverlay(Engine& engine, Renderer& renderer) : engine_(engine), renderer_(renderer), imgui_(std::make_unique<Imgui>()) {
    IMGUI_CHECKVERSION();
    imgui_->context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini left in the player's working folder
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.94f;
    // Without a drawable window, native stays null; draw() and the destructor use that to tell
    // which way the overlay runs.
    if (Window* window = renderer.window(); window && renderer.canDraw()) {
        imgui_->native = &window->native();
        ImGui_ImplSDL2_InitForOpenGL(imgui_->native->window, imgui_->native->context);
        ImGui_ImplOpenGL3_Init(imgui_->native->glslVersion);
        imgui_->device = &SdlInputDevice::attach(Input::of(engine));
        imgui_->device->addListener(*imgui_);
        renderer.addFinalPass([this] {
            if (!visible_) {
                // Resetting the count while hidden makes every new showing begin with the unseen
                // layout pass again.
                imgui_->framesShown = 0;
                return;
            }
            ImGui::SetCurrentContext(imgui_->context);
            // Windows that fit their contents take a frame to measure them: the first time the
            // overlay shows, one frame is laid out unseen, so that even a lone picture shows it whole.
            for (int pass = imgui_->framesShown++ == 0 ? 0 : 1; pass < 2; ++pass) {
                ImGui_ImplOpenGL3_NewFrame();
                ImGui_ImplSDL2_NewFrame();
                // Zero keeps the frame time that the SDL backend has just measured.
                buildFrame(0);
            }
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        });
    }
    // Starts the clock here so that the first beginFrame measures from construction and not from
    // the clock's epoch.
    frameStart_ = Clock::now();
}

// The listener is unhooked before its target goes, and the backends shut down before the context
// they work with is destroyed.
DevOverlay::~DevOverlay() {
    ImGui::SetCurrentContext(imgui_->context);
    if (imgui_->native) {
        imgui_->device->removeListener(*imgui_);
        // GL objects can only go while their context is still current; after the window has
        // gone they went with it.
        if (SDL_GL_GetCurrentContext() == imgui_->native->context) ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(imgui_->context);
}

DevOverlay* DevOverlay::of(Engine& engine) { return engine.module<DevOverlay>(); }

int DevOverlay::addPanel(std::string name, PanelContents contents) {
    // Both overloads draw from one rising counter, so an id is not reused and removing an old one
    // does nothing.
    panels_.push_back({nextPanelId_, std::move(name), std::move(contents), nullptr});
    return nextPanelId_++;
}

int DevOverlay::addPanel(std::string name, const Component& owner, PanelContents contents) {
    // The panel shares the owner's life token rather than pointing at the component, so the token
    // can still be read after the component has gone.
    panels_.push_back({nextPanelId_, std::move(name), std::move(contents), owner.lifeToken()});
    return nextPanelId_++;
}

void DevOverlay::removePanel(int id) { std::erase_if(panels_, [&](const Panel& p) { return p.id == id; }); }

std::size_t DevOverlay::panelCount() const {
    // Dead owners' panels are erased only when a frame is built, which does not happen while
    // hidden, so they are left out of the count here.
    return std::size_t(std::count_if(panels_.begin(), panels_.end(), [](const Panel& p) { return !p.owner || p.owner->alive; }));
}

// The frame's timings close when the next frame begins: its steps have all run by then.
void DevOverlay::beginFrame() {
    Clock::time_point now = Clock::now();
    timings_.frameMs = std::chrono::duration<float, std::milli>(now - frameStart_).count();
    timings_.physicsSteps = stepsThisFrame_;
    // Three steps costing 0.6 ms in total give 0.2 ms a step; a frame without steps reports zero.
    timings_.physicsStepMs = stepsThisFrame_ > 0 ? stepMsThisFrame_ / float(stepsThisFrame_) : 0.0f;
    frameHistory_.push_back(timings_.frameMs);
    // The newest frame is already in, so the history is never empty for the average and maximum
    // below.
    if (frameHistory_.size() > kFrameHistory) frameHistory_.erase(frameHistory_.begin());
    timings_.frameMsAverage = std::accumulate(frameHistory_.begin(), frameHistory_.end(), 0.0f) / float(frameHistory_.size());
    timings_.frameMsMax = *std::max_element(frameHistory_.begin(), frameHistory_.end());
    frameStart_ = now;
    stepsThisFrame_ = 0;
    stepMsThisFrame_ = 0;

    // A request whose object can no longer be found is dropped.
    for (auto& [object, active] : imgui_->activityRequests)
        if (Object* o = object.get()) o->setActive(active);
    imgui_->activityRequests.clear();
    if (Input* input = engine_.module<Input>(); input && input->keyDown(Key::F1)) visible_ = !visible_;
    // Event capture follows this copy, so a call to setVisible affects it from the next
    // beginFrame.
    imgui_->shown = visible_;
}

// Called after the world's own step: the overlay is added once the window is open, after the
// physics module.
void DevOverlay::stepWorld(float) {
    // Steps are counted even when there is no physics module to time.
    ++stepsThisFrame_;
    const PhysicsWorld* physics = engine_.module<PhysicsWorld>();
    if (!physics) return;
    const PhysicsStepStats& stats = physics->lastStepStats();
    // Time is summed over the frame's steps, 250 microseconds adding 0.25 ms, while the counts
    // below are overwritten and so describe the last step.
    stepMsThisFrame_ += stats.microseconds / 1000.0f;
    timings_.bodies = stats.bodies;
    timings_.joints = stats.joints;
    timings_.contactPairs = stats.contactPairs;
}

void DevOverlay::draw() {
    if (!visible_ || imgui_->native) return;  // with a window it draws in the renderer's last pass
    ImGui::SetCurrentContext(imgui_->context);
    ImGuiIO& io = ImGui::GetIO();
    // No backend runs here to set the display size, which must be known before the frame begins.
    io.DisplaySize = ImVec2(renderer_.screenSize().x, renderer_.screenSize().y);
    // The atlas a frame needs, kept on the CPU; built when the overlay first shows, as it takes
    // a few milliseconds that a headless run that never shows it should not spend at its start.
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Called for its side effect of building the atlas; the pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    // A fixed frame time, as no backend measures one here.
    buildFrame(1.0f / 60.0f);
}

void DevOverlay::buildFrame(float deltaSeconds) {
    ImGui::SetCurrentContext(imgui_->context);
    if (deltaSeconds > 0) ImGui::GetIO().DeltaTime = deltaSeconds;
    ImGui::NewFrame();
    drawTimings();
    drawSceneTree();
    // Panels of dead owners go before any contents run, so a callback cannot reach a component
    // that has gone.
    std::erase_if(panels_, [](const Panel& p) { return p.owner && !p.owner->alive; });
    ImguiPanel panel;
    float y = 10;
    // A panel's contents must not add or remove panels, because this loop holds a reference into
    // the vector.
    for (const Panel& p : panels_) {
        // On a screen 1280 wide the panel starts at 950 and, being 320 wide, leaves a margin of
        // 10. Each further panel starts 40 lower. These apply only on first appearance, so a
        // window that was moved stays put.
        ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x - 330, y), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(320, 0), ImGuiCond_FirstUseEver);
        y += 40;
        // The part after ## is hidden but belongs to the window's ID, keeping panels of the same
        // name apart. Begin returns false for a collapsed window, whose contents are skipped, yet
        // End must still follow.
        if (ImGui::Begin((p.name + "##panel" + std::to_string(p.id)).c_str())) p.contents(panel);
        ImGui::End();
    }
    ImGui::Render();
}

void DevOverlay::drawTimings() {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(340, 0), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Timings")) {
        ImGui::Text("frame %.2f ms (average %.2f, worst %.2f)", double(timings_.frameMs), double(timings_.frameMsAverage),
                    double(timings_.frameMsMax));
        // Taken from the average, so the figure is steady: 20 ms gives 50. Before the first frame
        // closes it shows zero.
        ImGui::Text("%.0f frames a second", timings_.frameMsAverage > 0 ? 1000.0 / double(timings_.frameMsAverage) : 0.0);
        // The scale is fixed at 0 to 50 ms, so a spike does not rescale the rest of the graph.
        ImGui::PlotLines("##frames", frameHistory_.data(), int(frameHistory_.size()), 0, nullptr, 0.0f, 50.0f, ImVec2(0, 50));
        ImGui::Text("physics: %d steps, %.3f ms a step", timings_.physicsSteps, double(timings_.physicsStepMs));
        ImGui::Text("%d bodies, %d joints, %d touching pairs", timings_.bodies, timings_.joints, timings_.contactPairs);
        ImGui::Text("game time %.2f s, time scale %.2f", engine_.time().time(), double(engine_.time().timeScale()));
    }
    ImGui::End();
}

void DevOverlay::drawSceneTree() {
    ImGui::SetNextWindowPos(ImVec2(10, 210), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(340, 400), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Scene")) {
        // A std::function, because the lambda has to call itself for the children.
        std::function<void(Object&)> node = [&](Object& o) {
            ImGuiTreeNodeFlags flags = o.children().empty() && o.components().empty() ? ImGuiTreeNodeFlags_Leaf : 0;
            // Grey follows the whole chain of parents, but the suffix only the object's own flag:
            // an active child of an inactive parent is grey without "(inactive)".
            if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
            // The object's address serves as the node's ID, so objects of the same name open
            // separately, and the "active" boxes inside them do not clash.
            bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s%s", o.name.c_str(), o.activeSelf() ? "" : "  (inactive)");
            if (!o.activeInHierarchy()) ImGui::PopStyleColor();
            // A closed node pushed nothing, so it must return before TreePop; its children are not
            // visited either.
            if (!open) return;
            bool active = o.activeSelf();
            if (ImGui::Checkbox("active", &active)) imgui_->activityRequests.emplace_back(o, active);
            if (!o.tag.empty()) ImGui::Text("tag %s", o.tag.c_str());
            Vec3 p = o.transform().position();
            ImGui::Text("layer %d, at %.2f %.2f %.2f", o.layer, double(p.x), double(p.y), double(p.z));
            for (auto& c : o.components()) ImGui::BulletText("%s%s", typeName(*c).c_str(), c->enabled() ? "" : " (disabled)");
            for (auto& child : o.children()) node(*child);
            ImGui::TreePop();
        };
        for (Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()}) {
            if (scene->roots().empty()) continue;
            if (ImGui::CollapsingHeader(scene->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                for (auto& root : scene->roots()) node(*root);
        }
    }
    ImGui::End();
}

}  // namespace kn
