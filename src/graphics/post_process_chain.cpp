/*
 * Composes the picture after the scene. The scene is drawn into the first of two screen-sized
 * targets. Compose then fills the shared frame, runs the bloom, passes the image through each
 * running effect by alternating between the two targets, and lays the result on the back buffer
 * through the grain effect, with letterbox, film jitter and colour fade. Exposure and colour fades
 * advance once a frame in PrepareFrame. The order of m_effects matters: the loops leave out the
 * last, the grain, and fold the blurs into the final pass by their indices. Device loss releases
 * the targets and the bloom; reset remakes the targets, and the bloom returns at the next Compose.
 */
#include "graphics/post_process_chain.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/asset_paths.h"
#include "graphics/effect_loader.h"
#include "graphics/hdr_bloom.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/texture.h"
#include "platform/input/keys.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"

namespace {

constexpr f32 kFilmFrame = 0.041666668f; // 1/24 s
constexpr f32 kLetterboxClearAspect = 1.5f;
constexpr f32 kBandHeight = 0.625f; // 10/16

} // namespace

// --- exposure fades ---

void ExposureFade::BeginFadeIn(f32 target, f32 duration) {
    // Read now, so a fresh fade starts from the exposure in force.
    const f32 now = GetExposure();
    if (m_fade_out) {
        // Continue from the brightness the fade-out has reached: the point of the new fade
        // whose exposure is the current one. Fading back to where the fade-out started, that
        // is the mirrored point of the old fade.
        f32 f = m_duration > 0.0f ? 1.0f - m_time / m_duration : 0.0f;
        if (target != m_base) {
            // Example: base 1, new target 3 and exposure 2 give f = 0.5, so the fade-in starts
            // halfway through its duration and Update yields 1 + 2 x 0.5 = 2, with no jump.
            f = (now - m_base) / (target - m_base);
        }
        m_time = std::clamp(f, 0.0f, 1.0f) * duration;
        m_fade_out = false;
    } else {
        // Otherwise the fade starts from the current exposure, which a later fade-out returns to.
        m_base = now;
        m_time = 0.0f;
    }
    m_fade_in = true;
    m_target = target;
    m_duration = duration;
    // m_holding stays set from here until a fade-out finishes or CancelDelayedFade runs.
    m_holding = true;
}

void ExposureFade::StartExposureFade(const std::vector<f32>& parameters) {
    // A running fade-in is not interrupted; the request is dropped.
    if (m_fade_in) {
        return;
    }
    m_parameters = parameters;
    // Padded with zeros to four values: target, fade-in time, delay, fade-out time. Example: {2,
    // 1} fades in to 2 over 1 s; on the frame after it ends, the zero delay runs out, and the next
    // frame snaps back to the base.
    m_parameters.resize(std::max<std::size_t>(m_parameters.size(), 4), 0.0f);
    BeginFadeIn(m_parameters[0], m_parameters[1]);
    m_delayed_fade_out = true;
    m_delay = m_parameters[2];
}

void ExposureFade::FadeExposureIn(f32 target, f32 duration) {
    if (m_fade_in) {
        return;
    }
    BeginFadeIn(target, duration);
}

void ExposureFade::FadeExposureOut(f32 duration) {
    // Nothing was faded in: there is nothing to fade back from.
    if (m_fade_out || (!m_fade_in && !m_holding)) {
        return;
    }
    if (m_fade_in) {
        // Mirrors a running fade-in so the exposure does not jump. Example: 0.5 s into a 2 s
        // fade-in, a 1 s fade-out starts at 1 - 0.5 / 2 = 0.75 s, where its exposure equals the
        // fade-in's 25% point.
        m_time = duration > 0.0f && m_duration > 0.0f ? duration - m_time / (m_duration / duration)
                                                      : 0.0f;
        m_time = std::max(m_time, 0.0f);
    } else {
        m_time = 0.0f;
    }
    m_fade_in = false;
    m_fade_out = true;
    // From the target the fade-in aimed at, back to the base it started from.
    m_start = m_target;
    m_target = m_base;
    m_duration = duration;
}

