#pragma once
// What the renderer is told of the player and the editor: the robot's camera feed, the input
// snapshots of the free graphics camera and of the level editor, which of the two the
// editor's input goes to (Space switches), and whether the level editor is on.

#include <memory>

#include "game/input_state.h"

class BaseMessage;
class GraphicsMessageTable;
struct KeyBindings;
struct PlayerInfo;

class RendererInput {
  public:
    RendererInput();
    ~RendererInput();
    RendererInput(const RendererInput&) = delete;
    RendererInput& operator=(const RendererInput&) = delete;

    // MSG_LEVEL_EDITOR_MODE, MSG_PLAYER_CAMERA, MSG_GRAPHIC_INPUT, MSG_EDITOR_INPUT and
    // MSG_INPUT_STATE.
    void RegisterMessages(GraphicsMessageTable& table);

    // In play no snapshot reaches the renderer, so its debug keys come from the keys the
    // input process read this frame: the renderer asks for them (MSG_INPUT_GET_INPUT_STATE)
    // and takes the answer (MSG_INPUT_STATE) as its snapshot, less every key the robot's
    // controls are bound to, so that no key the player steers with switches anything. A
    // key seen pressed in two answers running counts as held (an answer the input process
    // did not renew). The answer of a user interface (its UI flag set) clears the keys.
    // Without bindings nothing is asked.
    void SetPlayKeyBindings(const KeyBindings* bindings) { m_play_bindings = bindings; }
    // True while the keys of play are to be asked for: bindings given, and neither the free
    // camera nor the level editor feeding the snapshot.
    bool WantsPlayKeys() const;

    // The leading flag of a snapshot is 1 while it holds input.
    const InputState& GraphicsInput() const { return m_graphics_input; }
    const InputState& EditorInput() const { return m_editor_input; }
    // True while the camera follows the input snapshots instead of the robot's feed.
    bool IsFreeCamera() const { return m_free_camera; }
    bool LevelEditorMode() const { return m_level_editor_mode; }
    // True while the editor's input goes to the editor, false while it drives the camera.
    bool EditorInputRouting() const { return m_editor_input_routing; }
    // The robot's camera feed as the last MSG_PLAYER_CAMERA carried it; null before one came
    // or when it carried no feed.
    const PlayerInfo* PlayerCamera() const;

  private:
    void OnLevelEditorMode(const BaseMessage& message);
    void OnPlayerCamera(const BaseMessage& message);
    void OnGraphicInput(const BaseMessage& message);
    void OnEditorInput(const BaseMessage& message);
    void OnInputState(const BaseMessage& message);

    std::unique_ptr<BaseMessage> m_player_camera;
    InputState m_graphics_input;
    InputState m_editor_input;
    bool m_free_camera = false;
    bool m_level_editor_mode = false;
    bool m_editor_input_routing = false;
    const KeyBindings* m_play_bindings = nullptr;
    // The keys of the last answer taken, before the bound ones were left out.
    InputState m_last_play_keys;
};
