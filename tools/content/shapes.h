// Shaped primitives for the meshes: bevelled boxes, capped cylinders and cones, lathes,
// extrusions and ellipsoids, placed by a frame of axes and mirrored where a part has a twin.
// Every primitive gives its faces normals and texture coordinates into a region of a texture
// atlas (a "skin"): big faces are cut into panels that each show the skin's whole plate, so
// panel lines, rivets and wear fall at a steady size however large the part; bevels show a
// worn-edge strip. The reader derives tangents from these coordinates, so every face has a
// proper, unstretched mapping. Included by make_content.cpp after its Geometry and Vec3.
#pragma once

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalised(Vec3 a) {
    const float length = Length(a);
    return length > 1e-12f ? a * (1.0f / length) : a;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

struct Vec2 {
    float x, y;
};

// A region of an atlas in texture coordinates, v growing down the image.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float U(float s) const { return u0 + (u1 - u0) * s; }
    float V(float t) const { return v0 + (v1 - v0) * t; }
    // The part from fractions (s0, t0) to (s1, t1) of this one.
    UvRect Part(float s0, float t0, float s1, float t1) const {
        return {U(s0), V(t0), U(s1), V(t1)};
    }
};

// How a primitive's faces take their texture: each face (or each panel of it) shows the
// whole `face` plate, one of variants x variants plates when the plate is cut into several;
// the bevels show the `edge` strip along their length.
struct Skin {
    UvRect face;
    UvRect edge;
    float panel = 0.0f; // the world size of one panel; 0 for one panel a face
    int variants = 1;
};

