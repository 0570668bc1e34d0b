// The glowing laser pulses the flyers fire, and the writer of a mesh of one frame. Included
// by make_content.cpp after its box geometry and mesh writer.
#pragma once

// Appends other to g; other's material indices are shifted by materialOffset.
void Append(Geometry& g, const Geometry& other, int materialOffset = 0) {
    const int first = static_cast<int>(g.positions.size());
    g.positions.insert(g.positions.end(), other.positions.begin(), other.positions.end());
    g.normals.insert(g.normals.end(), other.normals.begin(), other.normals.end());
    g.uvs.insert(g.uvs.end(), other.uvs.begin(), other.uvs.end());
    for (const auto& t : other.triangles) {
        g.triangles.push_back({t[0] + first, t[1] + first, t[2] + first});
    }
    for (int m : other.triangleMaterials) {
        g.triangleMaterials.push_back(m + materialOffset);
    }
}

// A surface of revolution about the y axis through (cx, cy, cz): the profile runs in
// (radius, height) pairs from the top of the axis outward and down, so that its outward side
// is to its left. Flat-shaded quads, wound as the box faces are.
Geometry Lathe(const std::vector<std::pair<float, float>>& profile, int segments, int material,
               Vec3 centre = {0, 0, 0}) {
    Geometry g;
    for (std::size_t p = 0; p + 1 < profile.size(); ++p) {
        const auto [r0, y0] = profile[p];
        const auto [r1, y1] = profile[p + 1];
        float nr = -(y1 - y0);
        float ny = r1 - r0;
        const float length = std::sqrt(nr * nr + ny * ny);
        if (length <= 0.0f) {
            continue;
        }
        nr /= length;
        ny /= length;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2.0f * kPi * s / segments;
            const float a1 = 2.0f * kPi * (s + 1) / segments;
            const float am = 0.5f * (a0 + a1);
            const Vec3 normal{nr * std::cos(am), ny, nr * std::sin(am)};
            const auto at = [&](float r, float y, float a) {
                return Vec3{centre.x + r * std::cos(a), centre.y + y, centre.z + r * std::sin(a)};
            };
            const int first = static_cast<int>(g.positions.size());
            g.positions.push_back(at(r0, y0, a0));
            g.positions.push_back(at(r0, y0, a1));
            g.positions.push_back(at(r1, y1, a1));
            g.positions.push_back(at(r1, y1, a0));
            const float u0 = static_cast<float>(s) / segments;
            const float u1 = static_cast<float>(s + 1) / segments;
            const float v0 = static_cast<float>(p) / (profile.size() - 1);
            const float v1 = static_cast<float>(p + 1) / (profile.size() - 1);
            g.uvs.insert(g.uvs.end(), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
            for (int k = 0; k < 4; ++k) {
                g.normals.push_back(normal);
            }
            std::array<int, 3> t0{first, first + 1, first + 2};
            std::array<int, 3> t1{first, first + 2, first + 3};
            const Vec3& p0 = g.positions[first];
            const Vec3& p1 = g.positions[first + 1];
            const Vec3& p2 = g.positions[first + 2];
            const Vec3& p3 = g.positions[first + 3];
            // A quad that closes on the axis has two equal corners: take the far ones.
            const Vec3 e1{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
            const Vec3 e2 = r0 == 0.0f ? Vec3{p3.x - p2.x, p3.y - p2.y, p3.z - p2.z}
                                       : Vec3{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
            const Vec3 turn = r0 == 0.0f ? Cross(e1, e2) : Cross(e2, e1);
            if (Dot(turn, normal) < 0.0f) {
                std::swap(t0[1], t0[2]);
                std::swap(t1[1], t1[2]);
            }
            g.triangles.push_back(t0);
            g.triangles.push_back(t1);
            g.triangleMaterials.push_back(material);
            g.triangleMaterials.push_back(material);
        }
    }
    return g;
}

// A laser pulse: a bright spindle along z, scaled by its shooter.
Geometry Pulse() {
    Geometry g = Lathe({{0.0f, 0.3f}, {0.08f, 0.1f}, {0.08f, -0.1f}, {0.0f, -0.3f}}, 8, 0);
    for (Vec3& p : g.positions) {
        p = {p.x, p.z, -p.y};
    }
    for (Vec3& n : g.normals) {
        n = {n.x, n.z, -n.y};
    }
    return g;
}

void WriteShapedMesh(const fs::path& folder, const char* name, const Geometry& g,
                     const std::vector<Material>& materials) {
    fs::create_directories(folder);
    const fs::path path = folder / (std::string(name) + ".x");
    std::FILE* file = std::fopen(path.string().c_str(), "w");
    if (file == nullptr) {
        Fail("cannot write " + path.string());
    }
    std::fprintf(file, "xof 0303txt 0032\n\nFrame %s {\n FrameTransformMatrix {\n", name);
    std::fprintf(file, "  %s\n }\n", kIdentityMatrixText);
    WriteMeshObject(file, std::string(name) + "Mesh", g, materials);
    std::fputs("}\n", file);
    if (std::fclose(file) != 0) {
        Fail("cannot write " + path.string());
    }
}

void WriteFlyerMeshes(const fs::path& folder) {
    WriteShapedMesh(folder, "laser_pulse", Pulse(), {{1.0f, 0.3f, 0.2f, 1.0f, ""}});
    WriteShapedMesh(folder, "laser_pulse_small", Pulse(), {{0.4f, 1.0f, 0.3f, 1.0f, ""}});
}
