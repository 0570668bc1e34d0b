// The city: the facades of the apartments, high-rises and stores (one atlas, whose lit
// windows have a twin with every light out), the street furniture and small buildings (the
// props atlas), and the ground with its avenues, cross streets, lane markings, crossings,
// kerbs and pavements (the ground atlas). Storeys repeat by wrapping: a facade column of the
// atlas spans the sheet's whole height, so one quad covers all the storeys of a bay.
// Every mesh keeps the box its object's body and placement are laid out for.
// Included by make_content.cpp after shapes.h and surface_painter.h.
#pragma once

namespace city_content {

// --- the facade atlas (drawn at 2048, written at 1024) ---

constexpr int kFacadeSide = 2048;
// Wrapping columns, four storeys each: two apartment bays and a high-rise bay.
constexpr PixelRect kAptA{0, 0, 384, 2048};
constexpr PixelRect kAptB{384, 0, 768, 2048};
constexpr PixelRect kTower{768, 0, 1280, 2048};
// Ground floors and trim.
constexpr PixelRect kEntrance{1280, 0, 1664, 384};
constexpr PixelRect kGroundWindow{1280, 384, 1664, 768};
constexpr PixelRect kLobby{1280, 768, 1664, 1280};
constexpr PixelRect kRoof{1280, 1280, 1664, 1664};
constexpr PixelRect kCoping{1280, 1664, 1664, 1728};
constexpr PixelRect kNeonSign{1280, 1728, 1664, 1792};
constexpr PixelRect kAwning{1280, 1792, 1664, 2048};
constexpr PixelRect kShopA{1664, 0, 2048, 512};
constexpr PixelRect kShopB{1664, 512, 2048, 1024};
constexpr PixelRect kBackDoor{1664, 1024, 2048, 1408};
constexpr PixelRect kSideWall{1664, 1408, 2048, 1664};
constexpr PixelRect kRoofUnit{1664, 1664, 2048, 2048};

constexpr int kStoreysPerColumn = 4;

constexpr Rgb kStucco = Rgb8(208, 200, 186);
constexpr Rgb kStuccoB = Rgb8(194, 194, 188);
constexpr Rgb kFrameWhite = Rgb8(222, 220, 212);
constexpr Rgb kGlassTop = Rgb8(28, 40, 68);
constexpr Rgb kGlassBottom = Rgb8(50, 70, 102);
constexpr Rgb kLit = Rgb8(214, 186, 124);

// A window pane: dark blue glass with the sky's glow towards its bottom, lit warm when `lit`,
// a curtain drawn across part of it now and then.
void PaintPane(Sheet& s, PixelRect r, bool lit, bool curtain, std::uint32_t seed) {
    s.Each(r, [&](int x, int y) {
        const float t = float(y - r.y0) / std::max(r.H() - 1, 1);
        Rgb c = MixRgb(kGlassTop, kGlassBottom, t);
        // A diagonal sheen of the sky.
        const float sheen = std::fmod(float(x - r.x0) * 0.6f + float(y - r.y0), 140.0f);
        if (sheen < 18.0f) {
            c = MixRgb(c, Rgb8(120, 140, 170), 0.35f);
        }
        if (lit) {
            c = MixRgb(kLit, Rgb8(200, 150, 80), t * 0.5f);
        }
        s.Colour(x, y) = c;
        s.Spec(x, y) = lit ? 0.3f : 0.95f;
        s.HeightAt(x, y) = -3.0f;
    });
    if (curtain) {
        const PixelRect c = r.Part(Hash01(int(seed), 7, 3) < 0.5f ? 0.0f : 0.62f, 0.0f,
                                   Hash01(int(seed), 7, 3) < 0.5f ? 0.38f : 1.0f, 1.0f);
        s.Paint(c, lit ? Rgb8(230, 180, 110) : Rgb8(150, 140, 120), 0.9f, 0.1f);
        for (int x = c.x0 + 6; x < c.x1; x += 12) {
            s.Line(float(x), float(c.y0), float(x), float(c.y1), 4.0f, 0.0f, 0.12f);
        }
    }
}

// A window of a wall: raised frame, sash bars, the pane, a sill below and a lintel above.
void PaintWindow(Sheet& s, PixelRect w, bool lit, bool curtain, std::uint32_t seed) {
    const PixelRect frame = w.Inset(-14);
    s.Paint(frame, kFrameWhite, 1.0f, 0.35f);
    s.Raise(frame, 2.5f, 4.0f);
    PaintPane(s, w, lit, curtain, seed);
    // Sash bars: one upright, one across a third down.
    const int mx = (w.x0 + w.x1) / 2;
    const int ty = w.y0 + w.H() / 3;
    s.Fill({mx - 5, w.y0, mx + 5, w.y1}, kFrameWhite, 0.35f, 1.0f);
    s.Fill({w.x0, ty - 5, w.x1, ty + 5}, kFrameWhite, 0.35f, 1.0f);
    // Sill and lintel.
    const PixelRect sill{frame.x0 - 18, frame.y1, frame.x1 + 18, frame.y1 + 24};
    s.Paint(sill, Rgb8(200, 196, 186), 1.0f, 0.3f);
    s.Raise(sill, 5.0f, 3.0f);
    s.Paint({sill.x0, sill.y1, sill.x1, sill.y1 + 14}, Rgb8(40, 40, 40), 0.35f);
    const PixelRect lintel{frame.x0 - 10, frame.y0 - 22, frame.x1 + 10, frame.y0};
    s.Paint(lintel, Rgb8(196, 190, 178), 1.0f, 0.3f);
    s.Raise(lintel, 3.0f, 3.0f);
}

// An apartment bay: four storeys of stucco, each with a framed window and a floor band;
// `lits` marks which storeys' windows are lit.
void PaintApartmentColumn(Sheet& s, PixelRect c, Rgb wall, const bool (&lits)[4],
                          std::uint32_t seed) {
    s.Fill(c, wall, 0.2f);
    s.Mottle(c, 0.05f, 60.0f, seed);
    s.Speckle(c, 0.003f, 1.5f, 0.06f, 1.0f, seed + 1);
    const int storey = c.H() / kStoreysPerColumn;
    for (int k = 0; k < kStoreysPerColumn; ++k) {
        const PixelRect m{c.x0, c.y0 + k * storey, c.x1, c.y0 + (k + 1) * storey};
        // The floor band between storeys.
        s.Paint({m.x0, m.y1 - 26, m.x1, m.y1 - 6}, Rgb8(150, 146, 138), 1.0f, 0.2f);
        s.Raise({m.x0 - 4, m.y1 - 26, m.x1 + 4, m.y1 - 6}, 3.0f, 3.0f);
        const PixelRect window = m.Part(0.27f, 0.24f, 0.73f, 0.74f);
        PaintWindow(s, window, lits[k], Hash01(k, int(seed), 5) < 0.55f, seed + k);
    }
    s.Grime(c.Part(0.0f, 0.0f, 1.0f, 1.0f), 0.08f, seed + 9);
}

// A high-rise bay: four storeys of glass between metal spandrels and mullions.
void PaintTowerColumn(Sheet& s, PixelRect c) {
    const int storey = c.H() / kStoreysPerColumn;
    const bool lits[4] = {false, false, true, false};
    for (int k = 0; k < kStoreysPerColumn; ++k) {
        const PixelRect m{c.x0, c.y0 + k * storey, c.x1, c.y0 + (k + 1) * storey};
        const PixelRect glass{m.x0, m.y0, m.x1, m.y0 + storey * 70 / 100};
        const PixelRect spandrel{m.x0, glass.y1, m.x1, m.y1};
        s.Fill(spandrel, Rgb8(126, 130, 136), 0.45f);
        s.Mottle(spandrel, 0.05f, 40.0f, 200 + k);
        s.PanelSeams(spandrel, 6, 4.0f, 2.0f, 0.3f);
        // Two panes a storey, the second lit in one storey.
        for (int p = 0; p < 2; ++p) {
            const PixelRect pane{m.x0 + p * c.W() / 2, glass.y0, m.x0 + (p + 1) * c.W() / 2,
                                 glass.y1};
            PaintPane(s, pane, lits[k] && p == 1, false, 300 + k * 2 + p);
        }
        // Mullions and the transom.
        for (const int x : {m.x0, m.x0 + c.W() / 2, m.x1}) {
            s.Fill({x - 9, m.y0, x + 9, m.y1}, Rgb8(178, 182, 188), 0.7f, 3.0f);
            s.Raise({x - 9, m.y0, x + 9, m.y1}, 1.0f, 3.0f);
        }
        s.Fill({m.x0, glass.y1 - 8, m.x1, glass.y1 + 8}, Rgb8(170, 174, 180), 0.7f, 2.0f);
    }
}

// A ground-floor shop front: a glass display window in a dark frame and a door.
void PaintShopFront(Sheet& s, PixelRect r, bool door, std::uint32_t seed) {
    s.Fill(r, Rgb8(72, 74, 78), 0.5f, 1.0f);
    s.Mottle(r, 0.05f, 30.0f, seed);
    const PixelRect glass = r.Part(0.06f, 0.12f, door ? 0.6f : 0.94f, 0.92f);
    PaintPane(s, glass, Hash01(int(seed), 1, 1) < 0.5f, false, seed);
    // Goods in the window: blocks of colour along its bottom.
    for (int i = 0; i < 5; ++i) {
        const PixelRect item = glass.Part(0.05f + 0.19f * i, 0.62f, 0.19f + 0.19f * i, 0.95f);
        s.Paint(item,
                Rgb8(60 + int(150 * Hash01(i, 2, seed)), 70 + int(120 * Hash01(i, 3, seed)),
                     70 + int(120 * Hash01(i, 4, seed))),
                0.75f, 0.3f);
    }
    if (door) {
        const PixelRect d = r.Part(0.66f, 0.2f, 0.94f, 1.0f);
        PaintPane(s, d.Inset(10), false, false, seed + 5);
        s.Raise(d, 1.5f, 3.0f);
        s.Fill({d.x0 + 10, (d.y0 + d.y1) / 2 - 6, d.x0 + 60, (d.y0 + d.y1) / 2 + 6},
               Rgb8(200, 200, 200), 0.9f, 2.0f);
    }
    // The sign board over the window.
    s.Paint(r.Part(0.0f, 0.0f, 1.0f, 0.1f), Rgb8(40, 44, 52), 1.0f, 0.3f);
    s.Grime(r, 0.12f, seed + 7);
}

void WriteFacades(const fs::path& textures) {
    Sheet s(kFacadeSide, kFacadeSide);
    const bool litA[4] = {false, false, false, true};
    const bool litB[4] = {false, true, false, false};
    PaintApartmentColumn(s, kAptA, kStucco, litA, 10);
    PaintApartmentColumn(s, kAptB, kStucco, litB, 20);
    PaintTowerColumn(s, kTower);

    // The apartments' ground floor: the entrance with its canopy light, and a window bay.
    s.Fill(kEntrance, Rgb8(168, 162, 152), 0.3f);
    s.Mottle(kEntrance, 0.05f, 40.0f, 31);
    for (int y = kEntrance.y0 + 24; y < kEntrance.y1; y += 48) {
        s.Line(float(kEntrance.x0), float(y), float(kEntrance.x1), float(y), 3.0f, -1.5f, 0.15f);
    }
    const PixelRect door = kEntrance.Part(0.26f, 0.28f, 0.74f, 1.0f);
    s.Fill(door.Inset(-16), Rgb8(60, 52, 44), 0.4f, 2.0f);
    PaintPane(s, door.Part(0.08f, 0.05f, 0.46f, 0.95f), false, false, 33);
    PaintPane(s, door.Part(0.54f, 0.05f, 0.92f, 0.95f), false, false, 34);
    s.Text("12", (kEntrance.x0 + kEntrance.x1) / 2, kEntrance.y0 + 56, 5, Rgb8(230, 226, 214),
           1.0f);
    s.Fill(kGroundWindow, Rgb8(168, 162, 152), 0.3f);
    s.Mottle(kGroundWindow, 0.05f, 40.0f, 35);
    for (int y = kGroundWindow.y0 + 24; y < kGroundWindow.y1; y += 48) {
        s.Line(float(kGroundWindow.x0), float(y), float(kGroundWindow.x1), float(y), 3.0f, -1.5f,
               0.15f);
    }
    PaintWindow(s, kGroundWindow.Part(0.22f, 0.22f, 0.78f, 0.7f), false, true, 36);

    // The high-rise lobby: tall glass behind dark steel.
    s.Fill(kLobby, Rgb8(44, 46, 52), 0.6f, 1.0f);
    for (int p = 0; p < 2; ++p) {
        PaintPane(s, kLobby.Part(0.06f + 0.47f * p, 0.08f, 0.47f + 0.47f * p, 0.97f), p == 0, false,
                  41 + p);
    }
    s.Fill(kLobby.Part(0.0f, 0.0f, 1.0f, 0.06f), Rgb8(180, 180, 176), 0.6f, 2.0f);

    // The roof: tarred felt in strips with gravel.
    s.Fill(kRoof, Rgb8(78, 78, 80), 0.12f);
    s.Mottle(kRoof, 0.12f, 24.0f, 51);
    s.Speckle(kRoof, 0.01f, 2.0f, 0.15f, 1.5f, 52);
    for (int x = kRoof.x0 + 64; x < kRoof.x1; x += 64) {
        s.Line(float(x), float(kRoof.y0), float(x), float(kRoof.y1), 5.0f, 1.5f, -0.1f);
    }
    s.Grime(kRoof, 0.2f, 53);

    // Coping stones along the parapets.
    s.Fill(kCoping, Rgb8(190, 186, 178), 0.3f);
    s.Mottle(kCoping, 0.06f, 20.0f, 61);
    for (int x = kCoping.x0 + 48; x < kCoping.x1; x += 96) {
        s.Line(float(x), float(kCoping.y0), float(x), float(kCoping.y1), 4.0f, -2.0f, 0.3f);
    }
    s.Grime(kCoping, 0.15f, 62);

    // The stores' neon sign: the shop's name in white tubes on the glowing magenta box.
    s.Fill(kNeonSign, Rgb8(255, 30, 190), 0.6f);
    s.Text("MARKET", kNeonSign.x0 + kNeonSign.W() / 2, kNeonSign.y0 + kNeonSign.H() / 2, 6,
           Rgb8(255, 236, 250), 0.0f, 0.8f);

    // The awning: red and white fabric in stripes.
    s.Each(kAwning, [&](int x, int y) {
        const bool red = (x - kAwning.x0) / 48 % 2 == 0;
        s.Colour(x, y) = red ? Rgb8(176, 40, 36) : Rgb8(226, 220, 206);
        s.Spec(x, y) = 0.1f;
        s.HeightAt(x, y) = 2.0f * std::sin(float(x - kAwning.x0) / 48.0f * kPi);
    });
    s.Grime(kAwning, 0.15f, 71);

    PaintShopFront(s, kShopA, true, 81);
    PaintShopFront(s, kShopB, false, 91);

    // The back: a loading door in a concrete wall.
    s.Fill(kBackDoor, Rgb8(160, 158, 152), 0.25f);
    s.Mottle(kBackDoor, 0.06f, 30.0f, 101);
    const PixelRect shutter = kBackDoor.Part(0.12f, 0.2f, 0.88f, 1.0f);
    s.Fill(shutter, Rgb8(120, 126, 132), 0.5f);
    for (int y = shutter.y0 + 10; y < shutter.y1; y += 20) {
        s.Line(float(shutter.x0), float(y), float(shutter.x1), float(y), 5.0f, -1.5f, 0.2f);
    }
    s.Grime(kBackDoor, 0.25f, 102);

    // Plain side walls: painted concrete panels.
    s.Fill(kSideWall, kStuccoB, 0.2f);
    s.Mottle(kSideWall, 0.06f, 40.0f, 111);
    s.PanelSeams(kSideWall, 4, 4.0f, 2.0f, 0.2f);
    s.Grime(kSideWall, 0.15f, 112);

    // A rooftop plant box: louvres and a fan grille.
    s.Fill(kRoofUnit, Rgb8(150, 154, 156), 0.5f);
    s.PanelSeams(kRoofUnit, 6, 4.0f, 2.0f, 0.3f);
    s.Vent(kRoofUnit.Part(0.1f, 0.1f, 0.9f, 0.6f), 8, true, 2.5f);
    s.Grime(kRoofUnit, 0.25f, 121);

    // The colour is the lit-window twin the buildings draw with (windows.png); the other twin
    // has every light out (windows_dark.png).
    s.Write(textures, "facade", 1.2f, 2, false, 4);
    s.WriteColour(textures / "windows.png");
    PaintApartmentColumn(s, kAptA, kStucco, {false, false, false, false}, 10);
    PaintApartmentColumn(s, kAptB, kStucco, {false, false, false, false}, 20);
    for (int k = 0; k < kStoreysPerColumn; ++k) {
        const int storey = kTower.H() / kStoreysPerColumn;
        PaintPane(s,
                  {kTower.x0 + kTower.W() / 2 + 9, kTower.y0 + k * storey, kTower.x1 - 9,
                   kTower.y0 + k * storey + storey * 70 / 100 - 8},
                  false, false, 301 + k * 2);
    }
    PaintPane(s, kLobby.Part(0.06f, 0.08f, 0.47f, 0.97f), false, false, 41);
    s.WriteColour(textures / "windows_dark.png");
}

// --- the props atlas (drawn at 1024, written at 512) ---

constexpr int kPropsSide = 1024;
constexpr PixelRect kBrick{0, 0, 256, 256};
constexpr PixelRect kConcrete{256, 0, 512, 256};
constexpr PixelRect kPaint{512, 0, 768, 256};      // green-grey painted steel
constexpr PixelRect kCardboard{768, 0, 1024, 256}; // corrugated board with tape
constexpr PixelRect kHazard{0, 256, 256, 384};
constexpr PixelRect kLampGlass{256, 256, 384, 384}; // a flat light region
constexpr PixelRect kRust{384, 256, 512, 384};
constexpr PixelRect kBlockFace{512, 256, 768, 512}; // a building block's wall
constexpr PixelRect kBoxPrint{768, 256, 1024, 512}; // a cardboard box with its print
constexpr PixelRect kCeramic{0, 384, 256, 512};     // insulator discs
constexpr PixelRect kCopper{256, 384, 512, 512};
constexpr PixelRect kBowlWall{0, 512, 512, 768}; // the bowling alley's front
constexpr PixelRect kPinWhite{512, 512, 768, 640};
constexpr PixelRect kBallPurple{512, 640, 768, 768};
constexpr PixelRect kKiosk{768, 512, 1024, 768};
constexpr PixelRect kSteelPlate{0, 768, 256, 1024};
constexpr PixelRect kPropEdge{256, 768, 512, 832};
constexpr PixelRect kScreenFrame{256, 832, 512, 1024};
constexpr PixelRect kBlockRoof{512, 768, 768, 1024};
constexpr PixelRect kBrickDark{768, 768, 1024, 1024};

void PaintBrick(Sheet& s, PixelRect r, Rgb brick, Rgb mortar, std::uint32_t seed) {
    s.Fill(r, mortar, 0.1f, -2.0f);
    const int bw = 32, bh = 14;
    for (int row = 0; row * bh < r.H(); ++row) {
        const int shift = row % 2 == 0 ? 0 : bw / 2;
        for (int col = -1; col * bw < r.W(); ++col) {
            const PixelRect b{r.x0 + col * bw + shift + 2, r.y0 + row * bh + 2,
                              r.x0 + (col + 1) * bw + shift - 1, r.y0 + (row + 1) * bh - 1};
            const PixelRect clipped{std::max(b.x0, r.x0), b.y0, std::min(b.x1, r.x1),
                                    std::min(b.y1, r.y1)};
            const float k = 0.85f + 0.3f * Hash01(row, col, seed);
            s.Fill(clipped, brick * k, 0.15f, 0.0f);
        }
    }
    s.Mottle(r, 0.08f, 30.0f, seed + 1);
    s.Grime(r, 0.2f, seed + 2);
}

void WriteProps(const fs::path& textures) {
    Sheet s(kPropsSide, kPropsSide);
    PaintBrick(s, kBrick, Rgb8(150, 78, 60), Rgb8(150, 144, 134), 1);
    PaintBrick(s, kBrickDark, Rgb8(96, 60, 52), Rgb8(110, 104, 96), 2);

    s.Fill(kConcrete, Rgb8(158, 156, 150), 0.15f);
    s.Mottle(kConcrete, 0.08f, 30.0f, 11);
    s.Speckle(kConcrete, 0.03f, 1.5f, 0.08f, 1.0f, 12);
    s.PanelSeams(kConcrete, 3, 3.0f, 2.0f, 0.3f);
    for (const float t : {0.25f, 0.75f}) {
        for (const float u : {0.25f, 0.75f}) {
            s.Rivet(kConcrete.x0 + kConcrete.W() * u, kConcrete.y0 + kConcrete.H() * t, 5.0f, -1.5f,
                    -0.2f);
        }
    }
    s.Grime(kConcrete, 0.2f, 13);

    s.Fill(kPaint, Rgb8(58, 74, 66), 0.5f);
    s.Mottle(kPaint, 0.06f, 30.0f, 21);
    s.Scratches(kPaint, 12, Rgb8(140, 140, 136), 22);
    s.Grime(kPaint, 0.2f, 23);

    s.Fill(kCardboard, Rgb8(176, 140, 96), 0.05f);
    s.Mottle(kCardboard, 0.06f, 40.0f, 31);
    for (int y = kCardboard.y0 + 4; y < kCardboard.y1; y += 8) {
        s.Line(float(kCardboard.x0), float(y), float(kCardboard.x1), float(y), 4.0f, 0.8f, 0.02f);
    }
    s.Paint(kCardboard.Part(0.0f, 0.44f, 1.0f, 0.56f), Rgb8(196, 170, 120), 0.9f, 0.4f);
    s.Grime(kCardboard, 0.15f, 32);

    s.Stripes(kHazard, 40.0f, Rgb8(226, 186, 30), Rgb8(28, 28, 28), 0.35f);
    s.Grime(kHazard, 0.2f, 41);

    s.Fill(kLampGlass, Rgb8(240, 230, 200), 0.9f);

    s.Fill(kRust, Rgb8(110, 70, 48), 0.15f);
    s.Mottle(kRust, 0.2f, 10.0f, 51);
    s.Speckle(kRust, 0.05f, 2.0f, 0.2f, 1.0f, 52);

    // A building block's wall: concrete with a row of small windows.
    s.Fill(kBlockFace, Rgb8(150, 148, 142), 0.2f);
    s.Mottle(kBlockFace, 0.06f, 40.0f, 61);
    s.PanelSeams(kBlockFace, 4, 4.0f, 2.0f, 0.3f);
    for (int i = 0; i < 3; ++i) {
        const PixelRect w = kBlockFace.Part(0.1f + 0.3f * i, 0.3f, 0.3f + 0.3f * i, 0.62f);
        s.Fill(w.Inset(-6), Rgb8(200, 198, 190), 0.3f, 1.5f);
        PaintPane(s, w, false, false, 62 + i);
    }
    s.Grime(kBlockFace, 0.2f, 65);

    // A cardboard box's side: the board with tape and a printed arrow.
    s.Fill(kBoxPrint, Rgb8(176, 140, 96), 0.05f);
    s.Mottle(kBoxPrint, 0.06f, 40.0f, 71);
    s.Paint(kBoxPrint.Part(0.44f, 0.0f, 0.56f, 1.0f), Rgb8(196, 170, 120), 0.9f, 0.4f);
    s.Text("THIS SIDE UP", (kBoxPrint.x0 + kBoxPrint.x1) / 2, kBoxPrint.y0 + 40, 2,
           Rgb8(40, 36, 32));
    const float ax = (kBoxPrint.x0 + kBoxPrint.x1) * 0.5f, ay = kBoxPrint.y0 + 150.0f;
    s.Line(ax, ay + 60, ax, ay - 40, 14.0f, 0.0f, 0.75f);
    s.Line(ax, ay - 50, ax - 36, ay - 14, 14.0f, 0.0f, 0.75f);
    s.Line(ax, ay - 50, ax + 36, ay - 14, 14.0f, 0.0f, 0.75f);
    s.PanelSeams(kBoxPrint, 2, 3.0f, 1.0f, 0.25f);
    s.Grime(kBoxPrint, 0.15f, 72);

    // Insulator discs and copper windings.
    s.Fill(kCeramic, Rgb8(214, 206, 190), 0.7f);
    for (int y = kCeramic.y0 + 16; y < kCeramic.y1; y += 32) {
        s.Line(float(kCeramic.x0), float(y), float(kCeramic.x1), float(y), 16.0f, 3.0f, 0.15f,
               1.2f);
    }
    // Dull enough that the sun on it is never mistaken for an explosion's fire.
    s.Fill(kCopper, Rgb8(150, 104, 84), 0.85f);
    for (int y = kCopper.y0 + 3; y < kCopper.y1; y += 6) {
        s.Line(float(kCopper.x0), float(y), float(kCopper.x1), float(y), 4.0f, 1.0f, 0.2f, 1.1f);
    }

    // The bowling alley's front: pastel panels and a lettered band.
    s.Fill(kBowlWall, Rgb8(196, 186, 160), 0.25f);
    s.Mottle(kBowlWall, 0.05f, 40.0f, 81);
    for (int i = 0; i < 4; ++i) {
        const Rgb band = i % 2 == 0 ? Rgb8(70, 150, 160) : Rgb8(220, 130, 110);
        s.Paint(kBowlWall.Part(0.0f, 0.06f + 0.06f * i, 1.0f, 0.1f + 0.06f * i), band, 1.0f, 0.4f);
    }
    s.Text("BOWL", (kBowlWall.x0 + kBowlWall.x1) / 2, kBowlWall.y0 + 150, 8, Rgb8(200, 40, 60),
           1.5f);
    for (int i = 0; i < 3; ++i) {
        PaintPane(s, kBowlWall.Part(0.08f + 0.3f * i, 0.62f, 0.3f + 0.3f * i, 0.95f), i == 1, false,
                  83 + i);
    }
    s.Grime(kBowlWall, 0.12f, 86);

    s.Fill(kPinWhite, Rgb8(236, 234, 228), 0.8f);
    s.Paint(kPinWhite.Part(0.0f, 0.35f, 1.0f, 0.45f), Rgb8(200, 30, 36), 1.0f);
    s.Paint(kPinWhite.Part(0.0f, 0.52f, 1.0f, 0.6f), Rgb8(200, 30, 36), 1.0f);
    s.Fill(kBallPurple, Rgb8(70, 36, 110), 0.95f);
    s.Mottle(kBallPurple, 0.25f, 16.0f, 91);

    // The kiosk: a counter window under a striped shade.
    s.Fill(kKiosk, Rgb8(190, 200, 196), 0.3f);
    s.PanelSeams(kKiosk, 4, 3.0f, 2.0f, 0.3f);
    PaintPane(s, kKiosk.Part(0.12f, 0.3f, 0.88f, 0.7f), true, false, 101);
    s.Stripes(kKiosk.Part(0.0f, 0.0f, 1.0f, 0.2f), 48.0f, Rgb8(40, 120, 170), Rgb8(230, 230, 224),
              0.2f);
    s.Text("NEWS", (kKiosk.x0 + kKiosk.x1) / 2, kKiosk.y0 + 215, 4, Rgb8(40, 40, 40));
    s.Grime(kKiosk, 0.15f, 102);

    s.Fill(kSteelPlate, Rgb8(118, 122, 126), 0.55f);
    s.Mottle(kSteelPlate, 0.06f, 30.0f, 111);
    s.PanelSeams(kSteelPlate, 4, 3.0f, 2.0f, 0.4f);
    s.RivetBorder(kSteelPlate, 12, 30.0f, 3.0f, 1.5f);
    s.Grime(kSteelPlate, 0.2f, 112);

    s.Fill(kPropEdge, Rgb8(140, 142, 144), 0.6f);
    s.Scratches(kPropEdge, 20, Rgb8(200, 200, 200), 121);

    s.Fill(kScreenFrame, Rgb8(36, 36, 40), 0.3f);
    s.PanelSeams(kScreenFrame, 4, 3.0f, 1.5f, 0.3f);

    s.Fill(kBlockRoof, Rgb8(96, 96, 96), 0.1f);
    s.Mottle(kBlockRoof, 0.1f, 20.0f, 131);
    s.Speckle(kBlockRoof, 0.04f, 2.0f, 0.15f, 1.0f, 132);

    s.Write(textures, "city_props", 1.4f);
}

// --- the ground atlas (drawn at 2048, written at 1024) ---

constexpr int kGroundSide = 2048;
// Wrapping columns, 40 units of street each: the lane by the kerb (edge line on its left,
// the lane line's dashes on its right), the lane by the middle (dashes on its left, the
// double centre line on its right), the pavement and the kerb's face with the gutter.
constexpr PixelRect kEdgeLane{0, 0, 512, 2048};
constexpr PixelRect kMiddleLane{512, 0, 1024, 2048};
constexpr PixelRect kPavement{1024, 0, 1536, 2048};
constexpr PixelRect kKerb{1536, 0, 1664, 2048};
// Plain asphalt (crossings), zebra stripes and the paved squares inside the blocks.
constexpr PixelRect kAsphalt{1664, 0, 2048, 384};
constexpr PixelRect kZebra{1664, 384, 2048, 768};
constexpr PixelRect kSquare{1664, 768, 2048, 1408};
constexpr PixelRect kSquareB{1664, 1408, 2048, 2048};
constexpr float kLaneWidth = 10.0f;
constexpr float kColumnLength = 40.0f;

// Under the midday sun and the level's exposure the asphalt shows dark, the paving in the
// middle and the lit walls bright, so the street keeps its detail from end to end.
constexpr Rgb kAsphaltColour = Rgb8(56, 58, 62);
constexpr Rgb kSlab = Rgb8(122, 120, 115);

void PaintAsphalt(Sheet& s, PixelRect r, std::uint32_t seed) {
    s.Fill(r, kAsphaltColour, 0.12f);
    s.Mottle(r, 0.1f, 60.0f, seed);
    s.Speckle(r, 0.0015f, 2.2f, 0.25f, 1.2f, seed + 1);
    // Patches and tyre wear.
    s.Each(r, [&](int x, int y) {
        const float n = Fbm(x / 90.0f, y / 90.0f, seed + 2, 2);
        if (n > 0.35f) {
            s.Colour(x, y) = s.Colour(x, y) * 0.86f;
        }
    });
}

void PaintLane(Sheet& s, PixelRect r, bool edge, std::uint32_t seed) {
    PaintAsphalt(s, r, seed);
    const float pxPerUnit = r.W() / kLaneWidth;
    const Rgb white = Rgb8(214, 212, 204);
    const Rgb yellow = Rgb8(214, 170, 50);
    const auto stripe = [&](float u0, float u1, float from, float to, Rgb c) {
        const PixelRect p{r.x0 + int(u0 * pxPerUnit), r.y0 + int(from * r.H() / kColumnLength),
                          r.x0 + int(u1 * pxPerUnit), r.y0 + int(to * r.H() / kColumnLength)};
        s.Paint(p, c, 0.92f, 0.35f);
        s.Mottle(p, 0.06f, 8.0f, seed + 7);
        s.Raise(p, 0.6f, 2.0f);
    };
    if (edge) {
        // The gutter's darker band and the solid edge line.
        s.Paint({r.x0, r.y0, r.x0 + int(0.6f * pxPerUnit), r.y1}, Rgb8(40, 40, 42), 0.5f);
        stripe(0.9f, 1.25f, 0.0f, kColumnLength, white);
        // Half of a dashed lane line at the right edge.
        for (const float z : {2.0f, 22.0f}) {
            stripe(kLaneWidth - 0.18f, kLaneWidth, z, z + 10.0f, white);
        }
    } else {
        for (const float z : {2.0f, 22.0f}) {
            stripe(0.0f, 0.18f, z, z + 10.0f, white);
        }
        // Half of the double yellow centre line.
        stripe(kLaneWidth - 0.5f, kLaneWidth - 0.3f, 0.0f, kColumnLength, yellow);
        stripe(kLaneWidth - 0.12f, kLaneWidth, 0.0f, kColumnLength, yellow);
    }
    // Oil stains down the lane's middle.
    for (int i = 0; i < 4; ++i) {
        const float cx = r.x0 + r.W() * (0.4f + 0.2f * Hash01(i, 1, seed));
        const float cy = r.y0 + r.H() * Hash01(i, 2, seed);
        s.Each({int(cx) - 40, int(cy) - 60, int(cx) + 40, int(cy) + 60}, [&](int x, int y) {
            const float d = std::hypot((x - cx) / 40.0f, (y - cy) / 60.0f);
            if (d < 1.0f) {
                s.Colour(x, y) = s.Colour(x, y) * (1.0f - 0.25f * (1.0f - d));
                s.Spec(x, y) = std::max(s.Spec(x, y), 0.3f * (1.0f - d));
            }
        });
    }
}

void WriteGround(const fs::path& textures) {
    Sheet s(kGroundSide, kGroundSide);
    PaintLane(s, kEdgeLane, true, 1);
    PaintLane(s, kMiddleLane, false, 11);

    // The pavement: concrete slabs, a kerbstone band along its left edge.
    s.Fill(kPavement, kSlab, 0.15f);
    s.Mottle(kPavement, 0.07f, 50.0f, 21);
    s.Speckle(kPavement, 0.003f, 1.5f, 0.1f, 0.8f, 22);
    const int slab = kPavement.W() / 4;
    for (int y = kPavement.y0; y < kPavement.y1; y += slab) {
        for (int x = kPavement.x0 + 48; x < kPavement.x1; x += slab) {
            const float k = 0.9f + 0.16f * Hash01(x, y, 23);
            s.Paint({x, y, std::min(x + slab, kPavement.x1), y + slab}, kSlab * k, 0.5f);
        }
        s.Line(float(kPavement.x0 + 48), float(y), float(kPavement.x1), float(y), 4.0f, -1.5f,
               0.3f);
    }
    for (int x = kPavement.x0 + 48; x < kPavement.x1; x += slab) {
        s.Line(float(x), float(kPavement.y0), float(x), float(kPavement.y1), 4.0f, -1.5f, 0.3f);
    }
    const PixelRect kerbTop{kPavement.x0, kPavement.y0, kPavement.x0 + 48, kPavement.y1};
    s.Fill(kerbTop, Rgb8(146, 146, 142), 0.25f);
    s.Mottle(kerbTop, 0.1f, 12.0f, 24);
    for (int y = kerbTop.y0; y < kerbTop.y1; y += 96) {
        s.Line(float(kerbTop.x0), float(y), float(kerbTop.x1), float(y), 3.0f, -1.5f, 0.3f);
    }
    s.Grime(kPavement, 0.1f, 25);

    s.Fill(kKerb, Rgb8(136, 136, 132), 0.25f);
    s.Mottle(kKerb, 0.1f, 12.0f, 31);
    for (int y = kKerb.y0; y < kKerb.y1; y += 96) {
        s.Line(float(kKerb.x0), float(y), float(kKerb.x1), float(y), 3.0f, -1.5f, 0.3f);
    }
    s.Shade(kKerb, 1.0f, 0.7f);

    PaintAsphalt(s, kAsphalt, 41);
    PaintAsphalt(s, kZebra, 42);
    for (int i = 0; i < 6; ++i) {
        const PixelRect bar = kZebra.Part(0.04f + 0.16f * i, 0.05f, 0.12f + 0.16f * i, 0.95f);
        s.Paint(bar, Rgb8(214, 212, 204), 0.92f, 0.35f);
        s.Raise(bar, 0.6f, 2.0f);
    }

    // Squares: large concrete pavers, the second with planted beds.
    for (const PixelRect sq : {kSquare, kSquareB}) {
        s.Fill(sq, Rgb8(116, 114, 108), 0.12f);
        s.Mottle(sq, 0.08f, 60.0f, 51);
        const int tile = sq.W() / 6;
        for (int y = sq.y0; y < sq.y1; y += tile) {
            s.Line(float(sq.x0), float(y), float(sq.x1), float(y), 4.0f, -1.5f, 0.3f);
        }
        for (int x = sq.x0; x < sq.x1; x += tile) {
            s.Line(float(x), float(sq.y0), float(x), float(sq.y1), 4.0f, -1.5f, 0.3f);
        }
        s.Grime(sq, 0.12f, 52);
    }
    for (int i = 0; i < 2; ++i) {
        const PixelRect bed = kSquareB.Part(0.15f + 0.45f * i, 0.2f, 0.4f + 0.45f * i, 0.8f);
        s.Fill(bed.Inset(-8), Rgb8(140, 138, 130), 0.2f, 2.0f);
        s.Fill(bed, Rgb8(60, 92, 46), 0.05f, 0.0f);
        s.Mottle(bed, 0.25f, 8.0f, 53 + i);
        s.Speckle(bed, 0.08f, 2.0f, 0.3f, 1.5f, 55 + i);
    }

    s.Write(textures, "ground", 1.3f, 2, true, 4);
}

// --- meshes ---

struct FacadeSkins {
    UvRect aptA, aptB, tower, entrance, groundWindow, lobby, roof, coping, neonSign, awning, shopA,
        shopB, backDoor, sideWall, roofUnit;
};

FacadeSkins MakeFacadeSkins() {
    const Sheet s(kFacadeSide, kFacadeSide);
    FacadeSkins k;
    // The wrapping columns keep their whole height; only their sides are pulled in.
    const auto column = [&](PixelRect r) {
        UvRect u = s.Uv(r);
        u.v0 = 0.0f;
        u.v1 = 1.0f;
        return u;
    };
    k.aptA = column(kAptA);
    k.aptB = column(kAptB);
    k.tower = column(kTower);
    k.entrance = s.Uv(kEntrance);
    k.groundWindow = s.Uv(kGroundWindow);
    k.lobby = s.Uv(kLobby);
    k.roof = s.Uv(kRoof);
    k.coping = s.Uv(kCoping);
    k.neonSign = s.Uv(kNeonSign);
    k.awning = s.Uv(kAwning);
    k.shopA = s.Uv(kShopA);
    k.shopB = s.Uv(kShopB);
    k.backDoor = s.Uv(kBackDoor);
    k.sideWall = s.Uv(kSideWall);
    k.roofUnit = s.Uv(kRoofUnit);
    return k;
}

Skin Plain(UvRect r) {
    return {r, r, 0.0f, 1};
}

// The walls of a block of storeys: each face cut into bays; each bay one quad whose texture
// wraps down the storeys of its column. `column(face, bay)` picks the column.
void StoreyWalls(Builder& b, Vec3 centre, float halfX, float halfZ, float bottom, float top,
                 float bayWidth, float storey, const std::function<UvRect(int, int)>& column,
                 int material) {
    const float storeys = (top - bottom) / storey;
    const float v1 = storeys / kStoreysPerColumn;
    for (int face = 0; face < 4; ++face) {
        const Vec3 n = face == 0   ? Vec3{0, 0, -1}
                       : face == 1 ? Vec3{1, 0, 0}
                       : face == 2 ? Vec3{0, 0, 1}
                                   : Vec3{-1, 0, 0};
        const Vec3 u = Cross({0, 1, 0}, -n);
        const float half = (face % 2 == 0) ? halfX : halfZ;
        const float depth = (face % 2 == 0) ? halfZ : halfX;
        const int bays = std::max(1, int(std::lround(2.0f * half / bayWidth)));
        for (int i = 0; i < bays; ++i) {
            const float a = -half + 2.0f * half * i / bays;
            const float c = -half + 2.0f * half * (i + 1) / bays;
            const Vec3 base = centre + n * depth;
            const UvRect r = column(face, i);
            // Each bay starts its column at another storey, so lit windows scatter.
            const float shift =
                std::floor(Hash01(face, i, 17) * kStoreysPerColumn) / kStoreysPerColumn;
            b.FlatQuad({base + u * a + Vec3{0, top, 0}, base + u * c + Vec3{0, top, 0},
                        base + u * c + Vec3{0, bottom, 0}, base + u * a + Vec3{0, bottom, 0}},
                       n,
                       {Vec2{r.u0, shift}, {r.u1, shift}, {r.u1, shift + v1}, {r.u0, shift + v1}},
                       material);
        }
    }
}

// A ring of ground-floor bays round a block; `bay(face, i, bays)` picks each bay's plate.
void GroundBays(Builder& b, Vec3 centre, float halfX, float halfZ, float bottom, float top,
                float bayWidth, const std::function<UvRect(int, int, int)>& bay, int material) {
    for (int face = 0; face < 4; ++face) {
        const Vec3 n = face == 0   ? Vec3{0, 0, -1}
                       : face == 1 ? Vec3{1, 0, 0}
                       : face == 2 ? Vec3{0, 0, 1}
                                   : Vec3{-1, 0, 0};
        const Vec3 u = Cross({0, 1, 0}, -n);
        const float half = (face % 2 == 0) ? halfX : halfZ;
        const float depth = (face % 2 == 0) ? halfZ : halfX;
        const int bays = std::max(1, int(std::lround(2.0f * half / bayWidth)));
        for (int i = 0; i < bays; ++i) {
            const float a = -half + 2.0f * half * i / bays;
            const float c = -half + 2.0f * half * (i + 1) / bays;
            const Vec3 base = centre + n * depth;
            const UvRect r = bay(face, i, bays);
            b.FlatQuad({base + u * a + Vec3{0, top, 0}, base + u * c + Vec3{0, top, 0},
                        base + u * c + Vec3{0, bottom, 0}, base + u * a + Vec3{0, bottom, 0}},
                       n, {Vec2{r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}, {r.u0, r.v1}}, material);
        }
    }
}

// A parapet: a low wall round the roof's edge with its coping, its outer faces flush with
// the walls plus `overhang`.
void Parapet(Builder& b, const FacadeSkins& k, float halfX, float halfZ, float y, float height,
             float thickness, float overhang, int material) {
    const Skin coping{k.coping, k.coping, 0.0f, 1};
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side % 2 == 0;
        const float sign = side < 2 ? -1.0f : 1.0f;
        const float hx = alongX ? halfX + overhang : thickness / 2;
        const float hz = alongX ? thickness / 2 : halfZ + overhang - thickness;
        const Vec3 c = alongX ? Vec3{0, y + height / 2, sign * (halfZ + overhang - thickness / 2)}
                              : Vec3{sign * (halfX + overhang - thickness / 2), y + height / 2, 0};
        BevelBox(b, At(c.x, c.y, c.z), {2 * hx, height, 2 * hz}, 0.05f, coping, material);
    }
}

