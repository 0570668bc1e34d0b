#pragma once
// The renderer's settings, in one process-wide record: written by its messages, its debug keys
// and its constructor, read by its passes. Those the graphics options drive start from the
// options' declared defaults (content/settings_registry.h), which the game's start-up
// applies over them.

#include "content/options.h"
#include "content/settings_registry.h"
#include "core/types.h"

namespace render_settings_defaults {
inline const GraphicsOptions& Options() {
    static const GraphicsOptions options = GraphicsOptions::Defaults();
    return options;
}
} // namespace render_settings_defaults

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
    i32 m_three_dee = settings::RendererThreeDee(render_settings_defaults::Options().m_three_dee);
    bool m_motion_blur = render_settings_defaults::Options().m_motion_blur;
    bool m_normal_deferred_shader_quality = true;
    bool m_shadows = render_settings_defaults::Options().m_shadows;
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

    // Set by the renderer's constructor from the graphics options.
    f32 m_shadow_map_size = GraphicsOptions::Choice(
        GraphicsOptions::kShadowMapSizes, render_settings_defaults::Options().m_shadow_map_size);
    f32 m_shadow_map_texel_size = 1.0f / m_shadow_map_size;
    u32 m_shadow_split_count =
        GraphicsOptions::Choice(GraphicsOptions::kShadowSplitCounts,
                                render_settings_defaults::Options().m_shadow_map_count);
    // The worker pools start one thread per processor.
    u32 m_processor_count = 1;
};

extern RenderSettings g_render_settings;

inline constexpr f32 kFieldOfView = 0.7853982f;
inline constexpr f32 kAspectRatio = 1.6f;
