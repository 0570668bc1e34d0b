// Meshes with frame hierarchies, skin weights and animation sets, written as text .X files,
// and the two unit shapes the renderer draws over collision shapes. Included by
// make_content.cpp after its box geometry and mesh writer.
#pragma once

// One frame of a hierarchy: its parent (-1 for the root's children) and its place in the
// parent's space.
struct BoneFrame {
    const char* name;
    int parent;
    Vec3 position;
};

// A box that moves with one frame; its centre is in model space.
struct BonePart {
    Part box;
    int bone;
};

// One frame turning about an axis: (tick, angle) keys, about the frame's own place.
struct Turn {
    int bone;
    Vec3 axis;
    std::vector<std::pair<int, float>> keys;
};

struct AnimSet {
    const char* name;
    std::vector<Turn> turns;
};

struct AnimatedMesh {
    const char* name;
    std::vector<Material> materials;
    std::vector<BoneFrame> bones;
    // Each bone's shape in model space (empty for a bone without one).
    std::vector<Geometry> shapes;
    // Skinned: one mesh on the root frame weighted to the bones. Otherwise each frame
    // holds a mesh of its own shape.
    bool skinned;
    std::vector<AnimSet> sets;
};

// A mesh of boxes, each moving with one bone, or of shapes a function gives per bone.
struct LegacyAnimatedMesh {
    const char* name;
    std::vector<Material> materials;
    std::vector<BoneFrame> bones;
    std::vector<BonePart> parts;
    bool skinned;
    std::vector<AnimSet> sets;
    std::function<Geometry(int bone)> shape = nullptr;
};

// Shapes for bones made of plain boxes.
std::vector<Geometry> BoxShapes(const std::vector<BonePart>& parts, std::size_t bones) {
    std::vector<Geometry> shapes(bones);
    for (std::size_t bone = 0; bone < bones; ++bone) {
        std::vector<Part> own;
        for (const BonePart& part : parts) {
            if (part.bone == static_cast<int>(bone)) {
                own.push_back(part.box);
            }
        }
        if (!own.empty()) {
            shapes[bone] = BoxGeometry(own, 10.0f);
        }
    }
    return shapes;
}

Vec3 BoneWorldPosition(const std::vector<BoneFrame>& bones, int bone) {
    Vec3 sum{0, 0, 0};
    for (int b = bone; b >= 0; b = bones[b].parent) {
        sum = {sum.x + bones[b].position.x, sum.y + bones[b].position.y,
               sum.z + bones[b].position.z};
    }
    return sum;
}

AnimatedMesh FromLegacy(const LegacyAnimatedMesh& old) {
    AnimatedMesh mesh{old.name,    old.materials, old.bones, BoxShapes(old.parts, old.bones.size()),
                      old.skinned, old.sets};
    if (old.shape) {
        for (std::size_t bone = 0; bone < old.bones.size(); ++bone) {
            // The function gives the shape in the frame's own space.
            Geometry g = old.shape(static_cast<int>(bone));
            const Vec3 at = BoneWorldPosition(old.bones, static_cast<int>(bone));
            for (Vec3& p : g.positions) {
                p = {p.x + at.x, p.y + at.y, p.z + at.z};
            }
            mesh.shapes[bone] = g;
        }
    }
    return mesh;
}

// Ticks of the animation keys per second, as the animation library reads them.
constexpr int kTicksPerSecond = 3600;

Vec3 BoneWorldPosition(const AnimatedMesh& mesh, int bone) {
    return BoneWorldPosition(mesh.bones, bone);
}

// Row-vector matrix: rotation by angle about the unit axis, then the translation.
std::array<float, 16> TurnMatrix(Vec3 axis, float angle, Vec3 position) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
            position.x,        position.y,        position.z,        1};
}

void WriteMatrix(std::FILE* file, const std::array<float, 16>& m) {
    for (int i = 0; i < 16; ++i) {
        std::fprintf(file, "%f%s", m[i], i < 15 ? "," : "");
    }
}

