#pragma once
// The console line as the renderer shows it: the payload of MSG_CONSOLE.
#include <string>

#include "core/types.h"

struct ConsoleCmd {
    bool m_console_open = false;
    // Only in the frame the line was submitted; the line is then already empty.
    bool m_line_submitted = false;
    std::string m_line;
};
