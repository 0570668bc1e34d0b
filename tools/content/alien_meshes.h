// The invaders: lathed saucers with glass domes, rim lights and under-glow (the medium UFO,
// the boss UFO and its children), the flying boss (an armoured winged beast with a glowing
// maw) and the mothership: a stepped, lathed hull with its turning ring of lights, the main
// gun's spire and petals, its core, the hatches that let saucers out, the hanging turrets
// and their tubes. One atlas: hull plates, dark hull with conduits, glyph bands, dome glass,
// vents, hide, wing membrane, hatch irises, bone, ribbed tube. The parts keep the boxes the
// boss's code places them by.
// Included by make_content.cpp after shapes.h, surface_painter.h and animated_meshes.h.
#pragma once

namespace alien_content {

constexpr int kSide = 1024;
constexpr PixelRect kHull{0, 0, 512, 512};
constexpr PixelRect kHullDark{512, 0, 768, 256};
constexpr PixelRect kGlyph{768, 0, 1024, 256};
constexpr PixelRect kDome{512, 256, 768, 512};
constexpr PixelRect kVent{768, 256, 1024, 512};
constexpr PixelRect kHide{0, 512, 512, 768};
constexpr PixelRect kMembrane{512, 512, 768, 768};
constexpr PixelRect kEdge{768, 512, 1024, 576};
constexpr PixelRect kFlat{768, 576, 1024, 640};
constexpr PixelRect kHatch{768, 640, 1024, 896};
constexpr PixelRect kBone{0, 768, 256, 1024};
constexpr PixelRect kTube{256, 768, 512, 1024};
constexpr PixelRect kUnderside{512, 768, 768, 1024};
constexpr PixelRect kLens{768, 896, 1024, 1024};

constexpr Rgb kSilver = Rgb8(150, 152, 156);
constexpr Rgb kGunmetal = Rgb8(70, 72, 78);

// A hull plate: curved seams, a ring of small studs and a few engraved glyphs.
void PaintHullPlate(Sheet& s, PixelRect r, Rgb base, int style, std::uint32_t seed) {
    s.Fill(r, base, 0.6f);
    s.Mottle(r, 0.05f, 50.0f, seed);
    s.PanelSeams(r, 4, 3.0f, 2.0f, 0.4f);
    const float cx = r.x0 + r.W() * 0.5f;
    if (style % 2 == 0) {
        // An engraved arc across the plate.
        for (int i = 0; i < 24; ++i) {
            const float a0 = kPi * (0.15f + 0.7f * i / 24),
                        a1 = kPi * (0.15f + 0.7f * (i + 1) / 24);
            const float rr = r.W() * 0.42f;
            s.Line(cx + rr * std::cos(a0), r.y1 - 10 - rr * std::sin(a0), cx + rr * std::cos(a1),
                   r.y1 - 10 - rr * std::sin(a1), 3.0f, -1.8f, 0.35f, 0.4f);
        }
    } else {
        s.Raise(r.Part(0.2f, 0.2f, 0.8f, 0.8f), 1.5f, 6.0f);
        s.PanelSeams(r.Part(0.2f, 0.2f, 0.8f, 0.8f), 0, 2.5f, 1.5f, 0.3f);
    }
    for (int i = 0; i < 3; ++i) {
        // Glyphs: little engraved marks in a row.
        const float gx = r.x0 + r.W() * (0.3f + 0.2f * i), gy = r.y0 + r.H() * 0.22f;
        const float h = Hash01(i, 1, seed);
        s.Line(gx - 8, gy - 8, gx + 8 * (h - 0.5f), gy + 8, 3.0f, -1.2f, 0.3f);
        s.Line(gx + 8, gy - 8, gx - 8 * h, gy + 4, 3.0f, -1.2f, 0.3f);
    }
    s.RivetBorder(r, 12, 40.0f, 3.5f, 1.2f);
    s.Grime(r, 0.1f, seed + 1);
}

void WriteSurfaces(const fs::path& textures) {
    Sheet s(kSide, kSide);
    for (int v = 0; v < 4; ++v) {
        PaintHullPlate(s,
                       kHull.Part(0.5f * (v % 2), 0.5f * (v / 2), 0.5f * (v % 2) + 0.5f,
                                  0.5f * (v / 2) + 0.5f),
                       kSilver, v, 11 + 5 * v);
    }
    PaintHullPlate(s, kHullDark, kGunmetal, 1, 31);
    for (int i = 0; i < 3; ++i) {
        const float y = kHullDark.y0 + kHullDark.H() * (0.3f + 0.2f * i);
        s.Line(float(kHullDark.x0 + 20), y, float(kHullDark.x1 - 20), y, 6.0f, -1.0f, -1.2f, 1.5f);
        s.Paint({kHullDark.x0 + 20, int(y) - 2, kHullDark.x1 - 20, int(y) + 2}, Rgb8(90, 200, 160),
                0.8f);
    }
    // A band of glyphs.
    s.Fill(kGlyph, Rgb8(120, 122, 128), 0.5f);
    for (int i = 0; i < 8; ++i) {
        const float gx = kGlyph.x0 + 16.0f + 30.0f * i, gy = kGlyph.y0 + 128.0f;
        for (int j = 0; j < 3; ++j) {
            const float a = Hash01(i, j, 41) * kPi * 2;
            s.Line(gx, gy + 20 * (j - 1), gx + 10 * std::cos(a),
                   gy + 20 * (j - 1) + 10 * std::sin(a), 4.0f, -2.0f, 0.5f);
        }
    }
    s.PanelSeams(kGlyph, 4, 3.0f, 2.0f, 0.4f);

    // Dome glass: tinted, a bright streak of the sky.
    s.Each(kDome, [&](int x, int y) {
        const float t = float(y - kDome.y0) / kDome.H();
        s.Colour(x, y) = MixRgb(Rgb8(90, 200, 220), Rgb8(30, 90, 120), t);
        s.Spec(x, y) = 1.0f;
    });
    s.Line(float(kDome.x0 + 40), float(kDome.y0 + 60), float(kDome.x0 + 200), float(kDome.y0 + 30),
           18.0f, 0.0f, -0.5f);

    PaintHullPlate(s, kVent, kGunmetal, 0, 51);
    s.Vent(kVent.Inset(24), 8, false, 3.0f);

    // The flying boss's hide: overlapping scales of dark purple chitin.
    s.Fill(kHide, Rgb8(80, 64, 96), 0.5f);
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            const float cx = kHide.x0 + 16.0f + 32.0f * col + (row % 2) * 16.0f;
            const float cy = kHide.y0 + 16.0f * row;
            s.Each({int(cx) - 18, int(cy), int(cx) + 18, int(cy) + 28}, [&](int x, int y) {
                if (x < kHide.x0 || x >= kHide.x1 || y >= kHide.y1) {
                    return;
                }
                const float d = std::hypot((x - cx) / 18.0f, (y - cy) / 26.0f);
                if (d < 1.0f) {
                    const float k = 0.8f + 0.35f * (1.0f - d);
                    s.Colour(x, y) = Rgb8(86, 68, 104) * k;
                    s.HeightAt(x, y) = 3.0f * (1.0f - d);
                    s.Spec(x, y) = 0.3f + 0.4f * (1.0f - d);
                }
            });
        }
    }
    s.Mottle(kHide, 0.1f, 40.0f, 61);

    // Wing membrane: thin skin with veins.
    s.Fill(kMembrane, Rgb8(120, 80, 96), 0.3f);
    s.Mottle(kMembrane, 0.12f, 30.0f, 71);
    for (int i = 0; i < 6; ++i) {
        const float x0 = kMembrane.x0 + 10.0f, y0 = kMembrane.y0 + 40.0f * i + 20.0f;
        s.Line(x0, y0, kMembrane.x1 - 10.0f, y0 + 30.0f * Hash01(i, 1, 72), 5.0f, 1.5f, 0.3f);
    }

    s.Fill(kEdge, Rgb8(180, 182, 186), 0.8f);
    s.Scratches(kEdge, 12, Rgb8(220, 222, 226), 81);
    s.Fill(kFlat, Rgb8(40, 40, 44), 0.6f);

    // A hatch door: an iris of blades round a lens.
    s.Fill(kHatch, Rgb8(110, 112, 118), 0.6f);
    const float hx = kHatch.x0 + 128.0f, hy = kHatch.y0 + 128.0f;
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * kPi * i / 8;
        s.Line(hx + 30 * std::cos(a), hy + 30 * std::sin(a), hx + 118 * std::cos(a + 0.6f),
               hy + 118 * std::sin(a + 0.6f), 4.0f, -2.0f, 0.4f);
    }
    s.Each(kHatch, [&](int x, int y) {
        const float d = std::hypot(x + 0.5f - hx, y + 0.5f - hy);
        if (d < 28.0f) {
            s.Colour(x, y) = Rgb8(60, 170, 150);
            s.HeightAt(x, y) += 2.0f;
            s.Spec(x, y) = 0.9f;
        } else if (d > 118.0f) {
            s.Colour(x, y) = s.Colour(x, y) * 0.7f;
        }
    });
    s.PanelSeams(kHatch, 3, 3.0f, 2.0f, 0.4f);

    s.Fill(kBone, Rgb8(206, 196, 170), 0.5f);
    s.Mottle(kBone, 0.1f, 20.0f, 91);
    for (int y = kBone.y0 + 20; y < kBone.y1; y += 40) {
        s.Line(float(kBone.x0), float(y), float(kBone.x1), float(y + 8), 5.0f, -1.5f, 0.25f);
    }

    // A tube's ribbed skin.
    s.Fill(kTube, Rgb8(56, 58, 64), 0.5f);
    for (int y = kTube.y0; y < kTube.y1; y += 16) {
        s.Line(float(kTube.x0), y + 8.0f, float(kTube.x1), y + 8.0f, 10.0f, 2.5f, -0.3f, 1.3f);
    }

    // The underside: dark grey, smooth, its seams faint (it shows in the shade against the sky).
    s.Fill(kUnderside, Rgb8(118, 120, 124), 0.4f);
    s.Mottle(kUnderside, 0.03f, 60.0f, 101);
    s.PanelSeams(kUnderside, 4, 3.0f, 1.5f, 0.15f);

    s.Fill(kLens, Rgb8(200, 240, 230), 0.9f);

    s.Write(textures, "alien", 1.4f);
}

