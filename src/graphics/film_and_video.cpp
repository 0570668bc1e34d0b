/*
 * Runs the two full-screen video sequences and the old-film overlays. A play message or call
 * starts a sequence: it loads and restarts the video, sends its start messages and sets a flag.
 * Update then polls that video every frame until it ends, and ends the sequence with its closing
 * messages. The overlays exist only after CreateOverlays and go away in Release. Every other
 * method checks for null, so calling them before or after that does nothing. RenderFilmVideoQuad
 * saves each render and sampler state it changes and restores them all afterwards, so the draws
 * around it are unaffected.
 */
#include "graphics/film_and_video.h"

#include <string>

#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "graphics/film_effects.h"
#include "graphics/graphics_message_table.h"
#include "graphics/key_state.h"
#include "graphics/object_effects.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "graphics/renderer_resources.h"
#include "graphics/screen_quad.h"
#include "graphics/vertical_lines.h"
#include "graphics/video_manager.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/render_states.h"
#include "platform/input/keys.h"

namespace {

constexpr const char* kFilmLeaderVideo = asset_path::kFilmLeaderVideo;
constexpr const char* kCreditsVideo = asset_path::kCreditsVideo;

// Load comes before Restart so the video plays from its start even if it was already loaded.
void StartVideo(const char* name, gfx::Device* device) {
    VideoManager* videos = VideoManager::Instance();
    videos->Load(name, device);
    videos->Restart(name);
}

// Advances every video; true while the named one still plays. Only a sequence's own video
// decides, so another loaded video cannot hold it back, and one that failed to load ends
// the sequence at once.
bool VideoRuns(const char* name, float dt) {
    VideoManager* videos = VideoManager::Instance();
    videos->Update(dt);
    return videos->IsUnfinished(name);
}

// Stop comes before Unload so the video is not unloaded while still playing.
void EndVideo(const char* name) {
    VideoManager::Instance()->Stop(name);
    VideoManager::Instance()->Unload(name);
}

// Whole-screen picture of a video's current frame; nothing before its first frame.
void DrawVideoQuad(gfx::Device& device, const char* name) {
    gfx::Texture* frame = VideoManager::Instance()->GetTexture(name);
    if (frame == nullptr) {
        return;
    }
    // Depth testing, blending and culling are turned off so the full-screen quad covers every
    // pixel. Only depth is turned back on afterwards; the other states stay as set here.
    RenderStateCache::Set(device, gfx::kRsZEnable, 0);
    RenderStateCache::Set(device, gfx::kRsAlphaBlendEnable, 0);
    RenderStateCache::Set(device, gfx::kRsCullMode, gfx::kCullNone);
    RenderStateCache::SetSampler(device, 0, gfx::kSampAddressU, gfx::kAddressClamp);
    RenderStateCache::SetSampler(device, 0, gfx::kSampAddressV, gfx::kAddressClamp);
    RenderStateCache::SetSampler(device, 0, gfx::kSampMipFilter, gfx::kFilterNone);
    device.SetProgram(0);
    device.SetTexture(0, frame);
    DrawScreenQuadLinear(device);
    device.SetTexture(0, nullptr);
    RenderStateCache::Set(device, gfx::kRsZEnable, 1);
}

// The height of a 16:10 band as a share of the width, so 1024 wide gives a band 640 high.
constexpr float kBandHeight = 0.625f; // 10/16
// Targets narrower than this ratio, i.e. 16:10, get the letterbox band.
constexpr float kScreenAspect = 1.6f;
// Targets narrower than 3:2 are cleared to black before the picture is drawn.
constexpr float kClearAspect = 1.5f;

// One vertex of the film quad as a screen position with rhw, then its texture coordinate; its size
// is the stride passed to DrawPrimitiveUP.
struct ScreenVertex {
    float x, y, z, rhw, u, v;
};

// The sampler states of stage 0 the film quad sets, kept in this order.
constexpr u32 kFilmSamplerStates[6] = {gfx::kSampMinFilter, gfx::kSampMagFilter,
                                       gfx::kSampMipFilter, gfx::kSampAddressU,
                                       gfx::kSampAddressV,  gfx::kSampBorderColor};
// A video's frame has no smaller levels to filter between.
constexpr u32 kFilmSamplerValues[6] = {gfx::kFilterLinear,  gfx::kFilterLinear,  gfx::kFilterNone,
                                       gfx::kAddressBorder, gfx::kAddressBorder, 0xFFFFFFFFu};

} // namespace

