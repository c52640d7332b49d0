#pragma once
// Lays out every canvas for a screen size and lists the elements in drawing order, and finds the
// element under a point. The layout also stores each element's screen rectangle in its
// RectTransform, where controls read it (a slider turning a pointer's x into a value).
#include "engine/render/Overlay2D.h"
#include "engine/ui/PanelGroup.h"

#include <cstdint>
#include <vector>

namespace kn {

class Canvas;
class Engine;
class Object;
class RectTransform;

struct UiNode {
    Object* object;
    PixelRect rect;          // screen pixels, y down
    float pixelsPerUnit;     // for the element's contents (its text) and its children
    PanelGroup::State group; // the groups above it, its own included
};

// Canvases by sorting order (ties in scene order), each tree depth first: parents before
// children, earlier siblings before later ones. Later nodes are drawn on top of earlier ones.
std::vector<UiNode> layoutCanvases(const Engine& engine, Vec2 screenSize);

// The same layout, made again every frame. Which objects take part, and their canvases, groups
// and rectangles, is worked out only when the hierarchy has changed since the last layout:
// searching every object of the scenes for canvases, twice a frame, was a tenth of a headless
// match. Each layout reads the elements' sizes, scales and groups afresh.
class CanvasLayout {
public:
    const std::vector<UiNode>& layOut(const Engine& engine, Vec2 screenSize);
    const std::vector<UiNode>& nodes() const { return nodes_; }

private:
    struct Element {
        Object* object;
        const PanelGroup* group;
        RectTransform* rect;
        int parent;  // the element above it in its canvas, or -1 for the canvas itself
    };
    struct Tree {
        Canvas* canvas;
        std::vector<const PanelGroup*> groupsAbove;  // from the top down, the canvas's own last
        std::vector<Element> elements;               // depth first
    };
    void plan(const Engine& engine);
    void addElements(Object& o, int parent, Tree& tree);

    std::uint64_t plannedAt_ = ~std::uint64_t(0);
    std::vector<Tree> trees_;
    std::vector<const Tree*> drawn_;
    std::vector<UiNode> nodes_;
};

// The top-most node under point whose graphic takes the pointer, or none. Hidden groups and
// groups that let input through are passed over.
const UiNode* hitTest(const std::vector<UiNode>& nodes, Vec2 point);

}  // namespace kn
