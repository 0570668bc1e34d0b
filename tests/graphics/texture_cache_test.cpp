#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/texture_cache.h"
#include "platform/gfx/image.h"
#include "platform/system/file_report.h"
#include "support/package_fixture.h"

namespace {

std::string SmallBmp() {
    const std::vector<u8> rgba(4 * 4 * 4, 200);
    return gfx::EncodeBmp(rgba.data(), 4, 4);
}

std::string DataFile(const std::string& name) {
    const std::vector<u8> bytes =
        package_fixture::ReadFile(std::string(GORVANE_SOURCE_DIR) + "/data/art/textures/" + name);
    return {bytes.begin(), bytes.end()};
}

// A PNG header claiming 8192 by 8192 pixels, with no picture behind it.
std::string VastPng() {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const unsigned char header[] = {0, 0,    0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x20, 0, 0,
                                    0, 0x20, 0, 8,  6,   0,   0,   0,   0, 0, 0,    0};
    png.append(reinterpret_cast<const char*>(header), sizeof(header));
    return png;
}

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_package = package_fixture::MakePackage(
            m_folder.Path(), "art",
            {{"textures/wall.bmp", SmallBmp()},
             {"textures/grassenvmap512.dds", DataFile("grassenvmap512.dds")},
             {"noise.dds", DataFile("noise.dds")},
             {"broken.png", "not a png"},
             {"cut.dds", DataFile("noise.dds").substr(0, 4000)},
             {"vast.png", VastPng()}});
        ASSERT_FALSE(m_package.empty());
    }

    package_fixture::ScratchFolder m_folder;
    std::filesystem::path m_package;
};

// Asked for by many objects, or every frame by a particle system: a texture that cannot be
// had is said once, with why when the file is there, and not read again.
TEST_F(TextureCacheTest, ATextureThatCannotBeHadIsLoggedOnceAndNotReadAgain) {
    struct Case {
        const char* name;
        const char* reason; // "" when the package says it is missing
    } const cases[] = {
        {"assets/art/missing.png", ""},
        {"assets/art/broken.png", "assets/art/broken.png: "},
        {"assets/art/noise.dds", "assets/art/noise.dds: is not a flat texture"},
        {"assets/art/cut.dds", "assets/art/cut.dds: DDS file is truncated"},
        {"assets/art/vast.png", "assets/art/vast.png: image too large"},
    };
    sys::ForgetReportedFiles();
    TextureCache cache(m_package.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int call = 0; call < 2; ++call) {
            testing::internal::CaptureStdout();
            EXPECT_EQ(cache.Get(c.name), nullptr);
            const std::string out = testing::internal::GetCapturedStdout();
            if (call == 1) {
                EXPECT_TRUE(out.empty()) << out;
                continue;
            }
            EXPECT_NE(out.find(std::string("Failed to load ") + c.name + "\n"), std::string::npos)
                << out;
            EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        }
    }
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(TextureCacheTest, ATextureIsFoundByBaseNameDecodedOnceAndNotUploadedUntilUsed) {
    TextureCache cache(m_package.string());
    gfx::Texture* wall = cache.Get("assets/art/Wall.bmp");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Width(), 4);
    EXPECT_EQ(wall->Kind(), gfx::ImageKind::Texture2D);
    EXPECT_FALSE(wall->IsUploaded());
    EXPECT_EQ(wall->Levels(), 3u); // 4, 2, 1
    EXPECT_EQ(cache.Get("assets/art/Wall.bmp"), wall);
    EXPECT_EQ(cache.Size(), 1u);
}

