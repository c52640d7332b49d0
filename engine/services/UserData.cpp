/*
 * Works out where the player's files go and makes that folder on demand. pathFor checks the name
 * and calls ensureFolder, which creates what folder returns. Failure comes back as an empty path
 * with the reason in error, which is left untouched on success.
 */
#include "engine/services/UserData.h"

#include <cstdlib>
#include <system_error>

namespace kn {

namespace fs = std::filesystem;

fs::path UserData::folder() {
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kinetra";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "kinetra";
    return {};
}

fs::path UserData::ensureFolder(std::string& error) {
    fs::path dir = folder();
    if (dir.empty()) {
        error = "neither XDG_DATA_HOME nor HOME is set, so there is no folder for the player's files";
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A folder that already exists is not an error. The second test makes sure that a folder
    // really stands there.
    if (ec || !fs::is_directory(dir)) {
        error = "could not make the folder " + dir.string() + ": " + (ec ? ec.message() : "something else is in the way");
        return {};
    }
    return dir;
}

fs::path UserData::pathFor(std::string_view fileName, std::string& error) {
    // A zero byte would end the name early once it reaches the system: "a", zero, "b" would open a
    // file called a.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string_view::npos ||
        fileName.find('\0') != std::string_view::npos) {
        error = "\"" + std::string(fileName) + "\" is not a plain file name";
        return {};
    }
    // Comes after the name check, so a refused name creates no folder.
    fs::path dir = ensureFolder(error);
    return dir.empty() ? fs::path() : dir / fs::path(fileName);
}

}  // namespace kn
