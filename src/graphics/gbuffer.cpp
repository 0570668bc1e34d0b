/*
 * Supports deferred shading. The free functions in deferred compute the light volumes, the
 * per-pixel view rays, the letterbox layout and the noise phase. GBuffer owns the render targets,
 * the lighting effect and a sphere mesh used to draw light volumes. CreateTargets and
 * LoadLightingEffect both need the device, and SetWindowDimensions runs after each so the effect
 * sees the back-buffer size. Each frame, Bind routes targets 0 and 1 to the G-buffer, and
 * BeginLocalLights must be paired with EndLocalLights, which restores the depth stencil that Begin
 * saved.
 */
#include "graphics/gbuffer.h"

#include <algorithm>
#include <cmath>

#include "core/asset_paths.h"
#include "core/math_functions.h"
#include "graphics/effect_loader.h"
#include "graphics/light.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "graphics/screen_quad.h"
#include "graphics/texture_cache.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/texture.h"

namespace deferred {

namespace {

// 12 rings by 16 segments give 192 quads of two triangles each: 384 triangles, or 1152 vertices in
// m_sphere.
constexpr u32 kSphereRings = 12;
constexpr u32 kSphereSegments = 16;
// The object vertex layout: position, tangent, binormal, normal, one texture coordinate.
constexpr u32 kObjectFloats = 14;

// A vertex of the unit sphere of latitude rings.
Float3 SpherePoint(u32 ring, u32 segment) {
    // Theta runs from 0 at the +Y pole to pi at -Y; segment 16 gives the same phi point as segment
    // 0, which closes the seam.
    const float theta = 3.14159265f * static_cast<float>(ring) / kSphereRings;
    const float phi = 6.28318531f * static_cast<float>(segment) / kSphereSegments;
    return Float3{std::sin(theta) * std::cos(phi), std::cos(theta),
                  std::sin(theta) * std::sin(phi)};
}

// Calls triangle(a, b, c) for each triangle of the unit sphere's mesh, clockwise seen from
// outside.
template <class Triangle> void ForEachSphereTriangle(Triangle triangle) {
    for (u32 r = 0; r < kSphereRings; ++r) {
        for (u32 s = 0; s < kSphereSegments; ++s) {
            const Float3 a = SpherePoint(r, s);
            const Float3 b = SpherePoint(r + 1, s);
            const Float3 c = SpherePoint(r + 1, s + 1);
            const Float3 d = SpherePoint(r, s + 1);
            // At ring 0, a and d are both the pole, so the triangle (a, d, c) has zero area; at
            // the last ring, b and c coincide in the same way.
            triangle(a, d, c);
            triangle(a, c, b);
        }
    }
}

// The distance from the centre to the nearest face plane of the unit sphere's mesh.
float SphereMeshInnerRadius() {
    // The vertices lie at radius 1, so the face planes are never farther out than 1, and the
    // search starts there.
    float inner = 1.0f;
    ForEachSphereTriangle([&inner](const Float3& a, const Float3& b, const Float3& c) {
        const Float3 u{b.x - a.x, b.y - a.y, b.z - a.z};
        const Float3 v{c.x - a.x, c.y - a.y, c.z - a.z};
        const Float3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // This skips the zero-area pole triangles, whose cross product vanishes.
        if (length > 1e-6f) {
            // The plane passes through a, so its distance from the origin is |n·a| / |n|.
            inner = std::min(inner, std::fabs(n.x * a.x + n.y * a.y + n.z * a.z) / length);
        }
    });
    return inner;
}

} // namespace

const char* LightingEffectFile(u32 splitCount) {
    // Only 2, 3 or 4 splits have an effect file; a count of 2 takes entry 0 of the path table.
    if (splitCount < 2 || splitCount > 4) {
        return nullptr;
    }
    return asset_path::kDeferredLightingEffects[splitCount - 2];
}

float AdvanceNoisePhase(float phase, float dt) {
    phase += dt * kNoiseSpeed;
    if (phase >= 1.0f) {
        // The phase wraps into [0, 1): for example, 0.9 plus a step of 0.25 becomes 1.15 and then
        // 0.15. Using floor also handles steps larger than 1.
        phase -= std::floor(phase);
    }
    return phase;
}

float VolumeMeshScale() {
    // A little more than the exact cover, for the rounding of the faces' depths.
    static const float scale = 1.001f / SphereMeshInnerRadius();
    return scale;
}

Float4x4 VolumeWorld(const LightVolume& volume) {
    const float r = volume.radius * VolumeMeshScale();
    return Math::MatrixScaling(r, r, r) *
           Math::MatrixTranslation(volume.centre.x, volume.centre.y, volume.centre.z);
}

LightVolume VolumeOf(const Light& light) {
    const LightRecord& r = light.m_light;
    LightVolume v;
    v.centre = r.m_position;
    if (r.m_type == LIGHT_SPOT) {
        // A spot light's centre is moved one range back from its position, against its direction,
        // so the sphere's surface passes through the light's position.
        v.centre = {r.m_position.x - r.m_direction.x * r.m_range,
                    r.m_position.y - r.m_direction.y * r.m_range,
                    r.m_position.z - r.m_direction.z * r.m_range};
    }
    v.radius = r.m_range;
    // Only the light with this name gets twice the radius, and a distance modifier equal to its
    // range.
    if (light.m_name == Light::kNukeName) {
        v.radius = 2.0f * r.m_range;
        v.distanceMod = r.m_range;
    }
    return v;
}

bool LightShines(const Light& light) {
    return light.m_enabled && !light.m_culled;
}

Float4x4 PixelRays(const Float4x4& view, const Float4x4& projection, i32 width, i32 height) {
    const auto ray = [&](float x, float y) {
        // D3D's normalized device coordinates of the pixel position (row 0 at the top), taken
        // to the view-space point of depth 1, then turned into the world.
        const float ndcX = x / static_cast<float>(std::max(width, 1)) * 2.0f - 1.0f;
        const float ndcY = 1.0f - y / static_cast<float>(std::max(height, 1)) * 2.0f;
        // This undoes the projection's x and y scale and its off-centre terms, giving a view-space
        // point at depth 1.
        const Float3 inView{(ndcX - projection(2, 0)) / projection(0, 0),
                            (ndcY - projection(2, 1)) / projection(1, 1), 1.0f};
        // A view that cannot be inverted falls back to identity, which leaves the rays in view
        // space.
        const Float4x4 toWorld = Math::MatrixInverse(view).value_or(Math::MatrixIdentity());
        return Math::Vec3TransformNormal(inView, toWorld);
    };
    // The ray is affine in the pixel position: its value at (0, 0) and its steps along x and y.
    const Float3 origin = ray(0.0f, 0.0f);
    const Float3 alongX = ray(1.0f, 0.0f);
    const Float3 alongY = ray(0.0f, 1.0f);
    Float4x4 rays;
    const Float3 rows[3] = {{alongX.x - origin.x, alongX.y - origin.y, alongX.z - origin.z},
                            {alongY.x - origin.x, alongY.y - origin.y, alongY.z - origin.z},
                            origin};
    for (std::size_t row = 0; row < 3; ++row) {
        rays(row, 0) = rows[row].x;
        rays(row, 1) = rows[row].y;
        rays(row, 2) = rows[row].z;
    }
    return rays;
}

PresentLayout LayoutFor(i32 width, i32 height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    PresentLayout layout;
    // A zero height gives neither a clear nor bars. Ratios from 1.5 up to 1.6 get bars without the
    // clear.
    layout.clearFirst = height > 0 && w / h < 1.5f;
    layout.top = -0.5f;
    layout.bottom = h - 0.5f;
    if (height > 0 && w / h < 1.6f) {
        // The bars fit a 16:10 image: at 1280x1024 the height at 16:10 is 800, so each bar is
        // (1024 - 800) / 2 = 112, which gives top 111.5 and bottom 911.5.
        const float bar = (h - w * 0.625f) * 0.5f;
        layout.top += bar;
        layout.bottom -= bar;
    }
    return layout;
}

} // namespace deferred

