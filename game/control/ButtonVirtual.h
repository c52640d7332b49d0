#pragma once
// An on-screen action button: it counts as held while the pointer presses it, and reports
// the frame in which it went down or up. In toggle mode a press turns it on and the next press
// turns it off, the image dimming to half alpha while it is on; releasing the pointer then
// does nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/PointerReceiver.h"

#include <cstdint>

namespace kn {
class Image;
}

class ButtonVirtual : public kn::Component, public kn::PointerReceiver {
public:
    bool IsPressed = false;        // counts as held (read by MobileRig)
    bool IsPressedVisual = false;  // the same, for display
    bool IsPressedDown = false;    // went down during this frame
    bool IsPressedUp = false;      // went up during this frame
    kn::Ref<kn::Image> image;      // the button's own image, looked up on each press in toggle mode
    bool isToggleMode = false;
    std::int32_t counter = 0;      // toggle mode: 0 off, 1 on

    bool acceptsPointer() const override { return isActiveAndEnabled(); }
    void onPointerDown(const kn::PointerEvent& e) override;
    void onPointerUp(const kn::PointerEvent& e) override;
    void onDisabled() override;

private:
    kn::Sequence DisableIsPressedDownAtEndOfFrame();
    kn::Sequence DisableIsPressedUpAtEndOfFrame();
    void setImageAlpha(float alpha);
};