struct Skins {
    Skin hull, dark, glyph, dome, vent, hide, membrane, flat, hatch, bone, tube, underside, lens;
};

Skins MakeSkins() {
    const Sheet s(kSide, kSide);
    const UvRect edge = s.Uv(kEdge);
    Skins k;
    k.hull = {s.Uv(kHull), edge, 0.0f, 2};
    k.dark = {s.Uv(kHullDark), edge, 0.0f, 1};
    k.glyph = {s.Uv(kGlyph), edge, 0.0f, 1};
    k.dome = {s.Uv(kDome), s.Uv(kDome), 0.0f, 1};
    k.vent = {s.Uv(kVent), edge, 0.0f, 1};
    k.hide = {s.Uv(kHide), s.Uv(kHide), 0.0f, 1};
    k.membrane = {s.Uv(kMembrane), s.Uv(kMembrane), 0.0f, 1};
    k.flat = {s.Uv(kFlat), s.Uv(kFlat), 0.0f, 1};
    k.hatch = {s.Uv(kHatch), edge, 0.0f, 1};
    k.bone = {s.Uv(kBone), s.Uv(kBone), 0.0f, 1};
    k.tube = {s.Uv(kTube), s.Uv(kTube), 0.0f, 1};
    k.underside = {s.Uv(kUnderside), edge, 0.0f, 1};
    k.lens = {s.Uv(kLens), s.Uv(kLens), 0.0f, 1};
    return k;
}

