/*
 * Drives twenty scratch-line sprites at a fixed rate of 24 ticks a second. Update gathers frame
 * time into whole ticks, and each Tick re-rolls the random state of every line. Update then writes
 * each line's grey, opacity and position into its sprite. Draw can darken those colours by a
 * shade, draws the sprites and then puts Update's colours back. The sprites are made in the
 * constructor, sized by Resize and deleted in the destructor.
 */
#include "graphics/vertical_lines.h"

#include <algorithm>

#include "graphics/color.h"
#include "graphics/renderer_resources.h"
#include "graphics/sprite_batch.h"
#include "graphics/sprite_component.h"
#include "platform/system/crt_rand.h"

namespace {

// Length of one tick in seconds, about 0.0417.
constexpr float kTick = 1.0f / 24.0f;

} // namespace

VerticalLines::VerticalLines(RendererResources* resources, SpriteBatch* batch, i32 screenHeight)
    : m_batch(batch), m_height(screenHeight) {
    // Each sprite is allocated here and owned by this object; the destructor deletes them.
    for (SpriteComponent*& sprite : m_sprites) {
        sprite = new SpriteComponent(nullptr, resources != nullptr ? resources->GetTexture(kImage)
                                                                   : nullptr);
        sprite->visible = false;
        // Scaled about its middle, so the line's position is its centre and a line as high as
        // the screen placed at half the height covers it from top to bottom.
        sprite->scalingCenter[0] = sprite->rotationCenter[0];
        sprite->scalingCenter[1] = sprite->rotationCenter[1];
    }
    // Sizes the sprites from the start, so no separate Resize call is needed before the first
    // draw.
    Resize(screenHeight);
}

VerticalLines::~VerticalLines() {
    for (SpriteComponent* sprite : m_sprites) {
        delete sprite;
    }
}

void VerticalLines::Resize(i32 screenHeight) {
    m_height = screenHeight;
    for (SpriteComponent* sprite : m_sprites) {
        // The horizontal scale is a fixed 1.5; the vertical scale is the screen height in pixels,
        // e.g. 600 for a 600-high screen.
        sprite->scaling[0] = 1.5f;
        sprite->scaling[1] = static_cast<float>(screenHeight);
    }
}

void VerticalLines::Update(float dt, i32 screenWidth) {
    m_accumulator += dt;
    // One tick at a whole tick's time; further ones only while more than a tick is left.
    bool first = true;
    // Example with dt = 0.1: the accumulator of 0.1 runs one tick (0.0583 left), and since that is
    // more than a tick it runs another (0.0167 left), then stops. A remainder of exactly one tick
    // after the first pass waits for the next Update.
    while (first ? m_accumulator >= kTick : m_accumulator > kTick) {
        first = false;
        // A width of zero or less becomes 1, so the modulo in Tick never divides by zero.
        Tick(std::max(screenWidth, 1));
        m_accumulator -= kTick;
    }
    for (u32 i = 0; i < kLineCount; ++i) {
        const Line& line = m_lines[i];
        SpriteComponent& sprite = *m_sprites[i];
        // The clamp turns a negative opacity into alpha 0, so such a line draws as nothing even
        // while its sprite is visible.
        const float rgba[4] = {
            std::clamp(line.m_grey, 0.0f, 1.0f), std::clamp(line.m_grey, 0.0f, 1.0f),
            std::clamp(line.m_grey, 0.0f, 1.0f), std::clamp(line.m_opacity, 0.0f, 1.0f)};
        sprite.color = Color::ToARGB(rgba);
        // Subtracting the rotation centre places the sprite's centre at m_x and at half the screen
        // height.
        sprite.translation[0] = line.m_x - sprite.rotationCenter[0];
        sprite.translation[1] = static_cast<float>(m_height) * 0.5f - sprite.rotationCenter[1];
    }
}

void VerticalLines::Tick(i32 screenWidth) {
    // Counts every tick that has run; Ticks() returns it.
    ++m_ticks;
    for (u32 i = 0; i < kLineCount; ++i) {
        Line& line = m_lines[i];
        SpriteComponent& sprite = *m_sprites[i];
        // A hidden line turns visible when Rand() % 10 gives 0. Its opacity is then one of 0,
        // 0.0175, … up to 19 × 0.05 × 0.35 = 0.3325; otherwise its opacity is 0.
        if (!sprite.visible) {
            if (crt::Rand() % 10 == 0) {
                sprite.visible = true;
                line.m_opacity = static_cast<float>(crt::Rand() % 20) * 0.05f * 0.35f;
            } else {
                line.m_opacity = 0.0f;
            }
            // The sign flip is rolled whether or not the line just turned visible.
            if (crt::Rand() % 2 == 1) {
                line.m_opacity = -line.m_opacity;
            }
            // x lies from 0 to screenWidth − 1. It is rolled on every tick a line is hidden, so a
            // line that turns visible starts with the values rolled on that same tick.
            line.m_x = static_cast<float>(crt::Rand() % screenWidth);
            line.m_grey = static_cast<float>(crt::Rand() % 100) * 0.01f;
            line.m_drifts_left = crt::Rand() % 2 == 1;
            // The drift is 1 to 5 pixels per tick.
            line.m_step = static_cast<float>(crt::Rand() % 5 + 1);
        } else if (crt::Rand() % 4 == 0) {
            sprite.visible = false;
        } else {
            line.m_x += line.m_drifts_left ? -line.m_step : line.m_step;
        }
    }
}

// Example: grey 0.8 drawn with shade 0.5 uses grey 0.4. A shade of 1 or more draws Update's
// colours unchanged.
void VerticalLines::Draw(float shade) {
    if (m_batch == nullptr) {
        return;
    }
    // The colours as Update made them come back after the draw.
    u32 kept[kLineCount];
    for (u32 i = 0; i < kLineCount; ++i) {
        kept[i] = m_sprites[i]->color;
        if (shade < 1.0f) {
            const Line& line = m_lines[i];
            const float grey = std::clamp(line.m_grey * shade, 0.0f, 1.0f);
            const float rgba[4] = {grey, grey, grey, std::clamp(line.m_opacity, 0.0f, 1.0f)};
            m_sprites[i]->color = Color::ToARGB(rgba);
        }
    }
    DrawSpritesInOrder(*m_batch, m_sprites);
    // Restoring the colours means a shaded Draw never compounds with the next one when Update has
    // not run in between.
    for (u32 i = 0; i < kLineCount; ++i) {
        m_sprites[i]->color = kept[i];
    }
}
