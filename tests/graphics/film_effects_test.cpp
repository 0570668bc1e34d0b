/*
 * Tests the film dust and the film burn. The dust rerolls its specks on a 24-per-second tick
 * gathered from frame times. The burn, once started, starts dark spots from the end of its sprite
 * list and shows a bright spot over each opaque one. While it runs it raises the global exposure,
 * and when it ends it puts back the value saved at Start. The CRT random generator is seeded to 1
 * before each test, so the rolled specks and spots repeat from run to run.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "graphics/film_effects.h"
#include "graphics/render_settings.h"
#include "graphics/sprite_component.h"
#include "platform/system/crt_rand.h"

namespace {

class FilmEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_render_settings = RenderSettings{};
        crt::SeedRand(1);
    }
    void TearDown() override { g_render_settings = RenderSettings{}; }
};

// Alpha from the colour's top byte, scaled to 0..1.
float Alpha(const SpriteComponent* sprite) {
    return static_cast<float>(sprite->color >> 24) / 255.0f;
}

u32 VisibleCount(const std::list<SpriteComponent*>& sprites) {
    u32 n = 0;
    for (const SpriteComponent* sprite : sprites) {
        n += sprite->visible ? 1u : 0u;
    }
    return n;
}

TEST_F(FilmEffectsTest, DustChangesTwentyFourTimesASecond) {
    FilmDust dust(nullptr, nullptr);
    for (const SpriteComponent* sprite : dust.Sprites()) {
        EXPECT_FALSE(sprite->visible);
    }
    std::vector<u32> ticks;
    for (int i = 0; i < 5; ++i) {
        // Time gathers across frames: 3/60 = 0.05 s passes 1/24 ≈ 0.042 for the first tick, and
        // 5/60 ≈ 0.083 reaches 2/24 for the second.
        dust.Update(1.0f / 60.0f);
        ticks.push_back(dust.Ticks());
    }
    // 1/60 s a frame: the dust changes on 2 of every 5 frames.
    EXPECT_EQ(ticks, (std::vector<u32>{0, 0, 1, 1, 2}));

    // Each dust gathers its own time.
    FilmDust fast(nullptr, nullptr);
    // One update of 0.1 s holds 2.4 periods of 1/24 s and gives 2 ticks.
    fast.Update(0.1f);
    EXPECT_EQ(fast.Ticks(), 2u);
}

TEST_F(FilmEffectsTest, ARerolledSpeckIsACellOfTheAtlasOnTheScreen) {
    FilmDust dust(nullptr, nullptr);
    // 48 updates of 1/24 s, two seconds of rerolls, come before the visible specks are checked.
    for (int i = 0; i < 48; ++i) {
        dust.Update(1.0f / 24.0f);
    }
    u32 shown = 0;
    for (const SpriteComponent* sprite : dust.Sprites()) {
        if (!sprite->visible) {
            continue;
        }
        ++shown;
        EXPECT_EQ(sprite->sourceRect.left % FilmDust::kCell, 0);
        EXPECT_EQ(sprite->sourceRect.right - sprite->sourceRect.left, FilmDust::kCell);
        // Every cell lies in the atlas's first two rows.
        EXPECT_LE(sprite->sourceRect.bottom, 2 * FilmDust::kCell);
        EXPECT_GE(sprite->scaling[0], 0.5f);
        EXPECT_LE(sprite->scaling[0], 2.9f);
        EXPECT_GE(Alpha(sprite), 0.19f);
        EXPECT_LE(Alpha(sprite), 0.7f);
    }
    EXPECT_GT(shown, 0u);
}

TEST_F(FilmEffectsTest, AnInactiveBurnKeepsItsSpritesHiddenAndItsTimerAtZero) {
    FilmBurn burn(nullptr, nullptr);
    for (int i = 0; i < 10; ++i) {
        burn.Update(0.1f);
    }
    EXPECT_EQ(VisibleCount(burn.Sprites()), 0u);
    EXPECT_EQ(burn.StepTimer(), 0.0f);
}

TEST_F(FilmEffectsTest, TheFirstStepsStartDarkSpotsFromTheEndOfTheList) {
    FilmBurn burn(nullptr, nullptr);
    burn.Start();
    burn.Update(0.05f); // the step timer fills
    EXPECT_EQ(VisibleCount(burn.Sprites()), 0u);
    burn.Update(0.01f); // first step
    const std::vector<SpriteComponent*> list(burn.Sprites().begin(), burn.Sprites().end());
    EXPECT_EQ(VisibleCount(burn.Sprites()), 1u);
    // With a single sprite visible, index 38 of the 40-entry list is the one just started.
    const SpriteComponent* first = list[38]; // second to last
    EXPECT_TRUE(first->visible);
    EXPECT_EQ(first->color, 0x00000000u); // black, alpha 0
    EXPECT_EQ(first->sourceRect, (SpriteRect{0, 0, 128, 128}));
    // The scaling centre is half the 128-wide cell.
    EXPECT_FLOAT_EQ(first->scalingCenter[0], 64.0f);

    // Steps run whenever the timer is past a tick; the next raises the spot's alpha by 0.9 s
    // and starts the fourth to last.
    for (int i = 0; i < 20 && !list[36]->visible; ++i) {
        // At most 20 updates of 0.05 s, one second, for the fourth-to-last spot to appear.
        burn.Update(0.05f);
    }
    EXPECT_TRUE(list[36]->visible);
    EXPECT_GT(Alpha(first), 0.0f);
    EXPECT_FALSE(list[39]->visible); // its bright spot waits for it to be opaque
}

TEST_F(FilmEffectsTest, AnOpaqueDarkSpotShowsItsBrightSpotOverIt) {
    FilmBurn burn(nullptr, nullptr);
    burn.Start();
    const std::vector<SpriteComponent*> list(burn.Sprites().begin(), burn.Sprites().end());
    SpriteComponent* dark = list[38];
    SpriteComponent* bright = list[39];
    // Bounded at 200 updates, ten seconds, and stops early if the burn ends first.
    for (int i = 0; i < 200 && !bright->visible && burn.IsActive(); ++i) {
        burn.Update(0.05f);
    }
    ASSERT_TRUE(bright->visible);
    EXPECT_GE(Alpha(dark), 0.99f);
    EXPECT_FLOAT_EQ(bright->translation[0], dark->translation[0]);
    EXPECT_FLOAT_EQ(bright->translation[1], dark->translation[1]);
    EXPECT_EQ(bright->color & 0xFFFFFFu, 0x808080u); // grey 0.5 (128 after rounding)
    EXPECT_EQ(bright->color >> 24, 0u);
}

TEST_F(FilmEffectsTest, SevenSecondsLaterEverySpotIsGoneAndTheExposureIsBack) {
    g_render_settings.m_exposure = 3.0f;
    FilmBurn burn(nullptr, nullptr);
    burn.Start();
    float highest = 0.0f;
    while (burn.IsActive()) {
        burn.Update(0.05f);
        // The highest exposure over the whole burn is kept, to show it was raised at some point.
        highest = std::max(highest, g_render_settings.m_exposure);
    }
    EXPECT_GT(highest, 3.0f);
    EXPECT_FLOAT_EQ(g_render_settings.m_exposure, 3.0f);
    EXPECT_EQ(VisibleCount(burn.Sprites()), 0u);

    // A restart while burning keeps the exposure the running burn has raised.
    burn.Start();
    for (int i = 0; i < 30; ++i) {
        burn.Update(0.05f);
    }
    const float raised = g_render_settings.m_exposure;
    EXPECT_GT(raised, 3.0f);
    // Started again 30 x 0.05 = 1.5 s in, while the exposure is still raised.
    burn.Start();
    EXPECT_FLOAT_EQ(burn.SavedExposure(), raised);
    while (burn.IsActive()) {
        burn.Update(0.05f);
    }
    // The burn ends back at the value saved by that second Start, not at 3.0.
    EXPECT_FLOAT_EQ(g_render_settings.m_exposure, raised);
}

} // namespace
