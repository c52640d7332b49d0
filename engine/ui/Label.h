#pragma once
// Text in an element, in a TrueType font at any size. The text is rasterised at the size it is
// drawn and again only when the text, the size or the font changes.
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace kn {

class Texture2D;

class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    std::string text;
    float fontSize = 36;                // reference units per em
    bool bold = false;
    std::shared_ptr<const Font> font;   // none: DejaVu Sans, bold or regular
    // Where the block of text sits in the element: (0,0) top-left, (0.5,0.5) centred, (1,1)
    // bottom-right; lines are aligned across the block the same way.
    Vec2 alignment{0.5f};

    void draw(Overlay2D& overlay, const PixelRect& rect, float pixelsPerUnit, float groupAlpha) override;
    // The rasterised text as last drawn (none before the first draw or for empty text).
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

private:
    const Font* fontInUse() const;
    std::shared_ptr<Texture2D> texture_;
    std::string renderedText_;
    int renderedSize_ = 0;
    const Font* renderedFont_ = nullptr;
    float renderedAlign_ = -1;
};

}  // namespace kn
