/*
 * Reads the keyboard and mouse through an input::Device on each Update and compares every key and
 * button with the previous reading, giving each one of four actions: up, pressed, held or
 * released. In game and random modes, BuildBoundControls fills the bound-control block under
 * m_bound_lock. That block holds the bound actions, shift and control, the function keys,
 * normalised movement and scaled mouse values. The editor, graphic-input, menu and pause modes
 * send the whole InputState snapshot to the graphics or UI handler instead. HandleMessage switches
 * modes and sets the cursor and bindings. Console mode feeds typed characters to the console line
 * and sends its text every frame. Poll must run before Action is read, so that the current and
 * previous arrays hold two consecutive readings.
 */
#include "app/input_controls.h"

#include <cmath>

#include "app/console_cmd.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/input/keys.h"
#include "platform/window/cursor.h"
#include "platform/window/screen.h"

// Set to 1 by every BuildBoundControls and never cleared in this file, so it tells whether bound
// controls have been built at least once.
u8 g_input_seen = 0;

namespace {

// Handler that takes the screenshot, fullscreen, console, graphic-input and editor-input messages.
constexpr u32 kGraphicsHandler = 1;
// Handler that takes the menu and pause input snapshots and the pause triggers.
constexpr u32 kUIHandler = 10;

// The cheat keys and where each one's message goes.
struct CheatKey {
    u8 key;
    u32 type;
    u32 to;
};
// Checked in order on each Update in game and random modes; each key pressed this frame sends a
// bare message of its type to its handler, so two cheat keys pressed together send two messages.
constexpr CheatKey kCheatKeys[] = {
    {input::key::F9, MSG_DISABLE_OBJECTIVE, HANDLER_GAME_LOGIC_PROCESS},
    {input::key::F10, MSG_DISABLE_DEALTH, HANDLER_PLAYER_PROCESS},
    {input::key::F11, MSG_DISABLE_AI, HANDLER_AI_VIEW_PROCESS},
};

namespace key = input::key;

// Indexed in step with m_bound.m_function_keys: slot 0 is F1 and slot 11 is F12.
constexpr u8 kFunctionKeys[BoundControls::kFunctionKeyCount] = {
    key::F1, key::F2, key::F3, key::F4,  key::F5,  key::F6,
    key::F7, key::F8, key::F9, key::F10, key::F11, key::F12,
};

// Only the kDown bit of each reading counts. Example: no kDown before and kDown now gives
// INPUT_PRESSED; kDown in both gives INPUT_HELD; kDown only before gives INPUT_RELEASED; neither
// gives INPUT_UP.
u8 ActionOf(u8 previous, u8 current) {
    const bool was = (previous & input::kDown) != 0;
    const bool is = (current & input::kDown) != 0;
    if (is) {
        return was ? INPUT_HELD : INPUT_PRESSED;
    }
    return was ? INPUT_RELEASED : INPUT_UP;
}

// A message carrying only its type, built on the stack for a single SendMessage call.
void Send(InputControls& self, u32 type, u32 to) {
    BaseMessage msg(type);
    self.SendMessage(&msg, to);
}

// Wraps the whole snapshot in the message type chosen by Id.
template <u32 Id> void SendState(InputControls& self, const InputState& state, u32 to) {
    MessageOf<Id> msg(state);
    self.SendMessage(&msg, to);
}

} // namespace

// Without outside bindings the object uses m_own_bindings, so m_bindings is never null.
// SetDefaultControls then writes its defaults into whichever block m_bindings points at, including
// outside bindings.
InputControls::InputControls(KeyBindings* bindings)
    : m_bindings(bindings != nullptr ? bindings : &m_own_bindings) {
    ResetState();
    SetDefaultControls();
}

InputControls::~InputControls() = default;

// With a null device nothing is acquired, and Poll skips every device read from then on.
void InputControls::CreateDevices(std::shared_ptr<input::Device> device) {
    m_device = std::move(device);
    if (m_device) {
        m_device->AcquireKeyboard();
        m_device->AcquireMouse();
    }
}