GBuffer::GBuffer(gfx::Device* device, u32 splitCount)
    : m_device(device), m_split_count(splitCount),
      m_lighting_projection(Math::MatrixPerspectiveFovLH(
          kFieldOfView, kAspectRatio, deferred::kLightingNear, deferred::kLightingFar)) {
    // A unit sphere of latitude rings, as a triangle list.
    const auto add = [this](const Float3& p) {
        // On a unit sphere the normal equals the position, so p fills both slots; the tangent,
        // binormal and texture coordinate are zero.
        const float v[deferred::kObjectFloats] = {p.x, p.y, p.z, 0,   0,   0, 0,
                                                  0,   0,   p.x, p.y, p.z, 0, 0};
        m_sphere.insert(m_sphere.end(), v, v + deferred::kObjectFloats);
    };
    // The sphere is stored as an unindexed triangle list, three vertices per triangle.
    deferred::ForEachSphereTriangle([&add](const Float3& a, const Float3& b, const Float3& c) {
        add(a);
        add(b);
        add(c);
    });
}

GBuffer::~GBuffer() = default;

bool GBuffer::CreateTargets(bool highPrecision) {
    // The precision flag is recorded even when there is no device, and it no longer affects any
    // target format.
    m_high_precision = highPrecision;
    if (m_device == nullptr) {
        return false;
    }
    const i32 w = m_device->BackBufferWidth();
    const i32 h = m_device->BackBufferHeight();
    // The normal and the colour are packed to survive half floats (two normal channels, luma
    // and an 11-bit chroma code), so that target is always half float. The position is kept
    // as its view depth in two bytes beside the specular power and intensity: the software
    // rasterizer writes a four-byte pixel far faster than a float one, and the position is
    // the eye plus the pixel's ray times the depth. Both are exact enough at any precision
    // setting, which no longer changes the targets.
    m_normal_diffuse = m_device->CreateRenderTexture(w, h, gfx::Format::RGBA16F);
    m_position_specular = m_device->CreateRenderTexture(w, h, gfx::Format::RGBA8);
    m_light = m_device->CreateRenderTexture(w, h, gfx::Format::RGBA8);
    // Every pixel lies in one block of the local lights' targets.
    constexpr i32 kBlock = deferred::kLocalLightBlock;
    // This is a ceiling division with at least one block: with blocks of 16, a width of 1000 gives
    // 1015 / 16 = 63 blocks. A width of zero still gets one block.
    const i32 blocksW = std::max(w + kBlock - 1, kBlock) / kBlock;
    const i32 blocksH = std::max(h + kBlock - 1, kBlock) / kBlock;
    // The local lights' light in colour, their highlights' luma in alpha: one target, so the
    // lights write and blend one pixel and the sun pass reads one.
    m_local_light = m_device->CreateRenderTexture(blocksW, blocksH, gfx::Format::RGBA16F);
    m_local_depth = m_device->CreateDepthStencil(blocksW, blocksH);
    // This does nothing until the lighting effect is loaded; LoadLightingEffect calls it again.
    SetWindowDimensions();
    // A single failed target makes the result false, but the targets that were made are kept.
    return m_normal_diffuse != nullptr && m_position_specular != nullptr && m_light != nullptr &&
           m_local_light != nullptr && m_local_depth != nullptr;
}

