/*
 * Tests MeshCache over a package built in a scratch folder from small text .X meshes, a BMP
 * texture and two damaged copies of a game mesh. Each test makes its own cache with a texture
 * callback. The callback records every name asked for and returns a fixed non-null pointer only
 * for the wall bitmap. The tests check several things: a static mesh is recentred and bounded;
 * records are shared by name, with one numbering for static and animated meshes; materials and
 * textures are kept; and missing or unbuildable files are logged once, give empty records, take no
 * number, and neither end the program nor open a message box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/mesh_cache.h"
#include "graphics/start_error.h"
#include "platform/gfx/image.h"
#include "platform/gfx/mesh.h"
#include "platform/system/file_report.h"
#include "platform/system/message_box.h"
#include "support/broken_file.h"
#include "support/package_fixture.h"

namespace {

// A tetrahedron spanning (0,0,0) to (2,4,6); the first face red and untextured, the others
// naming a texture the package may or may not hold.
std::string Tetrahedron(const std::string& texture) {
    // Four vertices and four triangles. The material list gives face 0 material 0 and faces 1 to 3
    // material 1, the only material naming a texture; that name is spliced into the raw string.
    return R"(xof 0303txt 0032
Mesh Tetra {
 4; 0;0;0;, 2;0;0;, 0;4;0;, 0;0;6;;
 4; 3;0,2,1;, 3;0,1,3;, 3;0,3,2;, 3;1,2,3;;
 MeshMaterialList {
  2; 4; 0,1,1,1;;
  Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }
  Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { ")" +
           texture + R"("; } }
 }
}
)";
}

// A 4×4 image with every byte 200, encoded as BMP for the wall texture.
std::string SmallBmp() {
    const std::vector<u8> rgba(4 * 4 * 4, 200);
    return gfx::EncodeBmp(rgba.data(), 4, 4);
}

class MeshCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_package = package_fixture::MakePackage(
            m_folder.Path(), "art",
            {{"meshes/tetra.x", Tetrahedron("wall.bmp")},
             {"meshes/other.x", Tetrahedron("missing.png")},
             {"meshes/broken.x", "xof 0303txt 0032\nMesh B { 3; 0;0;0;, 1;0;0;, 0;1;0;; "
                                 "1; 3;0,1,1;; }\n"},
             {"meshes/cut.x", "xof 0303txt 0032\nMesh B { 3; 0;0;0;"},
             {"meshes/skin.x", "xof 0303txt 0032\nMesh S { 3; 0;0;0;, 1;0;0;, 0;1;0;; "
                               "1; 3;0,1,2;; SkinWeights { \"Bone\"; 1; 7; 1.0; "
                               "1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; } }\n"},
             {"meshes/far.x", "xof 0303txt 0032\nMesh F { 3; 0;0;0;, 1e30;0;0;, 0;1;0;; "
                              "1; 3;0,1,2;; }\n"},
             {"meshes/unfloat.x", "xof 0303txt 0032\nMesh N { 3; 0;0;0;, 1;0;0;, 0;1;0;; "
                                  "1; 3;0,1,2;; MeshTextureCoords { 3; 0;0;, 1e39;0;, 0;1;; } }\n"},
             // A normal index past any u32: read as a float, it once became an integer
             // out of its range.
             {"meshes/huge_normal_index.x",
              "xof 0303txt 0032\nMesh H { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
              "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1e20;; } }\n"},
             {"textures/wall.bmp", SmallBmp()},
             // The game's skinned citizen, broken either way.
             {"meshes/citizen_third.x",
              broken_file::BrokenGameFile("art/meshes/citizen.x", broken_file::Break::Third)},
             {"meshes/citizen_random.x",
              broken_file::BrokenGameFile("art/meshes/citizen.x", broken_file::Break::Random)}});
        // An empty path means the package could not be made, and no test can run without it.
        ASSERT_FALSE(m_package.empty());
    }

    // The callback appends every requested name in order and returns m_wall only for the wall
    // bitmap, null for any other, so the tests can tell a found texture from a missing one.
    MeshCache MakeCache() {
        return MeshCache(m_package.string(), [this](const std::string& name) -> gfx::Texture* {
            m_texture_requests.push_back(name);
            return name == "assets/art/wall.bmp" ? m_wall : nullptr;
        });
    }

    package_fixture::ScratchFolder m_folder;
    std::filesystem::path m_package;
    std::vector<std::string> m_texture_requests;
    // Any non-null pointer will do: the cache only hands it on.
    int m_wall_stand_in = 0;
    gfx::Texture* m_wall = reinterpret_cast<gfx::Texture*>(&m_wall_stand_in);
};

TEST_F(MeshCacheTest, AStaticMeshIsRecentredOnItsBox) {
    MeshCache cache = MakeCache();
    const StaticMeshRecord record = cache.LoadStaticMesh("assets/art/tetra.x");
    ASSERT_NE(record.m_mesh, nullptr);
    // The file's box spans (0,0,0) to (2,4,6). Its centre (1,2,3) becomes the offset, so the box
    // becomes (-1,-2,-3) to (1,2,3).
    EXPECT_EQ(record.m_min.x, -1.0f);
    EXPECT_EQ(record.m_min.y, -2.0f);
    EXPECT_EQ(record.m_min.z, -3.0f);
    EXPECT_EQ(record.m_max.x, 1.0f);
    EXPECT_EQ(record.m_max.y, 2.0f);
    EXPECT_EQ(record.m_max.z, 3.0f);
    EXPECT_EQ(record.m_centre_offset.x, 1.0f);
    EXPECT_EQ(record.m_centre_offset.y, 2.0f);
    EXPECT_EQ(record.m_centre_offset.z, 3.0f);
    EXPECT_EQ(record.m_box.min.y, -2.0f);
    // Corner indices choose min or max per axis by bit; corner 7 has every bit set and so has z at
    // max.
    EXPECT_EQ(record.m_box.corners[7].z, 3.0f);
    EXPECT_EQ(record.m_box.corners[2].z, 3.0f); // bit 1: z from max
    EXPECT_EQ(record.m_box.corners[2].y, -2.0f);
    // The radius runs from the centre to a corner: sqrt(1² + 2² + 3²) = sqrt(14).
    EXPECT_FLOAT_EQ(record.m_sphere_radius, std::sqrt(1.0f + 4.0f + 9.0f));
    EXPECT_EQ(record.m_sphere_centre.x, 0.0f);
    // The first file vertex (0,0,0) now sits at minus the offset.
    bool moved = false;
    // Any vertex may be the moved one; the loop only needs one at (-1,-2,-3).
    for (u32 i = 0; i < record.m_mesh->VertexCount(); ++i) {
        const float* p = record.m_mesh->Vertices()[i].position;
        moved = moved || (p[0] == -1.0f && p[1] == -2.0f && p[2] == -3.0f);
    }
    EXPECT_TRUE(moved);
}

TEST_F(MeshCacheTest, NamesShareOneRecordAndNewMeshesTakeTheNextNumber) {
    MeshCache cache = MakeCache();
    const StaticMeshRecord first = cache.LoadStaticMesh("assets/art/tetra.x");
    const StaticMeshRecord again = cache.LoadStaticMesh("assets/art/tetra.x");
    // Loading the same file as animated makes a separate record with its own number.
    const AnimatedMeshRecord animated = cache.LoadAnimatedMesh("assets/art/tetra.x");
    const StaticMeshRecord other = cache.LoadStaticMesh("assets/art/other.x");
    EXPECT_EQ(first.m_mesh, again.m_mesh);
    EXPECT_EQ(first.m_record_number, 0u);
    EXPECT_EQ(again.m_record_number, 0u);
    EXPECT_EQ(animated.m_record_number, 1u); // one counter for both kinds
    EXPECT_EQ(other.m_record_number, 2u);

    // Unloading a name that was never loaded is accepted. After tetra.x is unloaded only other.x
    // is left as a static record, and reloading tetra.x takes the next number, 3, not its old 0.
    cache.UnloadMesh("assets/art/tetra.x");
    cache.UnloadMesh("assets/art/never-loaded.x");
    EXPECT_EQ(cache.StaticCount(), 1u);
    EXPECT_EQ(cache.LoadStaticMesh("assets/art/tetra.x").m_record_number, 3u);
}

TEST_F(MeshCacheTest, MaterialsKeepTheirDiffuseColourAndAMissingTextureIsNull) {
    MeshCache cache = MakeCache();
    const StaticMeshRecord textured = cache.LoadStaticMesh("assets/art/tetra.x");
    // Two materials give two subsets: subset 0 is the red untextured face, subset 1 the textured
    // ones.
    ASSERT_EQ(textured.m_subset_count, 2u);
    EXPECT_EQ(textured.m_materials[0].m_diffuse.x, 1.0f);
    EXPECT_EQ(textured.m_textures[0], nullptr);
    EXPECT_EQ(textured.m_textures[1], m_wall);
    const StaticMeshRecord missing = cache.LoadStaticMesh("assets/art/other.x");
    EXPECT_EQ(missing.m_textures[1], nullptr);
    EXPECT_EQ(missing.m_materials[1].m_diffuse.y, 1.0f);
    // One request for each textured material, in load order: wall.bmp for tetra.x, missing.png for
    // other.x.
    EXPECT_EQ(m_texture_requests,
              (std::vector<std::string>{"assets/art/wall.bmp", "assets/art/missing.png"}));
}

// Every object of a mesh asks for it: a file that cannot be had is said once and read once.
TEST_F(MeshCacheTest, AMissingFileIsLoggedOnceAndTakesNoNumber) {
    // Clears the list of files already reported, so the first failure below is printed even if an
    // earlier test reported the same file.
    sys::ForgetReportedFiles();
    MeshCache cache = MakeCache();
    for (int call = 0; call < 2; ++call) {
        testing::internal::CaptureStdout();
        const StaticMeshRecord record = cache.LoadStaticMesh("assets/art/nothing.x");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(record.m_mesh, nullptr);
        // The failure line appears on the first call only; the second call prints nothing.
        EXPECT_EQ(out.find("Failed to load assets/art/nothing.x\n") != std::string::npos, call == 0)
            << out;
    }
    testing::internal::CaptureStdout();
    // cut.x stops in the middle of its vertex list; the plain and instance loads together print
    // exactly two lines, and the output names the file.
    EXPECT_EQ(cache.LoadAnimatedMesh("assets/art/cut.x").m_root, nullptr); // unreadable text
    EXPECT_EQ(cache.LoadAnimatedMeshInstance("assets/art/cut.x").m_root, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_NE(out.find("assets/art/cut.x: "), std::string::npos) << out;
    // None of these failures took a record number or left a static record.
    EXPECT_EQ(cache.NextRecordNumber(), 0u);
    EXPECT_EQ(cache.StaticCount(), 0u);
}

// A mesh that cannot be built leaves its objects without a mesh and the game going: the
// reason is logged once with the file's name, and no message box ends the start.
TEST_F(MeshCacheTest, AMeshThatCannotBeBuiltIsLoggedAndDrawsNothing) {
    struct Case {
        const char* name;
        const char* reason;
        bool animated;
    } const cases[] = {
        {"assets/art/broken.x", "one vertex twice", false},
        {"assets/art/skin.x", "bad skin weights", true},
        {"assets/art/far.x", "lies too far out", false},
        {"assets/art/unfloat.x", "texture coordinate", false},
        {"assets/art/huge_normal_index.x", "", false},
        {"assets/art/citizen_third.x", "unexpected end of file", true},
        {"assets/art/citizen_random.x", "not an .X file", true},
    };
    std::vector<int> exits;
    // The exit hook and the message-box sink collect any attempt to end the program or show a box,
    // so the test can check that none happened.
    const ExitHook previous = SetGraphicsExitHook([&exits](int code) { exits.push_back(code); });
    std::vector<std::string> boxes;
    const sys::ScopedMessageBoxSink sink(
        [&boxes](const sys::MessageBoxRequest& box) { boxes.push_back(box.text); });
    sys::ForgetReportedFiles();
    MeshCache cache = MakeCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const bool empty = c.animated ? cache.LoadAnimatedMesh(c.name).m_root == nullptr
                                      : cache.LoadStaticMesh(c.name).m_mesh == nullptr;
        const std::string out = testing::internal::GetCapturedStdout();
        // An empty reason marks the one case expected to load.
        if (*c.reason == '\0') {
            // Normals that index past any vertex are made again from the faces.
            EXPECT_FALSE(empty);
            EXPECT_TRUE(out.empty()) << out;
            continue;
        }
        EXPECT_TRUE(empty);
        // Each failure is printed with the file's name followed by a colon, and contains its
        // reason text.
        EXPECT_NE(out.find(std::string(c.name) + ": "), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    }
    // Puts the previous exit hook back before the checks.
    SetGraphicsExitHook(previous);
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(boxes.empty());
    // Only huge_normal_index.x was built, so only one number was taken.
    EXPECT_EQ(cache.NextRecordNumber(), 1u);
}

} // namespace
