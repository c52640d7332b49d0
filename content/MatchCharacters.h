#pragma once
// The characters of a match, built on the fighter template: the two base characters the player
// starts with (the man, index 0, and the woman, index 1), and the opponents' templates, each
// with its own statistics, dressed at random from the palettes and strengthened with the level.
//
// Every character carries the looks a customisation or a draw can switch: elbow pads, a helmet,
// four hair styles and three beards, each an object of its own on the head or the forearms.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <vector>

struct BaseCharacterStats;

// The look pieces' object names, below the fighter's parts.
namespace looks {
inline constexpr const char* kHairStyles[] = {"Hair", "Hair_Mohawk", "Hair_Bun", "Hair_Long"};
inline constexpr const char* kBeards[] = {"Beard_Full", "Beard_Goatee", "Moustache"};
inline constexpr const char* kHelmet = "Helmet";
}  // namespace looks

enum class Build { Man, Woman };

// The player's character: the chosen base character, tagged "Player", with fall-out recovery
// and slow motion on its toggle key.
kn::Object& buildBaseCharacter(kn::Scene& scene, Build build);

// An opponent: its own statistics, a random look and the level's bonuses, and a pick-up to drop.
// The level adds 5 to 15 to each damage and up to 49 hit points from level 1 on, so the
// templates start light: at level 1 an opponent strikes about as hard as the base characters
// (10 a punch, 15 a kick) and has 25 to 74 hit points to their 100, so that a level of up to
// five opponents in a row can be won. (Autoplayed, the simple AI against itself, wins one
// level-1 match in six; with opponents of 40 hit points and more it won none of 24.)
struct OpponentKind {
    const char* name;
    Build build;
    float hitPoints;  // before the statistics' bonuses
    float punchDamage, kickDamage, addMaxHp, addResistance;
};
extern const OpponentKind kOpponentKinds[3];
kn::Object& buildOpponent(kn::Scene& scene, const OpponentKind& kind);
std::vector<kn::Template> opponentTemplates();
