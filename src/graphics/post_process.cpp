/*
 * Sets up the full-screen effects from the shared PostFrame each frame. Each effect's IsEnabled
 * reads its toggle keys and the frame's three-dee mode. SetParameters then uploads the camera,
 * depth decoding, colour multiplier and technique choice to its effect and binds stage textures
 * through the device. ThreeDee and MotionBlur each hold a MotionBlurState that carries the
 * previous view-projection and a FrameRateScalar between frames. Their m_hold is set in IsEnabled
 * and read in SetParameters, so IsEnabled has to come first in a frame. Each method that touches
 * the effect first checks it for null, except SetDepthDecoding, whose callers check.
 */
#include "graphics/post_process.h"

#include <optional>
#include <utility>

#include "graphics/key_state.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture.h"
#include "platform/input/keys.h"
#include "platform/system/crt_rand.h"

namespace {

// The scalar is recomputed only once more than 2 s of frame time has gathered; between windows the
// last value is returned.
constexpr f32 kRateWindow = 2.0f;
constexpr f32 kPerSixtieth = 0.016666668f;
constexpr f32 kNoiseStep = 0.001953125f; // 1/512: one texel of the noise a pixel

// The disk of the depth of field, x and y in pixels.
constexpr f32 kPoissonTaps[DepthOfField::kTapCount][2] = {
    {-0.326212f, -0.405805f}, {-0.840144f, -0.07358f}, {-0.695914f, 0.457137f},
    {-0.203345f, 0.620716f},  {0.96234f, -0.194983f},  {0.473434f, -0.480026f},
    {0.519456f, 0.767022f},   {0.185461f, -0.893124f}, {0.507431f, 0.064425f},
    {0.89642f, 0.412458f},    {-0.32194f, -0.932615f}, {-0.791559f, -0.597705f}};

} // namespace

f32 FrameRateScalar::Update(f32 frameTime) {
    ++m_frames;
    m_time += frameTime;
    if (m_time > kRateWindow) {
        // Example: 60 frames over 2.05 s give 29.3 fps, and 29.3 x 1/60 makes a scalar of 0.49;
        // 130 frames over 2.1 s give 61.9 fps and 1.03, clamped to 1.
        const f32 rate = static_cast<f32>(m_frames) / m_time;
        m_frames = 0;
        m_time = 0.0f;
        m_scalar = rate * kPerSixtieth;
        if (m_scalar > 1.0f) {
            m_scalar = 1.0f;
        }
        if (m_scalar < 0.0f) {
            m_scalar = 0.0f;
        }
    }
    return m_scalar;
}

PostProcess::PostProcess(std::string name, std::unique_ptr<gfx::Effect> effect,
                         const PostFrame& frame)
    : m_name(std::move(name)), m_effect(std::move(effect)), m_frame(frame) {}

PostProcess::~PostProcess() = default;

void PostProcess::OnResetDevice() {
    if (m_effect != nullptr) {
        m_effect->OnResetDevice();
    }
}

void PostProcess::OnLostDevice() {
    if (m_effect != nullptr) {
        m_effect->OnLostDevice();
    }
}

void PostProcess::SetParameters(gfx::Device*) {}

bool PostProcess::IsEnabled() {
    return true;
}

// Without input state no key counts as pressed or held.
bool PostProcess::Pressed(u8 key) const {
    return m_frame.input != nullptr && key_state::Pressed(*m_frame.input, key);
}

bool PostProcess::Held(u8 key) const {
    return m_frame.input != nullptr && key_state::Held(*m_frame.input, key);
}

void PostProcess::SetStageTexture(gfx::Device* device, u32 stage, gfx::Texture* texture) const {
    if (device != nullptr) {
        device->SetTexture(stage, texture);
    }
}

void PostProcess::SetDepthDecoding() const {
    // Elements (2,2) and (3,2) of the row-major projection are the two terms of the depth formula;
    // m_effect is used unchecked, so callers test it first.
    const f32 depthScale[2] = {m_frame.projection(2, 2), m_frame.projection(3, 2)};
    m_effect->SetFloatArray("depthScale", depthScale, 2);
    m_effect->SetFloat("depthFromPosition", m_frame.deferred ? 1.0f : 0.0f);
}