const Material kHullMaterial{0.6f, 0.62f, 0.66f, 48.0f, "alien.png"};
constexpr int H = 0; // hull (the atlas)
constexpr int L = 1; // lamps and glow

// A saucer of radius r: the upper hull rising to a glass dome, the rim's light band and
// lamps, the lower hull and the glowing emitter underneath. `lights` lamps round the rim.
void Saucer(Builder& b, const Skins& k, const Place& at, float r, int lights, bool dome) {
    Lathe(b, at,
          {{0.36f * r, 0.15f * r},
           {0.5f * r, 0.13f * r},
           {0.78f * r, 0.075f * r},
           {0.95f * r, 0.025f * r},
           {r, 0.0f}},
          32, k.hull, H, lights > 0 ? lights : 8, true);
    // The rim band, dark with its lights.
    Lathe(b, at, {{r, 0.0f}, {r, -0.035f * r}}, 32, k.dark, H, 8);
    Lathe(b, at,
          {{r, -0.035f * r},
           {0.96f * r, -0.06f * r},
           {0.75f * r, -0.11f * r},
           {0.42f * r, -0.145f * r},
           {0.3f * r, -0.15f * r}},
          32, k.underside, H, lights > 0 ? lights : 8, true);
    Lathe(b, at, {{0.3f * r, -0.15f * r}, {0.2f * r, -0.18f * r}, {0.0f, -0.185f * r}}, 24, k.lens,
          L, 1, true);
    if (dome) {
        Lathe(b, at,
              {{0.0f, 0.42f * r},
               {0.14f * r, 0.4f * r},
               {0.26f * r, 0.32f * r},
               {0.34f * r, 0.2f * r},
               {0.36f * r, 0.15f * r}},
              24, k.dome, H, 1, true);
    }
    for (int i = 0; i < lights; ++i) {
        const float a = 2.0f * kPi * (i + 0.5f) / lights;
        Ellipsoid(b, at.Moved({0.985f * r * std::cos(a), -0.018f * r, 0.985f * r * std::sin(a)}),
                  {0.04f * r, 0.025f * r, 0.04f * r}, 3, 6, k.lens, L);
    }
}

