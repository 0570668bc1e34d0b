#pragma once
// The one channel every log line of the game goes through. A line is written whole, under a
// lock, to standard output (std::cout, so a test that redirects it sees every line): lines of
// the loader, audio and main threads never cut into each other.
#include <sstream>
#include <string>
#include <string_view>

namespace sys {

// Writes text and a newline as one line and flushes. Control bytes in the text (a broken
// file's bytes, a script's error) are written escaped, so no text makes two lines of one or
// reaches the terminal as a command.
void LogLine(std::string_view text);

// The text with every control byte but the tab (and the line feed, when kept) written as
// "\xNN": the ASCII ones, DEL and the two-byte UTF-8 forms of the C1 controls.
std::string EscapeControlBytes(std::string_view text, bool keepLineFeeds = false);

// A line built with stream operators, written when the builder goes out of scope:
//   sys::Log() << "Game::PushState: " << name;
class Log {
  public:
    Log() = default;
    ~Log() { LogLine(m_line.str()); }
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    template <class T> Log& operator<<(const T& value) {
        m_line << value;
        return *this;
    }

  private:
    std::ostringstream m_line;
};

} // namespace sys
