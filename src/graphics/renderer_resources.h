#pragma once
// What the renderer loads once and draws with for the rest of the game: the caches of
// textures, meshes and animation maps, the lit-window twins and the effects. The loader
// thread reaches the loaders too, so they take the device mutex (see graphics/mesh_cache.h).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/asset_paths.h"
#include "graphics/mesh_cache.h"
#include "graphics/mesh_records.h"
#include "graphics/texture_cache.h"
#include "graphics/window_lights.h"

namespace gfx {
class Device;
class Effect;
class Texture;
} // namespace gfx

class AnimationMapOperations;
class GraphicsAnimationMap;
class GraphicsMessageTable;
class MessageHandler;
class ObjectEffects;

class RendererResources {
  public:
    RendererResources();
    ~RendererResources();
    RendererResources(const RendererResources&) = delete;
    RendererResources& operator=(const RendererResources&) = delete;

    // The device the effects are made on, before the first of them; none: nothing is drawn.
    void AttachDevice(gfx::Device* device) { m_device = device; }
    gfx::Device* Device() const { return m_device; }

    StaticMeshRecord LoadStaticMesh(const std::string& name);
    AnimatedMeshRecord LoadAnimatedMesh(const std::string& name);
    AnimatedMeshRecord LoadAnimatedMeshInstance(const std::string& name);
    void UnloadMesh(const std::string& name);
    gfx::Texture* GetTexture(const std::string& name);
    // The same for a user named in the line of a texture that cannot be loaded
    // (TextureCache::Get): a particle effect drawn without its texture is named with it.
    gfx::Texture* GetTexture(const std::string& name, std::string_view userKind,
                             std::string_view userName);
    // The bump map with the gloss map in its alpha (TextureCache::GetBumpWithGloss).
    gfx::Texture* GetBumpWithGloss(const std::string& bump, const std::string& gloss);
    // Render thread: the texture drawn in place of `lit` on a building whose lights are out.
    gfx::Texture* UnlitTexture(gfx::Texture* lit) { return m_window_lights.Unlit(lit); }
    // The caller's own copy of the mesh's animation map (built and cached on first use),
    // given back through ReleaseAnimationMap; null when the mesh has no animation sets or
    // no animation operations are registered.
    GraphicsAnimationMap* GetAnimationMap(const std::string& name);
    void ReleaseAnimationMap(GraphicsAnimationMap* map);
    // What the animation maps are worked with (not owned), set before the first map is
    // asked for; without them the meshes have no animation maps.
    void SetAnimationOperations(AnimationMapOperations* operations) {
        m_animation_operations = operations;
    }
    AnimationMapOperations* AnimationOperations() const { return m_animation_operations; }

    // The effect loaders; each effect is loaded once and kept until Release.
    void LoadObjectTechniques();
    void LoadDepthBufferTechnique();
    gfx::Effect* GetParticleEffect(const std::string& name);
    ObjectEffects& Effects();

    // MSG_GRAPHICS_GET_GRAPHICS_ANIMATION, answered with GetAnimationMap of the mesh.
    void RegisterMessages(GraphicsMessageTable& table, MessageHandler& replier);

    // The first maps, given back before the components that hold copies of them go.
    void ReleaseAnimationMaps();
    // Meshes, textures and effects: GL objects, so while the device is still there.
    void Release();

  private:
    gfx::Device* m_device = nullptr;
    std::unique_ptr<ObjectEffects> m_effects;
    TextureCache m_textures{asset_path::kArtPackage};
    // After the textures: its records point into the texture cache.
    MeshCache m_meshes{asset_path::kArtPackage,
                       [this](const std::string& name) { return GetTexture(name); }};
    WindowLights m_window_lights{[this](const std::string& name) { return GetTexture(name); }};
    // The first map built for each mesh that has animation sets; copies go out.
    std::map<std::string, GraphicsAnimationMap*> m_animation_maps;
    AnimationMapOperations* m_animation_operations = nullptr;
};
