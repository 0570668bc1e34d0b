/*
 * Puts the texture cache, mesh cache and effects behind the device mutex for callers on more than
 * one thread. Animation maps are built once per mesh, cached, and handed out only as copies
 * through the registered operations. The effects object is made on first use on the attached
 * device. The animation query message is answered through GetAnimationMap. Release frees meshes,
 * textures and effects, but the cached animation maps go only through ReleaseAnimationMaps.
 */
#include "graphics/renderer_resources.h"

#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "graphics/animation_map_operations.h"
#include "graphics/device_mutex.h"
#include "graphics/graphics_message_table.h"
#include "graphics/object_effects.h"

RendererResources::RendererResources() = default;

RendererResources::~RendererResources() = default;

// Each loader holds the device lock only for its own call.
StaticMeshRecord RendererResources::LoadStaticMesh(const std::string& name) {
    const DeviceLock lock;
    return m_meshes.LoadStaticMesh(name);
}

AnimatedMeshRecord RendererResources::LoadAnimatedMesh(const std::string& name) {
    const DeviceLock lock;
    return m_meshes.LoadAnimatedMesh(name);
}

AnimatedMeshRecord RendererResources::LoadAnimatedMeshInstance(const std::string& name) {
    const DeviceLock lock;
    return m_meshes.LoadAnimatedMeshInstance(name);
}

void RendererResources::UnloadMesh(const std::string& name) {
    const DeviceLock lock;
    m_meshes.UnloadMesh(name);
}

gfx::Texture* RendererResources::GetTexture(const std::string& name) {
    const DeviceLock lock;
    return m_textures.Get(name);
}

gfx::Texture* RendererResources::GetTexture(const std::string& name, std::string_view userKind,
                                            std::string_view userName) {
    const DeviceLock lock;
    return m_textures.Get(name, userKind, userName);
}

gfx::Texture* RendererResources::GetBumpWithGloss(const std::string& bump,
                                                  const std::string& gloss) {
    const DeviceLock lock;
    return m_textures.GetBumpWithGloss(bump, gloss);
}

// The lock covers the whole lookup, so two threads asking for one mesh do not both load it.
GraphicsAnimationMap* RendererResources::GetAnimationMap(const std::string& name) {
    const DeviceLock lock;
    AnimationMapOperations* const operations = m_animation_operations;
    if (operations == nullptr) {
        return nullptr;
    }
    auto cached = m_animation_maps.find(name);
    if (cached == m_animation_maps.end()) {
        GraphicsAnimationMap* const loaded = operations->Load(name);
        // A map without animations is released and not cached, so every later request for that
        // mesh loads it again and returns null.
        if (!operations->HasAnimations(*loaded)) {
            operations->Release(loaded);
            return nullptr;
        }
        cached = m_animation_maps.emplace(name, loaded).first;
    }
    // Callers get a copy on each call. The cached original stays until ReleaseAnimationMaps.
    return operations->Copy(*cached->second);
}

// Without operations this does nothing.
void RendererResources::ReleaseAnimationMap(GraphicsAnimationMap* map) {
    if (AnimationMapOperations* const operations = m_animation_operations) {
        operations->Release(map);
    }
}

// Takes no lock itself. The loaders below lock before calling it, and the effects are made on
// whatever device is attached at the first call.
ObjectEffects& RendererResources::Effects() {
    if (m_effects == nullptr) {
        m_effects = std::make_unique<ObjectEffects>(m_device);
    }
    return *m_effects;
}

void RendererResources::LoadObjectTechniques() {
    const DeviceLock lock;
    Effects().LoadObjectTechniques();
}

void RendererResources::LoadDepthBufferTechnique() {
    const DeviceLock lock;
    Effects().LoadDepthBufferTechnique();
}

gfx::Effect* RendererResources::GetParticleEffect(const std::string& name) {
    const DeviceLock lock;
    return Effects().GetParticleEffect(name);
}

// No reply goes out unless the payload is a string. Otherwise the reply carries a copy, or null
// when the mesh has no map.
void RendererResources::RegisterMessages(GraphicsMessageTable& table, MessageHandler& replier) {
    table.Add(MSG_GRAPHICS_GET_GRAPHICS_ANIMATION, "resources",
              [this, &replier](BaseMessage& message, u32 fromId) {
                  if (const std::string* mesh =
                          PayloadFor<MSG_GRAPHICS_GET_GRAPHICS_ANIMATION>(message)) {
                      MessageOf<MSG_GRAPHICS_GRAPHICS_ANIMATION> reply(GetAnimationMap(*mesh));
                      replier.SendMessage(&reply, fromId);
                  }
              });
}

// Each cached original is released, and the map is emptied so a later request loads again.
void RendererResources::ReleaseAnimationMaps() {
    for (const auto& [name, map] : m_animation_maps) {
        ReleaseAnimationMap(map);
    }
    m_animation_maps.clear();
}

void RendererResources::Release() {
    m_meshes.Clear();
    m_textures.Clear();
    m_effects.reset();
}
