// The look sheets: every object type with a graphic drawn alone by the game's own renderer,
// from the front and from three quarters, side by side in one picture per type, written to
// the build's "look_sheets" folder (GORVANE_LOOK_SHEETS names another) for people to look
// at. Each view must show the object: a sizeable part of the frame that differs from the
// empty sky, lit by the sun, with shading and texture across it rather than one flat tone.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_router.h"
#include "game/player_info.h"
#include "graphics/graphic_component.h"
#include "graphics/graphics_process.h"
#include "graphics/render_settings.h"
#include "platform/gfx/device.h"
#include "platform/window/window.h"
#include "support/content_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 480;
constexpr int kHeight = 300;

struct Frame {
    std::vector<u8> rgba;
    float Luma(std::size_t pixel) const {
        return 0.299f * rgba[4 * pixel] + 0.587f * rgba[4 * pixel + 1] +
               0.114f * rgba[4 * pixel + 2];
    }
};

// What a view shows against the empty sky from the same place.
struct ViewMeasure {
    float covered = 0.0f; // share of the frame the object changes
    float meanLuma = 0.0f;
    float brightLuma = 0.0f; // the luma below which 90% of the object's pixels lie
    float lumaSpread = 0.0f;
};

ViewMeasure Measure(const Frame& view, const Frame& sky) {
    std::vector<float> lumas;
    const std::size_t pixels = view.rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        int difference = 0;
        for (int c = 0; c < 3; ++c) {
            difference = std::max(difference,
                                  std::abs(int(view.rgba[4 * i + c]) - int(sky.rgba[4 * i + c])));
        }
        if (difference > 14) {
            lumas.push_back(view.Luma(i));
        }
    }
    ViewMeasure m;
    if (lumas.empty() || pixels == 0) {
        return m;
    }
    m.covered = float(lumas.size()) / float(pixels);
    double sum = 0.0;
    for (const float l : lumas) {
        sum += l;
    }
    m.meanLuma = float(sum / lumas.size());
    double spread = 0.0;
    for (const float l : lumas) {
        spread += (l - m.meanLuma) * (l - m.meanLuma);
    }
    m.lumaSpread = float(std::sqrt(spread / lumas.size()));
    std::sort(lumas.begin(), lumas.end());
    m.brightLuma = lumas[lumas.size() * 9 / 10];
    return m;
}

// Where the camera stands for one view of an object whose box is given.
struct View {
    Vector eye;
    Vector target;
};

