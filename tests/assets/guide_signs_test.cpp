// What shows a new player what to do and what happens: each sign the tutorial and the story
// place is a mesh whose face carries a picture of a sign with writing on it (a yellow face,
// dark lines of letters one under another); the markers of the objectives are beams drawn
// with a texture of their own, visible through the fog; and the laser beam's mesh, stretched
// the way the renderer stretches it, shows its outside.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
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

struct Point {
    float x, y, z;
};

Point Minus(const Point& a, const Point& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Point Cross(const Point& a, const Point& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The points and triangles of a list of a text .X mesh that starts at `at`: a count, the
// entries ("x;y;z;," or "3;a,b,c;,"), then the next count and its entries.
struct XMeshLists {
    std::vector<Point> points;
    std::vector<std::array<int, 3>> triangles;
};

XMeshLists ReadLists(const std::string& text, std::size_t at) {
    XMeshLists lists;
    std::string rest = text.substr(at);
    for (char& c : rest) {
        if (c == ';' || c == ',') {
            c = ' ';
        }
    }
    std::istringstream in(rest);
    std::size_t count = 0;
    in >> count;
    for (std::size_t i = 0; i < count && in; ++i) {
        Point p{};
        in >> p.x >> p.y >> p.z;
        lists.points.push_back(p);
    }
    in >> count;
    for (std::size_t i = 0; i < count && in; ++i) {
        int corners = 0;
        std::array<int, 3> t{};
        in >> corners >> t[0] >> t[1] >> t[2];
        EXPECT_EQ(corners, 3);
        lists.triangles.push_back(t);
    }
    return lists;
}

// The renderer stretches the beam between its ends with the signed length as its x scale,
// which is negative: mirrored so, every triangle must face out of the box (wound as the
// renderer's front faces are, clockwise seen from outside, like the box meshes the content
// generator writes) and its normals must point out, or the beam shows its dark inside.
TEST(GuideSigns, TheLaserBeamStretchedWithANegativeLengthShowsItsOutside) {
    const std::string mesh = ReadPackaged("art", "assets/art/laser_beam.X");
    const std::size_t body = mesh.find('{', mesh.find("Mesh "));
    const std::size_t normals = mesh.find('{', mesh.find("MeshNormals"));
    ASSERT_NE(body, std::string::npos);
    ASSERT_NE(normals, std::string::npos);
    XMeshLists shape = ReadLists(mesh, body + 1);
    XMeshLists facing = ReadLists(mesh, normals + 1);
    ASSERT_FALSE(shape.triangles.empty());
    ASSERT_EQ(facing.triangles.size(), shape.triangles.size());
    for (Point& p : shape.points) {
        p.x = -p.x;
    }
    for (Point& n : facing.points) {
        n.x = -n.x;
    }
    for (std::size_t i = 0; i < shape.triangles.size(); ++i) {
        SCOPED_TRACE("triangle " + std::to_string(i));
        const auto& t = shape.triangles[i];
        const Point& a = shape.points.at(static_cast<std::size_t>(t[0]));
        const Point& b = shape.points.at(static_cast<std::size_t>(t[1]));
        const Point& c = shape.points.at(static_cast<std::size_t>(t[2]));
        // The box is centred on the origin: its middle is outward from there.
        const Point middle{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        EXPECT_GT(Dot(Cross(Minus(b, a), Minus(c, a)), middle), 0.0f) << "faces inwards";
        for (const int k : facing.triangles[i]) {
            EXPECT_GT(Dot(facing.points.at(static_cast<std::size_t>(k)), middle), 0.0f)
                << "a normal points inwards";
        }
    }
}

} // namespace
