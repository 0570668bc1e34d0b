#pragma once
// The built game binary started as a child process the way CI and a desktop-less machine
// run it: headless drivers, a given HOME, its game folder as working directory, and its
// standard output and error collected through one pipe.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace game_process {

// Whether this build runs under ThreadSanitizer, which slows the game several times over.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

// Whether this build runs under AddressSanitizer: the game draws a few frames a second, too
// few for the checks that read motion from one frame to the next.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// The graphics options of a run that looks at no picture: the smallest window and no shadows
// (drawing the shadow maps is most of a frame on the software renderer). What the robot meets
// does not depend on the picture. Written to the save folder as the options screen would.
inline constexpr const char* kCheapGraphics =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<GraphicsOptions>\n"
    "    <OptionInt name=\"Resolution\" value=\"0\" />\n"
    "    <OptionBool name=\"Shadows\" value=\"false\" />\n"
    "</GraphicsOptions>\n";

// The graphics options of a run that looks at pictures, though not at how fine their shadows
// are: shadows on, from the smallest maps and the fewest splits the options page offers (the
// middle ones the game starts with are more than half a frame on the software renderer; these
// a tenth of one). Written to the save folder as the options screen would, less the entries it
// leaves out, which a file read now gives as 0 (the smallest window, the effects off), not as
// the defaults the game starts with when there is no file.
inline constexpr const char* kLightShadows =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<GraphicsOptions>\n"
    "    <OptionInt name=\"Shadow Map Size\" value=\"0\" />\n"
    "    <OptionInt name=\"Shadow Map Count\" value=\"0\" />\n"
    "    <OptionBool name=\"Shadows\" value=\"true\" />\n"
    "</GraphicsOptions>\n";

class GameProcess {
  public:
    using Clock = std::chrono::steady_clock;
    // The game's clock every run plays on unless it gives its own: each frame a thirtieth of a
    // second of game time, and every random draw from one seed, so a run plays the same frames
    // in every build and on any machine.
    static constexpr const char* kFixedStep = "GORVANE_FIXED_STEP=0.0333";
    // For the runs that play minutes and check what happens more than how it moves from frame
    // to frame: a tenth of a second a frame, in every build. The sanitized builds' frames cost
    // several times as much, and with one step the shipped build replays the very game the
    // sanitized build played, so a run that differs between them shows a fault of the build,
    // not of the step.
    static constexpr const char* kLongPlayStep = "GORVANE_FIXED_STEP=0.1";
    // Three frames of kLongPlayStep, as a script line's delay.
    static constexpr const char* kLongPlayThreeFrames = "0.3";
    static constexpr const char* kSeed = "GORVANE_SEED=1";
    // Only a guard against a game that hangs: the game's clock paces a run, and a slow build
    // plays the same frames more slowly. ThreadSanitizer runs the game several times slower
    // than the other builds.
    static constexpr auto kTimeout = std::chrono::seconds(kUnderThreadSanitizer ? 1200 : 600);