// A flat roof over x and z halves at height y.
void RoofDeck(Builder& b, const FacadeSkins& k, float halfX, float halfZ, float y, int material) {
    b.Panel({0, y, 0}, {halfX, 0, 0}, {0, 0, halfZ}, {0, 1, 0}, Skin{k.roof, k.roof, 12.0f, 1},
            material);
}

Geometry Apartment(const FacadeSkins& k) {
    Builder b;
    constexpr int M = 0; // the facade; 1 is the trim
    // In the object's space: the ground at -20.5, the parapet's top at 20.5.
    const float ground = -20.5f, storeyBottom = -16.1f, eaves = 16.2f;
    StoreyWalls(
        b, {0, 0, 0}, 10, 10, storeyBottom, eaves, 4.0f, 3.23f,
        [&](int face, int bay) { return Hash01(face, bay, 7) < 0.5f ? k.aptA : k.aptB; }, M);
    GroundBays(
        b, {0, 0, 0}, 10, 10, ground, storeyBottom, 4.0f,
        [&](int face, int i, int bays) {
            return face == 0 && i == bays / 2 ? k.entrance : k.groundWindow;
        },
        M);
    // A cornice between the ground floor and the storeys, and the eaves band.
    for (const float y : {storeyBottom, eaves}) {
        const float h = y == eaves ? 0.8f : 0.5f;
        BevelBox(b, At(0, y + h / 2, 0), {20.6f, h, 20.6f}, 0.12f,
                 Skin{k.coping, k.coping, 0.0f, 1}, 1);
    }
    // The entrance canopy over the front door.
    BevelBox(b, At(0, storeyBottom - 0.6f, -10.4f), {4.4f, 0.3f, 0.8f}, 0.08f,
             Skin{k.coping, k.coping, 0.0f, 1}, 1);
    RoofDeck(b, k, 10, 10, eaves + 0.8f, 1);
    Parapet(b, k, 10.0f, 10.0f, eaves + 0.8f, 1.0f, 0.5f, 0.5f, 1);
    // Rooftop: a stair housing and a plant box, within the box the body is laid out for.
    const Skin unit{k.roofUnit, k.coping, 0.0f, 1};
    BevelBox(b, At(-5.0f, eaves + 0.8f + 1.75f, 4.0f), {4.0f, 3.5f, 3.5f}, 0.1f,
             Skin{k.sideWall, k.coping, 0.0f, 1}, 1);
    BevelBox(b, At(4.0f, eaves + 0.8f + 0.7f, -3.0f), {3.0f, 1.4f, 2.0f}, 0.08f, unit, 1);
    ExpectBounds("building_apartment", b.g, {-10.5f, -20.5f, -10.5f}, {10.5f, 20.5f, 10.5f}, 0.35f);
    return b.g;
}

