#pragma once
// Every sound of the game by name, shared. A clip is synthesised when its samples are first
// asked for (a device first plays it), not when it is looked up; its length is known before.
//
//   punch1..3  kick1..3  whoosh1..2  knockout  dismember1..2  jump1..2  click1..2  chime
//   spawn  reset  gunshot1..2  shell1..2  spark  music
#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace kn {

class ClipLibrary {
public:
    // The clip of that name; an unknown name throws std::invalid_argument naming it.
    static ClipHandle get(std::string_view name);
    static bool has(std::string_view name);
    static std::vector<std::string> names();
    // The names that start with prefix, in order: a clip list such as every punch take.
    static std::vector<ClipHandle> family(std::string_view prefix);
};

}  // namespace kn