std::vector<View> ViewsOf(const std::string& type, const Float3& min, const Float3& max) {
    if (type == "Ground") {
        // A street corner seen from a robot's height, then from above.
        return {{Vector(-20.0f, 28.0f, -60.0f), Vector(-70.0f, 0.0f, 20.0f)},
                {Vector(-30.0f, 90.0f, -40.0f), Vector(-70.0f, 0.0f, 10.0f)}};
    }
    const Vector centre((min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2);
    const Vector half((max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2);
    // Far enough that the box's front fits the frame (45 degrees high, 16:10), plus its depth.
    const auto distance = [&](float width, float depth) {
        // The camera's near plane stands at least a unit ahead of the eye: a small object is
        // seen from where its front lies beyond it.
        return std::max(std::max({half.y / 0.414f, width / 0.663f}) * 1.2f, 1.5f) + depth;
    };
    const float front = distance(half.x, half.z);
    const float across = std::sqrt(half.x * half.x + half.z * half.z);
    const float quarter = distance(across, across);
    // Objects face -z; the sun comes from -x, above and -z, so both views see lit sides.
    return {{centre + Vector(0.0f, 0.25f * front, -front), centre},
            {centre + Vector(-0.64f * quarter, 0.45f * quarter, -0.64f * quarter), centre}};
}

class LookSheet : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(chdir(GORVANE_BINARY_DIR), 0);
        window::WindowDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.openGL = true;
        s_window = window::Window::Create(desc).release();
        ASSERT_NE(s_window, nullptr);
        testing::internal::CaptureStdout();
        s_graphics = new GraphicsProcess(s_window, nullptr, 0, 1024.0f, 3);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(s_graphics->GetDevice(), nullptr);
        s_graphics->Bind(&s_router, GraphicsProcess::kHandlerId);
    }
    static void TearDownTestSuite() {
        delete s_graphics;
        s_graphics = nullptr;
        delete s_window;
        s_window = nullptr;
    }

    static Frame Draw(const View& view, float range) {
        PlayerInfo camera;
        camera.m_target = view.target;
        camera.m_eye = view.eye;
        Message<PlayerInfo> feed(MSG_PLAYER_CAMERA, camera);
        const RenderSettings kept = g_render_settings;
        // Far objects fade into the fog and are left out beyond it. The depth of field (off
        // with the 3D setting 3, as is the red-cyan 3D) is focused far beyond a close object,
        // and the motion blur would smear the camera's jump from the last view.
        g_render_settings.m_fog_range = std::max(kept.m_fog_range, range);
        g_render_settings.m_three_dee = 3;
        g_render_settings.m_motion_blur = 0;
        Frame frame;
        // The first frames upload meshes and textures and settle the exposure.
        for (int i = 0; i < 4; ++i) {
            s_graphics->HandleMessage(&feed, 0);
            s_graphics->Update(1.0f / 30.0f);
        }
        frame.rgba = s_graphics->GetDevice()->ReadBackBuffer();
        g_render_settings = kept;
        return frame;
    }

    static window::Window* s_window;
    static GraphicsProcess* s_graphics;
    static MessageRouter s_router;
};

window::Window* LookSheet::s_window = nullptr;
GraphicsProcess* LookSheet::s_graphics = nullptr;
MessageRouter LookSheet::s_router;

// The types drawn: every one with a graphic, but the editor's stand-ins.
std::vector<std::string> TypesWithAGraphic() {
    std::vector<std::string> types;
    for (const auto& [type, components] : content_test::BundledDefinitions().definitions) {
        if (components.count(ComponentType::Graphic) != 0 && type != "DUMMY" && type != "Group" &&
            type != "RobotEditor") {
            types.push_back(type);
        }
    }
    return types;
}

// The object's graphic components made from its definition, the object at `at`.
std::unique_ptr<GameObject> Build(GraphicsProcess& graphics, const std::string& type,
                                  const Vector& at = Vector()) {
    auto object = std::make_unique<GameObject>(type);
    object->position = at;
    const auto& components = content_test::BundledDefinitions().definitions.at(type);
    const auto [first, last] = components.equal_range(ComponentType::Graphic);
    for (auto it = first; it != last; ++it) {
        StreamMap copy = it->second;
        object->AddComponent(static_cast<u32>(ComponentType::Graphic),
                             graphics.CreateComponent(&copy));
    }
    object->InitializeComponents();
    return object;
}

fs::path SheetFolder() {
    const char* folder = std::getenv("GORVANE_LOOK_SHEETS");
    return folder != nullptr ? fs::path(folder) : fs::path(GORVANE_BINARY_DIR) / "look_sheets";
}

// The views side by side in one image.
void WriteSheet(const fs::path& path, const std::vector<Frame>& views) {
    const int width = kWidth * static_cast<int>(views.size());
    std::vector<u8> rgb(std::size_t(width) * kHeight * 3);
    for (std::size_t v = 0; v < views.size(); ++v) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t from = (std::size_t(y) * kWidth + x) * 4;
                const std::size_t to = (std::size_t(y) * width + v * kWidth + x) * 3;
                for (int c = 0; c < 3; ++c) {
                    rgb[to + c] = views[v].rgba[from + c];
                }
            }
        }
    }
    fs::create_directories(path.parent_path());
    stbi_write_png(path.string().c_str(), width, kHeight, 3, rgb.data(), width * 3);
}

