// One frame of the renderer, step by step: the time steps, the scene update (particles,
// lights, lasers, components, camera, culling), and the drawing of the frame in its path.

#include "graphics/frame_renderer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/worker_pool.h"
#include "game/player_info.h"
#include "graphics/debug_keys.h"
#include "graphics/film_and_video.h"
#include "graphics/final_composition.h"
#include "graphics/gbuffer.h"
#include "graphics/graphic_component.h"
#include "graphics/graphics_message_table.h"
#include "graphics/laser_beams.h"
#include "graphics/object_effects.h"
#include "graphics/particle_drawing.h"
#include "graphics/particle_system_manager.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "graphics/render_target_desc.h"
#include "graphics/renderer_input.h"
#include "graphics/renderer_resources.h"
#include "graphics/screen_sprites.h"
#include "graphics/shadow_maps.h"
#include "graphics/sky.h"
#include "graphics/texture_cache.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/system/log.h"
#include "platform/system/message_box.h"

namespace {

constexpr float kMaxRealDt = 0.25f;

// Writes the seconds between its making and its end into a frame timing.
class StepTimer {
  public:
    explicit StepTimer(double& seconds)
        : m_seconds(seconds), m_start(std::chrono::steady_clock::now()) {}
    ~StepTimer() {
        m_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

  private:
    double& m_seconds;
    std::chrono::steady_clock::time_point m_start;
};

void ReportSkyError(const std::string& text) {
    sys::ShowMessageBox("", text, sys::MessageBoxIcon::Error);
}

} // namespace

FrameRenderer::FrameRenderer(const Parts& parts)
    : m_resources(parts.m_resources), m_input(parts.m_input), m_scene(parts.m_scene),
      m_post(parts.m_post), m_particles(parts.m_particles), m_films(parts.m_films),
      m_screen(parts.m_screen), m_lasers(parts.m_lasers), m_debug(parts.m_debug),
      m_last_frame(sys::GameSeconds()) {}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "frame";
    table.Add(MSG_GRAPHICS_MOTION_BLUR, kPart, [this](BaseMessage& message, u32) {
        StartTimer(m_motion_blur_timer, m_motion_blur_asked,
                   ValueFor<MSG_GRAPHICS_MOTION_BLUR>(message, 0.0f), "motion blur");
    });
    table.Add(MSG_GRAPHICS_RANDOM_CAMERA_SHAKE, kPart, [this](BaseMessage& message, u32) {
        StartTimer(m_camera_shake_timer, m_camera_shake_asked,
                   ValueFor<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(message, 0.0f), "camera shake");
    });
}

void FrameRenderer::StartTimer(float& timer, float& asked, float seconds, const char* what) {
    // Senders repeat the message every frame of an effect: only a start, or another sender's
    // length taking over a running one, is worth a line.
    if (seconds > 0.0f && (timer <= 0.0f || seconds != asked)) {
        sys::Log() << "FrameRenderer: " << what << " for " << seconds << " s";
    }
    asked = seconds;
    timer = seconds;
}

const InputState& FrameRenderer::Input() const {
    return m_input.GraphicsInput();
}

const std::vector<GraphicComponent*>& FrameRenderer::Components() const {
    return m_scene.GraphicComponents();
}

void FrameRenderer::CreateCamera() {
    m_render_camera = RenderCamera(kFieldOfView);
}

void FrameRenderer::CreateSky() {
    if (m_device == nullptr) {
        return;
    }
    m_sky =
        Sky::Create(*m_device, LoadCubeTextureFromPackage(asset_path::kArtPackage), ReportSkyError);
}

void FrameRenderer::OnLostDevice() {
    if (m_shadow_maps != nullptr) {
        m_shadow_maps->OnLostDevice();
    }
    if (m_gbuffer != nullptr) {
        m_gbuffer->ReleaseTargets();
    }
}

void FrameRenderer::Release() {
    m_gbuffer.reset();
    m_shadow_maps.reset();
    m_sky.reset();
}

void FrameRenderer::ForgetComponent(const Component* component) {
    for (std::vector<GraphicComponent*>* list : {&m_visible, &m_no_shadow, &m_park}) {
        list->erase(std::remove(list->begin(), list->end(), component), list->end());
    }
}