// Writes only these codes, the spare value and both switches; the movement codes and every other
// field keep what the bindings held. A code of 0 is looked up by Action as scan code 0.
void InputControls::SetDefaultControls() {
    u32* const codes = m_bindings->m_codes;
    codes[CONTROL_CHARGE] = 0;
    codes[CONTROL_ACTION2] = key::E;
    codes[CONTROL_ACTION3] = key::LeftShift;
    codes[CONTROL_ACTION4] = 0;
    codes[CONTROL_ACTION5] = 0;
    codes[CONTROL_FIXED_ESCAPE] = key::Escape;
    codes[CONTROL_FIXED_BACK] = key::Backspace;
    codes[CONTROL_FIXED_CONSOLE] = key::Grave;
    m_bindings->m_spare = 1.0f;
    m_bindings->m_switches[0] = 0;
    m_bindings->m_switches[1] = 0;
}

// Clears under the same lock BuildBoundControls holds, so a reset never lands inside a half-built
// block. The function keys, wheel, console flags and m_play are left unchanged.
void InputControls::ResetState() {
    const std::lock_guard<std::mutex> hold(m_bound_lock);
    for (u8& action : m_bound.m_controls) {
        action = INPUT_UP;
    }
    m_bound.m_left_shift = INPUT_UP;
    m_bound.m_left_control = INPUT_UP;
    m_bound.m_movement.x = 0.0f;
    m_bound.m_movement.y = 0.0f;
    m_bound.m_movement.z = 0.0f;
    m_bound.m_mouse_x = 0.0f;
    m_bound.m_mouse_y = 0.0f;
}

// Codes from input::kKeyCount up index mouse buttons: code kKeyCount + 1 reads button 1. The
// subtraction is unsigned, so a code past the last button wraps to a large value and falls through
// to INPUT_UP.
u8 InputControls::Action(u32 code) const {
    if (code < input::kKeyCount) {
        return ActionOf(m_previous_keys[code], m_keys[code]);
    }
    const u32 button = code - input::kKeyCount;
    if (button < InputState::kMouseButtonCount) {
        return ActionOf(m_previous_buttons[button], m_buttons[button]);
    }
    return INPUT_UP;
}

char InputControls::KeyToAscii(u8 code) const {
    return m_device ? m_device->KeyToAscii(code) : 0;
}

// The current arrays become the previous ones before each read, so Action always compares the last
// two Polls. After a failed keyboard read the device is reacquired and read once more; the result
// of that second read is not checked.
void InputControls::Poll(bool force) {
    m_previous_keys = m_keys;
    if (m_device && !m_device->ReadKeyboard(m_keys)) {
        m_device->AcquireKeyboard();
        m_device->ReadKeyboard(m_keys);
    }

    // The buttons of the previous mouse reading: button actions lag the keys by one reading.
    for (u32 i = 0; i < InputState::kMouseButtonCount; ++i) {
        m_previous_buttons[i] = m_buttons[i];
        // Only the first input::kMouseButtonCount device buttons are copied; any further
        // InputState slots read 0.
        m_buttons[i] = i < input::kMouseButtonCount ? m_mouse.buttons[i] : 0;
    }
    // When force is set, a mouse that still fails after reacquiring lets the position and wheel be
    // copied from m_mouse anyway. With no device, read stays false even when forced.
    bool read = m_device && m_device->ReadMouse(m_mouse);
    if (!read && m_device) {
        m_device->AcquireMouse();
        read = m_device->ReadMouse(m_mouse) || force;
    }
    if (read) {
        m_mouse_x = m_mouse.x;
        m_mouse_y = m_mouse.y;
        m_mouse_wheel = m_mouse.wheel;
    }

    // Typed keys are cleared first, so ConsoleStep only sees the characters of the latest Poll.
    m_typed.clear();
    if (m_device) {
        m_device->ReadTypedKeys(m_typed);
    }
}

