/*
 * Lays a table of keys and actions out as two columns of labels on a canvas of its own, and
 * toggles that panel from the keyboard. buildHelpPanel sizes the backdrop from the number of table
 * lines, adds the labels row by row and last hands the panel group to the HelpPanel component.
 * From then on onUpdate flips the group on F2; the group's alpha is the one record of whether the
 * list is up.
 */
#include "content/HelpPanel.h"

#include "content/UiPieces.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"

#include <string>

using namespace kn;

namespace {

// The keys of the fighter's keyboard-and-mouse source that do something in play, the scene's
// hot keys, then those of the window, the renderer and the developer overlay. A key joins the
// list when what it does is built.
constexpr ControlLine kControls[] = {
    {"W  A  S  D", "walk forward, left, back, right"},
    {"Left Shift", "run"},
    {"F (hold)", "turn with the mouse"},
    {"Left Ctrl", "kneel"},
    {"Space", "jump"},
    {"Q  /  E", "punch left / right: hold, let go"},
    {"Z  /  C", "kick left / right: hold, let go"},
    {"Left mouse button", "reach with the left hand; hold to grab"},
    {"Right mouse button", "reach with the right hand; hold to grab"},
    {"M", "velocity mode"},
    {"N", "slow motion on or off"},
    {"P", "pause"},
    {"R", "restart"},
    {"Escape", "leave for the first scene"},
    {"F1", "developer overlay"},
    {"F2", "show or hide this list"},
    {"F3", "physics debug view"},
    {"F11, Alt+Enter", "fullscreen"},
};

// Layout in reference units (1920×1080): a column at the right edge of the screen.
constexpr float kMargin = 40;
constexpr float kPadding = 36;
constexpr float kTitleHeight = 76;
constexpr float kRowHeight = 40;
constexpr float kKeysWidth = 330;
constexpr float kActionWidth = 560;
constexpr float kFontSize = 27;

const Vec4 kPanelColor{0.07f, 0.08f, 0.11f, 0.86f};
const Vec4 kKeyColor{0.98f, 0.80f, 0.36f, 1};
const Vec4 kText{0.94f, 0.95f, 0.97f, 1};

// Returns the label so that a caller can override the common font size, as the title does.
Label& text(Object& parent, std::string name, Vec2 at, Vec2 size, std::string words, Vec4 color, bool bold) {
    return uiLabel(uiElement(parent, std::move(name), {0, 0}, at, size, {0, 0}), std::move(words), kFontSize, color,
                   {0, 0.5f}, bold);
}

}  // namespace

// The span views an array of static storage, so callers may keep it.
std::span<const ControlLine> controlLines() { return kControls; }

// An unset panel counts as hidden.
bool HelpPanel::shown() const { return panel && panel->alpha > 0; }

void HelpPanel::onUpdate() {
    if (panel && Input::of(engine()).keyDown(Key::F2)) panel->show(!shown());
}

// The row count comes from the same span that the loop walks, so a new table line makes the panel
// taller without other changes.
void buildHelpPanel(Scene& scene) {
    const std::span<const ControlLine> lines = controlLines();
    const Vec2 size{kPadding * 2 + kKeysWidth + kActionWidth,
                    kPadding * 2 + kTitleHeight + kRowHeight * float(lines.size())};

    Object& canvasObject = scene.createObject("Help Canvas");
    canvasObject.addComponent<Canvas>().sortingOrder = 10;  // over the game's other panels
    Object& panelObject = uiElement(canvasObject, "Help Panel", {1, 0}, {-kMargin, kMargin}, size, {1, 0});
    auto& group = panelObject.addComponent<PanelGroup>();
    // Hidden here, before the first update, so the first F2 opens the list.
    group.show(false);
    auto& backdrop = panelObject.addComponent<Image>();
    backdrop.color = kPanelColor;
    backdrop.sprite = Sprite::roundedRect(112, 120, 24);

    text(panelObject, "Title", {kPadding, kPadding}, {kKeysWidth + kActionWidth, kTitleHeight - 16}, "Controls",
         kText, true).fontSize = 42;
    // Rows start at 36 + 76 = 112; the eighteenth starts at 792 and ends at 832, leaving the
    // bottom padding of 36.
    float y = kPadding + kTitleHeight;
    for (const ControlLine& line : lines) {
        text(panelObject, std::string("Keys ") + line.keys, {kPadding, y}, {kKeysWidth, kRowHeight}, line.keys,
             kKeyColor, true);
        text(panelObject, std::string("Action ") + line.keys, {kPadding + kKeysWidth, y}, {kActionWidth, kRowHeight},
             line.action, kText, false);
        y += kRowHeight;
    }

    // The component sits on the canvas object, outside the panel it hides.
    canvasObject.addComponent<HelpPanel>().panel = group;
}
