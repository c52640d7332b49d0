/*
 * Lays out the match display and its four panels on one canvas and returns references to the
 * pieces that other components must drive. It keeps no match state: the buttons and the P key only
 * pass requests to GameManager. The win, pause and no-ads panels are hidden through a PanelGroup,
 * while the death panel is made inactive, so the two kinds are shown in different ways. Positions
 * are offsets from an anchor on the parent, with y growing downwards.
 */
#include "content/GameplayScreen.h"

#include "content/UiPieces.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/control/KT_Score.h"
#include "game/match/GameManager.h"
#include "game/match/VQPauseGame.h"

#include <functional>
#include <string>

using namespace kn;

namespace {

// Layout in reference units (1920×1080).
constexpr float kMargin = 40;
constexpr Vec2 kBarSize{620, 38};
constexpr Vec2 kPanelSize{760, 560};
constexpr Vec2 kButtonSize{460, 92};

const Vec4 kPanelColor{0.07f, 0.08f, 0.11f, 0.9f};
const Vec4 kText{0.95f, 0.96f, 0.98f, 1};
const Vec4 kDimText{0.7f, 0.74f, 0.82f, 1};
const Vec4 kGold{1, 0.8f, 0.25f, 1};
const Vec4 kTrack{0.16f, 0.17f, 0.21f, 0.85f};
const Vec4 kPlayerColour{0.2f, 0.82f, 0.36f, 1};
const Vec4 kOpponentColour{0.92f, 0.22f, 0.2f, 1};
const Vec4 kAccent{0.22f, 0.56f, 0.92f, 1};
const Vec4 kRewardColour{0.95f, 0.62f, 0.12f, 1};

Label& text(Object& o, std::string words, float size, Vec4 colour, Vec2 alignment = {0.5f, 0.5f}) {
    return uiLabel(o, std::move(words), size, colour, alignment, true);
}

// A health bar nobody can drag: a track and a fill that shrinks towards anchor's side.
Slider& healthBar(Object& canvas, std::string name, Vec2 anchor, Vec2 at, std::string caption, Vec4 colour) {
    // One number serves as pivot and text alignment, which mirrors the two bars: 0 lets the
    // player's extend right from the left margin, 1 lets the opponent's extend left from the right
    // margin.
    const float alignX = anchor.x;
    text(uiElement(canvas, name + " Caption", anchor, at, {kBarSize.x, 44}, {alignX, 0}), std::move(caption), 32, kText,
         {alignX, 0.5f});
    // The bar starts 50 below the top of its 44-unit caption. With at.y = 40 the caption covers 40
    // to 84 and the bar 90 to 128.
    Object& bar = uiElement(canvas, name, anchor, at + Vec2(0, 50), kBarSize, {alignX, 0});
    uiPicture(bar, kTrack, Sprite::roundedRect(128, 38, 12));
    Object& fill = bar.createChild("Fill");
    fill.addComponent<RectTransform>().stretch(Vec2(0), Vec2(1), 4);
    uiPicture(fill, colour, Sprite::roundedRect(128, 30, 10)).raycastTarget = false;
    auto& slider = bar.addComponent<Slider>();
    slider.fillRect = fill.getComponent<RectTransform>();
    slider.interactable = false;
    // The maximum goes first, so that 100 is already in range when the value is set. The bar
    // starts full without telling any listener.
    slider.maxValue = 100;
    slider.setValueWithoutNotify(100);
    return slider;
}

// A centred panel, hidden or inactive as its caller decides, with a title.
Object& panel(Object& canvas, std::string name, std::string title, Vec4 titleColour, float height = kPanelSize.y) {
    // Rows are anchored to the panel's top edge, so a smaller height takes room from the bottom
    // only. The lowest button must still fit: in the pause panel it ends at 290 + 92 = 382 of 440.
    Object& o = uiElement(canvas, std::move(name), {0.5f, 0.5f}, Vec2(0), {kPanelSize.x, height}, {0.5f, 0.5f});
    uiPicture(o, kPanelColor, Sprite::roundedRect(112, 112, 28));
    text(uiElement(o, "Title", {0.5f, 0}, {0, 40}, {kPanelSize.x - 80, 100}, {0.5f, 0}), std::move(title), 72, titleColour);
    return o;
}

Button& button(Object& parent, std::string name, float y, std::string caption, Vec4 colour,
               std::function<void(GameManager&)> action) {
    Object& o = uiElement(parent, name, {0.5f, 0}, {0, y}, kButtonSize, {0.5f, 0});
    uiPicture(o, colour, Sprite::roundedRect(96, 48, 16));
    text(uiElement(o, "Caption", {0.5f, 0.5f}, Vec2(0), kButtonSize, {0.5f, 0.5f}), std::move(caption), 36, kText);
    auto& b = o.addComponent<Button>();
    // The manager is looked up at each press, not captured, because buildGameplay creates it after
    // this screen. A press while there is none does nothing.
    b.onClick.add(b, [action = std::move(action)] {
        if (GameManager* game = GameManager::GetInstance()) action(*game);
    });
    return b;
}

// Hides the panel as it is built, so it never covers the start of the match, and returns the group
// through which it can be shown later.
PanelGroup& hiddenGroup(Object& o) {
    auto& group = o.addComponent<PanelGroup>();
    group.show(false);
    return group;
}

// P pauses and resumes, as the pause button and the pause panel's continue do.
struct PauseKey : Component {
    // The toggle reads VQPauseGame's state and keeps no flag of its own, so it stays right after
    // the pause button or CONTINUE has changed that state. Resuming by key needs this update to
    // keep running during a pause.
    void onUpdate() override {
        if (!Input::of(engine()).keyDown(Key::P)) return;
        if (GameManager* game = GameManager::GetInstance()) game->OpenPause(!VQPauseGame::IsPaused());
    }
};

}  // namespace

