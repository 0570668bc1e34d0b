// The robot: a giant humanoid war machine in steel-blue armour with red markings, a red
// visor and a glowing core. Its parts are separate meshes as the rig moves them (body, head,
// arms, legs, the health meter and the body's five cable hoses); each is centred on the box
// of its physics body, and each joint sits where the rig turns the part: the hips at the
// body's bottom, the neck at the head's bottom, the shoulders 4 below the top of an arm
// (1 inside it), the hips 0.5 inside the top of a leg. Elbows and knees are armoured hinges
// of the rigid limbs. The robot faces -z; its right arm hangs at -x.
// Included by make_content.cpp after shapes.h and surface_painter.h.
#pragma once

namespace robot_content {

constexpr int kSide = 1024;
// The atlas: plates (four variants), a marked plate, red plates, the dark frame, vents,
// chrome, hazard stripes, the worn edge, flat dark, rubber and the emblem.
constexpr PixelRect kPlate{0, 0, 512, 512};
constexpr PixelRect kMarked{512, 0, 768, 256};
constexpr PixelRect kRed{768, 0, 1024, 256};
constexpr PixelRect kFrame{512, 256, 768, 512};
constexpr PixelRect kVent{768, 256, 1024, 512};
constexpr PixelRect kChrome{0, 512, 256, 768};
constexpr PixelRect kHazard{256, 512, 512, 640};
constexpr PixelRect kEdge{256, 640, 512, 704};
constexpr PixelRect kFlat{256, 704, 512, 768};
constexpr PixelRect kRubber{512, 512, 768, 768};
constexpr PixelRect kEmblem{768, 512, 1024, 768};
constexpr PixelRect kDarkPlate{0, 768, 512, 1024};
constexpr PixelRect kGrille{512, 768, 768, 1024};
constexpr PixelRect kNumber{768, 768, 1024, 1024};

constexpr Rgb kSteel = Rgb8(108, 120, 136);
constexpr Rgb kGunmetal = Rgb8(46, 49, 55);
constexpr Rgb kMarkRed = Rgb8(150, 28, 22);
constexpr Rgb kBare = Rgb8(176, 180, 184);

// A steel plate: seams, rivets, wear and dirt. `style` varies the seams.
void PaintPlate(Sheet& s, PixelRect r, Rgb base, int style, std::uint32_t seed) {
    s.Fill(r, base, 0.45f);
    s.Mottle(r, 0.07f, 40.0f, seed);
    s.Bumps(r, 0.35f, 14.0f, seed + 1);
    s.PanelSeams(r, 5, 3.0f, 2.2f, 0.55f);
    if (style == 1) {
        s.Line(r.x0 + 5, r.y0 + r.H() * 0.5f, r.x1 - 5, r.y0 + r.H() * 0.5f, 3.0f, -2.2f, 0.5f,
               0.3f);
    } else if (style == 2) {
        const PixelRect hatch = r.Part(0.28f, 0.3f, 0.72f, 0.7f);
        s.PanelSeams(hatch, 0, 2.5f, 1.8f, 0.45f);
        s.Raise(hatch.Inset(3), 0.8f, 3.0f);
        s.Rivet(hatch.x0 + hatch.W() * 0.5f, hatch.y0 + hatch.H() * 0.22f, 4.0f, 1.6f);
    } else if (style == 3) {
        s.Vent(r.Part(0.2f, 0.55f, 0.8f, 0.85f), 4, true, 2.0f);
    }
    s.RivetBorder(r, 14, 34.0f, 3.2f, 1.4f);
    s.Scratches(r, 10, kBare, seed + 2);
    s.EdgeWear(r, 7, kBare, seed + 3);
    s.Grime(r, 0.22f, seed + 4);
}

void WriteSurfaces(const fs::path& textures) {
    Sheet s(kSide, kSide);
    for (int v = 0; v < 4; ++v) {
        PaintPlate(s,
                   kPlate.Part(0.5f * (v % 2), 0.5f * (v / 2), 0.5f * (v % 2) + 0.5f,
                               0.5f * (v / 2) + 0.5f),
                   kSteel, v, 11 + v);
    }
    PaintPlate(s, kMarked, kSteel, 1, 21);
    s.Paint(kMarked.Part(0.0f, 0.56f, 1.0f, 0.72f), kMarkRed, 1.0f, 0.35f);
    s.Text("07", kMarked.x0 + 128, kMarked.y0 + 66, 9, Rgb8(225, 225, 215), 0.0f, 0.25f);
    PaintPlate(s, kRed, kMarkRed, 0, 31);
    for (int v = 0; v < 2; ++v) {
        PaintPlate(s, kDarkPlate.Part(0.5f * v, 0.0f, 0.5f * v + 0.5f, 0.5f), Rgb8(80, 88, 100),
                   v * 2, 41 + v);
        PaintPlate(s, kDarkPlate.Part(0.5f * v, 0.5f, 0.5f * v + 0.5f, 1.0f), Rgb8(80, 88, 100),
                   v * 2 + 1, 43 + v);
    }

    // The dark frame: ribbed metal of the joints and the inner body.
    s.Fill(kFrame, kGunmetal, 0.5f);
    s.Mottle(kFrame, 0.06f, 30.0f, 51);
    for (int i = 0; i < 8; ++i) {
        const float y = kFrame.y0 + (i + 0.5f) * kFrame.H() / 8.0f;
        s.Line(kFrame.x0, y, kFrame.x1, y, 9.0f, 2.0f, -0.25f, 1.4f);
    }
    s.Grime(kFrame, 0.2f, 52);

    // Vents: a plate with deep slots.
    PaintPlate(s, kVent, Rgb8(70, 76, 86), 0, 61);
    s.Vent(kVent.Inset(22), 7, true, 3.0f);

    // Grille: a mesh of holes.
    s.Fill(kGrille, Rgb8(40, 42, 46), 0.4f);
    for (int y = kGrille.y0 + 8; y < kGrille.y1 - 8; y += 16) {
        for (int x = kGrille.x0 + 8; x < kGrille.x1 - 8; x += 16) {
            s.Raise({x, y, x + 10, y + 10}, -2.0f, 1.5f);
            s.Paint({x + 1, y + 1, x + 9, y + 9}, Rgb8(10, 10, 12), 1.0f, 0.0f);
        }
    }

    // Chrome of the pistons: bright, bands across.
    s.Each(kChrome, [&](int x, int y) {
        const float t = float(x - kChrome.x0) / kChrome.W();
        const float shine = 0.55f + 0.35f * std::sin(t * kPi);
        s.Colour(x, y) = Rgb8(150, 158, 168) * (shine + 0.25f);
        s.Spec(x, y) = 0.95f;
        s.HeightAt(x, y) = 0.0f;
    });
    for (int i = 1; i < 4; ++i) {
        const float y = kChrome.y0 + i * kChrome.H() / 4.0f;
        s.Line(kChrome.x0, y, kChrome.x1, y, 4.0f, -1.5f, 0.4f, 0.5f);
    }

    s.Stripes(kHazard, 48.0f, Rgb8(220, 180, 30), Rgb8(25, 25, 25), 0.35f);
    s.Mottle(kHazard, 0.08f, 20.0f, 71);
    s.Grime(kHazard, 0.3f, 72);

    s.Fill(kEdge, Rgb8(124, 132, 142), 0.7f);
    s.Mottle(kEdge, 0.1f, 12.0f, 81);
    s.Scratches(kEdge, 30, Rgb8(180, 184, 188), 82);

    s.Fill(kFlat, Rgb8(30, 30, 34), 0.8f);

    s.Fill(kRubber, Rgb8(28, 28, 30), 0.08f);
    s.Mottle(kRubber, 0.1f, 18.0f, 91);
    for (int i = 0; i < 12; ++i) {
        const float y = kRubber.y0 + (i + 0.5f) * kRubber.H() / 12.0f;
        s.Line(kRubber.x0, y, kRubber.x1, y, 6.0f, -1.5f, 0.3f, 1.0f);
    }

    // The emblem on the chest: a red roundel with a white bolt on a plate.
    PaintPlate(s, kEmblem, kSteel, 0, 101);
    const float cx = kEmblem.x0 + 128.0f, cy = kEmblem.y0 + 128.0f;
    s.Each(kEmblem, [&](int x, int y) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        if (d < 84.0f) {
            s.Colour(x, y) = d < 76.0f ? kMarkRed : Rgb8(230, 230, 222);
            s.Spec(x, y) = 0.35f;
        }
    });
    const float bolt[][2] = {{12, -62}, {-26, 6}, {2, 6}, {-14, 62}, {30, -8}, {2, -8}};
    for (int i = 0; i < 6; ++i) {
        const auto* a = bolt[i];
        const auto* b = bolt[(i + 1) % 6];
        s.Line(cx + a[0], cy + a[1], cx + b[0], cy + b[1], 10.0f, 0.0f, -0.9f);
    }

