#pragma once
// Engine-internal: the SDL window and GL context behind a Window, for code inside engine/ that
// must talk to SDL or GL directly (the developer overlay). Never include this from a public
// header: it brings in SDL.
#include <SDL.h>

namespace kn {

struct WindowNative {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The first line of every shader of this platform's GL ("#version 330 core" on desktop).
    const char* glslVersion = "#version 330 core";
};

}  // namespace kn
