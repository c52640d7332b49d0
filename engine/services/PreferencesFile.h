#pragma once
// The preferences file on disk: read whole, replaced whole, moved aside when damaged.
// A replacement goes through a temporary file that is synced and renamed over the old one,
// so that a crash or a kill at any moment leaves either the old file or the new one, whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace kn {

struct PreferencesFileText {
    bool exists = false;
    std::string text;
    std::string error;  // set when the file exists but could not be read
};
PreferencesFileText readPreferencesFile(const std::filesystem::path& file);

// Creates the folder when needed. A symbolic link is followed: its target is replaced, keeping
// its permissions. Returns what failed, or an empty string once the new text is on disk.
std::string writePreferencesFile(const std::filesystem::path& file, std::string_view text);

struct SetAside {
    std::filesystem::path movedTo;  // FILE.damaged-YYYYMMDD-HHMMSS, with -2, -3... when taken
    std::string error;              // set when the file could not be moved
};
SetAside setPreferencesFileAside(const std::filesystem::path& file);

}  // namespace kn
