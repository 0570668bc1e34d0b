// What tells a new player what to do: the signs of the tutorial's practice ground and of the
// story's cardboard barriers (each the control to use, drawn as a key or a mouse, the action
// in large letters and the task beneath), the beam of light that marks an objective, and the
// striped look of the walls that close off the city. Included by make_content.cpp after its
// image and mesh writers; the keys shown are the default bindings.
#pragma once

namespace guide_content {

constexpr Colour kSignYellow{250, 204, 48};
constexpr Colour kSignInk{20, 20, 24};
constexpr Colour kKeyFace{244, 244, 236};
constexpr Colour kKeyEdge{90, 90, 96};
constexpr Colour kPressed{222, 40, 32};

// The largest scale (at most maxScale) at which the text fits the width.
int FitScale(const std::string& text, int width, int maxScale) {
    int scale = maxScale;
    while (scale > 1 && Image::TextWidth(text) * scale > width) {
        --scale;
    }
    return scale;
}

// A key cap: a light face on a darker rim, its label centred.
void KeyCap(Image& image, int x0, int y0, int x1, int y1, const std::string& label,
            bool pressed = false) {
    image.FillRect(x0, y0, x1, y1, kKeyEdge);
    image.FillRect(x0 + 4, y0 + 4, x1 - 4, y1 - 8, pressed ? kPressed : kKeyFace);
    const int scale = FitScale(label, x1 - x0 - 16, 5);
    image.Text(label, (x0 + x1) / 2, (y0 + y1) / 2 - 2, scale, pressed ? kWhite : kSignInk);
}

// A mouse seen from above, one of its buttons pressed (0 left, 1 right).
void Mouse(Image& image, int cx, int cy, int pressedButton) {
    const Colour body{236, 236, 230};
    image.FillCircle(static_cast<float>(cx), static_cast<float>(cy - 28), 48.0f, kKeyEdge);
    image.FillRect(cx - 48, cy - 28, cx + 48, cy + 44, kKeyEdge);
    image.FillCircle(static_cast<float>(cx), static_cast<float>(cy + 44), 48.0f, kKeyEdge);
    image.FillCircle(static_cast<float>(cx), static_cast<float>(cy - 28), 43.0f, body);
    image.FillRect(cx - 43, cy - 28, cx + 43, cy + 44, body);
    image.FillCircle(static_cast<float>(cx), static_cast<float>(cy + 44), 43.0f, body);
    // The pressed button's half of the top, then the split between the buttons.
    const int left = pressedButton == 0 ? cx - 43 : cx + 2;
    for (int y = cy - 71; y < cy - 6; ++y) {
        for (int x = left; x < left + 41; ++x) {
            const float d = std::hypot(static_cast<float>(x - cx) + 0.5f,
                                       static_cast<float>(y - (cy - 28)) + 0.5f);
            if (y >= cy - 28 || d < 43.0f) {
                image.Blend(x, y, kPressed);
            }
        }
    }
    image.FillRect(cx - 2, cy - 72, cx + 2, cy - 6, kKeyEdge);
    image.FillRect(cx - 43, cy - 8, cx + 43, cy - 4, kKeyEdge);
}

// The picture on the left of a sign.
enum class Control { Move, Punch, Grab, Jump, Laser };

void ControlPicture(Image& image, Control control) {
    switch (control) {
    case Control::Move:
        KeyCap(image, 70, 40, 130, 100, "W", true);
        KeyCap(image, 8, 106, 68, 166, "A", true);
        KeyCap(image, 70, 106, 130, 166, "S", true);
        KeyCap(image, 132, 106, 192, 166, "D", true);
        break;
    case Control::Punch:
        Mouse(image, 100, 120, 1);
        break;
    case Control::Grab:
        Mouse(image, 100, 120, 0);
        break;
    case Control::Jump:
        // Up, then down hard.
        image.Line(100, 96, 100, 34, 8, kSignInk);
        image.Line(100, 30, 76, 56, 8, kSignInk);
        image.Line(100, 30, 124, 56, 8, kSignInk);
        KeyCap(image, 12, 110, 188, 170, "SPACE", true);
        break;
    case Control::Laser:
        KeyCap(image, 60, 98, 140, 178, "E", true);
        image.Line(100, 90, 186, 22, 10, kPressed);
        image.Line(100, 90, 186, 22, 4, {255, 230, 200});
        break;
    }
}

struct Sign {
    const char* file;
    Control control;
    const char* action; // the big word
    const char* keys;   // the default binding
    const char* task;   // what to do, one or two lines split at '|'
    bool tutorial;      // on posts beside the tutorial's way, else a barrier of the story
};

// A sign of 512 x 256: yellow with a black border, the control's picture on the left, the
// action, the key and the task on the right.
Image SignImage(const Sign& sign) {
    Image image(512, 256, kSignInk);
    image.FillRect(10, 10, 502, 246, kSignYellow);
    ControlPicture(image, sign.control);
    constexpr int kLeft = 206;
    constexpr int kWidth = 290;
    const std::string action = sign.action;
    image.Text(action, kLeft, 52, FitScale(action, kWidth, 9), kSignInk, Image::Align::Left);
    const std::string keys = sign.keys;
    image.FillRect(kLeft, 92, 502 - 14, 96, kSignInk);
    image.Text(keys, kLeft, 126, FitScale(keys, kWidth, 6), kPressed, Image::Align::Left);
    std::string task = sign.task;
    const std::size_t split = task.find('|');
    const std::string first = task.substr(0, split);
    const std::string second = split == std::string::npos ? "" : task.substr(split + 1);
    const int taskScale =
        std::min(FitScale(first, kWidth, 4), second.empty() ? 4 : FitScale(second, kWidth, 4));
    image.Text(first, kLeft, second.empty() ? 196 : 180, taskScale, kSignInk, Image::Align::Left);
    if (!second.empty()) {
        image.Text(second, kLeft, 216, taskScale, kSignInk, Image::Align::Left);
    }
    return image;
}

// The tutorial's signs, one before each lesson, and the story's barrier signs, each saying
// what opens the barrier.
const std::vector<Sign>& Signs() {
    static const std::vector<Sign> signs = {
        {"sign_walk", Control::Move, "WALK", "W A S D", "WALK TO THE|TOWER AHEAD", true},
        {"sign_punch", Control::Punch, "PUNCH", "RIGHT MOUSE", "KNOCK DOWN|THE TOWER", true},
        {"sign_grab", Control::Grab, "GRAB, THROW", "LEFT MOUSE",
         "PICK UP A BLOCK,|THROW IT AT THE HOUSE", true},
        {"sign_jump", Control::Jump, "JUMP", "SPACE", "JUMP AND LAND HARD|TO POUND THE GROUND",
         true},
        {"sign_laser", Control::Laser, "LASER", "E  OR  Q", "HOLD TO CHARGE,|BURN THE STORE", true},
        {"sign_apartments", Control::Punch, "PUNCH", "RIGHT MOUSE", "THE MARKED|APARTMENTS", false},
        {"sign_high_class", Control::Punch, "PUNCH", "RIGHT MOUSE", "THE MARKED|HIGH-CLASS TOWERS",
         false},
        {"sign_tanks", Control::Laser, "LASER", "E  OR  Q", "THE MARKED TANKS", false},
        {"sign_gas_stations", Control::Punch, "PUNCH", "RIGHT MOUSE",
         "DESTROY THE MARKED|GAS STATIONS", false},
    };
    return signs;
}

// A board of the given size whose front (+z) face shows the whole picture, read from the
// front: the viewer there has +x on the left, so u runs towards -x. The rest of the box is
// plain (material 0); `posts` adds two legs below it down to y = 0, the board's lower edge
// standing `lift` above the ground.
Geometry Board(float width, float height, float depth, float lift, bool posts) {
    const float cy = lift + height * 0.5f;
    std::vector<Part> parts = {{0, cy, -0.05f, width, height, depth - 0.1f, 0}};
    if (posts) {
        parts.push_back({-width * 0.35f, lift * 0.5f, -depth, 1.2f, lift, 1.2f, 0});
        parts.push_back({width * 0.35f, lift * 0.5f, -depth, 1.2f, lift, 1.2f, 0});
    }
    Geometry g = BoxGeometry(parts, 10.0f);
    const int first = static_cast<int>(g.positions.size());
    const float z = depth * 0.5f;
    const float hx = width * 0.5f;
    const Vec3 corners[4] = {
        {hx, lift + height, z}, {-hx, lift + height, z}, {-hx, lift, z}, {hx, lift, z}};
    const std::pair<float, float> uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        g.positions.push_back(corners[k]);
        g.normals.push_back({0, 0, 1});
        g.uvs.push_back(uvs[k]);
    }
    // Clockwise seen from the front, as BoxGeometry winds its faces.
    std::array<int, 3> t0{first, first + 1, first + 2};
    std::array<int, 3> t1{first, first + 2, first + 3};
    const Vec3 e1{corners[1].x - corners[0].x, corners[1].y - corners[0].y, 0};
    const Vec3 e2{corners[2].x - corners[0].x, corners[2].y - corners[0].y, 0};
    if (Dot(Cross(e1, e2), {0, 0, 1}) < 0.0f) {
        std::swap(t0[1], t0[2]);
        std::swap(t1[1], t1[2]);
    }
    g.triangles.push_back(t0);
    g.triangles.push_back(t1);
    g.triangleMaterials.push_back(1);
    g.triangleMaterials.push_back(1);
    return g;
}

