#include "platform/input/input_script.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string_view>

#include "platform/input/sdl_input.h"
#include "platform/system/files.h"
#include "platform/system/game_clock.h"
#include "platform/system/log.h"
#include "platform/system/sleep.h"
#include "platform/window/window.h"

// GCC 12 at -O3 (the benchmarks' build) reports the quoted messages' "text" + string below as
// overlapping copies inside std::string, which they are not (-Wrestrict, a known false report).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace input {
namespace {

// The script's own lines: "InputScript: hold 3 begins" when a hold stops the game, with the
// holds so far.
constexpr std::string_view kOwnLines = "InputScript: ";
// What starts the lines about the file and the lines it cannot read.
constexpr const char* kReportPrefix = "input script ";

// Applies the script's due events to the window's device just before the game reads it.
class ScriptedDevice final : public Device {
  public:
    ScriptedDevice(std::shared_ptr<EventDevice> device, const std::string& path)
        : m_device(std::move(device)), m_script(path), m_start(sys::GameSeconds()),
          m_listener([this](std::string_view line) {
              // The script's own lines end no await.
              if (line.substr(0, kOwnLines.size()) == kOwnLines) {
                  return;
              }
              const std::lock_guard<std::mutex> hold(m_logged_lock);
              m_logged.emplace_back(line);
          }) {}

    bool AcquireKeyboard() override { return m_device->AcquireKeyboard(); }
    bool AcquireMouse() override { return m_device->AcquireMouse(); }
    bool ReadKeyboard(KeyArray& keys) override {
        Apply();
        return m_device->ReadKeyboard(keys);
    }
    bool ReadMouse(MouseState& state) override { return m_device->ReadMouse(state); }
    void ReadTypedKeys(std::vector<TypedKey>& keys) override {
        Apply();
        m_device->ReadTypedKeys(keys);
    }
    char KeyToAscii(u8 code) const override { return m_device->KeyToAscii(code); }

  private:
    // The due events; while the script holds, the frame waits here (its clock standing) for
    // the next line, or for the game to be closed.
    void Apply() {
        const double now = sys::GameSeconds() - m_start;
        ApplyDue(now);
        if (m_script.Holding()) {
            sys::Log() << kOwnLines << "hold " << ++m_holds << " begins";
        }
        while (m_script.Holding() && !window::g_quit) {
            sys::Sleep(1);
            ApplyDue(now);
        }
    }

    void ApplyDue(double now) {
        std::vector<std::string> logged;
        {
            const std::lock_guard<std::mutex> hold(m_logged_lock);
            logged.swap(m_logged);
        }
        for (const InputScript::Event& event : m_script.TakeDue(now, logged)) {
            if (event.action == InputScript::Action::Await ||
                event.action == InputScript::Action::Wait) {
                continue;
            }
            if (event.action == InputScript::Action::Cursor) {
                window::SetClientCursorOverride(window::Point{event.x, event.y});
                continue;
            }
            if (event.action == InputScript::Action::Move) {
                m_device->MouseMotion(event.x, event.y);
                continue;
            }
            if (event.mouseButton) {
                if (event.action != InputScript::Action::Up) {
                    m_device->MouseButton(event.code, true);
                }
                if (event.action != InputScript::Action::Down) {
                    m_device->MouseButton(event.code, false);
                }
                continue;
            }
            if (event.action != InputScript::Action::Up) {
                m_device->KeyDown(event.code);
            }
            if (event.action != InputScript::Action::Down) {
                m_device->KeyUp(event.code);
            }
        }
    }

    std::shared_ptr<EventDevice> m_device;
    InputScript m_script;
    // On the game's clock, so that under its fixed step the delays count game seconds.
    double m_start;
    u32 m_holds = 0;
    // The log lines written since the last reading, from any thread.
    std::mutex m_logged_lock;
    std::vector<std::string> m_logged;
    sys::LogListener m_listener;
};

} // namespace

InputScript::InputScript(std::string path) : m_path(std::move(path)) {}

InputScript::~InputScript() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool InputScript::ParseLine(const std::string& line, Event& event, std::string& error) {
    error.clear();
    std::istringstream in(line);
    std::string first;
    if (!(in >> first) || first[0] == '#') {
        return false;
    }
    if (first == "hold") {
        event.action = Action::Hold;
        event.delay = 0.0;
        return true;
    }
    if (first == "await") {
        std::getline(in >> std::ws, event.text);
        while (!event.text.empty() && (event.text.back() == '\r' || event.text.back() == ' ')) {
            event.text.pop_back();
        }
        if (event.text.empty()) {
            error = "'await' needs the text of a log line";
            return false;
        }
        event.action = Action::Await;
        event.delay = 0.0;
        return true;
    }
    char* end = nullptr;
    const double delay = std::strtod(first.c_str(), &end);
    if (end == first.c_str() || *end != '\0' || !(delay >= 0.0) || !std::isfinite(delay)) {
        error = "'" + sys::Excerpt(first) + "' is no delay in seconds";
        return false;
    }
    std::string action;
    in >> action;
    if (action == "wait") {
        event.action = Action::Wait;
        event.delay = delay;
        return true;
    }
    if (action == "down") {
        event.action = Action::Down;
    } else if (action == "up") {
        event.action = Action::Up;
    } else if (action == "tap") {
        event.action = Action::Tap;
    } else if (action == "cursor" || action == "move") {
        i32 x = 0;
        i32 y = 0;
        if (!(in >> x >> y)) {
            error = "'" + sys::Excerpt(action) + "' needs two whole numbers";
            return false;
        }
        event.action = action == "cursor" ? Action::Cursor : Action::Move;
        event.delay = delay;
        event.x = x;
        event.y = y;
        return true;
    } else {
        error = "'" + sys::Excerpt(action) + "' is not down, up, tap, cursor, move or wait";
        return false;
    }
    std::string name;
    std::getline(in >> std::ws, name);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t')) {
        name.pop_back();
    }
    static constexpr std::pair<const char*, u32> kButtons[] = {
        {"Mouse Left", 0}, {"Mouse Right", 1}, {"Mouse Middle", 2}};
    for (const auto& [buttonName, button] : kButtons) {
        if (name == buttonName) {
            event.delay = delay;
            event.code = static_cast<u8>(button);
            event.mouseButton = true;
            return true;
        }
    }
    const u8 code = KeyCodeFromScancode(SDL_GetScancodeFromName(name.c_str()));
    if (code == 0) {
        error = "'" + sys::Excerpt(name) + "' is no key the game reads";
        return false;
    }
    event.delay = delay;
    event.code = code;
    return true;
}

