// The sun's shadow maps in both paths, and the deferred path: the G-buffer, the lighting
// passes into the light target and the light image onto the back buffer.

#include <algorithm>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "graphics/film_and_video.h"
#include "graphics/final_composition.h"
#include "graphics/frame_renderer.h"
#include "graphics/gbuffer.h"
#include "graphics/graphic_component.h"
#include "graphics/key_state.h"
#include "graphics/object_effects.h"
#include "graphics/particle_drawing.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "graphics/renderer_input.h"
#include "graphics/renderer_resources.h"
#include "graphics/screen_quad.h"
#include "graphics/shadow_maps.h"
#include "graphics/sky.h"
#include "graphics/start_error.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/texture.h"
#include "platform/input/keys.h"
#include "platform/window/window.h"

namespace {

using key_state::Pressed;

// Draws the list with the effect's first pass under the given view and projection; drawOne
// sets an object's own values and draws it.
template <class DrawOne>
void DrawListInFirstPass(gfx::Effect& effect, gfx::Device* device, const Float4x4& viewProjection,
                         const std::vector<GraphicComponent*>& list, DrawOne drawOne) {
    // Begin reports the effect's pass count, but only pass 0 is used whatever it says. If Begin
    // fails, nothing is drawn and neither EndPass nor End is called.
    u32 passes = 0;
    if (!effect.Begin(&passes, 0)) {
        return;
    }
    effect.BeginPass(0);
    // The pass keeps its defaults: inverse-transpose on, material values set, no texture override
    // and no HDR multiplier. So each drawOne sets only its own matrices, and the draw helpers set
    // the materials.
    GraphicDrawPass pass;
    pass.m_effect = &effect;
    pass.m_device = device;
    pass.m_view_projection = viewProjection;
    // Objects are drawn in list order. Breaking out on quit still reaches EndPass and End below,
    // so the effect is always closed once Begin has succeeded.
    for (GraphicComponent* c : list) {
        // A frame the game closes in draws no more objects.
        if (window::g_quit.load(std::memory_order_relaxed)) {
            break;
        }
        drawOne(*c, pass);
    }
    effect.EndPass();
    effect.End();
}

// The device stage the shadow atlas is bound to in both paths' lighting effects.
constexpr u32 kShadowStage = 0;

// The sampler states the shadow stage changes, in the order they are kept.
constexpr u32 kShadowSamplerStates[6] = {gfx::kSampMinFilter, gfx::kSampMagFilter,
                                         gfx::kSampMipFilter, gfx::kSampAddressU,
                                         gfx::kSampAddressV,  gfx::kSampBorderColor};

// Point filtering with no mip level makes each lookup read one stored texel unblended. Border
// addressing makes any coordinate outside the map read the white border colour, not an edge texel.
// These six states are exactly those in kShadowSamplerStates, so SaveShadowSamplers and
// RestoreShadowSamplers cover everything this changes.
void SetShadowSampler(gfx::Device& device, u32 stage, gfx::Texture* map) {
    device.SetTexture(stage, map);
    RenderStateCache::SetSampler(device, stage, gfx::kSampMinFilter, gfx::kFilterPoint);
    RenderStateCache::SetSampler(device, stage, gfx::kSampMagFilter, gfx::kFilterPoint);
    RenderStateCache::SetSampler(device, stage, gfx::kSampMipFilter, gfx::kFilterNone);
    RenderStateCache::SetSampler(device, stage, gfx::kSampAddressU, gfx::kAddressBorder);
    RenderStateCache::SetSampler(device, stage, gfx::kSampAddressV, gfx::kAddressBorder);
    RenderStateCache::SetSampler(device, stage, gfx::kSampBorderColor, 0xFFFFFFFFu);
}

// A pre-transformed vertex: x and y are in pixels, rhw is 1 and u and v address the texture. Its
// layout matches gfx::VertexLayout::ScreenTexture, which PresentLightTarget sets before drawing
// with it.
struct ScreenVertex {
    float x, y, z, rhw, u, v;
};

} // namespace

// The shadow maps are made first because the G-buffer is sized by their count. If the G-buffer
// targets fail, the start error is shown and the lighting effect is never loaded. The device
// stored here is the one every other method of this file uses.
void FrameRenderer::CreateDeferredResources(gfx::Device& device) {
    m_device = &device;
    m_shadow_maps = std::make_unique<ShadowMaps>(m_device, g_render_settings.m_shadow_map_size,
                                                 g_render_settings.m_shadow_split_count);
    m_shadow_maps->Create();
    m_gbuffer = std::make_unique<GBuffer>(m_device, m_shadow_maps->Count());
    if (!m_gbuffer->CreateTargets(g_render_settings.m_normal_deferred_shader_quality)) {
        ShowGraphicsStartError();
        return;
    }
    m_gbuffer->LoadLightingEffect(asset_path::kArtPackage);
}

