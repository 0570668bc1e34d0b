// The image readers (DDS of our own, PNG and BMP through stb_image): any bytes either fail
// with a reason or give a picture of the size it says, whose texture and mip chain are made.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gfx::Image image;
    std::string error;
    if (!gfx::DecodeImage(data, size, image, &error)) {
        fuzz::Check(!error.empty(), "an image that does not read gave no reason");
        return 0;
    }
    fuzz::Check(image.width > 0 && image.height > 0 && image.depth > 0, "an image of no size");
    fuzz::Check(image.pixels.size() ==
                    image.LayerBytes() * static_cast<std::size_t>(image.Layers()),
                "the pixels are not the size the image says");
    const auto texture = gfx::Texture::FromImage(std::move(image), true);
    fuzz::Check(texture != nullptr && texture->Levels() >= 1, "no texture from a read image");
    return 0;
}
