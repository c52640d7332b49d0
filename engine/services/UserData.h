#pragma once
// The folder for what the game writes for the player to keep (screenshots):
// $XDG_DATA_HOME/kinetra, or ~/.local/share/kinetra when that is unset or not absolute.
#include <filesystem>
#include <string>
#include <string_view>

namespace kn {

class UserData {
public:
    // Empty when neither XDG_DATA_HOME nor HOME gives a place.
    static std::filesystem::path folder();
    // The folder, made if missing; empty with the reason in error when it cannot be.
    static std::filesystem::path ensureFolder(std::string& error);
    // Where a file of that plain name goes in the folder (made if missing). A name with a
    // folder separator, or "." or "..", is refused: the file always lands in the folder.
    static std::filesystem::path pathFor(std::string_view fileName, std::string& error);
};

}  // namespace kn
