#pragma once
// Films and videos on the renderer's screen: the film leader that starts a level and the
// credits (each a video over the whole screen while it plays, with the messages that go with
// its start and end), the logo video behind the sprites (debug key V), and the old-film
// overlays: dust and scratch lines over the picture and the burn that key B starts.

#include <memory>

#include "core/types.h"

class FilmBurn;
class FilmDust;
class GraphicsMessageTable;
class MessageHandler;
class RendererResources;
class SpriteBatch;
class VerticalLines;
struct InputState;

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

    // While a film plays its frame over the whole screen; otherwise the logo video behind
    // the sprites.
    void RenderFilmVideoQuad();
    void DrawVideoBackdrop();
    // The scratch lines are drawn with the composed picture, the dust and the burn over it.
    void RenderScratchLines();
    void RenderFilmEffects();

    // The overlays' sprites (before the sprite batch goes).
    void Release();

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
