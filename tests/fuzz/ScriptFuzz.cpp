// Any text read as an input script: no crash, and every command it keeps is one the player can
// run (in time order, from a line of the text, its numbers finite).
#include "app/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool finite(kn::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(kn::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Script script = parseScript(text);
    double last = 0;
    for (const ScriptCommand& c : script.commands) {
        if (!(c.time >= last) || !std::isfinite(c.time) || c.line < 1) std::abort();
        if (!finite(c.delta) || !finite(c.impulse) || !(c.timeScale >= 0 && c.timeScale <= 100)) std::abort();
        last = c.time;
    }
    for (const ScriptError& e : script.errors)
        if (e.line < 1 || e.message.empty()) std::abort();
    return 0;
}