Geometry Highrise(const FacadeSkins& k) {
    Builder b;
    constexpr int M = 0;
    // The ground at -36, the crown's top at 36.
    const float ground = -36.0f, lobbyTop = -30.4f, top = 33.6f;
    StoreyWalls(
        b, {0, 0, 0}, 9.4f, 9.4f, lobbyTop, top, 4.7f, 3.2f, [&](int, int) { return k.tower; }, M);
    GroundBays(
        b, {0, 0, 0}, 9.0f, 9.0f, ground, lobbyTop, 4.5f, [&](int, int, int) { return k.lobby; },
        M);
    // Corner piers full height, a band over the lobby and the crown.
    const Skin stone{k.sideWall, k.coping, 0.0f, 1};
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            BevelBox(b, At(x * 9.4f, 0.0f, z * 9.4f), {1.2f, 72.0f, 1.2f}, 0.1f, stone, 1);
        }
    }
    BevelBox(b, At(0, lobbyTop + 0.4f, 0), {19.4f, 0.8f, 19.4f}, 0.1f,
             Skin{k.coping, k.coping, 0.0f, 1}, 1);
    // Crown: a set-back top storey with a parapet and a mast base.
    BevelBox(b, At(0, top + 0.3f, 0), {19.2f, 0.6f, 19.2f}, 0.1f, Skin{k.coping, k.coping, 0.0f, 1},
             1);
    RoofDeck(b, k, 9.4f, 9.4f, top + 0.6f, 1);
    BevelBox(b, At(0, top + 1.3f, 0), {8.0f, 1.4f, 8.0f}, 0.1f, Skin{k.roofUnit, k.coping, 0.0f, 1},
             1);
    Parapet(b, k, 9.4f, 9.4f, top + 0.6f, 0.9f, 0.4f, 0.0f, 1);
    BevelBox(b, At(0, top + 2.2f, 0), {2.0f, 0.4f, 2.0f}, 0.05f, stone, 1);
    ExpectBounds("building_highrise", b.g, {-10, -36, -10}, {10, 36, 10}, 0.35f);
    return b.g;
}

