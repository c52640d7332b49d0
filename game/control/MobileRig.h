#pragma once
// The on-screen controls of a phone: each frame the stick's direction becomes the player's
// movement axes and the six buttons' held states their actions, through KT_Mobile_Input. Only
// the left hand reaches and grabs on a phone; there is no run, look, kneel, equip or hot key.
#include "engine/core/Ref.h"
#include "game/match/Singleton.h"

namespace kn {
class Object;
class OnScreenStick;
}  // namespace kn
class ButtonVirtual;

class MobileRig : public Singleton<MobileRig> {
public:
    kn::Ref<kn::OnScreenStick> joystick;
    kn::Ref<ButtonVirtual> grabButton;
    kn::Ref<ButtonVirtual> punchLeftButton;
    kn::Ref<ButtonVirtual> punchRightButton;
    kn::Ref<ButtonVirtual> kickLeftButton;
    kn::Ref<ButtonVirtual> kickRightButton;
    kn::Ref<ButtonVirtual> jumpButton;
    kn::Ref<kn::Object> DeathUI;  // the death screen; the player's fighter state takes it

    void onUpdate() override;
};