void MotionBlurState::Apply(gfx::Effect& effect, const PostFrame& frame, bool hold) {
    const Float4x4 viewProjection = frame.view * frame.projection;
    // On the frame of a toggle the last stored matrix is stale: no blur for that frame.
    effect.SetMatrix("prev_view_proj", hold ? m_previous.m : viewProjection.m);
    effect.SetFloat("scalar", m_rate.Update(frame.frameTime));
    // Stored after the upload, so the next frame's "prev_view_proj" is this frame's matrix.
    m_previous = viewProjection;
    // A singular view-projection has no inverse; identity is uploaded in its place.
    const std::optional<Float4x4> inverse = Math::MatrixInverse(viewProjection);
    effect.SetMatrix("view_proj_inverse", inverse ? inverse->m : Math::MatrixIdentity().m);
    effect.SetMatrix("view_proj", viewProjection.m);
}

ThreeDee::ThreeDee(std::unique_ptr<gfx::Effect> effect, const PostFrame& frame)
    : PostProcess("ThreeDee", std::move(effect), frame) {
    if (m_effect != nullptr) {
        m_effect->SetTechnique("ThreeDeeTech");
    }
}

bool ThreeDee::IsEnabled() {
    // With the option on, F6 or a shake toggle flips between the plain and the motion-blur
    // technique and clears m_hold for that frame; with the option off, the plain technique is
    // forced back once.
    if (m_frame.motionBlurOption) {
        if (!Pressed(input::key::F6) && !m_frame.toggleRequest) {
            m_hold = true;
        } else {
            m_hold = false;
            m_motion_technique = !m_motion_technique;
            if (m_effect != nullptr) {
                m_effect->SetTechnique(m_motion_technique ? "ThreeDeeTechMotionBlur"
                                                          : "ThreeDeeTech");
            }
        }
    } else if (m_motion_technique) {
        m_motion_technique = false;
        if (m_effect != nullptr) {
            m_effect->SetTechnique("ThreeDeeTech");
        }
    }
    // Modes 1 and 3 have no three-dee, so F7 is read here only in modes 0 and 2; in mode 2,
    // DepthOfField flips its own flag on the same key.
    if (m_frame.threeDee == 1 || m_frame.threeDee == 3) {
        return false;
    }
    if (Pressed(input::key::F7)) {
        m_enabled = !m_enabled;
    }
    return m_enabled;
}

void ThreeDee::SetParameters(gfx::Device* device) {
    if (m_effect == nullptr) {
        return;
    }
    m_effect->SetFloatArray("gCameraPos", m_frame.cameraPosition, 3);
    SetStageTexture(device, 2, m_frame.depthTexture);
    // A width of 0 counts as 1, so the reciprocal stays finite.
    m_effect->SetFloat("pixel_width", 1.0f / static_cast<f32>(std::max(m_frame.width, 1u)));
    m_effect->SetMatrix("view_proj", ViewProjection().m);
    m_effect->SetFloat("focalDist", m_frame.focalDistance);
    SetDepthDecoding();
    // Mode 2 leaves the fade to depth of field, which runs after this in the chain;
    // AppliesColourMultiplier answers false in that mode to match.
    m_effect->SetFloat("color_mult", m_frame.threeDee == 2 ? 1.0f : m_frame.colourMultiplier);
    if (m_motion_technique) {
        m_motion.Apply(*m_effect, m_frame, m_hold);
    }
}

MotionBlur::MotionBlur(std::unique_ptr<gfx::Effect> effect, const PostFrame& frame)
    : PostProcess("MotionBlur", std::move(effect), frame) {
    if (m_effect != nullptr) {
        m_effect->SetTechnique("MotionBlurTech");
    }
    // Starts off: the first F6 or shake toggle turns it on.
    m_enabled = false;
}