// Where a primitive stands: its origin and its three axes (a rotation; sizes are given to
// the primitives themselves).
struct Place {
    Vec3 origin{0, 0, 0};
    Vec3 x{1, 0, 0};
    Vec3 y{0, 1, 0};
    Vec3 z{0, 0, 1};
    Vec3 Point(Vec3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
    Vec3 Dir(Vec3 d) const { return x * d.x + y * d.y + z * d.z; }
    // This place turned about one of its own axes through its origin (angle in radians).
    Place TurnedX(float a) const {
        Place p = *this;
        p.y = Dir({0, std::cos(a), std::sin(a)});
        p.z = Dir({0, -std::sin(a), std::cos(a)});
        return p;
    }
    Place TurnedY(float a) const {
        Place p = *this;
        p.x = Dir({std::cos(a), 0, -std::sin(a)});
        p.z = Dir({std::sin(a), 0, std::cos(a)});
        return p;
    }
    Place TurnedZ(float a) const {
        Place p = *this;
        p.x = Dir({std::cos(a), std::sin(a), 0});
        p.y = Dir({-std::sin(a), std::cos(a), 0});
        return p;
    }
    // The place moved by an offset along its own axes.
    Place Moved(Vec3 d) const {
        Place p = *this;
        p.origin = Point(d);
        return p;
    }
};

inline Place At(float x, float y, float z) {
    Place p;
    p.origin = {x, y, z};
    return p;
}

// A place whose local y runs from `from` to `to` (a limb, a barrel, a strut).
inline Place Along(Vec3 from, Vec3 to) {
    Place p;
    p.origin = from;
    p.y = Normalised(to - from);
    const Vec3 helper = std::fabs(p.y.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    p.x = Normalised(Cross(helper, p.y));
    p.z = Cross(p.x, p.y);
    return p;
}

// Accumulates triangles into a Geometry, winding each so that it faces its outward normal
// (the order the box writer uses, which the renderer draws as front faces).
class Builder {
  public:
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, Vec2 ta, Vec2 tb, Vec2 tc,
                  int material) {
        const Vec3 outward = na + nb + nc;
        const Vec3 turn = Cross(b - a, c - a);
        if (Length(turn) < 1e-9f) {
            return; // nothing to draw, and the reader refuses a face with a repeated corner
        }
        const int first = static_cast<int>(g.positions.size());
        const Vec3 p[3] = {a, b, c};
        const Vec3 n[3] = {Normalised(na), Normalised(nb), Normalised(nc)};
        const Vec2 t[3] = {ta, tb, tc};
        for (int i = 0; i < 3; ++i) {
            g.positions.push_back(p[i]);
            g.normals.push_back(n[i]);
            g.uvs.emplace_back(t[i].x, t[i].y);
        }
        std::array<int, 3> tri{first, first + 1, first + 2};
        if (Dot(turn, outward) < 0.0f) {
            std::swap(tri[1], tri[2]);
        }
        g.triangles.push_back(tri);
        g.triangleMaterials.push_back(material);
    }

    // A quad of four corners in order round it, as four vertices and two triangles.
    void Quad(const std::array<Vec3, 4>& p, const std::array<Vec3, 4>& n,
              const std::array<Vec2, 4>& t, int material) {
        const Vec3 outward = n[0] + n[1] + n[2] + n[3];
        // A corner pair that coincides (the tip of a cone) leaves a triangle.
        for (int skip = 0; skip < 4; ++skip) {
            if (Length(p[skip] - p[(skip + 1) % 4]) < 1e-7f) {
                const int a = (skip + 1) % 4, b = (skip + 2) % 4, c = (skip + 3) % 4;
                Triangle(p[a], p[b], p[c], n[a], n[b], n[c], t[a], t[b], t[c], material);
                return;
            }
        }
        const int first = static_cast<int>(g.positions.size());
        for (int i = 0; i < 4; ++i) {
            g.positions.push_back(p[i]);
            g.normals.push_back(Normalised(n[i]));
            g.uvs.emplace_back(t[i].x, t[i].y);
        }
        std::array<int, 3> t0{first, first + 1, first + 2};
        std::array<int, 3> t1{first, first + 2, first + 3};
        if (Dot(Cross(p[1] - p[0], p[2] - p[0]), outward) < 0.0f) {
            std::swap(t0[1], t0[2]);
            std::swap(t1[1], t1[2]);
        }
        g.triangles.push_back(t0);
        g.triangles.push_back(t1);
        g.triangleMaterials.push_back(material);
        g.triangleMaterials.push_back(material);
    }

    void FlatQuad(const std::array<Vec3, 4>& p, Vec3 normal, const std::array<Vec2, 4>& t,
                  int material) {
        Quad(p, {normal, normal, normal, normal}, t, material);
    }

    // A flat rectangle from its centre, its two half axes (u across, v down the texture) and
    // the outward normal, cut into panels when the skin asks for them.
    void Panel(Vec3 centre, Vec3 halfU, Vec3 halfV, Vec3 normal, const Skin& skin, int material,
               int seed = 0) {
        const float w = 2.0f * Length(halfU);
        const float h = 2.0f * Length(halfV);
        const int nu = skin.panel > 0.0f ? std::max(1, int(std::lround(w / skin.panel))) : 1;
        const int nv = skin.panel > 0.0f ? std::max(1, int(std::lround(h / skin.panel))) : 1;
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                const float s0 = -1.0f + 2.0f * i / nu, s1 = -1.0f + 2.0f * (i + 1) / nu;
                const float t0 = -1.0f + 2.0f * j / nv, t1 = -1.0f + 2.0f * (j + 1) / nv;
                const UvRect r = Variant(skin, i + 3 * j + seed);
                FlatQuad({centre + halfU * s0 + halfV * t0, centre + halfU * s1 + halfV * t0,
                          centre + halfU * s1 + halfV * t1, centre + halfU * s0 + halfV * t1},
                         normal, {Vec2{r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}, {r.u0, r.v1}},
                         material);
            }
        }
    }

    // The plate a panel shows: one of the skin's variants, picked by a number.
    static UvRect Variant(const Skin& skin, int pick) {
        if (skin.variants <= 1) {
            return skin.face;
        }
        const int n = skin.variants;
        const int k = ((pick * 7 + 3) % (n * n) + n * n) % (n * n);
        const float s = 1.0f / n;
        return skin.face.Part(s * (k % n), s * (k / n), s * (k % n + 1), s * (k / n + 1));
    }

    void Append(const Geometry& other, const Place& place = Place{}, int materialOffset = 0) {
        const int first = static_cast<int>(g.positions.size());
        for (std::size_t i = 0; i < other.positions.size(); ++i) {
            g.positions.push_back(place.Point(other.positions[i]));
            g.normals.push_back(Normalised(place.Dir(other.normals[i])));
            g.uvs.push_back(other.uvs[i]);
        }
        for (const auto& t : other.triangles) {
            g.triangles.push_back({t[0] + first, t[1] + first, t[2] + first});
        }
        for (const int m : other.triangleMaterials) {
            g.triangleMaterials.push_back(m + materialOffset);
        }
    }

    Geometry g;
};

