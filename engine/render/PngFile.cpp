/*
 * Checks the picture, makes the folder, then writes the file, stopping at the first failure with
 * its reason.
 */
#include "engine/render/PngFile.h"

#include <filesystem>
#include <stb_image_write.h>
#include <system_error>

namespace kn {

bool writePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, std::string& error) {
    // Four bytes a pixel: 2 by 3 needs at least 24, and any extra is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        error = "no picture to write";
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code code;
    // A bare file name has no parent folder; code then stays clear.
    if (!folder.empty()) std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create the folder " + folder.string() + ": " + code.message();
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace kn