bool InputScript::Open() {
    if (m_fd >= 0) {
        return true;
    }
    if (m_refused) {
        return false;
    }
    std::string problem;
    bool missing = false;
    m_fd = sys::OpenFileToRead(m_path, kMaxBytes, &problem, nullptr, &missing);
    if (m_fd >= 0) {
        return true;
    }
    m_refused = !missing;
    if (problem != m_open_problem) {
        m_open_problem = problem;
        sys::LogLine(
            std::string(kReportPrefix) + m_path + ": " + problem +
            (missing ? "; it is looked for again at every reading" : "; no keys are read from it"));
    }
    return false;
}

void InputScript::ReportLine(const std::string& error) {
    if (++m_faulty_lines > kReportedLines) {
        return;
    }
    sys::LogLine(std::string(kReportPrefix) + m_path + ":" + std::to_string(m_line) + ": " + error +
                 "; line skipped");
    if (m_faulty_lines == kReportedLines) {
        sys::LogLine(std::string(kReportPrefix) + m_path + ": " + std::to_string(kReportedLines) +
                     " lines skipped; any more are skipped without a word");
    }
}

void InputScript::TakeBytes(std::string_view bytes, double now) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!m_line_too_long) {
            const std::size_t room = kMaxLineBytes - m_partial.size();
            m_line_too_long = piece.size() > room;
            m_partial.append(piece.substr(0, room));
        }
        if (end == std::string_view::npos) {
            return;
        }
        bytes.remove_prefix(end + 1);
        ++m_line;
        Event event;
        std::string error;
        if (m_line_too_long) {
            ReportLine("longer than " + std::to_string(kMaxLineBytes) + " bytes (\"" +
                       sys::Excerpt(m_partial) + "\")");
        } else if (ParseLine(m_partial, event, error)) {
            m_pending.push_back({event, now});
        } else if (!error.empty()) {
            ReportLine(error);
        }
        m_partial.clear();
        m_line_too_long = false;
    }
}

void InputScript::ReadAppended(double now) {
    if (!Open()) {
        return;
    }
    // To the end for now; the next reading takes what the writer adds meanwhile.
    char buffer[4096];
    while (m_read <= kMaxBytes) {
        const std::size_t wanted = std::min(sizeof(buffer), kMaxBytes - m_read + 1);
        const ssize_t got = ::read(m_fd, buffer, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const std::size_t taken = std::min(static_cast<std::size_t>(got), kMaxBytes - m_read);
        m_read += static_cast<std::size_t>(got);
        TakeBytes(std::string_view(buffer, taken), now);
        if (m_read > kMaxBytes) {
            sys::LogLine(std::string(kReportPrefix) + m_path + ": nothing past its first " +
                         std::to_string(kMaxBytes) + " bytes is read");
        }
    }
}

namespace {

// A delay counts as over within a microsecond of its end. Under the fixed step the clock reads
// whole frames x step, less the frame the script began at, and a delay of whole frames lands on
// a reading give or take the rounding of those products, which follows how many frames came
// before (a menu's, as long as its player took): without the slack a key held 1.5 s at 0.1 s a
// frame was held 15 frames in one run and 16 in another.
constexpr double kDueSlack = 1e-6;

} // namespace

std::vector<InputScript::Event> InputScript::TakeDue(double now,
                                                     const std::vector<std::string>& logged) {
    ReadAppended(now);
    std::vector<Event> due;
    bool armed = m_await_armed;
    while (!m_pending.empty()) {
        const Pending& next = m_pending.front();
        if (next.event.action == Action::Hold) {
            // Over once a line after it has come; the lines after it count from here.
            if (m_pending.size() == 1) {
                break;
            }
        } else if (next.event.action == Action::Await) {
            const std::string& text = next.event.text;
            const auto seen =
                std::find_if(logged.begin(), logged.end(), [&text](const std::string& line) {
                    return line.find(text) != std::string::npos;
                });
            if (!armed || seen == logged.end()) {
                break;
            }
            // The await comes due with the line that ended it.
            Event ended = next.event;
            ended.text = *seen;
            due.push_back(std::move(ended));
        } else if (now + kDueSlack < std::max(m_last_event, next.readAt) + next.event.delay) {
            break;
        } else {
            due.push_back(next.event);
        }
        m_last_event = now;
        m_pending.pop_front();
        armed = false;
    }
    m_await_armed = !m_pending.empty() && m_pending.front().event.action == Action::Await;
    return due;
}

bool InputScript::Holding() const {
    return m_pending.size() == 1 && m_pending.front().event.action == Action::Hold;
}

std::shared_ptr<Device> WithInputScript(std::shared_ptr<EventDevice> device) {
    const char* path = std::getenv(InputScript::kVariable);
    if (path == nullptr || *path == '\0') {
        return device;
    }
    return std::make_shared<ScriptedDevice>(std::move(device), path);
}

} // namespace input
