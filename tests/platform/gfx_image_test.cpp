/*
 * Tests the image decoders. gfx::DecodeImage turns DDS or BMP bytes into a gfx::Image with a kind,
 * a size and RGBA pixels, and gfx::DecodeDds reads DDS alone. The textures in data/art/textures
 * fix the expected shapes and channel order. Copies of them that are cut short, scrambled or
 * patched in their headers must fail with a message. A BMP written by gfx::EncodeBmp must read
 * back to its own pixels, and a PNG header claiming too many pixels is refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/image.h"
#include "support/package_fixture.h"

namespace {

// Reads a texture by name from data/art/textures under the compile-time GORVANE_SOURCE_DIR, so the
// tests do not depend on the working directory.
std::vector<u8> DataFile(const std::string& name) {
    return package_fixture::ReadFile(std::string(GORVANE_SOURCE_DIR) + "/data/art/textures/" +
                                     name);
}

// The error pointer defaults to null, so callers that only need the result can leave it out.
bool Decode(const std::vector<u8>& bytes, gfx::Image& image, std::string* error = nullptr) {
    return gfx::DecodeImage(bytes.data(), bytes.size(), image, error);
}

TEST(GfxImageTest, TheGeneratedDdsFilesDecodeAsCubeVolumeAndAlphaTexture) {
    struct Case {
        const char* file;
        gfx::ImageKind kind;
        i32 width, height, depth;
    };
    // Each file is a different kind: a cube of six 128-square faces, a 32-cube volume, and a flat
    // 64-square picture with alpha.
    const Case cases[] = {{"grassenvmap512.dds", gfx::ImageKind::Cube, 128, 128, 1},
                          {"noise.dds", gfx::ImageKind::Volume, 32, 32, 32},
                          {"smoke.dds", gfx::ImageKind::Texture2D, 64, 64, 1}};
    for (const Case& c : cases) {
        gfx::Image image;
        std::string error;
        ASSERT_TRUE(Decode(DataFile(c.file), image, &error)) << c.file << ": " << error;
        EXPECT_EQ(image.kind, c.kind) << c.file;
        EXPECT_EQ(image.width, c.width) << c.file;
        EXPECT_EQ(image.height, c.height) << c.file;
        EXPECT_EQ(image.depth, c.depth) << c.file;
        // The buffer must hold exactly Layers() layers of LayerBytes() each, with no bytes missing
        // or left over.
        EXPECT_EQ(image.pixels.size(), image.LayerBytes() * image.Layers()) << c.file;
    }
}

TEST(GfxImageTest, DdsChannelsComeOutAsRgba) {
    gfx::Image sky;
    ASSERT_TRUE(Decode(DataFile("grassenvmap512.dds"), sky));
    // +Y (face 2) looks at the zenith: blue above all; -Y (face 3) at the ground: opaque.
    const std::size_t centre = (64 * 128 + 64) * 4;
    // Skips faces 0 and 1 to reach the third face; blue above red there shows the channels were
    // not swapped.
    const u8* up = &sky.pixels[sky.LayerBytes() * 2 + centre];
    EXPECT_GT(up[2], up[0]);
    EXPECT_EQ(up[3], 255);

    gfx::Image noise;
    ASSERT_TRUE(Decode(DataFile("noise.dds"), noise));
    // Samples every 97th pixel. The step is a multiple of four, so i always lands on a pixel's
    // first byte, and a grey volume must repeat it in the next two bytes.
    for (std::size_t i = 0; i < noise.pixels.size(); i += 4 * 97) {
        EXPECT_EQ(noise.pixels[i], noise.pixels[i + 1]);
        EXPECT_EQ(noise.pixels[i], noise.pixels[i + 2]);
        EXPECT_EQ(noise.pixels[i + 3], 255);
    }

    gfx::Image smoke;
    ASSERT_TRUE(Decode(DataFile("smoke.dds"), smoke));
    EXPECT_EQ(smoke.pixels[3], 0);                        // a transparent corner
    // Alpha byte of the pixel at (32, 32), the middle of the 64-square picture.
    EXPECT_GT(smoke.pixels[(32 * 64 + 32) * 4 + 3], 150); // a dense middle
}

TEST(GfxImageTest, TruncatedGarbageAndCompressedDdsFilesFailWithoutACrash) {
    const std::vector<u8> good = DataFile("smoke.dds");
    // The corruptions below rewrite bytes up to 127, so the file must be longer than its 4-byte
    // magic and 124-byte header.
    ASSERT_GT(good.size(), 128u);
    std::vector<std::vector<u8>> bad;
    for (const std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{4},
                                     std::size_t{100}, std::size_t{128}, good.size() - 1}) {
        // Six prefixes: empty, inside the magic, exactly the magic, inside the header, exactly the
        // header, and one byte short of the pixels.
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    }
    std::vector<u8> garbage = good;
    for (std::size_t i = 4; i < 128; ++i) {
        // Keeps the magic and fills the rest of the header with a varying pattern, so only the
        // header checks can reject it.
        garbage[i] = static_cast<u8>(i * 37);
    }
    bad.push_back(garbage);
    std::vector<u8> huge = good;
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF; // a height of four billion
    bad.push_back(huge);
    std::vector<u8> compressed = good;
    compressed[80] = 0x4; // a four-character code instead of plain colour
    std::copy_n("DXT5", 4, compressed.begin() + 84);
    bad.push_back(compressed);
    std::vector<u8> cube = DataFile("grassenvmap512.dds");
    // Removes one 128 × 128 face at four bytes per pixel from the end.
    cube.resize(cube.size() - 128 * 128 * 4); // the last face missing
    bad.push_back(cube);

    // A cube that also claims a depth: its faces stay flat, and its pixels are six faces.
    std::vector<u8> deepCube = DataFile("grassenvmap512.dds");
    deepCube[4 + 6] |= 0x80;   // the depth flag (0x800000) in its third byte
    deepCube[4 + 20] = 2;      // the depth
    deepCube[4 + 110] |= 0x20; // the volume flag (0x200000) in caps2's third byte
    gfx::Image flat;
    // The patched cube must still decode, so it is checked apart from the buffers that must fail.
    ASSERT_TRUE(gfx::DecodeDds(deepCube.data(), deepCube.size(), flat));
    EXPECT_EQ(flat.kind, gfx::ImageKind::Cube);
    EXPECT_EQ(flat.depth, 1);
    EXPECT_EQ(flat.pixels.size(), flat.LayerBytes() * 6);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        gfx::Image image;
        std::string error;
        // Every bad buffer must fail and leave a message; the index in the output names the one
        // that did not.
        EXPECT_FALSE(gfx::DecodeDds(bad[i].data(), bad[i].size(), image, &error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
}

TEST(GfxImageTest, ABmpWrittenHereDecodesToTheSamePixels) {
    const i32 width = 3; // rows need padding
    const i32 height = 2;
    const std::vector<u8> rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                                  10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
    const std::string bmp = gfx::EncodeBmp(rgba.data(), width, height);
    // A 54-byte header plus two rows. Each row holds three pixels of three bytes, 9 bytes padded
    // to 12.
    EXPECT_EQ(bmp.size(), 54u + 2u * 12u);
    gfx::Image image;
    ASSERT_TRUE(gfx::DecodeImage(reinterpret_cast<const u8*>(bmp.data()), bmp.size(), image));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    // Every alpha is 255, so an exact match also shows the bottom-up row order and BGR channel
    // order were undone.
    EXPECT_EQ(image.pixels, rgba);

    gfx::Image grid;
    ASSERT_TRUE(Decode(DataFile("grid.bmp"), grid));
    EXPECT_EQ(grid.width, 64);
}

// A few bytes claiming a vast picture are refused before anything is allocated for it.
TEST(GfxImageTest, APictureClaimingMorePixelsThanAllowedIsRefusedFromItsHeader) {
    // Width and height, each in the two bytes the reader takes: 8192 square, 20000 by 1,
    // 16384 by 2048.
    const std::pair<std::array<u8, 2>, std::array<u8, 2>> sizes[] = {
        {{0x20, 0x00}, {0x20, 0x00}}, {{0x4E, 0x20}, {0x00, 0x01}}, {{0x40, 0x00}, {0x08, 0x00}}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(int{w[0]});
        std::vector<u8> png = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,
                               13,   'I',  'H', 'D', 'R',  0,    0,    w[0], w[1], 0, 0,
                               h[0], h[1], 8,   6,   0,    0,    0,    0,    0,    0, 0};
        gfx::Image image;
        std::string error;
        EXPECT_FALSE(gfx::DecodeImage(png.data(), png.size(), image, &error));
        EXPECT_NE(error.find("too large"), std::string::npos) << error;
    }
}

// stb_image would read past the end of a BMP as black pixels: a cut one is refused.
TEST(GfxImageTest, ABmpCutShortIsRefused) {
    const std::vector<u8> grid = DataFile("grid.bmp");
    // A third of the file, all but its last byte, and a 60-byte stub must all give the same
    // truncation message.
    for (const std::size_t length : {grid.size() / 3, grid.size() - 1, std::size_t{60}}) {
        gfx::Image image;
        std::string error;
        EXPECT_FALSE(gfx::DecodeImage(grid.data(), length, image, &error)) << length;
        EXPECT_EQ(error, "BMP file is truncated") << length;
    }
    gfx::Image image;
    // The whole file still decodes, so the refusals above come from the length alone.
    EXPECT_TRUE(gfx::DecodeImage(grid.data(), grid.size(), image));
}

TEST(GfxImageTest, DataThatIsNoImageFails) {
    const std::vector<u8> text = {'h', 'e', 'l', 'l', 'o'};
    gfx::Image image;
    std::string error;
    EXPECT_FALSE(Decode(text, image, &error));
    EXPECT_FALSE(error.empty());
    // A null pointer with zero length must return false rather than read anything.
    EXPECT_FALSE(gfx::DecodeImage(nullptr, 0, image));
}

} // namespace