// Either object may still be null if CreateDeferredResources has not run. A failed rebuild of the
// targets shows the same start error as at creation.
void FrameRenderer::OnResetDevice() {
    if (m_shadow_maps != nullptr) {
        m_shadow_maps->OnResetDevice();
    }
    // A new size or a new precision setting takes effect here.
    if (m_gbuffer != nullptr &&
        !m_gbuffer->CreateTargets(g_render_settings.m_normal_deferred_shader_quality)) {
        ShowGraphicsStartError();
    }
}

// False before CreateDeferredResources; otherwise it is whatever the G-buffer reports.
bool FrameRenderer::DeferredReady() const {
    return m_gbuffer != nullptr && m_gbuffer->Ready();
}

// Needs both the shadow maps and a main light. When either is missing, m_shadow_maps_ready is left
// as it was, so the sun pass keeps the previous frame's answer.
void FrameRenderer::RenderShadowMaps() {
    Light* sun = m_scene.Lights().MainLight();
    if (m_shadow_maps == nullptr || sun == nullptr) {
        return;
    }
    m_shadow_maps->Render(*sun, m_render_camera, Components(), m_level_editor_present);
    m_shadow_maps_ready = m_shadow_maps->Ready();
}

// Reads the shadow stage's six sampler states, in kShadowSamplerStates order, into
// m_saved_shadow_samplers. It must run before SetShadowSampler changes them, as
// RenderGlobalIllumination does.
void FrameRenderer::SaveShadowSamplers() {
    if (m_shadow_maps == nullptr || m_device == nullptr) {
        return;
    }
    for (u32 k = 0; k < 6; ++k) {
        m_saved_shadow_samplers[k] =
            RenderStateCache::GetSampler(*m_device, kShadowStage, kShadowSamplerStates[k]);
    }
}

// Unbinds the atlas from the shadow stage first, then writes back the saved states in the order
// they were saved. Without a prior save it writes whatever m_saved_shadow_samplers already holds.
void FrameRenderer::RestoreShadowSamplers() {
    if (m_shadow_maps == nullptr || m_device == nullptr) {
        return;
    }
    m_device->SetTexture(kShadowStage, nullptr);
    for (u32 k = 0; k < 6; ++k) {
        RenderStateCache::SetSampler(*m_device, kShadowStage, kShadowSamplerStates[k],
                                     m_saved_shadow_samplers[k]);
    }
}

// The forward path's binding saves nothing, so the sampler states it sets stay on the shadow stage
// after the pass.
void FrameRenderer::BindShadowMapsForward(gfx::Effect& effect) {
    if (m_shadow_maps == nullptr) {
        return;
    }
    m_shadow_maps->BindSplitParameters(effect);
    SetShadowSampler(*m_device, kShadowStage, m_shadow_maps->Atlas());
}

// After binding, every bound target is cleared to zero colour, depth 1 and stencil 0, ready for
// the objects to write.
void FrameRenderer::BindGBuffer() {
    if (m_gbuffer == nullptr) {
        return;
    }
    m_gbuffer->Bind();
    m_device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0x00000000u, 1.0f,
                    0);
}

// The shadow maps' split parameters and the view matrix are set on the lighting effect before the
// sun pass. Shadows count only when the setting is on and this frame's maps are ready.
void FrameRenderer::RenderShadowedLight(float dt) {
    gfx::Effect* effect = m_gbuffer != nullptr ? m_gbuffer->LightingEffect() : nullptr;
    if (effect == nullptr) {
        return;
    }
    if (m_shadow_maps != nullptr) {
        m_shadow_maps->BindSplitParameters(*effect);
    }
    effect->SetMatrix("gView", m_render_camera.m_view.m);
    const RenderSettings& settings = g_render_settings;
    RenderGlobalIllumination(dt, settings.m_shadows && m_shadow_maps_ready,
                             settings.m_light_multiplier);
}

