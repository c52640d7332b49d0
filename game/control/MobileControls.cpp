#include "game/control/MobileControls.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/control/ButtonVirtual.h"
#include "game/control/KT_Inputs.h"
#include "game/control/MobileRig.h"

namespace {

const kn::Vec2 kBottomLeft{0, 1};
const kn::Vec2 kBottomRight{1, 1};
const kn::Vec4 kControlColor{1, 1, 1, 0.35f};  // see-through, so the fight shows behind
const kn::Vec4 kLabelColor{1, 1, 1, 0.9f};

std::shared_ptr<kn::Sprite> disc() {
    static std::shared_ptr<kn::Sprite> sprite = kn::Sprite::circle(256);
    return sprite;
}

// A round element centred at offset from the anchor, in reference units.
kn::Object& roundElement(kn::Object& parent, const char* name, kn::Vec2 anchor, kn::Vec2 offset, float diameter) {
    kn::Object& o = parent.createChild(name);
    o.addComponent<kn::RectTransform>().pin(anchor, kn::Vec2(diameter), offset);
    auto& image = o.addComponent<kn::Image>();
    image.sprite = disc();
    image.color = kControlColor;
    return o;
}

ButtonVirtual& button(kn::Object& canvas, const char* name, const char* text, kn::Vec2 offset, float diameter) {
    kn::Object& o = roundElement(canvas, name, kBottomRight, offset, diameter);
    kn::Object& caption = o.createChild("Label");
    caption.addComponent<kn::RectTransform>().stretch();
    auto& label = caption.addComponent<kn::Label>();
    label.text = text;
    label.fontSize = diameter * 0.16f;
    label.bold = true;
    label.color = kLabelColor;
    return o.addComponent<ButtonVirtual>();
}

// Turns the player's intent over to the on-screen controls, building them where a scene has none.
struct MobileModeSwitch : kn::Component {
    void onUpdate() override {
        kn::Object* player = engine().findWithTag("Player");
        KT_Inputs* inputs = player ? player->getComponent<KT_Inputs>() : nullptr;
        if (!inputs) return;
        inputs->isMobileMode = true;
        // The player's state may have asked for the rig already (for its death panel), which
        // made an empty one: that one gets the controls.
        MobileRig* rig = MobileRig::GetInstance();
        if (rig && !rig->joystick) {
            auto build = [rig](kn::Scene& scene) -> kn::Object& {
                kn::Object& canvas = scene.createObject("Mobile Controls");
                layOutMobileControls(canvas, *rig);
                return canvas;
            };
            engine().spawn(build, kn::Vec3(0), kn::kIdentity);
        }
    }
};

}  // namespace

kn::Object& buildMobileControls(kn::Scene& scene) {
    kn::Object& canvas = scene.createObject("Mobile Controls");
    layOutMobileControls(canvas, canvas.addComponent<MobileRig>());
    return canvas;
}

void layOutMobileControls(kn::Object& canvas, MobileRig& rig) {
    canvas.addComponent<kn::Canvas>().sortingOrder = 10;  // over the game's own panels

    kn::Object& stick = roundElement(canvas, "Joystick", kBottomLeft, {260, -260}, 320);
    kn::Object& knob = roundElement(stick, "Knob", {0.5f, 0.5f}, {0, 0}, 140);
    auto& joystick = stick.addComponent<kn::OnScreenStick>();
    joystick.movementRange = 110;
    joystick.knob = knob.getComponent<kn::RectTransform>();
    rig.joystick = joystick;

    // Thumb-sized buttons in two rows; the jump, used most, is the largest and nearest the corner.
    rig.jumpButton = button(canvas, "Jump", "JUMP", {-170, -170}, 230);
    rig.kickRightButton = button(canvas, "Kick Right", "KICK R", {-420, -130}, 170);
    rig.kickLeftButton = button(canvas, "Kick Left", "KICK L", {-620, -130}, 170);
    rig.punchRightButton = button(canvas, "Punch Right", "PUNCH R", {-170, -420}, 170);
    rig.punchLeftButton = button(canvas, "Punch Left", "PUNCH L", {-400, -350}, 170);
    rig.grabButton = button(canvas, "Grab", "GRAB", {-620, -330}, 170);
}

void enterMobileMode(kn::Engine& engine) {
    kn::Object& holder = engine.createObject("Mobile Mode");
    holder.addComponent<MobileModeSwitch>();
    engine.markSurvivor(holder);
}
