#pragma once
// The old-film look over the picture: dust and scratch specks re-rolled 24 times a second,
// and a seven-second burn-through of the film whose spots grow while the exposure rises.
// Both draw their sprites in one sprite batch each among the renderer's overlays.

#include <list>
#include <vector>

#include "core/asset_paths.h"
#include "core/types.h"

class RendererResources;
class SpriteBatch;
class SpriteComponent;

class FilmDust {
  public:
    static constexpr u32 kSpriteCount = 40;
    static constexpr i32 kCell = 42;
    static constexpr const char* kImage = asset_path::kFilmDustImage;

    // The sprites' texture and the screen size come from the renderer's resources; without
    // them the sprites have no texture (tests).
    FilmDust(RendererResources* resources, SpriteBatch* batch);
    ~FilmDust();
    FilmDust(const FilmDust&) = delete;
    FilmDust& operator=(const FilmDust&) = delete;

    // Every whole 1/24 s the dust's time has gathered, each speck is re-rolled with a chance
    // of one in twenty and hidden otherwise.
    void Update(float dt);
    void Render();

    const std::vector<SpriteComponent*>& Sprites() const { return m_sprites; }
    // How many 1/24 s ticks have run.
    u32 Ticks() const { return m_ticks; }

  private:
    void Reroll(SpriteComponent& sprite) const;

    std::vector<SpriteComponent*> m_sprites;
    RendererResources* m_resources;
    SpriteBatch* m_batch;
    // The time gathered towards the next 1/24 s.
    float m_clock = 0.0f;
    u32 m_ticks = 0;
};

class FilmBurn {
  public:
    static constexpr u32 kSpriteCount = 40;
    static constexpr float kDuration = 7.0f;
    static constexpr const char* kImage = asset_path::kFilmBurnImage;

    FilmBurn(RendererResources* resources, SpriteBatch* batch);
    ~FilmBurn();
    FilmBurn(const FilmBurn&) = delete;
    FilmBurn& operator=(const FilmBurn&) = delete;

    // (Re)starts the seven seconds with the spots as they are, keeping the exposure of now
    // to put back at the end.
    void Start();
    void Update(float dt);
    void Render();

    bool IsActive() const { return m_active; }
    float Time() const { return m_time; }
    const std::list<SpriteComponent*>& Sprites() const { return m_sprites; }
    // The time towards the next burn step, and the exposure the last Start found, which
    // the end of the burn puts back.
    float StepTimer() const { return m_step_timer; }
    float SavedExposure() const { return m_saved_exposure; }

  private:
    // A starting spot (follows null) is black at a random place; a following spot is grey on
    // the spot it follows, half its size.
    void PlaceSpot(SpriteComponent& spot, const SpriteComponent* follows) const;

    std::list<SpriteComponent*> m_sprites;
    RendererResources* m_resources;
    SpriteBatch* m_batch;
    float m_time = 0.0f;
    bool m_active = false;
    float m_step_timer = 0.0f;
    float m_saved_exposure = 4.0f;
};