    // A plate with the unit number, for the back.
    PaintPlate(s, kNumber, kSteel, 0, 111);
    s.Paint(kNumber.Part(0.1f, 0.2f, 0.9f, 0.8f), Rgb8(40, 40, 42), 0.25f);
    s.Text("R-07", kNumber.x0 + 128, kNumber.y0 + 100, 8, Rgb8(230, 226, 210), 0.0f, 0.25f);
    s.Stripes(kNumber.Part(0.1f, 0.66f, 0.9f, 0.78f), 32.0f, Rgb8(220, 180, 30), Rgb8(25, 25, 25),
              0.35f);

    s.Write(textures, "robot", 1.6f);
}

struct Skins {
    Skin plate, marked, red, frame, vent, chrome, hazard, flat, rubber, emblem, dark, grille,
        number;
};

Skins MakeSkins() {
    const Sheet s(kSide, kSide);
    const UvRect edge = s.Uv(kEdge);
    Skins k;
    k.plate = {s.Uv(kPlate), edge, 3.5f, 2};
    k.marked = {s.Uv(kMarked), edge, 0.0f, 1};
    k.red = {s.Uv(kRed), edge, 2.0f, 1};
    k.frame = {s.Uv(kFrame), edge, 2.0f, 1};
    k.vent = {s.Uv(kVent), edge, 0.0f, 1};
    k.chrome = {s.Uv(kChrome), edge, 0.0f, 1};
    k.hazard = {s.Uv(kHazard), edge, 0.0f, 1};
    k.flat = {s.Uv(kFlat), s.Uv(kFlat), 0.0f, 1};
    k.rubber = {s.Uv(kRubber), s.Uv(kRubber), 0.0f, 1};
    k.emblem = {s.Uv(kEmblem), edge, 0.0f, 1};
    k.dark = {s.Uv(kDarkPlate), edge, 3.0f, 2};
    k.grille = {s.Uv(kGrille), edge, 0.0f, 1};
    k.number = {s.Uv(kNumber), edge, 0.0f, 1};
    return k;
}

