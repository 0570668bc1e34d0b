#pragma once
// Films and videos on the renderer's screen: the film leader that starts a level and the
// credits (each a video over the whole screen while it plays, with the messages that go with
// its start and end), the logo video behind the sprites (debug key V), and the old-film
// overlays: dust and scratch lines over the picture and the burn that key B starts.

#include <memory>

#include "core/types.h"

namespace gfx {
class Device;
}

class FilmBurn;
class FilmDust;
class GraphicsMessageTable;
class MessageHandler;
class RendererResources;
class SpriteBatch;
class VerticalLines;
struct InputState;

// Where a film's picture goes in a target of width x height, as pixel edges (each -0.5, as
// screen quads lie): inset from every side by a quarter of its band, which keeps the
// picture's 16:10 shape. Without letterbox the band is the whole target (a picture the final
// composition lays into the 16:10 band itself); with it (straight onto a back buffer) it is
// the 16:10 band, with bars above and below narrower than 16:10, and below 3:2 the target is
// cleared to black first.
struct FilmQuad {
    static constexpr float kInset = 0.25f;

    bool clear = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
FilmQuad FilmQuadLayout(i32 width, i32 height, bool letterbox);

class FilmAndVideo {
  public:
    // sender: the renderer, which sends the sequences' messages.
    FilmAndVideo(MessageHandler& sender, RendererResources& resources);
    ~FilmAndVideo();
    FilmAndVideo(const FilmAndVideo&) = delete;
    FilmAndVideo& operator=(const FilmAndVideo&) = delete;

    // MSG_GRAPHICS_PLAY_FILM_LEAD, MSG_GRAPHICS_STOP_FILM_LEAD, MSG_GRAPHICS_PLAY_CREDITS and
    // MSG_GRAPHICS_STOP_CREDITS.
    void RegisterMessages(GraphicsMessageTable& table);
    // With a device: the overlays, drawn with the screen's sprite batch.
    void CreateOverlays(SpriteBatch& batch, i32 screenHeight);
    // The scratch lines reach over a screen this high.
    void Resize(i32 screenHeight);

    void PlayFilmLeader();
    void PlayCredits();
    bool IsFilmLeaderPlaying() const { return m_film_leader_playing; }
    bool AreCreditsPlaying() const { return m_credits_playing; }
    bool FilmPlaying() const { return m_film_leader_playing || m_credits_playing; }
    // Key V: loads and plays, pauses, or with Left Alt unloads the logo video.
    void HandleLogoVideoKey(const InputState& input);
    bool IsLogoVideoLoaded() const { return m_logo_video_loaded; }

    // The frame's film steps: the overlays on the real frame time (key B starts the burn),
    // then the film leader or the credits, then the videos no film advances.
    void Update(float dt, float realDt, const InputState& input);

    // While a film plays, its frame into the bound target (FilmQuadLayout), linearly
    // filtered, its edges fading into the white border; the deferred path draws it with the
    // no-depth effect's technique, the forward path with the device's own program. Otherwise
    // the logo video behind the sprites.
    void RenderFilmVideoQuad(bool letterbox, bool deferred);
    void DrawVideoBackdrop();
    // The old-film overlays go into the picture before it is composed, so the gate's jitter
    // moves them, the blurs soften them and the fades darken them: the scratch lines into the
    // vertical blur's target (the post chain's overlay), the dust and the burn into the scene.
    // shade: the fade the picture under the lines already has.
    void RenderScratchLines(float shade = 1.0f);
    void RenderFilmEffects();

    // The overlays' sprites (before the sprite batch goes).
    void Release();
    // Null without a device.
    const FilmDust* Dust() const { return m_film_dust.get(); }
    // Null without a device (benchmarks hold the scratches still).
    VerticalLines* ScratchLines() const { return m_vertical_lines.get(); }

  private:
    void UpdateFilmEffects(float realDt, const InputState& input);
    void UpdateFilmLeader(float dt);
    void UpdateCredits(float dt);
    // A message without payload, sent at once.
    void Post(u32 type, u32 toId);

    MessageHandler& m_sender;
    RendererResources& m_resources;
    bool m_film_leader_playing = false;
    bool m_credits_playing = false;
    bool m_logo_video_loaded = false;
    std::unique_ptr<FilmDust> m_film_dust;
    std::unique_ptr<FilmBurn> m_film_burn;
    std::unique_ptr<VerticalLines> m_vertical_lines;
};
