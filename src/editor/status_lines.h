#pragma once
// The editor's status lines: short texts shown over the game view, each for a few seconds.
#include <string>
#include <vector>

namespace editor {

// How long each kind of line stays.
inline constexpr float kInputStatusSeconds = 1.5f;
inline constexpr float kModeStatusSeconds = 3.0f;
inline constexpr float kFileStatusSeconds = 5.0f;

struct StatusLine {
    std::string m_text;
    float m_remaining = 0.0f;
};

class StatusLines {
  public:
    // Shown for that long; written to the log as it is added.
    void Add(const std::string& text, float seconds);
    // Counts every line down by dt and drops those whose time is below zero (a line at
    // exactly zero stays this frame); the others, in order, each followed by a line break.
    std::string Advance(float dt);
    const std::vector<StatusLine>& Lines() const { return m_lines; }

  private:
    std::vector<StatusLine> m_lines;
};

} // namespace editor
