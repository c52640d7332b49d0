#include "engine/ui/UiLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace kn {

namespace {

void layOut(Object& o, const PixelRect& parent, float ppu, PanelGroup::State group, std::vector<UiNode>& out) {
    if (!o.activeSelf()) return;
    if (o.getComponent<Canvas>()) return;  // a canvas inside another is laid out on its own
    group = PanelGroup::combine(group, o.getComponent<PanelGroup>());
    Vec2 scale{o.transform().localScale.x, o.transform().localScale.y};
    RectTransform* rt = o.getComponent<RectTransform>();
    PixelRect rect = rt ? rt->placeIn(parent, ppu, scale) : parent;
    float inner = ppu * scale.x;
    if (rt) {
        rt->screenRect = rect;
        rt->pixelsPerUnit = inner;
    }
    out.push_back({&o, rect, inner, group});
    for (auto& child : o.children()) layOut(*child, rect, inner, group, out);
}

}  // namespace

std::vector<UiNode> layoutCanvases(const Engine& engine, Vec2 screenSize) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.findComponents<Canvas>())
        if (c->enabled()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    std::vector<UiNode> nodes;
    const PixelRect screen{0, 0, screenSize.x, screenSize.y};
    for (Canvas* canvas : canvases) {
        Object& root = canvas->object();
        float ppu = canvas->scaleFactorFor(screenSize);
        PanelGroup::State group = PanelGroup::of(root);
        nodes.push_back({&root, screen, ppu, group});
        for (auto& child : root.children()) layOut(*child, screen, ppu, group, nodes);
    }
    return nodes;
}

const UiNode* hitTest(const std::vector<UiNode>& nodes, Vec2 point) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->group.takesPointer() || !it->rect.contains(point)) continue;
        for (Graphic* g : it->object->getComponents<Graphic>())
            if (g->raycastTarget && g->isActiveAndEnabled()) return &*it;
    }
    return nullptr;
}

}  // namespace kn