void InputControls::BuildBoundControls() {
    const std::lock_guard<std::mutex> hold(m_bound_lock);
    for (u32 i = 0; i < CONTROL_COUNT; ++i) {
        m_bound.m_controls[i] = Action(m_bindings->m_codes[i]);
    }
    m_bound.m_left_shift = Action(key::LeftShift);
    m_bound.m_left_control = Action(key::LeftControl);
    // Set while the lock is still held, before the function keys and movement of this build are
    // filled.
    g_input_seen = 1;
    for (u32 i = 0; i < BoundControls::kFunctionKeyCount; ++i) {
        m_bound.m_function_keys[i] = Action(kFunctionKeys[i]);
    }

    // Any action but INPUT_UP counts, so a key released this frame still moves. Example: forward
    // and right held give x = 1 and z = -1, a length of about 1.414, so the movement becomes about
    // (0.707, 0, -0.707). Forward alone stays (0, 0, -1).
    f32 x = 0.0f;
    f32 z = 0.0f;
    // Forward wins when both are held; left and right cancel out.
    if (m_bound.m_controls[CONTROL_FORWARD] != INPUT_UP) {
        z -= 1.0f;
    } else if (m_bound.m_controls[CONTROL_BACKWARD] != INPUT_UP) {
        z += 1.0f;
    }
    if (m_bound.m_controls[CONTROL_LEFT] != INPUT_UP) {
        x -= 1.0f;
    }
    if (m_bound.m_controls[CONTROL_RIGHT] != INPUT_UP) {
        x += 1.0f;
    }
    const f32 length = std::sqrt(x * x + z * z);
    if (length > 0.0f) {
        x /= length;
        z /= length;
    }
    m_bound.m_movement.x = x;
    m_bound.m_movement.y = 0.0f;
    m_bound.m_movement.z = z;

    // The mouse axes use the latest Poll's values multiplied by each axis's sensitivity; the wheel
    // is passed on unscaled.
    m_bound.m_mouse_x = static_cast<f32>(m_mouse_x) * m_bindings->m_sensitivity_x;
    m_bound.m_mouse_y = static_cast<f32>(m_mouse_y) * m_bindings->m_sensitivity_y;
    m_bound.m_mouse_wheel = static_cast<f32>(m_mouse_wheel);
}

// Uses the same Action rules as the bound block, with the mouse buttons at codes from
// input::kKeyCount up.
void InputControls::FillInputState() {
    for (u32 i = 0; i < InputState::kKeyCount; ++i) {
        m_state.m_keys[i] = Action(i);
    }
    for (u32 i = 0; i < InputState::kMouseButtonCount; ++i) {
        m_state.m_mouse_buttons[i] = Action(input::kKeyCount + i);
    }
    m_state.m_mouse_x = m_mouse_x;
    m_state.m_mouse_y = m_mouse_y;
    m_state.m_mouse_wheel = m_mouse_wheel;
}

