// A material's bump and specular maps reach the picture on either path: the bump map turns
// the surface's normals (the bump effect), the specular map scales the shine (the effect
// without bump mapping reads it; the bump effect reads it from the bump map's alpha, where the
// texture cache puts it). The maps are the test's own textures, one colour each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/stream_map.h"
#include "game/player_info.h"
#include "graphics/graphic_component.h"
#include "graphics/graphics_process.h"
#include "graphics/graphics_window_fixture.h"
#include "graphics/render_settings.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture.h"
#include "support/graphic_stream.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

std::unique_ptr<gfx::Texture> Solid(u8 r, u8 g, u8 b, u8 a = 255) {
    gfx::Image image;
    image.width = 4;
    image.height = 4;
    for (int i = 0; i < 16; ++i) {
        image.pixels.insert(image.pixels.end(), {r, g, b, a});
    }
    return gfx::Texture::FromImage(std::move(image), false);
}

// How far two frames differ: the sum over their pixels of the channels' differences.
int Difference(const std::vector<u8>& a, const std::vector<u8>& b) {
    int sum = 0;
    for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 4) {
        for (int k = 0; k < 3; ++k) {
            sum += std::abs(a[i + k] - b[i + k]);
        }
    }
    return sum;
}

class MaterialMaps : public GraphicsWindowFixture, public ::testing::WithParamInterface<u8> {
  protected:
    void SetUp() override {
        g_render_settings = RenderSettings{};
        g_render_settings.m_deferred = GetParam();
        // Straight to the back buffer: no grain or jitter between the frames compared.
        g_render_settings.m_editor_off = 0;
        StartGraphics(kWidth, kHeight);
        PlayerInfo camera;
        camera.m_eye = Vector(1.0f, 2.0f, -5.0f);
        camera.m_target = Vector(0.0f, 0.0f, 0.0f);
        Message<PlayerInfo> feed(MSG_PLAYER_CAMERA, camera);
        sender.SendMessage(&feed, GraphicsProcess::kHandlerId);
        graphic_stream::Parameters parameters;
        parameters.hdr = 1.0f;
        // A broad shine that covers the faces.
        parameters.specular = 1.0f;
        StreamMap stream = graphic_stream::GraphicStream("Box", parameters);
        m_box = static_cast<GraphicComponent*>(graphics->CreateComponent(&stream));
        ASSERT_NE(m_box, nullptr);
        m_object->AddComponent(static_cast<u32>(ComponentType::Graphic), m_box);
    }
    void TearDown() override {
        m_object.reset();
        graphics.reset();
        m_window.reset();
        g_render_settings = RenderSettings{};
    }
    std::vector<u8> Frame() {
        graphics->Update(0.016f);
        graphics->Update(0.016f);
        return graphics->GetDevice()->ReadBackBuffer();
    }

    std::unique_ptr<GameObject> m_object = std::make_unique<GameObject>("Box");
    GraphicComponent* m_box = nullptr;
};

TEST_P(MaterialMaps, ABumpMapTurnsTheSurfaceItLights) {
    const std::vector<u8> plain = Frame();
    // Every normal tilted towards the surface's tangent.
    const std::unique_ptr<gfx::Texture> tilted = Solid(255, 128, 128);
    m_box->SetBumpMap(tilted.get());
    const std::vector<u8> bumped = Frame();
    EXPECT_GT(Difference(plain, bumped), 3000);
    // A flat map leaves the surface as it is.
    const std::unique_ptr<gfx::Texture> flat = Solid(128, 128, 255);
    m_box->SetBumpMap(flat.get());
    EXPECT_LT(Difference(plain, Frame()), Difference(plain, bumped) / 4);
    m_box->SetBumpMap(nullptr);
}

TEST_P(MaterialMaps, ASpecularMapScalesTheShineWithEitherEffect) {
    const std::unique_ptr<gfx::Texture> shiny = Solid(255, 255, 255);
    const std::unique_ptr<gfx::Texture> matte = Solid(0, 0, 0);
    m_box->SetSpecularMap(shiny.get());
    const std::vector<u8> shining = Frame();
    m_box->SetSpecularMap(matte.get());
    EXPECT_GT(Difference(shining, Frame()), 3000) << "phong";
    m_box->SetSpecularMap(nullptr);

    // Flat bump maps, the gloss in their alpha.
    const std::unique_ptr<gfx::Texture> glossy = Solid(128, 128, 255, 255);
    const std::unique_ptr<gfx::Texture> dull = Solid(128, 128, 255, 0);
    m_box->SetBumpMap(glossy.get());
    const std::vector<u8> bumpShining = Frame();
    m_box->SetBumpMap(dull.get());
    EXPECT_GT(Difference(bumpShining, Frame()), 3000) << "bump";
    m_box->SetBumpMap(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ForwardAndDeferred, MaterialMaps, ::testing::Values(u8{0}, u8{1}));

} // namespace
