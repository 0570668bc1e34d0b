#pragma once
// Scratches on the film: up to twenty thin vertical lines over the whole picture that
// appear, drift sideways, flicker and vanish at random, re-rolled 24 times a second.

#include <array>

#include "core/asset_paths.h"
#include "core/memory_allocator.h"
#include "core/types.h"

class RendererResources;
class SpriteBatch;
class SpriteComponent;

class VerticalLines : public Allocator<VerticalLines> {
  public:
    static constexpr u32 kLineCount = 20;
    static constexpr const char* kImage = asset_path::kScratchLineImage;

    struct Line {
        float m_x = 0.0f;
        float m_grey = 0.0f;
        // Negative: the line shows nothing until it is hidden and rolled again.
        float m_opacity = 0.0f;
        // Drifts to the left by m_step a tick, else to the right.
        bool m_drifts_left = false;
        float m_step = 0.0f;
    };

    // The sprites' texture comes from the renderer's resources; without them the sprites
    // have no texture (tests).
    VerticalLines(RendererResources* resources, SpriteBatch* batch, i32 screenHeight);
    ~VerticalLines();
    VerticalLines(const VerticalLines&) = delete;
    VerticalLines& operator=(const VerticalLines&) = delete;

    void Update(float dt, i32 screenWidth);
    // The lines reach over a screen this high.
    void Resize(i32 screenHeight);
    // shade scales the lines' grey: the fade of the image they are drawn over.
    void Draw(float shade = 1.0f);

    const Line& LineAt(u32 i) const { return m_lines[i]; }
    const SpriteComponent& SpriteAt(u32 i) const { return *m_sprites[i]; }
    u32 Ticks() const { return m_ticks; }

  private:
    void Tick(i32 screenWidth);

    std::array<Line, kLineCount> m_lines{};
    std::array<SpriteComponent*, kLineCount> m_sprites{};
    SpriteBatch* m_batch;
    i32 m_height;
    float m_accumulator = 0.0f;
    u32 m_ticks = 0;
};
