// The boss UFO's arrival played to without skipping an objective: the boss test level holds
// the story's objective script with no objective in it, so play runs from the opening flight
// to the power-down, which calls the boss to the needle at the street's end while its camera
// sequence looks on. Frames are taken along the whole sequence, half a second of play apart;
// the boss must be framed, its saucer's shaded hull filling the upper frame, in most of them,
// and the sequence must hand the camera back to the robot.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "app/picture_checks.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

constexpr const char* kBossLevel = "./assets/levels/boss_test.lua";
// A guard against a sequence that never ends: it lasts well under a minute.
constexpr int kMostFrames = 200;

TEST(BossShotsRun, TheBossUfoIsFramedAlongItsArrivalWithoutASkippedObjective) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kLightShadows);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), std::string("GORVANE_LEVEL=") + kBossLevel});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    ASSERT_NE(game.Output().find(std::string("LevelState::StartPlay: ") + kBossLevel + "\n"),
              std::string::npos)
        << game.Output();
    ASSERT_TRUE(player.SendAndHold("", "PlayerProcess: camera sequence UFO starts"))
        << game.Output();
    const std::size_t from = player.Position();

    // A frame every half second of play from the sequence's start until one taken after its
    // end, each taken while the game is held.
    const std::string end = "PlayerProcess: camera sequence UFO ends\n";
    const std::string arrives = "GameLogicProcess: the boss UFO arrives at -50, ";
    int frames = 0;
    int arriving = 0;
    int framed = 0;
    std::string shown;
    for (bool ended = false; !ended && frames < kMostFrames; ++frames) {
        ended = game.Output().find(end, from) != std::string::npos;
        const bool arrived = game.Output().find(arrives, from) != std::string::npos;
        ScreenshotImage frame;
        ASSERT_TRUE(player.HeldScreenshot(frame, "0.5")) << game.Output();
        const bool boss = picture_checks::ShowsABossHull(frame);
        arriving += arrived && !ended ? 1 : 0;
        framed += arrived && !ended && boss ? 1 : 0;
        shown += !arrived ? (boss ? '?' : '-') : boss ? '+' : '.';
    }
    EXPECT_EQ(game.Output().find(" skipped at step ", from), std::string::npos);
    // From its arrival to the sequence's end the boss hangs over the street, framed in most of
    // the frames.
    EXPECT_GT(arriving, 0) << game.Output().substr(from);
    EXPECT_GT(2 * framed, arriving)
        << framed << " of " << arriving << " frames of the arrival show the boss (- before it, +"
        << " the boss, . no boss): " << shown << "\n"
        << game.Output().substr(from);
    ASSERT_TRUE(player.SendAndHold("", "PlayerComponent: the player steers the robot"))
        << game.Output();

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

} // namespace