    // extraEnvironment holds "NAME=value" entries added to the game's environment.
    GameProcess(const std::string& workingDirectory, const std::string& home,
                const std::vector<std::string>& extraEnvironment = {}) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<std::string> variables;
        const auto givenExtra = [&](const std::string& name) {
            for (const std::string& extra : extraEnvironment) {
                if (extra.rfind(name + "=", 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable = *entry;
            const std::string name = variable.substr(0, variable.find('='));
            // An extra entry replaces an inherited variable of the same name.
            if (name != "HOME" && name != "SDL_VIDEODRIVER" && name != "SDL_AUDIODRIVER" &&
                name != "XDG_CONFIG_HOME" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" &&
                !givenExtra(name)) {
                variables.push_back(variable);
            }
        }
        variables.push_back("HOME=" + home);
        // An extra entry replaces a default of the same name (the first one found counts). Every
        // run plays on the game's own clock from one seed, so a run plays the same frames
        // whatever else the machine is doing. The software renderer draws on as many threads
        // as ctest gives a game run slots (cmake/tests.cmake): with one per core in each of
        // several games at once, its threads wait on one another at every frame. Under
        // ThreadSanitizer it draws on the GL thread alone: the driver's own threads are not
        // ours to check, and their locking trips the sanitizer's deadlock detector inside the
        // driver, where no suppression reaches.
        for (const char* fixed :
             {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
              kUnderThreadSanitizer ? "LP_NUM_THREADS=0" : "LP_NUM_THREADS=2", kFixedStep, kSeed}) {
            const std::string variable = fixed;
            const std::string name = variable.substr(0, variable.find('=') + 1);
            bool replaced = false;
            for (const std::string& extra : extraEnvironment) {
                replaced = replaced || extra.rfind(name, 0) == 0;
            }
            if (!replaced) {
                variables.push_back(variable);
            }
        }
        variables.insert(variables.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        const std::string binary = workingDirectory + "/gorvane";
        char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};

        m_pid = fork();
        if (m_pid == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            dup2(pipeEnds[1], STDERR_FILENO);
            if (chdir(workingDirectory.c_str()) == 0) {
                execve(binary.c_str(), argv, envp.data());
            }
            _exit(127);
        }
        close(pipeEnds[1]);
        m_output = pipeEnds[0];
    }

    ~GameProcess() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) {
            close(m_output);
        }
    }

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return m_pid > 0 && m_output >= 0; }

    // Reads until the output holds text at or after from (true) or the game's output ends or
    // time (kTimeout unless given) runs out. at receives where the text starts.
    bool WaitFor(const std::string& text, std::size_t from = 0, std::size_t* at = nullptr,
                 Clock::duration timeout = kTimeout) {
        const Clock::time_point deadline = Clock::now() + timeout;
        std::size_t found = std::string::npos;
        while ((found = m_text.find(text, from)) == std::string::npos) {
            if (!ReadSome(deadline)) {
                return false;
            }
        }
        if (at != nullptr) {
            *at = found;
        }
        return true;
    }

    // Reads to the end of the output, then collects the exit status.
    int Finish() {
        const Clock::time_point deadline = Clock::now() + kTimeout;
        while (ReadSome(deadline)) {
        }
        int status = 0;
        if (Clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
        }
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        return status;
    }

    void Signal(int signal) const { kill(m_pid, signal); }
    const std::string& Output() const { return m_text; }

  private:
    bool ReadSome(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{m_output, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = read(m_output, buffer, sizeof(buffer));
        if (got <= 0) {
            return false;
        }
        m_text.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    bool m_reaped = false;
    std::string m_text;
};

// Reads a game's output forward: each wait starts where the last one ended.
class OutputCursor {
  public:
    explicit OutputCursor(GameProcess& game) : m_game(game) {}

    // Waits for text after the last text waited for; the next wait starts after it.
    bool Reach(const std::string& text,
               GameProcess::Clock::duration timeout = GameProcess::kTimeout) {
        std::size_t found = 0;
        if (!m_game.WaitFor(text, m_at, &found, timeout)) {
            return false;
        }
        m_at = found + text.size();
        return true;
    }

    // The rest of the line that starts with prefix; empty when none comes.
    std::string LineAfter(const std::string& prefix) {
        if (!Reach(prefix) || !m_game.WaitFor("\n", m_at, nullptr)) {
            return {};
        }
        const std::string& output = m_game.Output();
        return output.substr(m_at, output.find('\n', m_at) - m_at);
    }

    std::size_t Position() const { return m_at; }
    // Moves the place back to at (no further than it is): what the game logged after at is
    // looked for again, as when a wait ran past lines a run still means to find.
    void ResumeFrom(std::size_t at) { m_at = std::min(m_at, at); }

  protected:
    GameProcess& m_game;
    std::size_t m_at = 0;
};

} // namespace game_process