const Material kArmour{0.42f, 0.47f, 0.53f, 32.0f, "robot.png"};
const Material kGlow{1.0f, 0.14f, 0.08f, 64.0f, "", 0.45f};

constexpr int A = 0; // the armour material
constexpr int G = 1; // the glow material

// A hinge across x at (0, y, z): a drum with armoured caps, as at an elbow or a knee.
void Hinge(Builder& b, const Skins& k, float y, float z, float radius, float width) {
    const Place across = At(0, y, z).TurnedZ(kPi / 2);
    Cylinder(b, across, radius, radius, -width / 2, width / 2, 7, true, true, k.frame, A, 2);
    for (const float side : {-1.0f, 1.0f}) {
        Cylinder(b, across, radius * 0.75f, radius * 0.75f, side * width / 2,
                 side * (width / 2 + 0.12f), 7, false, true, k.plate, A, 1);
    }
}

// A piston along a line: a dark sleeve and a chrome rod.
void Piston(Builder& b, const Skins& k, Vec3 from, Vec3 to, float radius) {
    const Place p = Along(from, to);
    const float length = Length(to - from);
    Cylinder(b, p, radius, radius, 0.0f, length * 0.5f, 6, true, true, k.frame, A, 1);
    Cylinder(b, p, radius * 0.55f, radius * 0.55f, length * 0.5f, length, 6, false, true, k.chrome,
             A, 1);
}