const Material kLamp{1.0f, 0.95f, 0.5f, 64.0f, "", 0.8f};
const Material kRedLamp{1.0f, 0.3f, 0.2f, 64.0f, "", 0.8f};
const Material kGreen{0.4f, 1.0f, 0.65f, 64.0f, "", 1.0f};

Geometry MediumUfo(const Skins& k) {
    Builder b;
    Saucer(b, k, At(0, -0.85f, 0), 6.2f, 10, true);
    return b.g;
}

Geometry ChildUfo(const Skins& k) {
    Builder b;
    Saucer(b, k, Place{}, 25.0f, 6, true);
    return b.g;
}

// The boss UFO: a big saucer (its "Saucer" frame) and, on the turning "Dome" frame, the dome
// itself under a crown of lamps and a spike.
AnimatedMesh UfoBoss(const Skins& k) {
    std::vector<BoneFrame> bones = {{"Saucer", -1, {0, 0, 0}}, {"Dome", 0, {0, 5, 0}}};
    std::vector<Geometry> shapes(2);
    {
        Builder b;
        Saucer(b, k, Place{}, 22.0f, 16, false);
        // A second, dark band of vents round the upper hull.
        Lathe(b, At(0, 0, 0), {{12.0f, 2.6f}, {12.4f, 2.2f}}, 32, k.vent, H, 16);
        shapes[0] = b.g;
    }
    {
        Builder b;
        Lathe(b, At(0, 0, 0),
              {{0.0f, 4.4f}, {2.6f, 4.0f}, {5.0f, 2.6f}, {7.0f, 0.6f}, {7.9f, -1.7f}}, 24, k.dome,
              H, 1, true);
        for (int i = 0; i < 8; ++i) {
            const float a = 2.0f * kPi * i / 8;
            Ellipsoid(b, At(8.2f * std::cos(a), 5.0f, 8.2f * std::sin(a)), {0.7f, 0.7f, 0.7f}, 4, 8,
                      k.lens, L);
        }
        Lathe(b, At(0, 4.2f, 0), {{0.0f, 2.4f}, {0.5f, 0.4f}, {0.9f, 0.0f}, {0.0f, -0.2f}}, 12,
              k.dark, H, 1);
        // Into the model's space: the dome's frame stands 5 up.
        for (Vec3& p : b.g.positions) {
            p.y += 5.0f;
        }
        shapes[1] = b.g;
    }
    const Vec3 y{0, 1, 0}, z{0, 0, 1};
    return {"ufo_boss", {kHullMaterial, kLamp},
            bones,      shapes,
            false,      {{"Idle", {{1, y, FullTurn(4.0f)}, {0, z, Swing(6.0f, 0.05f)}}}}};
}