void ExposureFade::CancelDelayedFade() {
    m_delayed_fade_out = false;
    m_delay = 0.0f;
    // The exposure set with the cancel takes over.
    m_holding = false;
}

void ExposureFade::Update(f32 frameTime) {
    if (!m_fade_in && !m_fade_out) {
        if (m_delayed_fade_out) {
            m_delay -= frameTime;
            if (m_delay <= 0.0f) {
                m_delayed_fade_out = false;
                m_delay = 0.0f;
                FadeExposureOut(m_parameters.size() > 3 ? m_parameters[3] : 0.0f);
            }
        }
        return;
    }
    m_time += frameTime;
    // A duration of 0 ends the fade on its first update, before any division by it.
    if (m_time >= m_duration) {
        // The fade ends on its target, whatever the last frame's step.
        SetExposure(m_target);
        if (m_fade_out) {
            // Only the end of a fade-out gives the exposure back; a finished fade-in keeps holding
            // it.
            m_holding = false;
        }
        m_fade_in = false;
        m_fade_out = false;
        return;
    }
    const f32 f = m_time / m_duration;
    const f32 from = m_fade_in ? m_base : m_start;
    SetExposure(from + (m_target - from) * f);
}

void UpdateColourFade(f32 frameTime, f32& rate, f32& progress, f32& multiplier) {
    // A rate near 0 means no fade, and the multiplier is only clamped. The sign picks the
    // direction and the size the length in seconds. Example: rate -2 and a 0.5 s frame move
    // progress by 0.25 and the multiplier to 0.75. Once progress passes 1, rate and progress
    // return to 0.
    if (std::fabs(rate) >= 0.00001f) {
        progress += frameTime / std::fabs(rate);
        multiplier = rate <= 0.0f ? 1.0f - progress : progress;
        if (progress > 1.0f) {
            progress = 0.0f;
            rate = 0.0f;
        }
    }
    multiplier = std::clamp(multiplier, 0.0f, 1.0f);
}

void FilmJitter::Update(f32 frameTime) {
    m_timer += frameTime;
    // Catches up after a long frame: each 1/24 s tick rolls again and only the last roll stays.
    // About one tick in 200 shifts the image by 5 to 7 pixels in y for that tick; x stays 0.
    while (m_timer >= kFilmFrame) {
        m_timer -= kFilmFrame;
        m_y = crt::Rand() % 200 == 0 ? static_cast<f32>(crt::Rand() % 3) + 5.0f : 0.0f;
        m_x = 0.0f;
    }
}

// --- letterbox ---

gfx::Viewport MakeScreenViewport(i32 width, i32 height) {
    gfx::Viewport viewport{0, 0, width, height, 0.0f, 1.0f};
    // Screens narrower than kScreenAspect get a centred band of width x 10/16. Example: 1280 x
    // 1024, if 1.25 is below kScreenAspect, gives a band 800 high at y 112.
    if (height > 0 && static_cast<f32>(width) / static_cast<f32>(height) < kScreenAspect) {
        viewport.height = static_cast<i32>(std::lround(static_cast<f32>(width) * kBandHeight));
        viewport.y = (height - viewport.height) / 2;
    }
    return viewport;
}

FinalQuad MakeFinalQuad(i32 width, i32 height, f32 offsetX, f32 offsetY, bool letterbox) {
    const f32 w = static_cast<f32>(width);
    const f32 h = static_cast<f32>(height);
    // A zero height counts as kScreenAspect: no division by zero and no band.
    const f32 ratio = height > 0 ? w / h : kScreenAspect;
    FinalQuad quad;
    quad.clear = letterbox && ratio < kLetterboxClearAspect;
    // Edges sit half a pixel before the pixel grid, so texel centres fall on pixel centres.
    f32 top = -0.5f;
    f32 bottom = h - 0.5f;
    if (letterbox && ratio < kScreenAspect) {
        // Example: at 1280 x 1024 with the band, bar = (1024 - 800) / 2 = 112, so the quad runs
        // from 112.5 to 911 and the bars keep what the clear left.
        const f32 bar = (h - w * kBandHeight) / 2.0f;
        top = bar + 0.5f;
        bottom = h - bar - 1.0f;
    }
    const f32 left = -0.5f + offsetX;
    const f32 right = w - 0.5f + offsetX;
    top += offsetY;
    bottom += offsetY;
    quad.vertices[0] = {left, top, 0.0f, 1.0f, 0.0f, 0.0f};
    quad.vertices[1] = {right, top, 0.0f, 1.0f, 1.0f, 0.0f};
    quad.vertices[2] = {left, bottom, 0.0f, 1.0f, 0.0f, 1.0f};
    quad.vertices[3] = {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f};
    return quad;
}

