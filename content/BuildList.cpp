#include "content/BuildList.h"

#include "content/FighterReport.h"
#include "content/SandboxScene.h"
#include "content/ShowroomScene.h"
#include "engine/core/Engine.h"

void addBuildList(kn::Engine& engine) {
    engine.addScene("Showroom", buildShowroom);
    engine.addScene(sandbox::kName, buildSandbox);
    engine.addScene(sandbox::kSparringName, buildSparring);
}

FighterSource fighterSource() { return listFighters; }

FighterKnockOut fighterKnockOut() { return knockOutFighter; }
