// The ground and air units and their projectiles, and the citizens: tank, jeep, rocket
// truck, car, transport, helicopter, missile, rocket and tracer bullet, the walking citizen
// and the cardboard one. All share one atlas (olive armour, markings, tracks, tyres, glass,
// paint, chrome, the missile's livery, cloth and skin). Each faces -z, the way the units
// drive and fire (a tank's rocket leaves 6 ahead and 2 up from its centre, where its barrel
// ends), and stands in the box of its body: tracks and wheels on the box's floor.
// Included by make_content.cpp after shapes.h, surface_painter.h and animated_meshes.h.
#pragma once

namespace vehicle_content {

constexpr int kSide = 1024;
constexpr PixelRect kOlive{0, 0, 512, 512};
constexpr PixelRect kMarked{512, 0, 768, 256};
constexpr PixelRect kTrack{768, 0, 1024, 256};
constexpr PixelRect kWheel{512, 256, 768, 512};
constexpr PixelRect kTyre{768, 256, 1024, 512};
constexpr PixelRect kGlass{0, 512, 256, 640};
constexpr PixelRect kChrome{0, 640, 256, 768};
constexpr PixelRect kRed{256, 512, 512, 768};
constexpr PixelRect kGrey{512, 512, 768, 768};
constexpr PixelRect kMissile{768, 512, 1024, 768};
constexpr PixelRect kDark{0, 768, 256, 1024};
constexpr PixelRect kCanvas{256, 768, 512, 1024};
constexpr PixelRect kEdge{512, 768, 768, 832};
constexpr PixelRect kLamp{512, 832, 640, 896};
constexpr PixelRect kTailLamp{640, 832, 768, 896};
constexpr PixelRect kGrille{512, 896, 768, 1024};
// The citizen's clothes and skin, and the printed cut-out.
constexpr PixelRect kShirt{768, 768, 896, 832};
constexpr PixelRect kTrousers{896, 768, 1024, 832};
constexpr PixelRect kSkin{768, 832, 832, 896};
constexpr PixelRect kHair{832, 832, 896, 896};
constexpr PixelRect kShoe{896, 832, 960, 896};
constexpr PixelRect kFace{960, 832, 1024, 896};
constexpr PixelRect kCutout{768, 896, 1024, 1024};

constexpr Rgb kOliveDrab = Rgb8(86, 94, 56);
constexpr Rgb kBareSteel = Rgb8(140, 140, 132);

void PaintArmour(Sheet& s, PixelRect r, Rgb base, int style, std::uint32_t seed) {
    s.Fill(r, base, 0.3f);
    s.Mottle(r, 0.08f, 36.0f, seed);
    s.PanelSeams(r, 5, 3.0f, 2.0f, 0.45f);
    if (style == 1) {
        s.Line(r.x0 + r.W() * 0.5f, r.y0 + 5.0f, r.x0 + r.W() * 0.5f, r.y1 - 5.0f, 3.0f, -2.0f,
               0.45f, 0.3f);
    } else if (style == 2) {
        s.Vent(r.Part(0.2f, 0.25f, 0.8f, 0.6f), 5, true, 2.0f);
    } else if (style == 3) {
        const PixelRect hatch = r.Part(0.3f, 0.3f, 0.7f, 0.7f);
        s.PanelSeams(hatch, 0, 2.5f, 1.8f, 0.4f);
        s.Rivet(hatch.x0 + hatch.W() * 0.5f, hatch.y0 + hatch.H() * 0.5f, 6.0f, 2.0f);
    }
    s.RivetBorder(r, 13, 30.0f, 3.0f, 1.3f);
    s.EdgeWear(r, 6, kBareSteel, seed + 1);
    // Mud splashed up from below.
    s.Each(r, [&](int x, int y) {
        const float down = float(y - r.y0) / r.H();
        const float n = Fbm(x / 10.0f, y / 10.0f, seed + 2, 2);
        if (down + 0.35f * n > 0.82f) {
            s.Colour(x, y) = MixRgb(s.Colour(x, y), Rgb8(74, 62, 44), 0.75f);
            s.Spec(x, y) = 0.05f;
        }
    });
}

void WriteSurfaces(const fs::path& textures) {
    Sheet s(kSide, kSide);
    for (int v = 0; v < 4; ++v) {
        PaintArmour(s,
                    kOlive.Part(0.5f * (v % 2), 0.5f * (v / 2), 0.5f * (v % 2) + 0.5f,
                                0.5f * (v / 2) + 0.5f),
                    kOliveDrab, v, 11 + 7 * v);
    }
    // The star and the unit's number.
    PaintArmour(s, kMarked, kOliveDrab, 0, 41);
    const float cx = kMarked.x0 + 128.0f, cy = kMarked.y0 + 110.0f;
    s.Each(kMarked, [&](int x, int y) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        if (d < 70.0f && d > 62.0f) {
            s.Colour(x, y) = Rgb8(220, 218, 200);
        }
    });
    for (int i = 0; i < 5; ++i) {
        const float a = -kPi / 2 + 2.0f * kPi * i / 5, b = -kPi / 2 + 2.0f * kPi * (i + 2) / 5;
        s.Line(cx + 56 * std::cos(a), cy + 56 * std::sin(a), cx + 56 * std::cos(b),
               cy + 56 * std::sin(b), 12.0f, 0.0f, -1.4f);
    }
    s.Text("3-17", kMarked.x0 + 128, kMarked.y0 + 215, 4, Rgb8(220, 218, 200), 0.0f, 0.2f);

    // Track links.
    s.Fill(kTrack, Rgb8(52, 50, 46), 0.35f);
    for (int y = kTrack.y0; y < kTrack.y1; y += 32) {
        s.Raise({kTrack.x0 + 10, y + 4, kTrack.x1 - 10, y + 28}, 3.0f, 3.0f);
        s.Line(float(kTrack.x0 + 20), float(y + 16), float(kTrack.x1 - 20), float(y + 16), 6.0f,
               2.0f, -0.4f, 1.5f);
        s.Rivet(kTrack.x0 + 40.0f, y + 16.0f, 6.0f, 2.0f);
        s.Rivet(kTrack.x1 - 40.0f, y + 16.0f, 6.0f, 2.0f);
    }
    s.Grime(kTrack, 0.3f, 51);