// Precondition: the G-buffer and its lighting effect exist, which RenderShadowedLight checks
// before calling. Without scene updates or a sun, the global light values are not set again and
// the effect keeps the last ones.
void FrameRenderer::RenderGlobalIllumination(float dt, bool shadows, float multiplier) {
    gfx::Effect& effect = *m_gbuffer->LightingEffect();
    const Light* sun = m_scene.Lights().MainLight();
    if (g_render_settings.m_scene_update && sun != nullptr) {
        m_gbuffer->SetGlobalLightParameters(dt, m_render_camera.m_eye, *sun, shadows, multiplier,
                                            g_render_settings.m_fog_range);
    }
    effect.SetTechnique("GlobalIllumination");
    // Target 1 is unbound so that only the light target receives the full-screen quad.
    m_device->SetRenderTarget(1, nullptr);
    m_device->SetRenderTarget(0, m_gbuffer->LightTarget()->GetSurface());
    m_gbuffer->BindMaps(effect);
    // Saving comes before SetShadowSampler so that RestoreShadowSamplers at the end undoes exactly
    // these changes.
    SaveShadowSamplers();
    if (m_shadow_maps != nullptr) {
        SetShadowSampler(*m_device, kShadowStage, m_shadow_maps->Atlas());
    }
    u32 passes = 0;
    if (effect.Begin(&passes, 0)) {
        // The full-screen quad is drawn once for every pass the technique reports.
        for (u32 p = 0; p < passes; ++p) {
            effect.BeginPass(p);
            DrawScreenQuad(*m_device);
            effect.EndPass();
        }
        effect.End();
    }
    RestoreShadowSamplers();
}

void FrameRenderer::RenderDeferredSky() {
    // The sky lies at the far plane and writes no depth: it fills the pixels the objects left
    // in the G-buffer's depth, which the sun pass leaves alone. Without it they are black.
    m_device->SetRenderTarget(1, nullptr);
    m_device->SetRenderTarget(0, m_gbuffer->LightTarget()->GetSurface());
    const Float4x4 viewProjection = m_render_camera.m_view * m_render_camera.m_projection;
    // With no sky, or when its draw fails, the light target is cleared to opaque black
    // (0xFF000000) instead.
    if (m_sky == nullptr ||
        !m_sky->RenderDeferred(viewProjection, m_render_camera.m_eye, Sky::kDeferredTechnique,
                               g_render_settings.m_light_multiplier)) {
        m_device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
    }
}

// Draws the m_no_shadow list with the fogged effect, over the G-buffer maps bound for its reads.
// The whole pass is skipped when the list is empty or the effect or sun is missing.
void FrameRenderer::RenderFoggedObjects() {
    gfx::Effect* effect = m_resources.Effects().Fogged();
    const Light* sun = m_scene.Lights().MainLight();
    if (m_no_shadow.empty() || effect == nullptr || sun == nullptr) {
        return;
    }
    effect->SetFloatArray("gAmbientLight", &sun->m_light.m_ambient.m_r, 4);
    effect->SetFloatArray("gEyePosW", &m_render_camera.m_eye.x, 3);
    effect->SetFloat("gFogRange", g_render_settings.m_fog_range);
    m_gbuffer->BindMaps(*effect);
    // The frame's fitted projection, so the depth test against the G-buffer's depth holds.
    const Float4x4 viewProjection = m_render_camera.m_view * m_render_camera.m_projection;
    DrawListInFirstPass(*effect, m_device, viewProjection, m_no_shadow,
                        [&](GraphicComponent& c, const GraphicDrawPass& pass) {
                            // A local copy, so prefixing the centre-offset matrix for animated
                            // objects leaves the component's own world matrix untouched.
                            Float4x4 world = *c.GetWorldMatrix();
                            if (c.IsAnimated()) {
                                world = c.GetCentreOffsetMatrix() * world;
                            }
                            effect->SetMatrix("gWVP", (world * viewProjection).m);
                            effect->SetMatrix("gWorld", world.m);
                            // A static mesh draws its subsets, a skinned hierarchy its posed
                            // subsets, and any other animated object walks its frames from the
                            // root.
                            if (!c.IsAnimated()) {
                                c.DrawMeshSubsets(pass);
                            } else if (c.HasSkinnedContainers()) {
                                c.DrawSubsets(pass);
                            } else {
                                c.DrawFrame(c.GetRootFrame(), pass);
                            }
                        });
}

