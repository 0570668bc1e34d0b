/*
 * Fills the renderer's caches ahead of use by calling the loaders it draws with and dropping what
 * they return.
 */
#include "graphics/renderer_preloader.h"

#include "graphics/graphics_process.h"
#include "graphics/renderer_resources.h"

void RendererPreloader::PreloadStaticMesh(const std::string& name) {
    m_graphics->Resources().LoadStaticMesh(name);
}

void RendererPreloader::PreloadAnimatedMesh(const std::string& name) {
    m_graphics->Resources().LoadAnimatedMesh(name);
}

void RendererPreloader::PreloadAnimatedMeshInstance(const std::string& name) {
    m_graphics->Resources().LoadAnimatedMeshInstance(name);
}

// Builds the cached map; the copy that comes back is not needed.
void RendererPreloader::PreloadAnimationMap(const std::string& name) {
    m_graphics->ReleaseAnimationMap(m_graphics->GetAnimationMap(name));
}

void RendererPreloader::PreloadTexture(const std::string& name) {
    // The texture handle is dropped; the texture stays loaded in the cache.
    m_graphics->Resources().GetTexture(name);
}