i32 ChainTargetFor(i32 source) {
    // Target 0 leads to 1, target 1 leads to 0, and -1 (the bloom's or the deferred path's image)
    // leads to 1, so a pass never writes the texture it reads.
    return source == 1 ? 0 : 1;
}

// --- the chain ---

namespace {

// A post effect that cannot be read is left out; its pass is skipped.
std::unique_ptr<gfx::Effect> Load(gfx::Device& device, const char* file, const char* package) {
    return LoadSkippableEffect(&device, file, package);
}

std::unique_ptr<RenderTargetDesc> ScreenTarget(gfx::Device& device) {
    // Both chain targets share the back buffer's size and carry the letterbox viewport.
    const i32 width = device.BackBufferWidth();
    const i32 height = device.BackBufferHeight();
    auto target = std::make_unique<RenderTargetDesc>(
        &device, static_cast<u32>(width), static_cast<u32>(height), 0u, gfx::Format::RGBA8, 1,
        gfx::Format::D24S8, MakeScreenViewport(width, height), false);
    target->Create();
    return target;
}

void DrawQuadThrough(gfx::Device& device, gfx::Effect& effect, const FinalQuadVertex* quad,
                     gfx::Texture* source, bool finalPass) {
    device.SetVertexLayout(gfx::VertexLayout::ScreenTexture);
    // Ordinary passes bind the source once before the effect begins. The final pass binds it after
    // each BeginPass, together with linear min and mag filtering and no mip filtering, so these
    // hold for its draw whatever the pass set.
    if (!finalPass) {
        device.SetTexture(0, source);
    }
    u32 passes = 0;
    // If the effect cannot begin, nothing is drawn.
    if (!effect.Begin(&passes)) {
        return;
    }
    for (u32 pass = 0; pass < passes; ++pass) {
        effect.BeginPass(pass);
        if (finalPass) {
            device.SetTexture(0, source);
            RenderStateCache::SetSampler(device, 0, gfx::kSampMinFilter, gfx::kFilterLinear);
            RenderStateCache::SetSampler(device, 0, gfx::kSampMagFilter, gfx::kFilterLinear);
            RenderStateCache::SetSampler(device, 0, gfx::kSampMipFilter, gfx::kFilterNone);
        }
        // Four vertices as a strip: two triangles covering the quad.
        device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(FinalQuadVertex));
        effect.EndPass();
    }
    effect.End();
}

} // namespace

