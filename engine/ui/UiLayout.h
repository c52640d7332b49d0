#pragma once
// Lays out every canvas for a screen size and lists the elements in drawing order, and finds the
// element under a point. The layout also stores each element's screen rectangle in its
// RectTransform, where controls read it (a slider turning a pointer's x into a value).
#include "engine/render/Overlay2D.h"
#include "engine/ui/PanelGroup.h"

#include <vector>

namespace kn {

class Engine;
class Object;

struct UiNode {
    Object* object;
    PixelRect rect;          // screen pixels, y down
    float pixelsPerUnit;     // for the element's contents (its text) and its children
    PanelGroup::State group; // the groups above it, its own included
};

// Canvases by sorting order (ties in scene order), each tree depth first: parents before
// children, earlier siblings before later ones. Later nodes are drawn on top of earlier ones.
std::vector<UiNode> layoutCanvases(const Engine& engine, Vec2 screenSize);

// The top-most node under point whose graphic takes the pointer, or none. Hidden groups and
// groups that let input through are passed over.
const UiNode* hitTest(const std::vector<UiNode>& nodes, Vec2 point);

}  // namespace kn
