// The built game's endless level played at random with the robot invulnerable: walking,
// turning, jumping, pounding, grabbing, throwing and punching the whole time must leave the
// robot whole. At every health line its parts are near its body, it leans no further than its
// clips and its aim bend it, and it stands between the ground and the ceiling, never held in
// one place and never flung faster than it can run and jump; each fist lands within an arm's
// reach of the robot, and no projectile (its thrown head among them) bursts under the ground
// or at a place that is not a number. Play time counts by the game's own health lines, so a slow
// build plays the same stretch. GORVANE_ROBOT_RUN_SECONDS plays longer (ten minutes for a release
// check) than the few minutes CI gives it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/health_lines.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

constexpr double kPlaySeconds = 150.0;
// A part hangs on its joint a few units from the body's centre: the legs 13.5 in the clips,
// a punching arm bent by the aim about 15.
constexpr float kLongestReach = 20.0f;
// The clips lean the body a few degrees; aiming bends it up to the pitch's limit of 0.3 pi
// (54 degrees) on top.
constexpr float kSteepestTilt = 62.0f;
// The robot's origin stands 6.75 above the ground; a ground pound sinks it a little. The
// level's ceiling is 300 high.
constexpr float kLowestY = 4.0f;
constexpr float kCeiling = 300.0f;
// Running, and jumping with the foot jets, the robot covers at most about 190 units a second
// over a few seconds; a push that flings it goes far faster.
constexpr float kFastestTravel = 250.0f;
// Random play keeps the robot walking: it is never held in one place this long.
constexpr double kLongestHeld = 15.0;
// A rocket bursts at the ground or a little into it; a thrown head that fell through the
// ground burst far below it.
constexpr float kDeepestBurst = -20.0f;
// A fist lands within the arm's reach of where the robot stands.
constexpr float kFistReach = 30.0f;

using Place = game_process::RobotPlace;

float Distance(const Place& a, const Place& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

struct RobotReading {
    double seconds = 0.0;
    Place at;
    float tilt = 0.0f;
    float reach = 0.0f;
};

// The robot's readings of every health line that has them.
std::vector<RobotReading> Readings(const std::string& output) {
    std::vector<RobotReading> readings;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        using game_process::HealthField;
        std::string seconds, tilt, reach;
        RobotReading reading;
        if (line.rfind("Health: ", 0) != 0 || !HealthField(line, "seconds", seconds) ||
            !game_process::ReadRobotPlace(line, reading.at) ||
            !HealthField(line, "robot_tilt_deg", tilt) ||
            !HealthField(line, "robot_reach", reach)) {
            continue;
        }
        reading.seconds = std::strtod(seconds.c_str(), nullptr);
        reading.tilt = std::strtof(tilt.c_str(), nullptr);
        reading.reach = std::strtof(reach.c_str(), nullptr);
        readings.push_back(reading);
    }
    return readings;
}

// How far each landing fist was from the robot, from the landing lines.
std::vector<float> FistDistances(const std::string& output) {
    static const std::string number = "(-?[0-9.e+-]+|-?nan|-?inf)";
    static const std::regex line("fist lands glowing [^ ]+ with a push of [^ ]+ at " + number +
                                 ", " + number + ", " + number + ", the robot at " + number + ", " +
                                 number + ", " + number);
    std::vector<float> distances;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it) {
        const auto value = [&](int i) { return std::strtof((*it)[i].str().c_str(), nullptr); };
        distances.push_back(
            Distance({value(1), value(2), value(3)}, {value(4), value(5), value(6)}));
    }
    return distances;
}

// The lowest height at which something burst, from the sounds of the bursts.
float LowestBurst(const std::string& output) {
    static const std::regex line("once at volume [^ ]+ at [^,\n]+, (-?[0-9.e+-]+), ");
    float lowest = 0.0f;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it) {
        lowest = std::min(lowest, std::strtof((*it)[1].str().c_str(), nullptr));
    }
    return lowest;
}

double PlaySeconds() {
    const char* const seconds = std::getenv("GORVANE_ROBOT_RUN_SECONDS");
    return seconds != nullptr && std::atof(seconds) > 0.0 ? std::atof(seconds) : kPlaySeconds;
}

