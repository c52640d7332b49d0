// The relay from the on-screen controls to the player's intent.
#include "engine/core/Engine.h"
#include "game/control/KT_Inputs.h"

void KT_Inputs::KT_Mobile_Input::GetInputInstance() {
    if (KT_INPUT) return;
    kn::Engine* engine = kn::Engine::current();
    if (!engine) return;
    if (kn::Object* player = engine->findWithTag("Player")) {
        KT_INPUT = player->getComponent<KT_Inputs>();
    } else {
        // No fighter to steer: the on-screen input lands on a component of its own.
        KT_INPUT = engine->createObject("VQ Input Manager").addComponent<KT_Inputs>();
    }
}

void KT_Inputs::KT_Mobile_Input::RewriteAxis(kn::Vec2 pos) {
    GetInputInstance();
    if (!KT_INPUT) return;
    KT_INPUT->key_Inputs = pos;
}

void KT_Inputs::KT_Mobile_Input::RewriteButtonPress(Buttons button, bool value) {
    GetInputInstance();
    if (!KT_INPUT) return;
    KT_Inputs& inputs = *KT_INPUT;
    switch (button) {
        case grabButton: inputs.mouseLeft_input = value; break;
        case punchLeftButton: inputs.keyPunchLeft_Input = value; break;
        case punchRightButton: inputs.keyPunchRight_Input = value; break;
        case kickLeftButton: inputs.keyKickLeft_Input = value; break;
        case kickRightButton: inputs.keyKickRight_Input = value; break;
        case jumpButton: inputs.keyJump_Input = value; break;
    }
}
