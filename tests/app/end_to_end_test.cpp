// The built game played headless from start to finish: the logo screens run by themselves
// to the menu, keys from an input script walk the menu's screens into the feature film,
// wait out its loading, leave it for the menu through the pause screen and quit there. Every state
// must be shown and left exactly once, in order, and the game must end cleanly.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "app/picture_checks.h"
#include "app/screen_checks.h"
#include "app/scripted_player.h"
#include "app/shadow_probe.h"
#include "core/globals.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::ExpectALitTexturedScene;
using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;
using game_process::TakeScreenshot;

// The "Game::PushState: " and "Game::PopState: " lines, in order, as "push X" and "pop X".
std::vector<std::string> StateLines(const std::string& output) {
    static const std::regex line("Game::(Push|Pop)State: ([^\n]*)\n");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
         it != std::sregex_iterator(); ++it) {
        lines.push_back(((*it)[1] == "Push" ? "push " : "pop ") + (*it)[2].str());
    }
    return lines;
}

TEST(EndToEnd, LogoScreensToMenuIntoALevelBackToTheMenuAndQuit) {
    const ScopedTempHome home;
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(), {keys.Variable()});
    ASSERT_TRUE(game.Started());
    const std::string level = DEFAULT_LEVEL_PATH;

    ScriptedPlayer player(game, keys);
    ASSERT_TRUE(player.Reach("Game::PushState: Menu\n") && player.WaitForFocus()) << game.Output();
    ScreenshotImage menu;
    ASSERT_TRUE(player.Screenshot(menu, "10")) << game.Output();
    ExpectALitTexturedScene(menu, "the menu");
    picture_checks::ExpectMenuPicture(menu);
    screen_checks::ExpectAButtonColumnWithTheFocusHighlighted(menu, {1, 2, 3, 4, 5, 6}, 2, "menu");
    // PLAY shows the play screen, whose first button starts the feature film.
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Main Play\n") && player.WaitForFocus() &&
                player.Activate("Game::PushState: " + level + "\n") &&
                player.Reach("GameState::HandleMessage: Loading complete\n") &&
                player.Reach("LevelState::StartPlay: " + level + "\n"))
        << game.Output();
    const std::size_t playFrom = player.Position();
    ScreenshotImage street;
    ASSERT_TRUE(player.Screenshot(street, "10")) << game.Output();
    ExpectALitTexturedScene(street, "the level");
    shadow_probe::ExpectAShadowOnTheGround(street, "the level");
    // Once the opening camera flight has ended the camera stands behind the robot. The flight
    // may end before the street's screenshot or after it.
    std::size_t at = player.Position();
    player.ResumeFrom(playFrom);
    ASSERT_TRUE(player.Reach("PlayerProcess: camera sequence Intro ends\n")) << game.Output();
    at = std::max(at, player.Position());
    ScreenshotImage settled;
    keys.Send("1 tap PrintScreen\n");
    ASSERT_TRUE(TakeScreenshot(game, &at, settled)) << game.Output();
    picture_checks::ExpectLevelPicture(settled);
    picture_checks::ExpectSmokeAboveTheStack(settled, "the level");
    // Escape opens the pause screen on RESUME; MAIN MENU is the next button down.
    keys.Send("0.1 tap Escape\n");
    ASSERT_TRUE(player.Reach("UIProcess::Focus: ReturnToGameButton\n")) << game.Output();
    ScreenshotImage pause;
    ASSERT_TRUE(player.Screenshot(pause, "1")) << game.Output();
    screen_checks::ExpectAButtonColumnWithTheFocusHighlighted(pause, {0, 1, 2, 3, 4, 5, 6}, 0,
                                                              "pause screen");
    ASSERT_TRUE(player.MoveFocus("Down", "ReturnToMenuButton") &&
                player.Activate("Game::PushState: Menu\n"))
        << game.Output();
    const int status = player.QuitFromTheMenu();
    const std::string& output = game.Output();
    game_process::ExpectACleanExit(status, output);
    const std::vector<std::string> expected = {
        "push Vantrel",        "pop Vantrel",        "push Team Logo", "pop Team Logo",
        "push Physx Logo",     "pop Physx Logo",     "push Logo",      "pop Logo",
        "push Loading Screen", "pop Loading Screen", "push Menu",      "pop Menu",
        "push " + level,       "pop " + level,       "push Menu",      "pop Menu"};
    EXPECT_EQ(StateLines(output), expected) << output;
    // The level's physics runs in software and its scene gives back all it took.
    EXPECT_NE(output.find("Using PhysX software simulation\n"), std::string::npos) << output;
}

} // namespace
