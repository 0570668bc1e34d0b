// The feature film's first three objectives played by keys alone, as a player meets them: the
// robot (invulnerable, the cheat key F10, but no objective skipped) walks down the street to
// the first district's two apartments and punches both down, then on to the two high-class
// towers and punches them down, then into the tank district, where it stamps (a ground pound
// blasts every unit within some tens of units) among the tanks, and then goes after each
// objective tank still firing, to where its last shot came from, and stamps there, until the
// script moves on. The script must enter each of its steps in turn, none skipped, and the tanks
// must fall to the robot: the barrier's blast that opens their district harms none of them. The
// robot faces south all along: it walks to each building's north face and punches it from
// there. The game is held at each point the run decides from, so every build walks the same way.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/robot_driver.h"
#include "app/story_steps.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::RobotDriver;
using game_process::ScriptedPlayer;
using game_process::Where;

constexpr const char* kStory = "./assets/levels/ubergold.lua";

// The steps the first three objectives lead to: the towers, the tanks, the gas stations.
using game_process::StepLine;
using game_process::StoryStep;
constexpr std::size_t kFirstSteps = 3;

// A stretch of a walk: along x or z to within tolerance of target.
struct Leg {
    char axis;
    float target;
    float tolerance = 4.0f;
};

// An objective building and the walk that brings the robot, from where the one before left
// it, to its north face: the last leg walks south into the face, which stops the robot some
// four and a half units short of it; one of its fists (they alternate, the right one west of
// its middle) then lands on the face. The x of the last legs lies in the western part of the
// face, so that both fists land.
struct Building {
    const char* what;
    // The line that says a building of its kind fell.
    const char* fell;
    std::vector<Leg> walk;
};

constexpr const char* kApartmentFell =
    "MSG_BUILDING_DESTRUCTION to 16: {BuildingApartmentObjective, ";
constexpr const char* kTowerFell = "MSG_BUILDING_DESTRUCTION to 16: {BuildingHighClassObjective, ";

// The first district's apartments (20 by 21 units, at (16, -201) and (-94, -241)) and the
// high-class towers (20 by 20, at (16, -381) and (-99, -421)). The robot starts at (-50, -55).
// Lamp posts stand at x = -14 and -74 every 120 units of z (at -61, -181, -301, -421), and the
// smoke stack at (-14, -161): the robot crosses the street between them. After the eastern
// apartment it goes back north of the smoke stack and down the street's middle, then west
// between the lamp posts at z = -181 and the western apartment; the first barrier (z = -291)
// is gone when the towers are due.
const std::vector<Building>& Buildings() {
    // The last leg of each walks into the face, until the face stops the robot.
    const auto into = [](float face) { return Leg{'z', face + 4.5f, 1.0f}; };
    static const std::vector<Building> buildings = {
        {"the eastern apartment", kApartmentFell, {{'z', -120.0f}, {'x', 13.0f}, into(-190.5f)}},
        {"the western apartment",
         kApartmentFell,
         {{'z', -120.0f}, {'x', -50.0f}, {'z', -203.0f}, {'x', -97.0f}, into(-230.5f)}},
        {"the eastern tower",
         kTowerFell,
         {{'z', -203.0f}, {'x', -50.0f}, {'z', -360.0f}, {'x', 13.0f}, into(-371.0f)}},
        {"the western tower", kTowerFell, {{'x', -102.0f}, into(-411.0f)}},
    };
    return buildings;
}