GameplayScreen buildGameplayScreen(Scene& scene) {
    GameplayScreen screen;
    Object& canvas = scene.createObject("CanvasMain");
    canvas.addComponent<Canvas>();
    canvas.addComponent<PauseKey>();

    // --- the bars, the wave, the level and the score along the top ---
    screen.playerBar = healthBar(canvas, "Player Health", {0, 0}, {kMargin, kMargin}, "YOU", kPlayerColour);
    screen.opponentBar = healthBar(canvas, "Opponent Health", {1, 0}, {-kMargin, kMargin}, "OPPONENT", kOpponentColour);
    screen.waveLabel = text(uiElement(canvas, "Wave", {0.5f, 0}, {0, 24}, {520, 70}, {0.5f, 0}), "WAVE 1/1", 60, kText);
    // The caption's right edge sits 6 left of the middle and the number's left edge 6 right of it,
    // so a longer number grows rightwards and leaves the caption in place.
    text(uiElement(canvas, "Level Caption", {0.5f, 0}, {-6, 96}, {160, 44}, {1, 0}), "LEVEL", 30, kDimText, {1, 0.5f});
    screen.levelLabel = text(uiElement(canvas, "Level", {0.5f, 0}, {6, 96}, {160, 44}, {0, 0}), "1", 30, kText, {0, 0.5f});
    Object& scoreObject = uiElement(canvas, "Score", {0.5f, 0}, {0, 146}, {300, 60}, {0.5f, 0});
    scoreObject.tag = "Score";
    uiPicture(uiElement(scoreObject, "Coin", {0, 0.5f}, {0, 0}, {44, 44}, {0, 0.5f}), kGold, Sprite::circle(64));
    Label& scoreText = text(uiElement(scoreObject, "Digits", {0, 0.5f}, {60, 0}, {240, 60}, {0, 0.5f}), "0", 48, kGold, {0, 0.5f});
    // The won gold registers its pulse under the same name, "Scored"; code that plays either one
    // must use exactly this key.
    scoreObject.addComponent<Animator>().states.emplace("Scored", UiAnimation::pulse());
    auto& score = scoreObject.addComponent<KT_Score>();
    score.scoreText = scoreText;
    screen.score = score;
    // The player's bar ends at 40 + 50 + 38 = 128, so a top of 150 leaves 22 units between them.
    Object& pauseButton = uiElement(canvas, "Pause Button", {0, 0}, {kMargin, 150}, {72, 72}, {0, 0});
    uiPicture(pauseButton, kTrack, Sprite::roundedRect(72, 72, 16));
    text(uiElement(pauseButton, "Bars", {0.5f, 0.5f}, Vec2(0), {72, 72}, {0.5f, 0.5f}), "II", 40, kText);
    auto& pause = pauseButton.addComponent<Button>();
    pause.onClick.add(pause, [] {
        if (GameManager* game = GameManager::GetInstance()) game->OpenPause(true);
    });

    // --- the win panel: the gold won, the reward, the next level ---
    Object& win = panel(canvas, "Win Panel", "VICTORY", kGold);
    screen.winPanel = hiddenGroup(win);
    text(uiElement(win, "Gold Caption", {0.5f, 0}, {0, 150}, {600, 50}, {0.5f, 0}), "GOLD WON", 34, kDimText);
    Object& gold = uiElement(win, "Gold", {0.5f, 0}, {0, 200}, {600, 90}, {0.5f, 0});
    screen.goldWon = text(gold, "0", 80, kGold);
    gold.addComponent<Animator>().states.emplace("Scored", UiAnimation::pulse(0.6f, 1.5f));
    // This reference is kept because GameManager receives the button; the others need none once
    // their listener is set.
    screen.rewardButton = button(win, "Reward Button", 310, "WATCH AD: GOLD x2", kRewardColour,
                                 [](GameManager& game) { game.CheckRewarded(); });
    // NEXT LEVEL makes the same call as RESTART and TRY AGAIN, and RestartScene is not told which
    // of them was pressed.
    button(win, "Next Button", 420, "NEXT LEVEL", kAccent, [](GameManager& game) { game.RestartScene(); });

    // --- pause ---
    Object& paused = panel(canvas, "Pause Panel", "PAUSED", kText, 440);
    screen.pausePanel = hiddenGroup(paused);
    button(paused, "Continue Button", 170, "CONTINUE", kAccent, [](GameManager& game) { game.OpenPause(false); });
    button(paused, "Restart Button", 290, "RESTART", kTrack, [](GameManager& game) { game.RestartScene(); });

    // --- the player's death: the fighter state switches it on ---
    Object& death = panel(canvas, "Death Panel", "DEFEATED", kOpponentColour, 360);
    text(uiElement(death, "Hint", {0.5f, 0}, {0, 140}, {600, 50}, {0.5f, 0}), "The level waits for you.", 32, kDimText);
    button(death, "Retry Button", 220, "TRY AGAIN", kAccent, [](GameManager& game) { game.RestartScene(); });
    // Done once the children are in place. Showing the panel means activating the object itself,
    // which buildGameplay passes on as MobileRig's DeathUI.
    death.setActive(false);
    screen.deathPanel = death;

    // --- no advertisement to show ---
    Object& noAds = panel(canvas, "No Ads Panel", "NO VIDEO", kText, 380);
    screen.noAdsPanel = hiddenGroup(noAds);
    // The helper takes a height but no width, so the width is narrowed afterwards. The title, 760
    // - 80 = 680 wide, still fits within 700.
    noAds.getComponent<RectTransform>()->sizeDelta.x = 700;
    text(uiElement(noAds, "Message", {0.5f, 0}, {0, 140}, {640, 60}, {0.5f, 0}), "No video is available right now.", 32,
         kDimText);
    button(noAds, "OK Button", 240, "OK", kAccent, [](GameManager& game) { game.ShowFailed(false); });
    return screen;
}
