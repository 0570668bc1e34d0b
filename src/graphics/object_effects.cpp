/*
 * Loads the shader effects object drawing needs from a package through a device and keeps them,
 * each with its technique chosen once at load. Object techniques and the depth-buffer technique
 * load in separate calls. Particle effects load on first request by name and are remembered,
 * including names whose file could not be read.
 */
#include "graphics/object_effects.h"

#include "graphics/effect_loader.h"
#include "graphics/render_target_desc.h"
#include "platform/gfx/device.h"

ObjectEffects::ObjectEffects(gfx::Device* device, const char* package)
    : m_device(device), m_package(package) {}

ObjectEffects::~ObjectEffects() = default;

void ObjectEffects::LoadObjectTechniques() {
    m_phong = LoadRequiredEffect(m_device, kPhongEffect, m_package);
    m_bump = LoadRequiredEffect(m_device, kBumpEffect, m_package);
    m_nodepth = LoadRequiredEffect(m_device, kNoDepthEffect, m_package);
    m_fogged = LoadRequiredEffect(m_device, kFoggedEffect, m_package);
    m_simple = LoadRequiredEffect(m_device, kSimpleEffect, m_package);
    // Only the fogged and simple effects get a named technique here; a null result from the loader
    // is skipped.
    if (m_fogged != nullptr) {
        m_fogged->SetTechnique("FoggedTechDeferred");
    }
    if (m_simple != nullptr) {
        m_simple->SetTechnique("SimpleTech");
    }
}

void ObjectEffects::LoadDepthBufferTechnique() {
    // The depth target matches the back buffer size, with an R32F colour format and a D24S8
    // depth-stencil format; without a device it is not made, though the effect is still loaded.
    if (m_device != nullptr) {
        gfx::Viewport viewport;
        viewport.width = m_device->BackBufferWidth();
        viewport.height = m_device->BackBufferHeight();
        m_depth_target = std::make_unique<RenderTargetDesc>(
            m_device, static_cast<u32>(viewport.width), static_cast<u32>(viewport.height), 1,
            gfx::Format::R32F, 0, gfx::Format::D24S8, viewport, true);
        m_depth_target->Create();
    }
    m_depth_buffer = LoadRequiredEffect(m_device, kDepthBufferEffect, m_package);
    if (m_depth_buffer != nullptr) {
        m_depth_buffer->SetTechnique("BuildDepthBufferTech");
    }
}

gfx::Effect* ObjectEffects::GetParticleEffect(const std::string& name) {
    if (const auto found = m_particle_effects.find(name); found != m_particle_effects.end()) {
        // Loaded effects are owned here and returned on every later request.
        return found->second.get();
    }
    // Names whose file failed map to a borrowed pointer, possibly null, so their file is never
    // read again.
    if (const auto standIn = m_particle_stand_ins.find(name);
        standIn != m_particle_stand_ins.end()) {
        return standIn->second;
    }
    std::unique_ptr<gfx::Effect> effect = LoadSkippableEffect(m_device, name, m_package);
    if (effect == nullptr) {
        // A system whose effect cannot be read draws with the plain particle effect (and not
        // at all when that one cannot be read either); the file is not read again.
        gfx::Effect* const standIn =
            name != kDefaultParticleEffect ? GetParticleEffect(kDefaultParticleEffect) : nullptr;
        m_particle_stand_ins.emplace(name, standIn);
        return standIn;
    }
    // The technique is set once, when the effect is first loaded.
    effect->SetTechnique("ParticleTech");
    return m_particle_effects.emplace(name, std::move(effect)).first->second.get();
}
