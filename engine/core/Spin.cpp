/*
 * Turns the object each update by degreesPerSecond times deltaTime, multiplied on the right so
 * that axis is local.
 */
#include "engine/core/Spin.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace kn {

void Spin::onUpdate() {
    transform().localRotation = transform().localRotation * angleAxis(degreesPerSecond * engine().time().deltaTime(), axis);
}

}  // namespace kn