int Count(const std::string& text, const std::string& what, std::size_t from) {
    int count = 0;
    for (std::size_t at = text.find(what, from); at != std::string::npos;
         at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The game second of the last health line before at in output, or -1.
double GameSecondBefore(const std::string& output, std::size_t at) {
    const std::string head = "Health: seconds=";
    const std::size_t line = output.rfind(head, at);
    return line == std::string::npos ? -1.0
                                     : std::strtod(output.c_str() + line + head.size(), nullptr);
}

// The tanks wait at the tank district's south end, at (-34, -561) and (-54, -601), behind the
// second barrier (z = -481, gone when the towers are down) and the guard tanks at z = -511,
// and roll north to fire at the robot when it comes within their reach. The robot walks down
// the street's middle past the guards to where it stands among them.
constexpr float kTankStreetX = -44.0f;
constexpr float kAmongTheTanksZ = -545.0f;

// Where the last shot of an objective tank after from came from (its fire line says where the
// tank stood), or false when none fired.
bool LastTankShot(const std::string& output, std::size_t from, game_process::Spot& at) {
    const std::string fires = "AI unit \"AI-Ground-TankObjective\": fires a ";
    const std::size_t line = output.rfind(fires);
    if (line == std::string::npos || line < from) {
        return false;
    }
    const std::size_t place = output.find(") from ", line);
    const std::size_t end = output.find('\n', line);
    return place != std::string::npos && place < end &&
           std::sscanf(output.c_str() + place + 7, "%f, %f, %f", &at.x, &at.y, &at.z) == 3;
}

TEST(StoryObjectivesRun, ApartmentsTowersAndTanksFallToTheRobotAndTheStepsComeInTurn) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), GameProcess::kLongPlayStep, "GORVANE_CHEATS=1",
                      "GORVANE_HEALTH_SECONDS=1",
                      "GORVANE_TRACE_MESSAGES=MSG_BUILDING_DESTRUCTION,MSG_AGENT_DIED,"
                      "MSG_DISABLE_DEALTH"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // PLAY, then the play screen's first button, the feature film.
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    const std::string& output = game.Output();
    const std::size_t playFrom = output.find(std::string(kStory) + "\n");
    ASSERT_NE(playFrom, std::string::npos) << output;
    const auto played = [&output, playFrom] { return output.substr(playFrom); };
    const double started = GameSecondBefore(output, output.find("LevelState::StartPlay: "));

    RobotDriver robot(player);
    ASSERT_TRUE(robot.TakeOver()) << played();
    // Cheat: the robot cannot die.
    ASSERT_TRUE(player.SendAndHold("0.2 tap F10\n", "MSG_DISABLE_DEALTH to 11")) << played();

    for (const Building& building : Buildings()) {
        SCOPED_TRACE(building.what);
        for (const Leg& leg : building.walk) {
            ASSERT_TRUE(robot.WalkTo(leg.axis, leg.target, leg.tolerance))
                << leg.axis << " to " << leg.target << ": " << Where(robot.At()) << "\n"
                << played();
        }
        const int before = Count(output, building.fell, playFrom);
        for (int i = 0; i < 40 && Count(output, building.fell, playFrom) == before; ++i) {
            ASSERT_TRUE(robot.Punch()) << Where(robot.At()) << "\n" << played();
        }
        ASSERT_GT(Count(output, building.fell, playFrom), before) << Where(robot.At()) << "\n"
                                                                  << played();
    }

    // The tanks: their step comes as the last tower falls (the game held once it has), and the
    // barrier's blast as their district opens leaves them whole.
    const std::string tanks = StepLine(game_process::kStorySteps[1]);
    ASSERT_TRUE(player.HoldAt(tanks)) << played();
    const std::size_t opened = output.find(tanks, playFrom);
    ASSERT_NE(opened, std::string::npos) << played();
    // Down the street into their district, past the guards, and stamp among them; then after
    // each objective tank still firing, to where it last fired from, until the script moves on.
    ASSERT_TRUE(robot.WalkTo('x', kTankStreetX, 4.0f)) << Where(robot.At()) << "\n" << played();
    ASSERT_TRUE(robot.WalkTo('z', kAmongTheTanksZ, 4.0f)) << Where(robot.At()) << "\n" << played();
    const std::string last = StepLine(game_process::kStorySteps[kFirstSteps - 1]);
    ASSERT_EQ(output.find(last, playFrom), std::string::npos)
        << "the tank step ended before the robot came among the tanks\n"
        << played();
    int stamps = 0;
    for (; stamps < 16 && output.find(last, playFrom) == std::string::npos; ++stamps) {
        game_process::Spot tank;
        if (stamps > 0 && LastTankShot(output, opened, tank)) {
            ASSERT_TRUE(robot.WalkTo('x', tank.x, 6.0f)) << Where(robot.At()) << "\n" << played();
            ASSERT_TRUE(robot.WalkTo('z', tank.z, 6.0f)) << Where(robot.At()) << "\n" << played();
        }
        ASSERT_TRUE(robot.Stomp()) << Where(robot.At()) << "\n" << played();
    }
    std::printf("the tank step ended after %d ground pounds\n", stamps);

    // Each step entered in turn, none skipped.
    EXPECT_EQ(output.find(" skipped at step ", playFrom), std::string::npos) << played();
    std::size_t from = playFrom;
    for (std::size_t i = 0; i < kFirstSteps; ++i) {
        const StoryStep& step = game_process::kStorySteps[i];
        const std::size_t at = output.find(StepLine(step), from);
        ASSERT_NE(at, std::string::npos) << StepLine(step) << played();
        const double second = GameSecondBefore(output, at);
        // Told, not checked: when each step came.
        std::printf("step %d (%s) entered at %.0f game s (%.0f s into the level)\n", step.number,
                    step.what, second, second - started);
        from = at + 1;
    }

    ASSERT_TRUE(player.LeaveForTheMenu()) << played();
    game_process::ExpectACleanExit(player.QuitFromTheMenu(), output);
}

} // namespace