Geometry Body(const Skins& k) {
    Builder b;
    // Hips and pelvis, the rig's turning point at the bottom middle.
    BevelBox(b, At(0, -3.6f, 0.1f), {4.6f, 1.8f, 3.4f}, 0.35f, k.frame, A);
    BevelBox(b, At(0, -3.5f, -1.9f), {2.4f, 1.9f, 0.6f}, 0.2f, k.red, A);
    for (const float x : {-1.9f, 1.9f}) {
        // Hip skirt plates over the leg joints.
        BevelBox(b, At(x, -3.3f, 0.0f).TurnedZ(x > 0 ? 0.25f : -0.25f), {1.4f, 2.2f, 3.8f}, 0.2f,
                 k.plate, A);
    }
    // The abdomen: three ribbed rings.
    for (int i = 0; i < 3; ++i) {
        BevelBox(b, At(0, -2.3f + 0.6f * i, 0.0f), {4.2f - 0.2f * i, 0.5f, 3.2f}, 0.15f, k.frame,
                 A);
    }
    // The chest: a broad block, its front cut into two slanted plates round the core.
    BevelBox(b, At(0, 1.6f, 0.15f), {7.0f, 4.6f, 4.3f}, 0.5f, k.plate, A);
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.85f, 2.0f, -1.76f).TurnedY(x * 0.25f).TurnedX(-0.12f),
                 {3.2f, 3.4f, 0.5f}, 0.2f, x < 0 ? k.emblem : k.plate, A);
    }
    // The core: a glowing lens in a dark housing under the chest plates.
    Cylinder(b, At(0, 0.2f, -2.1f).TurnedX(-kPi / 2), 1.05f, 1.05f, 0.0f, 0.35f, 7, true, true,
             k.frame, A);
    Cylinder(b, At(0, 0.2f, -2.3f).TurnedX(-kPi / 2), 0.75f, 0.6f, 0.0f, 0.2f, 7, false, true,
             k.flat, G);
    // A red stripe down the chest's middle and the collar round the neck.
    BevelBox(b, At(0, 3.4f, -1.6f), {0.9f, 1.6f, 1.4f}, 0.15f, k.red, A);
    Cylinder(b, At(0, 3.8f, 0.2f), 1.6f, 1.3f, 0.0f, 0.7f, 7, true, true, k.frame, A, 2, 0.1f);
    // Shoulder sockets: armoured rings on the sides at the shoulders' height.
    for (const float x : {-1.0f, 1.0f}) {
        Cylinder(b, At(x * 3.55f, 0.0f, 0.1f).TurnedZ(x * -kPi / 2), 1.5f, 1.3f, 0.0f, 0.45f, 16,
                 true, true, k.frame, A, 2, 0.1f);
        BevelBox(b, At(x * 2.88f, 3.4f, 0.2f).TurnedZ(x * -0.35f), {2.2f, 1.1f, 3.6f}, 0.25f, k.red,
                 A);
    }
    // The back: a power pack with vents, the number plate and two exhaust stacks.
    BevelBox(b, At(0, 1.2f, 2.0f), {5.2f, 4.0f, 1.0f}, 0.3f, k.dark, A);
    BevelBox(b, At(0, 0.6f, 2.48f), {2.6f, 1.6f, 0.05f}, 0.0f, k.number, A);
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.9f, 1.9f, 2.47f), {1.2f, 2.0f, 0.06f}, 0.0f, k.vent, A);
        Cylinder(b, At(x * 2.2f, 2.4f, 1.9f), 0.45f, 0.45f, 0.0f, 2.1f, 7, true, false, k.frame, A,
                 1, 0.05f);
        Cylinder(b, At(x * 2.2f, 4.25f, 1.9f), 0.52f, 0.52f, 0.0f, 0.25f, 7, true, true, k.red, A);
    }
    // Hoses' sockets at the hips.
    for (const float x : {-2.15f, 2.15f}) {
        Cylinder(b, At(x, -4.5f, 0.0f), 0.55f, 0.45f, 0.0f, 0.6f, 7, true, true, k.frame, A);
    }
    // Back armour flaring out past the shoulders keeps the body's box at its full width.
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 3.7f, 1.7f, 1.35f), {0.6f, 2.6f, 2.3f}, 0.15f, k.plate, A);
    }
    ExpectBounds("robot_body", b.g, {-4, -4.5f, -2.5f}, {4, 4.5f, 2.5f}, 0.06f);
    return b.g;
}