// The store: shop fronts and a sign on the front (-z) under a striped awning, a neon sign on
// the back over the loading door, a storey of flats above. Written 1.5 towards -z of its
// object's space, as the box the renderer centres it on has always been.
Geometry Store(const FacadeSkins& k) {
    Builder b;
    constexpr int M = 0, AWNING = 1, NEON = 2;
    // The body from -8.5 to 11.5 deep, -6 to 6 high, in the object's space.
    const float front = -8.5f, back = 11.5f;
    const float zc = (front + back) / 2, hz = (back - front) / 2;
    const float shopTop = -0.6f, roof = 4.6f;
    StoreyWalls(
        b, {0, 0, zc}, 15, hz, shopTop, roof, 5.0f, 3.2f,
        [&](int face, int bay) { return Hash01(face, bay, 9) < 0.5f ? k.aptA : k.aptB; }, M);
    GroundBays(
        b, {0, 0, zc}, 15, hz, -6.0f, shopTop, 5.0f,
        [&](int face, int i, int bays) {
            if (face == 0) {
                return i % 3 == 1 ? k.shopA : k.shopB;
            }
            if (face == 2) {
                return i == bays / 2 ? k.backDoor : k.sideWall;
            }
            return k.sideWall;
        },
        M);
    BevelBox(b, At(0, shopTop + 0.25f, zc), {30.0f, 0.5f, 2 * hz + 0.4f}, 0.1f,
             Skin{k.coping, k.coping, 0.0f, 1}, M);
    RoofDeck(b, k, 15, hz, roof, M);
    Parapet(b, k, 15, hz, roof, 1.4f, 0.4f, 0.0f, M);
    // The awning over the shop fronts: a sloped striped canopy on brackets.
    Extrude(b, At(0, 0, 0).TurnedY(-kPi / 2),
            {{front - 3.4f, -2.0f}, {front, -0.9f}, {front, -0.6f}, {front - 3.4f, -1.7f}}, -15.0f,
            15.0f, Skin{k.awning, k.awning, 5.0f, 1}, AWNING);
    // Neon: the shop's name over the awning and a sign on the back wall.
    BevelBox(b, At(0, 1.6f, front - 0.2f), {16.0f, 1.6f, 0.4f}, 0.1f, Plain(k.neonSign), NEON);
    BevelBox(b, At(0, 2.2f, back + 0.2f), {18.0f, 3.6f, 0.4f}, 0.1f, Plain(k.neonSign), NEON);
    // Rooftop plant.
    BevelBox(b, At(-8.0f, roof + 0.6f, 6.0f), {4.0f, 1.2f, 3.0f}, 0.08f,
             Skin{k.roofUnit, k.coping, 0.0f, 1}, M);
    Geometry g = b.g;
    for (Vec3& p : g.positions) {
        p.z -= 1.5f;
    }
    ExpectBounds("building_store", g, {-15, -6, -13.4f}, {15, 6, 10.4f}, 0.02f);
    return g;
}

