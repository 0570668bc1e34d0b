#include "editor/status_lines.h"

#include "platform/system/log.h"

namespace editor {

void StatusLines::Add(const std::string& text, float seconds) {
    // Also in the log, so an unattended run can follow what the user would read.
    sys::LogLine("LevelEditor: " + text);
    m_lines.push_back({text, seconds});
}

std::string StatusLines::Advance(float dt) {
    std::string text;
    std::vector<StatusLine> kept;
    for (StatusLine& line : m_lines) {
        line.m_remaining -= dt;
        if (line.m_remaining < 0.0f) {
            continue;
        }
        text += line.m_text + "\n";
        kept.push_back(line);
    }
    m_lines.swap(kept);
    return text;
}

} // namespace editor
