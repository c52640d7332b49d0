#pragma once
// The common part of the controls: the interactable flag and the tint of the control's graphic
// as the pointer hovers, presses or the control is disabled.
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerReceiver.h"

#include <string>

namespace kn {

class Selectable : public Component, public PointerReceiver {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by the state; the object's own Image or Label when unset

    struct Tints {
        Vec4 normal{1, 1, 1, 1};
        Vec4 highlighted{0.92f, 0.92f, 0.92f, 1};
        Vec4 pressed{0.75f, 0.75f, 0.75f, 1};
        Vec4 disabled{0.75f, 0.75f, 0.75f, 0.5f};
    } tints;
    bool tintGraphic = true;  // off for controls that look the same in every state (health bars)

    // Its own flag, and every panel group above it.
    bool isInteractable() const;
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

    bool acceptsPointer() const override { return isActiveAndEnabled() && isInteractable(); }
    void onPointerEnter(const PointerEvent&) override { hovered_ = true; }
    void onPointerExit(const PointerEvent&) override { hovered_ = false; }
    void onPointerDown(const PointerEvent&) override { pressed_ = true; }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }

    void onDisabled() override;
    void onLateUpdate() override;

protected:
    // The graphic the state tints: targetGraphic, else the object's own, found when first needed.
    Graphic* graphic();
    // Tells the UI's event log what happened (the runner prints it with --verbose).
    void record(const std::string& what) const;

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace kn
