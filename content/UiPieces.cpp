/*
 * Makes a pinned child object, or puts a picture or words on an existing one; each call returns
 * what it added so the caller can adjust it.
 */
#include "content/UiPieces.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

kn::Object& uiElement(kn::Object& parent, std::string name, kn::Vec2 anchor, kn::Vec2 at, kn::Vec2 size, kn::Vec2 pivot) {
    kn::Object& o = parent.createChild(std::move(name));
    // pin takes the size before the offset, the reverse of this function's parameters; both are
    // Vec2, so a swap would still compile.
    o.addComponent<kn::RectTransform>().pin(anchor, size, at, pivot);
    return o;
}

kn::Image& uiPicture(kn::Object& o, kn::Vec4 colour, std::shared_ptr<kn::Sprite> sprite) {
    auto& image = o.addComponent<kn::Image>();
    image.color = colour;
    image.sprite = std::move(sprite);
    return image;
}

kn::Label& uiLabel(kn::Object& o, std::string words, float fontSize, kn::Vec4 colour, kn::Vec2 alignment, bool bold) {
    auto& label = o.addComponent<kn::Label>();
    label.text = std::move(words);
    label.fontSize = fontSize;
    label.color = colour;
    label.alignment = alignment;
    label.bold = bold;
    return label;
}
