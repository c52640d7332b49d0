#pragma once
// The pieces the game's screens are built from in code: an element pinned in its parent, an
// image, a label.
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace kn {
class Image;
class Label;
class Object;
class Sprite;
}  // namespace kn

// A child of parent pinned at anchor, offset by at, of that size, turning about pivot.
kn::Object& uiElement(kn::Object& parent, std::string name, kn::Vec2 anchor, kn::Vec2 at, kn::Vec2 size, kn::Vec2 pivot);
kn::Image& uiPicture(kn::Object& o, kn::Vec4 colour, std::shared_ptr<kn::Sprite> sprite = nullptr);
kn::Label& uiLabel(kn::Object& o, std::string words, float fontSize, kn::Vec4 colour, kn::Vec2 alignment, bool bold);
