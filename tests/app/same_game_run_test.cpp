// The game's own clock and one seed make a run repeatable: the story level played by random
// input from the same key script twice, the second time with every core of the machine kept
// busy by the test, puts the robot at the same places at the same game seconds. The keys are
// all in the file before the game starts, so nothing the test does depends on how fast the
// game runs. The endless level played at random twice, steered by the log as most runs are,
// the second time on a busy machine after a longer stay in the menu, reads the robot the same
// at every health line: its place, its lean and its reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_run.h"
#include "app/health_lines.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

// The menu takes keys within a dozen game seconds of the start: PLAY, then the play screen's
// first button, the feature film.
constexpr const char* kKeys = "12 tap Return\n3 tap Return\n";
constexpr double kPlaySeconds = 60.0;
// Places match to the unit (the game is the same; a looser match would hide a drift).
constexpr float kSamePlace = 1.0f;

struct Reading {
    double seconds = 0.0;
    game_process::RobotPlace at;
};

// Every robot place of the health lines from the level's start on, each with its game second.
std::vector<Reading> Path(const std::string& output, std::size_t from) {
    std::vector<Reading> path;
    std::istringstream lines(output.substr(from));
    std::string line;
    while (std::getline(lines, line)) {
        std::string seconds;
        Reading reading;
        if (line.rfind("Health: ", 0) == 0 && game_process::HealthField(line, "seconds", seconds) &&
            game_process::ReadRobotPlace(line, reading.at)) {
            reading.seconds = std::strtod(seconds.c_str(), nullptr);
            path.push_back(reading);
        }
    }
    return path;
}

// Keeps every core of the machine spinning while it lives, when busy.
class BusyMachine {
  public:
    explicit BusyMachine(bool busy) : m_spinning(busy) {
        for (unsigned i = 0; busy && i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
            m_load.emplace_back([this] {
                volatile unsigned long long sum = 0;
                while (m_spinning.load(std::memory_order_relaxed)) {
                    sum = sum + 1;
                }
            });
        }
    }
    ~BusyMachine() { Stop(); }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;
    void Stop() {
        m_spinning = false;
        for (std::thread& thread : m_load) {
            thread.join();
        }
        m_load.clear();
    }

  private:
    std::atomic<bool> m_spinning;
    std::vector<std::thread> m_load;
};

// Plays the story at random for kPlaySeconds of game time after its start and returns the
// robot's path; busy keeps every core spinning meanwhile.
std::vector<Reading> PlayTheStoryAtRandom(bool busy, std::string& log) {
    BusyMachine load(busy);
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    keys.Send(kKeys);
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), GameProcess::kLongPlayStep, "GORVANE_RANDOM_INPUT=1",
                      "GORVANE_SEED=7", "GORVANE_HEALTH_SECONDS=5"});
    std::vector<Reading> path;
    std::size_t start = 0;
    if (game.Started() && game.WaitFor("LevelState::StartPlay: ", 0, &start)) {
        // The level's first health line, then the one kPlaySeconds after it.
        std::size_t first = 0;
        if (game.WaitFor("Health: seconds=", start, &first)) {
            const double from = std::strtod(
                game.Output().c_str() + first + std::string("Health: seconds=").size(), nullptr);
            std::ostringstream last;
            last << "Health: seconds=" << static_cast<long>(from + kPlaySeconds) << ' ';
            if (game.WaitFor(last.str(), first)) {
                path = Path(game.Output(), start);
            }
        }
    }
    game.Signal(SIGTERM);
    const int status = game.Finish();
    load.Stop();
    game_process::ExpectACleanExit(status, game.Output());
    log = game.Output();
    return path;
}

// The robot as a health line reads it, each field as the game wrote it.
struct RobotReadings {
    std::string seconds;
    std::string at;
    std::string tilt;
    std::string reach;
};