// The flying boss: an armoured body along z with its head forward (-z), the glowing maw it
// fires from, spined wings of membrane, a segmented tail with a fin.
Geometry Flythra(const Skins& k) {
    Builder b;
    // Body: a spindle along z.
    Builder body;
    Lathe(body, Place{},
          {{0.0f, 40.0f},
           {6.0f, 34.0f},
           {11.0f, 18.0f},
           {12.5f, 0.0f},
           {10.5f, -20.0f},
           {5.5f, -36.0f},
           {0.0f, -44.0f}},
          16, k.hide, H, 4, true);
    Place along;
    along.origin = {0, 26, 0};
    along.x = {1, 0, 0};
    along.y = {0, 0, -1};
    along.z = {0, 1, 0};
    b.Append(Scaled(body.g, {1.0f, 1.0f, 0.8f}), along);
    // Armour plates down the back, glowing vents between them.
    for (int i = 0; i < 6; ++i) {
        const float z = -22.0f + 9.0f * i;
        BevelBox(b, At(0, 35.5f - 0.08f * std::fabs(z), z).TurnedX(-0.15f),
                 {9.0f - 0.4f * i, 1.6f, 6.0f}, 0.5f, k.dark, H);
        BevelBox(b, At(0, 34.8f - 0.08f * std::fabs(z), z + 4.0f), {4.0f, 0.6f, 1.5f}, 0.2f, k.flat,
                 L);
    }
    // The head: a horned skull with the maw and eyes glowing.
    Ellipsoid(b, At(0, 30.0f, -44.0f), {7.5f, 6.0f, 9.0f}, 8, 14, k.hide, H, 2);
    BevelBox(b, At(0, 25.5f, -48.0f).TurnedX(0.25f), {9.0f, 3.0f, 9.0f}, 1.0f, k.dark, H);
    Ellipsoid(b, At(0, 28.0f, -52.0f), {3.8f, 1.6f, 1.6f}, 5, 10, k.lens, L);
    for (const float x : {-1.0f, 1.0f}) {
        Ellipsoid(b, At(x * 4.2f, 33.0f, -50.0f), {1.3f, 0.9f, 0.9f}, 4, 8, k.lens, L);
        Cylinder(b, Along({x * 4.0f, 34.0f, -44.0f}, {x * 9.0f, 40.0f, -30.0f}), 1.4f, 0.1f, 0.0f,
                 16.0f, 8, true, true, k.bone, H);
    }
    // Wings: bone spars and membranes, swept back; dark plates at the roots.
    for (const float side : {-1.0f, 1.0f}) {
        const Vec3 root{side * 10.0f, 30.0f, -6.0f};
        const Vec3 tips[3] = {{side * 55.0f, 32.0f, 6.0f},
                              {side * 50.0f, 28.0f, 22.0f},
                              {side * 34.0f, 26.0f, 30.0f}};
        for (const Vec3& tip : tips) {
            Cylinder(b, Along(root, tip), 1.2f, 0.3f, 0.0f, Length(tip - root), 6, true, true,
                     k.bone, H);
        }
        // The membrane between the spars, a thin extrusion in a plane tilted with them.
        const std::vector<Vec2> outline = {
            {0.0f, 0.0f}, {45.0f, 12.0f}, {40.0f, 28.0f}, {24.0f, 36.0f}, {2.0f, 16.0f}};
        Place wing;
        wing.origin = root;
        wing.x = {side, 0.03f, 0};
        wing.y = {0, 0, 1};
        wing.z = Cross(wing.x, wing.y);
        Geometry membrane;
        {
            Builder m;
            Extrude(m, Place{}, outline, -0.4f, 0.4f, k.membrane, H);
            membrane = m.g;
        }
        b.Append(membrane, wing);
        BevelBox(b, At(side * 12.0f, 31.0f, 0.0f).TurnedZ(side * -0.2f), {10.0f, 3.0f, 14.0f}, 1.0f,
                 k.dark, H);
    }
    // The tail: segments tapering back to a fin.
    for (int i = 0; i < 6; ++i) {
        const float z = 40.0f + 4.5f * i;
        const float r = 6.0f - 0.8f * i;
        Place back = At(0, 24.0f - 0.5f * i, z);
        back.y = {0, 0, 1};
        back.z = {0, -1, 0};
        Cylinder(b, back, r, r * 0.85f, 0.0f, 4.2f, 10, true, true, i % 2 == 0 ? k.hide : k.dark,
                 H);
    }
    BevelBox(b, At(0, 27.0f, 64.0f), {1.2f, 12.0f, 8.0f}, 0.4f, k.bone, H);
    BevelBox(b, At(0, 21.0f, 64.0f), {16.0f, 1.0f, 6.0f}, 0.4f, k.membrane, H);
    return b.g;
}