bool MotionBlur::IsEnabled() {
    // Runs only in mode 1 with the option set; outside that the flag is kept but not reported.
    if (m_frame.threeDee != 1 || !m_frame.motionBlurOption) {
        return false;
    }
    // Without a toggle this frame the flag stands and m_hold makes the stored matrix the previous
    // one.
    if (!Pressed(input::key::F6) && !m_frame.toggleRequest) {
        m_hold = true;
        return m_enabled;
    }
    m_hold = false;
    m_enabled = !m_enabled;
    return m_enabled;
}

void MotionBlur::SetParameters(gfx::Device* device) {
    if (m_effect == nullptr) {
        return;
    }
    // Chosen every frame, so a switch between forward and deferred takes effect at once.
    m_effect->SetTechnique(m_frame.deferred ? "MotionBlurDeferredTech" : "MotionBlurTech");
    // The depth image goes where the effect reads it; the deferred path's is its position map.
    m_effect->SetTexture("depth_map", m_frame.depthTexture);
    m_effect->SetFloat("depthFromPosition", m_frame.deferred ? 1.0f : 0.0f);
    if (m_frame.secondTexture != nullptr) {
        SetStageTexture(device, 1, m_frame.secondTexture);
    }
    m_motion.Apply(*m_effect, m_frame, m_hold);
    m_effect->CommitChanges();
}

DepthOfField::DepthOfField(std::unique_ptr<gfx::Effect> effect, const PostFrame& frame)
    : PostProcess("DepthOfField", std::move(effect), frame) {
    if (m_effect != nullptr) {
        m_effect->SetTechnique("DepthOfFieldTech");
    }
}

bool DepthOfField::IsEnabled() {
    if (m_frame.threeDee == 0 || m_frame.threeDee == 3) {
        return false;
    }
    if (Pressed(input::key::F7)) {
        m_enabled = !m_enabled;
    }
    return m_enabled;
}

void DepthOfField::SetParameters(gfx::Device* device) {
    // Set on the first call, after ReselectTechnique, or when the frame switches path; the chain's
    // tone-mapped draw changes it in between and puts the plain one back itself.
    if (!m_technique_set || m_deferred != m_frame.deferred) {
        m_technique_set = true;
        m_deferred = m_frame.deferred;
        if (m_effect != nullptr) {
            m_effect->SetTechnique(m_deferred ? "DepthOfFieldDeferredTech" : "DepthOfFieldTech");
        }
    }
    // LeftShift makes each tuning step negative: while held, Numpad7 moves the focal offset by
    // 0.0001 a frame, Numpad8 the range base by 0.0005 and Numpad9 m_coc_base by 0.1.
    const f32 step = Held(input::key::LeftShift) ? -1.0f : 1.0f;
    if (Held(input::key::Numpad7)) {
        m_focal_offset += step * 0.0001f;
    }
    if (Held(input::key::Numpad8)) {
        m_range_base += step * 0.0005f;
    }
    if (Held(input::key::Numpad9)) {
        m_coc_base += step * 0.1f;
    }
    // The tuning above is kept even when there is no effect.
    if (m_effect == nullptr) {
        return;
    }
    // Example: the default range base 0.2165 gives a focal range of 2 / 0.2165 ≈ 9.24, and the
    // default m_coc_base of 35 gives a maxCoC of 17.5.
    m_effect->SetFloat("focalRange", 2.0f / m_range_base);
    f32 taps[kTapCount * 4] = {};
    const f32 pixelWidth = 1.0f / static_cast<f32>(std::max(m_frame.width, 1u));
    const f32 pixelHeight = 1.0f / static_cast<f32>(std::max(m_frame.height, 1u));
    // Each tap fills one four-float vector: the disk offset in pixels, scaled to texture
    // coordinates by the reciprocal size, with z and w left zero. At 1280 wide, 0.96234 becomes
    // about 0.00075.
    for (u32 i = 0; i < kTapCount; ++i) {
        taps[i * 4] = kPoissonTaps[i][0] * pixelWidth;
        taps[i * 4 + 1] = kPoissonTaps[i][1] * pixelHeight;
    }
    m_effect->SetVectorArray("filterTaps", taps, kTapCount);
    m_effect->SetFloat("maxCoC", m_coc_base * 0.5f);
    m_effect->SetMatrix("view_proj", ViewProjection().m);
    m_effect->SetFloat("focalDist", m_frame.focalDistance + m_focal_offset);
    SetDepthDecoding();
    m_effect->SetFloat("color_mult", m_frame.colourMultiplier);
    SetStageTexture(device, 2, m_frame.depthTexture);
    if (m_frame.secondTexture != nullptr) {
        SetStageTexture(device, 1, m_frame.secondTexture);
    }
}

