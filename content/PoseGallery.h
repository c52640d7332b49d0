#pragma once
// The pose gallery: pictures of the fighter holding each pose that its components drive it
// into, front and side, to check the template's joint frames and limits by eye; then of a
// fighter on its feet caught in the poses its gait makes as it walks, runs, jumps and kneels.
#include <string>

namespace kn {
class Engine;
}

// Renders every pose as "<pose>_front.png" and "<pose>_side.png" in dir (created if need be),
// the gait's poses as "gait_<pose>_...".
// The engine must have a renderer attached to a window (an offscreen one will do) and a
// physics world; the gallery builds its own stage in the active scene and removes it after.
// False, with the reason in error, when a picture cannot be written.
bool renderPoseGallery(kn::Engine& engine, const std::string& dir, std::string& error);
