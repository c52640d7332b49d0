#pragma once
// The root of a user-interface tree, drawn over the scene and covering the whole screen.
// Everything below it is laid out at one reference resolution and scaled to the screen, so a
// layout made for 1920×1080 fits a landscape phone and a desktop window alike.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kn {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};
    // 0 scales with the screen's width, 1 with its height; in between blends the two
    // geometrically, so that a screen twice as wide and half as high keeps the size at 0.5.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // canvases with higher orders draw on top and take the pointer first

    // Pixels per reference unit for a screen of that size.
    static float scaleFactor(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    float scaleFactorFor(Vec2 screen) const { return scaleFactor(screen, referenceResolution, matchWidthOrHeight); }
};

}  // namespace kn
