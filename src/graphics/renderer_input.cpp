/*
 * Keeps what the renderer is told about the player and the editor: the robot's camera feed, editor
 * mode, and the input snapshots of the free camera and the editor. A graphics or editor input
 * message puts the camera in free mode, and a player camera message takes it back. In play,
 * MSG_INPUT_STATE fills the graphics snapshot with debug keys only: keys pressed twice running are
 * turned into held keys, and bound keys and mouse input are cleared. Editor mode is mirrored into
 * the render settings' editor flags.
 */
#include "graphics/renderer_input.h"

#include "content/options.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/player_info.h"
#include "graphics/graphics_message_table.h"
#include "graphics/render_settings.h"
#include "platform/input/keys.h"

RendererInput::RendererInput() = default;

RendererInput::~RendererInput() = default;

void RendererInput::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "input";
    table.Add(MSG_LEVEL_EDITOR_MODE, kPart,
              [this](BaseMessage& message, u32) { OnLevelEditorMode(message); });
    table.Add(MSG_PLAYER_CAMERA, kPart,
              [this](BaseMessage& message, u32) { OnPlayerCamera(message); });
    table.Add(MSG_GRAPHIC_INPUT, kPart,
              [this](BaseMessage& message, u32) { OnGraphicInput(message); });
    table.Add(MSG_EDITOR_INPUT, kPart,
              [this](BaseMessage& message, u32) { OnEditorInput(message); });
    table.Add(MSG_INPUT_STATE, kPart, [this](BaseMessage& message, u32) { OnInputState(message); });
}

bool RendererInput::WantsPlayKeys() const {
    return m_play_bindings != nullptr && !m_free_camera && !m_level_editor_mode;
}

void RendererInput::OnInputState(const BaseMessage& message) {
    const InputState* state = PayloadFor<MSG_INPUT_STATE>(message);
    if (state == nullptr || !WantsPlayKeys()) {
        return;
    }
    // A UI answer clears the last keys too, so after it nothing is counted as held.
    if (state->m_ui != 0) {
        m_graphics_input = InputState{};
        m_last_play_keys = InputState{};
        return;
    }
    InputState keys = *state;
    // A key pressed in this answer and in the last becomes held. An answer not renewed would
    // otherwise re-trigger the key every frame.
    for (u32 k = 0; k < InputState::kKeyCount; ++k) {
        if (keys.m_keys[k] == INPUT_PRESSED && m_last_play_keys.m_keys[k] == INPUT_PRESSED) {
            keys.m_keys[k] = INPUT_HELD;
        }
    }
    // The raw answer is kept before the bound keys are cleared, so held detection works on bound
    // keys as well.
    m_last_play_keys = *state;
    // Bound codes outside the key array are skipped.
    for (const u32 code : m_play_bindings->m_codes) {
        if (code < InputState::kKeyCount) {
            keys.m_keys[code] = INPUT_UP;
        }
    }
    // The robot's buttons and the mouse's movement are the player's, not the keys'.
    for (i32& button : keys.m_mouse_buttons) {
        button = INPUT_UP;
    }
    keys.m_mouse_x = 0;
    keys.m_mouse_y = 0;
    keys.m_mouse_wheel = 0;
    m_graphics_input = keys;
}

const PlayerInfo* RendererInput::PlayerCamera() const {
    return m_player_camera != nullptr ? PayloadFor<MSG_PLAYER_CAMERA>(*m_player_camera) : nullptr;
}

// Leaving editor mode also turns routing off, so the editor's input drives the camera when the
// mode comes back.
void RendererInput::OnLevelEditorMode(const BaseMessage& message) {
    const bool on = ValueFor<MSG_LEVEL_EDITOR_MODE>(message, false);
    m_level_editor_mode = on;
    if (!on) {
        m_editor_input_routing = false;
    }
    g_render_settings.m_editor_off = !on;
    g_render_settings.m_editor_off_dust = !on;
}

void RendererInput::OnPlayerCamera(const BaseMessage& message) {
    // The message is cloned so the camera payload outlives it; PlayerCamera reads from the clone.
    // A UI flag of 0 marks the graphics snapshot as holding no input.
    m_player_camera.reset(message.Clone());
    m_graphics_input.m_ui = 0;
    m_free_camera = false;
}

void RendererInput::OnGraphicInput(const BaseMessage& message) {
    // Only a payload of the right kind changes anything.
    if (const InputState* state = PayloadFor<MSG_GRAPHIC_INPUT>(message)) {
        m_graphics_input = *state;
        m_graphics_input.m_ui = 1;
        m_free_camera = true;
    }
}

void RendererInput::OnEditorInput(const BaseMessage& message) {
    const InputState* state = PayloadFor<MSG_EDITOR_INPUT>(message);
    if (state == nullptr) {
        return;
    }
    // The toggle comes first, so the snapshot that carries Space already goes where the toggle
    // sends it.
    if (state->m_keys[input::key::Space] == INPUT_PRESSED) {
        m_editor_input_routing = !m_editor_input_routing;
    }
    // Exactly one of the two snapshots holds the input, and the other is cleared.
    if (!m_editor_input_routing) {
        m_free_camera = true;
        m_graphics_input = *state;
        m_graphics_input.m_ui = 1;
        m_editor_input = InputState{};
    } else {
        m_editor_input = *state;
        m_editor_input.m_ui = 1;
        m_graphics_input = InputState{};
    }
}
