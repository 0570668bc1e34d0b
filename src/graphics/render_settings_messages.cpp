#include "graphics/render_settings_messages.h"

#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "graphics/graphics_message_table.h"
#include "graphics/render_settings.h"

namespace {

constexpr const char* kPart = "settings";

// The getters carry a pointer to the asker's variable; both signednesses are in use.
template <class T, class... Alternatives> T* TargetOf(BaseMessage& message) {
    if (T* const* target = message.Payload<T*>()) {
        return *target;
    }
    if constexpr (sizeof...(Alternatives) > 0) {
        return reinterpret_cast<T*>(TargetOf<Alternatives...>(message));
    }
    return nullptr;
}

// A switch from a bool payload; a payload of another kind leaves it as it is.
void AddSwitchSetter(GraphicsMessageTable& table, u32 type, bool RenderSettings::*setting) {
    table.Add(type, kPart, [setting](BaseMessage& message, u32) {
        bool& value = g_render_settings.*setting;
        value = message.ValueOr<bool>(value);
    });
}

// The answer to a getter's bool pointer.
void AddSwitchGetter(GraphicsMessageTable& table, u32 type, bool RenderSettings::*setting) {
    table.Add(type, kPart, [setting](BaseMessage& message, u32) {
        if (bool* target = TargetOf<bool>(message)) {
            *target = g_render_settings.*setting;
        }
    });
}

// A value from a float payload; a payload of another kind leaves it as it is.
void AddValueSetter(GraphicsMessageTable& table, u32 type, float RenderSettings::*setting) {
    table.Add(type, kPart, [setting](BaseMessage& message, u32) {
        float& value = g_render_settings.*setting;
        value = message.ValueOr<float>(value);
    });
}

} // namespace

void RegisterRenderSettingMessages(GraphicsMessageTable& table, MessageHandler& replier) {
    RenderSettings& settings = g_render_settings;
    table.Add(MSG_PAUSE_COMPONENT_UPDATE, kPart,
              [&settings](BaseMessage&, u32) { settings.m_component_update = false; });
    table.Add(MSG_UNPAUSE_COMPONENT_UPDATE, kPart,
              [&settings](BaseMessage&, u32) { settings.m_component_update = true; });
    table.Add(
        MSG_GRAPHICS_GET_EXPOSURE_VALUE, kPart, [&settings, &replier](BaseMessage&, u32 fromId) {
            MessageOf<MSG_GRAPHICS_EXPOSURE_VALUE> reply(
                settings.m_exposure_pending ? settings.m_pending_exposure : settings.m_exposure);
            replier.SendMessage(&reply, fromId);
        });
    table.Add(MSG_GRAPHICS_SET_LIGHT_MULTIPLIER, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_pending_light_multiplier = ValueFor<MSG_GRAPHICS_SET_LIGHT_MULTIPLIER>(
            message, settings.m_pending_light_multiplier);
        settings.m_light_multiplier_pending = true;
    });
    AddValueSetter(table, MSG_GRAPHICS_SET_FOG_RANGE, &RenderSettings::m_fog_range);
    AddValueSetter(table, MSG_GRAPHICS_SET_FDIST, &RenderSettings::m_far_distance);
    table.Add(MSG_GRAPHICS_FADE_IN, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_colour_fade_rate = ValueFor<MSG_GRAPHICS_FADE_IN>(message, 0.0f);
    });
    table.Add(MSG_GRAPHICS_FADE_OUT, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_colour_fade_rate = -ValueFor<MSG_GRAPHICS_FADE_OUT>(message, 0.0f);
    });
    table.Add(MSG_GRAPHICS_GET_THREE_DEE_SETTING, kPart, [&settings](BaseMessage& message, u32) {
        if (i32* target = TargetOf<i32, u32>(message)) {
            *target = settings.m_three_dee;
        }
    });
    table.Add(MSG_GRAPHICS_SET_THREE_DEE_SETTING, kPart, [&settings](BaseMessage& message, u32) {
        settings.m_three_dee = message.ValueOr<i32>(settings.m_three_dee);
    });
    AddSwitchSetter(table, MSG_GRAPHICS_SET_MOTION_BLUR_SETTING, &RenderSettings::m_motion_blur);
    AddSwitchGetter(table, MSG_GRAPHICS_GET_MOTION_BLUR_SETTING, &RenderSettings::m_motion_blur);
    AddSwitchSetter(table, MSG_GRAPHICS_ENABLE_SHADOWS, &RenderSettings::m_shadows);
    AddSwitchGetter(table, MSG_GRAPHICS_GET_USE_NORMAL_DEFERRED_SHADER_QUALITY,
                    &RenderSettings::m_normal_deferred_shader_quality);
    AddSwitchSetter(table, MSG_GRAPHICS_SET_USE_NORMAL_DEFERRED_SHADER_QUALITY,
                    &RenderSettings::m_normal_deferred_shader_quality);
}