void WriteAnimatedMesh(const fs::path& folder, const AnimatedMesh& mesh) {
    fs::create_directories(folder);
    const fs::path path = folder / (std::string(mesh.name) + ".x");
    std::FILE* file = std::fopen(path.string().c_str(), "w");
    if (file == nullptr) {
        Fail("cannot write " + path.string());
    }
    if (mesh.shapes.size() != mesh.bones.size()) {
        Fail(std::string(mesh.name) + ": one shape a bone");
    }
    std::function<void(int, int)> writeFrame = [&](int bone, int depth) {
        const std::string indent(static_cast<std::size_t>(depth), ' ');
        const BoneFrame& frame = mesh.bones[bone];
        std::fprintf(file, "%sFrame %s {\n%s FrameTransformMatrix {\n%s  ", indent.c_str(),
                     frame.name, indent.c_str(), indent.c_str());
        WriteMatrix(file, TurnMatrix({0, 1, 0}, 0.0f, frame.position));
        std::fprintf(file, ";;\n%s }\n", indent.c_str());
        if (!mesh.skinned && !mesh.shapes[bone].positions.empty()) {
            // The frame's own shape in the frame's space.
            Geometry own = mesh.shapes[bone];
            const Vec3 at = BoneWorldPosition(mesh, bone);
            for (Vec3& p : own.positions) {
                p = {p.x - at.x, p.y - at.y, p.z - at.z};
            }
            WriteMeshObject(file, std::string(frame.name) + "Mesh", own, mesh.materials);
        }
        for (int child = 0; child < static_cast<int>(mesh.bones.size()); ++child) {
            if (mesh.bones[child].parent == bone) {
                writeFrame(child, depth + 1);
            }
        }
        std::fprintf(file, "%s}\n", indent.c_str());
    };

    std::fprintf(file, "xof 0303txt 0032\n\nFrame %s {\n FrameTransformMatrix {\n  %s\n }\n",
                 mesh.name, kIdentityMatrixText);
    for (int bone = 0; bone < static_cast<int>(mesh.bones.size()); ++bone) {
        if (mesh.bones[bone].parent < 0) {
            writeFrame(bone, 1);
        }
    }
    if (mesh.skinned) {
        // All shapes in one mesh; bone b moves the vertices of its shape.
        Builder all;
        std::vector<int> owner;
        for (std::size_t bone = 0; bone < mesh.shapes.size(); ++bone) {
            all.Append(mesh.shapes[bone]);
            owner.resize(all.g.positions.size(), static_cast<int>(bone));
        }
        WriteMeshObject(
            file, std::string(mesh.name) + "Skin", all.g, mesh.materials,
            [&](const std::vector<int>& positionOf) {
                for (int bone = 0; bone < static_cast<int>(mesh.bones.size()); ++bone) {
                    std::vector<int> vertices;
                    for (std::size_t v = 0; v < owner.size(); ++v) {
                        if (owner[v] == bone) {
                            vertices.push_back(positionOf[v]);
                        }
                    }
                    std::sort(vertices.begin(), vertices.end());
                    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
                    std::fprintf(file, "  SkinWeights {\n   \"%s\";\n   %zu;\n   ",
                                 mesh.bones[bone].name, vertices.size());
                    for (std::size_t i = 0; i < vertices.size(); ++i) {
                        std::fprintf(file, "%d%s", vertices[i], i + 1 < vertices.size() ? "," : "");
                    }
                    std::fputs(";\n   ", file);
                    for (std::size_t i = 0; i < vertices.size(); ++i) {
                        std::fprintf(file, "1.000000%s", i + 1 < vertices.size() ? "," : "");
                    }
                    const Vec3 at = BoneWorldPosition(mesh, bone);
                    std::fputs(";\n   ", file);
                    WriteMatrix(file, TurnMatrix({0, 1, 0}, 0.0f, {-at.x, -at.y, -at.z}));
                    std::fputs(";;\n  }\n", file);
                }
            },
            &owner);
    }
    std::fputs("}\n", file);

    for (const AnimSet& set : mesh.sets) {
        std::fprintf(file, "\nAnimationSet %s {\n", set.name);
        for (const Turn& turn : set.turns) {
            const BoneFrame& frame = mesh.bones[turn.bone];
            std::fprintf(file, " Animation {\n  { %s }\n  AnimationKey {\n   4;\n   %zu;\n",
                         frame.name, turn.keys.size());
            for (std::size_t k = 0; k < turn.keys.size(); ++k) {
                std::fprintf(file, "   %d;16;", turn.keys[k].first);
                WriteMatrix(file, TurnMatrix(turn.axis, turn.keys[k].second, frame.position));
                std::fputs(k + 1 < turn.keys.size() ? ";;,\n" : ";;;\n", file);
            }
            std::fputs("  }\n }\n", file);
        }
        std::fputs("}\n", file);
    }
    if (std::fclose(file) != 0) {
        Fail("cannot write " + path.string());
    }
}