// Draws the views of what `build` makes, checks each against the empty sky and writes the
// sheet under `name`.
void Sheet(const std::string& name, const std::vector<View>& views,
           const std::function<void()>& drop,
           const std::function<Frame(const View&, float)>& draw) {
    std::vector<Frame> shots;
    for (const View& view : views) {
        shots.push_back(draw(view, (view.target - view.eye).Length() * 2.0f + 50.0f));
    }
    drop();
    for (std::size_t v = 0; v < views.size(); ++v) {
        const ViewMeasure m = Measure(
            shots[v], draw(views[v], (views[v].target - views[v].eye).Length() * 2.0f + 50.0f));
        const std::string what = name + " view " + std::to_string(v);
        EXPECT_GT(m.covered, 0.01f) << what << ": the object is not in the picture";
        EXPECT_GT(m.meanLuma, 30.0f) << what << ": unlit";
        EXPECT_GT(m.brightLuma, 70.0f) << what << ": no part of it in the sun";
        EXPECT_GT(m.lumaSpread, 6.0f) << what << ": one flat tone";
    }
    std::string file = name;
    std::replace_if(
        file.begin(), file.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; }, '_');
    WriteSheet(SheetFolder() / (file + ".png"), shots);
}

TEST_F(LookSheet, EveryTypeShowsLitAndShapedFromTheFrontAndThreeQuarters) {
    const std::vector<std::string> types = TypesWithAGraphic();
    ASSERT_GT(types.size(), 30u);
    for (const std::string& type : types) {
        std::unique_ptr<GameObject> object = Build(*s_graphics, type);
        const auto* graphic =
            dynamic_cast<const GraphicComponent*>(object->GetComponent(ComponentType::Graphic));
        ASSERT_NE(graphic, nullptr) << type;
        const BoxRecord& box = graphic->GetLocalBoxRecord();
        Sheet(
            type, ViewsOf(type, box.min, box.max), [&] { object.reset(); }, Draw);
    }
}

// The robot put together in its standing pose: its parts where the rig holds them, the
// soles on the ground.
TEST_F(LookSheet, TheRobotStandsTogetherFromItsParts) {
    struct Part {
        const char* type;
        Vector at;
    };
    const Part parts[] = {
        {"RobotLeg", Vector(-2.0f, 5.5f, -1.0f)},      {"RobotLeg", Vector(2.0f, 5.5f, -1.0f)},
        {"RobotBody", Vector(0.0f, 18.5f, 0.0f)},      {"RobotHead", Vector(0.0f, 25.25f, 0.0f)},
        {"RobotRightArm", Vector(-5.0f, 14.5f, 0.0f)}, {"RobotLeftArm", Vector(5.0f, 14.5f, 0.0f)}};
    std::vector<std::unique_ptr<GameObject>> robot;
    for (const Part& part : parts) {
        robot.push_back(Build(*s_graphics, part.type, part.at));
    }
    const Float3 min{-6.5f, 0.0f, -3.5f};
    const Float3 max{6.5f, 27.25f, 2.5f};
    std::vector<View> views = ViewsOf("Robot", min, max);
    // And from behind, where the player's camera follows it.
    views.push_back({Vector(0.0f, 30.0f, 45.0f), Vector(0.0f, 14.0f, 0.0f)});
    Sheet(
        "Robot", views, [&] { robot.clear(); }, Draw);
}

// The pixels in which two frames differ, and their mean luma in each.
struct Change {
    std::size_t pixels = 0;
    float lumaBefore = 0.0f;
    float lumaAfter = 0.0f;
};

Change Compare(const Frame& before, const Frame& after) {
    Change change;
    const std::size_t pixels = before.rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        int difference = 0;
        for (int c = 0; c < 3; ++c) {
            difference = std::max(
                difference, std::abs(int(before.rgba[4 * i + c]) - int(after.rgba[4 * i + c])));
        }
        if (difference > 12) {
            ++change.pixels;
            change.lumaBefore += before.Luma(i);
            change.lumaAfter += after.Luma(i);
        }
    }
    if (change.pixels > 0) {
        change.lumaBefore /= static_cast<float>(change.pixels);
        change.lumaAfter /= static_cast<float>(change.pixels);
    }
    return change;
}

