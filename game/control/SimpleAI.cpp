// The simple AI of KT_Inputs, in its two variants: the main menu's demo fighter strikes at
// random on the spot; an arena fighter strikes its tracked opponent within strikeDistance,
// walks towards it within the head-tracking range unless the floor ends on the way, and looks
// for weapons while a hand is empty.
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/control/KT_Inputs.h"
#include "game/fighter/ControllerFlags.h"
#include "game/fighter/KT_Dependencies.h"
#include "game/fighter/KT_Player.h"
#include "game/fighter/KT_State.h"
#include "game/weapons/KT_Weapons.h"

#include <algorithm>

namespace {

// A fighter without a state reads as alive and on its feet.
bool standing(const KT_Dependencies& fighter) {
    const KT_State* state = fighter.state.get();
    return !state || (state->isAlive && !state->isKnockedOut);
}

kn::Vec3 horizontalDirection(kn::Vec3 v) {
    v.y = 0;
    float length = glm::length(v);
    return length > 0.00001f ? v / length : kn::Vec3(0);
}

// The floor is looked for this far ahead beyond where the fighter would slide to, and this far
// below its pelvis: it steps down from a ledge, but not over an arena's edge with nothing below.
constexpr float kEdgeMargin = 0.6f;        // m: a stride
constexpr float kFloorSearchDepth = 4.0f;  // m
// Slower than this a fighter stands, and where it drifts is no heading.
constexpr float kLeastHeadingSpeed = 0.5f;  // m/s

// Whether the floor goes on along direction (horizontal, unit) as far as a fighter going that
// way at speed would slide if it stopped walking now.
bool floorAhead(const KT_Dependencies& fighter, kn::Vec3 direction, float speed, float deceleration) {
    const kn::RigidBody& root = *fighter.player->rootPhysics;
    const float slide = deceleration > 0 ? speed * speed / (2 * deceleration) : 0;
    const kn::Vec3 ahead = root.position() + direction * (slide + kEdgeMargin);
    const KT_State* state = fighter.state.get();
    const kn::LayerMask ground = state ? state->groundLayer : kn::LayerMask::defaultRaycastLayers();
    return kn::PhysicsWorld::of(root.object().engine()).raycast(ahead, -kn::kUp, kFloorSearchDepth, ground).has_value();
}

}  // namespace

void KT_Inputs::SimpleAIMainMenu() {
    // 1.
    if (actionPerform) return;
    PerformAction();  // 2, 3.
}

void KT_Inputs::SimpleAIArena() {
    // 1. Not while down, nor without a target: every field keeps its value.
    if (!dependencies || !standing(*dependencies)) return;
    ControllerFlags* controller = dependencies->controller.get();
    const KT_Player* player = dependencies->player.get();
    if (!controller || !controller->trackObject || !player || !player->rootPhysics) return;
    kn::Object& target = *controller->trackObject;

    // 2.
    const KT_Dependencies* opponent = KT_Dependencies::of(target);
    if (opponent && standing(*opponent)) {
        kn::Vec3 root = player->rootPhysics->position();
        float distance = glm::distance(root, target.transform().position());
        // Going where the floor ends, as one does circling a target or thrown by its blows: an
        // AI that did not mind would follow its target, or slide, off the arena's edge.
        kn::Vec3 velocity = player->rootPhysics->velocity();
        velocity.y = 0;
        const float speed = glm::length(velocity);
        const kn::Vec3 heading = speed > kLeastHeadingSpeed ? velocity / speed : kn::Vec3(0);
        const bool edgeAhead = !kn::isZero(heading) && !floorAhead(*dependencies, heading, speed, stoppingDeceleration);
        // 2.1 Attack, but not towards an edge: a kick charged stops the walk that pulls back from it.
        if (!actionPerform && distance < strikeDistance && !edgeAhead) PerformAction();
        // 2.2 Approach, straight at the target. Walking where it faces instead, while it turns
        // to face the target, it lags behind the target's bearing as it goes; two such fighters
        // settle into an orbit 2 m apart at walking speed, each 90 degrees behind the other's
        // bearing, and never close in (seeds 1 to 4 of the sandbox's autoplay, for the whole
        // minute). Going towards an edge, it walks back from it; it waits at the edge rather than
        // follow the target over it.
        const kn::Vec3 approach = horizontalDirection(target.transform().position() - root);
        if (edgeAhead) {
            controller->moveDir = -heading;
            key_Inputs.y = 1;
            // A kick held stops the walk: it is let go of now (its reset, due later, finds it
            // thrown).
            keyKickLeft_Input = keyKickRight_Input = false;
        } else if (distance > strikeDistance && distance < controller->headTrackDistance &&
                   floorAhead(*dependencies, approach, std::max(0.0f, glm::dot(velocity, approach)), stoppingDeceleration)) {
            controller->moveDir = approach;
            key_Inputs.y = 1;
        } else {
            controller->moveDir = kn::Vec3(0);
            key_Inputs.y = 0;
        }
    } else {
        // 3.
        controller->moveDir = kn::Vec3(0);
        key_Inputs.y = 0;
    }
    // 4.
    WeaponSearch();
}

// Steps 2 and 3 of the main-menu variant, which the arena variant shares.
void KT_Inputs::PerformAction() {
    actionPerform = true;
    int action = engine().random().range(0, 4);
    actionTime = engine().random().range(0.5f, 1.5f);
    switch (action) {
        case 0: keyPunchLeft_Input = true; invoke(&KT_Inputs::PunchLeft, actionTime); break;
        case 1: keyPunchRight_Input = true; invoke(&KT_Inputs::PunchRight, actionTime); break;
        case 2: keyKickLeft_Input = true; invoke(&KT_Inputs::KickLeft, actionTime); break;
        case 3: keyKickRight_Input = true; invoke(&KT_Inputs::KickRight, actionTime); break;
    }
}

void KT_Inputs::WeaponSearch() {
    KT_Weapons* weapons = dependencies->weapons.get();
    if (!weapons) return;  // no weapon handling
    // Nothing more while a search runs or both hands are armed; a single empty hand still searches.
    if (weapons->simpleAIWeaponCheck || (weapons->weaponAssignedLeft && weapons->weaponAssignedRight)) return;
    weapons->simpleAIWeaponCheck = true;
    invoke(&KT_Inputs::AttemptWeaponPick, engine().random().range(0.1f, 0.3f));
}

// ---------------------------------------------------------------- delayed calls

void KT_Inputs::PunchLeft() {
    keyPunchLeft_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::PunchRight() {
    keyPunchRight_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::KickLeft() {
    keyKickLeft_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::KickRight() {
    keyKickRight_Input = false;
    invoke(&KT_Inputs::actionCoolDown, actionTime);
}

void KT_Inputs::actionCoolDown() { actionPerform = false; }

void KT_Inputs::AttemptWeaponPick() {
    KT_Weapons* weapons = dependencies ? dependencies->weapons.get() : nullptr;
    if (!weapons) return;
    float pulse = engine().time().smoothDeltaTime();
    if (!weapons->weaponAssignedLeft) {
        keyEquipLeft_Input = true;
        invoke(&KT_Inputs::EquipedLeft, pulse);
    } else if (!weapons->weaponAssignedRight) {
        keyEquipRight_Input = true;
        invoke(&KT_Inputs::EquipedRight, pulse);
    }
    weapons->simpleAIWeaponCheck = false;
}

void KT_Inputs::EquipedLeft() { keyEquipLeft_Input = false; }

void KT_Inputs::EquipedRight() { keyEquipRight_Input = false; }