// Polls once at the start, so every Action in this call compares this frame with the last one.
void InputControls::Update(float dt) {
    Poll(false);

    if (Action(key::PrintScreen) == INPUT_PRESSED) {
        Send(*this, MSG_GRAPHICS_SAVE_SCREENSHOT, kGraphicsHandler);
    }
    // Alt must already be down from an earlier frame. If Alt and Enter go down in the same frame,
    // Alt reads INPUT_PRESSED and nothing is sent.
    const bool altHeld = Action(key::LeftAlt) == INPUT_HELD || Action(key::RightAlt) == INPUT_HELD;
    if (altHeld && Action(key::Enter) == INPUT_PRESSED) {
        Send(*this, MSG_GRAPHICS_FULLSCREEN_SWITCH, kGraphicsHandler);
    }

    switch (m_mode) {
    case MODE_GAME:
        BuildBoundControls();
        FillInputState();
        // The console key is read from the bindings, so rebinding CONTROL_FIXED_CONSOLE moves the
        // console key as well.
        if (Action(m_bindings->m_codes[CONTROL_FIXED_CONSOLE]) == INPUT_PRESSED) {
            OpenConsole();
        }
        break;
    case MODE_CONSOLE:
        ConsoleStep();
        break;
    case MODE_GRAPHIC_INPUT:
    case MODE_EDITOR:
    case MODE_MENU:
    case MODE_PAUSE:
    // Intro fills the snapshot but sends no message; a handler can still fetch it with
    // MSG_INPUT_GET_INPUT_STATE.
    case MODE_INTRO: {
        FillInputState();
        if (m_mode == MODE_GRAPHIC_INPUT) {
            SendState<MSG_GRAPHIC_INPUT>(*this, m_state, kGraphicsHandler);
        } else if (m_mode == MODE_EDITOR) {
            SendState<MSG_EDITOR_INPUT>(*this, m_state, kGraphicsHandler);
        } else if (m_mode == MODE_MENU || m_mode == MODE_PAUSE) {
            SendState<MSG_MENU_INPUT>(*this, m_state, kUIHandler);
        }
        break;
    }
    // Real keys are still turned into bound controls first, and that block is handed to
    // m_random.Step along with dt.
    case MODE_RANDOM:
        BuildBoundControls();
        m_random.Step(dt, m_bound);
        break;
    }

    // Checked after the mode switch. The console key may have just moved the mode from game to
    // console, and then no cheat is sent this frame.
    if (m_cheat_keys && (m_mode == MODE_GAME || m_mode == MODE_RANDOM)) {
        for (const CheatKey& cheat : kCheatKeys) {
            if (Action(cheat.key) == INPUT_PRESSED) {
                Send(*this, cheat.type, cheat.to);
            }
        }
    }

    // Escape and F1 work only in game and pause modes while the menu is enabled; the trigger's
    // payload is false for Escape and true for F1. Escape wins when both are pressed.
    const bool pausable = (m_mode == MODE_GAME || m_mode == MODE_PAUSE) && m_menu_enabled;
    if (pausable && Action(key::Escape) == INPUT_PRESSED) {
        // Read again so the key that opened the menu is not seen pressed once more.
        Poll(false);
        MessageOf<MSG_PAUSE_TRIGGER> msg(false);
        SendMessage(&msg, kUIHandler);
    } else if (pausable && Action(key::F1) == INPUT_PRESSED) {
        // Same second read as for Escape.
        Poll(false);
        MessageOf<MSG_PAUSE_TRIGGER> msg(true);
        SendMessage(&msg, kUIHandler);
    }

    // Outside the editor, menu and pause, the cursor is put back at the screen's centre every
    // frame, using integer halves: 960, 540 on a 1920 by 1080 screen.
    if (m_mode != MODE_EDITOR && m_mode != MODE_MENU && m_mode != MODE_PAUSE) {
        const window::ScreenMetrics screen = window::GetScreenMetrics();
        window::SetCursorPos(screen.width / 2, screen.height / 2);
    }
}

// The console key closes the console before any characters typed this frame are read.
void InputControls::ConsoleStep() {
    if (Action(m_bindings->m_codes[CONTROL_FIXED_CONSOLE]) == INPUT_PRESSED) {
        CloseConsole();
        return;
    }
    // Reports only this frame: it becomes true when any typed character makes m_console.Type
    // return true.
    m_bound.m_line_submitted = false;
    for (const input::TypedKey& typed : m_typed) {
        // The console key closes the line; shifted it would type a tilde.
        if (typed.code == m_bindings->m_codes[CONTROL_FIXED_CONSOLE]) {
            continue;
        }
        if (m_console.Type(typed.ascii)) {
            m_bound.m_line_submitted = true;
        }
    }
    // Sends the line every frame the console stays open, whether or not it changed.
    SendConsole();
}

void InputControls::OpenConsole() {
    // The robot must not keep walking on the actions of the frame the console opened in.
    ResetState();
    // Entered only from game mode by the console key, so CloseConsole's return to game mode
    // matches where it came from.
    m_mode = MODE_CONSOLE;
    m_bound.m_console_open = true;
    m_bound.m_line_submitted = false;
    SendConsole();
}

// Called from every mode switch. It sends only when the console was open, and it leaves console
// mode only for game mode; other modes are kept.
void InputControls::CloseConsole() {
    const bool wasOpen = m_bound.m_console_open;
    m_bound.m_console_open = false;
    m_bound.m_line_submitted = false;
    if (m_mode == MODE_CONSOLE) {
        m_mode = MODE_GAME;
    }
    if (wasOpen) {
        // The renderer hides the line when it hears the console is closed.
        SendConsole();
    }
}

// The open and submitted flags are copied from the bound block, so they must be set before this
// call.
void InputControls::SendConsole() {
    ConsoleCmd cmd;
    cmd.m_console_open = m_bound.m_console_open;
    cmd.m_line_submitted = m_bound.m_line_submitted;
    cmd.m_line = m_console.Text();
    MessageOf<MSG_CONSOLE> msg(cmd);
    SendMessage(&msg, kGraphicsHandler);
}

