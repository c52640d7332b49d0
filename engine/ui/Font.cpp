/*
 * Loads TrueType files and turns UTF-8 text into pictures through stb_truetype. A loaded font
 * keeps the file's bytes and its vertical metrics in font units, and each call scales them to the
 * pixel size asked for. Measuring and rendering both split the text into lines of code points
 * first and share the same line widths, so the picture is sized by the measurement and then filled
 * glyph by glyph. Nothing in a font changes after loading.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace kn {

// The stb_truetype info keeps a pointer into bytes, so bytes must not be resized once the font is
// initialised and both must live equally long.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// Decodes UTF-8, one code point at a time; a broken sequence reads as U+FFFD.
std::vector<std::u32string> linesOf(std::string_view text) {
    // Starting with one line means empty text still counts as a line, and "a\n" gives two.
    std::vector<std::u32string> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        char32_t cp = 0xFFFD;
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            ++i;
        } else {
            // The mask keeps the lead byte's payload bits. For C3 A9, C3 & 1F = 3, and the loop
            // then makes (3 << 6) | 29 hex = U+00E9.
            cp = length == 1 ? c : char32_t(c & (0xFF >> (length + 1)));
            bool valid = true;
            for (int k = 1; k < length; ++k) {
                unsigned char next = (unsigned char)text[i + std::size_t(k)];
                valid = valid && (next >> 6) == 0x2;
                cp = (cp << 6) | (next & 0x3F);
            }
            if (!valid) cp = 0xFFFD;
            // A broken sequence uses up only its first byte, so text after it survives: E2 41 42
            // reads as U+FFFD, A, B.
            i += valid ? std::size_t(length) : 1;
        }
        if (cp == U'\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(cp);
        }
    }
    return lines;
}

}  // namespace

// Defined here because the header only declares Face, and unique_ptr needs the complete type to
// delete it.
Font::~Font() = default;

std::shared_ptr<const Font> Font::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font file " + path;
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    // In one read: a byte at a time through a stream iterator took a few milliseconds of every start.
    in.seekg(0, std::ios::end);
    // tellg gives −1 on failure; clamping it to 0 avoids a huge resize, and the stream check after
    // the read reports the error.
    face->bytes.resize(std::size_t(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0, std::ios::beg);
    in.read(reinterpret_cast<char*>(face->bytes.data()), std::streamsize(face->bytes.size()));
    if (!in) {
        error = "cannot read the font file " + path;
        return nullptr;
    }
    // Index 0 picks the first font when the file is a collection; a negative offset means the data
    // is not a recognised font.
    int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // The constructor is private, so make_shared cannot reach it. Moving the unique_ptr leaves the
    // Face where it is on the heap, which keeps the pointer inside info valid.
    std::shared_ptr<Font> font(new Font());
    font->face_ = std::move(face);
    return font;
}

std::shared_ptr<const Font> Font::dejaVuSans(bool bold) {
    static std::map<bool, std::shared_ptr<const Font>> loaded;
    if (auto it = loaded.find(bold); it != loaded.end()) return it->second;
    std::string error;
    auto font = load(bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
    if (!font) std::fprintf(stderr, "kinetra: %s (install fonts-dejavu-core); labels stay blank\n", error.c_str());
    // A failed load is stored as null too, so the file is not tried again and the message appears
    // once per weight.
    loaded[bold] = font;
    return font;
}

// The descent is negative below the baseline, so subtracting it adds to the height. With 2048
// units per em, ascent 1900, descent −480 and no gap, 32 pixels give 2380 / 64, about 37.2.
float Font::lineHeight(float pixelSize) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize);
    return float(face_->ascent - face_->descent + face_->lineGap) * scale;
}

namespace {
// Adds up advances and the kerning between neighbours, with none after the last glyph. The pen in
// render takes the same steps; change both together or alignment and picture width go wrong.
float lineWidth(const stbtt_fontinfo& info, const std::u32string& line, float scale) {
    float x = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, int(line[i]), &advance, &bearing);
        x += float(advance) * scale;
        if (i + 1 < line.size()) x += float(stbtt_GetCodepointKernAdvance(&info, int(line[i]), int(line[i + 1]))) * scale;
    }
    return x;
}
}  // namespace

Vec2 Font::measure(std::string_view text, float pixelSize) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize);
    auto lines = linesOf(text);
    float widest = 0;
    for (auto& line : lines) widest = std::max(widest, lineWidth(face_->info, line, scale));
    return {widest, lineHeight(pixelSize) * float(lines.size())};
}

// Each glyph is rendered at its sub-pixel position and merged into the picture by taking the
// larger coverage, so that overlapping neighbours (kerned pairs) do not darken.
Font::Picture Font::render(std::string_view text, float pixelSize, float alignX) const {
    const stbtt_fontinfo& info = face_->info;
    float scale = stbtt_ScaleForMappingEmToPixels(&info, pixelSize);
    auto lines = linesOf(text);
    Vec2 size = measure(text, pixelSize);
    // A pixel of margin on each side leaves room for antialiased edges and small overhangs.
    constexpr int kPad = 1;
    Picture picture;
    picture.width = int(std::ceil(size.x)) + 2 * kPad;
    picture.height = int(std::ceil(size.y)) + 2 * kPad;
    std::vector<std::uint8_t> coverage(std::size_t(picture.width) * std::size_t(picture.height), 0);
    std::vector<unsigned char> glyph;
    float step = lineHeight(pixelSize);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const auto& line = lines[row];
        // The line's slack is shared out by alignX: a 60-pixel line in a 100-pixel block at 0.5
        // starts at 1 + 20 = 21.
        float x = kPad + (size.x - lineWidth(info, line, scale)) * std::clamp(alignX, 0.0f, 1.0f);
        // Baselines are rounded to whole pixels, so only the horizontal position has a sub-pixel
        // part.
        int baseline = kPad + int(std::lround(float(row) * step + float(face_->ascent) * scale));
        for (std::size_t i = 0; i < line.size(); ++i) {
            int cp = int(line[i]);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
            // The fraction goes into the rasteriser and the whole part into px below: at x = 21.3
            // the glyph is shifted by 0.3 and placed from column 21.
            float shift = x - std::floor(x);
            int x0, y0, x1, y1;
            stbtt_GetCodepointBitmapBoxSubpixel(&info, cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            int w = x1 - x0, h = y1 - y0;
            if (w > 0 && h > 0) {
                glyph.assign(std::size_t(w) * std::size_t(h), 0);
                stbtt_MakeCodepointBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shift, 0, cp);
                for (int gy = 0; gy < h; ++gy) {
                    int py = baseline + y0 + gy;
                    // Glyphs may reach outside the measured box, so pixels beyond the picture are
                    // dropped here and below instead of written out of bounds.
                    if (py < 0 || py >= picture.height) continue;
                    for (int gx = 0; gx < w; ++gx) {
                        int px = int(std::floor(x)) + x0 + gx;
                        if (px < 0 || px >= picture.width) continue;
                        auto& cell = coverage[std::size_t(py) * std::size_t(picture.width) + std::size_t(px)];
                        cell = std::max(cell, glyph[std::size_t(gy) * std::size_t(w) + std::size_t(gx)]);
                    }
                }
            }
            x += float(advance) * scale;
            if (i + 1 < line.size()) x += float(stbtt_GetCodepointKernAdvance(&info, cp, int(line[i + 1]))) * scale;
        }
    }
    picture.rgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        picture.rgba[4 * i] = picture.rgba[4 * i + 1] = picture.rgba[4 * i + 2] = 255;
        picture.rgba[4 * i + 3] = coverage[i];
    }
    return picture;
}

}  // namespace kn
