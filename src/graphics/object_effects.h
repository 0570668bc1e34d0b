#pragma once
// The renderer's object effects, its depth-buffer effect with its target, and the cache of
// particle effects: one effect per file name, made on first use. The object and depth-buffer
// effects are ones the renderer cannot start without, so a load error ends the process after
// its message; a particle effect that cannot be read is logged and stood in for by the plain
// particle effect.
#include <map>
#include <memory>
#include <string>

#include "core/asset_paths.h"
#include "platform/gfx/effect.h"

namespace gfx {
class Device;
}

class RenderTargetDesc;

class ObjectEffects {
  public:
    static constexpr const char* kPhongEffect = asset_path::kPhongEffect;
    static constexpr const char* kBumpEffect = asset_path::kBumpEffect;
    static constexpr const char* kNoDepthEffect = asset_path::kNoDepthEffect;
    static constexpr const char* kFoggedEffect = asset_path::kFoggedEffect;
    static constexpr const char* kSimpleEffect = asset_path::kSimpleEffect;
    static constexpr const char* kDepthBufferEffect = asset_path::kDepthBufferEffect;
    static constexpr const char* kDefaultParticleEffect = asset_path::kDefaultParticleEffect;

    // package null: the game's shaders package.
    explicit ObjectEffects(gfx::Device* device, const char* package = nullptr);
    ~ObjectEffects();
    ObjectEffects(const ObjectEffects&) = delete;
    ObjectEffects& operator=(const ObjectEffects&) = delete;

    // The five object effects in the renderer's order, with "FoggedTechDeferred" and
    // "SimpleTech" selected.
    void LoadObjectTechniques();
    // The back-buffer-sized R32F depth target (own D24S8 depth) and the depth-buffer effect
    // with "BuildDepthBufferTech" selected.
    void LoadDepthBufferTechnique();
    // Cached by the name as given, with "ParticleTech" selected; null only when neither the
    // named effect nor the plain particle effect can be read.
    gfx::Effect* GetParticleEffect(const std::string& name);

    gfx::Effect* Phong() const { return m_phong.get(); }
    gfx::Effect* Bump() const { return m_bump.get(); }
    gfx::Effect* NoDepth() const { return m_nodepth.get(); }
    gfx::Effect* Fogged() const { return m_fogged.get(); }
    gfx::Effect* Simple() const { return m_simple.get(); }
    gfx::Effect* DepthBuffer() const { return m_depth_buffer.get(); }
    RenderTargetDesc* DepthTarget() const { return m_depth_target.get(); }

  private:
    gfx::Device* m_device;
    const char* m_package;
    std::unique_ptr<gfx::Effect> m_phong;
    std::unique_ptr<gfx::Effect> m_bump;
    std::unique_ptr<gfx::Effect> m_nodepth;
    std::unique_ptr<gfx::Effect> m_fogged;
    std::unique_ptr<gfx::Effect> m_simple;
    std::unique_ptr<gfx::Effect> m_depth_buffer;
    std::unique_ptr<RenderTargetDesc> m_depth_target;
    std::map<std::string, std::unique_ptr<gfx::Effect>> m_particle_effects;
    // Names whose file could not be read, and the effect drawn in their place.
    std::map<std::string, gfx::Effect*> m_particle_stand_ins;
};
