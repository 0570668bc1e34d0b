/*
 * Builds the bloom of a rendered image and tone maps the image with it. BloomStage owns three
 * eighth-size targets and one half-size target, along with five pixel shaders. Its Render pulls
 * out the bright parts at eighth size, in one combined pass when that shader was made or else
 * through a bright pass at half size and a down-sample, and then blurs them horizontally and
 * vertically with nine-tap Gaussian kernels. HdrBloom owns a full-size target and the tone-map
 * shader, and clamps the samplers for the duration of each render. Render combines the source with
 * the bloom under the exposure, while RenderGlow returns only the blurred texture. The exposure is
 * a single value for the whole file, shared by every HdrBloom.
 */
#include "graphics/hdr_bloom.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/asset_paths.h"
#include "graphics/effect_loader.h"
#include "graphics/render_state_cache.h"
#include "graphics/screen_quad.h"
#include "platform/gfx/device.h"
#include "platform/gfx/pixel_shader.h"
#include "platform/gfx/texture.h"
#include "platform/system/log.h"

namespace {

constexpr const char* kPostProcessingFile = asset_path::kPostProcessingEffect;
constexpr const char* kFinalPassFile = asset_path::kFinalPassEffect;

// RenderWithExposure overwrites this shared value, so the new exposure also holds for later plain
// Render calls.
f32 g_exposure = 4.0f;

// A shader that cannot be made is logged and left out; its pass then draws nothing.
std::unique_ptr<gfx::PixelShader> Shader(gfx::Device& device, const char* file, const char* entry,
                                         const char* profile, const char* package) {
    std::unique_ptr<gfx::PixelShader> shader;
    std::string error;
    if (!CompileShaderFromPackage(device, file, entry, profile, shader, &error, package)) {
        sys::Log() << "Bloom shader " << entry << ": " << error;
    }
    return shader;
}

// Both sides are kept at least 1, so a back buffer 4 wide still gets a 1-wide eighth-size target.
// Each target has one level and 8 bits per channel.
std::unique_ptr<gfx::Texture> Target(gfx::Device& device, i32 width, i32 height) {
    return device.CreateRenderTexture(std::max(width, 1), std::max(height, 1), gfx::Format::RGBA8,
                                      1);
}

// One pass of a raw shader into `target` from `source`; `linear`: read filtered.
void Pass(gfx::Device& device, gfx::PixelShader* shader, gfx::Texture* target, gfx::Texture* source,
          bool linear = false) {
    // The target and source are bound even without a shader, so a missing shader leaves its target
    // bound but undrawn.
    device.SetRenderTarget(0, target->GetSurface());
    device.SetTexture(0, source);
    if (shader != nullptr) {
        device.SetProgram(shader->Name());
        if (linear) {
            DrawScreenQuadLinear(device);
        } else {
            DrawScreenQuad(device);
        }
        device.SetProgram(0);
    }
}

} // namespace

f32 GetExposure() {
    return g_exposure;
}

void SetExposure(f32 exposure) {
    g_exposure = exposure;
}

BloomSizes BloomTargetSizes(i32 width, i32 height) {
    // Integer halves and eighths: 1280 x 720 gives a 640 x 360 bright target and 160 x 90 blur
    // targets.
    return {width / 2, height / 2, width / 8, height / 8};
}

BloomKernel MakeBloomKernel(f32 scale, f32 mean, f32 deviation, i32 size) {
    BloomKernel kernel{};
    const f32 variance = deviation * deviation;
    for (int i = 0; i < 9; ++i) {
        const f32 x = static_cast<f32>(i - 4) * 0.25f - mean;
        const f32 g = std::exp(-x * x / (2.0f * variance)) /
                      std::sqrt(2.0f * std::numbers::pi_v<f32> * variance);
        kernel.weights[i] = scale * g;
        kernel.offsets[i] = static_cast<f32>(i - 4) / static_cast<f32>(std::max(size, 1));
    }
    return kernel;
}

BloomStage::BloomStage() = default;
BloomStage::~BloomStage() = default;

// The kernels read m_down's size, so the targets are made first; the horizontal kernel uses its
// width and the vertical one its height. Calling this again replaces everything made before.
void BloomStage::CreateTargets(gfx::Device& device, i32 width, i32 height, const char* package) {
    const BloomSizes sizes = BloomTargetSizes(width, height);
    m_bright = Target(device, sizes.brightWidth, sizes.brightHeight);
    m_down = Target(device, sizes.blurWidth, sizes.blurHeight);
    m_horizontal = Target(device, sizes.blurWidth, sizes.blurHeight);
    m_vertical = Target(device, sizes.blurWidth, sizes.blurHeight);
    m_bright_shader = Shader(device, kPostProcessingFile, "BrightPass", "ps_2_0", package);
    m_down_shader = Shader(device, kPostProcessingFile, "DownSample", "ps_2_0", package);
    m_bright_down_shader =
        Shader(device, kPostProcessingFile, "BrightDownSample", "ps_3_0", package);
    m_horizontal_shader = Shader(device, kPostProcessingFile, "HorizontalBlur", "ps_3_0", package);
    m_vertical_shader = Shader(device, kPostProcessingFile, "VerticalBlur", "ps_3_0", package);
    m_h = MakeBloomKernel(m_gaussian_scale, m_gaussian_mean, m_gaussian_deviation, m_down->Width());
    m_v =
        MakeBloomKernel(m_gaussian_scale, m_gaussian_mean, m_gaussian_deviation, m_down->Height());
}

