#pragma once
// The user-interface module. At the input snapshot it lays the canvases out and sends the
// pointer's presses, drags and releases (the mouse's left button and every finger) to the
// elements under them, top-most first; at drawing it lays out again, with this frame's
// changes, and submits every graphic to the renderer's 2D overlay.
//
// It reads Input, so Input must come before it in the engine's modules (the constructor sees
// to that). It draws into the overlay it is attached to, which must be drawn after it: add it
// before the renderer, whose drawing shows what was submitted.
//
//   auto& ui = engine.addModule<Ui>(engine);   // before the Renderer
//   ui.attach(renderer.overlay(), [&renderer] { return renderer.screenSize(); });
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerReceiver.h"
#include "engine/ui/UiLayout.h"

#include <functional>
#include <string>
#include <vector>

namespace kn {

class Engine;
class Input;
class Object;
class Overlay2D;

class Ui : public EngineModule {
public:
    explicit Ui(Engine& engine);

    // Draws into overlay from now on, for a screen whose size in pixels screenSize tells; with
    // drawing, only in the frames for which it says the overlay will be drawn (laying out and
    // rendering every label's text for frames no one sees was a twentieth of a headless run).
    void attach(Overlay2D& overlay, std::function<Vec2()> screenSize, std::function<bool()> drawing = {});
    // Pixels of the screen the canvases cover; 1280×720, or as set here, when not attached.
    Vec2 screenSize() const;
    void setScreenSize(Vec2 size) { fallbackScreen_ = size; }

    // Is the point (or the mouse) over an element that takes the pointer? The game leaves such
    // clicks to the interface.
    bool isOverUi(Vec2 point) const { return hitTest(layout_.nodes(), point) != nullptr; }
    bool mouseOverUi() const;

    // What the controls did (clicks, toggles, slider moves), one line each; the runner prints
    // them with --verbose.
    std::function<void(const std::string&)> eventLog;
    void record(const std::string& line) const;

    // The elements of the last layout, in drawing order.
    const std::vector<UiNode>& nodes() const { return layout_.nodes(); }
    // Lays out for this frame and submits every graphic, in drawing order.
    void submit(Overlay2D& overlay);

    void beginFrame() override;
    void draw() override;

private:
    struct Pointer {
        long long id = 0;
        Ref<Object> pressed;   // the object that heard the press
        Ref<Object> hovered;   // the receiver under the mouse
        Vec2 pressPosition{0};
        Vec2 last{0};
    };
    Pointer& pointer(long long id);
    void handle(Pointer& p, Vec2 position, bool wentDown, bool held, bool wentUp, bool hovers);
    Object* receiverAt(Vec2 position) const;

    Engine& engine_;
    Input& input_;
    Overlay2D* overlay_ = nullptr;
    std::function<Vec2()> screenSize_;
    std::function<bool()> drawing_;
    Vec2 fallbackScreen_{1280, 720};
    CanvasLayout layout_;
    std::vector<Pointer> pointers_;
};

}  // namespace kn