Geometry Head(const Skins& k) {
    Builder b;
    // The neck joint at the bottom, where the rig turns the head.
    Cylinder(b, At(0, -2.0f, 0.2f), 0.9f, 0.8f, 0.0f, 0.8f, 7, true, true, k.frame, A, 2);
    // The helmet: a rounded block, narrower at the top.
    BevelBox(b, At(0, -0.1f, 0.1f), {3.3f, 2.6f, 3.5f}, 0.45f, k.plate, A);
    BevelBox(b, At(0, 1.25f, 0.3f), {2.6f, 0.9f, 2.9f}, 0.35f, k.plate, A);
    // The crest along the top and an antenna on the left.
    BevelBox(b, At(0, 1.75f, 0.2f), {0.45f, 0.5f, 3.1f}, 0.15f, k.red, A);
    Cylinder(b, At(1.3f, 1.2f, 0.9f), 0.12f, 0.06f, 0.0f, 0.8f, 6, true, true, k.chrome, A);
    // The face: a dark mask with the visor slit glowing across it, cheek guards and the chin.
    BevelBox(b, At(0, 0.05f, -1.7f), {3.0f, 1.3f, 0.5f}, 0.15f, k.flat, A);
    BevelBox(b, At(0, 0.2f, -1.95f), {2.5f, 0.42f, 0.1f}, 0.0f, k.flat, G);
    BevelBox(b, At(0, 0.82f, -1.71f).TurnedX(0.35f), {3.2f, 0.45f, 0.45f}, 0.12f, k.red, A);
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.75f, -0.35f, -0.4f), {0.5f, 2.0f, 2.6f}, 0.15f, k.dark, A);
        BevelBox(b, At(x * 1.85f, 0.15f, 0.35f), {0.3f, 0.6f, 0.9f}, 0.08f, k.vent, A);
    }
    BevelBox(b, At(0, -1.1f, -1.55f).TurnedX(-0.3f), {2.2f, 0.7f, 0.8f}, 0.15f, k.dark, A);
    // Keeps the head's box a full 4 across and deep: the rear sensor pack and ear discs.
    BevelBox(b, At(0, -0.3f, 1.7f), {2.2f, 1.6f, 0.6f}, 0.15f, k.dark, A);
    for (const float x : {-1.0f, 1.0f}) {
        Cylinder(b, At(x * 1.8f, 0.0f, 0.2f).TurnedZ(x * -kPi / 2), 0.55f, 0.4f, 0.0f, 0.2f, 10,
                 true, true, k.red, A);
    }
    BevelBox(b, At(0, 0.0f, -1.95f), {0.3f, 0.3f, 0.1f}, 0.0f, k.flat, A);
    ExpectBounds("robot_head", b.g, {-2, -2, -2}, {2, 2, 2}, 0.06f);
    return b.g;
}

