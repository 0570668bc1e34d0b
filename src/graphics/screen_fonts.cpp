/*
 * Loads one TrueType font from the art package at a small and a large height. Draws the status
 * text with the large font, saving four render states first and putting them back afterwards. A
 * font that cannot be made is reported, and Load returns false.
 */
#include "graphics/screen_fonts.h"

#include <vector>

#include "content/file_package.h"
#include "graphics/render_state_cache.h"
#include "platform/gfx/device.h"
#include "platform/gfx/render_states.h"
#include "platform/system/file_report.h"

bool ScreenFonts::Load(const std::string& artPackage) {
    FilePackage* files = FilePackage::Get(artPackage);
    u32 size = 0;
    const std::unique_ptr<u8[]> bytes =
        files != nullptr ? files->GetFile(FilePackage::SplitPath(kFontName), size) : nullptr;
    if (bytes == nullptr) {
        return false;
    }
    // One copy of the file's bytes serves to make both fonts.
    const std::vector<u8> ttf(bytes.get(), bytes.get() + size);
    std::string error;
    m_small = gfx::Font::Create(ttf, kSmallHeight, &error);
    m_large = gfx::Font::Create(ttf, kLargeHeight, &error);
    // If either font failed, the report is made and false comes back.
    if (!IsLoaded()) {
        // The game goes on without its screen text.
        sys::ReportBrokenFile(kFontName, error);
    }
    return IsLoaded();
}

gfx::TextRect ScreenFonts::Rectangle(bool windowed, int backBufferWidth, int backBufferHeight) {
    gfx::TextRect rect;
    rect.left = 5;
    rect.right = 1015;
    // Fullscreen at 1280 by 1024: (1024 - 1280 × 0.625) / 2 = 112, so the text runs from 112 to
    // 762.
    rect.top = windowed ? 0
                        : static_cast<int>((static_cast<float>(backBufferHeight) -
                                            static_cast<float>(backBufferWidth) * 0.625f) /
                                           2.0f);
    rect.bottom = rect.top + 650;
    return rect;
}

void ScreenFonts::Draw(gfx::Device& device, const std::string& text, bool windowed) {
    // Nothing is drawn without the large font either.
    if (text.empty() || m_large == nullptr) {
        return;
    }
    // Alpha blending on with source alpha over its inverse, and depth testing off. The old values
    // are read before each set and restored in the same order afterwards.
    constexpr u32 kStates[] = {gfx::kRsAlphaBlendEnable, gfx::kRsSrcBlend, gfx::kRsDestBlend,
                               gfx::kRsZEnable};
    constexpr u32 kValues[] = {1, gfx::kBlendSrcAlpha, gfx::kBlendInvSrcAlpha, 0};
    u32 before[4] = {};
    for (int i = 0; i < 4; ++i) {
        before[i] = RenderStateCache::Get(device, kStates[i]);
        RenderStateCache::Set(device, kStates[i], kValues[i]);
    }
    const gfx::TextRect rect =
        Rectangle(windowed, device.BackBufferWidth(), device.BackBufferHeight());
    // Wrapped rather than cut at the rectangle, so a long line (the editor's question on
    // leaving, a long path) is read whole.
    m_large->Draw(device, m_large->Wrap(text, static_cast<float>(rect.right - rect.left)), rect);
    for (int i = 0; i < 4; ++i) {
        RenderStateCache::Set(device, kStates[i], before[i]);
    }
}