void FrameRenderer::BeginFrame(float dt) {
    // The game's clock: the wall's, or under the fixed step the frames' game time, so the film
    // effects that run on while play is paused go at the same pace.
    const double now = sys::GameSeconds();
    m_real_dt = std::min(kMaxRealDt, static_cast<float>(now - m_last_frame));
    m_frame_dt = dt;
    m_last_frame = now;

    const bool blurred = m_motion_blur_running;
    m_motion_blur_timer -= dt;
    m_motion_blur_running = m_motion_blur_timer > 0.0f;
    if (blurred && !m_motion_blur_running) {
        sys::LogLine("FrameRenderer: motion blur ends");
    }
    m_camera_shake_timer -= dt;
    // While the game's clock stands (the pause screen) the blur and the shake of the moment of
    // play wait with it, undrawn: drawn, they jittered and blurred the pause screen for as
    // long as it stayed up, the blur's pass in every frame. They go on when play does.
    const bool running = dt > 0.0f;
    m_motion_blur_active = running && m_motion_blur_running;
    m_camera_shake_active = running && m_camera_shake_timer > 0.0f;
}

void FrameRenderer::UpdateScene(float dt, bool filmPlaying) {
    {
        const StepTimer timer(m_timings.m_particles);
        m_particles.SetCamera(&m_render_camera.m_eye.x, m_render_camera.m_view.m);
        m_particles.Update(dt, filmPlaying);
    }
    const float fogRange = g_render_settings.m_fog_range;
    m_scene.Lights().Update(dt, Input(), [this, fogRange](Light& light) {
        return IsLightVisible(m_render_camera, light, fogRange);
    });
    m_particles.HandleEffectKeys(Input());
    m_lasers.Advance(dt, [](const char* name, const Vector& position) {
        ParticleSystemManager::Instance()->CreateParticleSystem(name, &position);
    });
    m_scene.FadingQuadGroups().Update(dt);
    {
        const StepTimer timer(m_timings.m_component_update);
        m_scene.UpdateComponentsParallel(dt);
        m_scene.AdvanceAnimations(dt);
    }
    {
        const StepTimer timer(m_timings.m_skinning);
        m_scene.UpdateSkinning(dt);
    }
    UpdateCamera(dt);

    m_render_camera.m_aspect = kAspectRatio;
    if (!filmPlaying) {
        const StepTimer timer(m_timings.m_culling);
        BuildDrawLists(dt);
    } else {
        m_visible.clear();
    }
    if (m_visible.empty()) {
        m_render_camera.ResetDepthRange();
    } else {
        m_render_camera.FitDepthRange(DepthFitBoxes());
    }
    m_render_camera.ExtractPlanes(m_render_camera.m_view, m_render_camera.m_projection);
}

void FrameRenderer::UpdateCamera(float dt) {
    if (m_input.IsFreeCamera()) {
        const InputState input = Input();
        m_render_camera.UpdateFreeFly(input, dt);
        return;
    }
    // The player camera record carries the point looked at and the eye.
    if (const PlayerInfo* info = m_input.PlayerCamera()) {
        m_render_camera.SetPose(info->m_eye, info->m_target);
    }
    // The shake shakes hard; the motion blur alone only jitters the view up and down, which
    // gives the blur its movement to smear.
    if (m_camera_shake_active) {
        m_render_camera.ShakeRandom(dt);
    } else if (m_motion_blur_active) {
        m_render_camera.ShakeJitter(dt);
    }
}

void FrameRenderer::RenderSkyDepthBuffer(const Float4x4& viewProjection) {
    RenderTargetDesc* target = m_resources.Effects().DepthTarget();
    if (target == nullptr || m_sky == nullptr) {
        return;
    }
    BeginOffscreenTarget(*m_device, *target);
    // The sky lies at the far plane and writes no depth: after the objects it shades only the
    // pixels they left, not the whole screen under them.
    RenderDepthObjects(viewProjection);
    m_sky->RenderDeferred(viewProjection, m_render_camera.m_eye, Sky::kDepthTechnique, 1.0f);
    RestoreBackBuffer(*m_device, *target);
}

void FrameRenderer::SetPassProbe(PassProbe probe) {
    m_probe = std::move(probe);
    m_post.SetPassProbe(m_probe);
}