// The mothership's hull: a stepped saucer 620 across with a rounded rim. The hatches sit
// under the rim 72 below its centre (its underside flat there, from 215 out), the turrets'
// tubes hang from the lower deck 84 below; the ring of lights turns under the deck.
AnimatedMesh MothershipBase(const Skins& k) {
    std::vector<BoneFrame> bones = {{"Hull", -1, {0, 0, 0}}, {"Ring", 0, {0, -86, 0}}};
    std::vector<Geometry> shapes(2);
    {
        Builder b;
        // Upper tiers from the crown down to the rim.
        Lathe(b, Place{},
              {{0.0f, 84.0f},
               {60.0f, 84.0f},
               {75.0f, 76.0f},
               {80.0f, 62.0f},
               {145.0f, 58.0f},
               {155.0f, 44.0f},
               {160.0f, 30.0f},
               {230.0f, 26.0f},
               {240.0f, 12.0f},
               {300.0f, 4.0f},
               {310.0f, -4.0f}},
              48, k.hull, H, 24, false);
        // The rim: a glowing band between dark lips.
        Lathe(b, Place{}, {{310.0f, -4.0f}, {311.0f, -20.0f}}, 48, k.dark, H, 24);
        Lathe(b, Place{}, {{311.0f, -20.0f}, {311.0f, -30.0f}}, 48, k.flat, L, 24);
        Lathe(b, Place{}, {{311.0f, -30.0f}, {310.0f, -56.0f}, {300.0f, -70.0f}}, 48, k.dark, H,
              24);
        // The flat underside round the hatch ring, then the lower deck.
        Lathe(b, Place{}, {{300.0f, -70.0f}, {215.0f, -70.0f}}, 48, k.underside, H, 24);
        Lathe(b, Place{}, {{215.0f, -70.0f}, {212.0f, -84.0f}}, 48, k.vent, H, 24);
        Lathe(b, Place{}, {{212.0f, -84.0f}, {60.0f, -84.0f}}, 48, k.underside, H, 16);
        Lathe(b, Place{}, {{60.0f, -84.0f}, {0.0f, -84.0f}}, 24, k.dark, H, 8);
        // Glyph bands round the tiers.
        Lathe(b, Place{}, {{155.5f, 44.0f}, {158.0f, 34.0f}}, 48, k.glyph, H, 24);
        shapes[0] = b.g;
    }
    {
        Builder b;
        // The ring of lights under the deck: a glowing torus on four spokes.
        Lathe(b, At(0, -86.0f, 0),
              {{70.0f, 0.0f}, {76.0f, -3.0f}, {70.0f, -5.0f}, {64.0f, -3.0f}, {70.0f, 0.0f}}, 32,
              k.lens, L, 8);
        for (int i = 0; i < 4; ++i) {
            BevelBox(b, At(0, -86.0f, 0).TurnedY(kPi / 2 * i).Moved({35.0f, -1.0f, 0}),
                     {70.0f, 2.0f, 6.0f}, 0.5f, k.dark, H);
        }
        shapes[1] = b.g;
    }
    const Vec3 y{0, 1, 0};
    return {"mothership_base",
            {kHullMaterial, kGreen},
            bones,
            shapes,
            false,
            {{"Idle", {{1, y, FullTurn(20.0f)}}}}};
}

