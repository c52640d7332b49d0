#pragma once
// The colours opponents are dressed from: skin tones, the clothing palette shared by gloves,
// tops, pants, trunks and shoes, and the elbow pads.
#include "engine/render/Material.h"

#include <memory>
#include <vector>

using Palette = std::vector<std::shared_ptr<kn::Material>>;

const Palette& skinPalette();
const Palette& clothingPalette();
// The first entry is the pad; the second stands for bare elbows, which wear the skin instead.
const Palette& elbowPalette();
