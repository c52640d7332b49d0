#pragma once
// The match's effects and its pick-up: the flash where an opponent appears, the one where a
// fighter is put back after falling out, the sparkle of a collected pick-up, and the pick-up
// itself, a glowing gold token.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

kn::Object& buildSpawnEffect(kn::Scene& scene);
kn::Object& buildResetEffect(kn::Scene& scene);
kn::Object& buildCollectedEffect(kn::Scene& scene);
kn::Object& buildPickUp(kn::Scene& scene);
