// The bundled meshes and the maps their graphics name, read as the game reads them: every .X
// file builds whole, with unit normals and a tangent frame at each corner; the faces of a
// bump-mapped mesh are mapped (no face squeezed to a point of its texture, which would leave
// it without a tangent); the bump and specular maps are what their names say; the object
// types of the levels carry both maps; and each mesh fills the body it is drawn for.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/mesh.h"
#include "platform/gfx/x_file.h"
#include "platform/gfx/x_mesh.h"
#include "support/content_fixture.h"

namespace {

using content_test::BundledDefinitions;
using content_test::PackagedWithExtension;
using content_test::ReadPackaged;
using content_test::ValueOf;

float Length(const float* v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

float Dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The packaged mesh built as the static mesh cache builds it (every frame's mesh in place),
// or an empty result with the reader's complaint.
struct Built {
    gfx::LoadedMesh mesh;
    std::string error;
};

Built BuildPackaged(const std::string& name) {
    Built built;
    gfx::XFile file;
    if (!file.Parse(ReadPackaged("art", name), &built.error)) {
        return built;
    }
    gfx::BuildFileMesh(file, built.mesh, &built.error);
    return built;
}

// The meshes of the graphics that name a bump map, lowercased as the package keeps them.
std::set<std::string> BumpMappedMeshes() {
    std::set<std::string> meshes;
    for (const auto& [type, components] : BundledDefinitions().definitions) {
        const auto [first, last] = components.equal_range(ComponentType::Graphic);
        for (auto it = first; it != last; ++it) {
            if (!ValueOf(it->second, "Bump Map").empty()) {
                meshes.insert(kzp::LowerCase(FilePackage::SplitPath(ValueOf(it->second, "Mesh"))));
            }
        }
    }
    return meshes;
}

TEST(MeshFiles, EveryMeshBuildsWithUnitNormalsAndATangentFrameAtEachCorner) {
    const std::vector<std::string> names = PackagedWithExtension("art", ".x");
    ASSERT_GT(names.size(), 40u);
    const std::set<std::string> bumpMapped = BumpMappedMeshes();
    for (const std::string& name : names) {
        const Built built = BuildPackaged(name);
        ASSERT_NE(built.mesh.mesh, nullptr) << name << ": " << built.error;
        EXPECT_EQ(built.error, "") << name;
        const gfx::Mesh& mesh = *built.mesh.mesh;
        EXPECT_GT(mesh.FaceCount(), 0u) << name;
        int bent = 0;
        for (u32 i = 0; i < mesh.VertexCount(); ++i) {
            const gfx::ObjectVertex& v = mesh.Vertices()[i];
            const bool frame = std::fabs(Length(v.normal) - 1.0f) < 0.01f &&
                               std::fabs(Length(v.tangent) - 1.0f) < 0.01f &&
                               std::fabs(Length(v.binormal) - 1.0f) < 0.01f &&
                               std::fabs(Dot(v.normal, v.tangent)) < 0.01f &&
                               std::fabs(Dot(v.normal, v.binormal)) < 0.01f &&
                               std::isfinite(v.uv[0]) && std::isfinite(v.uv[1]);
            bent += frame ? 0 : 1;
        }
        EXPECT_EQ(bent, 0) << name << ": corners without a unit normal and tangent frame";
        if (bumpMapped.count(name) == 0) {
            continue;
        }
        // Every face of a bump-mapped mesh spans some of its texture.
        int unmapped = 0;
        for (u32 f = 0; f < mesh.FaceCount(); ++f) {
            const u32* corner = mesh.Indices() + 3 * f;
            const float* a = mesh.Vertices()[corner[0]].uv;
            const float* b = mesh.Vertices()[corner[1]].uv;
            const float* c = mesh.Vertices()[corner[2]].uv;
            const float area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
            unmapped += std::fabs(area) < 1e-9f ? 1 : 0;
        }
        EXPECT_EQ(unmapped, 0) << name << ": faces squeezed to a line of the texture";
    }
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

Pixels Decode(const std::string& name) {
    Pixels p;
    const std::string bytes = ReadPackaged("art", name);
    int channels = 0;
    stbi_uc* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 4);
    if (data != nullptr) {
        p.rgba.assign(data, data + std::size_t(p.width) * p.height * 4);
        stbi_image_free(data);
    }
    return p;
}

TEST(MeshFiles, BumpMapsAreTangentNormalsAndSpecularMapsAreGrey) {
    std::set<std::string> bumps;
    std::set<std::string> speculars;
    for (const auto& [type, components] : BundledDefinitions().definitions) {
        const auto [first, last] = components.equal_range(ComponentType::Graphic);
        for (auto it = first; it != last; ++it) {
            if (!ValueOf(it->second, "Bump Map").empty()) {
                bumps.insert(ValueOf(it->second, "Bump Map"));
            }
            if (!ValueOf(it->second, "Specular Map").empty()) {
                speculars.insert(ValueOf(it->second, "Specular Map"));
            }
        }
    }
    ASSERT_FALSE(bumps.empty());
    for (const std::string& name : bumps) {
        const Pixels p = Decode(name);
        ASSERT_FALSE(p.rgba.empty()) << name;
        // Mostly facing out of the surface (blue), tilting as much one way as the other.
        double x = 0.0, y = 0.0, z = 0.0;
        for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
            x += p.rgba[i] / 127.5 - 1.0;
            y += p.rgba[i + 1] / 127.5 - 1.0;
            z += p.rgba[i + 2] / 127.5 - 1.0;
        }
        const double n = static_cast<double>(p.rgba.size() / 4);
        EXPECT_GT(z / n, 0.9) << name;
        EXPECT_LT(std::fabs(x / n), 0.05) << name;
        EXPECT_LT(std::fabs(y / n), 0.05) << name;
        EXPECT_GE(p.width, 512) << name;
    }
    for (const std::string& name : speculars) {
        const Pixels p = Decode(name);
        ASSERT_FALSE(p.rgba.empty()) << name;
        int coloured = 0;
        for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
            coloured += p.rgba[i] != p.rgba[i + 1] || p.rgba[i] != p.rgba[i + 2] ? 1 : 0;
        }
        EXPECT_EQ(coloured, 0) << name;
        EXPECT_GE(p.width, 512) << name;
    }
}

// Graphics that draw without the maps, and why.
const std::map<std::string, std::string>& Unmapped() {
    static const std::map<std::string, std::string> unmapped = {
        {"DUMMY", "the level editor's stand-in"},
        {"Group", "the level editor's group marker"},
        {"Tiny", "no level places it"},
        {"LaserBeam", "a beam of light"},
        {"LaserPulse", "a bolt of light"},
        {"LaserPulseSmall", "a bolt of light"},
        {"Drive-In Screen", "its panel shows the menu's video over the whole texture"},
    };
    return unmapped;
}

TEST(MeshFiles, EveryObjectTypeWithAGraphicNamesBumpAndSpecularMaps) {
    int checked = 0;
    for (const auto& [type, components] : BundledDefinitions().definitions) {
        if (Unmapped().count(type) != 0) {
            continue;
        }
        const auto [first, last] = components.equal_range(ComponentType::Graphic);
        for (auto it = first; it != last; ++it) {
            EXPECT_NE(ValueOf(it->second, "Bump Map"), "") << type;
            EXPECT_NE(ValueOf(it->second, "Specular Map"), "") << type;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

// The box of the mesh as the renderer centres it: its half sizes.
std::array<float, 3> HalfSizes(const gfx::Mesh& mesh) {
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    for (u32 i = 0; i < mesh.VertexCount(); ++i) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], mesh.Vertices()[i].position[a]);
            hi[a] = std::max(hi[a], mesh.Vertices()[i].position[a]);
        }
    }
    return {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
}

// What sticks out of a body beyond its box, by type: a unit's rotor, a lamp's arms, a gun.
const std::map<std::string, std::array<float, 3>>& Overhangs() {
    static const std::map<std::string, std::array<float, 3>> overhangs = {
        {"AI-Fly-Helicopter", {4.6f, 0.3f, 1.6f}},
        {"LightPost", {2.9f, 0.2f, 0.2f}},
        {"AI-Ground-Tank", {0.1f, 0.1f, 0.6f}},
        {"AI-Ground-Tank-Swarm", {0.1f, 0.1f, 0.6f}},
        {"AI-Ground-TankObjective", {0.1f, 0.1f, 0.6f}},
        {"AI-Ground-TankGuard", {0.1f, 0.1f, 0.6f}},
        {"AI-Fly-Transport", {0.1f, 0.1f, 0.7f}},
    };
    return overhangs;
}

// The robot's parts, the buildings and the ground units: each mesh's box is its body's box,
// so the rig turns the parts about their joints, the objective markers sit on the roofs and
// nothing stands in the street unseen. (The flyers' and the bosses' bodies are placed by
// their code, not by their meshes.)
TEST(MeshFiles, EachMeshFillsTheBodyItIsDrawnFor) {
    const std::vector<std::string> prefixes = {
        "Robot",           "FakeRobot", "Building",    "AI-Ground",     "SmokeStack",
        "LightPost",       "Coil",      "GateBlocker", "CardboardCity", "AI-Fly-Helicopter",
        "AI-Fly-Transport"};
    int checked = 0;
    for (const auto& [type, components] : BundledDefinitions().definitions) {
        const bool listed =
            std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const std::string& p) { return type.rfind(p, 0) == 0; });
        const auto graphic = components.find(ComponentType::Graphic);
        const auto body = components.find(ComponentType::Physics);
        if (!listed || graphic == components.end() || body == components.end() ||
            ValueOf(body->second, "Collision Mesh") != "false") {
            continue;
        }
        const Built built =
            BuildPackaged(kzp::LowerCase(FilePackage::SplitPath(ValueOf(graphic->second, "Mesh"))));
        ASSERT_NE(built.mesh.mesh, nullptr) << type;
        const std::array<float, 3> mesh = HalfSizes(*built.mesh.mesh);
        const float box[3] = {std::stof(ValueOf(body->second, "OBB.e.x")),
                              std::stof(ValueOf(body->second, "OBB.e.y")),
                              std::stof(ValueOf(body->second, "OBB.e.z"))};
        const auto over = Overhangs().find(type);
        for (int a = 0; a < 3; ++a) {
            const float allowed = over != Overhangs().end() ? over->second[a] : 0.0f;
            // Within a tenth (and half a unit, for small parts) of the body's size.
            const float slack = std::max(0.1f * box[a], 0.5f);
            EXPECT_GT(mesh[a], box[a] - slack) << type << " axis " << a;
            EXPECT_LT(mesh[a], box[a] + slack + allowed) << type << " axis " << a;
        }
        ++checked;
    }
    EXPECT_GT(checked, 25);
}

} // namespace
