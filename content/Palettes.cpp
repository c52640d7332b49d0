/*
 * Makes each palette's materials once, on the first call, and returns the same list from then on.
 * Entries are shared pointers, so whoever takes one shares the material itself, and changing its
 * colour would show on everything that wears it.
 */
#include "content/Palettes.h"

namespace {

// Gives the whole palette one smoothness and keeps the order of the colours.
Palette make(std::initializer_list<kn::Vec4> colours, float smoothness) {
    Palette palette;
    for (kn::Vec4 colour : colours) palette.push_back(kn::Material::create(colour, smoothness));
    return palette;
}

}  // namespace

const Palette& skinPalette() {
    // A function-local static delays creating the materials until a palette is first asked for.
    static const Palette palette = make(
        {
            {0.98f, 0.84f, 0.72f, 1},  // fair
            {0.91f, 0.73f, 0.59f, 1},  // light
            {0.80f, 0.60f, 0.45f, 1},  // medium
            {0.66f, 0.47f, 0.33f, 1},  // olive
            {0.50f, 0.34f, 0.23f, 1},  // brown
            {0.33f, 0.22f, 0.15f, 1},  // dark
        },
        0.35f);
    return palette;
}

const Palette& clothingPalette() {
    static const Palette palette = make(
        {
            {0.86f, 0.08f, 0.08f, 1},  // red
            {0.12f, 0.36f, 0.92f, 1},  // blue
            {0.10f, 0.62f, 0.28f, 1},  // green
            {0.98f, 0.78f, 0.12f, 1},  // yellow
            {0.95f, 0.45f, 0.08f, 1},  // orange
            {0.52f, 0.20f, 0.72f, 1},  // purple
            {0.95f, 0.42f, 0.66f, 1},  // pink
            {0.10f, 0.70f, 0.75f, 1},  // teal
            {0.93f, 0.93f, 0.90f, 1},  // white
            {0.14f, 0.14f, 0.16f, 1},  // black
            {0.42f, 0.42f, 0.45f, 1},  // grey
            {0.18f, 0.22f, 0.36f, 1},  // navy
        },
        0.3f);
    return palette;
}

const Palette& elbowPalette() {
    // The two entries look alike but are separate materials, so position tells them apart. Entry 0
    // must exist, as addLookPieces paints the pads with it.
    static const Palette palette = make({{0.12f, 0.12f, 0.13f, 1}, {0.12f, 0.12f, 0.13f, 1}}, 0.5f);
    return palette;
}