// Example for 1024x768 with letterbox: the ratio is 1.33, so clear is set; the band is 640 high
// with top 64; the insets are 256 across and 160 down. The result is left 255.5, right 767.5, top
// 223.5 and bottom 543.5, a 512x320 picture. At 1920x1080 the ratio of 1.78 needs no band and no
// clear.
FilmQuad FilmQuadLayout(i32 width, i32 height, bool letterbox) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A zero or negative height counts as exactly 16:10, so the layout gets no band and no clear.
    const float ratio = height > 0 ? w / h : kScreenAspect;
    FilmQuad quad;
    quad.clear = letterbox && ratio < kClearAspect;
    float top = 0.0f;
    float band = h;
    if (letterbox && ratio < kScreenAspect) {
        band = w * kBandHeight;
        top = (h - band) / 2.0f;
    }
    const float across = FilmQuad::kInset * w;
    const float down = FilmQuad::kInset * band;
    quad.left = across - 0.5f;
    quad.right = w - across - 0.5f;
    quad.top = top + down - 0.5f;
    quad.bottom = top + band - down - 0.5f;
    return quad;
}

FilmAndVideo::FilmAndVideo(MessageHandler& sender, RendererResources& resources)
    : m_sender(sender), m_resources(resources) {}

FilmAndVideo::~FilmAndVideo() = default;

void FilmAndVideo::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "films";
    // The stop handlers end the video and clear the flag so Update stops polling it. Unlike a
    // video that runs to its end, they send none of the sequence's closing messages.
    table.Add(MSG_GRAPHICS_PLAY_FILM_LEAD, kPart, [this](BaseMessage&, u32) { PlayFilmLeader(); });
    table.Add(MSG_GRAPHICS_STOP_FILM_LEAD, kPart, [this](BaseMessage&, u32) {
        EndVideo(kFilmLeaderVideo);
        m_film_leader_playing = false;
    });
    table.Add(MSG_GRAPHICS_PLAY_CREDITS, kPart, [this](BaseMessage&, u32) { PlayCredits(); });
    table.Add(MSG_GRAPHICS_STOP_CREDITS, kPart, [this](BaseMessage&, u32) {
        EndVideo(kCreditsVideo);
        m_credits_playing = false;
    });
}

void FilmAndVideo::CreateOverlays(SpriteBatch& batch, i32 screenHeight) {
    // A second call replaces the earlier overlays and frees them.
    m_film_dust = std::make_unique<FilmDust>(&m_resources, &batch);
    m_film_burn = std::make_unique<FilmBurn>(&m_resources, &batch);
    m_vertical_lines = std::make_unique<VerticalLines>(&m_resources, &batch, screenHeight);
}

void FilmAndVideo::Resize(i32 screenHeight) {
    if (m_vertical_lines != nullptr) {
        m_vertical_lines->Resize(screenHeight);
    }
}

void FilmAndVideo::Post(u32 type, u32 toId) {
    // The message lives on the stack, so SendMessage must be done with it before this returns.
    BaseMessage message(type);
    m_sender.SendMessage(&message, toId);
}

void FilmAndVideo::PlayFilmLeader() {
    // The menu is disabled here and re-enabled only when UpdateFilmLeader sees the video end.
    Post(MSG_LEVEL_FILM_LEAD_STARTED, HANDLER_LEVEL_STATE);
    Post(MSG_INPUT_DISABLE_MENU, HANDLER_INPUT_CONTROLS);
    StartVideo(kFilmLeaderVideo, m_resources.Device());
    m_film_leader_playing = true;
}

void FilmAndVideo::UpdateFilmLeader(float dt) {
    if (VideoRuns(kFilmLeaderVideo, dt)) {
        return;
    }
    // The video has ended or never loaded. The order is: report the end to the level state, unload
    // the video, send the graphics fade-out, then give the menu back to the input controls.
    Post(MSG_LEVEL_FILM_LEAD_ENDED, HANDLER_LEVEL_STATE);
    m_film_leader_playing = false;
    VideoManager::Instance()->Unload(kFilmLeaderVideo);
    MessageOf<MSG_GRAPHICS_FADE_OUT> fadeOut(0.0001f);
    m_sender.SendMessage(&fadeOut, HANDLER_GRAPHICS_PROCESS);
    Post(MSG_INPUT_ENABLE_MENU, HANDLER_INPUT_CONTROLS);
}

