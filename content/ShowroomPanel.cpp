/*
 * Builds a screen panel whose controls act on the running engine: a button plays a sound and
 * counts its presses, a slider sets the listener's volume and a toggle switches the renderer's
 * quality. Small helpers lay the pieces out; the slider and toggle then take their starting state
 * from the engine, and lambdas write later changes back. Those lambdas hold references to the
 * labels, the audio source, the slider and the renderer, so these must live as long as the
 * controls can fire.
 */
#include "content/ShowroomPanel.h"

#include "content/UiPieces.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kn;

namespace {

// Layout in reference units (1920×1080), from the panel's top-left corner.
constexpr Vec2 kPanelAt{40, 40};
constexpr Vec2 kPanelSize{560, 560};
constexpr float kRowX = 40;
// The panel's width less a margin of kRowX on both sides: 560 - 2 * 40.
constexpr float kRowWidth = 480;

const Vec4 kPanelColor{0.07f, 0.08f, 0.11f, 0.84f};
const Vec4 kAccent{0.22f, 0.56f, 0.92f, 1};
const Vec4 kTrackColor{0.22f, 0.24f, 0.3f, 1};
const Vec4 kText{0.94f, 0.95f, 0.97f, 1};
const Vec4 kDimText{0.68f, 0.72f, 0.8f, 1};

// Positions count from the parent's own corner, so a nested piece moves with its parent.
Object& element(Object& parent, const char* name, Vec2 at, Vec2 size) { return uiElement(parent, name, {0, 0}, at, size, {0, 0}); }


Label& text(Object& parent, const char* name, Vec2 at, Vec2 size, std::string words, float fontSize, Vec4 color,
            Vec2 alignment = {0, 0.5f}, bool bold = false) {
    return uiLabel(element(parent, name, at, size), std::move(words), fontSize, color, alignment, bold);
}

// The showroom's emblem: a ring round a disc, shaded from the top, drawn in code.
std::shared_ptr<Sprite> emblem(int size) {
    // Four bytes a pixel, row by row, zeroed at first.
    std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4);
    float c = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half pixel measures from the pixel's middle, which keeps the picture
            // symmetrical. In the corners d exceeds 1.
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;  // 0 centre, 1 edge
            float shade = 1.0f - 0.45f * float(y) / float(size);
            bool ring = d > 0.78f && d < 0.96f;
            // (1 - d) * c is the distance to the rim in pixels, so opacity fades over the last
            // pixel only. At size 128, c is 64 and d = 0.99 gives 0.64; beyond the rim the clamp
            // gives 0, which leaves the corners clear.
            float edge = std::clamp((1.0f - d) * c, 0.0f, 1.0f);
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            // Only the disc's red is shaded, from full at row 0 to about 0.55 at the last; ring
            // and centre stay flat.
            Vec3 col = ring ? Vec3(0.97f, 0.74f, 0.25f) : Vec3(0.91f, 0.36f, 0.31f) * shade;
            if (d < 0.3f) col = Vec3(0.98f, 0.95f, 0.9f);
            p[0] = std::uint8_t(col.r * 255);
            p[1] = std::uint8_t(col.g * 255);
            p[2] = std::uint8_t(col.b * 255);
            p[3] = std::uint8_t(edge * 255);
        }
    }
    return Sprite::fromPixels(size, size, rgba);
}

// Rounds rather than cuts off, so 0.556 reads 56% and not 55%.
std::string percent(float v) { return std::to_string(int(std::lround(v * 100))) + "%"; }

}  // namespace

