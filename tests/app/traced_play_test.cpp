// The built game played headless into the endless level with the messages of a building's
// fall traced: walking into the small kiosk ahead brings it down, its fall is reported to the game
// logic, which turns it into experience for the robot, which shows it as money. The units stop
// thinking first (the cheat key F11), so that no shot knocks the robot off its way to the kiosk.
// The robot is walked in steps, by where it says it halts, the game held after each. The kiosk
// may not fall at the first meeting: the robot's body shoves it on ahead while its legs kick
// it, or the legs carry the robot through it. So the robot walks on to the apartment beyond,
// where a shoved kiosk comes to rest, backs out behind where the kiosk stood and walks in
// again. Leaving by the pause screen ends the run cleanly.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/game_run.h"
#include "app/robot_driver.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::RobotDriver;
using game_process::ScriptedPlayer;
using game_process::Where;

constexpr const char* kEndless = "./assets/levels/endless_mode.lua";

// The robot starts at the middle of the city facing the kiosk, whose box spans z = -25 to -35
// ahead of it; the robot is about 4.7 units in radius, and its legs kick so small a building
// as they walk on through it. Beyond the kiosk, the face of an apartment stands at z = -109.5:
// past kFarthest the robot has come up to it, behind kOutOfTheKiosk it has backed out.
constexpr float kFarthest = -90.0f;
constexpr float kOutOfTheKiosk = -18.0f;
// Steps before the run gives up. The robot takes 20 units and more a step forward, a unit or
// two a step back, and the kiosk falls within a few passes.
constexpr int kMostSteps = 400;

// The payload of the first traced line that starts with head at or after *at; *at moves past
// it. Empty when there is none.
std::string TracedPayload(GameProcess& game, const std::string& head, std::size_t* at) {
    if (!game.WaitFor(head, *at, at) || !game.WaitFor("\n", *at, nullptr)) {
        return "";
    }
    const std::string& output = game.Output();
    const std::size_t start = *at + head.size();
    const std::size_t end = output.find('\n', start);
    *at = end;
    return output.substr(start, end - start);
}

TEST(TracedPlay, AKioskTheRobotWalksIntoFallsAndTheRobotIsPaidForIt) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1",
                      "GORVANE_TRACE_MESSAGES=MSG_BUILDING_DESTRUCTION,MSG_PLAYER_XP,"
                      "MSG_BUILDING_COUNT,MSG_DISABLE_AI"});
    ASSERT_TRUE(game.Started());

    ScriptedPlayer player(game, keys);
    // PLAY, then ENDLESS, the second button of the play screen.
    ASSERT_TRUE(player.StartLevel("PlayEndlessButton", true)) << game.Output();
    ASSERT_NE(game.Output().find(std::string(kEndless) + "\n"), std::string::npos) << game.Output();
    ASSERT_TRUE(player.SendAndHold("0.5 tap F11\n", "MSG_DISABLE_AI to 12")) << game.Output();
    std::size_t at = player.Position();
    // Up to the kiosk and into it until it falls.
    const std::string fallen = "MSG_BUILDING_DESTRUCTION to 16: {BuildingKiosk, false}\n";
    RobotDriver robot(player);
    bool forward = true;
    bool down = false;
    for (int i = 0; i < kMostSteps && !down; ++i) {
        if (forward ? robot.At().z < kFarthest : robot.At().z > kOutOfTheKiosk) {
            forward = !forward;
        }
        ASSERT_TRUE(robot.Step(forward ? "W" : "S")) << Where(robot.At()) << "\n" << game.Output();
        down = game.Output().find(fallen, at) != std::string::npos;
    }
    // Loose blocks may fall first; the kiosk stands anchored, so it is no loose one.
    ASSERT_TRUE(down) << game.Output();
    // A second more of play, for the reward to reach the robot and its money the screen.
    ASSERT_TRUE(player.Hold("1 wait\n")) << game.Output();
    const std::string xp = TracedPayload(game, "MSG_PLAYER_XP to 11: ", &at);
    EXPECT_GT(std::atof(xp.c_str()), 0.0) << game.Output();
    const std::string money = TracedPayload(game, "MSG_BUILDING_COUNT to 10: ", &at);
    EXPECT_EQ(money.rfind("$", 0), 0u) << game.Output();

    ASSERT_TRUE(player.LeaveForTheMenu()) << game.Output();
    const int status = player.QuitFromTheMenu();
    game_process::ExpectACleanExit(status, game.Output());
}

} // namespace