// What every reading must show; the table's first fault of each kind is reported.
void CheckReadings(const std::vector<RobotReading>& readings) {
    double heldSince = readings.front().seconds;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const RobotReading& r = readings[i];
        const std::string when = " at " + std::to_string(r.seconds) + " s";
        EXPECT_TRUE(std::isfinite(r.at.x) && std::isfinite(r.at.y) && std::isfinite(r.at.z))
            << "the robot's place is no number" << when;
        EXPECT_LE(r.reach, kLongestReach) << "a part off its joint" << when;
        EXPECT_LE(r.tilt, kSteepestTilt) << "the robot leans over" << when;
        EXPECT_GE(r.at.y, kLowestY) << "the robot sank into the ground" << when;
        EXPECT_LE(r.at.y, kCeiling) << "the robot flew off" << when;
        if (i == 0) {
            continue;
        }
        const RobotReading& before = readings[i - 1];
        const double interval = std::max(r.seconds - before.seconds, 1.0);
        EXPECT_LE(Distance(r.at, before.at) / interval, kFastestTravel)
            << "the robot was flung" << when;
        if (Distance(r.at, before.at) > 1.0f) {
            heldSince = r.seconds;
        }
        EXPECT_LE(r.seconds - heldSince, kLongestHeld) << "the robot is held in place" << when;
    }
}

TEST(RobotUnderRandomPlay, StaysWholeUprightAndOnTheGround) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), GameProcess::kLongPlayStep, "GORVANE_RANDOM_INPUT=1",
                      "GORVANE_CHEATS=1", "GORVANE_HEALTH_SECONDS=5",
                      "GORVANE_TRACE_MESSAGES=MSG_DISABLE_DEALTH"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    // Held as play starts, so the keys after it land at the same frames of play in every run.
    ASSERT_TRUE(player.StartLevel("PlayEndlessButton", true)) << game.Output();
    // Invulnerable (F10): the robot's death would end the level's play.
    keys.Send("0.5 tap F10\n");
    ASSERT_TRUE(player.Reach("MSG_DISABLE_DEALTH to ")) << game.Output();
    const std::size_t playFrom = player.Position();

    const double playSeconds = PlaySeconds();
    ASSERT_TRUE(player.PlayForHealthSeconds(playSeconds)) << game.Output().substr(playFrom);
    game.Signal(SIGTERM);
    const int status = game.Finish();
    const std::string played = game.Output().substr(playFrom);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    for (const char* fault : {"Sanitizer", "runtime error", "LUA ERROR", "input script"}) {
        EXPECT_EQ(played.find(fault), std::string::npos) << fault;
    }
    // A place that is no number, such as an explosion's.
    static const std::regex noNumber("[ ,]-?(nan|inf)[ ,\n]");
    EXPECT_FALSE(std::regex_search(played, noNumber)) << "a place that is no number";
    EXPECT_GE(LowestBurst(played), kDeepestBurst) << "something burst under the ground";
    EXPECT_EQ(played.find("UIProcess::EndOfPlay"), std::string::npos) << "play ended";

    const std::vector<RobotReading> readings = Readings(played);
    ASSERT_GE(readings.size(), 3u);
    CheckReadings(readings);
    // The robot did jump and land again and again (held down unlanded it jumps no more).
    const auto count = [&played](const std::string& text) {
        int n = 0;
        for (std::size_t at = played.find(text); at != std::string::npos;
             at = played.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    const int jumps = count("PlayerComponent: jumps at ");
    EXPECT_GE(jumps, static_cast<int>(playSeconds / 30.0)) << "the robot stopped jumping";
    const std::vector<float> fists = FistDistances(played);
    const float fist = fists.empty() ? 0.0f : *std::max_element(fists.begin(), fists.end());
    EXPECT_LE(fist, kFistReach) << "a fist landed away from the robot";

    float reach = 0.0f, tilt = 0.0f, farthest = 0.0f;
    for (const RobotReading& r : readings) {
        reach = std::max(reach, r.reach);
        tilt = std::max(tilt, r.tilt);
        farthest = std::max({farthest, std::fabs(r.at.x), std::fabs(r.at.z)});
    }
    std::printf("%zu readings: reach %.1f, tilt %.1f, farthest %.0f; %d jumps, %zu fists "
                "landed within %.1f\n",
                readings.size(), reach, tilt, farthest, jumps, fists.size(), fist);
    testing::Test::RecordProperty("robot_reach", std::to_string(reach));
    testing::Test::RecordProperty("robot_tilt_deg", std::to_string(tilt));
    testing::Test::RecordProperty("robot_farthest", std::to_string(farthest));
    if (testing::Test::HasFailure()) {
        std::printf("%s", played.c_str());
    }
}

} // namespace
