/*
 * Draws text as one textured quad, rasterising it again only when something that shapes the
 * picture has changed. The rendered fields remember what the current texture was made from. Colour
 * and position are applied to the quad, so fading or moving a label costs no new raster.
 */
#include "engine/ui/Label.h"

#include "engine/render/Texture2D.h"

#include <cmath>

namespace kn {

const Font* Label::fontInUse() const {
    if (font) return font.get();
    // The raw pointer stays valid because dejaVuSans keeps its fonts in a static map.
    return Font::dejaVuSans(bold).get();
}

void Label::draw(Overlay2D& overlay, const PixelRect& rect, float pixelsPerUnit, float groupAlpha) {
    const Font* face = fontInUse();
    Vec4 c = drawColor(groupAlpha);
    if (!face || text.empty() || c.a <= 0) return;
    int pixelSize = std::max(1, int(std::lround(fontSize * pixelsPerUnit)));
    // Only the horizontal alignment counts here, as it places lines within the picture; the
    // vertical one just moves the quad.
    if (!texture_ || text != renderedText_ || pixelSize != renderedSize_ || face != renderedFont_ || alignment.x != renderedAlign_) {
        Font::Picture picture = face->render(text, float(pixelSize), alignment.x);
        if (texture_) {
            texture_->resize(picture.width, picture.height, picture.rgba);
        } else {
            texture_ = Texture2D::create(picture.width, picture.height, picture.rgba);
        }
        texture_->smooth = false;  // drawn pixel for pixel
        renderedText_ = text;
        renderedSize_ = pixelSize;
        renderedFont_ = face;
        renderedAlign_ = alignment.x;
    }
    float w = float(texture_->width()), h = float(texture_->height());
    // Whole-pixel corners keep texels on screen pixels, which unsmoothed text needs to stay crisp.
    PixelRect at{std::round(rect.x + (rect.width - w) * alignment.x), std::round(rect.y + (rect.height - h) * alignment.y), w, h};
    OverlayQuad quad;
    quad.rect = at;
    quad.color = c;
    quad.texture = texture_;
    overlay.drawQuad(quad);
}

}  // namespace kn