// The robot as the player's camera follows it, drawn as its looks make it: plain; its right
// arm glowing at the top of a punch's charge (brightness 2t^3 + 1 at t = 1); that arm hidden
// while it flies as a rocket; every part flashing from a hit (brightness 1.8, highlighted).
// The renderer draws each: the glow and the flash brighten the parts they touch, and the
// hidden arm leaves the view behind it.
TEST_F(LookSheet, TheRobotsGlowHiddenArmAndHitFlashAreDrawn) {
    const char* const types[] = {"RobotLeg",  "RobotLeg",      "RobotBody",
                                 "RobotHead", "RobotRightArm", "RobotLeftArm"};
    const Vector places[] = {Vector(-2.0f, 5.5f, -1.0f), Vector(2.0f, 5.5f, -1.0f),
                             Vector(0.0f, 18.5f, 0.0f),  Vector(0.0f, 25.25f, 0.0f),
                             Vector(-5.0f, 14.5f, 0.0f), Vector(5.0f, 14.5f, 0.0f)};
    std::vector<std::unique_ptr<GameObject>> robot;
    std::vector<GraphicComponent*> looks;
    for (std::size_t i = 0; i < std::size(types); ++i) {
        robot.push_back(Build(*s_graphics, types[i], places[i]));
        looks.push_back(
            dynamic_cast<GraphicComponent*>(robot.back()->GetComponent(ComponentType::Graphic)));
        ASSERT_NE(looks.back(), nullptr) << types[i];
    }
    GraphicComponent& rightArm = *looks[4];
    const View behind{Vector(0.0f, 30.0f, 45.0f), Vector(0.0f, 14.0f, 0.0f)};
    // The film's dust and scratches follow the wall clock: held off, two frames differ only
    // where the robot's looks do.
    const RenderSettings kept = g_render_settings;
    g_render_settings.m_editor_off = 0;
    g_render_settings.m_editor_off_dust = 0;
    const float range = (behind.target - behind.eye).Length() * 2.0f + 50.0f;

    const Frame plain = Draw(behind, range);
    rightArm.SetHdrMultiplier(3.0f);
    const Frame glowing = Draw(behind, range);
    rightArm.SetHdrMultiplier(1.0f);
    rightArm.m_drawn = false;
    const Frame oneArm = Draw(behind, range);
    rightArm.m_drawn = true;
    for (GraphicComponent* part : looks) {
        part->SetHdrMultiplier(1.8f);
        part->m_highlighted = true;
    }
    const Frame flashing = Draw(behind, range);
    robot.clear();
    const Frame sky = Draw(behind, range);
    g_render_settings = kept;

    const float frame = static_cast<float>(kWidth * kHeight);
    const Change robotShown = Compare(sky, plain);
    ASSERT_GT(robotShown.pixels, frame * 0.02f);
    // The arm's own pixels, brighter.
    const Change glow = Compare(plain, glowing);
    EXPECT_GT(glow.pixels, frame * 0.002f);
    EXPECT_LT(glow.pixels, robotShown.pixels / 2);
    EXPECT_GT(glow.lumaAfter, glow.lumaBefore + 20.0f);
    // Where the arm was, the view behind it.
    const Change hidden = Compare(plain, oneArm);
    EXPECT_GT(hidden.pixels, frame * 0.002f);
    EXPECT_LT(Compare(sky, oneArm).pixels, robotShown.pixels - hidden.pixels / 2);
    // The whole robot brighter.
    const Change flash = Compare(plain, flashing);
    EXPECT_GT(flash.pixels, robotShown.pixels / 2);
    EXPECT_GT(flash.lumaAfter, flash.lumaBefore + 20.0f);

    WriteSheet(SheetFolder() / "RobotLooks.png", {plain, glowing, oneArm, flashing});
}

} // namespace
