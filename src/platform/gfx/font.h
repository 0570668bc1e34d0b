#pragma once
// Screen text in one font at one pixel height: the printable ASCII glyphs are baked once
// into an atlas texture (white, coverage in alpha) and a string is drawn as one textured
// quad per glyph through the device's pixel-positioned program. The caller sets blending.

#include <memory>
#include <string>
#include <vector>

#include "platform/system/types.h"

namespace gfx {

class Device;
class Texture;

struct TextRect {
    i32 left = 0;
    i32 top = 0;
    i32 right = 0;
    i32 bottom = 0;
};

class Font {
  public:
    static constexpr int kFirstGlyph = 32;
    static constexpr int kGlyphCount = 95;

    // Null when the bytes are not a font this reader understands or the atlas cannot hold
    // the glyphs at that height, with the reason in *error when given. The font is checked
    // first (CheckTables): the reader underneath trusts every count and offset it finds.
    static std::unique_ptr<Font> Create(const std::vector<u8>& ttf, float pixelHeight,
                                        std::string* error = nullptr);
    // Why the bytes cannot be a whole TrueType font, or "" when they can: TrueType outlines
    // only, everything the printable glyphs are baked from read inside its table, and no
    // outline whose parts leave the 16-bit coordinates the reader keeps.
    static std::string CheckTables(const std::vector<u8>& ttf);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Pixel quads of the text from the rectangle's top-left corner, one line per '\n', cut
    // at the rectangle: four floats each (left, top, right, bottom) and their atlas
    // coordinates (u0, v0, u1, v1). Characters without a glyph take no room.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    std::vector<Quad> Layout(const std::string& text, const TextRect& rect) const;
    // The text with line breaks put in so no line is wider than width: at the spaces between
    // words (the spaces there dropped), and inside a word that is wider alone.
    std::string Wrap(const std::string& text, float width) const;
    // How far the pen moves over the text (one line).
    float Advance(const std::string& line) const;
    // Draws the text's quads with the atlas on stage 0.
    void Draw(Device& device, const std::string& text, const TextRect& rect);

    float PixelHeight() const { return m_height; }
    Texture* Atlas() const { return m_atlas.get(); }

  private:
    float Advance(char c) const;
    // One line of text (no '\n') wrapped onto out.
    void WrapLine(const std::string& line, float width, std::string& out) const;

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float xoff = 0, yoff = 0, width = 0, height = 0, advance = 0;
    };
    Font() = default;

    float m_height = 0.0f;
    float m_ascent = 0.0f;
    Glyph m_glyphs[kGlyphCount];
    std::unique_ptr<Texture> m_atlas;
};

} // namespace gfx
