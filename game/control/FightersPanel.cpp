/*
 * Fills a developer panel with each fighter's state, blows and balance, plus buttons that act on
 * the fighter. onStart registers a callback with the overlay, and that callback calls showFighter
 * for every KT_State it finds. The hub, its parts and the record may each be absent, in which case
 * their rows are left out.
 */
#include "game/control/FightersPanel.h"

#include "engine/core/Engine.h"
#include "engine/render/DevOverlay.h"
#include "game/control/FightRecord.h"
#include "game/control/KT_Controller.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Health.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_Procedural.h"
#include "game/fighter/KT_State.h"

#include <cstdio>
#include <string>

namespace {

// The flags that hold, in the order of the state table: "alive, active, balanced, grounded".
std::string flagsOf(const KT_State& state) {
    std::string flags;
    auto add = [&](bool on, const char* name) {
        // The separator goes before every name but the first, so the list needs no trimming at the
        // end.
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

// The blows: what is being charged, and the last contact that reacted or knocked out.
void showBlows(kn::DevPanel& p, KT_State& state) {
    KT_Dependencies* hub = state.dependencies.get();
    // Without a hub, the ramps and the last impact are left out too, though they are read from the
    // root.
    if (!hub) return;
    if (const KT_Health* health = hub->health.get()) p.value("  hit points", health->playerHealth);
    if (const auto* controller = state.object().root().getComponent<KT_Controller>()) {
        p.value("  punch ramp left", controller->punchRamp(true));
        p.value("  punch ramp right", controller->punchRamp(false));
        p.value("  kick ramp left", controller->kickRamp(true));
        p.value("  kick ramp right", controller->kickRamp(false));
    }
    if (const FightRecord* record = FightRecord::of(state.object())) {
        // An empty part name means that no contact has been recorded yet, so the speed is not
        // shown.
        if (record->lastImpactPart.empty()) {
            p.value("  last impact", "none yet");
        } else {
            char line[96];
            // snprintf cuts a long part name to fit the 96 bytes, its closing zero included.
            std::snprintf(line, sizeof line, "%.1f m/s on %s", record->lastImpactSpeed, record->lastImpactPart.c_str());
            p.value("  last impact", line);
        }
    }
}

}  // namespace

// Shared by all fighters in one panel, so the root's name goes into the heading and both button
// labels to tell them apart.
void showFighter(kn::DevPanel& p, KT_State& state) {
    const std::string name = state.object().root().name;
    p.text(name + ": " + flagsOf(state));
    showBlows(p, state);
    if (KT_Dependencies* hub = state.dependencies.get(); hub && hub->player) {
        p.value("  root spring", hub->player->rootJointDrive.positionSpring);
        if (KT_Procedural* procedural = hub->procedural.get()) {
            p.value("  lean distance", procedural->leanDistance());
            if (procedural->isOffBalance()) p.text("  off balance");
        }
    }
    // The button is called before isAlive is tested, so it is there for a dead fighter as well,
    // but a press then does nothing.
    if (p.button("knock out " + name) && state.isAlive) state.KnockedOut();
    if (p.button("limp " + name)) state.RagdollMode();
    p.separator();
}

void FightersPanel::onStart() {
    kn::DevOverlay* overlay = kn::DevOverlay::of(engine());
    if (!overlay) return;
    overlay->addPanel("Fighters", *this, [this](kn::DevPanel& p) {
        // The fighters are searched for at each call, so the panel follows those that come and go
        // after onStart.
        for (KT_State* state : engine().findComponents<KT_State>()) showFighter(p, *state);
    });
}