// Plays the endless level at random for kEndlessSeconds after its start, a health line each
// second, and returns the robot's readings of every line; the menu is left lingerSeconds of
// game time later than it could be, and busy keeps every core spinning meanwhile.
std::vector<RobotReadings> PlayTheEndlessLevelAtRandom(bool busy, const std::string& lingerSeconds,
                                                       std::string& log) {
    constexpr double kEndlessSeconds = 30.0;
    BusyMachine load(busy);
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), GameProcess::kLongPlayStep, "GORVANE_RANDOM_INPUT=1",
                      "GORVANE_HEALTH_SECONDS=1"});
    ScriptedPlayer player(game, keys);
    std::vector<RobotReadings> readings;
    // PLAY once the menu has been up lingerSeconds, then the endless level, held as it starts.
    if (game.Started() && player.WaitForFocus() &&
        (keys.Send(lingerSeconds + " wait\n"),
         player.Activate("UIProcess::ShowScreen: Main Play\n")) &&
        player.WaitForFocus() && player.MoveFocus("Down", "PlayEndlessButton") &&
        player.SendAndHold("0.1 tap Return\n", "LevelState::StartPlay: ")) {
        const std::size_t start = player.Position();
        keys.Send("0 wait\n");
        player.PlayForHealthSeconds(kEndlessSeconds);
        std::istringstream lines(game.Output().substr(start));
        std::string line;
        while (std::getline(lines, line)) {
            RobotReadings reading;
            if (line.rfind("Health: ", 0) == 0 &&
                game_process::HealthField(line, "seconds", reading.seconds) &&
                game_process::HealthField(line, "robot_at", reading.at) &&
                game_process::HealthField(line, "robot_tilt_deg", reading.tilt) &&
                game_process::HealthField(line, "robot_reach", reading.reach)) {
                readings.push_back(reading);
            }
        }
    }
    game.Signal(SIGTERM);
    const int status = game.Finish();
    load.Stop();
    game_process::ExpectACleanExit(status, game.Output());
    log = game.Output();
    return readings;
}

TEST(SameGameRun, TheStoryPlayedAtRandomTwiceOnceOnABusyMachineTakesTheSamePath) {
    std::string idleLog;
    std::string busyLog;
    const std::vector<Reading> idle = PlayTheStoryAtRandom(false, idleLog);
    ASSERT_GE(idle.size(), static_cast<std::size_t>(kPlaySeconds / 5)) << idleLog;
    const std::vector<Reading> busy = PlayTheStoryAtRandom(true, busyLog);
    ASSERT_EQ(busy.size(), idle.size()) << busyLog;

    // The robot went somewhere: a path that stood still would match by itself.
    float farthest = 0.0f;
    for (std::size_t i = 0; i < idle.size(); ++i) {
        SCOPED_TRACE("the health line at " + std::to_string(idle[i].seconds) + " s");
        EXPECT_EQ(busy[i].seconds, idle[i].seconds);
        EXPECT_NEAR(busy[i].at.x, idle[i].at.x, kSamePlace);
        EXPECT_NEAR(busy[i].at.y, idle[i].at.y, kSamePlace);
        EXPECT_NEAR(busy[i].at.z, idle[i].at.z, kSamePlace);
        farthest = std::max({farthest, std::fabs(idle[i].at.x - idle[0].at.x),
                             std::fabs(idle[i].at.z - idle[0].at.z)});
    }
    EXPECT_GT(farthest, 20.0f) << idleLog;
    if (testing::Test::HasFailure()) {
        std::printf("idle run:\n%s\nbusy run:\n%s\n", idleLog.c_str(), busyLog.c_str());
    }
}

// The health lines of a level count from its start, so they read it at the same frames of its
// play whether the menu before it was left at once or later: once they counted from the game's
// start, and the menu's length, which follows how fast a test steered by the log answers,
// moved them (the robot's lean read 62.87 at one run's 150 s and 61.3 at another's).
TEST(SameGameRun, TheEndlessLevelAtRandomReadsTheRobotTheSameAfterALongerMenuOnABusyMachine) {
    std::string idleLog;
    std::string busyLog;
    const std::vector<RobotReadings> idle = PlayTheEndlessLevelAtRandom(false, "0", idleLog);
    ASSERT_GE(idle.size(), 25u) << idleLog;
    const std::vector<RobotReadings> busy = PlayTheEndlessLevelAtRandom(true, "1.7", busyLog);
    ASSERT_EQ(busy.size(), idle.size()) << busyLog;
    for (std::size_t i = 0; i < idle.size(); ++i) {
        SCOPED_TRACE("the health line at " + idle[i].seconds + " s");
        EXPECT_EQ(busy[i].seconds, idle[i].seconds);
        EXPECT_EQ(busy[i].at, idle[i].at);
        EXPECT_EQ(busy[i].tilt, idle[i].tilt);
        EXPECT_EQ(busy[i].reach, idle[i].reach);
    }
    // The robot went somewhere and bent: readings that stood still would match by themselves.
    EXPECT_NE(idle.front().at, idle.back().at) << idleLog;
    if (testing::Test::HasFailure()) {
        std::printf("idle run:\n%s\nbusy run:\n%s\n", idleLog.c_str(), busyLog.c_str());
    }
}

} // namespace
