#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/render_state_cache.h"
#include "graphics/screen_fonts.h"
#include "platform/system/file_report.h"
#include "support/gl_fixture.h"
#include "support/package_fixture.h"

namespace {

const std::string kArt = std::string(GORVANE_ASSETS_DIR) + "/packages/art.kzp";

TEST(ScreenFonts, TheRectangleSitsOnTheLetterboxInFullscreen) {
    struct Case {
        bool windowed;
        int width, height;
        int top, bottom;
    };
    for (const Case& c : {Case{true, 1920, 1080, 0, 650}, Case{false, 1920, 1080, -60, 590},
                          Case{false, 1280, 1024, 112, 762}, Case{false, 1280, 800, 0, 650}}) {
        const gfx::TextRect rect = ScreenFonts::Rectangle(c.windowed, c.width, c.height);
        EXPECT_EQ(rect.left, 5);
        EXPECT_EQ(rect.right, 1015);
        EXPECT_EQ(rect.top, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(rect.bottom, c.bottom);
    }
}

TEST(ScreenFonts, BothFontsLoadAndTextIsCutAtTheRectangle) {
    ScreenFonts status;
    ASSERT_TRUE(status.Load(kArt));
    const gfx::Font& large = *status.Large();
    const auto quads = large.Layout("Buildings: 12", {0, 0, 1000, 100});
    EXPECT_EQ(quads.size(), 12u); // the space draws nothing
    EXPECT_GT(quads.back().x1, quads.front().x0 + 100.0f);
    for (const auto& q : quads) {
        EXPECT_GE(q.y0, 0.0f);
        EXPECT_LE(q.y1, 40.0f);
    }
    // A narrow rectangle keeps only what fits, with the atlas coordinates cut along.
    const auto cut = large.Layout("WWWW", {0, 0, 30, 100});
    ASSERT_FALSE(cut.empty());
    EXPECT_LE(cut.back().x1, 30.0f);
    EXPECT_LT(cut.size(), 4u);
    // Lines go down one font height each.
    const auto lines = status.Small()->Layout("A\nA", {0, 0, 100, 100});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[1].y0 - lines[0].y0, 12.0f);
    EXPECT_FALSE(gfx::Font::Create({1, 2, 3}, 12.0f));
}

// The status text is wrapped at the rectangle's width, never cut: the level editor's longer
// lines (its question on leaving, a long path) are read whole.
TEST(ScreenFonts, LongStatusLinesAreWrappedAtTheRectangle) {
    ScreenFonts status;
    ASSERT_TRUE(status.Load(kArt));
    const gfx::Font& large = *status.Large();
    const gfx::TextRect rect = ScreenFonts::Rectangle(true, 1024, 640);
    const float width = static_cast<float>(rect.right - rect.left);
    const std::string path = "./assets/levels/" + std::string(60, 'x') + "_temp.lua";
    const std::string text = "Leave the editor? Escape again goes back to the menu, keeping the "
                             "level as it stands in its _temp copy\nSaved: " +
                             path + "\nShort";
    const auto printed = [](const std::string& s) {
        std::string kept;
        std::copy_if(s.begin(), s.end(), std::back_inserter(kept),
                     [](char c) { return c != ' ' && c != '\n'; });
        return kept;
    };
    ASSERT_GT(large.Advance("Leave the editor? Escape again goes back to the menu, keeping the "
                            "level as it stands in its _temp copy"),
              width);
    ASSERT_LT(large.Layout(text, rect).size(), printed(text).size()) << "cut as it stands";

    const std::string wrapped = large.Wrap(text, width);
    EXPECT_EQ(printed(wrapped), printed(text)) << wrapped;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = wrapped.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(wrapped.substr(start, end - start));
    }
    lines.push_back(wrapped.substr(start));
    for (const std::string& line : lines) {
        EXPECT_LE(large.Advance(line), width) << line;
        EXPECT_FALSE(line.empty());
    }
    // The question breaks at a space, the path (one word) inside it; lines that fit stay.
    ASSERT_GE(lines.size(), 5u) << wrapped;
    EXPECT_EQ(lines[0].back(), 'e') << lines[0]; // "... keeping the"
    EXPECT_EQ(lines[1].rfind("level as it stands", 0), 0u) << lines[1];
    EXPECT_EQ(lines.back(), "Short");
    // Every character is drawn whole inside the rectangle.
    const auto quads = large.Layout(wrapped, rect);
    EXPECT_EQ(quads.size(), printed(text).size());
    for (const auto& q : quads) {
        EXPECT_LE(q.x1, static_cast<float>(rect.right));
    }
}