void FrameRenderer::DrawFrame(bool filmPlaying, bool firstFrame, bool windowed) {
    const RenderSettings& settings = g_render_settings;
    gfx::Device& device = *m_device;
    MarkPass(m_probe, "scene update");
    device.SetBackBufferTarget();
    device.Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000u, 1.0f, 0);

    const Float4x4& view = m_render_camera.OrthonormalizeUp();
    device.SetTransform(gfx::TransformKind::View, view.m);
    const Float4x4 viewProjection = view * m_render_camera.m_projection;
    // Without its targets the deferred path cannot draw: the forward path stands in.
    const bool forward = !settings.m_deferred || !DeferredReady();
    if (forward && settings.m_editor_off) {
        RenderSkyDepthBuffer(viewProjection);
        MarkPass(m_probe, "depth image");
    }
    device.SetTransform(gfx::TransformKind::Projection, m_render_camera.m_projection.m);
    if (settings.m_shadows && !filmPlaying && settings.m_scene_update) {
        RenderShadowMaps();
        MarkPass(m_probe, "shadow maps");
    }
    if (!forward) {
        BindGBuffer();
    }

    // The forward path draws its scene into the chain's target when the chain composes it.
    PostProcessChain* chain = m_post.Chain();
    const bool throughChain = forward && chain != nullptr && settings.m_editor_off;
    if (throughChain) {
        chain->BeginSceneTarget();
        device.Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000u, 1.0f,
                     0);
    }
    if (m_sky != nullptr && !filmPlaying && forward) {
        m_sky->Render(viewProjection, m_render_camera.m_eye);
        MarkPass(m_probe, "sky");
    }
    if (!filmPlaying && settings.m_scene_update) {
        // The sun's values reach the object effects here, so a turn or a change of
        // intensity shows at once.
        SetObjectTechniques();
        RenderObjectLists();
        MarkPass(m_probe, "objects");
    }
    if (forward) {
        // Into the scene the chain composes, or (the editor's frame) onto the back buffer,
        // where the film lies in the 16:10 band itself.
        if (filmPlaying) {
            m_films.RenderFilmVideoQuad(!throughChain, false);
        } else {
            m_particles.Render(&m_render_camera.m_eye.x, view.m, m_render_camera.m_projection.m,
                               filmPlaying);
            MarkPass(m_probe, "particles");
        }
        m_films.RenderFilmEffects();
        if (!filmPlaying) {
            DrawForwardOverlays();
        }
    }

    if (throughChain) {
        chain->EndSceneTarget();
        device.SetBackBufferTarget();
        ComposeFinalImage(nullptr, nullptr, filmPlaying);
    }
    if (!forward) {
        FinishDeferredFrame(filmPlaying);
    }
    device.SetBackBufferTarget();
    if (!filmPlaying) {
        m_films.DrawVideoBackdrop();
    }
    if (settings.m_scene_update) {
        m_screen.DrawSprites();
    }
    m_screen.DrawStatusText(device, windowed);
    if (firstFrame) {
        device.Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
    }
    MarkPass(m_probe, "overlays");
    device.Present();
    MarkPass(m_probe, "present");
}

void FrameRenderer::ComposeFinalImage(gfx::Texture* deferredResult, gfx::Texture* sceneDepth,
                                      bool film) {
    PostProcessChain* chain = m_post.Chain();
    if (m_device == nullptr || chain == nullptr) {
        return;
    }
    ComposeInputs inputs;
    inputs.input = &Input();
    inputs.depthTexture = sceneDepth;
    const RenderTargetDesc* depthTarget = m_resources.Effects().DepthTarget();
    if (inputs.depthTexture == nullptr && depthTarget != nullptr) {
        inputs.depthTexture = depthTarget->Texture();
    }
    inputs.deferredResult = deferredResult;
    inputs.cameraPosition[0] = m_render_camera.m_eye.x;
    inputs.cameraPosition[1] = m_render_camera.m_eye.y;
    inputs.cameraPosition[2] = m_render_camera.m_eye.z;
    inputs.view = m_render_camera.m_view;
    inputs.projection = m_render_camera.m_projection;
    inputs.frameTime = m_real_dt;
    inputs.film = film;
    inputs.motionBlur = m_motion_blur_active;
    chain->Compose(inputs);
}