// The right arm (at the robot's right, -x): the shoulder joint 1 below its top, a pauldron
// over it, the upper arm, the elbow hinge, the armoured forearm and a gripping hand whose
// thumb lies towards the body (+x) and the front (-z).
Geometry RightArm(const Skins& k) {
    Builder b;
    // Shoulder: the ball the rig turns the arm about, under a rounded pauldron.
    Ellipsoid(b, At(0, 4.0f, 0), {0.95f, 0.95f, 0.95f}, 5, 8, k.frame, A, 2);
    Lathe(b, At(0, 3.0f, 0),
          {{0.0f, 2.0f}, {0.8f, 1.95f}, {1.3f, 1.6f}, {1.5f, 0.9f}, {1.5f, 0.2f}, {1.25f, 0.0f}},
          12, k.red, A, 2, true);
    BevelBox(b, At(-0.6f, 3.6f, 0), {0.35f, 1.4f, 2.4f}, 0.1f, k.plate, A);
    // Upper arm.
    BevelBox(b, At(0, 1.85f, 0), {1.7f, 2.1f, 1.8f}, 0.25f, k.frame, A);
    Piston(b, k, {0.0f, 2.6f, 0.95f}, {0.0f, 0.1f, 0.95f}, 0.22f);
    // Elbow.
    Hinge(b, k, 0.55f, 0.0f, 0.85f, 1.9f);
    // Forearm: a heavy armoured gauntlet, wider at the wrist end.
    BevelBox(b, At(0, -1.4f, 0), {2.4f, 3.0f, 2.5f}, 0.35f, k.plate, A);
    BevelBox(b, At(-1.22f, -1.4f, 0), {0.2f, 2.4f, 1.6f}, 0.06f, k.hazard, A);
    BevelBox(b, At(0, -0.2f, -1.2f), {1.8f, 0.5f, 0.35f}, 0.1f, k.red, A);
    // A row of lights on the forearm's outer side.
    for (int i = 0; i < 3; ++i) {
        BevelBox(b, At(-1.25f, -0.6f - 0.45f * i, -0.9f), {0.12f, 0.22f, 0.22f}, 0.0f, k.flat, G);
    }
    // Wrist.
    Cylinder(b, At(0, -3.15f, 0), 0.75f, 0.75f, -0.2f, 0.2f, 7, true, true, k.frame, A);
    // The hand: palm, four fingers bent to grip and the thumb.
    BevelBox(b, At(0, -3.75f, 0), {1.5f, 1.0f, 1.7f}, 0.18f, k.dark, A);
    for (int i = 0; i < 4; ++i) {
        const float z = -0.6f + 0.4f * i;
        BevelBox(b, At(-0.15f, -4.4f, z).TurnedZ(-0.15f), {0.42f, 0.55f, 0.34f}, 0.08f, k.frame, A);
        BevelBox(b, At(0.05f, -4.7f, z).TurnedZ(0.5f), {0.38f, 0.46f, 0.32f}, 0.08f, k.frame, A);
    }
    BevelBox(b, At(0.65f, -4.1f, -0.75f).TurnedX(0.4f).TurnedZ(0.6f), {0.4f, 0.8f, 0.4f}, 0.08f,
             k.frame, A);
    // Knuckle guard and the fingertips' rubber grip, keeping the arm's full length and width.
    BevelBox(b, At(-0.55f, -4.25f, 0), {0.3f, 0.5f, 1.7f}, 0.08f, k.red, A);
    BevelBox(b, At(0.25f, -4.97f, 0), {0.5f, 0.06f, 1.5f}, 0.0f, k.rubber, A);
    // Outer and rear guards of the forearm reach the arm's full width and depth.
    BevelBox(b, At(-1.38f, -1.6f, 0), {0.24f, 1.8f, 1.0f}, 0.06f, k.plate, A);
    BevelBox(b, At(1.38f, -1.6f, 0), {0.24f, 1.8f, 1.0f}, 0.06f, k.plate, A);
    BevelBox(b, At(0, -1.6f, 1.38f), {1.0f, 1.8f, 0.24f}, 0.06f, k.plate, A);
    BevelBox(b, At(0, -1.6f, -1.38f), {1.0f, 1.8f, 0.24f}, 0.06f, k.plate, A);
    ExpectBounds("robot_arm_right", b.g, {-1.5f, -5, -1.5f}, {1.5f, 5, 1.5f}, 0.06f);
    return b.g;
}

