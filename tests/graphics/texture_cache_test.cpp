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