struct PropSkins {
    UvRect brick, brickDark, concrete, paint, cardboard, hazard, lamp, rust, blockFace, boxPrint,
        ceramic, copper, bowlWall, pin, ball, kiosk, steel, edge, screenFrame, blockRoof;
};

PropSkins MakePropSkins() {
    const Sheet s(kPropsSide, kPropsSide);
    return {s.Uv(kBrick),      s.Uv(kBrickDark), s.Uv(kConcrete),    s.Uv(kPaint),
            s.Uv(kCardboard),  s.Uv(kHazard),    s.Uv(kLampGlass),   s.Uv(kRust),
            s.Uv(kBlockFace),  s.Uv(kBoxPrint),  s.Uv(kCeramic),     s.Uv(kCopper),
            s.Uv(kBowlWall),   s.Uv(kPinWhite),  s.Uv(kBallPurple),  s.Uv(kKiosk),
            s.Uv(kSteelPlate), s.Uv(kPropEdge),  s.Uv(kScreenFrame), s.Uv(kBlockRoof)};
}

// A double street lamp: a tapered pole on a base, two arms with lamp heads (the light of the
// post shines under the +x one).
Geometry StreetLight(const PropSkins& p) {
    Builder b;
    const Skin paint{p.paint, p.edge, 0.0f, 1};
    const Skin lamp{p.lamp, p.lamp, 0.0f, 1};
    // The ground at -6.1.
    Cylinder(b, At(0, -6.1f, 0), 0.55f, 0.5f, 0.0f, 1.2f, 8, true, true, paint, 0);
    Cylinder(b, At(0, -6.1f, 0), 0.3f, 0.18f, 1.2f, 12.2f, 8, false, true, paint, 0);
    for (const float side : {-1.0f, 1.0f}) {
        Place arm = At(0, 4.7f, 0).TurnedZ(side * -1.25f);
        Cylinder(b, arm, 0.11f, 0.09f, 0.0f, 2.5f, 5, true, true, paint, 0);
        // The lamp head: a flattened housing with the glowing glass under it.
        BevelBox(b, At(side * 2.55f, 5.45f, 0), {1.5f, 0.35f, 0.9f}, 0.1f, paint, 0);
        BevelBox(b, At(side * 2.55f, 5.22f, 0), {1.1f, 0.16f, 0.6f}, 0.04f, lamp, 1);
    }
    // Guards keep the post's box at its full depth.
    BevelBox(b, At(0, -5.6f, 0), {1.2f, 0.25f, 1.2f}, 0.05f, paint, 0);
    ExpectBounds("street_light", b.g, {-3.3f, -6.1f, -0.6f}, {3.3f, 6.1f, 0.6f}, 0.2f);
    return b.g;
}