    // A road wheel's face: rubber rim, steel disc, hub and bolts.
    s.Fill(kWheel, Rgb8(30, 30, 30), 0.1f);
    const float wx = kWheel.x0 + 128.0f, wy = kWheel.y0 + 128.0f;
    s.Each(kWheel, [&](int x, int y) {
        const float d = std::hypot(x + 0.5f - wx, y + 0.5f - wy) / 128.0f;
        if (d < 0.72f) {
            s.Colour(x, y) = d < 0.28f ? Rgb8(96, 100, 70) : kOliveDrab;
            s.Spec(x, y) = 0.4f;
            s.HeightAt(x, y) = d < 0.28f ? 4.0f : 2.0f;
        }
    });
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * kPi * i / 8;
        s.Rivet(wx + 50 * std::cos(a), wy + 50 * std::sin(a), 7.0f, 2.5f);
    }
    s.Grime(kWheel, 0.25f, 61);

    // A tyre's tread across its width.
    s.Fill(kTyre, Rgb8(34, 34, 34), 0.1f);
    for (int y = kTyre.y0; y < kTyre.y1; y += 24) {
        s.Line(float(kTyre.x0 + 20), float(y), float(kTyre.x0 + 120), float(y + 12), 9.0f, -2.5f,
               0.3f);
        s.Line(float(kTyre.x1 - 20), float(y), float(kTyre.x1 - 120), float(y + 12), 9.0f, -2.5f,
               0.3f);
    }

    s.Each(kGlass, [&](int x, int y) {
        const float t = float(y - kGlass.y0) / kGlass.H();
        s.Colour(x, y) = MixRgb(Rgb8(38, 52, 74), Rgb8(92, 112, 138), t);
        s.Spec(x, y) = 1.0f;
        s.HeightAt(x, y) = 0.0f;
    });
    s.Line(float(kGlass.x0 + 30), float(kGlass.y1), float(kGlass.x0 + 110), float(kGlass.y0), 24.0f,
           0.0f, -0.4f);

    // Chrome: bumpers and headlights' rims.
    s.Each(kChrome, [&](int x, int y) {
        const float t = float(y - kChrome.y0) / kChrome.H();
        s.Colour(x, y) = Rgb8(170, 174, 180) * (0.7f + 0.5f * std::sin(t * kPi));
        s.Spec(x, y) = 0.95f;
    });

    // The car's glossy paint.
    s.Fill(kRed, Rgb8(150, 24, 20), 0.85f);
    s.Mottle(kRed, 0.04f, 60.0f, 71);
    s.PanelSeams(kRed, 3, 2.0f, 1.5f, 0.3f);
    s.Grime(kRed, 0.1f, 72);

    // Grey: the transport's and the rocket truck's launcher.
    PaintArmour(s, kGrey, Rgb8(104, 110, 112), 3, 81);

    // The missile: white with red bands and a warning.
    s.Fill(kMissile, Rgb8(222, 222, 214), 0.6f);
    s.Paint(kMissile.Part(0.0f, 0.0f, 1.0f, 0.12f), Rgb8(170, 30, 26), 1.0f);
    s.Paint(kMissile.Part(0.0f, 0.8f, 1.0f, 0.86f), Rgb8(170, 30, 26), 1.0f);
    s.Text("DANGER", kMissile.x0 + 128, kMissile.y0 + 120, 4, Rgb8(40, 40, 40));
    s.PanelSeams(kMissile, 2, 2.0f, 1.5f, 0.2f);

    s.Fill(kDark, Rgb8(44, 44, 42), 0.5f);
    s.Mottle(kDark, 0.06f, 20.0f, 91);
    s.Scratches(kDark, 10, Rgb8(120, 120, 116), 92);

    s.Fill(kCanvas, Rgb8(110, 104, 76), 0.05f);
    s.Mottle(kCanvas, 0.08f, 30.0f, 101);
    for (int x = kCanvas.x0 + 40; x < kCanvas.x1; x += 80) {
        s.Line(float(x), float(kCanvas.y0), float(x), float(kCanvas.y1), 14.0f, -1.5f, 0.2f);
    }
    s.Grime(kCanvas, 0.2f, 102);

    s.Fill(kEdge, Rgb8(120, 122, 110), 0.6f);
    s.Scratches(kEdge, 20, Rgb8(170, 170, 164), 111);
    s.Fill(kLamp, Rgb8(236, 232, 210), 0.9f);
    s.Fill(kTailLamp, Rgb8(200, 40, 30), 0.9f);
    s.Fill(kGrille, Rgb8(40, 40, 40), 0.5f);
    for (int x = kGrille.x0 + 12; x < kGrille.x1; x += 24) {
        s.Raise({x, kGrille.y0 + 8, x + 12, kGrille.y1 - 8}, 3.0f, 2.0f);
        s.Paint({x, kGrille.y0 + 8, x + 12, kGrille.y1 - 8}, Rgb8(130, 130, 130), 1.0f, 0.8f);
    }

    // The citizen's clothes: a blue shirt, grey trousers, skin, dark hair, shoes, a face.
    s.Fill(kShirt, Rgb8(62, 92, 150), 0.1f);
    s.Mottle(kShirt, 0.08f, 12.0f, 121);
    s.Line(kShirt.x0 + 64.0f, float(kShirt.y0), kShirt.x0 + 64.0f, float(kShirt.y1), 3.0f, -1.0f,
           0.2f);
    s.Fill(kTrousers, Rgb8(70, 70, 76), 0.1f);
    s.Mottle(kTrousers, 0.08f, 12.0f, 122);
    s.Fill(kSkin, Rgb8(206, 160, 128), 0.2f);
    s.Fill(kHair, Rgb8(112, 78, 50), 0.15f);
    s.Fill(kShoe, Rgb8(34, 28, 24), 0.4f);
    s.Fill(kFace, Rgb8(206, 160, 128), 0.2f);
    for (const float ex : {0.32f, 0.68f}) {
        s.Rivet(kFace.x0 + kFace.W() * ex, kFace.y0 + kFace.H() * 0.42f, 4.0f, 0.5f, -1.0f);
        s.Paint({kFace.x0 + int(kFace.W() * ex) - 3, kFace.y0 + int(kFace.H() * 0.42f) - 3,
                 kFace.x0 + int(kFace.W() * ex) + 3, kFace.y0 + int(kFace.H() * 0.42f) + 3},
                Rgb8(30, 26, 24), 1.0f);
    }
    s.Paint(kFace.Part(0.35f, 0.68f, 0.65f, 0.74f), Rgb8(140, 80, 70), 1.0f);
    // The cut-out: a person printed on board.
    s.Fill(kCutout, Rgb8(176, 140, 96), 0.05f);
    s.Paint(kCutout.Part(0.35f, 0.04f, 0.65f, 0.24f), Rgb8(206, 160, 128), 1.0f);
    s.Paint(kCutout.Part(0.22f, 0.24f, 0.78f, 0.6f), Rgb8(170, 40, 40), 1.0f);
    s.Paint(kCutout.Part(0.3f, 0.6f, 0.7f, 0.96f), Rgb8(50, 50, 70), 1.0f);
    s.Text("HI!", kCutout.x0 + 128, kCutout.y0 + 100, 5, Rgb8(240, 240, 230));

    s.Write(textures, "vehicles", 1.5f);
}

struct Skins {
    Skin olive, marked, track, wheel, tyre, glass, chrome, red, grey, missile, dark, canvas, lamp,
        tailLamp, grille, shirt, trousers, skin, hair, shoe, face, cutout;
};