void GBuffer::ReleaseTargets() {
    m_normal_diffuse.reset();
    m_position_specular.reset();
    m_light.reset();
    m_local_light.reset();
    m_local_depth.reset();
}

bool GBuffer::LoadLightingEffect(const std::string& artPackage) {
    // A split count outside 2 to 4 fails here, before anything is loaded.
    const char* file = deferred::LightingEffectFile(m_split_count);
    if (file == nullptr) {
        return false;
    }
    m_effect = LoadRequiredEffect(m_device, file);
    if (m_effect == nullptr) {
        return false;
    }
    m_noise = LoadVolumeTextureFromPackage(artPackage);
    m_effect->SetTexture("noise_texture", m_noise.get());
    SetWindowDimensions();
    m_effect->SetFloat("max_far_plane", deferred::kLightingFar);
    m_effect->SetFloat("SHADOW_MAP_TEXEL_SIZE", g_render_settings.m_shadow_map_texel_size);
    m_effect->SetFloat("SHADOW_MAP_SIZE", g_render_settings.m_shadow_map_size);
    return true;
}

void GBuffer::SetWindowDimensions() {
    if (m_effect == nullptr || m_device == nullptr) {
        return;
    }
    const float dimensions[2] = {static_cast<float>(m_device->BackBufferWidth()),
                                 static_cast<float>(m_device->BackBufferHeight())};
    m_effect->SetFloatArray("window_dimensions", dimensions, 2);
}

