/*
 * Draws an element as a single quad or, for a sprite with a border, as up to nine. The colour is
 * settled first, and a fully transparent image submits nothing. Slicing gives way to
 * preserveAspect, since stretched parts would distort the picture.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace kn {

PixelRect Image::pictureRect(const PixelRect& element) const {
    if (!preserveAspect || !sprite || element.height <= 0) return element;
    float aspect = sprite->aspect();
    // Takes the largest width that fits both ways: a square sprite in a 200×100 element becomes
    // 100×100, moved 50 to the right.
    float width = std::min(element.width, element.height * aspect);
    float height = width / aspect;
    return {element.x + (element.width - width) / 2, element.y + (element.height - height) / 2, width, height};
}

void Image::draw(Overlay2D& overlay, const PixelRect& rect, float pixelsPerUnit, float groupAlpha) {
    Vec4 c = drawColor(groupAlpha);
    if (c.a <= 0) return;
    if (sprite && sliced && !preserveAspect && sprite->border != Vec4(0)) {
        drawSliced(overlay, rect, pixelsPerUnit, c);
        return;
    }
    OverlayQuad quad;
    quad.rect = pictureRect(rect);
    quad.color = c;
    if (sprite) {
        quad.texture = sprite->texture;
        quad.uv = sprite->uv;
    }
    overlay.drawQuad(quad);
}

// Columns and rows at the border lines, on the screen and in the texture: three of each.
// Borders wider than the element shrink together so that the corners still meet.
void Image::drawSliced(Overlay2D& overlay, const PixelRect& rect, float pixelsPerUnit, Vec4 color) const {
    const Sprite& s = *sprite;
    float tw = float(s.texture->width()), th = float(s.texture->height());
    Vec4 b = s.border * pixelsPerUnit;  // left, top, right, bottom on the screen
    // Borders of 30 and 30 in a width of 40 shrink by 2/3 to 20 each, leaving no middle column.
    float shrinkX = b.x + b.z > rect.width ? rect.width / (b.x + b.z) : 1.0f;
    float shrinkY = b.y + b.w > rect.height ? rect.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {rect.x, rect.x + b.x * shrinkX, rect.x + rect.width - b.z * shrinkX, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + b.y * shrinkY, rect.y + rect.height - b.w * shrinkY, rect.y + rect.height};
    // The texture cuts use the unshrunk border divided by the texture size, so a shrunken corner
    // still shows its whole picture.
    const float us[4] = {s.uv.x, s.uv.x + s.border.x / tw, s.uv.x + s.uv.width - s.border.z / tw, s.uv.x + s.uv.width};
    const float vs[4] = {s.uv.y, s.uv.y + s.border.y / th, s.uv.y + s.uv.height - s.border.w / th, s.uv.y + s.uv.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            OverlayQuad quad;
            quad.rect = {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // Skips parts without area, such as the middle after shrinking or the side of a zero
            // border.
            if (quad.rect.width <= 0 || quad.rect.height <= 0) continue;
            quad.color = color;
            quad.texture = s.texture;
            quad.uv = {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            overlay.drawQuad(quad);
        }
    }
}

}  // namespace kn
