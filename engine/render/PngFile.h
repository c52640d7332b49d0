#pragma once
// Writing pictures: RGBA pixels, rows from the top, to a PNG file.
#include <cstdint>
#include <span>
#include <string>

namespace kn {

// Creates the file's folder when missing. False, with the reason in error, on failure.
bool writePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, std::string& error);

}  // namespace kn