// Draws the m_park list with the simple effect, lit by the sun directly rather than through the
// G-buffer lighting.
void FrameRenderer::RenderSimpleObjects() {
    gfx::Effect* effect = m_resources.Effects().Simple();
    const Light* sun = m_scene.Lights().MainLight();
    if (m_park.empty() || effect == nullptr || sun == nullptr) {
        return;
    }
    const LightRecord& light = sun->m_light;
    // The effect takes the vector towards the light, so the sun's direction is negated. For
    // example, a direction of (0,-1,0) becomes (0,1,0).
    const Float3 toLight{-light.m_direction.x, -light.m_direction.y, -light.m_direction.z};
    effect->SetFloatArray("gLightVecW", &toLight.x, 3);
    effect->SetFloatArray("gDiffuseLight", &light.m_diffuse.m_r, 4);
    effect->SetFloatArray("gAmbientLight", &light.m_ambient.m_r, 4);
    effect->SetFloatArray("gLightPosW", &light.m_position.x, 3);
    effect->SetFloatArray("gEyePosW", &m_render_camera.m_eye.x, 3);
    effect->SetFloat("gFogRange", g_render_settings.m_fog_range);
    m_gbuffer->BindMaps(*effect);
    const Float4x4 viewProjection = m_render_camera.m_view * m_render_camera.m_projection;
    DrawListInFirstPass(
        *effect, m_device, viewProjection, m_park,
        [&](GraphicComponent& c, const GraphicDrawPass& pass) {
            // Only objects that cast a shadow now and are not excluded are drawn. Skipped ones add
            // nothing to the face and vertex counts.
            if (c.m_cast_shadow == 0 || c.m_excluded != 0) {
                return;
            }
            const Float4x4& world = *c.GetWorldMatrix();
            effect->SetMatrix("gWVP", (world * viewProjection).m);
            effect->SetMatrix("gWorld", world.m);
            // A world matrix with no inverse, such as one with a zero scale, gets the identity
            // instead, so the inverse-transpose is then the identity too.
            const Float4x4 inverse = Math::MatrixInverse(world).value_or(Math::MatrixIdentity());
            effect->SetMatrix("gWorldInverseTranspose", Math::MatrixTranspose(inverse).m);
            c.DrawMeshSubsets(pass);
            m_faces_drawn += c.GetFaceCount();
            m_vertices_drawn += c.GetVertexCount();
        });
}

// Returns without drawing if there is no lighting effect or BeginLocalLights fails. Once the local
// lights have begun, EndLocalLights is reached on every path, including a failed Begin.
void FrameRenderer::RenderLocalIllumination() {
    gfx::Effect* effect = m_gbuffer != nullptr ? m_gbuffer->LightingEffect() : nullptr;
    if (effect == nullptr) {
        return;
    }
    // The spheres' far sides are tested against the depth of the G-buffer's pixels (the
    // pass's states), so they go under the projection the scene was drawn with.
    const Float4x4 viewProjection = m_render_camera.m_view * m_render_camera.m_projection;
    // At one pixel a block, into the targets the sun pass reads them from.
    if (!m_gbuffer->BeginLocalLights(viewProjection, m_render_camera.m_eye)) {
        return;
    }
    MarkPass(m_probe, "local light depth");
    effect->SetTechnique("LocalIllumination");
    u32 passes = 0;
    if (!effect->Begin(&passes, 0)) {
        m_gbuffer->EndLocalLights();
        return;
    }
    const std::vector<Light*>& lights = m_scene.Lights().Lights();
    deferred::ForEachShiningVolume(
        lights, [&](const Light& light, const deferred::LightVolume& volume) {
            // Each volume has its own light record, placement and sphere values. CommitChanges
            // pushes them to the effect, which is already begun, before the passes draw its
            // sphere.
            const Float4x4 world = deferred::VolumeWorld(volume);
            effect->SetValue("light", &light.m_light, sizeof(LightRecord));
            effect->SetMatrix("gWVP", (world * viewProjection).m);
            effect->SetMatrix("gWorld", world.m);
            effect->SetFloat("distance_mod", volume.distanceMod);
            effect->SetFloatArray("sphere_center", &volume.centre.x, 3);
            effect->SetFloat("sphere_radius", volume.radius);
            effect->SetFloat("volumetric_amount", light.m_volumetric_amount);
            effect->SetBool("always_visible", light.m_always_visible);
            effect->CommitChanges();
            // Every volume is drawn in every pass of the LocalIllumination technique.
            for (u32 p = 0; p < passes; ++p) {
                effect->BeginPass(p);
                m_gbuffer->DrawSphere();
                effect->EndPass();
            }
        });
    effect->End();
    m_gbuffer->EndLocalLights();
}