// The geometry scaled along the axes; a negative scale mirrors it, and the triangles turn so
// that they still face outward.
inline Geometry Scaled(Geometry g, Vec3 s) {
    for (Vec3& p : g.positions) {
        p = {p.x * s.x, p.y * s.y, p.z * s.z};
    }
    for (Vec3& n : g.normals) {
        n = Normalised({n.x / s.x, n.y / s.y, n.z / s.z});
    }
    if (s.x * s.y * s.z < 0.0f) {
        for (auto& t : g.triangles) {
            std::swap(t[1], t[2]);
        }
    }
    return g;
}

inline Geometry MirroredX(const Geometry& g) {
    return Scaled(g, {-1, 1, 1});
}

// Bevels narrower than this are left off (each bevel costs a box 72 more vertices).
constexpr float kSmallestBevel = 0.2f;

// A box of the given size about the place's origin, its edges cut off by `bevel` at 45
// degrees. The side faces show their plate upright; the top is seen from above.
inline void BevelBox(Builder& b, const Place& at, Vec3 size, float bevel, const Skin& skin,
                     int material) {
    const Vec3 h = size * 0.5f;
    bevel = std::clamp(bevel, 0.0f, 0.45f * std::min({size.x, size.y, size.z}));
    // A bevel this narrow shows as no more than a line: the box stays plain.
    if (bevel < kSmallestBevel) {
        bevel = 0.0f;
    }
    const Vec3 in{h.x - bevel, h.y - bevel, h.z - bevel};
    const auto axis = [](int a) {
        return a == 0 ? Vec3{1, 0, 0} : (a == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
    };
    const auto comp = [](Vec3 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); };
    const auto point = [&](Vec3 local) { return at.Point(local); };
    int seed = 0;
    // Faces.
    for (int a = 0; a < 3; ++a) {
        for (const float s : {1.0f, -1.0f}) {
            const Vec3 n = axis(a) * s;
            Vec3 u, v;
            if (a == 1) {
                u = {1, 0, 0};
                v = {0, 0, -s};
            } else {
                u = Cross({0, 1, 0}, -n);
                v = {0, -1, 0};
            }
            const int au = u.x != 0 ? 0 : (u.y != 0 ? 1 : 2);
            const int av = v.x != 0 ? 0 : (v.y != 0 ? 1 : 2);
            b.Panel(point(n * comp(h, a)), at.Dir(u * comp(in, au)), at.Dir(v * comp(in, av)),
                    at.Dir(n), skin, material, seed++);
        }
    }
    if (bevel <= 0.0f) {
        return;
    }
    // Edges: between faces a and c, running along the third axis.
    for (int a = 0; a < 3; ++a) {
        for (int c = a + 1; c < 3; ++c) {
            const int e = 3 - a - c;
            for (const float sa : {1.0f, -1.0f}) {
                for (const float sc : {1.0f, -1.0f}) {
                    const Vec3 ea = axis(a) * sa;
                    const Vec3 ec = axis(c) * sc;
                    const Vec3 along = axis(e);
                    const Vec3 p0 = ea * comp(h, a) + ec * comp(in, c) - along * comp(in, e);
                    const Vec3 p1 = ea * comp(in, a) + ec * comp(h, c) - along * comp(in, e);
                    const Vec3 p2 = ea * comp(in, a) + ec * comp(h, c) + along * comp(in, e);
                    const Vec3 p3 = ea * comp(h, a) + ec * comp(in, c) + along * comp(in, e);
                    const Vec3 n = at.Dir(Normalised(ea + ec));
                    const UvRect r = skin.edge;
                    b.FlatQuad({point(p0), point(p1), point(p2), point(p3)}, n,
                               {Vec2{r.u0, r.v0}, {r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}},
                               material);
                }
            }
        }
    }
    // Corners.
    for (const float sx : {1.0f, -1.0f}) {
        for (const float sy : {1.0f, -1.0f}) {
            for (const float sz : {1.0f, -1.0f}) {
                const Vec3 px{sx * h.x, sy * in.y, sz * in.z};
                const Vec3 py{sx * in.x, sy * h.y, sz * in.z};
                const Vec3 pz{sx * in.x, sy * in.y, sz * h.z};
                const Vec3 n = at.Dir(Normalised({sx, sy, sz}));
                const UvRect r = skin.edge;
                b.Triangle(point(px), point(py), point(pz), n, n, n, {r.u0, r.v0}, {r.u1, r.v0},
                           {r.U(0.5f), r.v1}, material);
            }
        }
    }
}

