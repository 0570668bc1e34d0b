/*
 * Decodes images from a file package and turns them into textures: fixed loaders for the cube and
 * volume maps, and a cache keyed by name or by a bump and gloss pair that builds each texture
 * once. Decode checks the package, the file, the decoding and the image kind in turn. DecodeOnce
 * adds on top of it a record of failed names, so each failure is logged once for each name and
 * once for each user. Keep stores the texture with mipmaps under its key.
 */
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
    // This is reached for a kind value outside the listed cases.
    return "a texture";
}

bool Decode(const std::string& package, const std::string& name, gfx::ImageKind kind,
            gfx::Image& image) {
    // A missing package gives no bytes, so the call fails without a report from this function.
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
                                   gfx::ImageKind kind, bool mipmaps) {
    gfx::Image image;
    if (!Decode(package, name, kind, image)) {
        return nullptr;
    }
    return gfx::Texture::FromImage(std::move(image), mipmaps);
}

} // namespace

// The sky's cube map is always stretched over the screen (a face of 128 texels spans a
// quarter turn): without mipmaps the software rasterizer reads it without working out a level.
std::unique_ptr<gfx::Texture> LoadCubeTextureFromPackage(const std::string& package) {
    return Load(package, kEnvironmentCubeName, gfx::ImageKind::Cube, false);
}

std::unique_ptr<gfx::Texture> LoadVolumeTextureFromPackage(const std::string& package) {
    // The volume texture gets mipmaps, unlike the cube map above.
    return Load(package, kNoiseVolumeName, gfx::ImageKind::Volume, true);
}

void PutGlossInAlpha(gfx::Image& bump, const gfx::Image* gloss) {
    // The gloss image is read only when it is given, has a positive size and holds at least
    // LayerBytes of pixels; otherwise every alpha is set to 255.
    const bool read = gloss != nullptr && gloss->width > 0 && gloss->height > 0 &&
                      gloss->pixels.size() >= gloss->LayerBytes();
    const std::size_t width = static_cast<std::size_t>(std::max(bump.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(bump.height, 0));
    // Negative sizes count as 0, and a bump buffer too small for 4 bytes per pixel is left
    // untouched.
    if (bump.pixels.size() < width * height * 4) {
        return;
    }
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            u8 alpha = 255;
            if (read) {
                // Nearest pixel by integer scaling: a bump map 256 wide with a gloss map 128 wide
                // gives gx = x * 128 / 256, so x = 5 reads gx = 2.
                const std::size_t gx = x * static_cast<std::size_t>(gloss->width) / width;
                const std::size_t gy = y * static_cast<std::size_t>(gloss->height) / height;
                alpha = gloss->pixels[(gy * static_cast<std::size_t>(gloss->width) + gx) * 4];
            }
            // Byte 3 of each 4-byte pixel is replaced; the other three bytes keep the bump data.
            bump.pixels[(y * width + x) * 4 + 3] = alpha;
        }
    }
}

bool TextureCache::DecodeOnce(const std::string& name, gfx::Image& image, std::string_view userKind,
                              std::string_view userName) {
    // A name seen for the first time is decoded; success leaves m_failed untouched, so nothing is
    // recorded.
    auto failed = m_failed.find(name);
    if (failed == m_failed.end()) {
        if (Decode(m_package, name, gfx::ImageKind::Texture2D, image)) {
            return true;
        }
        failed = m_failed.emplace(name, std::set<std::string, std::less<>>{}).first;
    } else if (userName.empty() || failed->second.count(userName) != 0) {
        // Asked for by many objects, or every frame by a particle system: said once, read
        // once.
        return false;
    }
    // This is reached on a first failure or for a user not yet named for this name. After a
    // failure logged without a user, a call with user "smoke" logs once more, and later calls for
    // "smoke" return false silently.
    std::string line = "Failed to load " + name;
    if (!userName.empty()) {
        failed->second.emplace(userName);
        line += ", the texture of " + std::string(userKind) + " " + std::string(userName);
    }
    sys::LogLine(line);
    return false;
}

gfx::Texture* TextureCache::Keep(const std::string& key, gfx::Image image) {
    // emplace keeps an existing entry, so both callers search the map before decoding.
    return m_textures.emplace(key, gfx::Texture::FromImage(std::move(image), true))
        .first->second.get();
}

gfx::Texture* TextureCache::GetBumpWithGloss(const std::string& bump, const std::string& gloss) {
    // The newline separator keeps a pair's key apart from any plain name that contains no newline.
    const std::string key = bump + "\n" + gloss;
    if (const auto found = m_textures.find(key); found != m_textures.end()) {
        return found->second.get();
    }
    gfx::Image image;
    if (!DecodeOnce(bump, image)) {
        return nullptr;
    }
    gfx::Image glossImage;
    // With an empty or unreadable gloss name the texture is still made, with full alpha.
    const bool glossRead = !gloss.empty() && DecodeOnce(gloss, glossImage);
    PutGlossInAlpha(image, glossRead ? &glossImage : nullptr);
    return Keep(key, std::move(image));
}

gfx::Texture* TextureCache::Get(const std::string& name, std::string_view userKind,
                                std::string_view userName) {
    if (const auto found = m_textures.find(name); found != m_textures.end()) {
        return found->second.get();
    }
    gfx::Image image;
    return DecodeOnce(name, image, userKind, userName) ? Keep(name, std::move(image)) : nullptr;
}
