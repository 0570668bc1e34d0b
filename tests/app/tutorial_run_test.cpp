// The built game played headless through the tutorial by keys alone: from the menu into the
// tutorial's practice ground, where play starts at once (no opening flight, no triggers, no
// objective script) with the lessons and their signs in view, then its lessons one after
// another: walking to the tower of blocks, punching it until a block breaks, grabbing and
// throwing what lies about, firing the laser, and a ground pound that starts the motion blur;
// and out through the pause screen, the tutorial having no ending of its own. Each step waits
// for the log line of the one before, the game held there until the next step is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "app/blur_shots.h"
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

constexpr const char* kTutorial = "./assets/levels/tutorial_extended.lua";

// The robot starts at the origin facing south (-z), +x on its left; W walks it forward, S
// back, D to its right (-x), A to its left. The lessons lie ahead: the tower of blocks stands
// on the right of the way, 30 units square around x = -28, z = -115, its north face at
// z = -100. The robot steps right until it stands before the face, walks forward until it is
// near, then walks on punching until the face stops it and its fists land.
constexpr float kTowerX = -28.0f;
constexpr float kTowerZ = -115.0f;
constexpr float kFacingX = 6.0f;
constexpr float kNearTheFace = -90.0f;
// How far from the tower's middle a ground pound reaches its blocks: its push spreads 40 units.
constexpr float kPoundReach = 40.0f;

// The practice ground: the robot never leaves it. (Its own punches once flung it millions of
// units away through the blocks they sent flying into it.)
bool OnTheGround(const Spot& at) {
    return std::fabs(at.x) < 200.0f && at.z > -320.0f && at.z < 100.0f && at.y < 50.0f;
}

// A push's log line lists whom it moved: "name speed (length, weight)", the speed it gave, the
// push's length there (1 at the centre) and the body's weight. A push of 150 gives each body
// 150 x 50000 x length over its weight: a block (a million) up to 7.5 units a second, the
// robot's parts (a hundred million) a hundredth of that. Returns the entries' names.
std::vector<std::string> ExpectPushedByWeight(const std::string& line) {
    std::vector<std::string> names;
    const std::size_t listed = line.find(") moves ");
    EXPECT_NE(listed, std::string::npos) << line;
    if (listed == std::string::npos) {
        return names;
    }
    const std::string list = line.substr(listed + 8);
    static const std::regex kEntry(R"(([^ ,]+) ([^ ]+) \(([^,]+), ([^)]+)\))");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), kEntry);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& entry = *it;
        const float speed = std::stof(entry[2]);
        const float length = std::stof(entry[3]);
        const float weight = std::stof(entry[4]);
        EXPECT_GT(weight, 0.0f) << entry[0];
        EXPECT_NEAR(speed, length * 150.0f * 50000.0f / weight, 1e-3f * speed + 1e-6f) << entry[0];
        if (entry[1].str().rfind("Robot", 0) == 0) {
            EXPECT_LT(speed, 0.1f) << entry[0];
        }
        names.push_back(entry[1]);
    }
    EXPECT_FALSE(names.empty()) << line;
    return names;
}

// A punch's landing line gives the arm's brightness as the renderer draws it (read back from
// the arm's graphic) and the push it sends. At full power every punch charges, so its fist
// glows (2t^3 + 1 for a charge clip at t), and the brighter it glows the harder it pushes:
// x = 1 - (glow - 1) / 2, kept within 0.1 and 0.4, gives a push of 140 / x + 100 (1 - x).
void ExpectPunchesToGlow(const std::string& played) {
    static const std::regex kLanding(
        R"(fist lands glowing ([-0-9.e+]+) with a push of ([-0-9.e+]+) at )");
    int landed = 0;
    for (auto it = std::sregex_iterator(played.begin(), played.end(), kLanding);
         it != std::sregex_iterator(); ++it, ++landed) {
        const float glow = std::stof((*it)[1]);
        const float push = std::stof((*it)[2]);
        EXPECT_GT(glow, 1.0f) << (*it)[0];
        const float x = std::clamp(1.0f - (glow - 1.0f) * 0.5f, 0.1f, 0.4f);
        EXPECT_NEAR(push, 140.0f / x + 100.0f * (1.0f - x), 1e-3f * push) << (*it)[0];
    }
    EXPECT_GT(landed, 0);
}