inline void Box(Builder& b, const Place& at, Vec3 size, const Skin& skin, int material) {
    BevelBox(b, at, size, 0.0f, skin, material);
}

// A surface turned about the place's y axis: the profile runs in (radius, height) pairs with
// the outward side to its left (from the top of the axis outward and down, for a closed
// shape). Each band's normals are flat along the profile and smooth around, unless `smooth`
// also blends them where two bands meet. The skin's plate repeats `around` times round the
// axis and spans the profile once, or spans each band when `perBand` is set.
inline void Lathe(Builder& b, const Place& at, const std::vector<std::pair<float, float>>& profile,
                  int segments, const Skin& skin, int material, int around = 1, bool smooth = false,
                  bool perBand = false) {
    const std::size_t n = profile.size();
    if (n < 2) {
        return;
    }
    std::vector<float> along(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) {
        along[i] = along[i - 1] + std::hypot(profile[i].first - profile[i - 1].first,
                                             profile[i].second - profile[i - 1].second);
    }
    const float total = std::max(along.back(), 1e-6f);
    // Each band's normal in the profile plane (radial, up).
    std::vector<std::pair<float, float>> bandNormal(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float dr = profile[i + 1].first - profile[i].first;
        const float dy = profile[i + 1].second - profile[i].second;
        const float length = std::max(std::hypot(dr, dy), 1e-9f);
        bandNormal[i] = {-dy / length, dr / length};
    }
    // The normal of band i at its start (end = false) or its end.
    const auto normalAt = [&](std::size_t i, bool end) {
        std::pair<float, float> nn = bandNormal[i];
        const bool blend = smooth && (end ? i + 2 < n : i > 0);
        if (blend) {
            const auto& other = bandNormal[end ? i + 1 : i - 1];
            nn = {nn.first + other.first, nn.second + other.second};
        }
        return nn;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (along[i + 1] - along[i] < 1e-6f) {
            continue;
        }
        const auto n0 = normalAt(i, false);
        const auto n1 = normalAt(i, true);
        const float v0 = perBand ? 0.0f : along[i] / total;
        const float v1 = perBand ? 1.0f : along[i + 1] / total;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2.0f * kPi * s / segments;
            const float a1 = 2.0f * kPi * (s + 1) / segments;
            const auto ring = [&](float r, float y, float a) {
                return at.Point({r * std::cos(a), y, r * std::sin(a)});
            };
            const auto normal = [&](std::pair<float, float> nn, float a) {
                return at.Dir({nn.first * std::cos(a), nn.second, nn.first * std::sin(a)});
            };
            // Which repeat of the plate this segment falls in, and where in it.
            const float f0 = float(s) * around / segments;
            const float f1 = float(s + 1) * around / segments;
            const float k = std::floor(f0 + 1e-4f);
            const UvRect r = Builder::Variant(skin, int(k) + 5 * int(i));
            const float u0 = r.U(f0 - k), u1 = r.U(std::min(f1 - k, 1.0f));
            b.Quad({ring(profile[i].first, profile[i].second, a0),
                    ring(profile[i].first, profile[i].second, a1),
                    ring(profile[i + 1].first, profile[i + 1].second, a1),
                    ring(profile[i + 1].first, profile[i + 1].second, a0)},
                   {normal(n0, a0), normal(n0, a1), normal(n1, a1), normal(n1, a0)},
                   {Vec2{u0, r.V(v0)}, {u1, r.V(v0)}, {u1, r.V(v1)}, {u0, r.V(v1)}}, material);
        }
    }
}

