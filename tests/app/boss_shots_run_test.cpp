// The boss UFO's arrival played to without skipping an objective: the boss test level holds
// the story's objective script with no objective in it, so play runs from the opening flight
// to the power-down, which calls the boss to the needle at the street's end while its camera
// sequence looks on. Frames are taken along the whole sequence; the boss must be framed, its
// saucer's shaded hull filling the upper frame, in several of them, and the sequence must
// hand the camera back to the robot.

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

TEST(BossShotsRun, TheBossUfoIsFramedAlongItsArrivalWithoutASkippedObjective) {
    const ScopedTempHome home;
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), std::string("GORVANE_LEVEL=") + kBossLevel});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    ASSERT_TRUE(player.StartLevel()) << game.Output();
    ASSERT_TRUE(player.Reach(std::string(kBossLevel) + "\n")) << game.Output();
    ASSERT_TRUE(player.Reach("PlayerProcess: camera sequence UFO starts\n")) << game.Output();
    const std::size_t from = player.Position();

    // A frame every half second of the wall's clock until one taken after the sequence's end;
    // a slow build takes more of them, a fast one fewer.
    const std::string end = "PlayerProcess: camera sequence UFO ends\n";
    int frames = 0;
    int framed = 0;
    std::size_t at = from;
    for (bool ended = false; !ended && frames < 80; ++frames) {
        ended = game.Output().find(end, from) != std::string::npos;
        ScreenshotImage frame;
        player.Send("0.5 tap PrintScreen\n");
        ASSERT_TRUE(game_process::TakeScreenshot(game, &at, frame)) << game.Output();
        framed += picture_checks::ShowsABossHull(frame) ? 1 : 0;
    }
    EXPECT_NE(game.Output().find("GameLogicProcess: the boss UFO arrives at -50, ", from),
              std::string::npos)
        << game.Output();
    EXPECT_EQ(game.Output().find(" skipped at step ", from), std::string::npos);
    // The boss hangs over the street through the sequence's long middle shots.
    EXPECT_GE(framed, 2) << framed << " of " << frames << " frames show the boss";
    ASSERT_TRUE(player.Reach("PlayerComponent: the player steers the robot")) << game.Output();

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

} // namespace
