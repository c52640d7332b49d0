/*
 * Turns the mouse and touches into enter, exit, press, drag, release and click calls, and hands
 * the graphics to the overlay. beginFrame lays out first and then runs handle for the mouse and
 * each touch, so receivers are chosen from fresh rectangles. What a pointer pressed, hovered and
 * last touched is carried between frames in pointers_. draw later submits the graphics from a
 * second layout.
 */
#include "engine/ui/Ui.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace kn {

namespace {

// The list is complete before any handler runs, so a handler that adds or removes components does
// not disturb the walk over them.
std::vector<PointerReceiver*> receiversOn(const Object& o) {
    std::vector<PointerReceiver*> found;
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && !c->destroyRequested()) found.push_back(r);
    return found;
}

// Each receiver on the object that accepts the pointer, while the groups above allow it.
template <class Call>
void deliver(Object* o, Call&& call) {
    if (!o || !PanelGroup::of(*o).interactable) return;
    for (PointerReceiver* r : receiversOn(*o))
        if (r->acceptsPointer()) call(*r);
}

}  // namespace

Ui::Ui(Engine& engine) : engine_(engine), input_(Input::of(engine)) {}

void Ui::attach(Overlay2D& overlay, std::function<Vec2()> screenSize, std::function<bool()> drawing) {
    overlay_ = &overlay;
    screenSize_ = std::move(screenSize);
    drawing_ = std::move(drawing);
}

Vec2 Ui::screenSize() const { return screenSize_ ? screenSize_() : fallbackScreen_; }

bool Ui::mouseOverUi() const { return isOverUi(input_.pointerPosition()); }

void Ui::record(const std::string& line) const {
    if (eventLog) eventLog("ui " + line);
}

// The reference lasts only until another pointer is added, as growth may move the vector's
// entries. beginFrame is done with the mouse before it asks for a finger.
Ui::Pointer& Ui::pointer(long long id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    Pointer& added = pointers_.emplace_back();
    added.id = id;
    return added;
}

// The object that hears a pointer at position: the element under it, or the nearest object
// above that element with receivers. The element itself stops the pointer either way.
Object* Ui::receiverAt(Vec2 position) const {
    const UiNode* hit = hitTest(layout_.nodes(), position);
    for (Object* o = hit ? hit->object : nullptr; o; o = o->parent())
        if (!receiversOn(*o).empty()) return o;
    return nullptr;
}

// The receiver is looked up once, before any handler runs. Press and release are tested
// separately, so a tap that begins and ends within one frame still gives down, up and click.
void Ui::handle(Pointer& p, Vec2 position, bool wentDown, bool held, bool wentUp, bool hovers) {
    PointerEvent e{p.id, position, p.pressPosition, position - p.last};
    Object* under = receiverAt(position);
    if (hovers && under != p.hovered.get()) {
        deliver(p.hovered.get(), [&](PointerReceiver& r) { r.onPointerExit(e); });
        p.hovered = under;
        deliver(under, [&](PointerReceiver& r) { r.onPointerEnter(e); });
    }
    if (wentDown) {
        // The event was built with the previous press position, so both copies are renewed here.
        p.pressPosition = e.pressPosition = position;
        p.pressed = under;
        deliver(under, [&](PointerReceiver& r) { r.onPointerDown(e); });
    } else if (held && p.pressed && position != p.last) {
        // Drags go to the object that was pressed, even when the pointer has left it; a slider
        // keeps following.
        deliver(p.pressed.get(), [&](PointerReceiver& r) { r.onPointerDrag(e); });
    }
    if (wentUp && p.pressed) {
        Object* pressed = p.pressed.get();
        p.pressed.reset();
        deliver(pressed, [&](PointerReceiver& r) { r.onPointerUp(e); });
        // A release over another receiver gives the pressed object its up call but no click.
        if (under == pressed) deliver(pressed, [&](PointerReceiver& r) { r.onPointerClick(e); });
    }
    p.last = position;
}

void Ui::beginFrame() {
    layout_.layOut(engine_, screenSize());
    Pointer& mouse = pointer(PointerEvent::kMouse);
    handle(mouse, input_.pointerPosition(), input_.mouseButtonDown(MouseButton::Left), input_.mouseButton(MouseButton::Left),
           input_.mouseButtonUp(MouseButton::Left), true);
    for (const Touch& t : input_.touches()) {
        Pointer& finger = pointer(t.id);
        // Without this a new finger first seen at (300, 200) would report a movement of that size
        // from the origin.
        if (t.phase == Touch::Phase::Began) finger.last = t.position;
        handle(finger, t.position, t.phase == Touch::Phase::Began, t.phase != Touch::Phase::Ended, t.phase == Touch::Phase::Ended, false);
    }
    // Fingers that ended or are no longer listed are forgotten, so a reused id starts with no old
    // press. The mouse stays, to keep its hover state.
    std::erase_if(pointers_, [&](const Pointer& p) {
        if (p.id == PointerEvent::kMouse) return false;
        return std::none_of(input_.touches().begin(), input_.touches().end(),
                            [&](const Touch& t) { return t.id == p.id && t.phase != Touch::Phase::Ended; });
    });
}

void Ui::submit(Overlay2D& overlay) {
    for (const UiNode& node : layout_.layOut(engine_, screenSize()))
        for (Graphic* g : node.object->getComponents<Graphic>())
            if (g->isActiveAndEnabled()) g->draw(overlay, node.rect, node.pixelsPerUnit, node.group.alpha);
}

void Ui::draw() {
    // With no drawing test attached, every frame is submitted.
    if (overlay_ && (!drawing_ || drawing_())) submit(*overlay_);
}

}  // namespace kn
