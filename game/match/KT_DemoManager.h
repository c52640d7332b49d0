#pragma once
// The scene's hot keys: velocity mode, restart and exit. With a player fighter they come from
// its input fields, so that every input source can press them; without one, from the keyboard.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class KT_Dependencies;

class KT_DemoManager : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;  // the player's hub; set by whoever spawns the player
    bool canChangeMoveMode = true;
    bool canRestart = true;
    bool canExitToMenu = true;  // also allows the slow-motion key while there is no player

    void ReinitDepenecy(KT_Dependencies& dep);

    void onLateUpdate() override;

private:
    void ReadPlayerInputs(KT_Dependencies& hub);
    void ReadKeyboard();
    void RestartScene();
    void ExitToMenu();
};
