#pragma once
// The 2D layer over the 3D scene, for the user interface: screen-space quads, each a pixel
// rectangle with a colour and optionally a texture, drawn after the scene in the order they
// were submitted (later on top). Submissions hold for one frame: submit every frame, anywhere
// before drawing (the UI does it after every frame's updates).
//
// Pixels count from the window's top-left corner, y down, the same coordinates as Input's
// pointer.
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <optional>
#include <vector>

namespace kn {

struct PixelRect {
    float x = 0, y = 0;            // top-left corner
    float width = 0, height = 0;

    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    PixelRect intersect(const PixelRect& other) const;
};

struct OverlayQuad {
    PixelRect rect;
    Vec4 color{1};                        // multiplies the texture; the whole colour without one
    std::shared_ptr<Texture2D> texture;   // none: a plain coloured rectangle
    PixelRect uv{0, 0, 1, 1};             // part of the texture, in 0..1, v down from the top row
    std::optional<PixelRect> clip;        // pixels outside it are not drawn
};

class Overlay2D {
public:
    void drawQuad(const OverlayQuad& quad);
    void drawRect(const PixelRect& rect, Vec4 color);
    void drawImage(const PixelRect& rect, std::shared_ptr<Texture2D> texture, Vec4 tint = Vec4(1));

    // This frame's quads, in submission order.
    const std::vector<OverlayQuad>& quads() const { return quads_; }
    // Called by the renderer once the frame has been drawn (or skipped).
    void clear() { quads_.clear(); }

private:
    std::vector<OverlayQuad> quads_;
};

}  // namespace kn