Skins MakeSkins() {
    const Sheet s(kSide, kSide);
    const UvRect edge = s.Uv(kEdge);
    const auto plain = [&](PixelRect r, float panel = 0.0f) {
        return Skin{s.Uv(r), edge, panel, 1};
    };
    Skins k;
    k.olive = {s.Uv(kOlive), edge, 1.6f, 2};
    k.marked = plain(kMarked);
    k.track = {s.Uv(kTrack), s.Uv(kTrack), 0.5f, 1};
    k.wheel = plain(kWheel);
    k.tyre = {s.Uv(kTyre), s.Uv(kTyre), 0.0f, 1};
    k.glass = {s.Uv(kGlass), s.Uv(kGlass), 0.0f, 1};
    k.chrome = plain(kChrome);
    k.red = plain(kRed, 2.0f);
    k.grey = {s.Uv(kGrey), edge, 2.0f, 1};
    k.missile = plain(kMissile);
    k.dark = plain(kDark);
    k.canvas = plain(kCanvas, 2.0f);
    k.lamp = {s.Uv(kLamp), s.Uv(kLamp), 0.0f, 1};
    k.tailLamp = {s.Uv(kTailLamp), s.Uv(kTailLamp), 0.0f, 1};
    k.grille = plain(kGrille);
    const auto cloth = [&](PixelRect r) { return Skin{s.Uv(r), s.Uv(r), 0.0f, 1}; };
    k.shirt = cloth(kShirt);
    k.trousers = cloth(kTrousers);
    k.skin = cloth(kSkin);
    k.hair = cloth(kHair);
    k.shoe = cloth(kShoe);
    k.face = cloth(kFace);
    k.cutout = cloth(kCutout);
    return k;
}

const Material kPaint{0.5f, 0.5f, 0.5f, 16.0f, "vehicles.png"};
const Material kFlame{1.0f, 0.5f, 0.12f, 64.0f, "", 0.8f};
const Material kTracer{1.0f, 0.85f, 0.35f, 64.0f, "", 1.0f};
constexpr int P = 0; // the painted atlas material
constexpr int F = 1; // the glowing one

// A place whose y axis runs along -z (towards the front) for lathes along a body.
Place Forward(float x, float y, float z) {
    Place p = At(x, y, z);
    p.x = {1, 0, 0};
    p.y = {0, 0, -1};
    p.z = {0, 1, 0};
    return p;
}

// A place whose y axis runs along +x: a wheel's axle.
Place Axle(float x, float y, float z) {
    Place p = At(x, y, z);
    p.x = {0, -1, 0};
    p.y = {1, 0, 0};
    p.z = {0, 0, 1};
    return p;
}

// A side view outline (z, y) pushed across x from x0 to x1.
void SideExtrude(Builder& b, const std::vector<Vec2>& zy, float x0, float x1, const Skin& skin,
                 int material) {
    // In the place, x is world -z and y world y, and the push runs along world x.
    Place p;
    p.x = {0, 0, -1};
    p.y = {0, 1, 0};
    p.z = {1, 0, 0};
    std::vector<Vec2> outline;
    for (const Vec2& v : zy) {
        outline.push_back({-v.x, v.y});
    }
    Extrude(b, p, outline, x0, x1, skin, material);
}

// A wheel about the x axis: tyre, rim faces; `outer` is the side facing away from the body.
void Wheel(Builder& b, const Skins& k, Vec3 centre, float radius, float width) {
    Cylinder(b, Axle(centre.x - width / 2, centre.y, centre.z), radius, radius, 0.0f, width, 16,
             false, false, k.tyre, P, 4);
    for (const float side : {0.0f, width}) {
        Disc(b, Axle(centre.x - width / 2, centre.y, centre.z), radius, side, 16, side == 0.0f,
             k.wheel, P);
    }
}

// A track loop round a side of a tracked vehicle: the belt of links (outer and inner faces
// and its two edges) round a stadium outline in (z, y), across x from x0 to x1.
void TrackLoop(Builder& b, const Skins& k, float x0, float x1, float zFront, float zBack,
               float yTop, float yBottom) {
    const float r = (yTop - yBottom) / 2;
    const float yc = (yTop + yBottom) / 2;
    std::vector<Vec2> ring;
    constexpr int kRound = 8;
    for (int i = 0; i <= kRound; ++i) { // the back end, top round to bottom
        const float a = kPi / 2 - kPi * i / kRound;
        ring.push_back({zBack - r + r * std::cos(a), yc + r * std::sin(a)});
    }
    for (int i = 0; i <= kRound; ++i) { // the front end, bottom round to top
        const float a = -kPi / 2 - kPi * i / kRound;
        ring.push_back({zFront + r + r * std::cos(a), yc + r * std::sin(a)});
    }
    const float t = 0.22f; // the belt's thickness
    const UvRect& u = k.track.face;
    float along = 0.0f;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 a = ring[i], c = ring[(i + 1) % ring.size()];
        const float length = std::hypot(c.x - a.x, c.y - a.y);
        // Outward across the belt: away from the nearest point of the loop's middle line.
        const Vec2 mid{(a.x + c.x) / 2, (a.y + c.y) / 2};
        const float spine = std::clamp(mid.x, zFront + r, zBack - r);
        const Vec3 out = Normalised({0, mid.y - yc, mid.x - spine});
        const float v0 = along / 6.0f, v1 = (along + length) / 6.0f;
        along += length;
        const auto at = [](float x, Vec2 p, Vec3 offset) { return Vec3{x, p.y, p.x} + offset; };
        const Vec3 o = out * t;
        // Outer face.
        b.FlatQuad({at(x0, a, o), at(x1, a, o), at(x1, c, o), at(x0, c, o)}, out,
                   {Vec2{u.u0, u.V(std::fmod(v0, 1.0f))},
                    {u.u1, u.V(std::fmod(v0, 1.0f))},
                    {u.u1, u.V(std::fmod(v0, 1.0f) + (v1 - v0))},
                    {u.u0, u.V(std::fmod(v0, 1.0f) + (v1 - v0))}},
                   P);
        // Inner face.
        b.FlatQuad({at(x0, a, {}), at(x0, c, {}), at(x1, c, {}), at(x1, a, {})}, -out,
                   {Vec2{u.u0, u.v0}, {u.u0, u.v1}, {u.u1, u.v1}, {u.u1, u.v0}}, P);
        // Edges.
        for (const float x : {x0, x1}) {
            const Vec3 n{x == x0 ? -1.0f : 1.0f, 0, 0};
            b.FlatQuad({at(x, a, {}), at(x, c, {}), at(x, c, o), at(x, a, o)}, n,
                       {Vec2{u.u0, u.v0}, {u.U(0.1f), u.v0}, {u.U(0.1f), u.v1}, {u.u0, u.v1}}, P);
        }
    }
}