void buildShowroomPanel(Scene& scene) {
    Object& canvasObject = scene.createObject("ShowroomCanvas");
    canvasObject.addComponent<Canvas>();
    auto& sound = canvasObject.addComponent<AudioSource>();

    Object& panel = element(canvasObject, "Panel", kPanelAt, kPanelSize);
    panel.addComponent<PanelGroup>();
    uiPicture(panel, kPanelColor, Sprite::roundedRect(112, 120, 24));

    text(panel, "Title", {kRowX, 28}, {340, 60}, "Showroom", 44, kText, {0, 0.5f}, true);
    text(panel, "Subtitle", {kRowX, 88}, {340, 40}, "interface and sound", 26, kDimText);
    uiPicture(element(panel, "Emblem", {400, 24}, {120, 120}), Vec4(1), emblem(128)).preserveAspect = true;

    // The button plays a click and counts it; the count pops each time.
    Object& buttonObject = element(panel, "ClickButton", {kRowX, 170}, {kRowWidth, 90});
    uiPicture(buttonObject, kAccent, Sprite::roundedRect(96, 48, 16));
    auto& button = buttonObject.addComponent<Button>();
    Label& caption = text(buttonObject, "Caption", {0, 0}, {0, 0}, "Play a click", 36, kText, {0.5f, 0.5f}, true);
    // Made with no size of its own, the caption gets it here by filling the button.
    caption.object().getComponent<RectTransform>()->stretch();
    Label& clicks = text(panel, "Clicks", {kRowX, 270}, {kRowWidth, 44}, "Clicks: 0", 28, kDimText, {0.5f, 0.5f});
    auto& pop = clicks.object().addComponent<Animator>();
    // The key must match the name the click handler plays.
    pop.states.emplace("Scored", UiAnimation::pulse());
    // Shared, so that the count outlives this function along with the handler that holds it.
    auto count = std::make_shared<int>(0);
    ClipHandle click = ClipLibrary::get("click1");
    button.onClick.add(button, [&sound, &clicks, &pop, count, click] {
        sound.playOneShot(click);
        clicks.text = "Clicks: " + std::to_string(++*count);
        pop.play("Scored");
    });

    // The slider sets the overall volume that every effect is heard at.
    const float volume = AudioListener::volume(scene.engine());
    Label& volumeLabel = text(panel, "VolumeLabel", {kRowX, 330}, {kRowWidth, 44}, "Volume " + percent(volume), 30, kText);
    Object& sliderObject = element(panel, "VolumeSlider", {kRowX, 384}, {kRowWidth, 44});
    Object& track = element(sliderObject, "Track", {0, 0}, {0, 0});
    // The track takes the middle 0.3 of the slider's height, about 13 of 44 units, while the
    // handle keeps the full 44.
    track.getComponent<RectTransform>()->stretch({0, 0.35f}, {1, 0.65f});
    uiPicture(track, kTrackColor, Sprite::roundedRect(64, 20, 8));
    Object& fill = element(track, "Fill", {0, 0}, {0, 0});
    fill.getComponent<RectTransform>()->stretch();
    // Lets the pointer through to what lies behind the fill.
    uiPicture(fill, kAccent, Sprite::roundedRect(64, 20, 8)).raycastTarget = false;
    Object& handle = element(sliderObject, "Handle", {0, 0}, {0, 0});
    handle.getComponent<RectTransform>()->pin({0, 0.5f}, {44, 44});
    uiPicture(handle, kText, Sprite::circle(64));
    auto& slider = sliderObject.addComponent<Slider>();
    slider.fillRect = fill.getComponent<RectTransform>();
    slider.handleRect = handle.getComponent<RectTransform>();
    slider.targetGraphic = handle.getComponent<Image>();
    // Shows the volume already in force without reporting it as a change.
    slider.setValueWithoutNotify(volume);
    slider.onValueChanged.add(slider, [&slider, &volumeLabel](float v) {
        AudioListener::setVolume(slider.engine(), v);
        volumeLabel.text = "Volume " + percent(v);
    });

    // The toggle switches between the highest and the lowest graphics quality.
    Object& toggleObject = element(panel, "QualityToggle", {kRowX, 470}, {kRowWidth, 60});
    uiPicture(toggleObject, Vec4(0), nullptr);  // the whole row takes the click
    // Centred in the row's height: 6 + 48 + 6 = 60. The check mark sits in the box likewise, 10 +
    // 28 + 10 = 48.
    Object& box = element(toggleObject, "Box", {0, 6}, {48, 48});
    uiPicture(box, kTrackColor, Sprite::roundedRect(48, 48, 10));
    Object& mark = element(box, "Check", {10, 10}, {28, 28});
    uiPicture(mark, kAccent, Sprite::roundedRect(28, 28, 6)).raycastTarget = false;
    text(toggleObject, "Caption", {70, 0}, {kRowWidth - 70, 60}, "High quality", 30, kText);
    auto& toggle = toggleObject.addComponent<Toggle>();
    toggle.targetGraphic = box.getComponent<Image>();
    toggle.checkmark = mark.getComponent<Image>();
    Renderer& renderer = Renderer::of(scene.engine());
    // Only level 2 shows as ticked. A middle level 1 starts unticked and, as nothing is notified,
    // stays in force until the toggle is used; from then on the level is 2 or 0.
    toggle.setIsOnWithoutNotify(renderer.qualityLevel() == 2);
    toggle.onValueChanged.add(toggle, [&renderer](bool high) { renderer.setQualityLevel(high ? 2 : 0); });
}