// A disc in the place's x-z plane facing +y (or -y when `down`), its texture the skin's
// plate laid over it.
inline void Disc(Builder& b, const Place& at, float radius, float y, int segments, bool down,
                 const Skin& skin, int material) {
    const Vec3 n = at.Dir({0, down ? -1.0f : 1.0f, 0});
    const UvRect& r = skin.face;
    const Vec2 centreUv{r.U(0.5f), r.V(0.5f)};
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * kPi * s / segments;
        const float a1 = 2.0f * kPi * (s + 1) / segments;
        b.Triangle(at.Point({0, y, 0}), at.Point({radius * std::cos(a0), y, radius * std::sin(a0)}),
                   at.Point({radius * std::cos(a1), y, radius * std::sin(a1)}), n, n, n, centreUv,
                   {r.U(0.5f + 0.5f * std::cos(a0)), r.V(0.5f + 0.5f * std::sin(a0))},
                   {r.U(0.5f + 0.5f * std::cos(a1)), r.V(0.5f + 0.5f * std::sin(a1))}, material);
    }
}

// A cylinder or cone along the place's y from y0 (radius r0) to y1 (radius r1), with its
// ends capped as asked and its rims bevelled by `bevel`.
inline void Cylinder(Builder& b, const Place& at, float r0, float r1, float y0, float y1,
                     int segments, bool cap0, bool cap1, const Skin& skin, int material,
                     int around = 1, float bevel = 0.0f) {
    std::vector<std::pair<float, float>> profile;
    // From the top end down, so the outward side is to the profile's left.
    const float top = std::max(y0, y1), bottom = std::min(y0, y1);
    const float rTop = y1 >= y0 ? r1 : r0, rBottom = y1 >= y0 ? r0 : r1;
    const bool capTop = y1 >= y0 ? cap1 : cap0, capBottom = y1 >= y0 ? cap0 : cap1;
    if (bevel > 0.0f && capTop) {
        profile.push_back({rTop - bevel, top});
        profile.push_back({rTop, top - bevel});
    } else {
        profile.push_back({rTop, top});
    }
    if (bevel > 0.0f && capBottom) {
        profile.push_back({rBottom, bottom + bevel});
        profile.push_back({rBottom - bevel, bottom});
    } else {
        profile.push_back({rBottom, bottom});
    }
    // Long sides are cut into bands a panel long, each showing the whole plate.
    if (skin.panel > 0.0f) {
        std::vector<std::pair<float, float>> cut{profile.front()};
        for (std::size_t i = 1; i < profile.size(); ++i) {
            const auto [ra, ya] = profile[i - 1];
            const auto [rb, yb] = profile[i];
            const int pieces = std::max(1, int(std::lround(std::fabs(yb - ya) / skin.panel)));
            for (int k = 1; k <= pieces; ++k) {
                const float t = float(k) / pieces;
                cut.push_back({ra + (rb - ra) * t, ya + (yb - ya) * t});
            }
        }
        profile = cut;
    }
    Lathe(b, at, profile, segments, skin, material, around, false, skin.panel > 0.0f);
    if (capTop && rTop > 0.0f) {
        Disc(b, at, rTop - (bevel > 0.0f ? bevel : 0.0f), top, segments, false, skin, material);
    }
    if (capBottom && rBottom > 0.0f) {
        Disc(b, at, rBottom - (bevel > 0.0f ? bevel : 0.0f), bottom, segments, true, skin,
             material);
    }
}

