#pragma once
// The controls, listed on a panel over the game: hidden at first, shown and hidden again by F2.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <span>

namespace kn {
class PanelGroup;
class Scene;
}  // namespace kn

// One line of the list: the keys, and what they do.
struct ControlLine {
    const char* keys;
    const char* action;
};

// The keyboard-and-mouse controls and the developer keys, in the order the panel lists them.
std::span<const ControlLine> controlLines();

// Shows or hides its panel each time F2 goes down.
class HelpPanel : public kn::Component {
public:
    kn::Ref<kn::PanelGroup> panel;

    bool shown() const;
    void onUpdate() override;
};

void buildHelpPanel(kn::Scene& scene);