// The kernels are kept, and Render returns at once while m_bright is null.
void BloomStage::ReleaseTargets() {
    m_bright.reset();
    m_down.reset();
    m_horizontal.reset();
    m_vertical.reset();
    m_bright_shader.reset();
    m_down_shader.reset();
    m_bright_down_shader.reset();
    m_horizontal_shader.reset();
    m_vertical_shader.reset();
}

namespace {

// The sixteen reads of the down-sample, at the centres of the bright texels of a w x h bright
// texture under each down-sampled pixel: four columns of four rows.
std::array<f32, 64> DownSampleOffsets(f32 w, f32 h) {
    // Sixteen four-float slots hold only x and y, with z and w left at zero. With w = 640, columns
    // -2 to 1 give x offsets of -1.5, -0.5, 0.5 and 1.5 texels, matching the rows in y, so the
    // reads form a 4 x 4 block centred on the pixel.
    std::array<f32, 64> offsets{};
    int at = 0;
    for (int column = -2; column <= 1; ++column) {
        for (const f32 row : {-1.5f, -0.5f, 0.5f, 1.5f}) {
            offsets[at * 4] = (static_cast<f32>(column) + 0.5f) / w;
            offsets[at * 4 + 1] = row / h;
            ++at;
        }
    }
    return offsets;
}

} // namespace

// Both branches leave the eighth-size result in m_down. The combined pass skips m_bright, yet
// m_bright must still exist for anything to run.
void BloomStage::Render(gfx::Device& device, gfx::Texture* source, const PassProbe& probe) {
    if (m_bright == nullptr || source == nullptr) {
        return;
    }
    if (m_bright_down_shader != nullptr) {
        // The combined pass reads the full-size source with offsets measured in texels of the
        // half-size bright target, so its sixteen filtered reads span the area of one eighth-size
        // pixel.
        const std::array<f32, 64> offsets = DownSampleOffsets(static_cast<f32>(m_bright->Width()),
                                                              static_cast<f32>(m_bright->Height()));
        m_bright_down_shader->Constants().SetFloat("fBrightPassThreshold", m_threshold);
        m_bright_down_shader->Constants().SetVectorArray("tcDownSampleOffsets", offsets.data(), 16);
        Pass(device, m_bright_down_shader.get(), m_down.get(), source, true);
        MarkPass(probe, "bloom bright down-sample");
    } else {
        const f32 w = static_cast<f32>(source->Width());
        const f32 h = static_cast<f32>(source->Height());
        // The four reads sit at the corners, half a source texel out, one per four-float slot.
        const f32 offsets[16] = {-0.5f / w, 0.5f / h,  0, 0, 0.5f / w, 0.5f / h,  0, 0,
                                 -0.5f / w, -0.5f / h, 0, 0, 0.5f / w, -0.5f / h, 0, 0};
        if (m_bright_shader != nullptr) {
            m_bright_shader->Constants().SetFloat("fBrightPassThreshold", m_threshold);
            m_bright_shader->Constants().SetVectorArray("tcDownSampleOffsets", offsets, 4);
        }
        // The shader averages each 2x2 block of the source with one filtered read.
        Pass(device, m_bright_shader.get(), m_bright.get(), source, true);
        MarkPass(probe, "bloom bright pass");
        const std::array<f32, 64> down = DownSampleOffsets(static_cast<f32>(m_bright->Width()),
                                                           static_cast<f32>(m_bright->Height()));
        if (m_down_shader != nullptr) {
            m_down_shader->Constants().SetVectorArray("tcDownSampleOffsets", down.data(), 16);
        }
        Pass(device, m_down_shader.get(), m_down.get(), m_bright.get());
        MarkPass(probe, "bloom down-sample");
    }
    if (m_horizontal_shader != nullptr) {
        m_horizontal_shader->Constants().SetFloatArray("HBloomWeights", m_h.weights.data(), 9);
        m_horizontal_shader->Constants().SetFloatArray("HBloomOffsets", m_h.offsets.data(), 9);
    }
    // The blur passes run even without their shaders; their targets are then left as they were.
    Pass(device, m_horizontal_shader.get(), m_horizontal.get(), m_down.get());
    MarkPass(probe, "bloom horizontal blur");
    if (m_vertical_shader != nullptr) {
        m_vertical_shader->Constants().SetFloatArray("VBloomWeights", m_v.weights.data(), 9);
        m_vertical_shader->Constants().SetFloatArray("VBloomOffsets", m_v.offsets.data(), 9);
    }
    Pass(device, m_vertical_shader.get(), m_vertical.get(), m_horizontal.get());
    MarkPass(probe, "bloom vertical blur");
}

