// The keyboard controls file: read, written and read back. An input may stand for a long or
// deeply nested file (fuzz::Expanded).

#include "content/option_files.h"
#include "fuzz/fuzz_support.h"

namespace {

// The file keeps every binding and both sensitivities ("Action1" is read as another name of
// "LaserAlt", which holds its value).
bool SameWritten(const KeyBindings& a, const KeyBindings& b) {
    for (const ControlIndex index :
         {CONTROL_FORWARD, CONTROL_BACKWARD, CONTROL_LEFT, CONTROL_RIGHT, CONTROL_JUMP,
          CONTROL_ROCKET_PUNCH, CONTROL_GRAB_THROW, CONTROL_PUNCH, CONTROL_LASER, CONTROL_LASER_ALT,
          CONTROL_CHARGE, CONTROL_ACTION2, CONTROL_ACTION3, CONTROL_ACTION4, CONTROL_ACTION5}) {
        if (a.m_codes[index] != b.m_codes[index]) {
            return false;
        }
    }
    return a.m_sensitivity_x == b.m_sensitivity_x && a.m_sensitivity_y == b.m_sensitivity_y;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::InputFile(fuzz::Expanded(data, size, fuzz::kPastSaveFileLimit),
                                             "keyboard_controls.xml");
    fuzz::CheckRoundTrip<KeyBindings>(path, ReadKeyBindings, WriteKeyBindings,
                                      "controls do not read back as written", SameWritten);
    return 0;
}
