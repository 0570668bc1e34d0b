/*
 * Turns encoded image data into 8-bit RGBA pixel buffers, and writes RGBA pixels out as a 24-bit
 * BMP. DecodeImage is the entry point. Data starting with "DDS " goes to DecodeDds, which reads
 * only uncompressed 8-bit luminance or 32-bit masked RGB surfaces (2D, cube or volume) and keeps
 * the top mip level of each layer. Any other data goes through stb_image, which is forced to four
 * channels. Both decoders fill a local Image and move it into the caller's only on success, so a
 * failure leaves the caller's image unchanged.
 */
#include "platform/gfx/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace gfx {
namespace {

// Every failure path reports through here, so callers may pass a null error pointer when they only
// want the bool.
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// The DDS file: "DDS " and a 124-byte header of little-endian words, then the pixels.
constexpr std::size_t kDdsHeaderOffset = 4;
constexpr std::size_t kDdsDataOffset = 128;
constexpr u32 kDdsHeaderSize = 124;
constexpr u32 kDdsPixelFormatSize = 32;
constexpr u32 kFlagDepth = 0x800000;
constexpr u32 kFlagMipCount = 0x20000;
constexpr u32 kPixelAlpha = 0x1;
constexpr u32 kPixelFourCc = 0x4;
constexpr u32 kPixelRgb = 0x40;
constexpr u32 kPixelLuminance = 0x20000;
constexpr u32 kCaps2Cube = 0x200;
constexpr u32 kCaps2CubeAllFaces = 0xFC00;
constexpr u32 kCaps2Volume = 0x200000;
// Larger sides are refused before anything is allocated.
constexpr u32 kMaxSide = 16384;

// Reads a little-endian 32-bit value at byte offset at. The caller must already know four bytes
// are there; DecodeDds ensures this with its size checks before each read.
u32 Word(const u8* data, std::size_t at) {
    return static_cast<u32>(data[at]) | static_cast<u32>(data[at + 1]) << 8 |
           static_cast<u32>(data[at + 2]) << 16 | static_cast<u32>(data[at + 3]) << 24;
}

// One channel of a packed pixel, scaled to 8 bits.
struct Channel {
    u32 mask = 0;
    int shift = 0;
    u32 max = 0;

