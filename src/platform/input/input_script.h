#pragma once
// A testing aid: key presses read from a text file while the game runs, on top of the real
// keyboard. The environment variable GORVANE_INPUT_SCRIPT names the file. Each line is
//
//     <delay> <down|up|tap> <key>
//
// where delay is in seconds after the previous line's event (or after the line was read,
// if later), on the game's clock (game seconds under its fixed step, platform/system/
// game_clock.h), and key is an SDL key name ("Return", "Escape", "F1", "Q", "Left Shift").
// Blank lines and lines starting with '#' are skipped. The file is followed as it grows, so
// a test can drive the game step by step by appending lines when it sees the game reach a
// point. A line that cannot be read is named in the log (its words cut and escaped) and
// skipped, and so is a line longer than kMaxLineBytes; past the first kReportedLines faults
// the rest are skipped without a word. Only a regular file is read, and no more than
// kMaxBytes of it: a folder, a FIFO or a device is named once and never read, and a missing
// file is named once and looked for again at every reading.
//
// The mouse: "Mouse Left", "Mouse Right" and "Mouse Middle" are keys for down, up and tap;
// "<delay> cursor <x> <y>" puts the pointer at a client pixel of the window and
// "<delay> move <dx> <dy>" is one reading's motion. "<delay> wait" does nothing but let its
// delay pass.
//
// "await <text>" holds the lines after it until the game writes a log line holding text
// (after the line before it took effect); the delays of the lines after it count from the
// frame that saw it. A
// script that waits so for each point of a run plays it the same however fast the game or the
// test that wrote it runs. "hold" stops the game where it is, its clock standing, until a line
// after it is appended, and writes "InputScript: hold <n> begins" (n counting the holds) as it
// stops: a test that ends what it appends with an await and a hold decides each next step from
// the log while the game waits for it.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/event_device.h"
#include "platform/system/types.h"

namespace input {

class InputScript {
  public:
    static constexpr const char* kVariable = "GORVANE_INPUT_SCRIPT";
    // Far more than any run's keys take; a script is read no further.
    static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxLineBytes = 1024;
    static constexpr u32 kReportedLines = 20;

    enum class Action { Down, Up, Tap, Cursor, Move, Wait, Await, Hold };

    struct Event {
        double delay = 0.0;
        Action action = Action::Tap;
        u8 code = 0;
        // A mouse button instead of a key (code is the button), and the point or motion of
        // Cursor and Move.
        bool mouseButton = false;
        i32 x = 0;
        i32 y = 0;
        // What an Await waits for in the log.
        std::string text;
    };

    // The file may not exist yet; it is looked for again at every reading.
    explicit InputScript(std::string path);
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // One line as an event; false for a line that holds none (blank, comment or faulty, with
    // the fault in error).
    static bool ParseLine(const std::string& line, Event& event, std::string& error);

    // The events due at `now` (seconds on any steady clock, the game's own included), oldest
    // first, after reading what was appended to the file since the last call. logged holds the
    // log lines the game wrote since the last call, for the awaits; an await that ends comes
    // due too, its text the line that ended it.
    std::vector<Event> TakeDue(double now, const std::vector<std::string>& logged = {});

    // Whether a hold is the last line read: the game waits until another line is appended.
    bool Holding() const;

    const std::string& Path() const { return m_path; }

  private:
    struct Pending {
        Event event;
        double readAt;
    };

    void ReadAppended(double now);
    // Opens the file when it is there to be read; false (said once per reason) when not.
    bool Open();
    // Takes appended bytes into lines, each whole line into an event or a report.
    void TakeBytes(std::string_view bytes, double now);
    void ReportLine(const std::string& error);

    std::string m_path;
    int m_fd = -1;
    // Why the file could not be opened last, so each reason is said once.
    std::string m_open_problem;
    // Not a file: never read.
    bool m_refused = false;
    std::size_t m_read = 0;
    // The line being read, at most kMaxLineBytes of it; the rest of a longer one is dropped.
    std::string m_partial;
    bool m_line_too_long = false;
    u32 m_line = 0;
    u32 m_faulty_lines = 0;
    std::deque<Pending> m_pending;
    double m_last_event = 0.0;
    // The first pending line is an await that was already waiting at the last call: the lines
    // logged since may end it (lines logged before it became current may not).
    bool m_await_armed = false;
};

// The device with the script of GORVANE_INPUT_SCRIPT applied to it before every reading;
// the device itself when the variable is not set.
std::shared_ptr<Device> WithInputScript(std::shared_ptr<EventDevice> device);

} // namespace input
