/*
 * Turns a TrueType font into a baked glyph atlas and draws text from it. Create checks the font
 * and bakes a fixed run of character codes into one square coverage texture, keeping each glyph's
 * atlas rectangle, offsets and advance. Wrap breaks text to a width using those advances, Layout
 * turns text into pixel rectangles clipped to a TextRect, and Draw turns those into two triangles
 * each and draws them with the atlas on stage 0. Codes outside the baked run are neither drawn nor
 * measured.
 */
#include "platform/gfx/font.h"

#include <algorithm>
#include <cmath>
#include <string>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture.h"

namespace gfx {

namespace {

// Side of the square atlas in texels; one texel is 1/512 in atlas coordinates.
constexpr int kAtlasSize = 512;

// Screen-space vertex with reciprocal w, six floats per vertex in the order Draw fills them.
struct ScreenVertex {
    float x, y, z, rhw, u, v;
};

} // namespace

std::unique_ptr<Font> Font::Create(const std::vector<u8>& ttf, float pixelHeight,
                                   std::string* error) {
    const auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    // Written as !(h > 0) so a NaN height is rejected as well as zero and negative ones.
    if (!(pixelHeight > 0.0f)) {
        return fail("no height");
    }
    if (const std::string why = CheckTables(ttf); !why.empty()) {
        return fail(why);
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, ttf.data(), 0) == 0) {
        return fail("its tables cannot be read");
    }
    // The reader bakes a glyph into the atlas as wide as its box says, whatever room is left.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    // Checked before baking, since the bake does not stop on an oversized glyph; two texels of the
    // side are kept free.
    for (int code = kFirstGlyph; code < kFirstGlyph + kGlyphCount; ++code) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, stbtt_FindGlyphIndex(&info, code), scale, scale, &x0, &y0,
                                &x1, &y1);
        if (x1 - x0 >= kAtlasSize - 2 || y1 - y0 >= kAtlasSize - 2) {
            return fail("the glyph of character " + std::to_string(code) +
                        " is larger than the atlas");
        }
    }
    std::vector<u8> coverage(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    stbtt_bakedchar baked[kGlyphCount];
    // stbtt_BakeFontBitmap returns the first unused row, or zero or a negative count when not
    // every glyph fit.
    const int rows = stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, coverage.data(), kAtlasSize,
                                          kAtlasSize, kFirstGlyph, kGlyphCount, baked);
    if (rows <= 0) {
        return fail("its glyphs do not fit the atlas");
    }
    std::unique_ptr<Font> font(new Font());
    font->m_height = pixelHeight;
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Ascent in pixels; Layout puts the first baseline this far below the rectangle's top.
    font->m_ascent = static_cast<float>(ascent) * scale;
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    for (int i = 0; i < kGlyphCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = font->m_glyphs[i];
        // Pixel corners times 1/512: a glyph baked at x 64 to 74 gets u 0.125 to about 0.1445.
        g.u0 = b.x0 * texel;
        g.v0 = b.y0 * texel;
        g.u1 = b.x1 * texel;
        g.v1 = b.y1 * texel;
        g.xoff = b.xoff;
        g.yoff = b.yoff;
        g.width = static_cast<float>(b.x1 - b.x0);
        g.height = static_cast<float>(b.y1 - b.y0);
        g.advance = b.xadvance;
    }
    Image image;
    image.width = kAtlasSize;
    image.height = kAtlasSize;
    image.pixels.reserve(coverage.size() * 4);
    // Each coverage byte becomes a white texel with that byte as alpha, so the atlas carries glyph
    // shape only in alpha.
    for (const u8 a : coverage) {
        image.pixels.insert(image.pixels.end(), {255, 255, 255, a});
    }
    font->m_atlas = Texture::FromImage(std::move(image), false);
    return font;
}

Font::~Font() = default;

float Font::Advance(char c) const {
    // Read through unsigned char so bytes at or above 128 stay positive; codes outside the baked
    // run advance 0.
    const int index = static_cast<unsigned char>(c) - kFirstGlyph;
    return index >= 0 && index < kGlyphCount ? m_glyphs[index].advance : 0.0f;
}

float Font::Advance(const std::string& line) const {
    float width = 0.0f;
    for (const char c : line) {
        width += Advance(c);
    }
    return width;
}

// Each '\n'-separated line is wrapped on its own and the results are joined with '\n' again, so
// existing breaks, empty lines and a trailing newline are kept.
std::string Font::Wrap(const std::string& text, float width) const {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        WrapLine(text.substr(start, end - start), width, out);
        if (end == text.size()) {
            return out;
        }
        out += '\n';
        start = end + 1;
    }
}

