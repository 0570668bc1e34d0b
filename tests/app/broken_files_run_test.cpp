// The built game on a copy of its packages in which files of every kind are broken, as a
// modder's mistake or a hostile download would break them: cut to a third, or 4 KB of
// random bytes. The story level still starts, each broken file is named in the log, and the
// game ends cleanly on SIGTERM. The files the game cannot start without end it at once with
// their error and a failed status, and a level script that never ends does not keep the game
// from closing while it loads.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_folder.h"
#include "app/scripted_player.h"
#include "content/file_package.h"
#include "core/asset_paths.h"
#include "support/broken_file.h"
#include "support/scoped_temp_home.h"

namespace {

namespace fs = std::filesystem;
using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

enum class Break { Third, Random, Runaway };

struct BrokenFile {
    // Below data/ (or data/video/ for the videos, which are not packed).
    std::string path;
    Break how;
    // What the log names the file by, in any letter case.
    std::string named;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The object type a runaway script asks for just before its endless loop.
constexpr const char* kRunawayBegins = "RunawayLoopBegins";

void BreakFile(const fs::path& file, Break how) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (how == Break::Runaway) {
        // The unknown type is named in the log as the loop is entered.
        bytes =
            std::string("CreateGameObject('") + kRunawayBegins + "')\nwhile true do end\n" + bytes;
    } else {
        bytes =
            broken_file::Broken(std::move(bytes), how == Break::Third ? broken_file::Break::Third
                                                                      : broken_file::Break::Random);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A game folder in the temporary home whose packages hold the files broken.
std::string GameFolder(const ScopedTempHome& home, const std::vector<BrokenFile>& broken) {
    return game_process::PackedGameFolder(
        home, [&broken](const fs::path& copy, const fs::path& game) {
            for (const BrokenFile& file : broken) {
                const bool video = file.path.rfind("video/", 0) == 0;
                BreakFile(video ? game / "assets" / file.path : copy / file.path, file.how);
            }
        });
}

// Reads on until the output names the file, in any letter case, on a line of its own
// saying what is wrong with it.
bool Names(GameProcess& game, const std::string& named) {
    const std::string wanted = Lower(named);
    for (;;) {
        const std::string output = Lower(game.Output());
        for (std::size_t at = output.find(wanted); at != std::string::npos;
             at = output.find(wanted, at + 1)) {
            const std::size_t end = output.find('\n', at);
            if (end != std::string::npos && output.find(':', at) < end) {
                return true;
            }
        }
        if (!game.WaitFor("\n", game.Output().size())) {
            return false;
        }
    }
}

void ExpectNoFault(int status, const std::string& output, int exitCode) {
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), exitCode) << output;
    for (const char* fault : {"Sanitizer", "runtime error", "Memory leak detected"}) {
        EXPECT_EQ(output.find(fault), std::string::npos) << fault << "\n" << output;
    }
}

// Two files of each kind the story level and the menu read, one cut and one random (one of
// a kind where the game has only one): play begins, every one is named, the game ends well.
TEST(BrokenFilesRun, TheStoryLevelStartsAndEachBrokenFileIsNamed) {
    const std::string menuMusic = FilePackage::SplitPath(asset_path::kMenuMusic);
    const std::vector<BrokenFile> broken = {
        {"art/meshes/tank.x", Break::Third, "tank.x"},
        {"art/meshes/helicopter.x", Break::Random, "helicopter.x"},
        {"art/meshes/citizen.x", Break::Third, "citizen.x"}, // skinned
        {"art/textures/windows.png", Break::Third, "windows.png"},
        {"art/textures/ground.png", Break::Random, "ground.png"},
        {"art/textures/noise.dds", Break::Third, "noise.dds"},
        {"art/textures/grassenvmap512.dds", Break::Random, "grassenvmap512.dds"},
        {"art/noise.bmp", Break::Third, "noise.bmp"},
        {"art/animations/animation_walk.txt", Break::Third, "animation_walk.txt"},
        {"art/animations/animation_jump.txt", Break::Random, "animation_jump.txt"},
        {"art/fonts/dejavusans.ttf", Break::Third, "dejavusans.ttf"},
        {"shaders/gaussianblur.fxo", Break::Third, "gaussianblur.fxo"},
        {"shaders/motionblur.fxo", Break::Random, "motionblur.fxo"},
        {"particles/explosion.txt", Break::Third, "explosion.txt"},
        {"particles/smoke.txt", Break::Random, "smoke.txt"},
        {"sounds/sound fx/punch.mp3", Break::Third, "punch.mp3"},
        {"sounds/sound fx/tank_shot.mp3", Break::Random, "tank_shot.mp3"},
        {"sounds/music/Game Intro [in game].mp3", Break::Third, "Game Intro [in game].mp3"},
        {"sounds/music/" + Lower(menuMusic), Break::Random, menuMusic},
        {"video/FilmLeader.avi", Break::Third, "FilmLeader.avi"},
        {"video/introscreen.avi", Break::Random, "introscreen.avi"},
        // Cut at a third, this script ends in a comment: still a whole script, only shorter.
        {"levels/menu_level.lua", Break::Random, "menu_level.lua"},
    };
    const ScopedTempHome home;
    const std::string folder = GameFolder(home, broken);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(folder, home.Path(), {keys.Variable()});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    ASSERT_TRUE(player.StartLevel()) << game.Output();
    for (const BrokenFile& file : broken) {
        EXPECT_TRUE(Names(game, file.named)) << file.named << "\n" << game.Output();
    }
    game.Signal(SIGTERM);
    const int status = game.Finish();
    ExpectNoFault(status, game.Output(), 0);
}

// The files the game cannot start without (the object types every screen is built of, an
// effect of the renderer's start) end it within moments, with their error in the log and
// a status that says the start failed.
TEST(BrokenFilesRun, AFileTheGameCannotStartWithoutEndsItWithItsError) {
    const struct {
        BrokenFile file;
        const char* error;
    } cases[] = {
        {{"levels/game_objects.xml", Break::Random, "game_objects.xml"},
         "The game's object types cannot be read from its levels package"},
        {{"shaders/phongLighting2.fxo", Break::Third, "phonglighting2.fxo"}, "phonglighting2.fxo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.path);
        const ScopedTempHome home;
        GameProcess game(GameFolder(home, {c.file}), home.Path());
        ASSERT_TRUE(game.Started());
        const int status = game.Finish();
        EXPECT_NE(Lower(game.Output()).find(Lower(c.error)), std::string::npos) << game.Output();
        ExpectNoFault(status, game.Output(), 1);
        EXPECT_EQ(game.Output().find("Game::PushState: Menu"), std::string::npos) << game.Output();
    }
}

// The game on packages whose story script starts with a loop that never ends.
struct RunawayLevelGame {
    const ScopedTempHome home;
    const InputScriptFile keys{home.Path() + "/keys.txt"};
    GameProcess game{GameFolder(home, {{"levels/ubergold.lua", Break::Runaway, "ubergold.lua"}}),
                     home.Path(),
                     {keys.Variable()}};
    ScriptedPlayer player{game, keys};
};

// A level script that never ends holds the loader's thread; closing the game then ends it
// at its next step, and the game goes as it would from any other point.
TEST(BrokenFilesRun, ClosingTheGameWhileARunawayLevelLoadsEndsIt) {
    RunawayLevelGame run;
    GameProcess& game = run.game;
    ScriptedPlayer& player = run.player;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(player.WaitForFocus() && player.Activate("UIProcess::ShowScreen: Main Play\n") &&
                player.WaitForFocus())
        << game.Output();
    player.Send("0.1 tap Return\n");
    ASSERT_TRUE(player.Reach(std::string("CreateGameObject(\"") + kRunawayBegins + "\")"))
        << game.Output();
    game.Signal(SIGTERM);
    const int status = game.Finish();
    // The script is stopped by the close, or (on a slow machine that took long to take the
    // signal) already by its instruction budget.
    const std::string& output = game.Output();
    EXPECT_TRUE(output.find("stopped: the game is closing") != std::string::npos ||
                output.find("instruction budget of") != std::string::npos)
        << output;
    EXPECT_NE(output.find("Game::PopState: ./assets/levels/ubergold.lua"), std::string::npos)
        << output;
    ExpectNoFault(status, output, 0);
}

// Left to run, the same script spends its instruction budget: one error line names it, the
// level goes on without what the script did not build, and the player goes back to the menu
// as ever.
TEST(BrokenFilesRun, ARunawayLevelScriptEndsAtItsBudgetAndTheMenuIsReachedAgain) {
    RunawayLevelGame run;
    ASSERT_TRUE(run.game.Started());
    ASSERT_TRUE(run.player.StartLevel()) << run.game.Output();
    const std::string& output = run.game.Output();
    const std::size_t error = output.find("LUA ERROR: [string \"./assets/levels/ubergold.lua\"]");
    ASSERT_NE(error, std::string::npos) << output;
    EXPECT_NE(output.find("instruction budget of", error), std::string::npos) << output;
    ASSERT_TRUE(run.player.LeaveForTheMenu() && run.player.WaitForFocus()) << output;
    run.game.Signal(SIGTERM);
    ExpectNoFault(run.game.Finish(), output, 0);
    EXPECT_EQ(output.find("LUA ERROR", error + 1), std::string::npos) << output;
}

// A level script that holds nothing, or a folder where the script should be, is a start that
// fails: one line says what is wrong with it, the player is told, and the menu comes back and
// takes keys. The story's script emptied in its package is one; the others are scripts the
// feature film button plays (GORVANE_LEVEL) in the game folder as the build writes it.
TEST(BrokenFilesRun, AnEmptyLevelScriptOrAFolderIsAStartThatFailsBackToTheMenu) {
    enum class Script { EmptyInPackage, EmptyFile, BlankFile, Folder };
    const struct {
        Script script;
        const char* why;
    } cases[] = {
        {Script::EmptyInPackage, ": the script is empty; it is not run\n"},
        {Script::EmptyFile, ": the script is empty; it is not run\n"},
        {Script::BlankFile, ": the script is empty (blanks only); it is not run\n"},
        {Script::Folder, ": a folder, not a file; nothing is read from it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ScopedTempHome home;
        std::string folder = GORVANE_BINARY_DIR;
        std::string level = "./assets/levels/ubergold.lua";
        if (c.script == Script::EmptyInPackage) {
            folder =
                game_process::PackedGameFolder(home, [](const fs::path& data, const fs::path&) {
                    std::ofstream(data / "levels" / "ubergold.lua", std::ios::trunc);
                });
        } else if (c.script == Script::Folder) {
            level = home.Path() + "/level.lua";
            fs::create_directory(level);
        } else {
            level = home.Path() + "/level.lua";
            std::ofstream(level, std::ios::binary)
                << (c.script == Script::BlankFile ? " \n\t\r\n" : "");
        }
        const InputScriptFile keys(home.Path() + "/keys.txt");
        GameProcess game(folder, home.Path(), {keys.Variable(), "GORVANE_LEVEL=" + level});
        ASSERT_TRUE(game.Started());
        ScriptedPlayer player(game, keys);
        ASSERT_TRUE(player.WaitForFocus() &&
                    player.Activate("UIProcess::ShowScreen: Main Play\n") &&
                    player.WaitForFocus() && player.Activate("Game::PushState: " + level + "\n"))
            << game.Output();
        // The loader's next line after its start says whether the level goes on; the script's
        // own line comes before it, from the same thread.
        const std::size_t pushed = player.Position();
        const std::string loader = "GameStateLoaderProcess::Update: ";
        ASSERT_TRUE(player.Reach(loader + "Start loading\n")) << game.Output();
        ASSERT_EQ(player.LineAfter(loader), "the level script " + level +
                                                " cannot be read or is empty; the level does not "
                                                "start")
            << game.Output().substr(pushed);
        // Something under the path that is no file is named once, as the game first looks
        // at the path (the screens before the menu preload the level), quoted like the other
        // files that cannot be opened.
        const bool folderPath = c.script == Script::Folder;
        const std::size_t why = game.Output().find(
            folderPath ? "'" + level + "'" + c.why : level + c.why, folderPath ? 0 : pushed);
        EXPECT_LT(why, player.Position()) << game.Output().substr(pushed);
        EXPECT_EQ(game.Output().find(level + ":", why + 1), std::string::npos)
            << "one line names the script" << game.Output().substr(pushed);
        ASSERT_TRUE(player.Reach("LevelState: The level script " + level +
                                 " cannot be read or is empty, so the level cannot start.") &&
                    player.Reach("Game::PushState: Menu\n") && player.WaitForFocus())
            << game.Output();
        game.Signal(SIGTERM);
        const int status = game.Finish();
        const std::string& output = game.Output();
        ExpectNoFault(status, output, 0);
        EXPECT_EQ(output.find("LevelState::StartPlay: "), std::string::npos) << output;
        EXPECT_EQ(output.find("bad_alloc"), std::string::npos) << output;
    }
}

} // namespace
