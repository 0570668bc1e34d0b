#pragma once
// The one channel every log line of the game goes through. A line is written whole, under a
// lock, to standard output (std::cout, so a test that redirects it sees every line): lines of
// the loader, audio and main threads never cut into each other.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace sys {

// Writes text and a newline as one line and flushes. Control bytes in the text (a broken
// file's bytes, a script's error) are written escaped, so no text makes two lines of one or
// reaches the terminal as a command.
void LogLine(std::string_view text);

// The text with every control byte but the tab (and the line feed, when kept) written as
// "\xNN": the ASCII ones, DEL and the two-byte UTF-8 forms of the C1 controls; so is every
// byte that does not belong to a well-formed UTF-8 character (a stray 0x80-0xFF of a
// broken file), so what reaches a terminal or a log viewer is the text as it stood.
std::string EscapeControlBytes(std::string_view text, bool keepLineFeeds = false);

// How much of a file's text or a value a log line quotes: a line of megabytes is named by its
// start, not copied whole.
inline constexpr std::size_t kExcerptBytes = 64;

// The text to quote in a log line: at most maxBytes of it, cut before a character rather than
// inside one, with "..." after it when something was cut. LogLine escapes what it holds.
std::string Excerpt(std::string_view text, std::size_t maxBytes = kExcerptBytes);

// Makes the standard streams safe for the rest of the run: writes to a reader that went away
// (`gorvane | head -3`) fail with EPIPE instead of ending the game by SIGPIPE, and a stream the
// game was started without is opened on /dev/null, so no file opened later takes its number
// and receives log lines. The program calls it first thing.
void GuardStandardStreams();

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

// While it lives, onLine sees every line as it is written, in the log's order, on the thread
// that writes it (under the log's lock: it must not write to the log itself).
class LogListener {
  public:
    explicit LogListener(std::function<void(std::string_view line)> onLine);
    ~LogListener();
    LogListener(const LogListener&) = delete;
    LogListener& operator=(const LogListener&) = delete;

  private:
    std::function<void(std::string_view)> m_on_line;
};

} // namespace sys
