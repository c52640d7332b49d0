#pragma once
// The fighters' page of the developer overlay (F1): for every fighter of the scene its state
// flags, the root spring and the lean the balance sees, with buttons to knock it out or make it
// limp. One per scene is enough; it follows fighters as they come and go.
#include "engine/core/Component.h"

class FightersPanel : public kn::Component {
public:
    void onStart() override;
};
