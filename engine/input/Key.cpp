/*
 * Converts between keys and SDL's names for them. Both directions cast straight between Key and
 * SDL_Scancode, which works only while the two number keys alike.
 */
#include "engine/input/Key.h"

#include <SDL.h>

namespace kn {

// Samples from several runs of the enum: a shifted code there stops the build instead of silently
// swapping keys.
static_assert(int(Key::A) == SDL_SCANCODE_A && int(Key::Num1) == SDL_SCANCODE_1 &&
              int(Key::Space) == SDL_SCANCODE_SPACE && int(Key::F1) == SDL_SCANCODE_F1 &&
              int(Key::Up) == SDL_SCANCODE_UP && int(Key::Keypad0) == SDL_SCANCODE_KP_0 &&
              int(Key::LeftShift) == SDL_SCANCODE_LSHIFT && int(Key::RightGui) == SDL_SCANCODE_RGUI &&
              kKeyCount == SDL_NUM_SCANCODES,
              "Key codes are SDL scancodes");

// SDL's name tables are static data: these work before SDL_Init and in headless runs.
std::optional<Key> keyFromName(std::string_view name) {
    // A string_view need not end in a null character, which SDL expects, hence the copy.
    SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return Key(code);
}

std::string keyName(Key key) {
    int code = int(key);
    if (code <= 0 || code >= kKeyCount) return {};
    return SDL_GetScancodeName(SDL_Scancode(code));
}

}  // namespace kn
