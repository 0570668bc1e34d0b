#include "graphics/texture_cache.h"

#include <algorithm>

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

bool Decode(const std::string& package, const std::string& name, gfx::ImageKind kind,
            gfx::Image& image) {
    FilePackage* files = FilePackage::Get(package);
    u32 size = 0;
    const std::unique_ptr<u8[]> bytes =
        files != nullptr ? files->GetFile(FilePackage::SplitPath(name), size) : nullptr;
    if (bytes == nullptr) {
        // The package has said why.
        return false;
    }
    std::string error;
    if (!gfx::DecodeImage(bytes.get(), size, image, &error)) {
        sys::ReportBrokenFile(name, error);
        return false;
    }
    if (image.kind != kind) {
        sys::ReportBrokenFile(name, std::string("is not ") + KindName(kind));
        return false;
    }
    return true;
}

std::unique_ptr<gfx::Texture> Load(const std::string& package, const std::string& name,
                                   gfx::ImageKind kind) {
    gfx::Image image;
    if (!Decode(package, name, kind, image)) {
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

void PutGlossInAlpha(gfx::Image& bump, const gfx::Image* gloss) {
    const bool read = gloss != nullptr && gloss->width > 0 && gloss->height > 0 &&
                      gloss->pixels.size() >= gloss->LayerBytes();
    const std::size_t width = static_cast<std::size_t>(std::max(bump.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(bump.height, 0));
    if (bump.pixels.size() < width * height * 4) {
        return;
    }
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            u8 alpha = 255;
            if (read) {
                const std::size_t gx = x * static_cast<std::size_t>(gloss->width) / width;
                const std::size_t gy = y * static_cast<std::size_t>(gloss->height) / height;
                alpha = gloss->pixels[(gy * static_cast<std::size_t>(gloss->width) + gx) * 4];
            }
            bump.pixels[(y * width + x) * 4 + 3] = alpha;
        }
    }
}

gfx::Texture* TextureCache::GetBumpWithGloss(const std::string& bump, const std::string& gloss) {
    const std::string key = bump + "\n" + gloss;
    if (const auto found = m_textures.find(key); found != m_textures.end()) {
        return found->second.get();
    }
    if (m_failed.count(bump) != 0) {
        return nullptr;
    }
    gfx::Image image;
    if (!Decode(m_package, bump, gfx::ImageKind::Texture2D, image)) {
        sys::LogLine("Failed to load " + bump);
        m_failed.insert(bump);
        return nullptr;
    }
    gfx::Image glossImage;
    const bool glossRead = !gloss.empty() && m_failed.count(gloss) == 0 &&
                           Decode(m_package, gloss, gfx::ImageKind::Texture2D, glossImage);
    if (!gloss.empty() && !glossRead && m_failed.insert(gloss).second) {
        sys::LogLine("Failed to load " + gloss);
    }
    PutGlossInAlpha(image, glossRead ? &glossImage : nullptr);
    gfx::Texture* const result =
        m_textures.emplace(key, gfx::Texture::FromImage(std::move(image), true))
            .first->second.get();
    return result;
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
