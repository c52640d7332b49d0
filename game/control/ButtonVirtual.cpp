#include "game/control/ButtonVirtual.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

void ButtonVirtual::onPointerDown(const kn::PointerEvent&) {
    if (!isToggleMode) {
        IsPressed = IsPressedVisual = IsPressedDown = true;
        IsPressedUp = false;
        startSequence(DisableIsPressedDownAtEndOfFrame());
    } else if (counter == 0) {
        // Turning on: held until the next press, so the down flag stays up as well.
        counter = 1;
        IsPressed = IsPressedVisual = IsPressedDown = true;
        IsPressedUp = false;
        setImageAlpha(0.5f);
    } else {
        // Turning off.
        IsPressed = IsPressedVisual = false;
        IsPressedDown = true;
        IsPressedUp = false;
        setImageAlpha(1.0f);
        counter = 0;
        startSequence(DisableIsPressedDownAtEndOfFrame());
    }
}

void ButtonVirtual::onPointerUp(const kn::PointerEvent&) {
    if (isToggleMode && counter < 2) return;  // always so: counter never passes 1
    IsPressed = IsPressedVisual = IsPressedDown = false;
    IsPressedUp = true;
    startSequence(DisableIsPressedUpAtEndOfFrame());
}

void ButtonVirtual::onDisabled() { IsPressed = IsPressedVisual = IsPressedDown = IsPressedUp = false; }

kn::Sequence ButtonVirtual::DisableIsPressedDownAtEndOfFrame() {
    co_await kn::endOfFrame();
    IsPressedDown = false;
}

kn::Sequence ButtonVirtual::DisableIsPressedUpAtEndOfFrame() {
    co_await kn::endOfFrame();
    IsPressedUp = false;
}

// The colour keeps its red, green and blue.
void ButtonVirtual::setImageAlpha(float alpha) {
    image = object().getComponent<kn::Image>();
    if (image) image->color.a = alpha;
}
