/*
 * Reads the graphics input snapshot and applies the renderer's debug keys. Some toggles flip the
 * shared render settings and others flip this object's own display flags. Messages go to the
 * renderer for the shader precision and the exposure fades, and held keys nudge the exposure and
 * the light multiplier. ApplySwitchKeys reports a path change to the caller, which must switch the
 * object effects' technique. ApplyTuningKeys also commits exposure and light multiplier values
 * left pending in the settings, so those take effect at its next call.
 */
#include "graphics/debug_keys.h"

#include <utility>

#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "graphics/key_state.h"
#include "graphics/object_effects.h"
#include "graphics/render_settings.h"
#include "graphics/renderer_resources.h"
#include "platform/gfx/effect.h"
#include "platform/input/keys.h"
#include "platform/system/log.h"

namespace {

constexpr float kExposureStep = 0.1f;
constexpr float kLightMultiplierStep = 0.01f;
// The exposure fades of the keys E+Up and E+Down.
constexpr float kDebugExposureTarget = -5.0f;
constexpr float kDebugExposureFadeIn = 3.0f;
constexpr float kDebugExposureFadeOut = 5.0f;

using key_state::Held;
using key_state::Pressed;

} // namespace

DebugKeys::DebugKeys(MessageHandler& renderer, RendererResources& resources)
    : m_renderer(renderer), m_resources(resources) {}

bool DebugKeys::ApplySwitchKeys(const InputState& input) {
    // Edits the global settings directly, so every reader sees the change at once.
    RenderSettings& settings = g_render_settings;
    bool pathSwitched = false;
    if (Pressed(input, input::key::F)) {
        if (Held(input, input::key::LeftShift)) {
            bool quality = false;
            // Left Shift+F asks the renderer for its current precision and sends back the
            // opposite, which toggles it without this class keeping a copy.
            MessageOf<MSG_GRAPHICS_GET_USE_NORMAL_DEFERRED_SHADER_QUALITY> get(&quality);
            m_renderer.SendMessage(&get, HANDLER_GRAPHICS_PROCESS);
            MessageOf<MSG_GRAPHICS_SET_USE_NORMAL_DEFERRED_SHADER_QUALITY> set(!quality);
            m_renderer.SendMessage(&set, HANDLER_GRAPHICS_PROCESS);
        } else {
            // Only a plain F reports a path switch; the precision toggle returns false.
            settings.m_deferred = !settings.m_deferred;
            pathSwitched = true;
        }
    }
    if (Pressed(input, input::key::Q)) {
        settings.m_shadows = !settings.m_shadows;
        ObjectEffects& effects = m_resources.Effects();
        // Both object effects get the new flag; a null effect is skipped.
        for (gfx::Effect* effect : {effects.Phong(), effects.Bump()}) {
            if (effect != nullptr) {
                effect->SetBool("render_shadows", settings.m_shadows);
            }
        }
    }
    if (Pressed(input, input::key::Z)) {
        settings.m_editor_off = !settings.m_editor_off;
        // Both editor flags flip together, so if they ever differ they stay different.
        settings.m_editor_off_dust = !settings.m_editor_off_dust;
    }
    if (Pressed(input, input::key::L)) {
        m_wireframe = !m_wireframe;
    }
    return pathSwitched;
}

void DebugKeys::ApplyExposureFadeKeys(const InputState& input) {
    if (!Held(input, input::key::E)) {
        return;
    }
    if (Pressed(input, input::key::Up)) {
        // Up starts a fade towards exposure -5 with fade-in 3; Down ends it with fade-out 5.
        MessageOf<MSG_GRAPHICS_EXPOSURE_CHANGE_START> start(
            {kDebugExposureTarget, kDebugExposureFadeIn});
        m_renderer.HandleMessage(&start, HANDLER_GRAPHICS_PROCESS);
    }
    if (Pressed(input, input::key::Down)) {
        MessageOf<MSG_GRAPHICS_EXPOSURE_CHANGE_END> end(kDebugExposureFadeOut);
        m_renderer.HandleMessage(&end, HANDLER_GRAPHICS_PROCESS);
    }
}

void DebugKeys::ApplyTuningKeys(const InputState& input) {
    RenderSettings& settings = g_render_settings;
    if (Held(input, input::key::E)) {
        if (Held(input, input::key::NumpadMinus)) {
            // Held, not pressed: the exposure moves 0.1 on every call while the keys are down, and
            // both keys together cancel out.
            settings.m_exposure -= kExposureStep;
        }
        if (Held(input, input::key::NumpadPlus)) {
            settings.m_exposure += kExposureStep;
        }
        // Logged on every call while E is held, even when no numpad key is down.
        sys::Log() << "Exposure: " << settings.m_exposure;
    }
    // A pending value overrides a keyed change made in the same call, so that step is lost.
    if (settings.m_exposure_pending) {
        settings.m_exposure = settings.m_pending_exposure;
        settings.m_exposure_pending = false;
    }
    if (Held(input, input::key::C)) {
        if (Held(input, input::key::NumpadPlus)) {
            settings.m_light_multiplier += kLightMultiplierStep;
        }
        if (Held(input, input::key::NumpadMinus)) {
            settings.m_light_multiplier -= kLightMultiplierStep;
        }
        sys::Log() << "Light multiplier: " << settings.m_light_multiplier;
    }
    // Same as the exposure: a pending light multiplier replaces any keyed change from this call.
    if (settings.m_light_multiplier_pending) {
        settings.m_light_multiplier = settings.m_pending_light_multiplier;
        settings.m_light_multiplier_pending = false;
    }
}

void DebugKeys::ApplySceneDrawKey(const InputState& input) {
    // Pressed, so each press toggles once; the renderer reads the result through SceneDrawOn.
    if (Pressed(input, input::key::Digit8)) {
        m_scene_draw = !m_scene_draw;
    }
}

void DebugKeys::ApplyBoundsKeys(const InputState& input) {
    if (Pressed(input, input::key::Digit9)) {
        m_box_display = !m_box_display;
    }
    if (Pressed(input, input::key::Digit0)) {
        m_sphere_display = !m_sphere_display;
    }
}
