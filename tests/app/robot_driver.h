#pragma once
// The robot walked in short steps by a scripted player: a movement key pressed briefly, then
// the line where the robot halts says where it stands, and the game is held there until the
// next step (see ScriptedPlayer::SendAndHold). A punch says so too. Never steered by how long
// the test takes to read a line, so every build walks the same way.
#include <cstdio>
#include <string>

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
};

} // namespace game_process
