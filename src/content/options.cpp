/*
 * Fills the default key bindings: scan codes for the keyboard, and kMouseButtonBase plus n for
 * mouse button n. Punch and rocket punch share mouse button 1 by design. Controls not set here
 * keep code 0, and both sensitivities and m_spare start at 1.
 */
#include "content/options.h"

KeyBindings KeyBindings::Defaults() {
    KeyBindings keys;
    keys.m_codes[CONTROL_FORWARD] = 0x11;  // W
    keys.m_codes[CONTROL_BACKWARD] = 0x1F; // S
    keys.m_codes[CONTROL_LEFT] = 0x1E;     // A
    keys.m_codes[CONTROL_RIGHT] = 0x20;    // D
    keys.m_codes[CONTROL_JUMP] = 0x39;     // space
    keys.m_codes[CONTROL_GRAB_THROW] = kMouseButtonBase + 0;
    keys.m_codes[CONTROL_PUNCH] = kMouseButtonBase + 1;
    keys.m_codes[CONTROL_ROCKET_PUNCH] = kMouseButtonBase + 1;
    keys.m_codes[CONTROL_LASER] = 0x12;        // E
    keys.m_codes[CONTROL_LASER_ALT] = 0x10;    // Q
    keys.m_codes[CONTROL_FIXED_ESCAPE] = 0x01; // escape
    keys.m_codes[CONTROL_FIXED_BACK] = 0x0E;   // backspace
    keys.m_sensitivity_x = 1.0f;
    keys.m_sensitivity_y = 1.0f;
    keys.m_spare = 1.0f;
    return keys;
}
