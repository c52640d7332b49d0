#pragma once
// The text of the preferences file: a header line, one setting a line, and an end line,
//
//   kinetra-preferences 2
//   int "OWNEDMONEYKEY" 3000
//   float "CURRENTVOLUMEMUSIC" 0.75
//   end
//
// The end line tells a whole file from one cut short (a full disk, a copy broken off): a cut
// can leave every line readable and a value changed ("3000" cut to "30"). Files of version 1,
// written before the end line, have none and read as before.
//
// Keys come from game data and may hold any byte: they are quoted, with \" \\ and \xHH
// escapes, so that each fits on one line. Floats are written in the shortest form that reads
// back to the same bits, and every line names its type, so both survive a restart exactly.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kn {

using PreferenceValue = std::variant<std::int32_t, float>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

std::string formatPreferences(const PreferenceValues& values);

struct ParsedPreferences {
    PreferenceValues values;
    std::string error;  // empty when the text was whole, else "line N: what was wrong"
};
ParsedPreferences parsePreferences(std::string_view text);

}  // namespace kn
