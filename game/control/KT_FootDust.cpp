/*
 * Turns the start of a contact into one spawned dust effect, once a chain of early returns has
 * ruled out a fighter that is not running on the ground and a touch of its own body.
 */
#include "game/control/KT_FootDust.h"

#include "engine/core/Engine.h"
#include "engine/physics/Contact.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/IntentFields.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_State.h"

void KT_FootDust::onContactBegin(const kn::Contact& contact) {
    if (!dustParticle || !dependencies) return;
    const IntentFields* inputs = dependencies->inputs.get();
    const ControllerFlags* controller = dependencies->controller.get();
    KT_State* state = dependencies->state.get();
    // 1. Running: the run input held, a direction to run in, and the ground underfoot.
    if (!inputs || !inputs->keyRun_Input) return;
    // Holding run while standing still raises no dust, since moveDir is then zero.
    if (!controller || kn::isZero(controller->moveDir)) return;
    if (!state || !state->Grounded()) return;
    // 2. Not the fighter's own body.
    if (contact.otherObject && &contact.otherObject->root() == &object().root()) return;
    // 3.
    kn::Vec3 sole = transform().position() - kn::Vec3(0, kDustDrop, 0);
    // A contact without an otherObject also gets here, as the own-body test skips it; state is
    // non-null since the grounded check.
    engine().spawn(dustParticle, sole, transform().rotation(), state->particleContainer.get());
}