// The font reader underneath trusts every offset of the file: a font cut short, or whose
// tables point outside it, is refused with why before it is read, and the screen text is
// left out with the file named in the log.
TEST(ScreenFonts, AFontWhoseTablesDoNotFitTheFileIsRefusedAndNamed) {
    const std::string path = std::string(GORVANE_SOURCE_DIR) + "/data/art/fonts/dejavusans.ttf";
    std::vector<u8> ttf = package_fixture::ReadFile(path);
    ASSERT_GT(ttf.size(), 1000u);
    EXPECT_EQ(gfx::Font::CheckTables(ttf), "");
    const auto patched = [&ttf](std::size_t at, std::initializer_list<u8> bytes) {
        std::vector<u8> copy = ttf;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
        return copy;
    };
    const struct {
        std::vector<u8> bytes;
        const char* reason;
    } cases[] = {
        {std::vector<u8>(ttf.begin(), ttf.begin() + ttf.size() / 3), "cut short"},
        {std::vector<u8>(ttf.begin(), ttf.begin() + 40), "directory is cut short"},
        {patched(0, {'w', 'O', 'F', 'F'}), "no TrueType font"},
        {patched(12 + 8, {0xFF, 0xFF, 0xFF, 0x00}), "past the end"}, // the first table's offset
        {patched(4, {0, 0}), "has no cmap table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        EXPECT_EQ(gfx::Font::Create(c.bytes, 12.0f, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }

    package_fixture::ScratchFolder folder;
    const auto art = package_fixture::MakePackage(
        folder.Path(), "art",
        {{"dejavusans.ttf", std::string(ttf.begin(), ttf.begin() + ttf.size() / 3)}});
    sys::ForgetReportedFiles();
    ScreenFonts status;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(status.Load(art.string()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(std::string(ScreenFonts::kFontName) + ": "), std::string::npos) << log;
}

// A seed font of the font fuzz target, with what the reader underneath would read from it
// found by its tables, so a test can break one thing at a time.
class SeedFont {
  public:
    explicit SeedFont(const std::string& name)
        : m_bytes(package_fixture::ReadFile(std::string(GORVANE_SOURCE_DIR) +
                                            "/tests/fuzz/corpus/font/" + name)) {}

    std::size_t Table(const char* tag) const {
        for (std::size_t i = 0; i < U16(4); ++i) {
            if (std::equal(tag, tag + 4, m_bytes.begin() + 12 + 16 * i)) {
                return U32(12 + 16 * i + 8);
            }
        }
        ADD_FAILURE() << "no table " << tag;
        return 0;
    }
    // Where a glyph's data starts (the seeds with short glyph locations).
    std::size_t Glyph(std::size_t glyph) const {
        return Table("glyf") + 2 * U16(Table("loca") + 2 * glyph);
    }
    // Where the first character map of the file starts.
    std::size_t FirstMap() const { return Table("cmap") + U32(Table("cmap") + 8); }
    std::size_t LastMap() const {
        const std::size_t cmap = Table("cmap");
        return cmap + U32(cmap + 4 + 8 * (U16(cmap + 2) - 1) + 4);
    }

    std::size_t U16(std::size_t at) const { return m_bytes[at] << 8 | m_bytes[at + 1]; }
    std::size_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }
    SeedFont& Put16(std::size_t at, u16 value) {
        m_bytes[at] = static_cast<u8>(value >> 8);
        m_bytes[at + 1] = static_cast<u8>(value);
        return *this;
    }
    SeedFont& Put32(std::size_t at, u32 value) {
        return Put16(at, static_cast<u16>(value >> 16)).Put16(at + 2, static_cast<u16>(value));
    }
    const std::vector<u8>& Bytes() const { return m_bytes; }

  private:
    std::vector<u8> m_bytes;
};

// The reader underneath follows every count, offset and glyph index it finds, and keeps
// outline points in 16 bits: a font that would lead it outside the file, into a loop or
// past those bits (each made from a font it reads whole by changing one thing) is refused
// with why, before the reader sees it.
TEST(ScreenFonts, AFontThatWouldLeadTheReaderAstrayIsRefused) {
    for (const char* name : {"shapes.ttf", "shapes_long_locations.ttf", "shapes_many_to_one.ttf",
                             "shapes_trimmed_map.ttf", "game_font_letters.ttf"}) {
        std::string error;
        EXPECT_NE(gfx::Font::Create(SeedFont(name).Bytes(), ScreenFonts::kLargeHeight, &error),
                  nullptr)
            << name << ": " << error;
    }
    const SeedFont shapes("shapes.ttf");
    // Glyph 2 is a block of four contours, 3 a round letter whose first contour starts off
    // its outline, 4 a composite of 2 and 3: a part placed by bytes, one by words and scaled.
    const std::size_t block = shapes.Glyph(2);
    const std::size_t round = shapes.Glyph(3);
    const std::size_t composite = shapes.Glyph(4);
    const std::size_t map = shapes.LastMap(); // format 4, the one the reader picks
    const SeedFont sequential("shapes_long_locations.ttf");
    const struct {
        SeedFont font;
        const char* reason;
    } cases[] = {
        {SeedFont(shapes).Put16(shapes.Table("hhea") + 4, 0xFF38), "ascent is not above"},
        {SeedFont(shapes).Put16(map, 2), "of format 2"},
        {SeedFont(shapes).Put16(map + 6, 0xFFFE), "character map is cut short"},
        {SeedFont(sequential).Put32(sequential.FirstMap() + 16 + 8, 0x1000), "maps to glyph 4096"},
        {SeedFont(shapes).Put16(block + 18, 0x7FFF), "glyph 2 is cut short"}, // instructions
        {SeedFont(shapes).Put16(block + 12, 2), "do not follow each other"},
        {SeedFont(shapes).Put16(block + 2, 0x0300), "inside out"},
        {SeedFont(shapes).Put16(round + 10, 0), "one point off its outline"},
        {SeedFont(shapes).Put16(composite + 10, 0x0020), "by its points"},
        {SeedFont(shapes).Put16(composite + 12, 4), "nests its parts too deep"},
        {SeedFont(shapes).Put16(composite + 20, 0x7FFF).Put16(composite + 24, 0x7FFF),
         "beyond the coordinates"},
        {SeedFont(shapes).Put16(block + 6, 0x7FFF), "larger than the atlas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        EXPECT_EQ(gfx::Font::Create(c.font.Bytes(), ScreenFonts::kLargeHeight, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

class ScreenFontsGlTest : public gl_fixture::DeviceTest {};

TEST_F(ScreenFontsGlTest, TheTextIsDrawnWhiteAndTheStatesArePutBack) {
    RenderStateCache::Restart();
    ScreenFonts status;
    ASSERT_TRUE(status.Load(kArt));
    m_device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
    status.Draw(*m_device, "", true);
    EXPECT_EQ(BackBufferPixel(10, 20), (gl_fixture::Rgba{0, 0, 0, 255}));
    status.Draw(*m_device, "MMMMMMMM", true);
    int white = 0;
    for (int x = 0; x < kWidth; ++x) {
        for (int row = 0; row < kHeight; ++row) {
            const gl_fixture::Rgba p = BackBufferPixel(x, row);
            white += p.r > 200 && p.g > 200 && p.b > 200;
            EXPECT_EQ(p.r, p.b); // white or black, nothing tinted
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_EQ(RenderStateCache::Get(*m_device, gfx::kRsAlphaBlendEnable), 0u);
}

} // namespace