// m_cursor_counter keeps the display counter the window layer returns, which HideCursor then
// reads.
void InputControls::ShowCursor(bool show) {
    if (show) {
        window::SetCursor(window::CursorShape::Arrow);
        m_cursor_counter = window::ShowCursor(true);
    } else {
        HideCursor();
    }
}

// Repeats until the counter the window layer returns is below 0, whatever it started at; a counter
// already below 0 makes no call.
void InputControls::HideCursor() {
    while (m_cursor_counter >= 0) {
        window::SetCursor(window::CursorShape::None);
        m_cursor_counter = window::ShowCursor(false);
    }
}

// Shared by the editor, menu and pause switches. Each caller sets m_mode first, so CloseConsole
// leaves that new mode in place.
void InputControls::CursorMode() {
    m_state.m_ui = true;
    m_bound.m_play = false;
    CloseConsole();
    ResetState();
    ShowCursor(true);
}

void InputControls::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_INPUT_SWITCH_EDITOR:
        m_mode = MODE_EDITOR;
        CursorMode();
        break;
    case MSG_INPUT_SWITCH_MENU:
        m_mode = MODE_MENU;
        CursorMode();
        break;
    case MSG_INPUT_SWITCH_PAUSE:
        m_mode = MODE_PAUSE;
        CursorMode();
        break;
    // The mode is set after CloseConsole, so the result is the same whether or not the console was
    // open; random play picks MODE_RANDOM.
    case MSG_INPUT_SWITCH_GAME:
        m_bound.m_play = true;
        m_state.m_ui = false;
        CloseConsole();
        m_mode = m_random_play ? MODE_RANDOM : MODE_GAME;
        ResetState();
        HideCursor();
        break;
    // Unlike the other UI modes, intro hides the cursor.
    case MSG_INPUT_SWITCH_INTRO:
        m_mode = MODE_INTRO;
        m_state.m_ui = true;
        m_bound.m_play = false;
        CloseConsole();
        ResetState();
        HideCursor();
        break;
    case MSG_INPUT_FORCE_UPDATE:
        Poll(true);
        break;
    case MSG_INPUT_DISPLAY_CURSOR:
        // A message without a tag is ignored. With a tag but no value, the value reads as false
        // and the cursor is hidden.
        if (msg->Tag() != nullptr) {
            ShowCursor(ValueFor<MSG_INPUT_DISPLAY_CURSOR>(*msg, false));
        }
        break;
    case MSG_INPUT_DISABLE_MENU:
        m_menu_enabled = false;
        break;
    case MSG_INPUT_ENABLE_MENU:
        m_menu_enabled = true;
        break;
    // Replies to the sender with the snapshot as last filled by an Update; it is not refilled
    // here.
    case MSG_INPUT_GET_INPUT_STATE: {
        MessageOf<MSG_INPUT_STATE> reply(m_state);
        SendMessage(&reply, fromId);
        break;
    }
    // Copies the whole block through m_bindings, so outside bindings change too; a message without
    // a payload changes nothing.
    case MSG_SETUP_CONTROLS_KEYBOARD:
        if (const KeyBindings* bindings = PayloadFor<MSG_SETUP_CONTROLS_KEYBOARD>(*msg)) {
            *m_bindings = *bindings;
        }
        break;
    case MSG_SET_DEFAULT_CONTROLS:
        // Only a non-zero value restores the defaults; a missing value counts as 0.
        if (ValueFor<MSG_SET_DEFAULT_CONTROLS>(*msg, 0) != 0) {
            SetDefaultControls();
        }
        break;
    case MSG_INPUT_SET_X_SENSITIVITY:
        // A missing value keeps the current sensitivity, because the current value is the default.
        m_bindings->m_sensitivity_x =
            ValueFor<MSG_INPUT_SET_X_SENSITIVITY>(*msg, m_bindings->m_sensitivity_x);
        break;
    case MSG_INPUT_SET_Y_SENSITIVITY:
        m_bindings->m_sensitivity_y =
            ValueFor<MSG_INPUT_SET_Y_SENSITIVITY>(*msg, m_bindings->m_sensitivity_y);
        break;
    default:
        break;
    }
}