PostProcessChain::PostProcessChain(gfx::Device& device, gfx::Texture* noise, ExposureFade* fade,
                                   const char* package)
    : m_device(device), m_package(package), m_fade(fade != nullptr ? fade : &m_own_fade) {
    m_frame.width = static_cast<u32>(device.BackBufferWidth());
    m_frame.height = static_cast<u32>(device.BackBufferHeight());
    m_targets[0] = ScreenTarget(device);
    m_targets[1] = ScreenTarget(device);
    m_effects.push_back(
        std::make_unique<ThreeDee>(Load(device, asset_path::kThreeDeeEffect, package), m_frame));
    m_effects.push_back(std::make_unique<MotionBlur>(
        Load(device, asset_path::kMotionBlurEffect, package), m_frame));
    auto depthOfField = std::make_unique<DepthOfField>(
        Load(device, asset_path::kDepthOfFieldEffect, package), m_frame);
    m_depth_of_field = depthOfField.get();
    m_effects.push_back(std::move(depthOfField));
    // Vertical before horizontal. m_horizontal_blur keeps the last one made, the horizontal blur,
    // whose Mult the final pass uses for folded blurs.
    for (const char* direction : {"Vertical", "Horizontal"}) {
        const std::string name = std::string("GaussianBlur") + direction;
        auto blur = std::make_unique<GaussianBlur>(
            Load(device, asset_path::kGaussianBlurEffect, package), m_frame, name, name + "Tech");
        m_horizontal_blur = blur.get();
        m_effects.push_back(std::move(blur));
    }
    // Pushed last: Compose and RunEffects treat the last element as the final pass and leave it
    // out of their loops.
    auto grain = std::make_unique<NoiseTexture>(
        Load(device, asset_path::kNoiseTextureEffect, package), m_frame, noise);
    m_grain = grain.get();
    m_effects.push_back(std::move(grain));
    m_bloom = std::make_unique<HdrBloom>(device, package);
}

PostProcessChain::~PostProcessChain() = default;

void PostProcessChain::SetPassProbe(PassProbe probe) {
    m_probe = std::move(probe);
    if (m_bloom != nullptr) {
        // Compose also hands it to any bloom made later.
        m_bloom->SetPassProbe(m_probe);
    }
}

void PostProcessChain::BeginSceneTarget() {
    BeginOffscreenTarget(m_device, *m_targets[0]);
}

void PostProcessChain::EndSceneTarget() {
    RestoreBackBuffer(m_device, *m_targets[0]);
}

void PostProcessChain::Resize() {
    const gfx::Viewport viewport =
        MakeScreenViewport(m_device.BackBufferWidth(), m_device.BackBufferHeight());
    for (auto& target : m_targets) {
        target->ResizeToScreen(viewport);
    }
    if (m_depth_of_field != nullptr) {
        m_depth_of_field->ReselectTechnique();
    }
}

void PostProcessChain::OnLostDevice() {
    // Made again at its next use, at the new size.
    m_bloom.reset();
    for (auto& target : m_targets) {
        target->Release();
    }
    for (auto& effect : m_effects) {
        effect->OnLostDevice();
    }
}

void PostProcessChain::OnResetDevice() {
    // The frame's size is updated before the effects reset, since GaussianBlur reads it there for
    // its pixel sizes.
    m_frame.width = static_cast<u32>(m_device.BackBufferWidth());
    m_frame.height = static_cast<u32>(m_device.BackBufferHeight());
    for (auto& target : m_targets) {
        target->Create();
    }
    for (auto& effect : m_effects) {
        effect->OnResetDevice();
    }
}

void PostProcessChain::ToggleBloom() {
    m_bloom_on = !m_bloom_on;
    sys::Log() << "PostProcessChain: bloom " << (m_bloom_on ? "on" : "off");
}

void PostProcessChain::ApplyDebugKeys(const InputState* input) {
    if (input == nullptr) {
        return;
    }
    if (input->m_keys[input::key::H] == INPUT_PRESSED) {
        ToggleBloom();
    }
    if (input->m_keys[input::key::Numpad3] == INPUT_PRESSED) {
        i32& threeDee = g_render_settings.m_three_dee;
        // Numpad3 cycles the mode 1 → 0 → 2 → 1; any other value goes to 1.
        threeDee = threeDee == 1 ? 0 : threeDee == 0 ? 2 : 1;
    }
}

