#pragma once
// A fighter's hit points: blows lower them (KT_State::DoDamage), a healing pick-up tops them up
// to the ceiling, and once they are spent the fighter dies. An opponent's death also takes its
// head off the player's tracking list and tells the match that one more opponent has fallen.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kn {
class Object;
}
class ControllerFlags;
class KT_Dependencies;
class KT_EnemySpawner;

class KT_Health : public kn::Component {
public:
    kn::Ref<KT_Dependencies> dependencies;
    float playerHealth = 100;  // current hit points; may drop below 0
    float maxHealth = 0;       // the ceiling for healing: playerHealth as it was before the first frame
    kn::Ref<kn::Object> head;  // this fighter's head, as the player's head tracking lists it
    bool isPlayer = false;     // on the player's fighter

    // Set by the template, or found before the first frame on an opponent.
    kn::Ref<KT_EnemySpawner> spawner;         // brings the next opponent
    kn::Ref<ControllerFlags> playerController;  // the player fighter's controller (KT_Controller)

    // Adds hp, up to maxHealth, and refreshes the player's health bar (whoever was healed).
    void RefreshHp(float hp);

    void onStart() override;
    void onLateUpdate() override;
};
