// What a newcomer meets, played in the built game on the fixed-step clock: a death in the
// story leaves the way to the current objective open; an objective apartment falls to a few
// punches and darkens as it takes them; each playable level ends at a fence that stops a robot
// walking straight out; Escape leads back from every page of the menu, back to play from every
// screen of the pause menu, and from the editor to the menu; the renderer's debug keys do
// nothing in play; and the 3D
// option splits near things more than far ones. The robot is steered by the lines where it
// halts and punches and by game-time key delays, never by wall-clock time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/picture_checks.h"
#include "app/robot_driver.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::RobotDriver;
using game_process::ScriptedPlayer;
using game_process::Spot;
using game_process::Where;

// The seed these runs play from (the game's clock is every run's, GameProcess::kFixedStep).
constexpr const char* kSeed = "GORVANE_SEED=67";

// A game with the WASD bindings, the fixed step, the seed, the extra variables and the graphics
// options given (the light shadows of a run that looks at pictures unless said otherwise).
struct NewcomerGame {
    explicit NewcomerGame(const std::vector<std::string>& extra,
                          const char* graphics = game_process::kLightShadows)
        : controls(WriteOptions(home, graphics)), keys(home.Path() + "/keys.txt"),
          game(GORVANE_BINARY_DIR, home.Path(), Environment(extra)), player(game, keys) {}
    static bool WriteOptions(const ScopedTempHome& home, const char* graphics) {
        home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
        home.WriteFile(home.SaveFolder() + "graphics_options.xml", graphics);
        return true;
    }
    std::vector<std::string> Environment(const std::vector<std::string>& extra) const {
        std::vector<std::string> all{keys.Variable(), kSeed};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }
    // Sends keys and reads where the robot halts after them, the game held there.
    bool Halt(const std::string& keys, Spot& at) {
        const std::string halts = "PlayerComponent: halts at ";
        std::string line;
        return player.SendAndHold(keys, halts, line) &&
               std::sscanf(line.c_str() + line.find(halts) + halts.size(), "%f, %f, %f", &at.x,
                           &at.y, &at.z) == 3;
    }
    // Holds key for seconds of game time and reads where the robot halts.
    bool Walk(const std::string& key, float seconds, Spot& at) {
        return Halt("0.1 down " + key + "\n" + std::to_string(seconds) + " up " + key + "\n", at);
    }
    std::string From(std::size_t from) const { return game.Output().substr(from); }

    const ScopedTempHome home;
    const bool controls;
    const InputScriptFile keys;
    GameProcess game;
    ScriptedPlayer player;
};

// Walks the robot along one axis until the coordinate lies within [low, high]: held steps
// while it is far, single taps near. The robot faces south (-z): W walks to -z, D to -x.
bool WalkInto(NewcomerGame& run, Spot& at, bool alongX, float low, float high) {
    for (int step = 0; step < 40; ++step) {
        const float v = alongX ? at.x : at.z;
        if (v >= low && v <= high) {
            return true;
        }
        const bool down = v > high;
        const std::string key = alongX ? (down ? "D" : "A") : (down ? "W" : "S");
        const float gap = down ? v - high : low - v;
        if (!(gap > 12.0f ? run.Walk(key, gap / 45.0f, at)
                          : run.Halt("0.1 tap " + key + "\n", at))) {
            return false;
        }
    }
    return false;
}