void PostProcessChain::Compose(const ComposeInputs& inputs) {
    ApplyDebugKeys(inputs.input);
    // A bloom dropped at device loss, or never made, is built again while bloom is on.
    if (m_bloom_on && m_bloom == nullptr) {
        m_bloom = std::make_unique<HdrBloom>(m_device, m_package);
        m_bloom->SetPassProbe(m_probe);
    }

    // Z testing and writing are switched off for the full-screen passes and restored at the end;
    // blending, alpha testing and culling keep the values set here.
    const u32 keptZWrite = RenderStateCache::Get(m_device, gfx::kRsZWriteEnable);
    const u32 keptZ = RenderStateCache::Get(m_device, gfx::kRsZEnable);
    RenderStateCache::Set(m_device, gfx::kRsZWriteEnable, 0);
    RenderStateCache::Set(m_device, gfx::kRsZEnable, 0);
    RenderStateCache::Set(m_device, gfx::kRsAlphaBlendEnable, 0);
    RenderStateCache::Set(m_device, gfx::kRsAlphaTestEnable, 0);
    RenderStateCache::Set(m_device, gfx::kRsCullMode, gfx::kCullCcw);

    PrepareFrame(inputs);
    ChainImage image;
    image.source =
        inputs.deferredResult != nullptr ? inputs.deferredResult : m_targets[0]->Texture();
    // -1 marks a source that is neither chain target; the first pass then writes target 1, and no
    // blur folds into the final pass until a pass has drawn into a target.
    image.sourceTarget = inputs.deferredResult != nullptr ? -1 : 0;

    // Each effect is asked once a frame whether it runs (the question reads its keys). The
    // grain, last, draws the image whatever it answers: off, it lays the image without grain.
    m_grain->IsEnabled();
    std::vector<bool> runs(m_effects.size(), false);
    PostProcess* first = nullptr;
    // The last effect is left out, and in film mode depth of field never runs; first is the
    // earliest effect that will run, which ApplyBloom checks for depth of field.
    for (std::size_t i = 0; i + 1 < m_effects.size(); ++i) {
        runs[i] = m_effects[i]->IsEnabled() && m_effects[i]->GetEffect() != nullptr &&
                  !(inputs.film && m_effects[i].get() == m_depth_of_field);
        if (runs[i] && first == nullptr) {
            first = m_effects[i].get();
        }
    }
    // Film mode also leaves out the bloom.
    if (!inputs.film) {
        ApplyBloom(first, image);
    }
    const NoiseTexture::Blurs blursInFinal = RunEffects(runs, image);

    m_grain->SetBlurs(blursInFinal, m_horizontal_blur->Mult());
    DrawFinal(image.source, image.colourApplied);

    RenderStateCache::Set(m_device, gfx::kRsZWriteEnable, keptZWrite);
    RenderStateCache::Set(m_device, gfx::kRsZEnable, keptZ);
}

void PostProcessChain::PrepareFrame(const ComposeInputs& inputs) {
    RenderSettings& settings = g_render_settings;
    std::copy(inputs.cameraPosition, inputs.cameraPosition + 3, m_frame.cameraPosition);
    m_frame.view = inputs.view;
    m_frame.projection = inputs.projection;
    m_frame.input = inputs.input;
    m_frame.depthTexture = inputs.depthTexture;
    m_frame.secondTexture = nullptr;
    m_frame.width = static_cast<u32>(m_device.BackBufferWidth());
    m_frame.height = static_cast<u32>(m_device.BackBufferHeight());
    m_frame.frameTime = inputs.frameTime;
    m_frame.focalDistance = settings.m_far_distance;
    m_frame.threeDee = static_cast<u32>(settings.m_three_dee);
    m_frame.motionBlurOption = settings.m_motion_blur != 0;
    // A change of the shake flag since the previous frame raises toggleRequest for this frame
    // only.
    m_frame.toggleRequest = inputs.motionBlur != m_last_shake;
    m_last_shake = inputs.motionBlur;

    // While jitter is off, the offsets keep their last values.
    if (m_jitter_on) {
        m_jitter.Update(inputs.frameTime);
        m_offset_x = m_jitter.OffsetX();
        m_offset_y = m_jitter.OffsetY();
    }
    m_fade->Update(inputs.frameTime);
    // Read before the update, which zeroes the rate when the fade completes, so the log line comes
    // once, on the frame a fade-in ends.
    const bool fadingIn = settings.m_colour_fade_rate > 0.0f;
    UpdateColourFade(inputs.frameTime, settings.m_colour_fade_rate, m_colour_progress,
                     m_colour_multiplier);
    if (fadingIn && settings.m_colour_fade_rate == 0.0f) {
        sys::LogLine("PostProcessChain: the picture has faded in");
    }
    m_frame.colourMultiplier = m_colour_multiplier;
    // A deferred result marks the frame deferred, which selects the deferred techniques and depth
    // decoding.
    m_frame.deferred = inputs.deferredResult != nullptr;
}

