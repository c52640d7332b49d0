/*
 * Turns one pointer's press and drags into a direction and a knob position. The first pointer down
 * holds the stick until its release or until the component is disabled, and events of others are
 * ignored meanwhile.
 */
#include "engine/ui/OnScreenStick.h"

#include "engine/core/Object.h"

namespace kn {

Vec2 OnScreenStick::directionFor(Vec2 centre, Vec2 pointer, float rangePixels) {
    if (rangePixels <= 0) return Vec2(0);
    Vec2 offset = (pointer - centre) / rangePixels;
    // With range 100, a pointer 50 pixels above the centre has offset (0, −0.5) and gives (0,
    // 0.5).
    return clampLength(Vec2(offset.x, -offset.y), 1.0f);  // screen y runs down, the stick's up
}

void OnScreenStick::follow(const PointerEvent& e) {
    RectTransform* own = object().getComponent<RectTransform>();
    if (!own) return;
    const PixelRect& r = own->screenRect;
    direction_ = directionFor({r.x + r.width / 2, r.y + r.height / 2}, e.position, movementRange * own->pixelsPerUnit);
    // Flips y back for the interface's downward axis; the clamped direction keeps the knob within
    // range.
    if (RectTransform* k = knob.get()) k->anchoredPosition = Vec2(direction_.x, -direction_.y) * movementRange;
}

void OnScreenStick::release() {
    heldBy_.reset();
    direction_ = Vec2(0);
    if (RectTransform* k = knob.get()) k->anchoredPosition = Vec2(0);
}

void OnScreenStick::onPointerDown(const PointerEvent& e) {
    if (heldBy_) return;
    heldBy_ = e.pointerId;
    follow(e);
}

void OnScreenStick::onPointerDrag(const PointerEvent& e) {
    // While nothing holds the stick heldBy_ is empty and equals no id, so stray drags do nothing.
    if (heldBy_ == e.pointerId) follow(e);
}

void OnScreenStick::onPointerUp(const PointerEvent& e) {
    if (heldBy_ == e.pointerId) release();
}

// Lets go when disabled, so the direction does not stay stuck at its last value.
void OnScreenStick::onDisabled() { release(); }

}  // namespace kn
