/*
 * Logs a click and then calls its handlers, if active and interactable.
 */
#include "engine/ui/Button.h"

namespace kn {

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    record("click");
    onClick.invoke();
}

}  // namespace kn