const char* NextStep(const Spot& at) {
    if (at.x > kTowerX + kFacingX) {
        return "D";
    }
    if (at.x < kTowerX - kFacingX) {
        return "A";
    }
    return at.z > kNearTheFace ? "W" : "";
}

TEST(TutorialRun, TheLessonsPlayByKeysAndThePauseScreenLeavesIt) {
    if (game_process::kUnderThreadSanitizer) {
        GTEST_SKIP() << "too slow under ThreadSanitizer";
    }
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kLightShadows);
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(),
                      "GORVANE_TRACE_MESSAGES=MSG_BUILDING_DESTRUCTION,MSG_PHYSICS_RADIAL_FORCE"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // PLAY, then the play screen's third button.
    ASSERT_TRUE(player.StartLevel("TutorialButton", true)) << game.Output();
    const std::size_t playFrom = game.Output().find(std::string(kTutorial) + "\n");
    ASSERT_NE(playFrom, std::string::npos) << game.Output();

    // No opening flight: the player has the robot at once, where the level placed it, and a
    // first step to its right moves it from there. The first view, from where the level places
    // the robot: the practice ground lies ahead, the first sign (walking) on the left and the
    // punching lesson's sign on the right, each a lit face with its writing, once the level has
    // faded in from black.
    ASSERT_TRUE(player.SendAndHold("", "PostProcessChain: the picture has faded in"))
        << game.Output().substr(playFrom);
    ScreenshotImage start;
    ASSERT_TRUE(player.HeldScreenshot(start)) << game.Output().substr(playFrom);
    game_process::ExpectALitTexturedScene(start, "the tutorial's start");
    picture_checks::ExpectSkyAbove(start, "the tutorial's start");
    picture_checks::ExpectTexturedGround(start, "the tutorial's start");
    picture_checks::ExpectASign(start, 0.0f, 0.5f, 3, "the tutorial's start, on the left");
    picture_checks::ExpectASign(start, 0.5f, 1.0f, 3, "the tutorial's start, on the right");

    RobotDriver robot(player);
    ASSERT_TRUE(robot.Step("D")) << game.Output().substr(playFrom);
    EXPECT_LT(robot.At().x, 0.0f) << Where(robot.At());
    EXPECT_GT(robot.At().x, -40.0f) << Where(robot.At());
    EXPECT_NEAR(robot.At().z, 0.0f, 2.0f) << Where(robot.At());
    EXPECT_EQ(game.Output().find("PlayerProcess: camera sequence", playFrom), std::string::npos);

    // Walking to the tower's north face.
    const std::string broke = "MSG_BUILDING_DESTRUCTION to 16: {BuildingBlock, ";
    for (int i = 0; i < 300 && game.Output().find(broke, playFrom) == std::string::npos; ++i) {
        const Spot& at = robot.At();
        ASSERT_TRUE(OnTheGround(at)) << Where(at) << "\n" << game.Output().substr(playFrom);
        const char* const key = NextStep(at);
        // Punching: forward into the face until a block breaks.
        ASSERT_TRUE(*key != '\0' ? robot.Step(key) : robot.Step("W") && robot.Punch())
            << Where(at) << "\n"
            << game.Output().substr(playFrom);
    }
    ASSERT_NE(game.Output().find(broke, playFrom), std::string::npos)
        << Where(robot.At()) << "\n"
        << game.Output().substr(playFrom);

    // Grabbing and throwing: once the punches still queued are over (a step after them says
    // the keys before it have been read), the grab key takes hold of what lies within reach,
    // and a second tap throws it. An arm still punching takes no grab.
    ASSERT_TRUE(robot.Step("S")) << game.Output().substr(playFrom);
    ASSERT_TRUE(player.SendAndHold("2 tap Mouse Left\n", "PlayerComponent: grabs "))
        << game.Output().substr(playFrom);
    ASSERT_TRUE(player.SendAndHold("1 tap Mouse Left\n", "PlayerComponent: throws "))
        << game.Output().substr(playFrom);

    // A rocket punch: with Left Control held as the punch starts, the arm charges for over a
    // second and flies off, and the robot's own arm is hidden while it flies (as the renderer
    // draws it).
    std::string fired;
    ASSERT_TRUE(player.SendAndHold("1 down Left Ctrl\n0.3 tap P\n0.3 up Left Ctrl\n",
                                   "PlayerComponent: fires the ", fired))
        << game.Output().substr(playFrom);
    EXPECT_NE(fired.find(" arm as a rocket, the arm on the robot hidden, from "), std::string::npos)
        << fired << "\n"
        << game.Output().substr(playFrom);

    // The laser, once a head the robot may have thrown has grown back (four seconds after it
    // came off: a tap while it grows fires nothing).
    ASSERT_TRUE(player.SendAndHold("3.5 tap E\n", "PlayerComponent: fires a "))
        << game.Output().substr(playFrom);
    // After all that the robot still stands by the tower.
    ASSERT_TRUE(robot.Step("S")) << game.Output().substr(playFrom);
    EXPECT_TRUE(OnTheGround(robot.At())) << Where(robot.At());
    ScreenshotImage later;
    ASSERT_TRUE(player.HeldScreenshot(later)) << game.Output().substr(playFrom);
    game_process::ExpectALitTexturedScene(later, "the tutorial after the tower");
    picture_checks::ExpectTexturedGround(later, "the tutorial after the tower");

    // A ground pound by the tower: jump, and the jump key again in the air. Its landing pushes
    // the blocks about by the full push, the robot's own parts (a hundred times a block's
    // weight) barely, and the robot stays on the practice ground; and it starts the
    // renderer's motion blur for a second.
    for (int i = 0; i < 60 && *NextStep(robot.At()) != '\0'; ++i) {
        ASSERT_TRUE(robot.Step(NextStep(robot.At()))) << game.Output().substr(playFrom);
    }
    // Two steps back from the face: a jump right by it brushes the tower, and a touch of a
    // building ends the jump as a landing would.
    ASSERT_TRUE(robot.Step("S") && robot.Step("S")) << game.Output().substr(playFrom);
    const std::size_t jumping = player.Position();
    std::string jump = "0.3 tap Space\n";
    for (int i = 0; i < 12; ++i) {
        jump += "0.25 tap Space\n";
    }
    // The jump and the presses in the air, and a second more of play, the game then held.
    ASSERT_TRUE(player.Hold(jump + "1 wait\n")) << game.Output().substr(playFrom);
    const std::string strikes = "PlayerComponent: the ground pound strikes at ";
    const std::size_t struckAt = game.Output().find(strikes, jumping);
    ASSERT_NE(struckAt, std::string::npos) << game.Output().substr(jumping);
    const std::string struck = game.Output().substr(
        struckAt + strikes.size(), game.Output().find('\n', struckAt) - struckAt - strikes.size());
    EXPECT_NE(game.Output().find(std::string(game_process::kBlurStarts) + "1 s\n", jumping),
              std::string::npos)
        << game.Output().substr(jumping);
    const std::size_t push = game.Output().find("PhysXProcess: a push of 150 over 40 at ", jumping);
    ASSERT_NE(push, std::string::npos) << game.Output().substr(jumping);
    const std::string pounded = game.Output().substr(push, game.Output().find('\n', push) - push);
    const std::vector<std::string> moved = ExpectPushedByWeight(pounded);
    // Two steps from the face the robot struck within the push's reach of the tower (the
    // jumps carry it a few units at most), and blocks are among what the push moved.
    float x = 0.0f;
    float z = 0.0f;
    ASSERT_EQ(std::sscanf(struck.c_str(), "%f, %*f, %f", &x, &z), 2) << struck;
    EXPECT_LT(std::hypot(x - kTowerX, z - kTowerZ), kPoundReach) << struck;
    EXPECT_NE(std::find(moved.begin(), moved.end(), "BuildingBlock"), moved.end()) << pounded;
    ASSERT_TRUE(robot.Step("S")) << game.Output().substr(playFrom);
    EXPECT_TRUE(OnTheGround(robot.At())) << Where(robot.At());

    ExpectPunchesToGlow(game.Output().substr(playFrom));

    // The robot never loses health here, and nothing ends the tutorial by itself: the pause
    // screen leads back to the menu.
    EXPECT_EQ(game.Output().find("PlayerComponent: the robot falls at ", playFrom),
              std::string::npos);
    ASSERT_TRUE(player.LeaveForTheMenu()) << game.Output().substr(playFrom);
    game_process::ExpectACleanExit(player.QuitFromTheMenu(), game.Output());
}

} // namespace
