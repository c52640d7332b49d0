// Any text read as a preferences file: no crash, a damaged text gives no values, and what a
// whole one holds is written back and read again to the same values, bit for bit.
#include "engine/services/PreferencesFormat.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool sameBits(const kn::PreferenceValues& a, const kn::PreferenceValues& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.index() != j->second.index()) return false;
        if (auto* f = std::get_if<float>(&i->second)) {
            if (std::bit_cast<std::uint32_t>(*f) != std::bit_cast<std::uint32_t>(std::get<float>(j->second))) return false;
        } else if (i->second != j->second) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kn::ParsedPreferences parsed = kn::parsePreferences(text);
    if (!parsed.error.empty()) {
        if (!parsed.values.empty()) std::abort();
        return 0;
    }
    const kn::ParsedPreferences again = kn::parsePreferences(kn::formatPreferences(parsed.values));
    if (!again.error.empty() || !sameBits(parsed.values, again.values)) std::abort();
    return 0;
}
