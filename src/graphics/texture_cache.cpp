#include "graphics/texture_cache.h"

#include "content/file_package.h"
#include "platform/gfx/image.h"
#include "platform/system/file_report.h"
#include "platform/system/log.h"

namespace {

const char* KindName(gfx::ImageKind kind) {
    switch (kind) {
    case gfx::ImageKind::Texture2D:
        return "a flat texture";
    case gfx::ImageKind::Cube:
        return "a cube map";
    case gfx::ImageKind::Volume:
        return "a volume texture";
    }
    return "a texture";
}

std::unique_ptr<gfx::Texture> Load(const std::string& package, const std::string& name,
                                   gfx::ImageKind kind) {
    FilePackage* files = FilePackage::Get(package);
    u32 size = 0;
    const std::unique_ptr<u8[]> bytes =
        files != nullptr ? files->GetFile(FilePackage::SplitPath(name), size) : nullptr;
    if (bytes == nullptr) {
        // The package has said why.
        return nullptr;
    }
    gfx::Image image;
    std::string error;
    if (!gfx::DecodeImage(bytes.get(), size, image, &error)) {
        sys::ReportBrokenFile(name, error);
        return nullptr;
    }
    if (image.kind != kind) {
        sys::ReportBrokenFile(name, std::string("is not ") + KindName(kind));
        return nullptr;
    }
    return gfx::Texture::FromImage(std::move(image), true);
}

} // namespace

std::unique_ptr<gfx::Texture> LoadTextureFromPackage(const std::string& package,
                                                     const std::string& name) {
    return Load(package, name, gfx::ImageKind::Texture2D);
}

std::unique_ptr<gfx::Texture> LoadCubeTextureFromPackage(const std::string& package) {
    return Load(package, kEnvironmentCubeName, gfx::ImageKind::Cube);
}

std::unique_ptr<gfx::Texture> LoadVolumeTextureFromPackage(const std::string& package) {
    return Load(package, kNoiseVolumeName, gfx::ImageKind::Volume);
}

gfx::Texture* TextureCache::Get(const std::string& name) {
    if (const auto found = m_textures.find(name); found != m_textures.end()) {
        return found->second.get();
    }
    if (m_failed.count(name) != 0) {
        return nullptr;
    }
    std::unique_ptr<gfx::Texture> texture = LoadTextureFromPackage(m_package, name);
    if (texture == nullptr) {
        // Asked for by many objects, or every frame by a particle system: said once, read
        // once.
        sys::LogLine("Failed to load " + name);
        m_failed.insert(name);
        return nullptr;
    }
    gfx::Texture* const result = texture.get();
    m_textures.emplace(name, std::move(texture));
    return result;
}
