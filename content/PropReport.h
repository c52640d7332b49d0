#pragma once
// The loose props of the running scene, for the runner's report.
#include "content/PropSource.h"

#include <vector>

namespace kn {
class Engine;
}

// Every body on the props' layer that is no fighter's part, in scene order.
std::vector<PropStatus> listProps(kn::Engine& engine);