// The story level, started from the menu's first play button; true once the player steers,
// the game held there.
bool StartTheStory(NewcomerGame& run, RobotDriver& robot) {
    return run.player.StartLevel("", true) &&
           run.player.HoldAt("PlayerProcess: camera sequence Intro ends\n") && robot.TakeOver();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// ---- The story: a death, and a fence ---------------------------------------------------

TEST(NewcomerRun, ADeathDuringTheSecondObjectiveComesBackToAnOpenWayToItsBuildings) {
    // It looks at no picture.
    NewcomerGame run({"GORVANE_CHEATS=1", "GORVANE_TRACE_MESSAGES=MSG_DISABLE_AI"},
                     game_process::kCheapGraphics);
    ASSERT_TRUE(run.game.Started());
    RobotDriver robot(run.player);
    ASSERT_TRUE(StartTheStory(run, robot)) << run.game.Output();
    const std::size_t from = run.player.Position();
    EXPECT_NEAR(robot.At().x, -50.0f, 0.5f) << Where(robot.At());
    EXPECT_NEAR(robot.At().z, -55.0f, 0.5f) << Where(robot.At());

    // The units stand still (F11), the apartments are skipped (F9): the high-class buildings
    // are the objective now, and the first barrier falls.
    ASSERT_TRUE(run.player.SendAndHold("0.2 tap F11\nawait MSG_DISABLE_AI to \n0.2 tap F9\n",
                                       "objective step 1 (the high-class buildings)"))
        << run.From(from);

    // West, out of the city: the fence at x = -189 stops the robot (about 4.7 in radius, the
    // fence 5 thick each side of its line) and hurts it until it falls there.
    const std::string fallen = "PlayerComponent: the robot falls at ";
    std::string fell;
    ASSERT_TRUE(run.player.SendAndHold("0.5 down D\n", fallen, fell)) << run.From(from);
    Spot at;
    ASSERT_EQ(std::sscanf(fell.c_str() + fell.find(fallen) + fallen.size(), "%f, %f, %f", &at.x,
                          &at.y, &at.z),
              3)
        << run.From(from);
    EXPECT_GT(at.x, -186.0f) << fell;
    EXPECT_LT(at.x, -169.0f) << fell;
    ASSERT_TRUE(
        run.player.SendAndHold("0 up D\n", "PlayerComponent: the robot comes back at -50, 75, -55"))
        << run.From(from);

    // From there the way south is open past the fallen barrier (z = -291) to the high-class
    // buildings (their north faces at z = -371 and -411), up to the second barrier (z = -481),
    // which stands while they do. It lands and walks on south; where it halts at last says
    // where the walk ended (it halts in the air as it comes back too).
    ASSERT_TRUE(run.player.SendAndHold("", "PlayerComponent: on the ground at ")) << run.From(from);
    const std::size_t walkFrom = run.player.Position();
    ASSERT_TRUE(run.player.Hold("0.5 down W\n16 up W\n2 wait\n")) << run.From(from);
    const std::string halts = "PlayerComponent: halts at ";
    const std::size_t halted = run.game.Output().rfind(halts);
    ASSERT_TRUE(halted != std::string::npos && halted > walkFrom) << run.From(walkFrom);
    ASSERT_EQ(std::sscanf(run.game.Output().c_str() + halted + halts.size(), "%f, %f, %f", &at.x,
                          &at.y, &at.z),
              3)
        << run.From(walkFrom);
    EXPECT_LT(at.z, -420.0f) << Where(at);
    EXPECT_GT(at.z, -481.0f) << Where(at);
    EXPECT_NEAR(at.x, -50.0f, 8.0f) << Where(at);

    run.game.Signal(SIGTERM);
    game_process::ExpectACleanExit(run.game.Finish(), run.game.Output());
}

// ---- The story: punches ----------------------------------------------------------------

// The western apartment of the first district stands at x = -94, z = -241, 20 by 21: its
// north face at z = -230.5. The robot punches it from the north, at its middle.
constexpr float kPunchX0 = -96.0f;
constexpr float kPunchX1 = -92.0f;
// The robot (about 4.7 in radius) touches the face at z = -225.8; its fists reach it from a
// few units short of that.
constexpr float kPunchZ0 = -225.0f;
constexpr float kPunchZ1 = -222.0f;
constexpr const char* kApartmentFell =
    "MSG_BUILDING_DESTRUCTION to 16: {BuildingApartmentObjective, ";
// An objective apartment falls to six to ten full punches.
constexpr int kFewestPunches = 6;
constexpr int kMostPunches = 10;

// The apartment's face on both sides of the robot's head, below the roof.
float FaceShade(const ScreenshotImage& image) {
    return (image.Mean(0.37f, 0.3f, 0.45f, 0.45f).Luma() +
            image.Mean(0.55f, 0.3f, 0.64f, 0.45f).Luma()) *
           0.5f;
}

// Walks the robot up to a building's face from the north and punches until the building
// falls; the punches started before it fell, or -1 when a step failed. With shade, a frame
// taken as the third punch lands and one before any, for the damage's shading.
struct PunchTarget {
    float x0, x1, z0, z1;
    const char* fell;
};
int PunchDown(NewcomerGame& run, Spot at, const PunchTarget& target, ScreenshotImage* before,
              ScreenshotImage* struck) {
    RobotDriver robot(run.player);
    if (!WalkInto(run, at, true, target.x0, target.x1) ||
        !WalkInto(run, at, false, target.z0, target.z1)) {
        return -1;
    }
    if (before != nullptr && !run.player.HeldScreenshot(*before, "1")) {
        return -1;
    }
    const std::size_t punchFrom = run.player.Position();
    if (struck != nullptr) {
        // One punch at a time until three have landed; the frame is taken as the third lands.
        for (int i = 0; i < 3; ++i) {
            if (!run.player.SendAndHold("0.5 tap P\n", " fist lands ")) {
                return -1;
            }
        }
        if (!run.player.HeldScreenshot(*struck, "0.2")) {
            return -1;
        }
    }
    for (int i = 0; i < 40; ++i) {
        if (run.game.Output().find(target.fell, punchFrom) != std::string::npos) {
            break;
        }
        if (!robot.Punch()) {
            return -1;
        }
    }
    const std::size_t fellAt = run.game.Output().find(target.fell, punchFrom);
    if (fellAt == std::string::npos) {
        return -1;
    }
    return Count(run.game.Output().substr(punchFrom, fellAt - punchFrom),
                 "PlayerComponent: punches with the ");
}

TEST(NewcomerRun, AnObjectiveApartmentFallsToAFewPunchesAndDarkensAsItTakesThem) {
    NewcomerGame run({"GORVANE_CHEATS=1",
                      "GORVANE_TRACE_MESSAGES=MSG_DISABLE_AI,MSG_BUILDING_DESTRUCTION,"
                      "MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR"});
    ASSERT_TRUE(run.game.Started());
    RobotDriver robot(run.player);
    ASSERT_TRUE(StartTheStory(run, robot)) << run.game.Output();
    const std::size_t from = run.player.Position();
    ASSERT_TRUE(run.player.SendAndHold("0.2 tap F11\n", "MSG_DISABLE_AI to ")) << run.From(from);

    // With the testing aid the renderer's keys work in play: 5 starts the nuke's script (the
    // other runs show that without it nothing does).
    ASSERT_TRUE(run.player.SendAndHold("0.2 tap 5\n",
                                       "MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR to "))
        << run.From(from);

    // Down the street first, then across it north of the apartment (the stores of the west
    // row stand in the way of a walk along the apartment's line), and up to the face, not
    // against it: the robot's body pushing on a wall wears it down too. Each punch is counted
    // as the robot starts it.
    Spot at = robot.At();
    ASSERT_TRUE(WalkInto(run, at, false, -212.0f, -198.0f)) << Where(at);
    ScreenshotImage untouched;
    ScreenshotImage struck;
    const int punches = PunchDown(run, at, {kPunchX0, kPunchX1, kPunchZ0, kPunchZ1, kApartmentFell},
                                  &untouched, &struck);
    ASSERT_GT(punches, 0) << run.From(from);
    std::printf("The apartment fell to %d punches.\n", punches);
    EXPECT_GE(punches, kFewestPunches) << run.From(from);
    EXPECT_LE(punches, kMostPunches) << run.From(from);

    // As the third punch lands the face is drawn darker than before any: its shade has come
    // down from 1 by a quarter of the health lost, some 8 % by then.
    const float before = FaceShade(untouched);
    const float after = FaceShade(struck);
    EXPECT_LT(after, before * 0.97f) << before << " " << after;

    run.game.Signal(SIGTERM);
    game_process::ExpectACleanExit(run.game.Finish(), run.game.Output());
}

// ---- Escape, HOW TO PLAY, the editor, the debug keys, the tutorial's fence --------------

// From the options list: the page behind button, shown, and left by Escape.
bool EscapeFromAPage(ScriptedPlayer& player, const std::string& button, const std::string& page) {
    return player.MoveFocus("Down", button) &&
           player.Activate("UIProcess::ShowScreen: " + page + "\n") && player.WaitForFocus() &&
           (player.Send("0.3 tap Escape\n"), player.Reach("UIProcess::ShowScreen: Options\n")) &&
           player.WaitForFocus();
}

// In play: Escape opens the pause menu, the buttons walk to a screen of it (each a button on
// the screen before and the screen it shows), and Escape there goes back to play.
bool EscapeBackToPlay(ScriptedPlayer& player,
                      const std::vector<std::pair<std::string, std::string>>& walk) {
    player.Send("0.3 tap Escape\n");
    if (!(player.Reach("UIProcess::ShowScreen: In-Game\n") && player.WaitForFocus())) {
        return false;
    }
    for (const auto& [button, screen] : walk) {
        if (!(player.MoveFocus("Down", button) &&
              player.Activate("UIProcess::ShowScreen: " + screen + "\n") &&
              player.WaitForFocus())) {
            return false;
        }
    }
    player.Send("0.3 tap Escape\n");
    return player.Reach("MSG_INPUT_SWITCH_GAME to ");
}

// The traces of what the renderer's keys 5 and N start.
constexpr const char* kKeyTraces =
    "MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR,MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE";

TEST(NewcomerRun, EscapeLeadsBackFromEveryScreenAndTheDebugKeysSleepInPlay) {
    // The build makes the levels folder the editor keeps the level in.
    const std::string kept =
        std::string(GORVANE_BINARY_DIR) + "/assets/levels/tutorial_extended_temp.lua";
    std::remove(kept.c_str());
    NewcomerGame run({std::string("GORVANE_TRACE_MESSAGES=MSG_INPUT_SWITCH_GAME,") + kKeyTraces});
    ASSERT_TRUE(run.game.Started());
    ScriptedPlayer& player = run.player;

    // The option pages, each left by Escape; then Escape leaves the options list.
    ASSERT_TRUE(player.WaitForFocus()) << run.game.Output();
    ASSERT_TRUE(player.MoveFocus("Down", "OptionsButton")) << run.game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Options\n")) << run.game.Output();
    ASSERT_TRUE(player.WaitForFocus()) << run.game.Output();
    for (const auto& [button, page] : {std::pair{"GraphicsOptionsButton", "Graphics Options"},
                                       std::pair{"ControlsOptionsButton", "Controls Options"},
                                       std::pair{"SoundOptionsButton", "Sound Options"},
                                       std::pair{"HighscoreButton", "Highscore Display"}}) {
        ASSERT_TRUE(EscapeFromAPage(player, button, page)) << page << "\n" << run.game.Output();
    }
    player.Send("0.3 tap Escape\n");
    ASSERT_TRUE(player.Reach("UIProcess::ShowScreen: Main\n")) << run.game.Output();

    // The tutorial: walked straight south, the robot stops at the fence (z = -330).
    ASSERT_TRUE(player.StartLevel("TutorialButton", true)) << run.game.Output();
    ASSERT_TRUE(player.HoldAt("PostProcessChain: the picture has faded in\n")) << run.game.Output();
    const std::size_t from = player.Position();
    Spot at;
    ASSERT_TRUE(run.Walk("W", 14.0f, at)) << run.From(from);
    EXPECT_GT(at.z, -326.0f) << Where(at);
    EXPECT_LT(at.z, -312.0f) << Where(at);

    // The renderer's keys change nothing in play: neither the nuke (5) nor the boss's
    // explosion with its flash (N) starts, nor the effects of 1 to 4, nor Z.
    const std::size_t keysFrom = player.Position();
    ScreenshotImage after;
    ASSERT_TRUE(player.HeldScreenshot(
        after, "0.5",
        "0.3 tap 1\n0.3 tap 2\n0.3 tap 3\n0.3 tap 4\n0.3 tap 5\n0.3 tap N\n0.3 tap Z\n"))
        << run.From(from);
    for (const char* trace : {"MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR to ",
                              "MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE"}) {
        EXPECT_EQ(run.game.Output().find(trace, keysFrom), std::string::npos) << run.From(keysFrom);
    }

    // Escape goes back to play from every screen of the pause menu: its first, the controls
    // page of HOW TO PLAY, the quit question, the options list and each page behind it.
    using Walk = std::vector<std::pair<std::string, std::string>>;
    const std::pair<std::string, std::string> options{"OptionsButton", "Options"};
    for (const Walk& walk : {Walk{}, Walk{{"HowToPlayButton", "Controls Options"}},
                             Walk{{"QuitButton", "In-Game Quit"}}, Walk{options},
                             Walk{options, {"GraphicsOptionsButton", "Graphics Options"}},
                             Walk{options, {"ControlsOptionsButton", "Controls Options"}},
                             Walk{options, {"SoundOptionsButton", "Sound Options"}},
                             Walk{options, {"HighscoreButton", "Highscore Display"}}}) {
        const std::string to = walk.empty() ? "In-Game" : walk.back().second;
        ASSERT_TRUE(EscapeBackToPlay(player, walk)) << to << "\n" << run.From(from);
    }
    // The controls page that F1 opens cancels to the options list.
    player.Send("0.3 tap F1\n");
    ASSERT_TRUE(player.Reach("UIProcess::ShowScreen: Controls Options\n")) << run.From(from);
    ASSERT_TRUE(player.WaitForFocus() && player.FocusCancel()) << run.From(from);
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Options\n")) << run.From(from);
    player.Send("0.3 tap Escape\n");
    ASSERT_TRUE(player.Reach("MSG_INPUT_SWITCH_GAME to ")) << run.From(from);

    // Back to the menu, into the editor, and out of it by Escape twice: the level is kept in
    // its _temp copy.
    ASSERT_TRUE(player.LeaveForTheMenu()) << run.From(from);
    ASSERT_TRUE(player.WaitForFocus() && player.MoveFocus("Up", "LevelEditorButton"))
        << run.From(from);
    ASSERT_TRUE(player.Activate("Game::PushState: Level Editor\n")) << run.From(from);
    ASSERT_TRUE(player.Reach("LevelEditorState: ")) << run.From(from);
    player.Send("2 tap Escape\n");
    ASSERT_TRUE(player.Reach("Leave the editor?")) << run.From(from);
    player.Send("1 tap Escape\n");
    ASSERT_TRUE(player.Reach("Game::PushState: Menu\n")) << run.From(from);
    EXPECT_TRUE(std::filesystem::exists(kept)) << run.From(from);
    std::remove(kept.c_str());

    // Closed once the menu is up (its level script has run).
    ASSERT_TRUE(player.WaitForFocus()) << run.From(from);
    run.game.Signal(SIGTERM);
    game_process::ExpectACleanExit(run.game.Finish(), run.game.Output());
}

// ---- The endless level's fence, and 3D --------------------------------------------------

// How far the red channel of a band of rows lies shifted against the green: the shift (in
// pixels, within +-maxShift) at which the two channels' horizontal edges agree best.
int ChannelSplit(const ScreenshotImage& image, float y0, float y1, float x0, float x1,
                 int maxShift) {
    const int w = image.Width();
    const int h = image.Height();
    const int r0 = static_cast<int>(y0 * h), r1 = static_cast<int>(y1 * h);
    const int c0 = static_cast<int>(x0 * w) + maxShift, c1 = static_cast<int>(x1 * w) - maxShift;
    const auto at = [&](int x, int y) {
        return image.At((static_cast<float>(x) + 0.5f) / w, (static_cast<float>(y) + 0.5f) / h);
    };
    int best = 0;
    double bestScore = -1.0;
    for (int s = -maxShift; s <= maxShift; ++s) {
        double score = 0.0;
        for (int y = r0; y < r1; y += 2) {
            for (int x = c0; x < c1; ++x) {
                const float red = at(x + 1, y).r - at(x, y).r;
                const float green = at(x + 1 + s, y).g - at(x + s, y).g;
                score += static_cast<double>(red) * static_cast<double>(green);
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

TEST(NewcomerRun, TheEndlessLevelEndsAtItsFenceAndThreeDeeSplitsByDepth) {
    NewcomerGame run(
        {"GORVANE_CHEATS=1", "GORVANE_TRACE_MESSAGES=MSG_DISABLE_AI,MSG_DISABLE_DEALTH"});
    ASSERT_TRUE(run.game.Started());
    ScriptedPlayer& player = run.player;

    // The main column's 3D button switches the red-cyan picture on.
    ASSERT_TRUE(player.WaitForFocus()) << run.game.Output();
    ASSERT_TRUE(player.MoveFocus("Down", "3DButton")) << run.game.Output();
    player.Send("0.2 tap Return\n");
    ASSERT_TRUE(player.Reach("UIProcess::Activate: 3DButton\n")) << run.game.Output();
    ASSERT_TRUE(player.MoveFocus("Up", "PlayButton")) << run.game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Main Play\n")) << run.game.Output();
    ASSERT_TRUE(player.WaitForFocus() && player.MoveFocus("Down", "PlayEndlessButton"))
        << run.game.Output();
    ASSERT_TRUE(player.SendAndHold("0.1 tap Return\n", "LevelState::StartPlay: "))
        << run.game.Output();
    ASSERT_TRUE(player.HoldAt("PostProcessChain: the picture has faded in\n")) << run.game.Output();
    const std::size_t from = player.Position();
    ASSERT_TRUE(player.SendAndHold("0 tap F10\nawait MSG_DISABLE_DEALTH to \n0 tap F11\n",
                                   "MSG_DISABLE_AI to "))
        << run.From(from);

    // The robot stands about at the focal plane and stays nearly whole; the ring's tower on
    // the left, far behind it, splits into red and cyan by several pixels more.
    ScreenshotImage view;
    ASSERT_TRUE(player.HeldScreenshot(view, "1")) << run.From(from);
    const int nearSplit = std::abs(ChannelSplit(view, 0.7f, 0.85f, 0.38f, 0.62f, 24));
    const int farSplit = std::abs(ChannelSplit(view, 0.2f, 0.6f, 0.0f, 0.12f, 24));
    EXPECT_GT(farSplit, nearSplit + 3) << nearSplit << " near, " << farSplit << " far";

    // Walked straight south past the kiosk's side, the robot stops at the fence (z = -450).
    Spot at;
    ASSERT_TRUE(run.Walk("A", 0.6f, at)) << run.From(from);
    EXPECT_GT(at.x, 15.0f) << Where(at);
    ASSERT_TRUE(run.Walk("W", 18.0f, at)) << run.From(from);
    EXPECT_GT(at.z, -446.0f) << Where(at);
    EXPECT_LT(at.z, -432.0f) << Where(at);

    run.game.Signal(SIGTERM);
    game_process::ExpectACleanExit(run.game.Finish(), run.game.Output());
}

} // namespace