// A closed lathe: the profile starts and ends on the axis.
inline void Ellipsoid(Builder& b, const Place& at, Vec3 radii, int rings, int segments,
                      const Skin& skin, int material, int around = 1) {
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * i / rings;
        profile.push_back({std::sin(t), std::cos(t)});
    }
    Builder unit;
    Lathe(unit, Place{}, profile, segments, skin, 0, around, true);
    b.Append(Scaled(unit.g, radii), at, material);
}

// Ear clipping of a simple polygon given counter-clockwise in (x, y).
inline std::vector<std::array<int, 3>> Triangulate(const std::vector<Vec2>& poly) {
    std::vector<std::array<int, 3>> out;
    std::vector<int> idx(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
        idx[i] = static_cast<int>(i);
    }
    const auto cross = [](Vec2 a, Vec2 b, Vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return cross(a, b, p) > 0 && cross(b, c, p) > 0 && cross(c, a, p) > 0;
    };
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                      ic = idx[(i + 1) % idx.size()];
            if (cross(poly[ia], poly[ib], poly[ic]) <= 1e-9f) {
                continue;
            }
            bool empty = true;
            for (const int k : idx) {
                if (k != ia && k != ib && k != ic &&
                    inside(poly[k], poly[ia], poly[ib], poly[ic])) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                out.push_back({ia, ib, ic});
                idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
        }
        if (!clipped) {
            Fail("cannot triangulate an outline");
        }
    }
    if (idx.size() == 3) {
        out.push_back({idx[0], idx[1], idx[2]});
    }
    return out;
}

