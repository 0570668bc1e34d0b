#pragma once
// Textures from the art package, decoded on the calling thread (the loader thread too) and
// uploaded on their first use on the render thread.
//
// The cache hands out one texture per name as the caller spells it. A name that cannot be
// loaded writes "Failed to load " and the name to the log the first time it is asked for;
// later calls give null without reading the file again. The cache has no lock of its own:
// callers hold the device mutex.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/asset_paths.h"
#include "platform/gfx/texture.h"

// The fixed names of the sky environment and the lighting noise.
inline constexpr const char* kEnvironmentCubeName = asset_path::kEnvironmentCube;
inline constexpr const char* kNoiseVolumeName = asset_path::kNoiseVolume;

// Each loader, and the cache below for 2D textures, finds the file by its base name in the
// package; null when the file is missing, cannot be decoded or is of another kind (2D, cube,
// volume) than the loader makes. A file
// that is there but cannot be used is reported once as "<name>: <what is wrong>"; whoever
// asked draws without it.
std::unique_ptr<gfx::Texture> LoadCubeTextureFromPackage(const std::string& package);
std::unique_ptr<gfx::Texture> LoadVolumeTextureFromPackage(const std::string& package);

// Puts the gloss map's first channel into the bump map's alpha, the gloss map read at the
// nearest of its pixels where the sizes differ; without a gloss map the alpha is full.
void PutGlossInAlpha(gfx::Image& bump, const gfx::Image* gloss);

class TextureCache {
  public:
    explicit TextureCache(std::string package) : m_package(std::move(package)) {}

    // user, when given, names what the texture is for ("particle effect", "explosion"): a
    // texture that cannot be loaded is then said once for each user too, so every particle
    // effect drawn without it is named with it (the file is still read once).
    gfx::Texture* Get(const std::string& name, std::string_view userKind = {},
                      std::string_view userName = {});
    // The bump map with the gloss map in its alpha (PutGlossInAlpha): the object shaders read
    // both with one texture fetch. Null when the bump map cannot be had; a gloss map that
    // cannot be had (or none, "") leaves the alpha full, which shines as without one.
    gfx::Texture* GetBumpWithGloss(const std::string& bump, const std::string& gloss);
    std::size_t Size() const { return m_textures.size(); }
    // Render thread: the textures hold GL objects once used.
    void Clear() {
        m_textures.clear();
        m_failed.clear();
    }

  private:
    // Decodes the named 2D texture unless it failed before; a failure is said once (and once
    // more for each user named) and remembered.
    bool DecodeOnce(const std::string& name, gfx::Image& image, std::string_view userKind = {},
                    std::string_view userName = {});
    // The image as a texture kept under key.
    gfx::Texture* Keep(const std::string& key, gfx::Image image);

    std::string m_package;
    std::map<std::string, std::unique_ptr<gfx::Texture>> m_textures;
    // The names that could not be loaded, each with the users it was said for.
    std::map<std::string, std::set<std::string, std::less<>>> m_failed;
};
