/*
 * Tests reading DirectX text .x files. gfx::XFile::Parse turns the text into a tree of named data
 * objects with numbers, strings, children and references, and Find and Resolve look them up.
 * gfx::BuildMesh makes one Mesh object into a LoadedMesh of materials, a gfx::Mesh with one
 * attribute-table subset per material, and bone weights. gfx::BuildFileMesh instead places every
 * mesh of the file by its frame transforms. The tests trace the sample text through each step: how
 * faces are fanned and sorted, how vertices split by normal, and how each malformed input is
 * refused by text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gfx/mesh.h"
#include "platform/gfx/x_file.h"
#include "platform/gfx/x_mesh.h"

namespace {

// A unit quad in the xz plane as one four-cornered face with two materials on two
// triangles after a second face, plus a template and a material given by reference.
const char* const kTwoMaterials = R"(xof 0303txt 0032
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x; FLOAT y; FLOAT z;
}
// a comment
Material Red {
 1.0;0.0;0.0;1.0;;
 5.0;
 0.0;0.0;0.0;;
 0.0;0.0;0.0;;
}
Frame Root {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
 Mesh Quad {
  5;
  0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;0.0;1.0;, 0.0;0.0;1.0;, 0.5;1.0;0.5;;
  2;
  3;0,4,1;,
  4;0,3,2,1;;
  MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 0.5;0.5;; }
  MeshMaterialList {
   2; 2; 1, 0;;
   { Red }
   Material Blue { 0.0;0.0;1.0;1.0;; 1.0; 0;0;0;; 0;0;0;; TextureFilename { "blue.png"; } }
  }
 }
}
)";

// Uses EXPECT rather than ASSERT so it can return a value; on a failed parse the returned file is
// empty, and the caller's own checks then fail.
gfx::XFile Parsed(const std::string& text) {
    gfx::XFile file;
    std::string error;
    EXPECT_TRUE(file.Parse(text, &error)) << error;
    return file;
}

TEST(XFileTest, ObjectsNamesNumbersStringsAndReferencesAreRead) {
    const gfx::XFile file = Parsed(kTwoMaterials);
    // Only Material Red and Frame Root are at the top level; the Mesh sits inside the frame.
    ASSERT_EQ(file.Objects().size(), 2u); // the template is skipped
    EXPECT_EQ(file.Objects()[0].type, "Material");
    // Four colour values, the power, then two colours of three: 4 + 1 + 3 + 3 = 11.
    EXPECT_EQ(file.Objects()[0].numbers.size(), 11u);
    // Find reaches Quad even though it is nested inside Frame Root.
    const gfx::XData* quad = file.Find("Quad");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->type, "Mesh");
    const gfx::XData* list = quad->Child("MeshMaterialList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->children.size(), 2u);
    // "{ Red }" is stored as a reference, not a copy, and Resolve returns the top-level Material
    // itself.
    EXPECT_TRUE(list->children[0].IsReference());
    EXPECT_EQ(file.Resolve(list->children[0]), &file.Objects()[0]);
    // The second child is the inline Material Blue; its TextureFilename's string has its quotes
    // removed.
    EXPECT_EQ(list->children[1].Child("TextureFilename")->strings.front(), "blue.png");
}

TEST(XFileTest, BrokenTextGivesAnErrorAndNoObjects) {
    const std::string text(kTwoMaterials);
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {text.substr(0, text.size() / 2), "cut in the middle"},
        {text.substr(0, text.size() - 3), "last brace missing"},
        {"xof 0303bin 0032 binary", "binary format"},
        {"hello", "no header"},
        {"xof 0303txt 0032\nMesh { \"open", "unterminated string"},
        {"xof 0303txt 0032\nMesh { 1; } }", "stray brace"},
        {"xof 0303txt 0032\n" + std::string(500, '{'), "brace soup"},
        {"xof 0303txt 0032\n" +
             [] {
                 // A thousand unclosed "Frame {" openings; the parse must end with an error rather
                 // than crash.
                 std::string deep;
                 for (int i = 0; i < 1000; ++i) {
                     deep += "Frame {";
                 }
                 return deep;
             }(),
         "nested deeper than any model"},
    };
    for (const auto& c : cases) {
        gfx::XFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(c.text, &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        // A failed parse leaves no objects, even when part of the text was read before the fault.
        EXPECT_TRUE(file.Objects().empty()) << c.why;
    }
}

TEST(XMeshTest, TwoMaterialsGiveTwoSubsetsInMaterialOrderAndTheQuadIsFanned) {
    const gfx::XFile file = Parsed(kTwoMaterials);
    gfx::LoadedMesh loaded;
    std::string error;
    // Frame Root's transform is not applied; BuildMesh works in the mesh's own file coordinates.
    ASSERT_TRUE(gfx::BuildMesh(file, *file.Find("Quad"), loaded, &error)) << error;
    ASSERT_EQ(loaded.materials.size(), 2u);
    EXPECT_EQ(loaded.materials[0].diffuse[0], 1.0f);
    EXPECT_EQ(loaded.materials[0].power, 5.0f);
    EXPECT_TRUE(loaded.materials[0].textureFile.empty());
    EXPECT_EQ(loaded.materials[1].diffuse[2], 1.0f);
    EXPECT_EQ(loaded.materials[1].textureFile, "blue.png");

    const gfx::Mesh& mesh = *loaded.mesh;
    // Face count is in triangles: the three-cornered face plus the four-cornered one split in two.
    EXPECT_EQ(mesh.FaceCount(), 3u); // a triangle and a fanned quad
    EXPECT_EQ(mesh.SubsetCount(), 2u);
    const auto& table = mesh.AttributeTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].attributeId, 0u);
    EXPECT_EQ(table[0].faceStart, 0u);
    // The list "2; 2; 1, 0;;" gives the triangle material 1 and the quad material 0. Sorting by
    // material puts the quad's two triangles at faces 0 and 1, and the triangle at face 2.
    EXPECT_EQ(table[0].faceCount, 2u); // the quad, material 0, now first
    EXPECT_EQ(table[1].attributeId, 1u);
    EXPECT_EQ(table[1].faceStart, 2u);
    EXPECT_EQ(table[1].faceCount, 1u);
    // The fan keeps the first corner: (0,3,2) and (0,2,1) in file vertex numbers.
    const gfx::ObjectVertex* v = mesh.Vertices();
    const u32* index = mesh.Indices();
    // File vertices 0, 3, 2 and 1 are (0,0,0), (0,0,1), (1,0,1) and (1,0,0). So the fan gives
    // (0,3,2) and then (0,2,1).
    const float expected[2][3][3] = {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}},
                                     {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}}};
    for (int face = 0; face < 2; ++face) {
        for (int corner = 0; corner < 3; ++corner) {
            for (int axis = 0; axis < 3; ++axis) {
                // Positions are read through the index buffer because the built vertex order need
                // not match the file's.
                EXPECT_EQ(v[index[face * 3 + corner]].position[axis], expected[face][corner][axis]);
            }
        }
    }
}

TEST(XMeshTest, NormalsWithoutAFileListAreSmoothAndTangentsFollowTheTextureAxes) {
    const gfx::XFile file = Parsed(kTwoMaterials);
    gfx::LoadedMesh loaded;
    ASSERT_TRUE(gfx::BuildMesh(file, *file.Find("Quad"), loaded));
    const gfx::Mesh& mesh = *loaded.mesh;
    for (u32 i = 0; i < mesh.VertexCount(); ++i) {
        const gfx::ObjectVertex& vertex = mesh.Vertices()[i];
        const float* n = vertex.normal;
        // Every smoothed normal must be unit length, including those shared by the tilted triangle
        // and the flat quad.
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5f);
        // Clockwise seen from above: the flat quad's corners face up.
        if (vertex.position[1] == 0.0f && vertex.position[0] == 1.0f &&
            vertex.position[2] == 1.0f) {
            EXPECT_NEAR(n[1], 1.0f, 1e-5f);
            EXPECT_NEAR(vertex.tangent[0], 1.0f, 1e-5f);  // u grows along x
            EXPECT_NEAR(vertex.binormal[2], 1.0f, 1e-5f); // v grows along z
        }
    }
}

TEST(XMeshTest, BadFacesAreReportedAsText) {
    const struct {
        const char* faces;
        const char* expected;
    } cases[] = {
        {"1; 3;0,1,7;;", "out of range"},
        {"1; 3;0,1,1;;", "one vertex twice"},
        {"1; 2;0,1;;", "fewer than three"},
        {"2; 3;0,1,2;;", "cut short"},
    };
    for (const auto& c : cases) {
        // Three vertices; each case supplies the face list, giving a bad index, a repeated corner,
        // a two-corner face, or two faces declared with one given.
        const std::string text =
            std::string("xof 0303txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;0;1;; ") + c.faces +
            " }\n";
        const gfx::XFile file = Parsed(text);
        gfx::LoadedMesh loaded;
        std::string error;
        EXPECT_FALSE(gfx::BuildMesh(file, file.Objects()[0], loaded, &error)) << c.faces;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The message must also name the mesh by type and name, so a file with many meshes points
        // at the right one.
        EXPECT_NE(error.find("Mesh M"), std::string::npos) << error;
    }
}

// Numbers of a file become floats and indices only when they fit: a float past any float, an
// index past any integer and a fraction where an index belongs are each an error of the mesh,
// or normals made anew from the faces. (The text knows no nan or inf: they do not read.)
TEST(XMeshTest, NumbersThatDoNotFitTheirTypeAreErrorsNotConversions) {
    // A valid three-vertex mesh with one face, split into parts so each case can swap in one bad
    // number.
    const std::string head = "xof 0303txt 0032\nMesh M { ";
    const std::string points = "3; 0;0;0;, 1;0;0;, 0;0;1;; ";
    const std::string face = "1; 3;0,1,2;; ";
    const struct {
        std::string text;
        const char* expected; // "" when the mesh builds
    } cases[] = {
        {head + "3; 0;0;0;, 1e300;0;0;, 0;0;1;; " + face + "}", "too far out"},
        {head + "3; 0;0;0;, 1e39;0;0;, 0;0;1;; " + face + "}", "too far out"},
        {head + points + "1; 3;0,1,1.5;; }", "out of range"},
        {head + points + "1; 3;0,1,5e9;; }", "out of range"},
        {head + points + "1e40; 3;0,1,2;; }", "cut short"},
        {head + points + face + "MeshTextureCoords { 3; 0;0;, 1;1e39;, 0;1;; } }",
         "texture coordinate"},
        {head + points + face +
             "MeshMaterialList { 1; 1; 5e12;; Material { 1;1;1;1;; 0; "
             "0;0;0;; 0;0;0;; } } }",
         "material it does not have"},
        {head + points + face +
             "MeshMaterialList { 1; 1; 0;; Material { 1e39;1;1;1;; 0; "
             "0;0;0;; 0;0;0;; } } }",
         "material value"},
        {head + points + face +
             "SkinWeights { \"B\"; 1; 0; -1e39; "
             "1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; } }",
         "bad skin weights"},
        {head + points + face +
             "SkinWeights { \"B\"; 1; 4e9; 1; "
             "1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; } }",
         "bad skin weights"},
        // One past the last vertex.
        {head + points + face +
             "SkinWeights { \"B\"; 1; 3; 1; "
             "1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; } }",
         "bad skin weights"},
        // Normal indices out of range, whole or not, give normals made from the faces.
        {head + points + face + "MeshNormals { 1; 0;1;0;; 1; 3;0,0,1e20;; } }", ""},
        {head + points + face + "MeshNormals { 1; 0;1;0;; 1; 3;0,0,0.5;; } }", ""},
        {head + points + face + "MeshNormals { 1; 0;1e300;0;; 1; 3;0,0,0;; } }", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const gfx::XFile file = Parsed(c.text);
        gfx::LoadedMesh loaded;
        std::string error;
        // Objects()[0] is the mesh itself, since these texts have no template or top-level
        // material.
        const bool built = gfx::BuildMesh(file, file.Objects()[0], loaded, &error);
        // An empty expected text marks inputs that must still build: bad normal data is dropped,
        // and normals are made from the faces.
        if (*c.expected == '\0') {
            ASSERT_TRUE(built) << error;
            for (u32 v = 0; v < loaded.mesh->VertexCount(); ++v) {
                // A dropped normal list must not leave infinite or undefined values behind; the y
                // component is the one checked.
                EXPECT_TRUE(std::isfinite(loaded.mesh->Vertices()[v].normal[1]));
            }
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // A frame whose transform is no float keeps the identity.
    const gfx::XFile framed =
        Parsed("xof 0303txt 0032\nFrame F { FrameTransformMatrix { 1e300,0,0,0,0,1,0,0,0,0,1,0,"
               "0,0,0,1;; } Mesh M { " +
               points + face + "} }");
    // A frame transform with 1e300 cannot be a float, so BuildFileMesh keeps the identity for it
    // instead of failing.
    gfx::LoadedMesh merged;
    std::string error;
    ASSERT_TRUE(gfx::BuildFileMesh(framed, merged, &error)) << error;
    // File vertex 1 sits at x = 1, and it stays there only if the bad matrix was replaced by the
    // identity.
    EXPECT_EQ(merged.mesh->Vertices()[1].position[0], 1.0f);
}

TEST(XMeshTest, AFileMeshIsPlacedByItsFramesAndSkinWeightsFollowSplitVertices) {
    // The matrices use a row-vector layout with the translation in the last row. Inner doubles and
    // moves up by 5; Outer moves by 10 along x.
    const gfx::XFile file = Parsed(R"(xof 0303txt 0032
Frame Outer {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
 Frame Inner {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,5,0,1;; }
  Mesh Tri {
   3; 0;0;0;, 1;0;0;, 0;0;1;;
   2; 3;0,2,1;, 3;0,1,2;;
   MeshNormals { 2; 0;1;0;, 0;-1;0;; 2; 3;0,0,0;, 3;1,1,1;; }
   SkinWeights { "Bone"; 2; 0, 2; 0.25, 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  }
 }
}
)");
    gfx::LoadedMesh placed;
    // BuildFileMesh applies Inner's transform and then Outer's to each vertex of Tri.
    ASSERT_TRUE(gfx::BuildFileMesh(file, placed));
    // Inner then outer: (1,0,0) -> (2,5,0) -> (12,5,0).
    bool found = false;
    for (u32 i = 0; i < placed.mesh->VertexCount(); ++i) {
        const float* p = placed.mesh->Vertices()[i].position;
        found = found || (p[0] == 12.0f && p[1] == 5.0f && p[2] == 0.0f);
    }
    EXPECT_TRUE(found);
    // A mesh merged from frames carries no bones, even though Tri has SkinWeights.
    EXPECT_TRUE(placed.bones.empty());

    gfx::LoadedMesh skinned;
    // BuildMesh on Tri alone keeps its skin weights, and its positions stay in file coordinates as
    // the checks below rely on.
    ASSERT_TRUE(gfx::BuildMesh(file, *file.Find("Tri"), skinned));
    ASSERT_EQ(skinned.bones.size(), 1u);
    EXPECT_EQ(skinned.bones[0].frame, "Bone");
    // Each file vertex appears once with each of its two normals: both copies carry its
    // weight.
    ASSERT_EQ(skinned.mesh->VertexCount(), 6u);
    // The weights name file vertices 0 and 2; each has two copies, so there are four entries.
    ASSERT_EQ(skinned.bones[0].vertices.size(), 4u);
    for (std::size_t i = 0; i < skinned.bones[0].vertices.size(); ++i) {
        const float* p = skinned.mesh->Vertices()[skinned.bones[0].vertices[i]].position;
        const float weight = skinned.bones[0].weights[i];
        // Vertex 0 at the origin carries 0.25 and vertex 2 at z = 1 carries 1.0, wherever the
        // split copies ended up.
        EXPECT_TRUE((p[0] == 0.0f && p[2] == 0.0f && weight == 0.25f) ||
                    (p[2] == 1.0f && weight == 1.0f));
    }
}

TEST(XMeshTest, ACloneIsIndependentAndALockMarksTheMeshChanged) {
    const gfx::XFile file = Parsed(kTwoMaterials);
    gfx::LoadedMesh loaded;
    ASSERT_TRUE(gfx::BuildMesh(file, *file.Find("Quad"), loaded));
    // The clone gets its own vertex and attribute data; writing to it must leave the original
    // untouched.
    const auto clone = loaded.mesh->Clone();
    clone->LockVertices()[0].position[0] = 42.0f;
    clone->UnlockVertices();
    // Only the locked and written clone is checked for the changed mark, after UnlockVertices.
    EXPECT_TRUE(clone->IsDirty());
    EXPECT_NE(loaded.mesh->Vertices()[0].position[0], 42.0f);
    EXPECT_EQ(clone->AttributeTable().size(), loaded.mesh->AttributeTable().size());
}

} // namespace