    // shift is the position of the mask's lowest set bit and max is the largest value the field
    // can hold. For a mask of 0xF800, shift is 11 and max is 31.
    explicit Channel(u32 m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // Fields that are already 8 bits wide pass through unchanged. Other fields are rescaled with
    // rounding, so a 5-bit value of 16 becomes (16*255+15)/31 = 132. A zero mask means the channel
    // is absent and gives the fallback.
    u8 Read(u32 pixel, u8 fallback) const {
        if (mask == 0) {
            return fallback;
        }
        const u32 value = (pixel & mask) >> shift;
        return static_cast<u8>(max == 255 ? value : (value * 255 + max / 2) / max);
    }
};

// Each side halves per level but never drops below 1. A 256x64x1 surface at four bytes per pixel
// is 2x1x1 at level 7, so 8 bytes.
std::size_t LevelBytes(u32 width, u32 height, u32 depth, u32 level, u32 bytesPerPixel) {
    const std::size_t w = std::max(1u, width >> level);
    const std::size_t h = std::max(1u, height >> level);
    const std::size_t d = std::max(1u, depth >> level);
    return w * h * d * bytesPerPixel;
}

} // namespace

bool DecodeDds(const u8* data, std::size_t size, Image& image, std::string* error) {
    // A size of at least 128 puts every header word read below inside the buffer.
    if (data == nullptr || size < kDdsDataOffset || std::memcmp(data, "DDS ", 4) != 0) {
        SetError(error, "not a DDS file");
        return false;
    }
    const u8* header = data + kDdsHeaderOffset;
    if (Word(header, 0) != kDdsHeaderSize || Word(header, 72) != kDdsPixelFormatSize) {
        SetError(error, "bad DDS header");
        return false;
    }
    const u32 flags = Word(header, 4);
    const u32 height = Word(header, 8);
    const u32 width = Word(header, 12);
    const u32 caps2 = Word(header, 108);
    // A volume needs both the caps flag and the depth flag. Otherwise depth is 1 and the depth
    // word is ignored.
    const bool volume = (caps2 & kCaps2Volume) != 0 && (flags & kFlagDepth) != 0;
    const bool cube = (caps2 & kCaps2Cube) != 0;
    const u32 depth = volume ? Word(header, 20) : 1;
    // A mip count of zero in the header is read as one level.
    const u32 mipCount = (flags & kFlagMipCount) != 0 ? std::max(1u, Word(header, 24)) : 1;
    const u32 pixelFlags = Word(header, 76);
    const u32 bitCount = Word(header, 84);

    // Bounding the sides and the mip count limits every byte count computed below before the pixel
    // vector is sized.
    if (width == 0 || height == 0 || depth == 0 || width > kMaxSide || height > kMaxSide ||
        depth > kMaxSide || mipCount > 32) {
        SetError(error, "bad DDS size");
        return false;
    }
    // A cube map with any face missing is refused rather than decoded with gaps.
    if (cube && (caps2 & kCaps2CubeAllFaces) != kCaps2CubeAllFaces) {
        SetError(error, "DDS cube map without all six faces");
        return false;
    }
    const bool luminance = (pixelFlags & kPixelLuminance) != 0 && bitCount == 8;
    const bool rgb32 = (pixelFlags & kPixelRgb) != 0 && bitCount == 32;
    // Only 8-bit luminance and 32-bit masked RGB get through. Any FourCC format is refused.
    if ((pixelFlags & kPixelFourCc) != 0 || !(luminance || rgb32)) {
        SetError(error, "unsupported DDS pixel format");
        return false;
    }
    const u32 bytesPerPixel = bitCount / 8;
    const Channel red(Word(header, 88));
    const Channel green(Word(header, 92));
    const Channel blue(Word(header, 96));
    const Channel alpha((pixelFlags & kPixelAlpha) != 0 ? Word(header, 100) : 0);

    // Each layer (cube face) holds its whole mip chain; only level 0 is kept, as the
    // texture makes its own mipmaps.
    const u32 layers = cube ? 6 : 1;
    // Holds the bytes of one layer's full mip chain. Layers sit back to back, so layer n starts at
    // chain * n. For a 4x4 32-bit surface with 3 levels, chain is 64+16+4 = 84.
    std::size_t chain = 0;
    for (u32 level = 0; level < mipCount; ++level) {
        chain += LevelBytes(width, height, depth, level, bytesPerPixel);
    }
    const std::size_t available = size - kDdsDataOffset;
    const std::size_t top = LevelBytes(width, height, depth, 0, bytesPerPixel);
    // The last layer only has to hold its top level. A cube of that 4x4 surface therefore needs
    // 5*84+64 = 484 bytes after the header, and a single layer needs only its top level.
    if (layers > 1 ? (chain * (layers - 1) + top > available) : top > available) {
        SetError(error, "DDS file is truncated");
        return false;
    }

    Image out;
    out.kind = cube ? ImageKind::Cube : (volume ? ImageKind::Volume : ImageKind::Texture2D);
    out.width = static_cast<i32>(width);
    out.height = static_cast<i32>(height);
    out.depth = static_cast<i32>(depth);
    const std::size_t layerPixels = static_cast<std::size_t>(width) * height * depth;
    out.pixels.resize(layerPixels * layers * 4);
    u8* target = out.pixels.data();
    for (u32 layer = 0; layer < layers; ++layer) {
        const u8* source = data + kDdsDataOffset + chain * layer;
        // Every output pixel is RGBA. Luminance is copied into red, green and blue, with alpha
        // fully opaque.
        for (std::size_t i = 0; i < layerPixels; ++i, target += 4) {
            if (luminance) {
                const u8 l = source[i];
                target[0] = l;
                target[1] = l;
                target[2] = l;
                target[3] = 255;
                continue;
            }
            const u32 pixel = Word(source, i * 4);
            target[0] = red.Read(pixel, 0);
            target[1] = green.Read(pixel, 0);
            target[2] = blue.Read(pixel, 0);
            // Without the alpha flag, the alpha mask is zero and alpha reads as 255.
            target[3] = alpha.Read(pixel, 255);
        }
    }
    image = std::move(out);
    return true;
}

bool DecodeImage(const u8* data, std::size_t size, Image& image, std::string* error) {
    if (data == nullptr || size == 0) {
        SetError(error, "no data");
        return false;
    }
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        return DecodeDds(data, size, image, error);
    }
    // stb takes the length as an int, so larger buffers are refused before the narrowing cast.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        SetError(error, "image too large");
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 components makes stb expand any source layout to RGBA, which is why exactly
    // width*height*4 bytes are copied out.
    stbi_uc* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        SetError(error, reason != nullptr ? reason : "cannot decode image");
        return false;
    }
    Image out;
    out.width = width;
    out.height = height;
    out.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    // The stb buffer is freed right after the copy, so the Image owns only its vector.
    stbi_image_free(pixels);
    image = std::move(out);
    return true;
}

std::string EncodeBmp(const u8* rgba, i32 width, i32 height) {
    // rgba must hold width*height*4 bytes. Negative sizes clamp to zero, which leaves nothing to
    // copy.
    const i32 w = std::max(width, 0);
    const i32 h = std::max(height, 0);
    // Three components make stb write the 24-bit file, rows bottom-up and padded to words.
    std::vector<u8> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // Alpha is dropped here: i walks the source four bytes at a time while j fills three.
    for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    std::string out;
    // stb calls this for each chunk it writes. The context is the output string, so the whole file
    // builds up in memory.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    stbi_write_bmp_to_func(append, &out, w, h, 3, rgb.data());
    return out;
}

} // namespace gfx
