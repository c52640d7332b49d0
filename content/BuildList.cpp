/*
 * Registers the game's scenes with the engine and hands the runner plain callables, so that it can
 * read or affect the running scene without knowing its types.
 */
#include "content/BuildList.h"

#include "content/FighterReport.h"
#include "content/GameplayScene.h"
#include "content/MatchReport.h"
#include "content/PassThroughScene.h"
#include "content/PropReport.h"
#include "content/SandboxScene.h"
#include "content/ShowroomScene.h"
#include "engine/core/Engine.h"
#include "game/fighter/BodyParts.h"
#include "game/match/GameManager.h"

void addBuildList(kn::Engine& engine) {
    engine.addScene("1. Loading", buildLoadingPlaceholder);
    engine.addScene(GameManager::kMainMenuScene, buildMainMenuPlaceholder);
    engine.addScene(gameplay::kName, [](kn::Scene& scene) { buildGameplay(scene); });
    engine.addScene(sandbox::kName, buildSandbox);
    engine.addScene("Showroom", buildShowroom);
    engine.addScene(sandbox::kSparringName, buildSparring);
    engine.addScene(sandbox::kPropsName, buildPropsFloor);
}

// Each call returns a lister with a cache of its own, which fills as the runner calls it.
FighterSource fighterSource() { return FighterLister(); }

FighterKnockOut fighterKnockOut() { return knockOutFighter; }

FighterSever fighterSever() { return severFighterPart; }

std::vector<std::string> severablePartNames() {
    std::vector<std::string> names;
    // The root part has no parent to be cut from, so its name is left out.
    for (const BodyPartEntry& entry : kBodyParts)
        if (entry.parent) names.emplace_back(entry.objectName);
    return names;
}

PropSource propSource() { return listProps; }

MatchSource matchSource() { return reportMatch; }
