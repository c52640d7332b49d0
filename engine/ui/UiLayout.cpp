/*
 * Turns the canvases' object trees into a flat list of screen rectangles and searches that list
 * for the element under a point. plan caches the trees and runs only when the engine's hierarchy
 * revision has moved; layOut then computes scale, rectangle and group state from parent to child.
 * The list is refilled by each layOut, so a node pointer from hitTest must not be kept past the
 * next one.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace kn {

// The elements below o that take part: active, and not inside a canvas of their own (which
// is laid out by itself).
void CanvasLayout::addElements(Object& o, int parent, Tree& tree) {
    for (auto& child : o.children()) {
        if (!child->activeSelf() || child->getComponent<Canvas>()) continue;
        tree.elements.push_back({child.get(), child->getComponent<PanelGroup>(), child->getComponent<RectTransform>(), parent});
        // Right after the push, the last index is this child's own, which its children record as
        // their parent.
        addElements(*child, int(tree.elements.size()) - 1, tree);
    }
}

void CanvasLayout::plan(const Engine& engine) {
    trees_.clear();
    for (Canvas* c : engine.findComponents<Canvas>()) {
        Tree& tree = trees_.emplace_back();
        tree.canvas = c;
        // Inserting at the front while climbing leaves the outermost group first, the order in
        // which layOut combines them.
        for (const Object* at = &c->object(); at; at = at->parent())
            if (const PanelGroup* g = at->getComponent<PanelGroup>()) tree.groupsAbove.insert(tree.groupsAbove.begin(), g);
        addElements(c->object(), -1, tree);
    }
    plannedAt_ = engine.hierarchyRevision();
}

const std::vector<UiNode>& CanvasLayout::layOut(const Engine& engine, Vec2 screenSize) {
    if (plannedAt_ != engine.hierarchyRevision()) plan(engine);
    drawn_.clear();
    // Tested at each layout rather than in plan, so a canvas can be switched without a new plan.
    for (const Tree& t : trees_)
        if (t.canvas->enabled()) drawn_.push_back(&t);
    // Sorting asks for a buffer each time; the canvases mostly stand in order already.
    auto drawnBefore = [](const Tree* a, const Tree* b) { return a->canvas->sortingOrder < b->canvas->sortingOrder; };
    // The stable sort keeps canvases of equal order in the order plan found them.
    if (!std::is_sorted(drawn_.begin(), drawn_.end(), drawnBefore)) std::stable_sort(drawn_.begin(), drawn_.end(), drawnBefore);

    nodes_.clear();
    const PixelRect screen{0, 0, screenSize.x, screenSize.y};
    for (const Tree* tree : drawn_) {
        PanelGroup::State group;
        for (const PanelGroup* g : tree->groupsAbove) group = PanelGroup::combine(group, g);
        const std::size_t base = nodes_.size();
        nodes_.push_back({&tree->canvas->object(), screen, tree->canvas->scaleFactorFor(screenSize), group});
        for (const Element& e : tree->elements) {
            // Copied, because the push_back below may move the vector. Element i of a canvas sits
            // at base + 1 + i: with base 5, a child of element 0 reads node 6. Depth-first order
            // ensures that the parent is already there.
            const UiNode above = nodes_[e.parent < 0 ? base : base + 1 + std::size_t(e.parent)];
            const Vec3& localScale = e.object->transform().localScale;
            const Vec2 scale{localScale.x, localScale.y};
            const PixelRect rect = e.rect ? e.rect->placeIn(above.rect, above.pixelsPerUnit, scale) : above.rect;
            // Scales multiply down the tree: 2 pixels per unit under a scale of 0.5 gives 1 for
            // the contents and children.
            const float inner = above.pixelsPerUnit * scale.x;
            if (e.rect) {
                e.rect->screenRect = rect;
                e.rect->pixelsPerUnit = inner;
            }
            nodes_.push_back({e.object, rect, inner, PanelGroup::combine(above.group, e.group)});
        }
    }
    return nodes_;
}

std::vector<UiNode> layoutCanvases(const Engine& engine, Vec2 screenSize) {
    CanvasLayout layout;
    return layout.layOut(engine, screenSize);
}

const UiNode* hitTest(const std::vector<UiNode>& nodes, Vec2 point) {
    // Walks backwards, as the last drawn is on top. The cheap group and rectangle tests come
    // before the component search.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->group.takesPointer() || !it->rect.contains(point)) continue;
        for (Graphic* g : it->object->getComponents<Graphic>())
            if (g->raycastTarget && g->isActiveAndEnabled()) return &*it;
    }
    return nullptr;
}

}  // namespace kn