void GBuffer::SetPixelRays(const Float4x4& view, const Float4x4& projection) {
    if (m_effect == nullptr || m_device == nullptr) {
        return;
    }
    // The rays are rebuilt from the current back-buffer size on every call.
    m_effect->SetMatrix("g_pixel_rays",
                        deferred::PixelRays(view, projection, m_device->BackBufferWidth(),
                                            m_device->BackBufferHeight())
                            .m);
}

void GBuffer::Bind() {
    if (m_device == nullptr || m_normal_diffuse == nullptr || m_position_specular == nullptr) {
        return;
    }
    m_device->SetRenderTarget(0, m_normal_diffuse->GetSurface());
    m_device->SetRenderTarget(1, m_position_specular->GetSurface());
}

void GBuffer::RestoreBackBuffer() {
    if (m_device == nullptr) {
        return;
    }
    // Target 1 is unbound so that later passes write only to the back buffer.
    m_device->SetRenderTarget(1, nullptr);
    m_device->SetRenderTarget(0, m_device->BackBufferSurface());
}

void GBuffer::BindMaps(gfx::Effect& effect) const {
    effect.SetTexture("normal_diffuse_map", m_normal_diffuse.get());
    effect.SetTexture("position_specular_map", m_position_specular.get());
    effect.SetTexture("local_light_map", m_local_light.get());
}

bool GBuffer::BeginLocalLights(const Float4x4& viewProjection, const Float3& eye) {
    if (m_device == nullptr || m_effect == nullptr || m_local_light == nullptr ||
        m_local_depth == nullptr) {
        return false;
    }
    gfx::Device& device = *m_device;
    // The back buffer's depth stencil is kept here, because the local-light pass needs a depth
    // stencil of the block-sized target's size.
    m_kept_depth = device.GetDepthStencil();
    device.SetRenderTarget(0, m_local_light->GetSurface());
    device.SetDepthStencil(m_local_depth.get());
    device.Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0x00000000u, 1.0f, 0);
    m_effect->SetTechnique("LocalLightDepth");
    BindMaps(*m_effect);
    m_effect->SetMatrix("gViewProj", viewProjection.m);
    m_effect->SetFloatArray("gEyePosW", &eye.x, 3);
    u32 passes = 0;
    if (m_effect->Begin(&passes, 0)) {
        for (u32 p = 0; p < passes; ++p) {
            m_effect->BeginPass(p);
            DrawScreenQuad(device);
            m_effect->EndPass();
        }
        m_effect->End();
    }
    // Returns true even if the effect's Begin fails, since the targets are already switched, and
    // the caller must still call EndLocalLights.
    return true;
}

void GBuffer::EndLocalLights() {
    if (m_device == nullptr) {
        return;
    }
    m_device->SetRenderTarget(0, m_device->BackBufferSurface());
    m_device->SetDepthStencil(m_kept_depth);
    m_kept_depth = nullptr;
}

void GBuffer::ClearLocalLights() {
    if (m_device == nullptr || m_local_light == nullptr) {
        return;
    }
    m_device->SetRenderTarget(0, m_local_light->GetSurface());
    // Only the colour is zeroed, so readers of local_light_map see no local light; the local depth
    // is left as it was.
    m_device->Clear(gfx::kClearTarget, 0x00000000u, 1.0f, 0);
    m_device->SetRenderTarget(0, m_device->BackBufferSurface());
}

