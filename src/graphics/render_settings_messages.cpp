/*
 * Binds graphics messages to fields of the global render settings. Three templates tie a message
 * id to a pointer-to-member, so a bool or float field gets a setter or getter without a handler of
 * its own; the other messages get hand-written lambdas. Setters fall back to the current value
 * when the payload is of another kind. Getters write through a pointer the asker sent, except the
 * exposure query, which is answered with a message to the sender's id through the given replier.
 * The light multiplier is only staged and marked pending here; m_light_multiplier is not written.
 */
#include "graphics/render_settings_messages.h"

#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "graphics/graphics_message_table.h"
#include "graphics/render_settings.h"

namespace {

// Every handler added in this file is filed under this part name.
constexpr const char* kPart = "settings";

// A switch from a bool payload; a payload of another kind leaves it as it is.
template <u32 Id> void AddSwitchSetter(GraphicsMessageTable& table, bool RenderSettings::*setting) {
    // The member pointer is captured by value, so each registered handler writes the field it was
    // given.
    table.Add(Id, kPart, [setting](BaseMessage& message, u32) {
        bool& value = g_render_settings.*setting;
        value = ValueFor<Id>(message, value);
    });
}

// The answer to a getter's bool pointer.
template <u32 Id> void AddSwitchGetter(GraphicsMessageTable& table, bool RenderSettings::*setting) {
    table.Add(Id, kPart, [setting](BaseMessage& message, u32) {
        // The payload is the asker's pointer to its bool. Both levels are checked, so a missing
        // payload or a null target does nothing.
        bool* const* target = PayloadFor<Id>(message);
        if (target != nullptr && *target != nullptr) {
            **target = g_render_settings.*setting;
        }
    });
}

// A value from a float payload; a payload of another kind leaves it as it is.
template <u32 Id> void AddValueSetter(GraphicsMessageTable& table, float RenderSettings::*setting) {
    table.Add(Id, kPart, [setting](BaseMessage& message, u32) {
        float& value = g_render_settings.*setting;
        value = ValueFor<Id>(message, value);
    });
}

} // namespace

void RegisterRenderSettingMessages(GraphicsMessageTable& table, MessageHandler& replier) {
    // A reference to the global, so the lambdas that capture it by reference stay valid for the
    // life of the process.
    RenderSettings& settings = g_render_settings;
    table.Add(MSG_PAUSE_COMPONENT_UPDATE, kPart,
              [&settings](BaseMessage&, u32) { settings.m_component_update = false; });
    table.Add(MSG_UNPAUSE_COMPONENT_UPDATE, kPart,
              [&settings](BaseMessage&, u32) { settings.m_component_update = true; });
    // A staged exposure is reported over the applied one, so the answer already holds a value that
    // was asked for but is not yet in use.
    table.Add(
        MSG_GRAPHICS_GET_EXPOSURE_VALUE, kPart, [&settings, &replier](BaseMessage&, u32 fromId) {
            MessageOf<MSG_GRAPHICS_EXPOSURE_VALUE> reply(
                settings.m_exposure_pending ? settings.m_pending_exposure : settings.m_exposure);
            replier.SendMessage(&reply, fromId);
        });
    // The pending flag is set even when the payload is of another kind; the staged value then
    // stays as it was.
    table.Add(MSG_GRAPHICS_SET_LIGHT_MULTIPLIER, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_pending_light_multiplier = ValueFor<MSG_GRAPHICS_SET_LIGHT_MULTIPLIER>(
            message, settings.m_pending_light_multiplier);
        settings.m_light_multiplier_pending = true;
    });
    AddValueSetter<MSG_GRAPHICS_SET_FOG_RANGE>(table, &RenderSettings::m_fog_range);
    AddValueSetter<MSG_GRAPHICS_SET_FDIST>(table, &RenderSettings::m_far_distance);
    // Fade in stores the rate as given and fade out stores it negated, so a fade out of 0.5
    // becomes -0.5. A payload of another kind sets the rate to 0.
    table.Add(MSG_GRAPHICS_FADE_IN, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_colour_fade_rate = ValueFor<MSG_GRAPHICS_FADE_IN>(message, 0.0f);
    });
    table.Add(MSG_GRAPHICS_FADE_OUT, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_colour_fade_rate = -ValueFor<MSG_GRAPHICS_FADE_OUT>(message, 0.0f);
    });
    table.Add(MSG_GRAPHICS_GET_THREE_DEE_SETTING, kPart, [&settings](BaseMessage& message, u32) {
        // The asker's variable is of either signedness.
        if (int* const* target = PayloadFor<MSG_GRAPHICS_GET_THREE_DEE_SETTING, int*>(message)) {
            if (*target != nullptr) {
                **target = settings.m_three_dee;
            }
        } else if (unsigned int* const* target =
                       PayloadFor<MSG_GRAPHICS_GET_THREE_DEE_SETTING, unsigned int*>(message)) {
            if (*target != nullptr) {
                **target = static_cast<unsigned int>(settings.m_three_dee);
            }
        }
    });
    table.Add(MSG_GRAPHICS_SET_THREE_DEE_SETTING, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_three_dee =
            ValueFor<MSG_GRAPHICS_SET_THREE_DEE_SETTING>(message, settings.m_three_dee);
    });
    AddSwitchSetter<MSG_GRAPHICS_SET_MOTION_BLUR_SETTING>(table, &RenderSettings::m_motion_blur);
    AddSwitchGetter<MSG_GRAPHICS_GET_MOTION_BLUR_SETTING>(table, &RenderSettings::m_motion_blur);
    // Shadows can only be set here, while motion blur and the normal-quality switch can be both
    // set and read.
    AddSwitchSetter<MSG_GRAPHICS_ENABLE_SHADOWS>(table, &RenderSettings::m_shadows);
    AddSwitchGetter<MSG_GRAPHICS_GET_USE_NORMAL_DEFERRED_SHADER_QUALITY>(
        table, &RenderSettings::m_normal_deferred_shader_quality);
    AddSwitchSetter<MSG_GRAPHICS_SET_USE_NORMAL_DEFERRED_SHADER_QUALITY>(
        table, &RenderSettings::m_normal_deferred_shader_quality);
}