// A factory stack: a brick plinth, the tapering chimney with iron bands and a blackened
// crown, a ladder up its side.
Geometry SmokeStack(const PropSkins& p) {
    Builder b;
    const Skin brick{p.brick, p.edge, 3.0f, 1};
    const Skin dark{p.brickDark, p.edge, 3.0f, 1};
    const Skin iron{p.rust, p.rust, 0.0f, 1};
    BevelBox(b, At(0, -12.5f, 0), {8.0f, 6.0f, 8.0f}, 0.2f, brick, 0);
    BevelBox(b, At(0, -9.3f, 0), {8.4f, 0.4f, 8.4f}, 0.1f, Skin{p.concrete, p.edge, 0.0f, 1}, 0);
    Cylinder(b, At(0, -9.1f, 0), 2.0f, 1.55f, 0.0f, 23.8f, 12, false, false, brick, 0, 4);
    Cylinder(b, At(0, 14.7f, 0), 1.9f, 1.9f, 0.0f, 0.8f, 12, true, true, dark, 0, 4);
    for (const float y : {-4.0f, 3.0f, 10.0f}) {
        const float r = 2.0f - 0.45f * (y + 9.1f) / 23.8f + 0.06f;
        Cylinder(b, At(0, y, 0), r, r, 0.0f, 0.35f, 12, false, false, iron, 0);
    }
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -0.3f : 0.3f;
        Cylinder(b, Along({x, -9.1f, -2.1f}, {x, 14.0f, -1.65f}), 0.06f, 0.06f, 0.0f, 23.1f, 5,
                 true, true, iron, 0);
    }
    ExpectBounds("smoke_stack", b.g, {-4, -15.5f, -4}, {4, 15.5f, 4}, 0.5f);
    return b.g;
}

// A building block of the towers: a concrete cube with small windows and a roof lip.
Geometry Block(const PropSkins& p) {
    Builder b;
    const Skin face{p.blockFace, p.edge, 0.0f, 1};
    // One quad a face: the towers are built of dozens of these. The walls show the block's
    // windows, the top its roof.
    Box(b, Place{}, {10.0f, 10.0f, 10.0f}, face, 0);
    const UvRect roof = p.blockRoof;
    for (std::size_t i = 0; i < b.g.positions.size(); ++i) {
        if (b.g.normals[i].y > 0.5f) {
            const Vec3 q = b.g.positions[i];
            b.g.uvs[i] = {roof.U(q.x / 10.0f + 0.5f), roof.V(0.5f - q.z / 10.0f)};
        }
    }
    ExpectBounds("building_block", b.g, {-5, -5, -5}, {5, 5, 5}, 0.06f);
    return b.g;
}

// The cardboard barriers across the districts: stacked moving boxes, taped, printed.
Geometry CardboardBarrier(const PropSkins& p) {
    Builder b;
    const Skin print{p.boxPrint, p.cardboard, 0.0f, 1};
    const Skin board{p.cardboard, p.cardboard, 0.0f, 1};
    BevelBox(b, At(0, -2.5f, 0), {10.0f, 5.0f, 10.0f}, 0.2f, print, 0);
    BevelBox(b, At(-0.2f, 2.5f, 0.1f).TurnedY(0.04f), {9.4f, 5.0f, 9.4f}, 0.2f, print, 0);
    b.Panel({-0.2f, 5.0f, 0.1f}, {4.5f, 0, 0}, {0, 0, 0.6f}, {0, 1, 0}, board, 0);
    ExpectBounds("barrier_cardboard", b.g, {-5, -5, -5}, {5, 5, 5}, 0.25f);
    return b.g;
}

// The gate blockers of the boss arena: electrified steel barricades with hazard stripes and
// glowing emitters.
Geometry GateBlocker(const PropSkins& p) {
    Builder b;
    const Skin steel{p.steel, p.edge, 3.5f, 1};
    const Skin hazard{p.hazard, p.edge, 0.0f, 1};
    BevelBox(b, At(0, -3.5f, 0), {10.0f, 3.0f, 6.0f}, 0.4f, steel, 0);
    BevelBox(b, At(0, -1.6f, -3.0f), {9.6f, 0.8f, 0.1f}, 0.0f, hazard, 0);
    for (const float x : {-4.2f, 4.2f}) {
        BevelBox(b, At(x, 1.5f, 0), {1.4f, 7.0f, 1.4f}, 0.2f, steel, 0);
        Cylinder(b, At(x, 4.2f, 0), 0.55f, 0.55f, 0.0f, 0.8f, 10, true, true,
                 Skin{p.ceramic, p.ceramic, 0.0f, 1}, 0);
    }
    for (const float y : {0.0f, 2.0f, 4.0f}) {
        Cylinder(b, Along({-3.5f, y, 0}, {3.5f, y, 0}), 0.12f, 0.12f, 0.0f, 7.0f, 6, true, true,
                 Skin{p.lamp, p.lamp, 0.0f, 1}, 1);
    }
    BevelBox(b, At(0, 0.0f, 4.5f), {9.0f, 10.0f, 1.0f}, 0.3f, steel, 0);
    BevelBox(b, At(0, 0.0f, -4.6f), {2.0f, 0.4f, 0.8f}, 0.1f, steel, 0);
    ExpectBounds("gate_blocker", b.g, {-5, -5, -5}, {5, 5, 5}, 0.3f);
    return b.g;
}