// A leg: the hip joint half a unit inside its top, the thigh, the knee hinge under its
// cap, the armoured shin with a piston behind it and the foot, toes forward (-z).
Geometry Leg(const Skins& k) {
    Builder b;
    // Hip: the ball the rig turns the leg about, in a yoke.
    Ellipsoid(b, At(0, 4.3f, 0.0f), {0.85f, 0.7f, 0.85f}, 5, 8, k.frame, A, 2);
    BevelBox(b, At(0, 3.6f, 0), {2.2f, 0.8f, 2.0f}, 0.2f, k.frame, A);
    // Thigh with its front plate.
    BevelBox(b, At(0, 2.2f, 0.1f), {2.5f, 2.6f, 2.6f}, 0.35f, k.plate, A);
    BevelBox(b, At(0, 2.3f, -1.4f).TurnedX(0.08f), {2.0f, 2.1f, 0.35f}, 0.12f, k.red, A);
    // Knee: the hinge and its cap.
    Hinge(b, k, 0.6f, 0.1f, 0.95f, 2.3f);
    BevelBox(b, At(0, 0.7f, -1.25f).TurnedX(0.2f), {1.6f, 1.4f, 0.6f}, 0.2f, k.dark, A);
    // Shin: a broad greave, the piston behind the calf.
    BevelBox(b, At(0, -1.7f, 0.15f), {2.9f, 3.4f, 2.7f}, 0.4f, k.plate, A);
    BevelBox(b, At(0, -1.5f, -1.28f).TurnedX(-0.06f), {2.4f, 2.8f, 0.4f}, 0.15f, k.dark, A);
    BevelBox(b, At(0, -2.6f, -1.5f), {1.6f, 0.45f, 0.1f}, 0.0f, k.hazard, A);
    Piston(b, k, {0.0f, 0.2f, 1.6f}, {0.0f, -2.8f, 1.55f}, 0.26f);
    // Ankle and foot: a wedge with toe plates, a heel spur and a rubber sole.
    Hinge(b, k, -3.75f, 0.0f, 0.6f, 1.8f);
    Extrude(b, At(0, 0, 0).TurnedY(kPi / 2),
            {{-2.5f, -4.6f},
             {2.1f, -4.6f},
             {2.1f, -3.9f},
             {1.2f, -3.6f},
             {-0.6f, -3.4f},
             {-2.2f, -4.1f}},
            -1.6f, 1.6f, k.plate, A);
    BevelBox(b, At(0, -4.85f, -0.15f), {3.3f, 0.3f, 4.6f}, 0.1f, k.rubber, A);
    BevelBox(b, At(0, -4.3f, 2.25f), {1.2f, 0.9f, 0.5f}, 0.12f, k.dark, A);
    for (const float x : {-1.1f, 0.0f, 1.1f}) {
        BevelBox(b, At(x, -4.45f, -2.25f), {0.95f, 0.6f, 0.5f}, 0.1f, k.red, A);
    }
    // Side guards of the foot and thigh reach the leg's full width.
    for (const float x : {-1.0f, 1.0f}) {
        BevelBox(b, At(x * 1.55f, -4.3f, 0.0f), {0.3f, 0.7f, 2.2f}, 0.08f, k.dark, A);
        BevelBox(b, At(x * 1.5f, 2.2f, 0.0f), {0.4f, 1.8f, 1.6f}, 0.1f, k.dark, A);
    }
    BevelBox(b, At(0, 4.8f, 0), {0.9f, 0.4f, 0.9f}, 0.1f, k.frame, A);
    ExpectBounds("robot_leg", b.g, {-1.7f, -5, -2.5f}, {1.7f, 5, 2.5f}, 0.08f);
    return b.g;
}

// A cable hose along y, ten long: ribbed rubber, thick enough that the renderer's half-width
// bend still reads as a hose.
Geometry Hose(const Skins& k) {
    Builder b;
    constexpr int kRibs = 5;
    std::vector<std::pair<float, float>> profile;
    for (int i = 0; i <= kRibs; ++i) {
        const float y = 5.0f - 10.0f * i / kRibs;
        profile.push_back({0.8f, y});
        if (i < kRibs) {
            profile.push_back({0.66f, y - 10.0f / kRibs * 0.5f});
        }
    }
    Lathe(b, Place{}, profile, 6, k.rubber, A, 1, true, true);
    return b.g;
}

Geometry HealthPip(const Skins& k) {
    Builder b;
    BevelBox(b, Place{}, {0.5f, 0.3f, 0.2f}, 0.05f, k.flat, 0);
    return b.g;
}

void WriteMeshes(const fs::path& folder) {
    const Skins k = MakeSkins();
    const std::vector<Material> armour{kArmour, kGlow};
    WriteShapedMesh(folder, "robot_body", Body(k), armour);
    WriteShapedMesh(folder, "robot_head", Head(k), armour);
    const Geometry right = RightArm(k);
    WriteShapedMesh(folder, "robot_arm_right", right, armour);
    WriteShapedMesh(folder, "robot_arm_left", MirroredX(right), armour);
    WriteShapedMesh(folder, "robot_leg", Leg(k), armour);
    WriteShapedMesh(folder, "robot_health", HealthPip(k), {{0.3f, 1.0f, 0.4f, 64.0f, ""}});
    const Geometry hose = Hose(k);
    for (int i = 0; i < 5; ++i) {
        WriteShapedMesh(folder, ("tube" + std::to_string(i)).c_str(), hose, {kArmour});
    }
}

} // namespace robot_content
