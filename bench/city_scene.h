#pragma once
// The scenes the frame benchmark and the reference shots draw: objects placed as the level
// scripts place them, built with their graphic and light components only, drawn headless by
// the renderer at 1280x800 on the offscreen driver (Mesa llvmpipe without a display).
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/file_package.h"
#include "content/game_object_definition_map.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_router.h"
#include "game/player_info.h"
#include "graphics/graphics_process.h"
#include "platform/window/window.h"

namespace bench_scene {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 800;

struct Placement {
    const char* type;
    float x, y, z;
    // Stretched along the object's own axes, and turned a quarter about y when turned.
    float sx = 1.0f, sy = 1.0f, sz = 1.0f;
    bool turned = false;
};

// The city of the feature film's level around the robot.
inline std::vector<Placement> CityPlacements() {
    std::vector<Placement> city = {
        {"Ground", 0, -0.5f, 0},
        {"RobotLeg", -2, 5, 0},
        {"RobotLeg", 2, 5, 0},
        {"RobotBody", 0, 14.5f, 0},
        {"RobotHead", 0, 21, 0},
        {"RobotRightArm", 5.5f, 14, 0},
        {"RobotLeftArm", -5.5f, 14, 0},
        {"BuildingApartment", 60, 20.5f, 40},
        {"BuildingApartment", 60, 20.5f, -40},
        {"BuildingApartment", 120, 20.5f, 0},
        {"BuildingHighrise", -70, 36, 60},
        {"BuildingHighrise", 100, 36, -90},
        {"BuildingStore", -60, 6, -40},
        {"BuildingStore", 0, 6, 110},
        {"SmokeStack", -120, 15.5f, -20},
    };
    for (const float z : {-60.0f, -20.0f, 20.0f, 60.0f}) {
        city.push_back({"LightPost", -25, 6.1f, z});
        city.push_back({"LightPost", 25, 6.1f, z});
    }
    // The three hollow towers of building blocks, roofed.
    const auto tower = [&city](int nx, int ny, int nz, float x, float z) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                for (int k = 0; k < nz; ++k) {
                    const bool wall = i == 0 || k == 0 || i == nx - 1 || k == nz - 1;
                    if (wall || j == ny - 1) {
                        city.push_back({"BuildingBlock", x + (i - nx / 2.0f) * 10.01f + 5.005f,
                                        j * 10.01f + 5.005f,
                                        z + (k - nz / 2.0f) * 10.01f + 5.005f});
                    }
                }
            }
        }
    };
    tower(3, 3, 3, 40, 100);
    tower(4, 2, 3, -50, 110);
    tower(3, 4, 3, 0, -100);
    return city;
}

// The same city with the level's fence beside it as the story's street sees it: a line of
// sections 120 long and 20 high on each side, about 150 units from the street, running along
// the view, and one across it far ahead.
inline std::vector<Placement> FencedCityPlacements() {
    std::vector<Placement> city = CityPlacements();
    for (float z = -140.0f; z < 1000.0f; z += 120.0f) {
        city.push_back({"GateBlockerFence", -165.0f, 10.0f, z, 12.0f, 2.0f, 1.0f, true});
        city.push_back({"GateBlockerFence", 145.0f, 10.0f, z, 12.0f, 2.0f, 1.0f, true});
    }
    for (float x = -105.0f; x < 145.0f; x += 120.0f) {
        city.push_back({"GateBlockerFence", x, 10.0f, 1000.0f, 12.0f, 2.0f, 1.0f});
    }
    return city;
}

// The scene behind the main menu (menu_level.lua without its video screen), around
// (50, -40, 30).
inline std::vector<Placement> MenuPlacements() {
    const float x = 50.0f;
    const float y = -40.0f;
    const float z = 30.0f;
    return {{"Ground", x, y - 0.5f, z},
            {"RobotLeg", x - 2, y + 5, z},
            {"RobotLeg", x + 2, y + 5, z},
            {"RobotBody", x, y + 14.5f, z},
            {"RobotHead", x, y + 21, z},
            {"RobotRightArm", x + 5.5f, y + 14, z},
            {"RobotLeftArm", x - 5.5f, y + 14, z},
            {"LightPost", x - 15, y + 6.1f, z + 15},
            {"LightPost", x + 15, y + 6.1f, z + 15},
            {"BuildingApartment", x - 40, y + 20.5f, z - 30},
            {"BuildingHighrise", x + 45, y + 36, z - 50},
            {"BuildingStore", x - 45, y + 6, z + 40}};
}

class Scene {
  public:
    // Opens the window and the renderer in the game folder (GORVANE_BENCH_GAME_DIR, else the
    // build's), places the objects and points the player's camera from eye at target.
    bool Build(const std::vector<Placement>& placements, const Vector& eye, const Vector& target) {
        const char* folder = std::getenv("GORVANE_BENCH_GAME_DIR");
        if (chdir(folder != nullptr ? folder : GORVANE_BINARY_DIR) != 0) {
            return false;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window::WindowDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.openGL = true;
        m_window = window::Window::Create(desc);
        if (m_window == nullptr) {
            return false;
        }
        m_graphics = std::make_unique<GraphicsProcess>(m_window.get(), nullptr, 0, 1024.0f, 3);
        if (m_graphics->GetDevice() == nullptr) {
            return false;
        }
        m_graphics->Bind(&m_router, GraphicsProcess::kHandlerId);

        FilePackage* levels = FilePackage::Get("./assets/packages/levels.kzp");
        u32 size = 0;
        const std::unique_ptr<u8[]> text = levels->GetFile("game_objects.xml", size);
        if (text == nullptr || !ReadGameObjectDefinitions(reinterpret_cast<const char*>(text.get()),
                                                          size, m_definitions)) {
            return false;
        }
        for (const Placement& p : placements) {
            Place(p);
        }
        PlayerInfo camera;
        camera.m_target = target;
        camera.m_eye = eye;
        Message<PlayerInfo> feed(MSG_PLAYER_CAMERA, camera);
        m_graphics->HandleMessage(&feed, 0);
        return true;
    }

    // One more object; false when its type is unknown.
    bool Place(const Placement& p) {
        const auto found = m_definitions.find(p.type);
        if (found == m_definitions.end()) {
            return false;
        }
        auto object = std::make_unique<GameObject>(p.type);
        object->position = Vector(p.x, p.y, p.z);
        object->scale = Vector(p.sx, p.sy, p.sz);
        if (p.turned) {
            object->orientation = Quaternion{0.0f, 0.70710678f, 0.0f, 0.70710678f};
        }
        for (auto& [type, stream] : found->second) {
            if (type != ComponentType::Graphic && type != ComponentType::Light) {
                continue;
            }
            StreamMap copy = stream;
            object->AddComponent(static_cast<u32>(type), m_graphics->CreateComponent(&copy));
        }
        object->InitializeComponents();
        m_objects.push_back(std::move(object));
        return true;
    }

    ~Scene() {
        // Each object hands its components back to the renderer as it goes.
        m_objects.clear();
        m_graphics.reset();
        m_window.reset();
    }

    GraphicsProcess& Graphics() { return *m_graphics; }
    std::size_t ObjectCount() const { return m_objects.size(); }

  private:
    MessageRouter m_router;
    GameObjectDefinitionMap m_definitions;
    std::unique_ptr<window::Window> m_window;
    std::unique_ptr<GraphicsProcess> m_graphics;
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

} // namespace bench_scene