// The targets are made at once, at the back buffer's current size.
HdrBloom::HdrBloom(gfx::Device& device, const char* package)
    : m_device(device), m_package(package) {
    CreateTargets();
}

HdrBloom::~HdrBloom() {
    ReleaseTargets();
}

void HdrBloom::CreateTargets() {
    const i32 width = m_device.BackBufferWidth();
    const i32 height = m_device.BackBufferHeight();
    m_final = Target(m_device, width, height);
    m_final_shader = Shader(m_device, kFinalPassFile, "main", "ps_2_0", m_package);
    m_stage.CreateTargets(m_device, width, height, m_package);
}

void HdrBloom::ReleaseTargets() {
    m_final.reset();
    m_final_shader.reset();
    m_stage.ReleaseTargets();
}

gfx::Texture* HdrBloom::RenderWithExposure(f32 exposure, gfx::Texture* source) {
    SetExposure(exposure);
    return Render(source);
}

namespace {

// The blurs must not wrap the far edge of the image onto the near one: samplers 0 to 2
// clamp while the bloom draws, and render target 0 and the address modes are put back after.
class BloomDeviceState {
  public:
    // Keeps render target 0 and the U and V address modes of samplers 0 to 2, then sets all of
    // them to clamp.
    explicit BloomDeviceState(gfx::Device& device)
        : m_device(device), m_target(device.GetRenderTarget(0)) {
        for (u32 sampler = 0; sampler < 3; ++sampler) {
            m_kept[sampler][0] = RenderStateCache::GetSampler(device, sampler, gfx::kSampAddressU);
            m_kept[sampler][1] = RenderStateCache::GetSampler(device, sampler, gfx::kSampAddressV);
            RenderStateCache::SetSampler(device, sampler, gfx::kSampAddressU, gfx::kAddressClamp);
            RenderStateCache::SetSampler(device, sampler, gfx::kSampAddressV, gfx::kAddressClamp);
        }
    }
    // Runs when Render or RenderGlow ends, after the tone-map pass. It unbinds the program and
    // textures 0 to 2 before putting the kept target and modes back.
    ~BloomDeviceState() {
        m_device.SetProgram(0);
        m_device.SetTexture(2, nullptr);
        m_device.SetTexture(1, nullptr);
        m_device.SetTexture(0, nullptr);
        m_device.SetRenderTarget(0, m_target);
        for (u32 sampler = 0; sampler < 3; ++sampler) {
            RenderStateCache::SetSampler(m_device, sampler, gfx::kSampAddressU, m_kept[sampler][0]);
            RenderStateCache::SetSampler(m_device, sampler, gfx::kSampAddressV, m_kept[sampler][1]);
        }
    }
    BloomDeviceState(const BloomDeviceState&) = delete;
    BloomDeviceState& operator=(const BloomDeviceState&) = delete;

  private:
    gfx::Device& m_device;
    gfx::Surface* m_target;
    u32 m_kept[3][2] = {};
};

} // namespace

// Unlike Render, returns null when not ready. Otherwise returns the stage's eighth-size vertical
// blur target, which stays owned by the stage.
gfx::Texture* HdrBloom::RenderGlow(gfx::Texture* source) {
    if (m_final == nullptr || source == nullptr) {
        return nullptr;
    }
    const BloomDeviceState state(m_device);
    m_stage.Render(m_device, source, m_probe);
    return m_stage.VerticalTexture();
}

// Returns the source itself when the final target is missing or the source is null, so a caller
// can always draw the result.
gfx::Texture* HdrBloom::Render(gfx::Texture* source) {
    if (m_final == nullptr || source == nullptr) {
        return source;
    }
    const BloomDeviceState state(m_device);
    m_stage.Render(m_device, source, m_probe);

    gfx::Texture* const bloom = m_stage.VerticalTexture();
    m_device.SetRenderTarget(0, m_final->GetSurface());
    m_device.SetTexture(0, source);
    // The source goes to stage 0 and the bloom to stage 2.
    m_device.SetTexture(2, bloom);
    if (m_final_shader != nullptr) {
        gfx::ConstantTable& constants = m_final_shader->Constants();
        // The reciprocal of the bloom target's size: a width of 160 gives 0.00625.
        constants.SetFloat("g_rcp_bloom_tex_w", 1.0f / static_cast<f32>(bloom->Width()));
        constants.SetFloat("g_rcp_bloom_tex_h", 1.0f / static_cast<f32>(bloom->Height()));
        constants.SetFloat("fExposure", GetExposure());
        constants.SetFloat("fGaussianScalar", m_stage.GetScale());
        constants.SetBool("use_tone_mapping", true);
        m_device.SetProgram(m_final_shader->Name());
        DrawScreenQuadLinear(m_device);
        MarkPass(m_probe, "bloom tone map");
    }
    return m_final.get();
}