// An outline in the place's x-y plane (counter-clockwise) pushed along z from z0 to z1: flat
// sides, each showing the skin's plate along its length, and two capped ends on which the
// plate is laid over the outline's box. `smoothSides` shades the sides round (a wheel's rim).
inline void Extrude(Builder& b, const Place& at, std::vector<Vec2> outline, float z0, float z1,
                    const Skin& skin, int material, bool smoothSides = false) {
    const std::size_t n = outline.size();
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], c = outline[(i + 1) % n];
        area += a.x * c.y - c.x * a.y;
    }
    if (area < 0.0f) {
        std::reverse(outline.begin(), outline.end());
    }
    float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (const Vec2& p : outline) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const auto edgeNormal = [&](std::size_t i) {
        const Vec2 a = outline[i], c = outline[(i + 1) % n];
        return Normalised(Vec3{c.y - a.y, -(c.x - a.x), 0});
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], c = outline[(i + 1) % n];
        Vec3 na = edgeNormal(i), nc = na;
        if (smoothSides) {
            na = Normalised(na + edgeNormal((i + n - 1) % n));
            nc = Normalised(nc + edgeNormal((i + 1) % n));
        }
        const float length = std::hypot(c.x - a.x, c.y - a.y);
        const int pieces =
            skin.panel > 0.0f ? std::max(1, int(std::lround(length / skin.panel))) : 1;
        for (int k = 0; k < pieces; ++k) {
            const float t0 = float(k) / pieces, t1 = float(k + 1) / pieces;
            const Vec2 p0{a.x + (c.x - a.x) * t0, a.y + (c.y - a.y) * t0};
            const Vec2 p1{a.x + (c.x - a.x) * t1, a.y + (c.y - a.y) * t1};
            const Vec3 m0 = Normalised(Lerp(na, nc, t0)), m1 = Normalised(Lerp(na, nc, t1));
            const UvRect r = Builder::Variant(skin, int(i) * 3 + k);
            b.Quad({at.Point({p0.x, p0.y, z0}), at.Point({p1.x, p1.y, z0}),
                    at.Point({p1.x, p1.y, z1}), at.Point({p0.x, p0.y, z1})},
                   {at.Dir(m0), at.Dir(m1), at.Dir(m1), at.Dir(m0)},
                   {Vec2{r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}, {r.u0, r.v1}}, material);
        }
    }
    const auto tris = Triangulate(outline);
    const UvRect& r = skin.face;
    const auto uv = [&](Vec2 p) {
        return Vec2{r.U((p.x - minX) / std::max(maxX - minX, 1e-6f)),
                    r.V((maxY - p.y) / std::max(maxY - minY, 1e-6f))};
    };
    for (const float z : {z0, z1}) {
        const Vec3 normal = at.Dir({0, 0, z == std::max(z0, z1) ? 1.0f : -1.0f});
        for (const auto& t : tris) {
            b.Triangle(at.Point({outline[t[0]].x, outline[t[0]].y, z}),
                       at.Point({outline[t[1]].x, outline[t[1]].y, z}),
                       at.Point({outline[t[2]].x, outline[t[2]].y, z}), normal, normal, normal,
                       uv(outline[t[0]]), uv(outline[t[1]]), uv(outline[t[2]]), material);
        }
    }
}

// A regular polygon outline (a wheel, a hub), counter-clockwise, starting at angle `phase`.
inline std::vector<Vec2> Circle(float radius, int sides, float phase = 0.0f) {
    std::vector<Vec2> out;
    for (int i = 0; i < sides; ++i) {
        const float a = phase + 2.0f * kPi * i / sides;
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

// A rounded rectangle outline (counter-clockwise) of half sizes hx, hy and corner radius r.
inline std::vector<Vec2> RoundedRect(float hx, float hy, float r, int cornerSteps = 3) {
    std::vector<Vec2> out;
    r = std::min({r, hx, hy});
    const Vec2 centres[4] = {
        {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}, {hx - r, -hy + r}};
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s <= cornerSteps; ++s) {
            const float a = kPi * 0.5f * (c + float(s) / cornerSteps);
            out.push_back({centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
        }
    }
    return out;
}

// The box that holds all positions.
struct Bounds {
    Vec3 min{FLT_MAX, FLT_MAX, FLT_MAX};
    Vec3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    Vec3 Centre() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

inline Bounds BoundsOf(const Geometry& g) {
    Bounds box;
    for (const Vec3& p : g.positions) {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

// Fails the run when a mesh's box is not the one it must keep: the renderer centres a mesh on
// its box, and the physics body, the rig's pivots and the objective markers are laid out for
// that box.
inline void ExpectBounds(const char* name, const Geometry& g, Vec3 min, Vec3 max,
                         float tolerance = 0.02f) {
    const Bounds box = BoundsOf(g);
    const auto off = [&](Vec3 a, Vec3 b) {
        return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance ||
               std::fabs(a.z - b.z) > tolerance;
    };
    if (off(box.min, min) || off(box.max, max)) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%s: box (%.3f %.3f %.3f)-(%.3f %.3f %.3f), wanted (%.3f %.3f %.3f)-(%.3f "
                      "%.3f %.3f)",
                      name, box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z, min.x,
                      min.y, min.z, max.x, max.y, max.z);
        Fail(text);
    }
}
