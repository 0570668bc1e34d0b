/*
 * Swaps each lit window texture for its dark twin. On the first call with a texture, each name
 * pair from Twins is looked up through m_lookup and turned into a texture map. Pairs with a
 * missing side are left out. A texture that is not in the map is returned unchanged.
 */
#include "graphics/window_lights.h"

#include "core/asset_paths.h"

const std::vector<std::pair<std::string, std::string>>& WindowLights::Twins() {
    static const std::vector<std::pair<std::string, std::string>> twins = {
        {asset_path::kLitWindows, asset_path::kDarkWindows},
    };
    return twins;
}

gfx::Texture* WindowLights::Unlit(gfx::Texture* texture) {
    if (texture == nullptr) {
        return nullptr;
    }
    if (!m_resolved) {
        m_resolved = true;
        for (const auto& [lit, dark] : Twins()) {
            gfx::Texture* const from = m_lookup ? m_lookup(lit) : nullptr;
            gfx::Texture* const to = m_lookup ? m_lookup(dark) : nullptr;
            if (from != nullptr && to != nullptr) {
                m_twins[from] = to;
            }
        }
    }
    const auto found = m_twins.find(texture);
    return found != m_twins.end() ? found->second : texture;
}