void FrameRenderer::PresentLightTarget() {
    if (m_gbuffer == nullptr || m_gbuffer->LightTarget() == nullptr) {
        return;
    }
    gfx::Device& device = *m_device;
    // Blending and alpha test are turned off, counter-clockwise faces are culled and no program is
    // bound, so the light target's texels are copied straight onto the back buffer.
    RenderStateCache::Set(device, gfx::kRsAlphaBlendEnable, 0);
    RenderStateCache::Set(device, gfx::kRsAlphaTestEnable, 0);
    RenderStateCache::Set(device, gfx::kRsCullMode, gfx::kCullCcw);
    device.SetProgram(0);
    const i32 w = device.BackBufferWidth();
    const i32 h = device.BackBufferHeight();
    const deferred::PresentLayout layout = deferred::LayoutFor(w, h);
    // The layout decides whether the back buffer is cleared to opaque black first, and which rows
    // the image covers between layout.top and layout.bottom.
    if (layout.clearFirst) {
        device.Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000u, 1.0f,
                     0);
    }
    // The half-pixel shift lines texel centres up with pixel centres for pre-transformed vertices.
    // For example, a width of 1920 gives right = 1919.5, with the left edge at -0.5.
    const float right = static_cast<float>(w) - 0.5f;
    // The vertices run top-left, top-right, bottom-left, bottom-right, so the strip forms two
    // triangles that cover the band.
    const ScreenVertex quad[4] = {{-0.5f, layout.top, 0.0f, 1.0f, 0.0f, 0.0f},
                                  {right, layout.top, 0.0f, 1.0f, 1.0f, 0.0f},
                                  {-0.5f, layout.bottom, 0.0f, 1.0f, 0.0f, 1.0f},
                                  {right, layout.bottom, 0.0f, 1.0f, 1.0f, 1.0f}};
    device.SetTexture(0, m_gbuffer->LightTarget());
    device.SetVertexLayout(gfx::VertexLayout::ScreenTexture);
    device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex));
    // The light target is unbound from stage 0 after the draw.
    device.SetTexture(0, nullptr);
}

// Precondition: the G-buffer exists. During a film, the light target is cleared and then holds
// only the film's frame. Otherwise the pixel rays are set before the local, sky and sun passes
// that read them. The fogged and simple objects, light volumes and particles follow only while the
// scene updates.
void FrameRenderer::FinishDeferredFrame(bool filmPlaying) {
    const RenderSettings& settings = g_render_settings;
    m_gbuffer->RestoreBackBuffer();
    if (filmPlaying) {
        // The film's frame is the light image: composed, or laid in the 16:10 band, like a
        // lit scene.
        m_device->SetRenderTarget(0, m_gbuffer->LightTarget()->GetSurface());
        m_device->Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
        m_films.RenderFilmVideoQuad(false, true);
    } else {
        m_gbuffer->SetPixelRays(m_render_camera.m_view, m_render_camera.m_projection);
        // The local lights go first: the sun pass adds them.
        if (settings.m_scene_update) {
            RenderLocalIllumination();
            MarkPass(m_probe, "local lights");
        } else {
            m_gbuffer->ClearLocalLights();
        }
        RenderDeferredSky();
        MarkPass(m_probe, "sky");
        RenderShadowedLight(m_frame_dt);
        MarkPass(m_probe, "sun light");
        if (settings.m_scene_update) {
            RenderFoggedObjects();
            RenderSimpleObjects();
            MarkPass(m_probe, "fogged and simple");
            m_gbuffer->DrawLightVolumes(m_scene.Lights().Lights(), m_render_camera.m_projection,
                                        Pressed(Input(), input::key::I),
                                        Pressed(Input(), input::key::J));
            m_particles.Render(&m_render_camera.m_eye.x, m_render_camera.m_view.m,
                               m_render_camera.m_projection.m, filmPlaying,
                               m_gbuffer->NormalDiffuse(), m_gbuffer->PositionSpecular());
            MarkPass(m_probe, "particles");
        }
    }
    // Film effects are drawn in both cases; the forward overlays only when no film is playing.
    m_films.RenderFilmEffects();
    if (!filmPlaying) {
        DrawForwardOverlays();
    }
    m_device->SetBackBufferTarget();
    // The final image is composed only when a post-processing chain exists and the editor-off
    // setting is on. In every other case the light image is copied to the back buffer as it
    // stands.
    if (m_post.Chain() == nullptr || !settings.m_editor_off) {
        PresentLightTarget();
    } else {
        ComposeFinalImage(m_gbuffer->LightTarget(), m_gbuffer->PositionSpecular(), filmPlaying);
    }
}