// A power coil of the arena: a stack of insulator discs on a plinth, copper windings and a
// ring on top.
Geometry PowerCoil(const PropSkins& p) {
    Builder b;
    const Skin concrete{p.concrete, p.edge, 3.0f, 1};
    const Skin ceramic{p.ceramic, p.ceramic, 0.0f, 1};
    const Skin copper{p.copper, p.copper, 0.0f, 1};
    BevelBox(b, At(0, -13.0f, 0), {8.0f, 5.0f, 8.0f}, 0.3f, concrete, 0);
    Cylinder(b, At(0, -10.5f, 0), 1.6f, 1.3f, 0.0f, 21.0f, 14, false, false, ceramic, 0, 2);
    for (int i = 0; i < 8; ++i) {
        Cylinder(b, At(0, -9.0f + 2.4f * i, 0), 2.4f - 0.1f * i, 2.4f - 0.1f * i, 0.0f, 0.35f, 14,
                 true, true, ceramic, 0);
    }
    Cylinder(b, At(0, -4.0f, 0), 1.75f, 1.6f, 0.0f, 9.0f, 14, true, true, copper, 0, 3);
    Lathe(b, At(0, 13.0f, 0),
          {{0.0f, 2.5f},
           {1.6f, 2.4f},
           {3.2f, 1.6f},
           {4.0f, 0.0f},
           {3.2f, -1.6f},
           {1.6f, -2.4f},
           {0.0f, -2.5f}},
          20, Skin{p.steel, p.steel, 0.0f, 1}, 0, 4, true);
    ExpectBounds("power_coil", b.g, {-4, -15.5f, -4}, {4, 15.5f, 4}, 0.3f);
    return b.g;
}

// A news kiosk the size of a building block.
Geometry Kiosk(const PropSkins& p) {
    Builder b;
    BevelBox(b, At(0, -1.0f, 0), {9.0f, 8.0f, 9.0f}, 0.2f, Skin{p.kiosk, p.edge, 0.0f, 1}, 0);
    Extrude(b, At(0, 0, 0).TurnedY(kPi / 2),
            {{-5.0f, 3.2f}, {5.0f, 3.2f}, {5.0f, 3.6f}, {0.0f, 5.0f}, {-5.0f, 3.6f}}, -5.0f, 5.0f,
            Skin{p.steel, p.edge, 0.0f, 1}, 0);
    BevelBox(b, At(0, -4.8f, 0), {10.0f, 0.4f, 10.0f}, 0.1f, Skin{p.concrete, p.edge, 0.0f, 1}, 0);
    ExpectBounds("kiosk", b.g, {-5, -5, -5}, {5, 5, 5}, 0.2f);
    return b.g;
}

// The bowling alley: a low hall with a lettered front, a giant pin on the roof and the ball
// beside it. `piece` selects the walls (0), the roof with its pin (1) or the ball (2); -1
// gives the whole building.
Geometry BowlingAlley(const PropSkins& p, int piece) {
    Builder b;
    if (piece < 0 || piece == 0) {
        BevelBox(b, At(0, 0, 0), {30.0f, 10.0f, 20.0f}, 0.2f, Skin{p.bowlWall, p.edge, 10.0f, 1},
                 0);
    }
    if (piece < 0 || piece == 1) {
        BevelBox(b, At(0, 5.5f, 0), {31.0f, 1.0f, 21.0f}, 0.2f, Skin{p.concrete, p.edge, 6.0f, 1},
                 0);
        Lathe(b, At(8.0f, 6.0f, -4.0f),
              {{0.0f, 9.0f},
               {0.7f, 8.6f},
               {1.0f, 7.6f},
               {0.7f, 6.2f},
               {0.6f, 5.4f},
               {1.5f, 3.2f},
               {1.6f, 1.6f},
               {1.2f, 0.0f}},
              16, Skin{p.pin, p.pin, 0.0f, 1}, 0, 1, true);
    }
    if (piece < 0 || piece == 2) {
        Ellipsoid(b, At(0, 8.0f, -9.0f), {2.0f, 2.0f, 2.0f}, 10, 16, Skin{p.ball, p.ball, 0.0f, 1},
                  0);
    }
    return b.g;
}

// The drive-in screen of the menu: the picture panel on two posts (the panel's faces take
// the menu's video whole).
Geometry DriveInScreen(const PropSkins& p) {
    Builder b;
    const Skin frame{p.screenFrame, p.edge, 0.0f, 1};
    const Skin picture{{0, 0, 1, 1}, {0, 0, 1, 1}, 0.0f, 1};
    b.Panel({0, 19, -0.31f}, {16, 0, 0}, {0, -9, 0}, {0, 0, -1}, picture, 1);
    b.Panel({0, 19, 0.31f}, {-16, 0, 0}, {0, -9, 0}, {0, 0, 1}, picture, 1);
    BevelBox(b, At(0, 19, 0), {32.0f, 18.0f, 0.6f}, 0.0f, frame, 0);
    for (const float x : {-12.0f, 12.0f}) {
        BevelBox(b, At(x, 5, 0.8f), {1.2f, 10.0f, 1.2f}, 0.1f, Skin{p.steel, p.edge, 0.0f, 1}, 0);
    }
    BevelBox(b, At(0, 28.4f, 0), {33.0f, 0.8f, 1.0f}, 0.1f, frame, 0);
    BevelBox(b, At(0, 9.6f, 0), {33.0f, 0.8f, 1.0f}, 0.1f, frame, 0);
    return b.g;
}

// --- the ground ---

// The street plan, in the ground's own space (the levels place it at the origin; the menu
// moves it with its scene): avenues along z every 240 from x = -70, cross streets along x
// every 480 from z = -40, out to 800 each way in x; the ground reaches 1200 each way in x
// and 2400 in z.
constexpr float kGroundHalfX = 1200.0f;
// The streets stop here; beyond lies open paving.
constexpr float kCityHalfX = 800.0f;
constexpr float kGroundHalfZ = 2400.0f;
constexpr float kAvenueSpacing = 240.0f;
constexpr float kAvenueFirst = -70.0f;
constexpr float kCrossSpacing = 480.0f;
constexpr float kCrossFirst = -40.0f;
constexpr float kAvenueHalf = 20.0f; // four lanes
constexpr float kCrossHalf = 10.0f;  // two lanes
constexpr float kWalk = 12.0f;       // pavement width
constexpr float kKerbHeight = 0.2f;
constexpr float kSquareTile = 150.0f;

struct GroundSkins {
    UvRect edgeLane, middleLane, pavement, kerb, asphalt, zebra, square, squareB;
};

GroundSkins MakeGroundSkins() {
    const Sheet s(kGroundSide, kGroundSide);
    const auto column = [&](PixelRect r) {
        UvRect u = s.Uv(r);
        u.v0 = 0.0f;
        u.v1 = 1.0f;
        return u;
    };
    return {column(kEdgeLane), column(kMiddleLane), column(kPavement), column(kKerb),
            s.Uv(kAsphalt),    s.Uv(kZebra),        s.Uv(kSquare),     s.Uv(kSquareB)};
}

// The centres of the streets across the ground.
std::vector<float> StreetLines(float first, float spacing, float half, float limit) {
    std::vector<float> lines;
    for (float c = first - spacing * std::floor((first + limit) / spacing); c < limit;
         c += spacing) {
        if (c - half > -limit && c + half < limit) {
            lines.push_back(c);
        }
    }
    return lines;
}