AnimatedMesh Tank(const Skins& k) {
    enum { kHull, kTurret, kBarrel, kTreadLeft, kTreadRight };
    const Vec3 turretAt{0, 0.6f, 0.6f};
    const Vec3 barrelAt{0, 1.95f, -1.25f};
    std::vector<BoneFrame> bones = {{"Hull", -1, {0, 0, 0}},
                                    {"Turret", 0, turretAt},
                                    {"Barrel", 1, barrelAt - turretAt},
                                    {"TreadLeft", 0, {-3.35f, -1.25f, -3.9f}},
                                    {"TreadRight", 0, {3.35f, -1.25f, -3.9f}}};
    // The road wheels and the idlers turn with the sprockets.
    const float wheelZ[] = {-2.35f, -0.95f, 0.45f, 1.85f, 3.3f};
    static const char* const kLeftNames[] = {"WheelLeft0", "WheelLeft1", "WheelLeft2", "WheelLeft3",
                                             "WheelLeft4"};
    static const char* const kRightNames[] = {"WheelRight0", "WheelRight1", "WheelRight2",
                                              "WheelRight3", "WheelRight4"};
    for (int i = 0; i < 5; ++i) {
        bones.push_back({kLeftNames[i], 0, {-3.35f, -1.65f, wheelZ[i]}});
        bones.push_back({kRightNames[i], 0, {3.35f, -1.65f, wheelZ[i]}});
    }
    std::vector<Geometry> shapes(bones.size());

    // Hull.
    {
        Builder b;
        SideExtrude(b,
                    {{-4.9f, -0.6f},
                     {-3.7f, -1.45f},
                     {4.1f, -1.45f},
                     {4.7f, -0.7f},
                     {4.7f, 0.45f},
                     {-2.6f, 0.6f}},
                    -2.6f, 2.6f, k.olive, P);
        // Fenders over the tracks, with side skirts.
        for (const float x : {-1.0f, 1.0f}) {
            BevelBox(b, At(x * 3.35f, 0.1f, -0.1f), {1.3f, 0.12f, 9.4f}, 0.03f, k.olive, P);
            BevelBox(b, At(x * 3.98f, -0.45f, 0.2f), {0.06f, 0.9f, 7.2f}, 0.0f, k.olive, P);
            // Tool boxes and a headlight.
            BevelBox(b, At(x * 3.3f, 0.45f, 2.6f), {1.1f, 0.6f, 1.6f}, 0.06f, k.olive, P);
            BevelBox(b, At(x * 2.0f, 0.25f, -4.3f), {0.45f, 0.35f, 0.35f}, 0.05f, k.dark, P);
            BevelBox(b, At(x * 2.0f, 0.25f, -4.48f), {0.3f, 0.22f, 0.02f}, 0.0f, k.lamp, P);
        }
        // Engine deck: grilles and exhausts at the back, a basket of stowage.
        BevelBox(b, At(0, 0.63f, 3.2f), {3.6f, 0.1f, 2.0f}, 0.0f, k.grille, P);
        for (const float x : {-1.6f, 1.6f}) {
            Cylinder(b, At(x, 0.0f, 4.7f).TurnedX(kPi / 2), 0.22f, 0.22f, 0.0f, 0.3f, 10, true,
                     true, k.dark, P);
        }
        BevelBox(b, At(0, 0.3f, 4.85f), {3.4f, 0.7f, 0.3f}, 0.05f, k.canvas, P);
        TrackLoop(b, k, -4.0f, -2.7f, -4.7f, 4.5f, -0.3f, -2.28f);
        TrackLoop(b, k, 2.7f, 4.0f, -4.7f, 4.5f, -0.3f, -2.28f);
        shapes[kHull] = b.g;
    }
    // Turret: a faceted casting in two tiers, the cupola, the mantlet and the star.
    {
        Builder b;
        Place p = At(turretAt.x, turretAt.y, turretAt.z).TurnedX(-kPi / 2);
        const std::vector<Vec2> lower = {{-1.0f, 2.6f},  {-2.1f, 1.2f}, {-2.1f, -1.4f},
                                         {-1.4f, -2.2f}, {1.4f, -2.2f}, {2.1f, -1.4f},
                                         {2.1f, 1.2f},   {1.0f, 2.6f}};
        Extrude(b, p, lower, 0.0f, 0.9f, k.olive, P);
        std::vector<Vec2> upper;
        for (const Vec2& v : lower) {
            upper.push_back({v.x * 0.86f, v.y * 0.86f - 0.1f});
        }
        Extrude(b, p, upper, 0.9f, 1.55f, k.olive, P);
        Cylinder(b, At(0.75f, turretAt.y + 1.55f, 1.4f), 0.5f, 0.45f, 0.0f, 0.35f, 12, true, true,
                 k.olive, P, 1, 0.05f);
        BevelBox(b, At(0, barrelAt.y, barrelAt.z - 0.2f), {1.1f, 0.8f, 0.5f}, 0.12f, k.olive, P);
        for (const float x : {-1.0f, 1.0f}) {
            BevelBox(b, At(x * 2.02f, turretAt.y + 0.5f, 0.4f), {0.04f, 0.7f, 0.9f}, 0.0f, k.marked,
                     P);
        }
        Cylinder(b, At(-1.2f, turretAt.y + 1.55f, 1.8f), 0.05f, 0.03f, 0.0f, 0.35f, 5, true, true,
                 k.dark, P);
        shapes[kTurret] = b.g;
    }
    // Barrel: the tube with a bore evacuator and a muzzle brake at the firing point.
    {
        Builder b;
        const Place along = Forward(barrelAt.x, barrelAt.y, barrelAt.z);
        Cylinder(b, along, 0.2f, 0.16f, 0.0f, 4.4f, 10, true, false, k.olive, P);
        Cylinder(b, along, 0.26f, 0.26f, 1.9f, 2.5f, 10, true, true, k.olive, P);
        Cylinder(b, along, 0.24f, 0.24f, 4.4f, 4.75f, 10, true, true, k.dark, P);
        shapes[kBarrel] = b.g;
    }
    // Sprockets: toothed wheels at the front.
    for (const int side : {kTreadLeft, kTreadRight}) {
        Builder b;
        const Vec3 c = bones[side].position;
        std::vector<Vec2> star;
        for (int i = 0; i < 20; ++i) {
            const float a = 2.0f * kPi * i / 20;
            const float r = i % 2 == 0 ? 0.82f : 0.68f;
            star.push_back({r * std::cos(a), r * std::sin(a)});
        }
        Place p;
        p.origin = {c.x - 0.45f, c.y, c.z};
        p.x = {0, 0, 1};
        p.y = {0, 1, 0};
        p.z = {1, 0, 0};
        p.x = Cross(p.y, p.z);
        Extrude(b, p, star, 0.0f, 0.9f, k.wheel, P);
        shapes[side] = b.g;
    }
    // Road wheels.
    for (std::size_t i = 5; i < bones.size(); ++i) {
        Builder b;
        Wheel(b, k, bones[i].position, 0.72f, 0.9f);
        shapes[i] = b.g;
    }
    // Each bone's shape is placed in model space by its bones' offsets.
    std::vector<AnimSet> sets;
    const Vec3 x{1, 0, 0};
    AnimSet shoot{"Shoot", {{kBarrel, x, {{0, 0.0f}, {360, -0.25f}, {1800, 0.0f}}}}};
    AnimSet treads{"tred_rotation",
                   {{kTreadLeft, x, FullTurn(1.0f)}, {kTreadRight, x, FullTurn(1.0f)}}};
    for (std::size_t i = 5; i < bones.size(); ++i) {
        treads.turns.push_back({int(i), x, FullTurn(1.0f)});
    }
    sets = {shoot, treads};
    AnimatedMesh mesh{"tank", {kPaint, kFlame}, bones, shapes, false, sets};
    Builder all;
    for (const Geometry& g : shapes) {
        all.Append(g);
    }
    ExpectBounds("tank", all.g, {-4, -2.5f, -6.0f}, {4, 2.5f, 5.0f}, 0.25f);
    return mesh;
}

