/*
 * Turns pointer flags and interactability into the tint of a control's graphic, reapplied every
 * late update.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Ui.h"

namespace kn {

bool Selectable::isInteractable() const { return interactable && PanelGroup::of(object()).interactable; }

Graphic* Selectable::graphic() {
    // Found once and kept; while there is none, each call looks again.
    if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
    return targetGraphic.get();
}

void Selectable::onDisabled() {
    // Clears both flags so that a control enabled again does not start out pressed.
    hovered_ = pressed_ = false;
    if (Graphic* g = graphic(); g && tintGraphic) g->tint = tints.normal;
}

// After the frame's updates, so that what is drawn shows this frame's state.
void Selectable::onLateUpdate() {
    Graphic* g = graphic();
    if (!g || !tintGraphic) return;
    // Disabled wins over pressed, and pressed over hovered.
    g->tint = !isInteractable() ? tints.disabled : pressed_ ? tints.pressed : hovered_ ? tints.highlighted : tints.normal;
}

void Selectable::record(const std::string& what) const {
    if (Ui* ui = engine().module<Ui>()) ui->record(what + " " + object().path());
}

}  // namespace kn
