// The film leader and the credits on the screen: where a film's picture lies on back buffers
// of 16:10 and 4:3 (never stretched), drawn on a real device through either path; and the
// old-film overlays, which go into the picture before it is composed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/message.h"
#include "graphics/film_and_video.h"
#include "graphics/film_effects.h"
#include "graphics/final_composition.h"
#include "graphics/graphics_process.h"
#include "graphics/graphics_window_fixture.h"
#include "graphics/render_settings.h"
#include "graphics/sprite_component.h"
#include "platform/gfx/device.h"
#include "platform/system/crt_rand.h"
#include "support/avi_fixture.h"
#include "support/package_fixture.h"

namespace {

TEST(FilmQuadLayout, APictureOfHalfTheBandInTheMiddleNeverStretched) {
    // Each picture is 16:10 as seen: 640 x 400 on 1280 x 800, 512 x 320 on 1024 x 768 (the
    // target's 512 x 384 laid into the 640-high band); wider than 16:10 it widens with all
    // else.
    const struct {
        i32 width, height;
        bool letterbox;
        FilmQuad expected;
    } cases[] = {
        // 16:10: the band is the screen.
        {1280, 800, true, {false, 319.5f, 199.5f, 959.5f, 599.5f}},
        // 4:3 straight onto the back buffer: a band 640 high from row 64, cleared around.
        {1024, 768, true, {true, 255.5f, 223.5f, 767.5f, 543.5f}},
        // The same into a target the composition lays into the band itself.
        {1024, 768, false, {false, 255.5f, 191.5f, 767.5f, 575.5f}},
        // Between 3:2 and 16:10 the bars come without the clear.
        {1440, 930, true, {false, 359.5f, 239.5f, 1079.5f, 689.5f}},
        // Wider than 16:10 the band is the screen.
        {1920, 1080, true, {false, 479.5f, 269.5f, 1439.5f, 809.5f}},
    };
    for (const auto& c : cases) {
        const FilmQuad quad = FilmQuadLayout(c.width, c.height, c.letterbox);
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(quad.clear, c.expected.clear) << at;
        EXPECT_FLOAT_EQ(quad.left, c.expected.left) << at;
        EXPECT_FLOAT_EQ(quad.top, c.expected.top) << at;
        EXPECT_FLOAT_EQ(quad.right, c.expected.right) << at;
        EXPECT_FLOAT_EQ(quad.bottom, c.expected.bottom) << at;
    }
}

// A renderer playing a film of its own: a tiny video that brightens to near white.
class FilmVideo : public GraphicsWindowFixture {
  protected:
    void SetUp() override {
        g_render_settings = RenderSettings{};
        // The dust has its own test; its specks would hide the edges checked here.
        g_render_settings.m_editor_off_dust = 0;
    }
    void Start(int width, int height) {
        StartGraphics(width, height);
        m_width = width;
        m_height = height;
        graphics->Post().Chain()->SetJitterEnabled(false);
        // Nor the scratch lines, drawn after the vertical blur: without it there are none.
        graphics->Post().Chain()->Effects()[3]->SetEnabledFlag(m_scratches);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        // 100 pictures a second, each brighter than the last: picture 30 (0.3 s in) is grey 230.
        ASSERT_TRUE(avi_fixture::WriteTinyAvi("assets/video/FilmLeader.avi", {34}, 100));
    }
    void TearDown() override {
        if (graphics != nullptr) {
            Send(BaseMessage(MSG_GRAPHICS_STOP_FILM_LEAD));
        }
        graphics.reset();
        m_window.reset();
        if (!m_previous.empty()) {
            std::filesystem::current_path(m_previous);
        }
        g_render_settings = RenderSettings{};
    }
    void Send(BaseMessage&& message) { sender.SendMessage(&message, GraphicsProcess::kHandlerId); }
    int Brightness(int x, int row) const {
        const std::vector<u8> pixels = graphics->GetDevice()->ReadBackBuffer();
        const std::size_t i = (static_cast<std::size_t>(row) * m_width + x) * 4;
        return (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
    }

    int m_width = 0;
    int m_height = 0;
    bool m_scratches = false;
    package_fixture::ScratchFolder m_folder;
    std::filesystem::path m_previous;
};

struct FilmScreen {
    int width, height;
    u8 deferred;
    u8 composed;
    // Rows of the band's top and bottom quarter lines, and a row in a bar (-1: none).
    int top, bottom, bar;
};

class FilmOnScreen : public FilmVideo, public ::testing::WithParamInterface<FilmScreen> {};

// The film leader's picture is half the band wide and high, in its middle, black around it:
// on 16:10 the band is the screen; on 4:3 it is the 16:10 band between black bars, so the
// picture keeps its shape. Through the composition of either path, and straight onto the back
// buffer in the editor's frame.
TEST_P(FilmOnScreen, TheFilmLiesInTheMiddleOfTheBand) {
    const FilmScreen& c = GetParam();
    g_render_settings.m_deferred = c.deferred;
    g_render_settings.m_editor_off = c.composed;
    Start(c.width, c.height);
    Send(BaseMessage(MSG_GRAPHICS_PLAY_FILM_LEAD));
    ASSERT_TRUE(graphics->Films().IsFilmLeaderPlaying());
    // 0.3 s in.
    for (int frame = 0; frame < 3; ++frame) {
        graphics->Update(0.1f);
    }
    // Six pixels in from its edges and out from them, past what depth of field spreads.
    const int middle = (c.top + c.bottom) / 2;
    EXPECT_GT(Brightness(c.width / 2, middle), 150);
    EXPECT_GT(Brightness(c.width / 4 + 6, middle), 150);
    EXPECT_GT(Brightness(c.width / 2, c.top + 6), 150);
    // Around it black, in the band and beyond it.
    EXPECT_LT(Brightness(c.width / 4 - 6, middle), 30);
    EXPECT_LT(Brightness(c.width * 3 / 4 + 6, middle), 30);
    EXPECT_LT(Brightness(c.width / 2, c.top - 6), 30);
    EXPECT_LT(Brightness(c.width / 2, c.bottom + 6), 30);
    if (c.bar >= 0) {
        EXPECT_LT(Brightness(c.width / 2, c.bar), 30);
    }
}

INSTANTIATE_TEST_SUITE_P(SixteenByTenAndFourByThree, FilmOnScreen,
                         ::testing::Values(FilmScreen{64, 40, 1, 1, 10, 30, -1},
                                           FilmScreen{64, 40, 0, 1, 10, 30, -1},
                                           FilmScreen{64, 48, 1, 1, 14, 34, 1},
                                           FilmScreen{64, 48, 0, 1, 14, 34, 1},
                                           FilmScreen{64, 48, 0, 0, 14, 34, 1}));

// The dust is part of the picture the composition makes: a fade to black takes it along,
// where, laid over the composed picture, it would still show.
TEST_F(FilmVideo, TheDustFadesWithThePicture) {
    g_render_settings.m_editor_off_dust = 1;
    m_scratches = true;
    Start(64, 40);
    crt::SeedRand(7);
    Send(Message<float>(MSG_GRAPHICS_FADE_OUT, 0.0001f));
    const FilmDust* dust = graphics->Films().Dust();
    ASSERT_NE(dust, nullptr);
    int framesWithDust = 0;
    for (int frame = 0; frame < 40 && framesWithDust < 3; ++frame) {
        graphics->Update(0.05f);
        bool shown = false;
        for (const SpriteComponent* speck : dust->Sprites()) {
            const int grey = static_cast<int>(speck->color & 0xFF);
            const int alpha = static_cast<int>(speck->color >> 24);
            shown = shown || (speck->visible && grey * alpha > 40 * 255);
        }
        if (!shown || frame < 2) {
            continue;
        }
        ++framesWithDust;
        const std::vector<u8> pixels = graphics->GetDevice()->ReadBackBuffer();
        int lit = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 6;
        }
        EXPECT_EQ(lit, 0) << frame;
    }
    EXPECT_GE(framesWithDust, 1);
}

} // namespace
