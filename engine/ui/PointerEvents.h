#pragma once
// Pointer-down and pointer-up handlers on an element, for scene code that wires them up
// rather than deriving a receiver: an on-screen action button, say.
#include "engine/ui/Event.h"
#include "engine/ui/PointerReceiver.h"

namespace kn {

class PointerEvents : public Component, public PointerReceiver {
public:
    Event<const PointerEvent&> onDown;
    Event<const PointerEvent&> onUp;

    bool acceptsPointer() const override;
    void onPointerDown(const PointerEvent& e) override { onDown.invoke(e); }
    void onPointerUp(const PointerEvent& e) override { onUp.invoke(e); }
};

}  // namespace kn
