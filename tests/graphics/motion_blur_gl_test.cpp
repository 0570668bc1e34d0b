// The motion blur of a punch or a landing on a real device: the blur's timer jitters the
// view, and while it runs the post chain's motion blur smears the picture along the view's
// movement, up and down; before and after it the picture is sharp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/stream_map.h"
#include "game/player_info.h"
#include "graphics/final_composition.h"
#include "graphics/frame_renderer.h"
#include "graphics/graphics_process.h"
#include "graphics/graphics_window_fixture.h"
#include "graphics/render_settings.h"
#include "platform/gfx/device.h"
#include "support/graphic_stream.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

// How much a frame changes from row to row, and from column to column, summed.
struct Detail {
    long down = 0;
    long across = 0;
};

Detail DetailOf(const std::vector<u8>& pixels) {
    Detail detail;
    const auto luma = [&pixels](int x, int row) {
        const std::size_t i = (static_cast<std::size_t>(row) * kWidth + x) * 4;
        return pixels[i] + pixels[i + 1] + pixels[i + 2];
    };
    for (int row = 0; row + 1 < kHeight; ++row) {
        for (int x = 0; x + 1 < kWidth; ++x) {
            detail.down += std::abs(luma(x, row + 1) - luma(x, row));
            detail.across += std::abs(luma(x + 1, row) - luma(x, row));
        }
    }
    return detail;
}

class MotionBlurFrames : public GraphicsWindowFixture, public ::testing::WithParamInterface<u8> {
  protected:
    void SetUp() override {
        g_render_settings = RenderSettings{};
        g_render_settings.m_deferred = GetParam();
        StartGraphics(kWidth, kHeight);
        PostProcessChain* chain = graphics->Post().Chain();
        ASSERT_NE(chain, nullptr);
        // The motion blur alone: no gate jitter, no depth of field, no blurs (and so no
        // scratch lines), no grain, no dust.
        chain->SetJitterEnabled(false);
        for (std::size_t i = 2; i < chain->Effects().size(); ++i) {
            chain->Effects()[i]->SetEnabledFlag(false);
        }
        g_render_settings.m_editor_off_dust = 0;
        PlayerInfo camera;
        camera.m_eye = Vector(0.0f, 1.5f, -6.0f);
        camera.m_target = Vector(0.0f, 0.0f, 0.0f);
        Message<PlayerInfo> feed(MSG_PLAYER_CAMERA, camera);
        sender.SendMessage(&feed, GraphicsProcess::kHandlerId);
        StreamMap stream = graphic_stream::GraphicStream("Box", graphic_stream::Parameters());
        Component* box = graphics->CreateComponent(&stream);
        ASSERT_NE(box, nullptr);
        m_box->AddComponent(static_cast<u32>(ComponentType::Graphic), box);
    }
    void TearDown() override {
        m_box.reset();
        graphics.reset();
        m_window.reset();
        g_render_settings = RenderSettings{};
    }
    // Frames of 0.05 s: each one step of the jitter's 1/24 s beat.
    std::vector<u8> Frame() {
        graphics->Update(0.05f);
        return graphics->GetDevice()->ReadBackBuffer();
    }
    bool Blurring() const { return graphics->Post().Chain()->Effects()[1]->EnabledFlag(); }

    std::unique_ptr<GameObject> m_box = std::make_unique<GameObject>("Box");
};

TEST_P(MotionBlurFrames, TheBlurSmearsThePictureUpAndDownWhileItsTimerRuns) {
    Frame();
    Frame();
    const std::vector<u8> still = Frame();
    const Detail sharp = DetailOf(still);
    EXPECT_FALSE(Blurring());

    Message<float> blur(MSG_GRAPHICS_MOTION_BLUR, 0.5f);
    sender.SendMessage(&blur, GraphicsProcess::kHandlerId);
    // The first frame toggles the blur on and jitters the view up; the next one comes back
    // down and is smeared along the way.
    Frame();
    EXPECT_TRUE(Blurring());
    const Detail smeared = DetailOf(Frame());
    EXPECT_LT(smeared.down * 10, sharp.down * 9) << "down " << smeared.down << " of " << sharp.down;
    // Across the movement the picture keeps its detail.
    EXPECT_GT(smeared.across * 10, sharp.across * 7)
        << "across " << smeared.across << " of " << sharp.across;

    // Past the timer the blur is off again and the picture is the still one.
    for (int frame = 0; frame < 12; ++frame) {
        Frame();
    }
    EXPECT_FALSE(Blurring());
    const std::vector<u8> after = Frame();
    int moved = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        moved += std::abs(after[i] - still[i]) > 8;
    }
    EXPECT_LT(moved, 20);
}

INSTANTIATE_TEST_SUITE_P(ForwardAndDeferred, MotionBlurFrames, ::testing::Values(u8{0}, u8{1}));

} // namespace