void FilmAndVideo::PlayCredits() {
    StartVideo(kCreditsVideo, m_resources.Device());
    MessageOf<MSG_GRAPHICS_FADE_IN> fadeIn(1.0f);
    m_sender.SendMessage(&fadeIn, HANDLER_GRAPHICS_PROCESS);
    // The black object and the second fade-out are both sent with the same third argument, 31.5,
    // so they go out together, while the fade-in goes at once.
    MessageOf<MSG_LEVEL_CREATE_OBJECT> black(object_type::kBlack);
    m_sender.SendMessage(&black, HANDLER_LEVEL_STATE, 31.5f);
    MessageOf<MSG_GRAPHICS_FADE_OUT> fadeOut(0.1f);
    m_sender.SendMessage(&fadeOut, HANDLER_GRAPHICS_PROCESS, 31.5f);
    m_credits_playing = true;
}

void FilmAndVideo::UpdateCredits(float dt) {
    if (VideoRuns(kCreditsVideo, dt)) {
        return;
    }
    // Once the credits video is gone, the game is asked to switch to the "Menu" state, with 0.1 as
    // the send argument.
    m_credits_playing = false;
    VideoManager::Instance()->Unload(kCreditsVideo);
    MessageOf<MSG_GAME_SWITCH_STATE> menu("Menu");
    m_sender.SendMessage(&menu, HANDLER_GAME, 0.1f);
}

void FilmAndVideo::Update(float dt, float realDt, const InputState& input) {
    // The overlays run on the real frame time; the videos run on dt.
    UpdateFilmEffects(realDt, input);
    if (m_film_leader_playing) {
        UpdateFilmLeader(dt);
    }
    if (m_credits_playing) {
        UpdateCredits(dt);
    }
    // The film leader and the credits advance every video themselves.
    if (!m_film_leader_playing && !m_credits_playing) {
        VideoManager::Instance()->Update(dt);
    }
}

void FilmAndVideo::UpdateFilmEffects(float realDt, const InputState& input) {
    // Pressing B during a burn restarts it, as Start resets its time.
    if (key_state::Pressed(input, input::key::B) && m_film_burn != nullptr) {
        m_film_burn->Start();
    }
    if (m_film_dust != nullptr && g_render_settings.m_editor_off_dust) {
        m_film_dust->Update(realDt);
    }
    if (m_vertical_lines != nullptr && g_render_settings.m_editor_off) {
        // The back buffer width is passed every frame, so the lines follow a change of width
        // without a call to Resize.
        m_vertical_lines->Update(realDt, m_resources.Device()->BackBufferWidth());
    }
    // The burn updates without any setting check; while inactive, its own Update only resets the
    // step timer.
    if (m_film_burn != nullptr) {
        m_film_burn->Update(realDt);
    }
}

void FilmAndVideo::HandleLogoVideoKey(const InputState& input) {
    if (!key_state::Pressed(input, input::key::V)) {
        return;
    }
    VideoManager* videos = VideoManager::Instance();
    // Holding Left Alt unloads the video whether or not it was loaded. Without Alt, the first
    // press loads and starts it and later presses toggle it.
    if (key_state::Down(input, input::key::LeftAlt)) {
        videos->Stop(VideoManager::kLogoVideo);
        videos->Unload(VideoManager::kLogoVideo);
        m_logo_video_loaded = false;
    } else if (!m_logo_video_loaded) {
        videos->Load(VideoManager::kLogoVideo, m_resources.Device());
        videos->Restart(VideoManager::kLogoVideo);
        m_logo_video_loaded = true;
    } else {
        videos->ToggleLogoVideo();
    }
}

