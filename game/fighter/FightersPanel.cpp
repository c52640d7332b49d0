/*
 * Registers a page with the developer overlay that prints each fighter's state and lets a
 * developer disturb it. The callback looks the KT_State components up afresh on each run, so it
 * keeps no list that could go stale. From a state, showFighter goes through the hub to the rig and
 * the balance, leaving out the lines whose component is absent.
 */
#include "game/fighter/FightersPanel.h"

#include "engine/core/Engine.h"
#include "engine/render/DevOverlay.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"

#include <string>

namespace {

// The flags that hold, in the order of the state table: "alive, active, balanced, grounded".
std::string flagsOf(const KT_State& state) {
    std::string flags;
    auto add = [&](bool on, const char* name) {
        // The separator is put in only once something is listed: alive and balanced alone give
        // "alive, balanced".
        if (on) flags += (flags.empty() ? "" : ", ") + std::string(name);
    };
    add(state.isAlive, "alive");
    add(!state.isAlive, "dead");
    add(state.active, "active");
    add(state.balanced, "balanced");
    add(state.isKnockedOut, "knocked out");
    add(state.isGrounded, "grounded");
    add(state.isBeingPickedUp, "picked up");
    return flags;
}

void showFighter(kn::DevPanel& p, KT_State& state) {
    const std::string name = state.object().root().name;
    p.text(name + ": " + flagsOf(state));
    if (KT_Dependencies* hub = state.dependencies.get(); hub && hub->player) {
        p.value("  root spring", hub->player->rootJointDrive.positionSpring);
        if (KT_Procedural* procedural = hub->procedural.get()) {
            p.value("  lean distance", procedural->leanDistance());
            if (procedural->isOffBalance()) p.text("  off balance");
        }
    }
    // The button call stands first so that the button is drawn for a dead fighter too; pressing it
    // then does nothing.
    if (p.button("knock out " + name) && state.isAlive) state.KnockedOut();
    if (p.button("limp " + name)) state.RagdollMode();
    p.separator();
}

}  // namespace

void FightersPanel::onStart() {
    kn::DevOverlay* overlay = kn::DevOverlay::of(engine());
    if (!overlay) return;
    overlay->addPanel("Fighters", *this, [this](kn::DevPanel& p) {
        for (KT_State* state : engine().findComponents<KT_State>()) showFighter(p, *state);
    });
}