void GBuffer::SetGlobalLightParameters(float dt, const Float3& eye, const Light& sun, bool shadows,
                                       float multiplier, float fogRange) {
    if (m_effect == nullptr) {
        return;
    }
    // The phase advances on each call, so more than one call per frame speeds up the noise.
    m_noise_phase = deferred::AdvanceNoisePhase(m_noise_phase, dt);
    m_effect->SetFloat("noise_texture_depth", m_noise_phase);
    m_effect->SetFloatArray("gEyePosW", &eye.x, 3);
    const LightRecord& light = sun.m_light;
    // The shader gets the vector pointing toward the sun, which is the negated light direction.
    const Float3 toLight{-light.m_direction.x, -light.m_direction.y, -light.m_direction.z};
    m_effect->SetFloatArray("gLightVecW", &toLight.x, 3);
    // Each colour is read as four floats starting at its r member, so r, g, b and a must sit next
    // to each other.
    m_effect->SetFloatArray("gSpecularLight", &light.m_specular.m_r, 4);
    m_effect->SetFloatArray("gDiffuseLight", &light.m_diffuse.m_r, 4);
    m_effect->SetFloatArray("gAmbientLight", &light.m_ambient.m_r, 4);
    m_effect->SetFloatArray("gLightPosW", &light.m_position.x, 3);
    m_effect->SetBool("render_shadows", shadows);
    m_effect->SetFloat("gFogRange", fogRange);
    m_effect->SetFloat("mult", multiplier);
}

void GBuffer::DrawSphere() {
    if (m_device == nullptr) {
        return;
    }
    m_device->SetVertexLayout(gfx::VertexLayout::Object);
    // The 1152 vertices give 384 triangles, with a stride of 14 floats (56 bytes).
    const u32 vertices = static_cast<u32>(m_sphere.size() / deferred::kObjectFloats);
    m_device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, vertices / 3, m_sphere.data(),
                              deferred::kObjectFloats * sizeof(float));
}

void GBuffer::DrawLightVolumes(const std::vector<Light*>& lights, const Float4x4& frameProjection,
                               bool showPressed, bool solidPressed) {
    // The pressed flags flip lasting switches; the volumes are drawn only while the show switch is
    // on.
    if (showPressed) {
        m_show_volumes = !m_show_volumes;
    }
    if (solidPressed) {
        m_solid_volumes = !m_solid_volumes;
    }
    if (!m_show_volumes || m_device == nullptr) {
        return;
    }
    gfx::Device& device = *m_device;
    if (!m_solid_volumes) {
        // Wireframe is used unless solid is chosen. The fill mode is not saved, and it is set back
        // to solid at the end.
        RenderStateCache::Set(device, gfx::kRsFillMode, gfx::kFillWireframe);
    }
    const u32 lighting = RenderStateCache::Get(device, gfx::kRsLighting);
    const u32 cull = RenderStateCache::Get(device, gfx::kRsCullMode);
    const u32 zEnable = RenderStateCache::Get(device, gfx::kRsZEnable);
    const u32 blend = RenderStateCache::Get(device, gfx::kRsAlphaBlendEnable);
    // The volumes use the fixed-function path with no program or texture, lit in each light's
    // diffuse colour. Depth is off so they show through the scene, and counter-clockwise culling
    // drops the back faces of the clockwise mesh.
    RenderStateCache::Set(device, gfx::kRsLighting, 1);
    RenderStateCache::Set(device, gfx::kRsCullMode, gfx::kCullCcw);
    RenderStateCache::Set(device, gfx::kRsZEnable, 0);
    RenderStateCache::Set(device, gfx::kRsAlphaBlendEnable, 0);
    // The volumes use the lighting projection's near and far planes; frameProjection is put back
    // afterwards.
    device.SetTransform(gfx::TransformKind::Projection, m_lighting_projection.m);
    device.SetProgram(0);
    device.SetTexture(0, nullptr);
    deferred::ForEachShiningVolume(
        lights, [&](const Light& light, const deferred::LightVolume& volume) {
            device.SetTransform(gfx::TransformKind::World, deferred::VolumeWorld(volume).m);
            const float colour[4] = {light.m_light.m_diffuse.m_r, light.m_light.m_diffuse.m_g,
                                     light.m_light.m_diffuse.m_b, 1.0f};
            device.SetMaterialColour(colour);
            DrawSphere();
        });
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.SetMaterialColour(white);
    device.SetTransform(gfx::TransformKind::Projection, frameProjection.m);
    // The states saved before drawing are restored.
    RenderStateCache::Set(device, gfx::kRsAlphaBlendEnable, blend);
    RenderStateCache::Set(device, gfx::kRsZEnable, zEnable);
    RenderStateCache::Set(device, gfx::kRsCullMode, cull);
    RenderStateCache::Set(device, gfx::kRsFillMode, gfx::kFillSolid);
    RenderStateCache::Set(device, gfx::kRsLighting, lighting);
}
