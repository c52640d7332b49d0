#pragma once
// A push button: a press and a release over it click it, if it is interactable.
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace kn {

class Button : public Selectable {
public:
    Event<> onClick;

    // Clicks it from code, as a pointer would; nothing when it is not interactable.
    void click();
    void onPointerClick(const PointerEvent&) override { click(); }
};

}  // namespace kn