// A soft column of light, brightest along its middle and fading to its ends: drawn upright
// by the objective markers' particles, many of which stacked make a beam.
Image BeaconImage() {
    constexpr int kW = 64;
    constexpr int kH = 128;
    Image image(kW, kH);
    for (int y = 0; y < kH; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / kH * 2.0f - 1.0f;
        const float along = std::clamp(1.0f - v * v, 0.0f, 1.0f);
        for (int x = 0; x < kW; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kW * 2.0f - 1.0f;
            const float core = std::exp(-u * u * 18.0f);
            const float halo = std::exp(-u * u * 3.0f) * 0.45f;
            const float a = std::clamp((core + halo) * along, 0.0f, 1.0f);
            const auto white = static_cast<std::uint8_t>(std::lround(200.0f + 55.0f * core));
            image.Blend(x, y,
                        {255, white, static_cast<std::uint8_t>(std::lround(120.0f * core)),
                         static_cast<std::uint8_t>(std::lround(255.0f * a))});
        }
    }
    return image;
}

// The walls that close off the ambush square: red and white stripes across a grey block,
// as a road barrier.
Image BarrierImage() {
    Image image(64, 64, {150, 150, 156});
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (y >= 14 && y < 50) {
                const bool red = ((x + y) / 12) % 2 == 0;
                image.Blend(x, y, red ? Colour{210, 36, 30} : Colour{240, 240, 236});
            }
        }
    }
    image.FillRect(0, 12, 64, 14, {40, 40, 44});
    image.FillRect(0, 50, 64, 52, {40, 40, 44});
    return image;
}