void FilmAndVideo::RenderFilmVideoQuad(bool letterbox, bool deferred) {
    gfx::Device* device = m_resources.Device();
    // Nothing is drawn, not even the black clear, unless a film sequence is playing.
    if (device == nullptr || !FilmPlaying()) {
        return;
    }
    const FilmQuad layout =
        FilmQuadLayout(device->BackBufferWidth(), device->BackBufferHeight(), letterbox);
    // The clear comes before the frame check, so the bars are black even before the video's first
    // frame exists.
    if (layout.clear) {
        device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000u,
                      1.0f, 0);
    }
    // When both sequences are flagged, the film leader's frame is shown.
    gfx::Texture* frame = VideoManager::Instance()->GetTexture(
        m_film_leader_playing ? kFilmLeaderVideo : kCreditsVideo);
    if (frame == nullptr) {
        return;
    }
    // The current values are read from the cache before anything is set, so the restore at the end
    // puts back exactly what the caller had.
    const u32 blend = RenderStateCache::Get(*device, gfx::kRsAlphaBlendEnable);
    const u32 test = RenderStateCache::Get(*device, gfx::kRsAlphaTestEnable);
    const u32 cull = RenderStateCache::Get(*device, gfx::kRsCullMode);
    const u32 depth = RenderStateCache::Get(*device, gfx::kRsZEnable);
    u32 samplers[6];
    for (u32 k = 0; k < 6; ++k) {
        samplers[k] = RenderStateCache::GetSampler(*device, 0, kFilmSamplerStates[k]);
        RenderStateCache::SetSampler(*device, 0, kFilmSamplerStates[k], kFilmSamplerValues[k]);
    }
    RenderStateCache::Set(*device, gfx::kRsAlphaBlendEnable, 0);
    RenderStateCache::Set(*device, gfx::kRsAlphaTestEnable, 0);
    RenderStateCache::Set(*device, gfx::kRsCullMode, gfx::kCullCcw);
    RenderStateCache::Set(*device, gfx::kRsZEnable, 0);
    device->SetProgram(0);
    device->SetTexture(0, frame);
    device->SetVertexLayout(gfx::VertexLayout::ScreenTexture);
    // Strip order top-left, top-right, bottom-left, bottom-right, so the two triangles cover the
    // rectangle with texture coordinates 0..1.
    const ScreenVertex quad[4] = {{layout.left, layout.top, 0.0f, 1.0f, 0.0f, 0.0f},
                                  {layout.right, layout.top, 0.0f, 1.0f, 1.0f, 0.0f},
                                  {layout.left, layout.bottom, 0.0f, 1.0f, 0.0f, 1.0f},
                                  {layout.right, layout.bottom, 0.0f, 1.0f, 1.0f, 1.0f}};
    gfx::Effect* nodepth = deferred ? m_resources.Effects().NoDepth() : nullptr;
    u32 passes = 0;
    // If the effect is missing, or its technique or Begin fails, the forward draw below is used
    // instead, so a film frame is still drawn.
    if (nodepth != nullptr && nodepth->SetTechnique("NoDepthDeferredTech") &&
        nodepth->Begin(&passes, 0)) {
        nodepth->BeginPass(0);
        device->SetVertexLayout(gfx::VertexLayout::ScreenTexture);
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex));
        nodepth->EndPass();
        nodepth->End();
    } else {
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex));
    }
    // Unbinding the frame texture before restoring the states means no later draw samples the
    // video by accident.
    device->SetTexture(0, nullptr);
    for (u32 k = 0; k < 6; ++k) {
        RenderStateCache::SetSampler(*device, 0, kFilmSamplerStates[k], samplers[k]);
    }
    RenderStateCache::Set(*device, gfx::kRsAlphaBlendEnable, blend);
    RenderStateCache::Set(*device, gfx::kRsAlphaTestEnable, test);
    RenderStateCache::Set(*device, gfx::kRsCullMode, cull);
    RenderStateCache::Set(*device, gfx::kRsZEnable, depth);
}

void FilmAndVideo::DrawVideoBackdrop() {
    gfx::Device* device = m_resources.Device();
    // During a film sequence the backdrop is skipped, since the film covers the screen.
    if (device == nullptr || FilmPlaying()) {
        return;
    }
    // The menu's video plays on the drive-in screen of its scene, not over it.
    if (VideoManager::Instance()->GetTexture(VideoManager::kLogoVideo) != nullptr) {
        DrawVideoQuad(*device, VideoManager::kLogoVideo);
    }
}

void FilmAndVideo::RenderScratchLines(float shade) {
    // This uses the same setting check as the lines' Update, so lines that are not updated are not
    // drawn either.
    if (m_vertical_lines != nullptr && g_render_settings.m_editor_off) {
        m_vertical_lines->Draw(shade);
    }
}

void FilmAndVideo::RenderFilmEffects() {
    if (m_film_dust != nullptr && g_render_settings.m_editor_off_dust) {
        m_film_dust->Render();
    }
    // The burn is drawn without a setting check; once it ends, its sprites are hidden.
    if (m_film_burn != nullptr) {
        m_film_burn->Render();
    }
}

// After this, every overlay pointer is null, so Resize, Update and the render calls do nothing
// until CreateOverlays runs again.
void FilmAndVideo::Release() {
    m_film_dust.reset();
    m_film_burn.reset();
    m_vertical_lines.reset();
}
