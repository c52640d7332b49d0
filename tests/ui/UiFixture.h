#pragma once
// A canvas in a real engine with the Ui and Input modules, and a mouse and fingers driven
// through Input's event queue, as the window or a script would.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

namespace kn::test {

struct UiFixture : ::testing::Test {
    Engine engine;
    Ui& ui = engine.addModule<Ui>(engine);
    Input& input = *engine.module<Input>();
    Object& canvasObject = engine.createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();

    UiFixture() { ui.setScreenSize({1920, 1080}); }

    // A child element pinned by its top-left corner at (x, y) in reference units, with an image.
    Object& element(Object& parent, const char* name, float x, float y, float width, float height) {
        Object& o = parent.createChild(name);
        o.addComponent<RectTransform>().pin({0, 0}, {width, height}, {x, y}, {0, 0});
        o.addComponent<Image>();
        return o;
    }
    Object& element(const char* name, float x, float y, float width, float height) {
        return element(canvasObject, name, x, y, width, height);
    }

    void frame() { engine.runFrame(1.0f / 60.0f); }
    void moveMouse(Vec2 to) {
        InputEvent e;
        e.type = InputEvent::Type::PointerMove;
        e.position = to;
        input.push(e);
    }
    void press(Vec2 at) {
        moveMouse(at);
        input.push(InputEvent::mouseDown(MouseButton::Left));
        frame();
    }
    void dragTo(Vec2 to) {
        moveMouse(to);
        frame();
    }
    void release(Vec2 at) {
        moveMouse(at);
        input.push(InputEvent::mouseUp(MouseButton::Left));
        frame();
    }
    void click(Vec2 at) {
        press(at);
        release(at);
    }
    void touch(InputEvent::Type type, long long id, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.position = at;
        e.touchId = id;
        input.push(e);
    }
};

}  // namespace kn::test