GaussianBlur::GaussianBlur(std::unique_ptr<gfx::Effect> effect, const PostFrame& frame,
                           std::string name, std::string technique)
    : PostProcess(std::move(name), std::move(effect), frame), m_technique(std::move(technique)) {
    // Sets the technique and pixel sizes at once. A device reset runs it again, so the sizes
    // follow the new back buffer; the chain writes the new size into the frame before that call.
    OnResetDevice();
}

void GaussianBlur::OnResetDevice() {
    PostProcess::OnResetDevice();
    if (m_effect == nullptr) {
        return;
    }
    m_effect->SetTechnique(m_technique);
    m_effect->SetFloat("pixelWidth", 1.0f / static_cast<f32>(std::max(m_frame.width, 1u)));
    m_effect->SetFloat("pixelHeight", 1.0f / static_cast<f32>(std::max(m_frame.height, 1u)));
    m_effect->SetFloat("mult", m_mult);
}

bool GaussianBlur::IsEnabled() {
    // The vertical and the horizontal blur each read F4, so one press flips both.
    if (Pressed(input::key::F4)) {
        m_enabled = !m_enabled;
    }
    return m_enabled;
}

NoiseTexture::NoiseTexture(std::unique_ptr<gfx::Effect> effect, const PostFrame& frame,
                           gfx::Texture* noise)
    : PostProcess("NoiseTexture", std::move(effect), frame), m_noise(noise) {
    if (m_effect != nullptr) {
        m_effect->SetTechnique("NoiseTextureTech");
    }
    // The grain scales a pixel by 0.9 + 0.2 x the noise: one texel of 128 leaves it as it is.
    gfx::Image flat;
    flat.width = 1;
    flat.height = 1;
    flat.pixels = {128, 128, 128, 255};
    m_flat = gfx::Texture::FromImage(std::move(flat), false);
}

NoiseTexture::~NoiseTexture() = default;

bool NoiseTexture::IsEnabled() {
    if (Pressed(input::key::F5)) {
        m_enabled = !m_enabled;
    }
    return m_enabled;
}

void NoiseTexture::SetParameters(gfx::Device* device) {
    // Bound even when the pass has no effect.
    SetStageTexture(device, 1, m_enabled ? m_noise : m_flat.get());
    // Drawn before the effect check, so each frame takes two numbers from crt::Rand either way;
    // each is 0 to 509 steps of 1/512, so an offset lies between 0 and about 0.994.
    const f32 timeX = static_cast<f32>(crt::Rand() % 510) * kNoiseStep;
    const f32 timeY = static_cast<f32>(crt::Rand() % 510) * kNoiseStep;
    if (m_effect == nullptr) {
        return;
    }
    // The blurs the chain folded in pick the technique: Both reads the image through both blurs,
    // Horizontal through the horizontal one only.
    m_effect->SetTechnique(m_blurs == Blurs::Both         ? "TwiceBlurredNoiseTextureTech"
                           : m_blurs == Blurs::Horizontal ? "BlurredNoiseTextureTech"
                                                          : "NoiseTextureTech");
    m_effect->SetFloat("blur_mult", m_blur_mult);
    m_effect->SetFloat("time_x", timeX);
    m_effect->SetFloat("time_y", timeY);
    // The screen's size in units of 512 pixels: 1024 wide gives 2.0.
    m_effect->SetFloat("wrap_width", static_cast<f32>(m_frame.width) * kNoiseStep);
    m_effect->SetFloat("wrap_height", static_cast<f32>(m_frame.height) * kNoiseStep);
    m_effect->CommitChanges();
}