// The main gun: a spire through the hull, 260 tall and centred, four petals hinged at its
// foot that open to bare the core. Clip lengths are in seconds at normal speed; the gun
// plays them at half speed ("Open" takes about 2 s).
AnimatedMesh MothershipGun(const Skins& k) {
    constexpr float kOpen = 1.1f;
    constexpr float kHinge = -130.0f;
    std::vector<BoneFrame> bones = {{"Spire", -1, {0, 0, 0}},
                                    {"PetalEast", 0, {25, kHinge, 0}},
                                    {"PetalWest", 0, {-25, kHinge, 0}},
                                    {"PetalSouth", 0, {0, kHinge, 25}},
                                    {"PetalNorth", 0, {0, kHinge, -25}}};
    std::vector<Geometry> shapes(5);
    {
        Builder b;
        Lathe(b, Place{},
              {{0.0f, 130.0f},
               {18.0f, 130.0f},
               {35.0f, 122.0f},
               {30.0f, 112.0f},
               {22.0f, 100.0f},
               {24.0f, -40.0f},
               {31.0f, -54.0f},
               {31.0f, -66.0f},
               {25.0f, -72.0f},
               {22.0f, -118.0f},
               {14.0f, -128.0f},
               {0.0f, -130.0f}},
              24, k.hull, H, 8, false);
        for (const float y : {10.0f, 40.0f, 70.0f}) {
            Lathe(b, At(0, y, 0), {{23.5f, 4.0f}, {25.5f, 0.0f}, {23.5f, -4.0f}}, 24, k.glyph, H,
                  8);
        }
        shapes[0] = b.g;
    }
    // A petal: a curved plate hanging from its hinge, its outside armoured.
    const auto petal = [&](float turn) {
        Builder b;
        const std::vector<Vec2> outline = {{-22.0f, 0.0f}, {22.0f, 0.0f},   {16.0f, -30.0f},
                                           {6.0f, -44.0f}, {-6.0f, -44.0f}, {-16.0f, -30.0f}};
        Place p = At(0, 0, 0).TurnedY(turn);
        p.origin = p.Dir({0, kHinge, 23.0f});
        Extrude(b, p, outline, -2.0f, 2.0f, k.dark, H);
        Ellipsoid(b, p.Moved({0, -38.0f, 2.2f}), {3.0f, 3.0f, 1.0f}, 4, 8, k.lens, L);
        return b.g;
    };
    shapes[1] = petal(kPi / 2);
    shapes[2] = petal(-kPi / 2);
    shapes[3] = petal(0.0f);
    shapes[4] = petal(kPi);
    const Vec3 x{1, 0, 0}, z{0, 0, 1};
    const auto ticks = [](float seconds) { return static_cast<int>(seconds * kTicksPerSecond); };
    const auto petals = [&](const char* name, const std::vector<std::pair<int, float>>& keys) {
        std::vector<std::pair<int, float>> negated = keys;
        for (auto& key : negated) {
            key.second = -key.second;
        }
        return AnimSet{name, {{1, z, keys}, {2, z, negated}, {3, x, negated}, {4, x, keys}}};
    };
    return {"mothership_bfg",
            {kHullMaterial, kGreen},
            bones,
            shapes,
            false,
            {petals("Charge", {{0, kOpen}, {ticks(0.5f), kOpen + 0.1f}, {ticks(1.0f), kOpen}}),
             petals("Idle", {{0, 0.0f}, {ticks(2.0f), 0.0f}}),
             petals("Open", {{0, 0.0f}, {ticks(1.0f), kOpen}}),
             petals("Rest", {{0, kOpen}, {ticks(1.0f), kOpen}}),
             petals("Retract", {{0, kOpen}, {ticks(1.0f), 0.0f}}),
             petals("Shoot", {{0, kOpen}, {ticks(0.15f), kOpen + 0.35f}, {ticks(0.75f), kOpen}})}};
}

// A hatch: an armoured frame in the hull and an iris door hinged on one side.
AnimatedMesh MothershipHatch(const Skins& k) {
    std::vector<BoneFrame> bones = {{"Frame", -1, {0, 0, 0}}, {"Door", 0, {-14, -2, 0}}};
    std::vector<Geometry> shapes(2);
    {
        Builder b;
        for (int side = 0; side < 4; ++side) {
            const Place p = At(0, 2.0f, 0).TurnedY(kPi / 2 * side);
            BevelBox(b, p.Moved({0, 0, 14.5f}), {32.0f, 3.0f, 3.0f}, 0.6f, k.dark, H);
            Ellipsoid(b, p.Moved({10.0f, 0.2f, 15.6f}), {0.8f, 0.8f, 0.6f}, 3, 6, k.lens, L);
        }
        shapes[0] = b.g;
    }
    {
        Builder b;
        BevelBox(b, At(0, -2.0f, 0), {27.6f, 2.0f, 27.6f}, 0.5f, k.hatch, H);
        shapes[1] = b.g;
    }
    const Vec3 z{0, 0, 1};
    const auto ticks = [](float seconds) { return static_cast<int>(seconds * kTicksPerSecond); };
    return {
        "mothership_hatch",
        {kHullMaterial, kGreen},
        bones,
        shapes,
        false,
        {{"Idle", {{1, z, {{0, 0.0f}, {ticks(1.0f), 0.0f}}}}},
         {"Spawn",
          {{1, z, {{0, 0.0f}, {ticks(0.4f), -1.4f}, {ticks(1.2f), -1.4f}, {ticks(1.6f), 0.0f}}}}}}};
}

