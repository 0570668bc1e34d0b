/*
 * Drives two old-film sprite overlays, each owning 40 heap sprites that it creates hidden and
 * deletes in its destructor. The dust re-rolls or hides every speck on fixed 1/24 s ticks. While
 * the burn is active, it grows dark spots and the bright spots that follow them in steps of at
 * least 1/24 s, and it raises the global exposure as it goes. When the burn's time runs out, it
 * hides every spot and puts the exposure back. Sizes and positions are drawn with crt::Rand within
 * the back buffer.
 */
#include "graphics/film_effects.h"

#include <algorithm>
#include <iterator>

#include "graphics/color.h"
#include "graphics/render_settings.h"
#include "graphics/renderer_resources.h"
#include "graphics/sprite_batch.h"
#include "graphics/sprite_component.h"
#include "platform/gfx/device.h"
#include "platform/system/crt_rand.h"

namespace {

// One tick is 1/24 s.
constexpr float kTick = 0.041666668f;
constexpr float kTwoPi = 6.2831855f;

// The screen in pixels; a renderer without a device draws nothing, so any size does.
void ScreenSize(const RendererResources* resources, int& width, int& height) {
    width = 1024;
    height = 768;
    // Width and height are kept at least 1, so the Rand() % width and % height in Reroll never
    // divide by zero.
    if (resources != nullptr && resources->Device() != nullptr) {
        width = std::max(1, resources->Device()->BackBufferWidth());
        height = std::max(1, resources->Device()->BackBufferHeight());
    }
}

// The caller owns the returned sprite; without resources the sprite has no texture.
SpriteComponent* HiddenSprite(RendererResources* resources, const char* image) {
    auto* sprite =
        new SpriteComponent(nullptr, resources != nullptr ? resources->GetTexture(image) : nullptr);
    sprite->visible = false;
    return sprite;
}

// Splits 0xAARRGGBB into RGBA floats; for example, 0x80FF0000 gives 1, 0, 0 and 128/255, about
// 0.5.
void Unpack(u32 argb, float rgba[4]) {
    rgba[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>(argb >> 24) / 255.0f;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

FilmDust::FilmDust(RendererResources* resources, SpriteBatch* batch)
    : m_resources(resources), m_batch(batch) {
    for (u32 i = 0; i < kSpriteCount; ++i) {
        m_sprites.push_back(HiddenSprite(m_resources, kImage));
    }
}

FilmDust::~FilmDust() {
    for (SpriteComponent* sprite : m_sprites) {
        delete sprite;
    }
}

void FilmDust::Update(float dt) {
    m_clock += dt;
    // A long frame runs several ticks: with dt 0.1 the clock runs two ticks of 0.0417 and keeps
    // 0.0167 for the next call.
    while (m_clock >= kTick) {
        for (SpriteComponent* sprite : m_sprites) {
            // Each speck is shown for one tick at most, unless it is re-rolled again on the next
            // tick.
            if (crt::Rand() % 20 == 0) {
                Reroll(*sprite);
            } else {
                sprite->visible = false;
            }
        }
        m_clock -= kTick;
        ++m_ticks;
    }
}

void FilmDust::Reroll(SpriteComponent& sprite) const {
    int width = 0;
    int height = 0;
    ScreenSize(m_resources, width, height);
    // One of 5 columns by 2 rows of 42-pixel cells: left is 0, 42, 84, 126 or 168, and top is 0 or
    // 42.
    const i32 left = crt::Rand() % 5 * kCell;
    const i32 top = (crt::Rand() & 1) * kCell;
    sprite.sourceRect = {left, top, left + kCell, top + kCell};
    sprite.translation[0] = static_cast<float>(crt::Rand() % width);
    sprite.translation[1] = static_cast<float>(crt::Rand() % height);
    // A whole degree from 0 to 359, in radians.
    sprite.rotation = static_cast<float>(crt::Rand() % 360) * (1.0f / 360.0f) * kTwoPi;
    // Scale runs from 0.5 to 2.9 in steps of 0.1.
    sprite.scaling[0] = static_cast<float>(crt::Rand() % 25) * 0.1f + 0.5f;
    sprite.scaling[1] = static_cast<float>(crt::Rand() % 25) * 0.1f + 0.5f;
    // Alpha runs from 0.2 to 0.675 in steps of 0.025, and grey from 0 to 0.59.
    const float alpha = static_cast<float>(crt::Rand() % 20) * 0.05f * 0.5f + 0.2f;
    const float grey = static_cast<float>(crt::Rand() % 60) * 0.01f;
    const float rgba[4] = {grey, grey, grey, alpha};
    sprite.color = Color::ToARGB(rgba);
    sprite.visible = true;
}

void FilmDust::Render() {
    if (m_batch != nullptr) {
        DrawSpritesInOrder(*m_batch, m_sprites);
    }
}

FilmBurn::FilmBurn(RendererResources* resources, SpriteBatch* batch)
    : m_resources(resources), m_batch(batch) {
    for (u32 i = 0; i < kSpriteCount; ++i) {
        m_sprites.push_back(HiddenSprite(m_resources, kImage));
    }
}

FilmBurn::~FilmBurn() {
    for (SpriteComponent* sprite : m_sprites) {
        delete sprite;
    }
}

void FilmBurn::Start() {
    m_time = 0.0f;
    m_active = true;
    m_saved_exposure = g_render_settings.m_exposure;
}

void FilmBurn::PlaceSpot(SpriteComponent& spot, const SpriteComponent* follows) const {
    int width = 0;
    int height = 0;
    ScreenSize(m_resources, width, height);
    // All three values are drawn in either case, so both branches use the same number of Rand
    // calls.
    const int r1 = crt::Rand() % 15;
    const int r2 = crt::Rand() % std::max(1, width - 128);
    const int r3 = crt::Rand() % std::max(1, height - 128);
    spot.sourceRect = {0, 0, 128, 128};
    float grey = 0.0f;
    if (follows == nullptr) {
        spot.translation[0] = static_cast<float>(r2);
        spot.translation[1] = static_cast<float>(r3);
        // A starting spot is 0 to 1.4 times its 128-pixel cell.
        spot.scaling[0] = spot.scaling[1] = static_cast<float>(r1) * 0.1f;
    } else {
        spot.translation[0] = follows->translation[0];
        spot.translation[1] = follows->translation[1];
        spot.scaling[0] = follows->scaling[0] * 0.5f;
        spot.scaling[1] = follows->scaling[1] * 0.5f;
        grey = 0.5f;
    }
    // Scaling happens about the middle of the 128-pixel cell, so a growing spot stays centred.
    spot.scalingCenter[0] = spot.scalingCenter[1] = 64.0f;
    // Every spot starts fully transparent, and the steps in Update fade it in.
    const float rgba[4] = {grey, grey, grey, 0.0f};
    spot.color = Color::ToARGB(rgba);
    spot.visible = true;
}

void FilmBurn::Update(float dt) {
    if (!m_active) {
        m_step_timer = 0.0f;
        return;
    }
    m_time += dt;
    if (m_time >= kDuration) {
        m_active = false;
        m_time = 0.0f;
        for (SpriteComponent* sprite : m_sprites) {
            sprite->visible = false;
        }
        g_render_settings.m_exposure = m_saved_exposure;
        return;
    }
    // The step timer keeps gathering dt until it reaches one tick, so each step takes at least
    // 1/24 s.
    if (m_step_timer < kTick) {
        m_step_timer += dt;
        return;
    }
    // The exposure rises by twice the gathered time. For example, a timer of 0.045 adds 0.09 to
    // the exposure and gives s = 0.0675.
    g_render_settings.m_exposure += 2.0f * m_step_timer;
    m_step_timer *= 1.5f;
    const float s = m_step_timer;
    // Position 0 is the last sprite of the list.
    std::vector<SpriteComponent*> byPosition(m_sprites.rbegin(), m_sprites.rend());
    for (std::size_t position = 0; position < byPosition.size(); ++position) {
        SpriteComponent& spot = *byPosition[position];
        float rgba[4];
        Unpack(spot.color, rgba);
        if (position % 2 == 0) {
            if (!spot.visible) {
                continue;
            }
            rgba[3] = Clamp01(rgba[3] + 1.5f * s);
            // A bright spot lightens and grows only once it is nearly opaque.
            if (rgba[3] >= 0.99f) {
                for (int c = 0; c < 3; ++c) {
                    rgba[c] = Clamp01(rgba[c] + 0.5f * s);
                }
                spot.scaling[0] += 2.0f * s;
                spot.scaling[1] += 2.0f * s;
            }
            spot.color = Color::ToARGB(rgba);
            continue;
        }
        if (!spot.visible) {
            PlaceSpot(spot, nullptr);
            // A hidden dark spot is placed fresh, and the step ends there, so each step starts at
            // most one new dark spot.
            break;
        }
        rgba[3] = Clamp01(rgba[3] + 0.9f * s);
        float growth = 0.5f * s;
        // With s around 0.0625, a dark spot's alpha gains about 0.056 per step and becomes nearly
        // opaque after about 18 steps. It then places its bright follower, if that is hidden, and
        // grows faster.
        if (rgba[3] >= 0.99f) {
            SpriteComponent& bright = *byPosition[position - 1];
            if (!bright.visible) {
                PlaceSpot(bright, &spot);
            }
            growth = 2.0f * s;
        }
        spot.color = Color::ToARGB(rgba);
        spot.scaling[0] += growth;
        spot.scaling[1] += growth;
    }
    // Undoing the 1.5 factor and taking off one tick carries the leftover into the next step;
    // 0.0675 gives 0.045 - 0.0417 = 0.0033.
    m_step_timer = m_step_timer * 0.6666667f - kTick;
}

void FilmBurn::Render() {
    // The sprites are drawn in list order, so later sprites draw over earlier ones.
    if (m_batch != nullptr) {
        DrawSpritesInOrder(*m_batch, m_sprites);
    }
}
