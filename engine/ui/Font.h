#pragma once
// A TrueType font, rasterised with stb_truetype into pictures of whole lines of text. Labels
// render their text at the size it is drawn, so text stays sharp at every screen size.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

class Font {
public:
    // DejaVu Sans from fonts-dejavu-core; none, with a message on standard error the first time,
    // when the file is missing.
    static std::shared_ptr<const Font> dejaVuSans(bool bold = false);
    // None, with the reason in error, when the file cannot be read or is no TrueType font.
    static std::shared_ptr<const Font> load(const std::string& path, std::string& error);
    ~Font();

    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // white, the glyphs' coverage in alpha
    };
    // UTF-8 text, lines broken at '\n', at an em size of pixelSize pixels; each line placed
    // across the picture by alignX (0 left, 0.5 centred, 1 right).
    Picture render(std::string_view text, float pixelSize, float alignX = 0) const;
    // Width of the widest line and height of all lines, in pixels.
    Vec2 measure(std::string_view text, float pixelSize) const;
    float lineHeight(float pixelSize) const;

private:
    Font() = default;
    struct Face;
    std::unique_ptr<Face> face_;
};

}  // namespace kn
