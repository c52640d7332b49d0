#pragma once
// The screen of a match: both health bars, the wave label, the level, the score, the pause
// button, and the panels for a win, a pause, the player's death and a missing advertisement.
// Its buttons call the match manager of the scene when pressed.
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace kn {
class Button;
class Label;
class Object;
class PanelGroup;
class Slider;
}  // namespace kn
class KT_Score;

struct GameplayScreen {
    kn::Ref<kn::Slider> playerBar, opponentBar;
    kn::Ref<kn::Label> waveLabel, levelLabel, goldWon;
    kn::Ref<KT_Score> score;
    kn::Ref<kn::PanelGroup> winPanel, pausePanel, noAdsPanel;
    kn::Ref<kn::Button> rewardButton;
    kn::Ref<kn::Object> deathPanel;  // inactive until the player's fighter dies
};

GameplayScreen buildGameplayScreen(kn::Scene& scene);
