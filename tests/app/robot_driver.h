#pragma once
// The robot walked in short steps by a scripted player: a movement key pressed briefly, then
// the line where the robot halts says where it stands, and the game is held there until the
// next step (see ScriptedPlayer::SendAndHold). A punch says so too. Never steered by how long
// the test takes to read a line, so every build walks the same way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/health_lines.h"
#include "app/scripted_player.h"

namespace game_process {

struct Spot {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline std::string Where(const Spot& at) {
    return std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z);
}

class RobotDriver {
  public:
    explicit RobotDriver(ScriptedPlayer& player) : m_player(player) {}

    // One short step with key, held for a frame; false when no halt is reported.
    bool Step(const std::string& key) {
        return Held("0.1 tap " + key + "\n", "PlayerComponent: halts");
    }

    // Walks the robot, facing south as it starts, along x or z (axis) until it stands within
    // tolerance of target, or until a move no longer brings it on (a wall stops it): far off
    // the key is held for longer, near it briefly. After each move where the robot stands is
    // read from the next health line (GORVANE_HEALTH_SECONDS=1 runs). False when a move reports no
    // place, or the robot is not there after max moves.
    bool WalkTo(char axis, float target, float tolerance, int max = 40) {
        for (int i = 0; i < max; ++i) {
            const float from = axis == 'x' ? m_at.x : m_at.z;
            const float distance = std::fabs(target - from);
            if (distance < tolerance) {
                return true;
            }
            // Facing south, A walks east (+x) and D west; W walks south (-z) and S north.
            const char* const key =
                axis == 'x' ? (target > from ? "A" : "D") : (target < from ? "W" : "S");
            // Held for about the time the last long walk says the robot takes (a little less:
            // it slides on when let go), to a tenth of a second as the script line gives it.
            const float seconds =
                std::round(std::clamp(0.9f * distance / m_speed, 0.1f, 2.0f) * 10.0f) / 10.0f;
            if (!Settle(HeldKey(key, seconds))) {
                return false;
            }
            const float moved = std::fabs((axis == 'x' ? m_at.x : m_at.z) - from);
            if (moved < 0.3f) {
                return true;
            }
            if (seconds >= 0.5f) {
                // The next hold goes by how far this one went, the slide included.
                m_speed = std::max(moved / seconds, 5.0f);
            }
        }
        return false;
    }

    // Jumps and stamps down: Jump, then pressed again every quarter second for three seconds
    // (the second press in the air, soon after the first, is the pound; a jump cut short by a
    // touch lands, and the next press jumps again), and a second more; reads where it struck.
    // False when it did not strike.
    bool Stomp() {
        const std::size_t from = m_player.Position();
        const std::string strikes = "PlayerComponent: the ground pound strikes at ";
        std::string presses = "0.1 tap Space\n";
        for (int i = 0; i < 12; ++i) {
            presses += "0.25 tap Space\n";
        }
        if (!m_player.Hold(presses + "1 wait\n")) {
            return false;
        }
        const std::string& output = m_player.Output();
        const std::size_t at = output.find(strikes, from);
        return at != std::string::npos && at < m_player.Position() &&
               Parse(output.substr(at, output.find('\n', at) - at));
    }

    // Reads where the robot stands when the player takes it over, the game held there if it
    // had not come yet.
    bool TakeOver() {
        std::string line;
        return m_player.HoldAt("PlayerComponent: the player steers the robot", line) && Parse(line);
    }

    // Taps Punch (P in the WASD bindings) three times (an arm may still be busy) and reads
    // where the robot stood at the first punch that came; false when none did.
    bool Punch() {
        const std::size_t from = m_player.Position();
        const std::string punches = "PlayerComponent: punches with the ";
        if (!m_player.Hold("0.5 tap P\n0.5 tap P\n0.5 tap P\n0.5 wait\n")) {
            return false;
        }
        const std::string& output = m_player.Output();
        const std::size_t at = output.find(punches, from);
        return at != std::string::npos && at < m_player.Position() &&
               Parse(output.substr(at, output.find('\n', at) - at));
    }

    const Spot& At() const { return m_at; }

  private:
    // The key held for seconds (to a tenth).
    static std::string HeldKey(const std::string& key, float seconds) {
        char lines[80];
        std::snprintf(lines, sizeof lines, "0 down %s\n%.1f wait\n0 up %s\n", key.c_str(),
                      static_cast<double>(seconds), key.c_str());
        return lines;
    }

    // Sends keys, lets the robot halt, and reads where it stands from the next health line (it
    // slides on a little when let go: that line comes up to a second later).
    bool Settle(const std::string& keys) {
        const std::string health = "Health: seconds=";
        if (!m_player.Hold(keys + "await PlayerComponent: halts\nawait " + health + "\n")) {
            return false;
        }
        const std::string& output = m_player.Output();
        const std::size_t at = output.rfind(health, m_player.Position());
        RobotPlace place;
        if (at == std::string::npos ||
            !ReadRobotPlace(output.substr(at, output.find('\n', at) - at), place)) {
            return false;
        }
        m_at = {place.x, place.y, place.z};
        return true;
    }

    bool Held(const std::string& keys, const std::string& head) {
        std::string line;
        return m_player.SendAndHold(keys, head, line) && Parse(line);
    }

    bool Parse(const std::string& line) {
        const std::size_t place = line.find("at ");
        const char* const numbers = place == std::string::npos ? "" : line.c_str() + place + 3;
        return std::sscanf(numbers, "%f, %f, %f", &m_at.x, &m_at.y, &m_at.z) == 3;
    }

    ScriptedPlayer& m_player;
    Spot m_at;
    // Units a second the robot went in its last held walk, its slide when let go included.
    float m_speed = 40.0f;
};

} // namespace game_process
