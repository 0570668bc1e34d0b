/*
 * Defines the shell's process-wide values and picks, from the offered resolution table, the widest
 * entry up to the chosen one that fits the screen width.
 */
#include "game/shell_globals.h"

#include <algorithm>

#include "content/options.h"
#include "core/asset_paths.h"

i32 g_render_width = 1024;
i32 g_render_height = 640;
window::EventHook g_editor_dialog;
bool g_editor_test = false;
std::string g_feature_film_level = asset_path::kDefaultLevel;

i32 FittingResolution(i32 chosen, i32 screenWidth) {
    const auto& offered = GraphicsOptions::kResolutions;
    i32 index = std::clamp(chosen, 0, GraphicsOptions::kResolutionCount - 1);
    // Example: choice 5 on a screen that only entries 0 to 3 fit walks down to 3. A width of 0 or
    // less keeps the clamped choice.
    while (screenWidth > 0 && index > 0 &&
           offered[static_cast<std::size_t>(index)].m_width > screenWidth) {
        --index;
    }
    return index;
}