// Reads a run of spaces and then a word. A word that, with its spaces, would pass width on a
// non-empty line starts a new line and the spaces are dropped; inside a word a character that
// would pass width breaks too, so over-wide words are split. With 10-pixel characters and width
// 50, "ab cd ef" gives "ab cd" then "ef".
void Font::WrapLine(const std::string& line, float width, std::string& out) const {
    float pen = 0.0f;
    bool empty = true; // nothing on the current output line yet
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t wordStart = std::min(line.find_first_not_of(' ', at), line.size());
        const std::size_t wordEnd = std::min(line.find(' ', wordStart), line.size());
        const std::string spaces = line.substr(at, wordStart - at);
        const std::string word = line.substr(wordStart, wordEnd - wordStart);
        at = wordEnd;
        const float spaceWidth = Advance(spaces);
        const float wordWidth = Advance(word);
        if (!empty && pen + spaceWidth + wordWidth > width) {
            out += '\n';
            pen = 0.0f;
            empty = true;
        } else {
            // Spaces that lead the text's line are kept; those at a break are not.
            out += spaces;
            pen += spaceWidth;
        }
        for (const char c : word) {
            const float advance = Advance(c);
            if (!empty && pen + advance > width) {
                out += '\n';
                pen = 0.0f;
            }
            out += c;
            pen += advance;
            empty = false;
        }
    }
}

// The pen starts at left with the first baseline at top plus ascent; '\n' goes back to left and
// down by the pixel height. Corners are rounded to whole pixels while the pen moves by the
// unrounded advance, characters outside the run are skipped without moving it, and text past the
// right edge is clipped, not wrapped.
std::vector<Font::Quad> Font::Layout(const std::string& text, const TextRect& rect) const {
    std::vector<Quad> quads;
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    const float right = static_cast<float>(rect.right);
    const float bottom = static_cast<float>(rect.bottom);
    float penX = left;
    float baseline = top + m_ascent;
    for (const char c : text) {
        if (c == '\n') {
            penX = left;
            baseline += m_height;
            continue;
        }
        const int index = static_cast<unsigned char>(c) - kFirstGlyph;
        if (index < 0 || index >= kGlyphCount) {
            continue;
        }
        const Glyph& g = m_glyphs[index];
        Quad q{
            std::round(penX + g.xoff), std::round(baseline + g.yoff), 0, 0, g.u0, g.v0, g.u1, g.v1};
        q.x1 = q.x0 + g.width;
        q.y1 = q.y0 + g.height;
        penX += g.advance;
        // Cut at the rectangle, moving the atlas coordinates with the cut.
        const float du = g.width > 0 ? (g.u1 - g.u0) / g.width : 0.0f;
        const float dv = g.height > 0 ? (g.v1 - g.v0) / g.height : 0.0f;
        if (q.x0 < left) {
            q.u0 += (left - q.x0) * du;
            q.x0 = left;
        }
        if (q.y0 < top) {
            q.v0 += (top - q.y0) * dv;
            q.y0 = top;
        }
        if (q.x1 > right) {
            q.u1 -= (q.x1 - right) * du;
            q.x1 = right;
        }
        if (q.y1 > bottom) {
            q.v1 -= (q.y1 - bottom) * dv;
            q.y1 = bottom;
        }
        // A glyph cut away entirely, or one of zero size, gives no quad.
        if (q.x1 > q.x0 && q.y1 > q.y0) {
            quads.push_back(q);
        }
    }
    return quads;
}

void Font::Draw(Device& device, const std::string& text, const TextRect& rect) {
    const std::vector<Quad> quads = Layout(text, rect);
    if (quads.empty()) {
        return;
    }
    std::vector<ScreenVertex> vertices;
    vertices.reserve(quads.size() * 6);
    for (const Quad& q : quads) {
        const float x0 = q.x0 - 0.5f;
        const float y0 = q.y0 - 0.5f;
        const float x1 = q.x1 - 0.5f;
        const float y1 = q.y1 - 0.5f;
        // Two triangles per quad, top-left, top-right, bottom-left and top-right, bottom-right,
        // bottom-left, with z 0, rhw 1 and every edge moved half a pixel up and left.
        vertices.insert(vertices.end(), {{x0, y0, 0, 1, q.u0, q.v0},
                                         {x1, y0, 0, 1, q.u1, q.v0},
                                         {x0, y1, 0, 1, q.u0, q.v1},
                                         {x1, y0, 0, 1, q.u1, q.v0},
                                         {x1, y1, 0, 1, q.u1, q.v1},
                                         {x0, y1, 0, 1, q.u0, q.v1}});
    }
    // The atlas goes on stage 0 and the screen-texture layout is set before the draw reads the
    // vertices at ScreenVertex's stride; the count passed is triangles, two per quad.
    device.SetTexture(0, m_atlas.get());
    device.SetVertexLayout(VertexLayout::ScreenTexture);
    device.DrawPrimitiveUP(PrimitiveType::TriangleList, static_cast<u32>(quads.size() * 2),
                           vertices.data(), sizeof(ScreenVertex));
}

} // namespace gfx
