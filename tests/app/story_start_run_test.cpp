// The built game played headless from the feature film's start: the robot stands where the
// player takes it over while the first district's people come, then the apartments are skipped
// (the cheat key F9), which begins the district's wave, and the robot walks south down the
// street, never turning, as a player walks to the next objective. The district's tanks, trucks,
// jeeps and helicopters come to it (a spawn point sends nothing from behind the robot, which is
// north of it here), and no citizen is made where it cannot live: none dies on its first step.
// The game is held at each point the run decides from, and plays by its own clock.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

constexpr const char* kStory = "./assets/levels/ubergold.lua";
// How long the robot stands at the start, and then walks south.
constexpr const char* kStandSeconds = "20";
constexpr const char* kWalkSeconds = "20";
// The families the first district's wave sends.
constexpr const char* kFamilies[] = {"AI-Ground-Tank", "AI-Ground-Truck", "AI-Ground-Jeep",
                                     "AI-Fly-Helicopter"};
constexpr const char* kSpawned = "MSG_OBJECT_LEVEL_SPAWN to 16: ";

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The spawn lines of the units in text, each after the game second of the health line before
// it, for a person to read.
std::string SpawnRecord(const std::string& text) {
    std::string record;
    std::string second = "?";
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        if (line.rfind("Health: seconds=", 0) == 0) {
            second = line.substr(16, line.find(' ', 16) - 16);
        } else if (line.find(std::string(kSpawned) + "AI-") != std::string::npos ||
                   line.find("expires on its first update") != std::string::npos) {
            record += second + " s: " + line + "\n";
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return record;
}

TEST(StoryStartRun, TheFirstDistrictsUnitsComeToARobotWalkingSouthAndItsCitizensLive) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kCheapGraphics);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), GameProcess::kLongPlayStep, "GORVANE_CHEATS=1",
                      "GORVANE_HEALTH_SECONDS=1",
                      "GORVANE_TRACE_MESSAGES=MSG_OBJECT_LEVEL_SPAWN,MSG_DISABLE_DEALTH"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // PLAY, then the play screen's first button, the feature film.
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    const std::size_t playFrom = game.Output().find(std::string(kStory) + "\n");
    ASSERT_NE(playFrom, std::string::npos) << game.Output();
    const auto played = [&game, playFrom] { return game.Output().substr(playFrom); };
    ASSERT_TRUE(player.HoldAt("PlayerComponent: the player steers the robot at -50, ")) << played();

    // Cheat: the robot cannot die. It stands at the start, looking south, while the people come.
    ASSERT_TRUE(player.SendAndHold("0.2 tap F10\n", "MSG_DISABLE_DEALTH to 11")) << played();
    ASSERT_TRUE(player.Hold(std::string(kStandSeconds) + " wait\n")) << played();
    const std::string standing = played();
    // The apartments skipped, the district's wave begins; the robot walks south at once.
    ASSERT_TRUE(
        player.SendAndHold("0.2 tap F9\n", "GameLogicProcess: objective step 1 (the high-class"))
        << played();
    const std::size_t waveFrom = player.Position();
    ASSERT_TRUE(player.Hold(std::string("0 down W\n") + kWalkSeconds + " wait\n0 up W\n"))
        << played();
    const std::string walked = game.Output().substr(waveFrom, player.Position() - waveFrom);

    // The people came while the robot stood, and none of them, nor any unit later, was made
    // so far from the robot that it left at once.
    EXPECT_GT(Count(standing, std::string(kSpawned) + "AI-Ground-Citizen"), 0) << standing;
    EXPECT_EQ(played().find("expires on its first update"), std::string::npos)
        << SpawnRecord(played());
    // Every family of the wave came while the robot walked south.
    for (const char* family : kFamilies) {
        EXPECT_GT(Count(walked, std::string(kSpawned) + family + "\n"), 0)
            << family << " never came\n"
            << SpawnRecord(walked);
    }
    std::printf("%s", SpawnRecord(played()).c_str());

    ASSERT_TRUE(player.LeaveForTheMenu()) << played();
    game_process::ExpectACleanExit(player.QuitFromTheMenu(), game.Output());
}

} // namespace
