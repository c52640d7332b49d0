/*
 * Passes a component's requests to its object and to the engine's scheduler.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace kn {

// Holders of the shared token can still read it after the component is gone.
Component::~Component() { token_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag must change first, because the engine reads it back through isActiveAndEnabled to
    // choose between onEnabled and onDisabled.
    enabled_ = enabled;
    engine().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && created_ && object_->activeInHierarchy(); }

void Component::invokeCall(std::function<void()> call, float delay) {
    engine().scheduler().invoke(*this, std::move(call), delay);
}

void Component::startSequence(Sequence sequence) { engine().scheduler().start(*this, std::move(sequence)); }

void Component::stopAllSequences() { engine().scheduler().stopSequences(*this); }

}  // namespace kn
