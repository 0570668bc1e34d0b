// The endless level's fence holds the robot whatever flings it. Left standing with its deaths
// off (F10), the robot is found by the flying boss, whose strike flings it at the fence: at a
// tenth of a second a frame (a slow machine's pace, which the sanitized builds play) a strike
// once carried it over the fence and on for thousands of units, out beyond every spawn point,
// and the units stopped coming. The fence holds it (the physics logs each hold), it never
// stands outside, and the units keep coming. Play counts by the game's own clock.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/health_lines.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

// The fence's line is 450 from the middle each way, the sections 5 thick each side of it.
constexpr float kFenceFace = 450.0f - 5.0f;
// The flying boss comes after 40 s or so and has the robot at the fence within a minute.
constexpr double kPlaySeconds = 120.0;
// After the first hold the units keep spawning, as they do only near the robot: none come
// once it stands out beyond every spawn point's reach.
constexpr int kFewestSpawnsAfterHold = 5;
constexpr const char* kHold = "PhysXProcess: the fence at ";
constexpr const char* kSpawn = "MSG_OBJECT_LEVEL_SPAWN to ";

int Occurrences(const std::string& output, const std::string& text, std::size_t from = 0) {
    int count = 0;
    for (std::size_t at = output.find(text, from); at != std::string::npos;
         at = output.find(text, at + 1)) {
        ++count;
    }
    return count;
}

TEST(FenceRun, TheFlyingBossStrikesTheRobotUpToTheEndlessFenceAndNoFurther) {
    const ScopedTempHome home;
    const InputScriptFile keys(home.Path() + "/keys.txt");
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), GameProcess::kLongPlayStep, "GORVANE_CHEATS=1",
                      "GORVANE_HEALTH_SECONDS=5",
                      "GORVANE_TRACE_MESSAGES=MSG_DISABLE_DEALTH,MSG_OBJECT_LEVEL_SPAWN"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    ASSERT_TRUE(player.StartLevel("PlayEndlessButton", true)) << game.Output();
    keys.Send("0.5 tap F10\n");
    ASSERT_TRUE(player.Reach("MSG_DISABLE_DEALTH to ")) << game.Output();
    const std::size_t playFrom = player.Position();

    ASSERT_TRUE(player.PlayForHealthSeconds(kPlaySeconds)) << game.Output().substr(playFrom);
    game.Signal(SIGTERM);
    const int status = game.Finish();
    const std::string played = game.Output().substr(playFrom);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    // Struck up to the fence, and held there.
    const std::size_t hold = played.find(kHold);
    ASSERT_NE(hold, std::string::npos) << "the robot never reached the fence\n" << played;
    EXPECT_NE(played.find("AI-Boss-Fly-Flythra"), std::string::npos);
    float farthest = 0.0f;
    for (const game_process::RobotPlace& at : game_process::RobotPlaces(played)) {
        farthest = std::max({farthest, std::fabs(at.x), std::fabs(at.z)});
    }
    EXPECT_LT(farthest, kFenceFace) << "the robot stood outside the fence";
    EXPECT_GE(Occurrences(played, kSpawn, hold), kFewestSpawnsAfterHold)
        << "the units stopped coming";
    if (testing::Test::HasFailure()) {
        std::printf("%s", played.c_str());
    }
}

} // namespace
