#pragma once
// The fighters' page of the developer overlay (F1): for every fighter of the scene its state
// flags, hit points, the punch and kick ramps being charged, the last blow that counted (its
// speed and the part it struck), the root spring and the lean the balance sees, with buttons to
// knock it out or make it limp. One per scene is enough; it follows fighters as they come and go.
#include "engine/core/Component.h"

namespace kn {
class DevPanel;
}
class KT_State;

class FightersPanel : public kn::Component {
public:
    void onStart() override;
};

// One fighter's lines of the page.
void showFighter(kn::DevPanel& p, KT_State& state);
