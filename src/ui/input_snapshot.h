#pragma once
// The UI's copy of the input state (refreshed by the input's messages each frame) and the
// questions the menus ask of it: what was pressed this frame, what is held, whether Enter
// was pressed without Alt.
#include "core/types.h"
#include "game/input_state.h"

class InputSnapshot {
  public:
    void Set(const InputState& state) { m_state = state; }

    bool KeyPressed(u32 key) const;
    // Pressed this frame or held.
    bool KeyDown(u32 key) const;
    // Return or the second activation key pressed this frame, with neither Alt key down.
    bool EnterPressed() const;
    // The state of a mouse button (INPUT_UP .. INPUT_RELEASED).
    i32 MouseButton(u32 button) const { return m_state.m_mouse_buttons[button]; }
    // Mouse button 0 pressed this frame.
    bool Clicked() const { return MouseButton(0) == INPUT_PRESSED; }
    // A click is used once: the button reads as up until the next state arrives.
    void UseClick() { m_state.m_mouse_buttons[0] = INPUT_UP; }

    // The first key (1 .. 237, less the screenshot key) or mouse button (256 + button)
    // pressed this frame, or 0.
    i32 FirstPressedKey() const;
    i32 FirstPressedMouseButton() const;
    i32 FirstPressedInput() const;

  private:
    InputState m_state;
};