void WriteTextures(const fs::path& textures) {
    for (const Sign& sign : Signs()) {
        WritePng(textures / (std::string(sign.file) + ".png"), SignImage(sign));
    }
    WritePng(textures / "beacon.png", BeaconImage());
    WritePng(textures / "barrier_stripes.png", BarrierImage());
    // The maps of the signs, the barrier and the meter's lamps: painted faces, flat to the
    // touch, with a faint sheen.
    WritePng(textures / "plain_normal.png", Image(512, 512, {128, 128, 255, 255}));
    WritePng(textures / "plain_shine.png", Image(512, 512, {70, 70, 70, 255}));
}

void WriteMeshes(const fs::path& meshes) {
    const Material frame{0.5f, 0.5f, 0.52f, 8.0f, ""};
    for (const Sign& sign : Signs()) {
        // The face lights itself a little, so a sign in the shade still reads.
        const std::string texture = std::string(sign.file) + ".png";
        const Material face{1.0f, 1.0f, 1.0f, 2.0f, texture.c_str(), 0.15f};
        // The tutorial's signs stand on posts beside the way; the story's barrier signs are
        // the barrier itself, 46 wide and 23 high on the ground.
        const Geometry g = sign.tutorial ? Board(28.0f, 14.0f, 1.0f, 8.0f, true)
                                         : Board(46.0f, 23.0f, 2.0f, 0.0f, false);
        WriteMeshFile(meshes, sign.file, g, {frame, face});
    }
    const Material stripes{1.0f, 1.0f, 1.0f, 4.0f, "barrier_stripes.png"};
    WriteMeshFile(meshes, "barrier_block", BoxGeometry({{0, 0, 0, 10, 10, 10, 0}}, 10.0f),
                  {stripes});
}

} // namespace guide_content
