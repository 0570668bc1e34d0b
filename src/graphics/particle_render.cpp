// Drawing the live particle systems: back to front, each system's quads in one draw through
// its effect, with the effect and texture switched only when they change.
#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "graphics/renderer_resources.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"

namespace {

// out = a × b for row-major 4×4 matrices. With row vectors, view × projection applies the view
// first.
void Multiply(const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[r * 4 + k] * b[k * 4 + c];
            }
            out[r * 4 + c] = sum;
        }
    }
}

f32 DistanceSquared(const Vector& p, const f32* eye) {
    const f32 dx = p.x - eye[0];
    const f32 dy = p.y - eye[1];
    const f32 dz = p.z - eye[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// m_z_order is added to the squared distance, so it shifts systems in squared units. A system 10
// away with a z-order of 50 sorts like one at √150.
f32 ParticleSystemManager::SortKey(const ParticleSystemCPU& system, const f32* eye) {
    return DistanceSquared(system.m_position, eye) + system.m_settings.m_z_order;
}

void ParticleSystemManager::SortBackToFront(const f32* eye) {
    // Sorted by descending key, so the farthest system is drawn first.
    m_systems.sort([eye](const ParticleSystemCPU* a, const ParticleSystemCPU* b) {
        return SortKey(*a, eye) > SortKey(*b, eye);
    });
}

void ParticleSystemManager::Render(RendererResources& resources, const f32* eye, const f32* view,
                                   const f32* projection, gfx::Texture* normalDiffuse,
                                   gfx::Texture* positionSpecular) {
    gfx::Device* device = resources.Device();
    // The count is reset even when there is no device, so it reads 0 for that frame.
    m_drawn_particles = 0;
    if (device == nullptr) {
        return;
    }
    SortBackToFront(eye);
    float viewProjection[16];
    Multiply(view, projection, viewProjection);
    // Each system sets its own cull mode, so the mode in force before drawing is restored at the
    // end.
    const u32 savedCull = RenderStateCache::Get(*device, gfx::kRsCullMode);
    const f32 fogRange = g_render_settings.m_fog_range;

    gfx::Effect* bound = nullptr;
    gfx::Texture* boundTexture = nullptr;
    for (ParticleSystemCPU* system : m_systems) {
        if (!system->m_active || system->m_invisible || system->m_vertices.empty()) {
            continue;
        }
        const ParticleSettings& s = system->m_settings;
        RenderStateCache::Set(*device, gfx::kRsCullMode,
                              s.m_no_billboarding != 0 ? gfx::kCullNone : gfx::kCullCw);
        // Counts every slot of m_particles, the same number the draw call is sized by.
        m_drawn_particles += static_cast<u32>(system->m_particles.size());
        std::string effectName = s.m_effect_name;
        // A render-in-fog system at or beyond the fog range is drawn with kObjectiveLightEffect
        // instead of its own effect.
        if (s.m_render_in_fog != 0 &&
            std::sqrt(DistanceSquared(system->m_position, eye)) >= fogRange) {
            effectName = kObjectiveLightEffect;
        }
        gfx::Effect* effect = resources.GetParticleEffect(effectName);
        gfx::Texture* texture =
            resources.GetTexture(s.m_texture_name, "particle effect", s.m_system_name);
        // When the effect changes, the old pass is ended and the new effect begins with the
        // G-buffer maps bound. The texture is forgotten so it is set again under the new effect.
        if (effect != bound) {
            if (bound != nullptr) {
                bound->EndPass();
                bound->End();
            }
            bound = effect;
            if (bound != nullptr) {
                bound->SetTexture("normal_diffuse_map", normalDiffuse);
                bound->SetTexture("position_specular_map", positionSpecular);
                u32 passes = 0;
                bound->Begin(&passes);
                bound->BeginPass(0);
            }
            boundTexture = nullptr;
        }
        // A system whose effect is null is skipped and is not drawn.
        if (bound == nullptr) {
            continue;
        }
        if (texture != boundTexture) {
            boundTexture = texture;
            device->SetTexture(0, texture);
        }
        const float windowSize[2] = {static_cast<float>(device->BackBufferWidth()),
                                     static_cast<float>(device->BackBufferHeight())};
        bound->SetMatrix("gWVP", viewProjection);
        bound->SetFloatArray("gEyePosW", eye, 3);
        bound->SetFloatArray("window_dimensions", windowSize, 2);
        bound->CommitChanges();
        device->SetVertexLayout(gfx::VertexLayout::ColourTexture);
        // Two triangles per slot, from the six vertices Simulate writes for each slot. Slots that
        // are dead or not yet born hold zeroed vertices, which draw nothing.
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList,
                                static_cast<u32>(system->m_particles.size()) * 2,
                                system->m_vertices.data(), sizeof(ParticleVertex));
    }
    if (bound != nullptr) {
        bound->EndPass();
        bound->End();
    }
    RenderStateCache::Set(*device, gfx::kRsCullMode, savedCull);
}