void PostProcessChain::ApplyBloom(const PostProcess* first, ChainImage& image) {
    if (!m_bloom_on || m_bloom == nullptr) {
        return;
    }
    // The settings' exposure applies except while a fade holds it.
    if (!m_fade->HoldsExposure()) {
        SetExposure(g_render_settings.m_exposure);
    }
    // Depth of field, when it comes first, adds the glow and tone-maps as it reads the scene,
    // which spares the bloom's own full-screen pass.
    if (first != nullptr && first == m_depth_of_field) {
        image.glow = m_bloom->RenderGlow(image.source);
    }
    // Without a glow (depth of field is not first, or RenderGlow gave none), the bloom draws its
    // own full pass, whose output is not a chain target.
    if (image.glow == nullptr) {
        image.source = m_bloom->Render(image.source);
        image.sourceTarget = -1;
    }
}

NoiseTexture::Blurs PostProcessChain::RunEffects(const std::vector<bool>& runs, ChainImage& image) {
    // The blurs, last in the loop, are done by the final pass as it reads the image (a
    // full-screen pass fewer for each) when that pass lays one of the chain's targets pixel for
    // pixel (no letterbox).
    const i32 width = m_device.BackBufferWidth();
    const i32 height = m_device.BackBufferHeight();
    // No folding into a letterboxed final quad, or when the grain has no effect.
    const bool pixelForPixel =
        MakeScreenViewport(width, height).height == height && m_grain->GetEffect() != nullptr;
    NoiseTexture::Blurs blursInFinal = NoiseTexture::Blurs::None;
    for (std::size_t i = 0; i + 1 < m_effects.size(); ++i) {
        if (!runs[i]) {
            continue;
        }
        // The targets follow the back buffer's size only when the device is reset.
        const bool sameSize = image.source != nullptr && image.source->Width() == width &&
                              image.source->Height() == height;
        // Folding also needs a chain target as the source; the bloom's image and the deferred
        // result make the blurs run as passes.
        const bool foldable = pixelForPixel && sameSize && image.sourceTarget >= 0;
        // The horizontal blur folds alone when the vertical one ran as a pass or did not run.
        if (foldable && i == kLastBlur) {
            blursInFinal = NoiseTexture::Blurs::Horizontal;
            continue;
        }
        // Both fold only when the horizontal blur runs too; the loop stops here.
        if (foldable && i == kLastBlur - 1 && runs[kLastBlur]) {
            blursInFinal = NoiseTexture::Blurs::Both;
            // The film's scratches go onto the image before the blurs, as without the fold
            // they go onto it between them.
            if (m_overlay) {
                // The render target in force is kept and put back after the overlay draws into the
                // current image.
                gfx::Surface* const kept = m_device.GetRenderTarget(0);
                m_device.SetRenderTarget(0, m_targets[image.sourceTarget]->Surface());
                // The scratches take the fade now only if the image already has it; otherwise the
                // final pass's color_mult fades both together.
                m_overlay(image.colourApplied ? m_colour_multiplier : 1.0f);
                m_device.SetRenderTarget(0, kept);
            }
            break;
        }
        RunEffect(*m_effects[i], image);
    }
    return blursInFinal;
}