// A turret hanging under the deck: a mount, the armoured ball and twin cannons pointing
// down, the way it fires.
Geometry MothershipTurret(const Skins& k) {
    Builder b;
    Cylinder(b, At(0, 3.0f, 0), 6.0f, 5.0f, 0.0f, 4.0f, 16, true, true, k.dark, H, 4, 0.4f);
    Ellipsoid(b, At(0, 0.0f, 0), {9.0f, 7.0f, 9.0f}, 8, 18, k.hull, H, 4);
    Lathe(b, At(0, 0, 0), {{9.2f, 0.8f}, {9.6f, 0.0f}, {9.2f, -0.8f}}, 18, k.glyph, H, 6);
    for (const float x : {-2.4f, 2.4f}) {
        Cylinder(b, At(x, -11.0f, -1.0f), 0.9f, 1.1f, 0.0f, 6.0f, 10, true, true, k.dark, H);
        Cylinder(b, At(x, -11.2f, -1.0f), 0.6f, 0.6f, 0.0f, 0.3f, 10, true, true, k.lens, L);
    }
    Ellipsoid(b, At(0, -1.0f, -8.6f), {2.0f, 1.5f, 0.8f}, 4, 8, k.lens, L);
    ExpectBounds("mothership_turret", b.g, {-9.6f, -11.2f, -9.6f}, {9.6f, 7.0f, 9.6f}, 0.3f);
    return b.g;
}

// The gun's core: a crystal of light in a cage of rings.
Geometry MothershipCore(const Skins& k) {
    Builder b;
    Lathe(b, Place{}, {{0.0f, 16.0f}, {10.0f, 0.0f}, {0.0f, -16.0f}}, 8, k.lens, 0, 8, false);
    for (int i = 0; i < 3; ++i) {
        const Place ring = At(0, 0, 0).TurnedX(kPi / 3 * i);
        Lathe(b, ring, {{15.0f, 1.0f}, {17.0f, 0.0f}, {15.0f, -1.0f}, {13.0f, 0.0f}, {15.0f, 1.0f}},
              24, k.dark, 1, 6);
    }
    for (const float x : {-1.0f, 1.0f}) {
        Cylinder(b, At(x * 10.0f, 0, 0).TurnedZ(x * -kPi / 2), 4.0f, 3.0f, 0.0f, 8.0f, 10, true,
                 true, k.dark, 1);
    }
    return b.g;
}

// A tube the turrets hang on, thirty long along y, ribbed (drawn half as thick as it is
// modelled when the renderer bends it).
Geometry MothershipTube(const Skins& k) {
    Builder b;
    constexpr int kRibs = 12;
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= kRibs; ++i) {
        const float y = 15.0f - 30.0f * i / kRibs;
        profile.push_back({3.0f, y});
        if (i < kRibs) {
            profile.push_back({2.5f, y - 30.0f / kRibs * 0.5f});
        }
    }
    Lathe(b, Place{}, profile, 10, k.tube, H, 1, true, true);
    return b.g;
}

void WriteMeshes(const fs::path& folder) {
    const Skins k = MakeSkins();
    WriteShapedMesh(folder, "medium_ufo", MediumUfo(k), {kHullMaterial, kLamp});
    WriteShapedMesh(folder, "ufo_child", ChildUfo(k), {kHullMaterial, kRedLamp});
    WriteAnimatedMesh(folder, UfoBoss(k));
    WriteShapedMesh(folder, "flythra", Flythra(k),
                    {kHullMaterial, {1.0f, 0.4f, 0.15f, 64.0f, "", 1.0f}});
    WriteAnimatedMesh(folder, MothershipBase(k));
    WriteAnimatedMesh(folder, MothershipGun(k));
    WriteAnimatedMesh(folder, MothershipHatch(k));
    WriteShapedMesh(folder, "mothership_turret", MothershipTurret(k), {kHullMaterial, kGreen});
    WriteShapedMesh(folder, "mothership_bfg_core", MothershipCore(k),
                    {{0.15f, 0.75f, 0.4f, 64.0f, "", 0.12f}, kHullMaterial});
    const Geometry tube = MothershipTube(k);
    for (int i = 0; i < 6; ++i) {
        WriteShapedMesh(folder, ("mothership_tube" + std::to_string(i)).c_str(), tube,
                        {kHullMaterial});
    }
}

} // namespace alien_content
