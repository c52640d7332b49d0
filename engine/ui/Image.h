#pragma once
// A picture or a plain coloured rectangle filling its element.
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace kn {

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // none: a rectangle of the colour
    bool preserveAspect = false;     // fit the sprite inside the element, centred, undistorted
    // A sprite with a border is drawn in nine parts: corners at their own size (a texture pixel
    // to a reference unit), edges stretched one way, the middle both.
    bool sliced = true;

    // The rectangle the picture takes up inside the element's rectangle.
    PixelRect pictureRect(const PixelRect& element) const;
    void draw(Overlay2D& overlay, const PixelRect& rect, float pixelsPerUnit, float groupAlpha) override;

private:
    void drawSliced(Overlay2D& overlay, const PixelRect& rect, float pixelsPerUnit, Vec4 color) const;
};

}  // namespace kn
