#pragma once
// The stored option blocks of the ParserProcess: what graphics_options.xml,
// sound_options.xml and keyboard_controls.xml hold. The graphics and sound settings, their
// defaults and ranges are declared in content/settings_registry.h.
#include <array>
#include <cstddef>
#include <type_traits>

#include "core/types.h"

// One of the screen sizes the "Resolution" option offers.
struct OfferedResolution {
    i32 m_width;
    i32 m_height;
};

struct GraphicsOptions {
    // The choices of the values used as indices, by the index the option stores: the 16:10
    // resolutions, the shadow maps' sizes and the number of shadow splits.
    static constexpr std::array<OfferedResolution, 6> kResolutions = {
        {{768, 480}, {1024, 640}, {1280, 800}, {1440, 900}, {1680, 1050}, {1920, 1200}}};
    static constexpr std::array<f32, 3> kShadowMapSizes = {512.0f, 1024.0f, 2048.0f};
    static constexpr std::array<u32, 3> kShadowSplitCounts = {2, 3, 4};
    static constexpr i32 kResolutionCount = static_cast<i32>(kResolutions.size());

    // The choice of an index, clamped to its list.
    template <class T, std::size_t N>
    static constexpr T Choice(const std::array<T, N>& choices, i32 index) {
        return choices[static_cast<std::size_t>(
            index < 0 ? 0 : (index >= static_cast<i32>(N) ? static_cast<i32>(N) - 1 : index))];
    }

    static GraphicsOptions Defaults();
    bool operator==(const GraphicsOptions&) const = default;

    i32 m_resolution = 0;
    i32 m_shadow_map_size = 0;
    i32 m_shadow_map_count = 0;
    bool m_shadows = false;
    bool m_motion_blur = false;
    bool m_depth_of_field = false;
    bool m_three_dee = false;
    bool m_fullscreen = false;
};

struct SoundOptions {
    static SoundOptions Defaults();
    bool operator==(const SoundOptions&) const = default;

    f32 m_master_volume = 0.0f;
    f32 m_sound_fx_volume = 0.0f;
    f32 m_music_volume = 0.0f;
};

// Indices of the control codes of the key-binding block.
enum ControlIndex : u32 {
    CONTROL_FORWARD = 0,
    CONTROL_BACKWARD,
    CONTROL_LEFT,
    CONTROL_RIGHT,
    CONTROL_JUMP,
    CONTROL_GRAB_THROW,
    CONTROL_PUNCH,
    CONTROL_ROCKET_PUNCH,
    CONTROL_LASER,
    CONTROL_CHARGE,
    CONTROL_LASER_ALT,
    CONTROL_ACTION2,
    CONTROL_ACTION3,
    CONTROL_ACTION4,
    CONTROL_ACTION5,
    CONTROL_FIXED_ESCAPE,
    CONTROL_FIXED_BACK,
    CONTROL_FIXED_CONSOLE,
    CONTROL_COUNT
};

// The key-binding block shared by the ParserProcess and InputControls. A control code is a
// keyboard scan code (0-255) or kMouseButtonBase + n for mouse button n.
struct KeyBindings {
    static constexpr u32 kMouseButtonBase = 256;
    static constexpr u32 kMouseButtonCount = 8;
    static constexpr u32 kCodeCount = kMouseButtonBase + kMouseButtonCount;

    static KeyBindings Defaults();
    bool operator==(const KeyBindings&) const = default;
    static bool IsValidCode(u32 code) { return code < kCodeCount; }

    u32 m_codes[CONTROL_COUNT] = {};
    f32 m_sensitivity_x = 0.0f;
    f32 m_sensitivity_y = 0.0f;
    // Carried for InputControls; the option file does not hold them.
    f32 m_spare = 0.0f;
    u8 m_switches[2] = {};
};

static_assert(sizeof(KeyBindings) == 88, "the key-binding block travels by value in messages");
static_assert(std::is_trivially_copyable_v<KeyBindings>);
