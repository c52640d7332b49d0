#pragma once
// Marks a fighter template as an opponent driven by the simple AI; it has no fields and no
// behaviour.
#include "engine/core/Component.h"

class SimpleAiEnemy : public kn::Component {};
