// The signs that tell a new player what to do: each sign the tutorial and the story place is
// a mesh whose face carries a picture of a sign with writing on it (a yellow face, dark
// lines of letters one under another), and the markers of the objectives are beams drawn
// with a texture of their own, visible through the fog.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <memory>
#include <string>
#include <vector>

#include "support/content_fixture.h"

namespace {

using content_test::BundledDefinitions;
using content_test::ReadPackaged;
using content_test::ValueOf;

struct Rgba {
    int r, g, b, a;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture Decode(const std::string& bytes) {
    Picture picture;
    int channels = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &picture.width, &picture.height,
                              &channels, 4),
        stbi_image_free);
    if (data == nullptr) {
        return {};
    }
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const stbi_uc* p = data.get() + 4 * i;
        picture.pixels.push_back({p[0], p[1], p[2], p[3]});
    }
    return picture;
}

// The one texture a sign's mesh names.
std::string SignTexture(const std::string& typeName) {
    const auto& definitions = BundledDefinitions().definitions;
    const auto type = definitions.find(typeName);
    if (type == definitions.end()) {
        ADD_FAILURE() << "no type " << typeName;
        return {};
    }
    const auto graphic = type->second.find(ComponentType::Graphic);
    if (graphic == type->second.end()) {
        ADD_FAILURE() << typeName << " has no graphic";
        return {};
    }
    const std::string mesh = ReadPackaged("art", ValueOf(graphic->second, "Mesh"));
    const std::size_t at = mesh.find("TextureFilename");
    const std::size_t open = mesh.find('"', at);
    const std::size_t close = mesh.find('"', open + 1);
    return at == std::string::npos ? std::string() : mesh.substr(open + 1, close - open - 1);
}

// The lines of writing in a band of columns: runs of pixel rows holding black or red letters
// (a rule across the whole band is no writing), apart from each other.
int InkLines(const Picture& picture, int x0, int x1) {
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < picture.height; ++y) {
        int ink = 0;
        for (int x = x0; x < x1; ++x) {
            const Rgba& p = picture.At(x, y);
            ink += (p.r < 90 && p.g < 90 && p.b < 90) || (p.r > 180 && p.g < 90 && p.b < 90);
        }
        const bool inked = ink >= 4 && ink < (x1 - x0) * 3 / 4;
        lines += inked && !inLine;
        inLine = inked;
    }
    return lines;
}

TEST(GuideSigns, EverySignShowsAYellowFaceWithLinesOfWriting) {
    const char* const kSigns[] = {
        // The tutorial's lessons, in the order the player meets them.
        "TutorialSignWalk", "TutorialSignPunch", "TutorialSignGrab", "TutorialSignJump",
        "TutorialSignLaser",
        // The story's barriers, each standing until the objectives before it are done.
        "CardboardCity_LeftMouse", "CardboardCity_RightMouse", "CardboardCity_Laser",
        "CardboardCity_GasStation"};
    std::vector<std::string> seen;
    for (const char* sign : kSigns) {
        SCOPED_TRACE(sign);
        const std::string texture = SignTexture(sign);
        ASSERT_FALSE(texture.empty());
        // Each sign says something of its own.
        for (const std::string& other : seen) {
            EXPECT_NE(other, texture);
        }
        seen.push_back(texture);
        const Picture picture = Decode(ReadPackaged("art", "assets/art/" + texture));
        ASSERT_GT(picture.width, 0);
        int yellow = 0;
        for (const Rgba& p : picture.pixels) {
            yellow += p.r > 200 && p.g > 160 && p.b < 100;
        }
        EXPECT_GT(yellow, static_cast<int>(picture.pixels.size()) / 2) << "not a yellow sign";
        // The right part holds the action, the key and the task: three lines at least.
        EXPECT_GE(InkLines(picture, picture.width * 2 / 5, picture.width - 8), 3);
    }
}

TEST(GuideSigns, ObjectiveMarkersAreBeamsSeenThroughTheFog) {
    for (const char* file : {"objective.txt", "objective_small.txt"}) {
        SCOPED_TRACE(file);
        const std::string definition = ReadPackaged("particles", file);
        EXPECT_NE(definition.find("TextureName = assets/art/beacon.png"), std::string::npos);
        // Upright quads, rising: a column of light.
        EXPECT_NE(definition.find("LockToUp = 1"), std::string::npos);
        EXPECT_NE(definition.find("RenderInFog = 1"), std::string::npos);
    }
    const Picture beam = Decode(ReadPackaged("art", "assets/art/beacon.png"));
    ASSERT_GT(beam.width, 0);
    // Taller than wide, bright along its middle and clear at its sides.
    EXPECT_GT(beam.height, beam.width);
    const Rgba& middle = beam.At(beam.width / 2, beam.height / 2);
    EXPECT_GT(middle.a, 200);
    EXPECT_LT(beam.At(0, beam.height / 2).a, 60);
    EXPECT_LT(beam.At(beam.width / 2, 0).a, 60);
}

} // namespace