AnimatedMesh Helicopter(const Skins& k) {
    enum { kBody, kRotor, kTailRotor };
    const Vec3 hub{0, 2.05f, 0.0f};
    const Vec3 tailHub{0.42f, 0.85f, 6.05f};
    std::vector<BoneFrame> bones = {
        {"Body", -1, {0, 0, 0}}, {"Rotor", 0, hub}, {"TailRotor", 0, tailHub}};
    std::vector<Geometry> shapes(3);
    {
        Builder b;
        // The fuselage and tail boom: a lathe along z, a little narrower than tall.
        Builder hull;
        Lathe(hull, Place{},
              {{0.0f, 5.4f},
               {0.55f, 5.2f},
               {1.05f, 4.5f},
               {1.4f, 3.2f},
               {1.5f, 1.4f},
               {1.45f, -0.4f},
               {1.05f, -1.6f},
               {0.5f, -2.5f},
               {0.36f, -4.5f},
               {0.28f, -6.1f},
               {0.0f, -6.2f}},
              14, k.olive, P, 2, true);
        Geometry body = Scaled(hull.g, {0.82f, 1.0f, 1.0f});
        b.Append(body, Forward(0, 0, 0));
        // The canopy glass over the nose and the cockpit.
        Ellipsoid(b, At(0, 0.45f, -3.3f), {1.05f, 0.95f, 1.7f}, 6, 12, k.glass, P);
        // Engine housing, exhausts and the rotor mast.
        BevelBox(b, At(0, 1.45f, 0.4f), {1.5f, 0.7f, 3.0f}, 0.2f, k.olive, P);
        for (const float x : {-0.8f, 0.8f}) {
            Cylinder(b, Forward(x, 1.35f, 1.8f), 0.22f, 0.25f, -0.5f, 0.0f, 8, true, true, k.dark,
                     P);
        }
        Cylinder(b, At(hub.x, 1.7f, hub.z), 0.18f, 0.16f, 0.0f, 0.35f, 8, true, true, k.dark, P);
        // Stub wings with rocket pods.
        for (const float x : {-1.0f, 1.0f}) {
            BevelBox(b, At(x * 2.0f, -0.25f, 0.2f), {1.4f, 0.14f, 1.2f}, 0.04f, k.olive, P);
            Cylinder(b, Forward(x * 2.55f, -0.55f, 0.2f), 0.28f, 0.28f, -0.9f, 0.8f, 10, true, true,
                     k.dark, P);
        }
        // Skids on struts.
        for (const float x : {-1.0f, 1.0f}) {
            Cylinder(b, Forward(x * 1.3f, -1.9f, 0.0f), 0.07f, 0.07f, -2.1f, 2.6f, 6, true, true,
                     k.dark, P);
            for (const float z : {-1.4f, 1.2f}) {
                Cylinder(b, Along({x * 1.3f, -1.9f, z}, {x * 0.8f, -1.0f, z}), 0.06f, 0.06f, 0.0f,
                         1.03f, 5, true, true, k.dark, P);
            }
        }
        // The tail fin and the tail plane.
        SideExtrude(b, {{5.4f, 0.1f}, {6.3f, 0.2f}, {6.5f, 1.6f}, {6.1f, 1.6f}}, -0.06f, 0.06f,
                    k.olive, P);
        BevelBox(b, At(0, 0.05f, 5.2f), {2.0f, 0.08f, 0.6f}, 0.02f, k.olive, P);
        // A nose gun under the chin.
        Cylinder(b, Forward(0, -0.95f, -3.6f), 0.08f, 0.08f, 0.0f, 1.5f, 6, true, true, k.dark, P);
        Ellipsoid(b, At(0, -0.85f, -3.6f), {0.22f, 0.2f, 0.22f}, 4, 8, k.dark, P);
        shapes[kBody] = b.g;
    }
    {
        Builder b;
        Cylinder(b, At(hub.x, hub.y - 0.1f, hub.z), 0.3f, 0.22f, 0.0f, 0.25f, 10, true, true,
                 k.dark, P);
        for (int i = 0; i < 4; ++i) {
            const float a = kPi / 2 * i;
            Place blade = At(hub.x, hub.y + 0.05f, hub.z).TurnedY(a);
            BevelBox(b, blade.Moved({3.4f, 0, 0}).TurnedX(0.08f), {6.2f, 0.06f, 0.42f}, 0.02f,
                     k.dark, P);
        }
        shapes[kRotor] = b.g;
    }
    {
        Builder b;
        Cylinder(b, Axle(tailHub.x - 0.05f, tailHub.y, tailHub.z), 0.12f, 0.12f, 0.0f, 0.12f, 8,
                 true, true, k.dark, P);
        for (int i = 0; i < 2; ++i) {
            Place blade = At(tailHub.x + 0.04f, tailHub.y, tailHub.z).TurnedX(kPi * i);
            BevelBox(b, blade.Moved({0, 0.6f, 0}), {0.03f, 1.1f, 0.22f}, 0.01f, k.dark, P);
        }
        shapes[kTailRotor] = b.g;
    }
    const Vec3 x{1, 0, 0}, y{0, 1, 0};
    AnimatedMesh mesh{
        "helicopter", {kPaint},
        bones,        shapes,
        false,        {{"Idle", {{kRotor, y, FullTurn(0.5f)}, {kTailRotor, x, FullTurn(0.2f)}}}}};
    Builder all;
    for (const Geometry& g : shapes) {
        all.Append(g);
    }
    // The rotor spans 13; the body inside it fits the 4 x 4 x 10 of its physics box.
    ExpectBounds("helicopter", all.g, {-6.5f, -2.0f, -6.5f}, {6.5f, 2.2f, 6.5f}, 0.1f);
    return mesh;
}

