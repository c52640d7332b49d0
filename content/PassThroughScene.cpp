/*
 * Builds two scenes that each hold a single object, whose component asks the engine for the
 * gameplay scene when it starts.
 */
#include "content/PassThroughScene.h"

#include "content/GameplayScene.h"
#include "engine/core/Engine.h"

namespace {

struct OpenMatch : kn::Component {
    void onStart() override { engine().loadScene(gameplay::kName); }
};

}  // namespace

void buildLoadingPlaceholder(kn::Scene& scene) { scene.createObject("Open Match").addComponent<OpenMatch>(); }

void buildMainMenuPlaceholder(kn::Scene& scene) { scene.createObject("Open Match").addComponent<OpenMatch>(); }
