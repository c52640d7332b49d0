#pragma once
// The match manager of the gameplay scene: it spawns the chosen character's fighter at the
// spawn point as the scene comes alive, pays the match score out as gold at a win (and twice
// more after a rewarded advertisement), opens the pause and no-advertisement panels, and leaves
// the match (restart, or back to the main menu).
//
// Unlike the other managers it does not register as the single instance when created; the
// single-instance lookup finds it by searching the scene.
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/match/Singleton.h"

#include <cstdint>
#include <vector>

namespace kn {
class AudioSource;
class Button;
class Label;
class Object;
class PanelGroup;
}  // namespace kn
class CharacterStatsManager;
class KT_DemoManager;
class KT_EnemySpawner;

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* kGameplayScene = "3. Gameplay";
    static constexpr const char* kMainMenuScene = "2. MainMenu";

    kn::Ref<kn::Object> spawnPos;
    std::vector<kn::Template> players;  // one fighter template per character, by the chosen index
    kn::Ref<KT_EnemySpawner> enemySpawner;
    kn::Ref<kn::Button> rewardButton;
    kn::Ref<kn::PanelGroup> pauseCanvas;
    kn::Ref<kn::PanelGroup> noAdsCanvas;
    kn::Ref<kn::Label> txtGotGold;  // with an animator that has a "Scored" state
    std::int32_t score = 0;         // the match score as last read
    std::vector<kn::ClipHandle> clips;
    kn::Ref<kn::AudioSource> audioSources;

    // The player's fighter spawned when the scene came alive.
    kn::Object* playerFighter() const { return playerFighter_.get(); }

    void PlaySfx();
    // At a win: the score becomes gold.
    void ShowRewardinWin();
    // The reward button: one use a win.
    void CheckRewarded();
    // A rewarded advertisement was watched: twice the score more.
    void ShowReward();
    void ShowFailed(bool val);
    void OpenPause(bool val);
    void RestartScene();
    void MainMenuScene();

protected:
    void onCreated() override;

private:
    std::int32_t scoreOnLabel() const;

    kn::Ref<KT_DemoManager> demoManager;
    kn::Ref<CharacterStatsManager> characterStatsManager;
    kn::Ref<kn::Object> playerFighter_;
};
