// The built game on scripts written to hurt it: a level that heaps thousands of bodies at one
// point, one that asks for a hundred thousand objects, and a particle script whose every frame
// loops on a costly library call. The level starts with what fits and names its script; a
// close asked for in play or while the script holds the frame ends the game at once, cleanly.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_folder.h"
#include "app/health_lines.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

namespace fs = std::filesystem;
using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectACleanClose(int status, const std::string& output) {
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const char* fault : {"Sanitizer", "runtime error", "Memory leak detected"}) {
        EXPECT_EQ(output.find(fault), std::string::npos) << fault << "\n" << output;
    }
}

// Eight thousand blocks asked for at one point (a script gets the first 4096) would make a
// pair of every two of them, some eight million, which the physics scene cannot hold: the
// blocks past its bound get no body, one line names the level's script, play begins, and the
// level goes quickly when the game closes (taken out one by one, each block once walked every
// pair there was).
TEST(HostileInputRun, ALevelOfMoreOverlappingBodiesThanTheSceneHoldsStartsAndNamesItsScript) {
    const ScopedTempHome home;
    const std::string script = home.Path() + "/overlapping_blocks.lua";
    std::ofstream(script, std::ios::binary)
        << "for i = 1, 8000 do\n"
           "    local o = LuaGameObject(CreateGameObject(\"BuildingBlock\"))\n"
           "    o:SetPosition(-60, 5, 900)\n"
           "    o:FinalizeMore()\n"
           "end\n"
        << ReadText(fs::path(GORVANE_SOURCE_DIR) / "data" / "levels" / "ubergold.lua");
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(), {keys.Variable(), "GORVANE_LEVEL=" + script});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    ASSERT_TRUE(player.StartLevel()) << game.Output();
    const std::string named = script + ": the physics scene holds at most ";
    ASSERT_TRUE(game.WaitFor(named)) << game.Output();
    game.Signal(SIGTERM);
    const int status = game.Finish();
    const std::string& output = game.Output();
    ExpectACleanClose(status, output);
    EXPECT_EQ(output.find(named), output.rfind(named)) << "one line names the script";
    EXPECT_NE(output.find("Game::PopState: " + script), std::string::npos) << output;
}

// A script that asks for a hundred thousand blocks ahead of the story's level gets as many as
// a script may make, and one line names it; the level starts with them, its memory stays that
// of a level (it once grew past gigabytes while the blocks' every pair was stored, and never
// started), and a close asked for in play ends the game within two seconds.
TEST(HostileInputRun, ALevelScriptAskingForAHundredThousandObjectsStartsAndClosesAtOnce) {
    const ScopedTempHome home;
    const std::string script = home.Path() + "/many_blocks.lua";
    std::ofstream(script, std::ios::binary)
        << "for i = 1, 100000 do CreateGameObject(\"BuildingBlock\") end\n"
        << ReadText(fs::path(GORVANE_SOURCE_DIR) / "data" / "levels" / "ubergold.lua");
    const InputScriptFile keys(home.Path() + "/keys.txt");
    // Half a second a frame: the heap's frames are slow to draw, and a health line each
    // second of game time comes every other frame.
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_LEVEL=" + script, "GORVANE_HEALTH_SECONDS=1",
                      "GORVANE_FIXED_STEP=0.5"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    ASSERT_TRUE(player.StartLevel()) << game.Output();
    ASSERT_TRUE(player.Reach("Health: ")) << game.Output();
    ASSERT_TRUE(player.Reach("\n")) << game.Output();

    const auto asked = GameProcess::Clock::now();
    game.Signal(SIGTERM);
    const int status = game.Finish();
    const auto closing = GameProcess::Clock::now() - asked;
    const std::string& output = game.Output();
    ExpectACleanClose(status, output);
    EXPECT_LT(closing, std::chrono::seconds(2)) << output;

    const std::string named = script + ": a script makes at most ";
    ASSERT_NE(output.find(named), std::string::npos) << output;
    EXPECT_EQ(output.find(named), output.rfind(named)) << "one line names the script";
    // The memory in play against that at the menu, just before the level was pushed.
    const std::size_t pushed = output.find("Game::PushState: " + script);
    ASSERT_NE(pushed, std::string::npos) << output;
    const std::vector<game_process::HealthSample> atMenu =
        game_process::ReadHealthLines(output.substr(0, pushed));
    const std::vector<game_process::HealthSample> inPlay =
        game_process::ReadHealthLines(output.substr(output.find("LevelState::StartPlay: ")));
    ASSERT_FALSE(atMenu.empty()) << output;
    ASSERT_FALSE(inPlay.empty()) << output;
    EXPECT_LT(inPlay.front().rssKb - atMenu.back().rssKb, 512.0 * 1024.0) << output;
}

// The nuke's particle script, run every frame once the debug key 5 starts it (the cheat aid
// wakes the debug keys in play), here loops on
// one costly library call (upper-casing fifty megabytes) without end. A close asked for while
// it holds the frame stops it at its next call, and the game goes as from any other frame.
TEST(HostileInputRun, ACloseAskedForWhileAScriptHoldsTheFrameEndsTheGame) {
    const ScopedTempHome home;
    const std::string folder =
        game_process::PackedGameFolder(home, [](const fs::path& data, const fs::path&) {
            std::ofstream(data / "particles" / "nuke.lua", std::ios::binary | std::ios::trunc)
                << "function Initialize(x, y, z) end\n"
                   "function Update(dt)\n"
                   "    local s = ('x'):rep(50 * 1024 * 1024)\n"
                   // A line in the log: the frame's script is at work.
                   "    CreateGameObject('HeldFrame')\n"
                   "    while true do local u = s:upper() end\n"
                   "end\n";
        });
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(folder, home.Path(), {keys.Variable(), "GORVANE_CHEATS=1"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    ASSERT_TRUE(player.StartLevel()) << game.Output();
    player.Send("0.5 tap 5\n");
    ASSERT_TRUE(player.Reach("CreateGameObject(\"HeldFrame\")")) << game.Output();
    game.Signal(SIGTERM);
    const int status = game.Finish();
    const std::string& output = game.Output();
    ExpectACleanClose(status, output);
    const std::size_t stopped = output.find("stopped: the game is closing");
    ASSERT_NE(stopped, std::string::npos) << output;
    const std::size_t line = output.rfind('\n', stopped);
    EXPECT_NE(output.substr(line, stopped - line).find("nuke.lua"), std::string::npos) << output;
    EXPECT_NE(output.find("Game::PopState: ./assets/levels/ubergold.lua"), std::string::npos)
        << output;
}

} // namespace