Geometry Jeep(const Skins& k) {
    Builder b;
    // The body tub in side view: bonnet, scuttle, open back.
    SideExtrude(
        b,
        {{-3.3f, -0.9f}, {3.0f, -0.9f}, {3.0f, 0.2f}, {-0.6f, 0.2f}, {-0.9f, 0.35f}, {-3.2f, 0.2f}},
        -1.55f, 1.55f, k.olive, P);
    // Wheels and flared wings over them.
    for (const float z : {-2.05f, 1.95f}) {
        for (const float x : {-1.0f, 1.0f}) {
            Wheel(b, k, {x * 1.85f, -0.85f, z}, 0.75f, 0.62f);
            BevelBox(b, At(x * 1.82f, 0.02f, z), {0.76f, 0.08f, 1.9f}, 0.02f, k.olive, P);
        }
    }
    // Grille, lamps and bumper at the front.
    BevelBox(b, At(0, -0.3f, -3.32f), {2.1f, 0.9f, 0.06f}, 0.0f, k.grille, P);
    for (const float x : {-0.8f, 0.8f}) {
        Cylinder(b, Forward(x, 0.0f, -3.35f), 0.18f, 0.18f, 0.0f, 0.05f, 10, true, true, k.lamp, P);
    }
    BevelBox(b, At(0, -0.8f, -3.35f), {3.0f, 0.22f, 0.12f}, 0.03f, k.dark, P);
    // Windscreen frame and glass, seats, the roll bar and the gun on its post.
    BevelBox(b, At(0, 0.75f, -0.75f).TurnedX(-0.25f), {2.9f, 0.9f, 0.06f}, 0.02f, k.glass, P);
    BevelBox(b, At(0, 1.22f, -0.64f).TurnedX(-0.25f), {3.0f, 0.1f, 0.1f}, 0.0f, k.olive, P);
    for (const float x : {-0.7f, 0.7f}) {
        BevelBox(b, At(x, 0.35f, 0.5f), {0.9f, 0.3f, 0.8f}, 0.08f, k.canvas, P);
        BevelBox(b, At(x, 0.75f, 0.9f).TurnedX(-0.15f), {0.9f, 0.8f, 0.15f}, 0.05f, k.canvas, P);
    }
    for (const float x : {-1.45f, 1.45f}) {
        Cylinder(b, At(x, 0.2f, 1.55f), 0.06f, 0.06f, 0.0f, 1.2f, 6, true, true, k.dark, P);
    }
    Cylinder(b, Along({-1.45f, 1.4f, 1.55f}, {1.45f, 1.4f, 1.55f}), 0.06f, 0.06f, 0.0f, 2.9f, 6,
             true, true, k.dark, P);
    Cylinder(b, At(0, 0.2f, 1.9f), 0.07f, 0.07f, 0.0f, 1.05f, 6, true, true, k.dark, P);
    BevelBox(b, At(0, 1.38f, 1.7f), {0.3f, 0.3f, 0.8f}, 0.04f, k.dark, P);
    Cylinder(b, Forward(0, 1.4f, 1.3f), 0.06f, 0.05f, 0.0f, 1.5f, 6, true, true, k.dark, P);
    // The spare wheel on the back.
    Place spare;
    spare.origin = {0, -0.1f, 3.1f};
    spare.x = {1, 0, 0};
    spare.y = {0, 0, 1};
    spare.z = {0, -1, 0};
    Cylinder(b, spare, 0.62f, 0.62f, 0.0f, 0.3f, 14, true, true, k.tyre, P, 4);
    BevelBox(b, At(0, 0.15f, -1.5f), {2.2f, 0.06f, 1.2f}, 0.0f, k.marked, P);
    ExpectBounds("jeep", b.g, {-2.16f, -1.6f, -3.41f}, {2.16f, 1.6f, 3.4f}, 0.25f);
    return b.g;
}

Geometry Truck(const Skins& k) {
    Builder b;
    // Chassis rails and the cab.
    for (const float x : {-0.9f, 0.9f}) {
        BevelBox(b, At(x, -0.95f, 0.0f), {0.25f, 0.35f, 11.4f}, 0.03f, k.dark, P);
    }
    SideExtrude(b,
                {{-6.0f, -1.0f},
                 {-3.0f, -1.0f},
                 {-3.0f, 1.9f},
                 {-4.6f, 1.9f},
                 {-5.6f, 0.9f},
                 {-6.0f, 0.6f}},
                -1.3f, 1.3f, k.olive, P);
    BevelBox(b, At(0, 1.35f, -5.16f).TurnedX(-0.78f), {2.4f, 0.9f, 0.06f}, 0.0f, k.glass, P);
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.31f, 1.05f, -3.8f), {0.04f, 0.7f, 1.1f}, 0.0f, k.glass, P);
        Cylinder(b, Forward(x * 0.85f, -0.2f, -6.02f), 0.2f, 0.2f, 0.0f, 0.05f, 10, true, true,
                 k.lamp, P);
    }
    BevelBox(b, At(0, -0.25f, -6.03f), {1.2f, 0.7f, 0.05f}, 0.0f, k.grille, P);
    BevelBox(b, At(0, -1.0f, -6.0f), {2.8f, 0.3f, 0.2f}, 0.04f, k.dark, P);
    // Wheels: one axle under the cab, two under the bed.
    for (const float z : {-4.4f, 2.4f, 4.3f}) {
        for (const float x : {-1.0f, 1.0f}) {
            Wheel(b, k, {x * 2.05f, -1.35f, z}, 0.85f, 0.7f);
        }
        BevelBox(b, At(0, -1.35f, z), {3.4f, 0.2f, 0.2f}, 0.0f, k.dark, P);
    }
    // The bed and the launcher: a tilted box of six tubes on a turntable.
    BevelBox(b, At(0, -0.5f, 1.8f), {2.7f, 0.4f, 8.4f}, 0.05f, k.olive, P);
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.3f, -0.05f, 1.8f), {0.1f, 0.5f, 8.4f}, 0.0f, k.olive, P);
    }
    Cylinder(b, At(0, -0.3f, 2.3f), 1.0f, 1.0f, 0.0f, 0.35f, 14, true, true, k.dark, P);
    Place rack = At(0, 0.8f, 2.3f).TurnedX(0.25f);
    BevelBox(b, rack, {2.6f, 1.6f, 4.6f}, 0.12f, k.grey, P);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Place mouth = rack.Moved({-0.85f + 0.85f * col, -0.4f + 0.8f * row, -2.31f});
            Disc(b, mouth.TurnedX(-kPi / 2), 0.33f, 0.0f, 10, false, k.dark, P);
        }
    }
    // Side lockers and a canvas-covered crate at the back.
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.45f, -0.75f, -2.2f), {0.5f, 0.6f, 1.2f}, 0.05f, k.olive, P);
    }
    BevelBox(b, At(0, 0.05f, 5.5f), {2.5f, 0.7f, 0.9f}, 0.1f, k.canvas, P);
    BevelBox(b, At(0, 0.2f, 6.0f), {2.2f, 0.2f, 0.1f}, 0.0f, k.tailLamp, P);
    ExpectBounds("truck", b.g, {-2.4f, -2.2f, -6.05f}, {2.4f, 2.2f, 6.05f}, 0.35f);
    return b.g;
}

