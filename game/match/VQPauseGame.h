#pragma once
// The process-wide pause switch: a paused game runs at a time scale of 0. There is one; the
// first that exists (or one created on demand, "VQ Pause Game") is registered, and any later
// copy removes itself. Destroying the registered one while paused resumes the game.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class VQPauseGame : public kn::Component {
public:
    bool ControlsEnabled = true;  // whether the pause input may toggle the pause

    // Nothing when already in that state; otherwise the time scale becomes 0 or 1.
    static void SetPaused(bool paused);
    static void Pause() { SetPaused(true); }
    static void Continue() { SetPaused(false); }
    static bool IsPaused();
    // The registered switch: found among the loaded scenes (inactive objects too), or created.
    static VQPauseGame* Instance();

    // The pause input's handler.
    void OnPressPauseInput();

    void onCreated() override;
    void onDestroyed() override;
};