// A sphere of radius 1 of rings and segments, one material.
void WriteUnitSphere(const fs::path& folder, const Material& material) {
    constexpr int kRings = 8;
    constexpr int kSegments = 12;
    Geometry g;
    for (int ring = 0; ring <= kRings; ++ring) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(ring) / kRings;
        for (int segment = 0; segment <= kSegments; ++segment) {
            const float phi =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / kSegments;
            const Vec3 p{std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi)};
            g.positions.push_back(p);
            g.normals.push_back(p);
            g.uvs.emplace_back(static_cast<float>(segment) / kSegments,
                               static_cast<float>(ring) / kRings);
        }
    }
    for (int ring = 0; ring < kRings; ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            const int a = ring * (kSegments + 1) + segment;
            const int b = a + kSegments + 1;
            // Skip the triangles that collapse at the poles.
            if (ring != 0) {
                g.triangles.push_back({a, a + 1, b});
                g.triangleMaterials.push_back(0);
            }
            if (ring != kRings - 1) {
                g.triangles.push_back({a + 1, b + 1, b});
                g.triangleMaterials.push_back(0);
            }
        }
    }
    fs::create_directories(folder);
    const fs::path path = folder / "unitsphere.x";
    std::FILE* file = std::fopen(path.string().c_str(), "w");
    if (file == nullptr) {
        Fail("cannot write " + path.string());
    }
    std::fprintf(file,
                 "xof 0303txt 0032\n\nFrame unitsphere {\n FrameTransformMatrix {\n  %s\n }\n",
                 kIdentityMatrixText);
    WriteMeshObject(file, "unitsphereMesh", g, {material});
    std::fputs("}\n", file);
    if (std::fclose(file) != 0) {
        Fail("cannot write " + path.string());
    }
}

// A full turn about the axis over the given seconds, in four keys.
std::vector<std::pair<int, float>> FullTurn(float seconds) {
    std::vector<std::pair<int, float>> keys;
    for (int k = 0; k <= 4; ++k) {
        keys.emplace_back(static_cast<int>(seconds * kTicksPerSecond * k / 4),
                          std::numbers::pi_v<float> * 0.5f * static_cast<float>(k));
    }
    return keys;
}

// Swings between -angle and angle and back over the given seconds.
std::vector<std::pair<int, float>> Swing(float seconds, float angle, float phase = 1.0f) {
    return {{0, 0.0f},
            {static_cast<int>(seconds * kTicksPerSecond / 4), angle * phase},
            {static_cast<int>(seconds * kTicksPerSecond / 2), 0.0f},
            {static_cast<int>(seconds * kTicksPerSecond * 3 / 4), -angle * phase},
            {static_cast<int>(seconds * kTicksPerSecond), 0.0f}};
}

std::vector<AnimatedMesh> AnimatedMeshes() {
    const Material dark{0.15f, 0.15f, 0.18f, 16.0f, ""};
    const Material pink{0.85f, 0.45f, 0.55f, 8.0f, ""};
    const Vec3 x{1, 0, 0}, y{0, 1, 0};

    std::vector<AnimatedMesh> meshes;
    // The giant: five sets at least, played together.
    meshes.push_back(
        FromLegacy({"tiny",
                    {pink, dark},
                    {{"Hips", -1, {0, 10, 0}},
                     {"Chest", 0, {0, 3, 0}},
                     {"ArmLeft", 1, {-4, 3, 0}},
                     {"ArmRight", 1, {4, 3, 0}},
                     {"LegLeft", 0, {-2, 0, 0}},
                     {"LegRight", 0, {2, 0, 0}}},
                    {{{0, 14, 0, 7, 8, 4, 0}, 1},
                     {{0, 19.5f, 0, 3, 3, 3, 0}, 1},
                     {{-5, 12, 0, 2, 7, 2, 0}, 2},
                     {{5, 12, 0, 2, 7, 2, 0}, 3},
                     {{-2, 5, 0, 2.5f, 10, 2.5f, 1}, 4},
                     {{2, 5, 0, 2.5f, 10, 2.5f, 1}, 5}},
                    true,
                    {{"Attack", {{3, x, Swing(1.5f, 1.2f)}}},
                     {"Breathe", {{1, x, Swing(3.0f, 0.05f)}}},
                     {"Idle", {{0, y, Swing(4.0f, 0.1f)}}},
                     {"Roar", {{1, x, Swing(2.0f, -0.3f)}}},
                     {"Walk", {{4, x, Swing(2.0f, 0.4f)}, {5, x, Swing(2.0f, 0.4f, -1.0f)}}}}}));
    return meshes;
}