// The bump map's alpha carries the gloss map's first channel, read at the nearest pixel when
// the gloss map is smaller or larger; without a gloss map the alpha is full, as an object
// without one shines.
TEST(GlossInAlphaTest, TheGlossMapsFirstChannelFillsTheBumpMapsAlpha) {
    const auto image = [](i32 width, i32 height, u8 first, u8 step) {
        gfx::Image out;
        out.width = width;
        out.height = height;
        out.pixels.assign(static_cast<std::size_t>(width * height) * 4, 0);
        for (i32 i = 0; i < width * height; ++i) {
            out.pixels[static_cast<std::size_t>(i) * 4] = static_cast<u8>(first + i * step);
            out.pixels[static_cast<std::size_t>(i) * 4 + 1] = 7;
            out.pixels[static_cast<std::size_t>(i) * 4 + 3] = 90;
        }
        return out;
    };
    const gfx::Image same = image(4, 4, 100, 1);
    const gfx::Image half = image(2, 2, 10, 10);
    const gfx::Image unread; // no pixels
    struct Case {
        const char* what;
        const gfx::Image* gloss;
        u8 corner, last; // alpha at (0, 0) and at (3, 3)
    } const cases[] = {
        {"same size", &same, 100, 115},
        {"half size: each gloss pixel under a 2x2 block", &half, 10, 40},
        {"no gloss map", nullptr, 255, 255},
        {"a gloss map without pixels", &unread, 255, 255},
    };
    for (const Case& c : cases) {
        gfx::Image bump = image(4, 4, 50, 2);
        PutGlossInAlpha(bump, c.gloss);
        EXPECT_EQ(bump.pixels[3], c.corner) << c.what;
        EXPECT_EQ(bump.pixels[15 * 4 + 3], c.last) << c.what;
        // The normal in the other channels stays.
        EXPECT_EQ(bump.pixels[15 * 4], 80) << c.what;
        EXPECT_EQ(bump.pixels[15 * 4 + 1], 7) << c.what;
    }
    gfx::Image cut = image(4, 4, 50, 2);
    cut.pixels.resize(8);
    PutGlossInAlpha(cut, &same); // fewer pixels than its size says: left alone
    EXPECT_EQ(cut.pixels[3], 90);
}

// A particle effect whose texture cannot be had is named with it: the first effect with the
// package's own line, each further effect once in a line of its own, and none of them again
// however often it is drawn. The file is read once.
TEST_F(TextureCacheTest, AParticleEffectWithoutItsTextureIsNamedWithIt) {
    sys::ForgetReportedFiles();
    TextureCache cache(m_package.string());
    const char* const kMissing = "assets/art/missing.png";
    const auto draw = [&](const char* effect) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(cache.Get(kMissing, "particle effect", effect), nullptr);
        return testing::internal::GetCapturedStdout();
    };
    std::string out = draw("explosion");
    EXPECT_NE(out.find("FilePackage: file not found in package: missing.png"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Failed to load assets/art/missing.png, the texture of particle effect "
                       "explosion\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(draw("explosion"), "");
    EXPECT_EQ(draw("smoke"),
              "Failed to load assets/art/missing.png, the texture of particle effect smoke\n");
    EXPECT_EQ(draw("smoke"), "");
    EXPECT_EQ(draw("explosion"), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(cache.Get(kMissing), nullptr);
    EXPECT_NE(cache.Get("assets/art/wall.bmp", "particle effect", "dust"), nullptr);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
}

// A bump map paired with its gloss map is one texture per pair; without the bump map there is
// none, and a gloss map that cannot be had is said once and leaves the bump map drawn alone.
TEST_F(TextureCacheTest, ABumpMapWithItsGlossMapIsOneTexturePerPair) {
    sys::ForgetReportedFiles();
    TextureCache cache(m_package.string());
    gfx::Texture* paired = cache.GetBumpWithGloss("assets/art/wall.bmp", "assets/art/wall.bmp");
    ASSERT_NE(paired, nullptr);
    EXPECT_EQ(paired->Width(), 4);
    EXPECT_EQ(cache.GetBumpWithGloss("assets/art/wall.bmp", "assets/art/wall.bmp"), paired);
    gfx::Texture* alone = cache.GetBumpWithGloss("assets/art/wall.bmp", "");
    ASSERT_NE(alone, nullptr);
    EXPECT_NE(alone, paired);
    EXPECT_NE(cache.Get("assets/art/wall.bmp"), paired);

    for (int call = 0; call < 2; ++call) {
        testing::internal::CaptureStdout();
        EXPECT_NE(cache.GetBumpWithGloss("assets/art/wall.bmp", "assets/art/broken.png"), nullptr);
        EXPECT_EQ(cache.GetBumpWithGloss("assets/art/missing.png", "assets/art/wall.bmp"), nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Failed to load assets/art/broken.png\n") != std::string::npos,
                  call == 0)
            << out;
        EXPECT_EQ(out.find("Failed to load assets/art/missing.png\n") != std::string::npos,
                  call == 0)
            << out;
    }
}

TEST_F(TextureCacheTest, TheCubeAndVolumeLoadersReadTheirFixedFiles) {
    const auto cube = LoadCubeTextureFromPackage(m_package.string());
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->Kind(), gfx::ImageKind::Cube);
    EXPECT_EQ(cube->Width(), 128);
    const auto volume = LoadVolumeTextureFromPackage(m_package.string());
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->Kind(), gfx::ImageKind::Volume);
    EXPECT_EQ(volume->Depth(), 32);
}

} // namespace
