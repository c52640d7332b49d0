#include "content/BuildList.h"

#include "content/FighterReport.h"
#include "content/SandboxScene.h"
#include "content/ShowroomScene.h"
#include "engine/core/Engine.h"
#include "game/fighter/BodyParts.h"

void addBuildList(kn::Engine& engine) {
    engine.addScene("Showroom", buildShowroom);
    engine.addScene(sandbox::kName, buildSandbox);
    engine.addScene(sandbox::kSparringName, buildSparring);
}

FighterSource fighterSource() { return listFighters; }

FighterKnockOut fighterKnockOut() { return knockOutFighter; }

FighterSever fighterSever() { return severFighterPart; }

std::vector<std::string> severablePartNames() {
    std::vector<std::string> names;
    for (const BodyPartEntry& entry : kBodyParts)
        if (entry.parent) names.emplace_back(entry.objectName);
    return names;
}