Geometry Car(const Skins& k) {
    Builder b;
    // The body in side view, wheel arches cut by the wheels' dark.
    SideExtrude(b,
                {{-3.55f, -0.75f},
                 {3.5f, -0.75f},
                 {3.55f, 0.05f},
                 {2.4f, 0.2f},
                 {-2.1f, 0.25f},
                 {-3.5f, 0.05f}},
                -1.55f, 1.55f, k.red, P);
    // The cabin: glass on the sides and both ends, the roof over it.
    SideExtrude(b, {{-1.7f, 0.22f}, {1.9f, 0.2f}, {1.4f, 1.1f}, {-0.9f, 1.12f}}, -1.4f, 1.4f,
                k.glass, P);
    BevelBox(b, At(0, 1.17f, 0.25f), {2.8f, 0.12f, 2.3f}, 0.05f, k.red, P);
    for (const float z : {-2.2f, 2.2f}) {
        for (const float x : {-1.0f, 1.0f}) {
            Wheel(b, k, {x * 1.6f, -0.8f, z}, 0.6f, 0.5f);
        }
    }
    // Lamps, grille and bumpers.
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.05f, -0.15f, -3.54f), {0.6f, 0.28f, 0.04f}, 0.0f, k.lamp, P);
        BevelBox(b, At(x * 1.1f, -0.1f, 3.53f), {0.55f, 0.25f, 0.04f}, 0.0f, k.tailLamp, P);
    }
    BevelBox(b, At(0, -0.2f, -3.56f), {1.0f, 0.3f, 0.04f}, 0.0f, k.grille, P);
    BevelBox(b, At(0, -0.62f, -3.58f), {3.1f, 0.22f, 0.1f}, 0.03f, k.chrome, P);
    BevelBox(b, At(0, -0.62f, 3.56f), {3.1f, 0.22f, 0.1f}, 0.03f, k.chrome, P);
    ExpectBounds("car", b.g, {-1.85f, -1.4f, -3.6f}, {1.85f, 1.23f, 3.6f}, 0.25f);
    return b.g;
}

Geometry Transport(const Skins& k) {
    Builder b;
    // A tandem-rotor lifter: a long box body rounded on top, the cockpit in front, a tall
    // pylon at the back, two three-bladed rotors, wheels, a ramp and the cargo hook.
    Place body;
    body.x = {1, 0, 0};
    body.y = {0, 1, 0};
    body.z = {0, 0, 1};
    Extrude(b, body, RoundedRect(1.9f, 1.6f, 0.7f), -5.8f, 6.4f, k.grey, P);
    SideExtrude(b, {{-7.6f, -1.3f}, {-5.8f, -1.6f}, {-5.8f, 1.2f}, {-6.6f, 0.9f}, {-7.5f, 0.1f}},
                -1.7f, 1.7f, k.grey, P);
    SideExtrude(b, {{-7.4f, 0.05f}, {-6.55f, 0.85f}, {-5.85f, 1.15f}, {-5.85f, 0.2f}}, -1.75f,
                1.75f, k.glass, P);
    for (int i = 0; i < 6; ++i) {
        for (const float x : {-1.91f, 1.91f}) {
            BevelBox(b, At(x, 0.45f, -4.4f + 1.6f * i), {0.03f, 0.5f, 0.6f}, 0.0f, k.glass, P);
        }
    }
    // Rear pylon and the front rotor's low pylon.
    SideExtrude(b, {{3.6f, 1.4f}, {7.2f, 0.8f}, {7.3f, 2.3f}, {5.0f, 2.4f}}, -0.9f, 0.9f, k.grey,
                P);
    BevelBox(b, At(0, 1.75f, -5.5f), {1.6f, 0.7f, 2.2f}, 0.25f, k.grey, P);
    for (const float z : {-5.5f, 5.5f}) {
        const float hubY = z < 0 ? 2.2f : 2.65f;
        Cylinder(b, At(0, hubY - 0.35f, z), 0.3f, 0.25f, 0.0f, 0.45f, 10, true, true, k.dark, P);
        for (int i = 0; i < 3; ++i) {
            const float a = 2.0f * kPi * i / 3 + (z < 0 ? 0.0f : kPi / 3);
            const Place blade = At(0, hubY + 0.1f, z).TurnedY(a);
            BevelBox(b, blade.Moved({1.95f, 0, 0}).TurnedX(0.08f), {3.5f, 0.07f, 0.45f}, 0.02f,
                     k.dark, P);
        }
    }
    // Wheels and sponsons.
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 2.1f, -1.0f, 0.5f), {0.6f, 0.8f, 4.0f}, 0.2f, k.grey, P);
        for (const float z : {-1.0f, 2.0f}) {
            Wheel(b, k, {x * 2.1f, -2.35f, z}, 0.6f, 0.45f);
        }
    }
    Wheel(b, k, {0, -2.35f, -5.2f}, 0.55f, 0.4f);
    BevelBox(b, At(0, -1.9f, -5.2f), {0.2f, 0.8f, 0.2f}, 0.0f, k.dark, P);
    // The rear ramp and the cargo hook.
    BevelBox(b, At(0, -1.1f, 6.6f).TurnedX(0.5f), {3.4f, 0.15f, 1.2f}, 0.05f, k.grey, P);
    Cylinder(b, At(0, -2.4f, 0.5f), 0.08f, 0.08f, 0.0f, 0.8f, 6, true, true, k.dark, P);
    BevelBox(b, At(0, -2.55f, 0.5f), {0.5f, 0.3f, 0.2f}, 0.05f, k.dark, P);
    // The rear pylon's rotor reaches the back of the box, the nose its front.
    ExpectBounds("transport", b.g, {-3.9f, -2.95f, -7.6f}, {3.9f, 3.0f, 7.6f}, 1.5f);
    return b.g;
}

// A projectile's body along -z: a lathe from the nose to the nozzle, fins at the back and
// the glowing exhaust.
Geometry Projectile(const Skins& k, float length, float radius, float finSpan, const Skin& body,
                    bool white) {
    Builder b;
    const float half = length / 2;
    Lathe(b, Forward(0, 0, 0),
          {{0.0f, half},
           {radius * 0.45f, half - radius * 1.2f},
           {radius * 0.85f, half - radius * 2.6f},
           {radius, half - radius * 3.8f},
           {radius, -half + radius * 1.6f},
           {radius * 0.8f, -half + radius * 0.6f},
           {radius * 0.6f, -half + radius * 0.6f}},
          10, body, P, 1, false);
    for (int i = 0; i < 4; ++i) {
        const Place fin = At(0, 0, 0).TurnedZ(kPi / 2 * i);
        Place p = fin;
        p.x = fin.Dir({0, 0, -1});
        p.y = fin.Dir({0, 1, 0});
        p.z = fin.Dir({1, 0, 0});
        Extrude(b, p,
                {{-half + radius * 2.6f, radius * 0.9f},
                 {-half + radius * 0.4f, finSpan},
                 {-half, finSpan},
                 {-half + radius * 0.2f, radius * 0.9f}},
                -0.03f * length / 6, 0.03f * length / 6, white ? k.marked : body, P);
    }
    // The exhaust's glow.
    Cylinder(b, Forward(0, 0, 0), radius * 0.55f, radius * 0.2f, -half + radius * 0.6f,
             -half - radius * 0.4f, 8, true, true, k.lamp, F);
    return b.g;
}

