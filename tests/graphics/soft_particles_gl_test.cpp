// Particles meet the scene softly: in the deferred path the particle effects read the
// G-buffer's maps, and a particle fades out where a surface lies just behind it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/stream_map.h"
#include "core/vector.h"
#include "game/player_info.h"
#include "graphics/frame_renderer.h"
#include "graphics/graphic_component.h"
#include "graphics/graphics_process.h"
#include "graphics/graphics_window_fixture.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"
#include "graphics/render_settings.h"
#include "platform/gfx/device.h"
#include "support/graphic_stream.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

class SoftParticles : public GraphicsWindowFixture {
  protected:
    void SetUp() override {
        g_render_settings = RenderSettings{};
        // Straight to the back buffer: no grain, jitter or blur between the frames compared.
        g_render_settings.m_editor_off = 0;
        StartGraphics(kWidth, kHeight);
        PlayerInfo camera;
        camera.m_eye = Vector(0.0f, 6.0f, -14.0f);
        camera.m_target = Vector(0.0f, 1.0f, 0.0f);
        Message<PlayerInfo> feed(MSG_PLAYER_CAMERA, camera);
        sender.SendMessage(&feed, GraphicsProcess::kHandlerId);
        // The ground: its top at y = 0.
        graphic_stream::Parameters parameters;
        parameters.mesh = "assets/art/ground.x";
        StreamMap stream = graphic_stream::GraphicStream("Ground", parameters);
        Component* ground = graphics->CreateComponent(&stream);
        ASSERT_NE(ground, nullptr);
        m_ground->AddComponent(static_cast<u32>(ComponentType::Graphic), ground);
    }
    void TearDown() override {
        m_ground.reset();
        graphics.reset();
        m_window.reset();
        g_render_settings = RenderSettings{};
    }
    // One frame drawn as the scene stands, the particles' quads as the test left them.
    std::vector<u8> Frame() {
        graphics->Frame().DrawFrame(false, false, true);
        return graphics->GetDevice()->ReadBackBuffer();
    }
    // How much darker the particle made the middle column, row by row.
    static std::vector<int> Darkening(const std::vector<u8>& without, const std::vector<u8>& with) {
        std::vector<int> rows;
        for (int row = 0; row < kHeight; ++row) {
            const std::size_t i = (static_cast<std::size_t>(row) * kWidth + kWidth / 2) * 4;
            rows.push_back((without[i] + without[i + 1] + without[i + 2]) -
                           (with[i] + with[i + 1] + with[i + 2]));
        }
        return rows;
    }

    std::unique_ptr<GameObject> m_ground = std::make_unique<GameObject>("Ground");
};

// A dark particle standing upright on the ground, from below it to five units above: high up
// it darkens the picture fully; where it meets the ground, whose surface lies just behind it,
// it fades away.
TEST_F(SoftParticles, AParticleFadesWhereItMeetsTheGround) {
    graphics->Update(0.016f);
    graphics->Update(0.016f);
    const std::vector<u8> without = Frame();

    const Vector at(0.0f, 2.0f, 0.0f);
    ParticleSystemCPU* system =
        ParticleSystemManager::Instance()->CreateParticleSystem("Smoke", &at);
    ASSERT_NE(system, nullptr);
    // No texture: the quad is black, as opaque as its colour.
    system->m_settings.m_texture_name = "no such texture";
    system->m_invisible = false;
    for (ParticleVertex& corner : system->m_vertices) {
        corner.colour = 0;
    }
    const float corners[6][2] = {{-4, -1}, {4, -1}, {4, 5}, {-4, -1}, {4, 5}, {-4, 5}};
    for (int k = 0; k < 6; ++k) {
        ParticleVertex& v = system->m_vertices[static_cast<std::size_t>(k)];
        v = ParticleVertex{corners[k][0], corners[k][1], 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    const std::vector<int> darker = Darkening(without, Frame());
    // The quad's rows: the lowest one meets the ground, the highest is far above it.
    int first = -1;
    int last = -1;
    int most = 0;
    for (int row = 0; row < kHeight; ++row) {
        if (darker[static_cast<std::size_t>(row)] > 15) {
            first = first < 0 ? row : first;
            last = row;
        }
        most = std::max(most, darker[static_cast<std::size_t>(row)]);
    }
    ASSERT_GE(first, 0);
    std::string profile;
    for (int d : darker) {
        profile += std::to_string(d) + " ";
    }
    EXPECT_GT(most, 100) << profile;
    // Where the particle meets the ground (the quad's lowest row that shows) it darkens a
    // third as much as above, at most.
    int bottom = last;
    while (bottom < kHeight - 1 && darker[static_cast<std::size_t>(bottom + 1)] > 0) {
        ++bottom;
    }
    EXPECT_LT(darker[static_cast<std::size_t>(bottom)] * 3, most) << profile;
    ParticleSystemManager::Instance()->RemoveSystem(system);
}

} // namespace
