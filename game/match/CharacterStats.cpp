#include "game/match/CharacterStats.h"

#include "game/control/KT_Controller.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_State.h"

void CharacterStats::onStart() {
    // 1.
    if (characterController) addSpeed = characterController->moveVelocity;
    // 2. The hit points' own start takes its ceiling from the current hit points, so the
    //    ceiling comes out right whichever of the two starts first.
    if (characterHealth) {
        characterHealth->playerHealth += addMaxHp;
        characterHealth->maxHealth += addMaxHp;
    }
    // 3.
    if (characterState) characterState->impactRequiredKo += addResistance;
    // 4, 5.
    if (characterController) {
        characterController->punchForce += addPunchForce;
        characterController->kickForce += addKickForce;
    }
}