// The citizen: a person about 2 tall, feet on y = 0, facing -z; the legs hang from the
// pelvis, the torso with the arms and head rides on it.
AnimatedMesh Citizen(const Skins& k) {
    std::vector<BoneFrame> bones = {{"Pelvis", -1, {0, 1, 0}},
                                    {"Torso", 0, {0, 0.1f, 0}},
                                    {"LegLeft", 0, {-0.15f, 0, 0}},
                                    {"LegRight", 0, {0.15f, 0, 0}}};
    std::vector<Geometry> shapes(4);
    {
        Builder b;
        // Hips.
        BevelBox(b, At(0, 0.94f, 0), {0.48f, 0.2f, 0.26f}, 0.05f, k.trousers, P);
        shapes[0] = b.g;
    }
    {
        Builder b;
        // The torso, a little wider at the shoulders, the neck and head with hair and face.
        Lathe(b, At(0, 1.02f, 0),
              {{0.0f, 0.55f},
               {0.2f, 0.55f},
               {0.25f, 0.48f},
               {0.23f, 0.2f},
               {0.2f, 0.0f},
               {0.0f, 0.0f}},
              8, k.shirt, P, 1, true);
        shapes[1] = Scaled(b.g, {1.0f, 1.0f, 0.62f});
        Builder h;
        h.Append(shapes[1]);
        Cylinder(h, At(0, 1.56f, 0), 0.06f, 0.06f, 0.0f, 0.1f, 6, false, false, k.skin, P);
        Ellipsoid(h, At(0, 1.8f, 0), {0.16f, 0.18f, 0.17f}, 5, 8, k.skin, P);
        Ellipsoid(h, At(0, 1.93f, 0.015f), {0.18f, 0.11f, 0.185f}, 4, 8, k.hair, P);
        BevelBox(h, At(0, 1.79f, -0.165f), {0.2f, 0.18f, 0.01f}, 0.0f, k.face, P);
        // Arms at the sides with hands.
        for (const float x : {-1.0f, 1.0f}) {
            Cylinder(h, Along({x * 0.29f, 1.52f, 0}, {x * 0.33f, 1.06f, -0.03f}), 0.065f, 0.055f,
                     0.0f, 0.46f, 6, true, false, k.shirt, P);
            Ellipsoid(h, At(x * 0.335f, 1.0f, -0.035f), {0.05f, 0.07f, 0.05f}, 3, 6, k.skin, P);
        }
        shapes[1] = h.g;
    }
    for (const int leg : {2, 3}) {
        Builder b;
        const float x = leg == 2 ? -0.12f : 0.12f;
        Cylinder(b, At(x, 0.08f, 0), 0.075f, 0.1f, 0.0f, 0.86f, 7, false, true, k.trousers, P);
        BevelBox(b, At(x, 0.05f, -0.06f), {0.14f, 0.1f, 0.3f}, 0.03f, k.shoe, P);
        shapes[leg] = b.g;
    }
    const Vec3 x{1, 0, 0}, z{0, 0, 1};
    // "Walk" sorts first of its sets: the one citizens play.
    AnimatedMesh mesh{"citizen",
                      {kPaint},
                      bones,
                      shapes,
                      true,
                      {{"Walk", {{2, x, Swing(1.0f, 0.5f)}, {3, x, Swing(1.0f, 0.5f, -1.0f)}}},
                       {"Wave", {{1, z, Swing(1.0f, 0.2f)}}}}};
    return mesh;
}

// The cardboard citizen: a printed person cut out of board, on a little stand.
Geometry CardboardCitizen(const Skins& k) {
    Builder b;
    std::vector<Vec2> outline = {{-0.12f, -1.0f}, {0.12f, -1.0f}, {0.14f, -0.2f},
                                 {0.36f, 0.05f},  {0.32f, 0.5f},  {0.1f, 0.56f}};
    // The head: an arc round from the right of the neck over the top to its left.
    for (int i = 0; i < 8; ++i) {
        const float a = (-50.0f + 40.0f * i) * kPi / 180.0f;
        outline.push_back({0.2f * std::cos(a), 0.78f + 0.2f * std::sin(a)});
    }
    for (const Vec2 v : {Vec2{-0.1f, 0.56f}, {-0.32f, 0.5f}, {-0.36f, 0.05f}, {-0.14f, -0.2f}}) {
        outline.push_back(v);
    }
    Extrude(b, At(0, 0, 0), outline, -0.03f, 0.03f, k.cutout, P);
    BevelBox(b, At(0, -0.95f, 0.0f), {0.8f, 0.1f, 0.2f}, 0.02f, k.cutout, P);
    ExpectBounds("citizen_cardboard", b.g, {-0.4f, -1.0f, -0.1f}, {0.4f, 0.98f, 0.1f}, 0.15f);
    return b.g;
}

void WriteMeshes(const fs::path& folder) {
    const Skins k = MakeSkins();
    const std::vector<Material> painted{kPaint, kFlame};
    WriteAnimatedMesh(folder, Tank(k));
    WriteAnimatedMesh(folder, Helicopter(k));
    WriteAnimatedMesh(folder, Citizen(k));
    WriteShapedMesh(folder, "jeep", Jeep(k), {kPaint});
    WriteShapedMesh(folder, "truck", Truck(k), {kPaint});
    WriteShapedMesh(folder, "car", Car(k), {kPaint});
    WriteShapedMesh(folder, "transport", Transport(k), {kPaint});
    WriteShapedMesh(folder, "citizen_cardboard", CardboardCitizen(k), {kPaint});
    const Geometry missile = Projectile(k, 7.0f, 0.45f, 1.15f, k.missile, true);
    ExpectBounds("missile", missile, {-1.15f, -1.15f, -3.5f}, {1.15f, 1.15f, 3.7f}, 0.3f);
    WriteShapedMesh(folder, "missile", missile, painted);
    const Geometry rocket = Projectile(k, 3.0f, 0.2f, 0.55f, k.olive, false);
    WriteShapedMesh(folder, "rocket", rocket, painted);
    Builder tracer;
    Lathe(tracer, Forward(0, 0, 0), {{0.0f, 0.8f}, {0.12f, 0.5f}, {0.16f, -0.3f}, {0.0f, -0.8f}}, 8,
          k.lamp, 0, 1, true);
    WriteShapedMesh(folder, "bullet", tracer.g, {kTracer});
}

} // namespace vehicle_content
