#pragma once
// Brings one opponent into the arena: a copy of a template drawn from `enemies`, at the spawn
// point, wired into the scene (containers, reset point, score, the opponent health bar) and into
// the fight (each tracks the other's head), with a spawn effect and sound.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

#include <vector>

namespace kn {
class AudioSource;
class Object;
}  // namespace kn
class KT_Score;

class KT_EnemySpawner : public kn::Component {
public:
    std::vector<kn::Template> enemies;
    kn::Ref<kn::Object> spawnPoint;
    kn::Ref<kn::Object> player;  // the player's fighter; set by the match manager
    kn::Template spawnParticle;
    kn::Ref<kn::AudioSource> spawnAudioSource;
    std::vector<kn::Ref<kn::Object>> weapons;  // the arena's weapons, which every opponent learns
    kn::Ref<kn::Object> particleContainer;
    kn::Ref<kn::Object> dismemberContainer;
    kn::Ref<kn::Object> weaponContainer;
    kn::Ref<kn::Object> collectibleContainer;
    kn::Ref<kn::Object> audioContainer;
    kn::Ref<kn::Object> resetPoint;
    kn::Ref<kn::AudioSource> resetAudioSource;
    kn::Ref<KT_Score> scoreReference;

    // Spawns the next opponent; returns it (none without templates).
    kn::Object* Spawn();
    void ReinitDepenency(kn::Object& players) { player = players; }
};