Geometry Ground(const GroundSkins& k) {
    Builder b;
    const std::vector<float> avenues =
        StreetLines(kAvenueFirst, kAvenueSpacing, kAvenueHalf + kWalk, kCityHalfX);
    const std::vector<float> crosses =
        StreetLines(kCrossFirst, kCrossSpacing, kCrossHalf + kWalk, kGroundHalfZ);
    const Vec3 up{0, 1, 0};
    // A flat piece of the ground at height y, x from x0 to x1 and z from z0 to z1, its plate
    // running along z (alongZ) or along x, u across and v along, v wrapping every 40.
    const auto strip = [&](float x0, float x1, float z0, float z1, float y, UvRect r, bool alongZ,
                           bool flipU) {
        const float ua = flipU ? r.u1 : r.u0, ub = flipU ? r.u0 : r.u1;
        if (alongZ) {
            const float v0 = z0 / kColumnLength, v1 = z1 / kColumnLength;
            b.FlatQuad({Vec3{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, up,
                       {Vec2{ua, v0}, {ub, v0}, {ub, v1}, {ua, v1}}, 0);
        } else {
            const float v0 = x0 / kColumnLength, v1 = x1 / kColumnLength;
            b.FlatQuad({Vec3{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}}, up,
                       {Vec2{ua, v0}, {ub, v0}, {ub, v1}, {ua, v1}}, 0);
        }
    };
    const auto plate = [&](float x0, float x1, float z0, float z1, float y, UvRect r) {
        b.FlatQuad({Vec3{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, up,
                   {Vec2{r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}, {r.u0, r.v0}}, 0);
    };
    // The same with u along z and v along x: a zebra across a street that runs along x.
    const auto turnedPlate = [&](float x0, float x1, float z0, float z1, float y, UvRect r) {
        b.FlatQuad({Vec3{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}}, up,
                   {Vec2{r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}, {r.u0, r.v0}}, 0);
    };
    // A kerb's face from (x0, z0) to (x1, z1), facing `n`, from the road up to the pavement.
    const auto kerb = [&](Vec3 a, Vec3 c, Vec3 n) {
        const float length = Length(c - a);
        const float v0 = 0.0f, v1 = length / kColumnLength;
        const UvRect r = k.kerb;
        b.FlatQuad({a + Vec3{0, kKerbHeight, 0}, c + Vec3{0, kKerbHeight, 0}, c, a}, n,
                   {Vec2{r.u0, v0}, {r.u0, v1}, {r.u1, v1}, {r.u1, v0}}, 0);
    };

    // The intervals between the streets' roadways, and between the streets with their
    // pavements.
    const auto gaps = [](const std::vector<float>& lines, float half, float from, float to) {
        std::vector<std::pair<float, float>> out;
        for (const float c : lines) {
            out.push_back({from, c - half});
            from = c + half;
        }
        out.push_back({from, to});
        return out;
    };
    const float walkA = kAvenueHalf + kWalk, walkC = kCrossHalf + kWalk;
    const float cityX = kCityHalfX, cityZ = kGroundHalfZ;
    // Between cross streets' roadways (the avenues' pavements run on to their kerbs) and
    // between the streets with their pavements (the squares).
    const auto zRoads = gaps(crosses, kCrossHalf, -cityZ, cityZ);
    const auto zRuns = gaps(crosses, walkC, -cityZ, cityZ);
    const auto xRuns = gaps(avenues, walkA, -cityX, cityX);

    // Avenues: four lanes between the junctions, and a pavement each side running on to the
    // cross streets' kerbs.
    for (const float ax : avenues) {
        for (const auto& [z0, z1] : zRoads) {
            const float lanes[4] = {-20, -10, 0, 10};
            for (int l = 0; l < 4; ++l) {
                const bool edge = l == 0 || l == 3;
                // The lanes stop at the zebras.
                const float a = z0 == -cityZ ? z0 : z0 + kWalk;
                const float c = z1 == cityZ ? z1 : z1 - kWalk;
                strip(ax + lanes[l], ax + lanes[l] + kLaneWidth, a, c, 0.0f,
                      edge ? k.edgeLane : k.middleLane, true, l >= 2);
            }
            strip(ax - walkA, ax - kAvenueHalf, z0, z1, kKerbHeight, k.pavement, true, true);
            strip(ax + kAvenueHalf, ax + walkA, z0, z1, kKerbHeight, k.pavement, true, false);
            kerb({ax - kAvenueHalf, 0, z0}, {ax - kAvenueHalf, 0, z1}, {1, 0, 0});
            kerb({ax + kAvenueHalf, 0, z1}, {ax + kAvenueHalf, 0, z0}, {-1, 0, 0});
        }
        // The junctions: plain asphalt with zebras across both streets.
        for (const float cz : crosses) {
            plate(ax - kAvenueHalf, ax + kAvenueHalf, cz - kCrossHalf, cz + kCrossHalf, 0.0f,
                  k.asphalt);
            plate(ax - kAvenueHalf, ax + kAvenueHalf, cz - walkC, cz - kCrossHalf, 0.0f, k.zebra);
            plate(ax - kAvenueHalf, ax + kAvenueHalf, cz + kCrossHalf, cz + walkC, 0.0f, k.zebra);
            turnedPlate(ax - walkA, ax - kAvenueHalf, cz - kCrossHalf, cz + kCrossHalf, 0.0f,
                        k.zebra);
            turnedPlate(ax + kAvenueHalf, ax + walkA, cz - kCrossHalf, cz + kCrossHalf, 0.0f,
                        k.zebra);
        }
    }
    // Cross streets: two lanes and pavements between the avenues' pavements.
    for (const float cz : crosses) {
        for (const auto& [x0, x1] : xRuns) {
            strip(x0, x1, cz - kCrossHalf, cz, 0.0f, k.edgeLane, false, false);
            strip(x0, x1, cz, cz + kCrossHalf, 0.0f, k.edgeLane, false, true);
            strip(x0, x1, cz - walkC, cz - kCrossHalf, kKerbHeight, k.pavement, false, true);
            strip(x0, x1, cz + kCrossHalf, cz + walkC, kKerbHeight, k.pavement, false, false);
            // The kerbs run on along the zebras to the avenues' kerbs.
            const float a = x0 == -cityX ? x0 : x0 - kWalk;
            const float c = x1 == cityX ? x1 : x1 + kWalk;
            kerb({c, 0, cz - kCrossHalf}, {a, 0, cz - kCrossHalf}, {0, 0, 1});
            kerb({a, 0, cz + kCrossHalf}, {c, 0, cz + kCrossHalf}, {0, 0, -1});
        }
    }
    // The squares inside the blocks, raised to the pavements' height, in tiles.
    for (const auto& [x0, x1] : xRuns) {
        for (const auto& [z0, z1] : zRuns) {
            const int nx = std::max(1, int(std::lround((x1 - x0) / kSquareTile)));
            const int nz = std::max(1, int(std::lround((z1 - z0) / kSquareTile)));
            for (int i = 0; i < nx; ++i) {
                for (int j = 0; j < nz; ++j) {
                    const float a = x0 + (x1 - x0) * i / nx, c = x0 + (x1 - x0) * (i + 1) / nx;
                    const float d = z0 + (z1 - z0) * j / nz, e = z0 + (z1 - z0) * (j + 1) / nz;
                    plate(a, c, d, e, kKerbHeight,
                          Hash01(int(a), int(d), 3) < 0.3f ? k.squareB : k.square);
                }
            }
        }
    }
    // Beyond the city's last avenues, out to the ground's edge: open paving in large plates.
    for (const float side : {-1.0f, 1.0f}) {
        const float x0 = side < 0 ? -kGroundHalfX : cityX;
        const float x1 = side < 0 ? -cityX : kGroundHalfX;
        for (int j = 0; j < 8; ++j) {
            const float z0 = -kGroundHalfZ + 2.0f * kGroundHalfZ * j / 8;
            const float z1 = -kGroundHalfZ + 2.0f * kGroundHalfZ * (j + 1) / 8;
            plate(x0, x1, z0, z1, kKerbHeight, k.square);
        }
    }
    // A skirt round the edge, down to the box's bottom, so the ground keeps its box.
    const float bottom = -1.0f - kKerbHeight;
    const Skin skirt{k.kerb, k.kerb, 0.0f, 1};
    b.Panel({0, (bottom + kKerbHeight) / 2, -kGroundHalfZ}, {kGroundHalfX, 0, 0},
            {0, -(kKerbHeight - bottom) / 2, 0}, {0, 0, -1}, skirt, 0);
    b.Panel({0, (bottom + kKerbHeight) / 2, kGroundHalfZ}, {-kGroundHalfX, 0, 0},
            {0, -(kKerbHeight - bottom) / 2, 0}, {0, 0, 1}, skirt, 0);
    b.Panel({-kGroundHalfX, (bottom + kKerbHeight) / 2, 0}, {0, 0, kGroundHalfZ},
            {0, -(kKerbHeight - bottom) / 2, 0}, {-1, 0, 0}, skirt, 0);
    b.Panel({kGroundHalfX, (bottom + kKerbHeight) / 2, 0}, {0, 0, -kGroundHalfZ},
            {0, -(kKerbHeight - bottom) / 2, 0}, {1, 0, 0}, skirt, 0);
    // The mesh's box runs from 1 below the road to the pavements' top, centred half a unit
    // below the road as the ground has always been.
    ExpectBounds("ground", b.g, {-kGroundHalfX, bottom, -kGroundHalfZ},
                 {kGroundHalfX, kKerbHeight, kGroundHalfZ}, 0.01f);
    return b.g;
}

void WriteMeshes(const fs::path& folder) {
    const FacadeSkins f = MakeFacadeSkins();
    const PropSkins p = MakePropSkins();
    const Material facade{0.8f, 0.78f, 0.74f, 8.0f, "windows.png"};
    const Material trim{0.7f, 0.7f, 0.68f, 8.0f, "windows.png"};
    const Material awning{0.8f, 0.2f, 0.15f, 4.0f, "windows.png"};
    const Material neon{1.0f, 0.12f, 0.75f, 64.0f, "windows.png", 1.0f};
    const Material props{0.7f, 0.7f, 0.7f, 16.0f, "city_props.png"};
    const Material bulb{1.0f, 0.9f, 0.6f, 64.0f, "", 1.0f};
    const Material spark{0.45f, 0.8f, 1.0f, 64.0f, "", 1.0f};

    WriteShapedMesh(folder, "building_apartment", Apartment(f), {facade, trim});
    WriteShapedMesh(folder, "building_highrise", Highrise(f), {facade, trim});
    WriteShapedMesh(folder, "building_store", Store(f), {facade, awning, neon});
    WriteShapedMesh(folder, "street_light", StreetLight(p), {props, bulb});
    WriteShapedMesh(folder, "smoke_stack", SmokeStack(p), {props});
    WriteShapedMesh(folder, "building_block", Block(p), {props});
    WriteShapedMesh(folder, "barrier_cardboard", CardboardBarrier(p), {props});
    WriteShapedMesh(folder, "gate_blocker", GateBlocker(p), {props, spark});
    const Geometry coil = PowerCoil(p);
    WriteShapedMesh(folder, "power_coil", coil, {props});
    // The small coil's body is half the size.
    WriteShapedMesh(folder, "power_coil_small", Scaled(coil, {0.5f, 0.5f, 0.5f}), {props});
    WriteShapedMesh(folder, "kiosk", Kiosk(p), {props});
    WriteShapedMesh(folder, "building_bowling_alley", BowlingAlley(p, -1), {props});
    // The screen's panel is textured so the renderer can show the menu's video on it; its
    // frame keeps its own colour, as the video would take any texture's place.
    WriteShapedMesh(folder, "drive_in_screen", DriveInScreen(p),
                    {{0.12f, 0.12f, 0.14f, 8.0f, ""}, {1.0f, 1.0f, 1.0f, 2.0f, "metal.png"}});
    // The alley broken: its walls, its roof with the pin and the ball, each a frame.
    AnimatedMesh pieces{
        "building_bowling_alley_pieces",
        {props},
        {{"Walls", -1, {0, 0, 0}}, {"Roof", -1, {0, 5.5f, 0}}, {"BallSphere", -1, {0, 8, -9}}},
        {BowlingAlley(p, 0), BowlingAlley(p, 1), BowlingAlley(p, 2)},
        false,
        {}};
    WriteAnimatedMesh(folder, pieces);
    // The ball that rolls off the broken alley's roof: a sphere of radius 1.
    Builder ball;
    Ellipsoid(ball, Place{}, {1.0f, 1.0f, 1.0f}, 10, 16, Skin{p.ball, p.ball, 0.0f, 1}, 0);
    WriteShapedMesh(folder, "bowling_ball", ball.g, {props});
    WriteShapedMesh(folder, "ground", Ground(MakeGroundSkins()), {{1, 1, 1, 4.0f, "ground.png"}});
}

} // namespace city_content
