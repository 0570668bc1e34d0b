#pragma once
// Process-wide values of the renderer: written by its messages, its debug keys and its
// constructor, read by its passes.

#include "core/types.h"

struct RenderSettings {
    f32 m_exposure = 4.0f;
    f32 m_pending_exposure = 4.0f;
    bool m_exposure_pending = false;
    f32 m_fog_range = 400.0f;
    // Also the multiplier of the deferred sky.
    f32 m_light_multiplier = 1.0f;
    f32 m_pending_light_multiplier = 1.0f;
    bool m_light_multiplier_pending = false;
    f32 m_far_distance = 0.9749f;
    i32 m_three_dee = 1;
    bool m_motion_blur = true;
    bool m_normal_deferred_shader_quality = true;
    bool m_shadows = true;
    // Messages switch scene updates off and on; each frame copies the switch into
    // sceneUpdate under the device mutex, so one frame never sees it change halfway.
    bool m_component_update = true;
    f32 m_colour_fade_rate = 0.0f;

    // Frame flags.
    bool m_scene_update = true;
    bool m_particles = true;
    // The game starts in the deferred path; F switches to the forward path and back.
    bool m_deferred = true;
    // Both are the negation of the level-editor mode: the first gates the sky depth pass,
    // the off-screen target and post-processing, the second the film dust.
    bool m_editor_off = true;
    bool m_editor_off_dust = true;
};

extern RenderSettings g_render_settings;

// Set by the renderer's constructor from the graphics options.
extern f32 g_shadow_map_size;
extern f32 g_shadow_map_texel_size;
extern u32 g_shadow_split_count;
// The worker pools start one thread per processor.
extern u32 g_processor_count;

inline constexpr f32 kFieldOfView = 0.7853982f;
inline constexpr f32 kAspectRatio = 1.6f;
