/*
 * Accepts the pointer only while the component is active and enabled.
 */
#include "engine/ui/PointerEvents.h"

namespace kn {

bool PointerEvents::acceptsPointer() const { return isActiveAndEnabled(); }

}  // namespace kn