void PostProcessChain::RunEffect(PostProcess& effect, ChainImage& image) {
    const i32 targetIndex = ChainTargetFor(image.sourceTarget);
    RenderTargetDesc& target = *m_targets[targetIndex];
    BeginOffscreenTarget(m_device, target);
    // Parameters come first: DepthOfField's SetParameters may set its own technique, which the
    // tone-mapped technique then replaces for this draw.
    effect.SetParameters(&m_device);
    const bool toneMaps = image.glow != nullptr && &effect == m_depth_of_field;
    if (toneMaps) {
        BeginToneMappedDepthOfField(image.glow);
    }
    // A full quad: the letterbox is for the back buffer only.
    const FinalQuad full =
        MakeFinalQuad(m_device.BackBufferWidth(), m_device.BackBufferHeight(), 0.0f, 0.0f, false);
    DrawQuadThrough(m_device, *effect.GetEffect(), full.vertices, image.source, false);
    if (toneMaps) {
        EndToneMappedDepthOfField();
    }
    // Once any pass applies the multiplier, it counts as applied for the rest of the chain.
    image.colourApplied = image.colourApplied || effect.AppliesColourMultiplier();
    if (effect.Name() == "GaussianBlurVertical" && m_overlay) {
        m_overlay(image.colourApplied ? m_colour_multiplier : 1.0f);
    }
    // Nothing of this pass stays bound as a source of the next one's target.
    for (u32 stage = 0; stage < 3; ++stage) {
        // Stages 0 to 2 cover the source and the stage textures that SetParameters binds.
        m_device.SetTexture(stage, nullptr);
    }
    RestoreBackBuffer(m_device, target);
    MarkPass(m_probe, effect.Name().c_str());
    image.source = target.Texture();
    image.sourceTarget = targetIndex;
}

void PostProcessChain::BeginToneMappedDepthOfField(gfx::Texture* glow) {
    gfx::Effect& effect = *m_depth_of_field->GetEffect();
    // The glow is read on kGlowStage with clamped addressing and linear filtering, together with
    // the current exposure and the bloom stage's scale.
    effect.SetTechnique(kToneMappedDepthOfField);
    effect.SetFloat("fExposure", GetExposure());
    effect.SetFloat("fGaussianScalar", m_bloom->Stage().GetScale());
    m_device.SetTexture(kGlowStage, glow);
    RenderStateCache::SetSampler(m_device, kGlowStage, gfx::kSampAddressU, gfx::kAddressClamp);
    RenderStateCache::SetSampler(m_device, kGlowStage, gfx::kSampAddressV, gfx::kAddressClamp);
    RenderStateCache::SetSampler(m_device, kGlowStage, gfx::kSampMinFilter, gfx::kFilterLinear);
    RenderStateCache::SetSampler(m_device, kGlowStage, gfx::kSampMagFilter, gfx::kFilterLinear);
}

void PostProcessChain::EndToneMappedDepthOfField() {
    m_device.SetTexture(kGlowStage, nullptr);
    // Puts back the plain technique for this frame's path, since SetParameters sets it again only
    // on a change of path or after a reselect.
    m_depth_of_field->GetEffect()->SetTechnique(m_frame.deferred ? "DepthOfFieldDeferredTech"
                                                                 : "DepthOfFieldTech");
}

void PostProcessChain::DrawFinal(gfx::Texture* source, bool colourApplied) {
    const FinalQuad quad = MakeFinalQuad(m_device.BackBufferWidth(), m_device.BackBufferHeight(),
                                         m_offset_x, m_offset_y);
    if (quad.clear) {
        // Clears the letterbox bars to opaque black before the quad is laid over the band.
        m_device.Clear(gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
    }
    PostProcess& last = *m_effects.back();
    gfx::Effect* effect = last.GetEffect();
    // Without a grain effect the back buffer gets only the clear.
    if (effect == nullptr) {
        return;
    }
    last.SetParameters(&m_device);
    // A fade that no effect of the loop applied is applied here, and only then.
    effect->SetFloat("color_mult", colourApplied ? 1.0f : m_colour_multiplier);
    DrawQuadThrough(m_device, *effect, quad.vertices, source, true);
    MarkPass(m_probe, last.Name().c_str());
    // Stage 0 held the source and stage 1 the grain texture; both are unbound so neither stays
    // bound.
    m_device.SetTexture(0, nullptr);
    m_device.SetTexture(1, nullptr);
}
