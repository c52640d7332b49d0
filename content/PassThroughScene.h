#pragma once
// The loading scene and the main menu hold their place in the build list until the menus are
// built: each opens the match at once, so that the first scene of the build (and every way "back
// to the menu") leads into play rather than to a screen that is not there yet.
#include "engine/core/Scene.h"

void buildLoadingPlaceholder(kn::Scene& scene);
void buildMainMenuPlaceholder(kn::Scene& scene);
