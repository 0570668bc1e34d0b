#include "ui/input_snapshot.h"

#include "platform/input/keys.h"

namespace {

// A second activation key beside Return.
constexpr u32 kSecondEnterKey = input::key::NumpadEquals;
constexpr u32 kLastKey = 237;

} // namespace

bool InputSnapshot::KeyPressed(u32 key) const {
    return m_state.m_keys[key] == INPUT_PRESSED;
}

bool InputSnapshot::KeyDown(u32 key) const {
    return m_state.m_keys[key] == INPUT_PRESSED || m_state.m_keys[key] == INPUT_HELD;
}

bool InputSnapshot::EnterPressed() const {
    return (KeyPressed(input::key::Enter) || KeyPressed(kSecondEnterKey)) &&
           !KeyDown(input::key::LeftAlt) && !KeyDown(input::key::RightAlt);
}

i32 InputSnapshot::FirstPressedKey() const {
    for (u32 k = 1; k <= kLastKey; ++k) {
        // The screenshot key takes a picture in every mode and does nothing else: a picture
        // of the credits or the controls page does not end them.
        if (k != input::key::PrintScreen && m_state.m_keys[k] == INPUT_PRESSED) {
            return static_cast<i32>(k);
        }
    }
    return 0;
}

i32 InputSnapshot::FirstPressedMouseButton() const {
    for (u32 b = 0; b < InputState::kMouseButtonCount; ++b) {
        if (m_state.m_mouse_buttons[b] == INPUT_PRESSED) {
            return 256 + static_cast<i32>(b);
        }
    }
    return 0;
}

i32 InputSnapshot::FirstPressedInput() const {
    const i32 key = FirstPressedKey();
    return key != 0 ? key : FirstPressedMouseButton();
}
