// The screen font (TrueType through stb_truetype, behind our check of its tables): any bytes
// are either refused with a reason or bake into an atlas at both heights of the screen text,
// whose quads for any printable text lie inside the rectangle they were laid out in.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/gfx/font.h"
#include "platform/gfx/texture.h"

namespace {

// The heights the game's screen text is baked at, small and large.
constexpr float kHeights[] = {12.0f, 32.0f};

void CheckLayout(const gfx::Font& font) {
    std::string text;
    for (int c = gfx::Font::kFirstGlyph; c < gfx::Font::kFirstGlyph + gfx::Font::kGlyphCount; ++c) {
        text.push_back(static_cast<char>(c));
        if (c % 32 == 0) {
            text.push_back('\n');
        }
    }
    const gfx::TextRect rect{5, 0, 1015, 650};
    for (const gfx::Font::Quad& q : font.Layout(text, rect)) {
        fuzz::Check(std::isfinite(q.u0) && std::isfinite(q.v0) && std::isfinite(q.u1) &&
                        std::isfinite(q.v1),
                    "a glyph's atlas coordinates left the numbers");
        fuzz::Check(q.x0 >= 5.0f && q.x1 <= 1015.0f && q.y0 >= 0.0f && q.y1 <= 650.0f &&
                        q.x0 < q.x1 && q.y0 < q.y1,
                    "a glyph's quad lies outside the rectangle");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<u8> ttf(data, data + size);
    for (const float height : kHeights) {
        std::string error;
        const std::unique_ptr<gfx::Font> font = gfx::Font::Create(ttf, height, &error);
        if (font == nullptr) {
            fuzz::Check(!error.empty(), "a font that does not load gave no reason");
            continue;
        }
        fuzz::Check(font->Atlas() != nullptr, "a font without its atlas");
        CheckLayout(*font);
    }
    return 0;
}
