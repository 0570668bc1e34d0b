// The game's own clock and one seed make a run repeatable: the story level played by random
// input from the same key script twice, the second time with every core of the machine kept
// busy by the test, puts the robot at the same places at the same game seconds. The keys are
// all in the file before the game starts, so nothing the test does depends on how fast the
// game runs.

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
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;

// The menu takes keys within a dozen game seconds of the start: PLAY, then the play screen's
// first button, the feature film.
constexpr const char* kKeys = "12 tap Return\n3 tap Return\n";
constexpr double kPlaySeconds = 60.0;
// The smallest window without shadows: the path does not depend on the picture, and a cheaper
// frame keeps the busy run short.
constexpr const char* kCheapGraphics = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                       "<GraphicsOptions>\n"
                                       "    <OptionInt name=\"Resolution\" value=\"0\" />\n"
                                       "    <OptionBool name=\"Shadows\" value=\"false\" />\n"
                                       "</GraphicsOptions>\n";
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

// Plays the story at random for kPlaySeconds of game time after its start and returns the
// robot's path; busy keeps every core spinning meanwhile.
std::vector<Reading> PlayTheStoryAtRandom(bool busy, std::string& log) {
    std::atomic<bool> spinning{busy};
    std::vector<std::thread> load;
    for (unsigned i = 0; busy && i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        load.emplace_back([&spinning] {
            volatile unsigned long long sum = 0;
            while (spinning.load(std::memory_order_relaxed)) {
                sum = sum + 1;
            }
        });
    }
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", kCheapGraphics);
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
    spinning = false;
    for (std::thread& thread : load) {
        thread.join();
    }
    game_process::ExpectACleanExit(status, game.Output());
    log = game.Output();
    return path;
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

} // namespace
