#pragma once
// Cuts body parts off a fighter. Declared here with the field the fighter state reads to tell a
// severed part (one that hangs directly under the container); the sever operations come with
// the dismemberment's own work.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kn {
class Object;
}

class KT_Dismemberment : public kn::Component {
public:
    kn::Ref<kn::Object> dismemberContainer;  // the scene object that receives severed parts
};
