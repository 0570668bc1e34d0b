// The built game played headless into the feature film's level: the opening flight runs out,
// only then do the level's triggers wake, the player sees the first barrier's signs and the
// beams over the marked apartments, and walks the robot down the street to the first
// district's apartments and punches one down, its punches blurring the picture, then on down
// the street until the guard tanks fire at it. The robot is steered by where it says it halts
// after each step and stands at each punch, the game held at each point the run decides from,
// so every build walks the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

constexpr const char* kStory = "./assets/levels/ubergold.lua";
// The western apartment of the first district stands at x = -94, z = -241, 20 by 21 units:
// its north face at z = -230.5, its east face at x = -84. The robot (about 4.7 units in
// radius, facing south, its start) punches it from the north: walking south from anywhere in
// kPunchFrom's x span the face stops it at z = -226, and one of its fists (they alternate, the
// right one west of its middle, the left one east) lands on the face. Against the east face
// (x = -88.7) its fists would pass the building, so that x is left out.
struct Area {
    float x0, x1, z0, z1;
};
constexpr Area kPunchFrom = {-104.0f, -90.0f, -236.0f, -221.0f};
// Where the robot crosses from the street westwards: north of the apartment and south of the
// lamp post at (-74, -181).
constexpr float kCrossFrom = -217.0f;
constexpr float kCrossTo = -189.0f;

// The movement key that brings the robot nearer to kPunchFrom, or "" when it is there.
const char* NextStep(const Spot& at) {
    if (at.x < kPunchFrom.x0 || at.x > kPunchFrom.x1) {
        if (at.z > kCrossTo) {
            return "W";
        }
        if (at.z < kCrossFrom) {
            return "S";
        }
        return at.x > kPunchFrom.x1 ? "D" : "A";
    }
    if (at.z > kPunchFrom.z1) {
        return "W";
    }
    return at.z < kPunchFrom.z0 ? "S" : "";
}

// The two guard tanks hold the street at the tank district's north end, at z = -511 and x = -19
// and -69; they fire at a robot within 110 units. From the street's middle (between the lamp
// posts at x = -14 and -74) at z = -416 the robot is within 100 of both, and north of the
// district's tank triggers.
constexpr float kGuardedX0 = -54.0f;
constexpr float kGuardedX1 = -34.0f;
constexpr float kGuardedZ = -416.0f;

// The movement key that brings the robot (facing south) into the guards' reach, or "".
const char* NextStepToTheGuards(const Spot& at) {
    if (at.z > kCrossTo && (at.x < kGuardedX0 || at.x > kGuardedX1)) {
        return "W";
    }
    if (at.x < kGuardedX0) {
        return "A";
    }
    if (at.x > kGuardedX1) {
        return "D";
    }
    return at.z > kGuardedZ ? "W" : "";
}

// The punches taken with frames: each with a frame a tenth of a second into the blur its
// landing starts, one a moment after that blur has ended and one a moment later, while the
// apartment stands (it falls to about the seventh punch).
constexpr int kPunchesFramed = 5;

// The line that says an apartment of the first district fell.
constexpr const char* kApartmentFell =
    "MSG_BUILDING_DESTRUCTION to 16: {BuildingApartmentObjective, ";

// The punches blur the picture (blur_shots.h): of the frames taken while the robot punches,
// some show the scene beside it lower than the still frame before the punches; every frame
// taken while no blur runs shows it in place.
void ExpectThePunchesToBlur(ScriptedPlayer& player, const GameProcess& game, std::size_t from) {
    const auto output = [&game, from] { return game.Output().substr(from); };
    ScreenshotImage still;
    ASSERT_TRUE(game_process::TakeAStillShot(player, still)) << output();
    std::vector<game_process::BlurShot> shots;
    bool running = false;
    const std::string blurs = std::string("await ") + game_process::kBlurStarts + "\n";
    const std::string ends = std::string("await ") + game_process::kBlurEnds + "\n";
    for (int i = 0;
         i < kPunchesFramed && game.Output().find(kApartmentFell, from) == std::string::npos; ++i) {
        ASSERT_TRUE(
            game_process::TakeBlurShot(player, "0.25 tap P\n" + blurs, "0.1", running, shots))
            << output();
        ASSERT_TRUE(game_process::TakeBlurShot(player, ends, "0.2", running, shots)) << output();
        ASSERT_TRUE(game_process::TakeBlurShot(player, "", "0.1", running, shots)) << output();
    }
    // A falling apartment changes the view: its frames are not held against the still one.
    const std::size_t fell = game.Output().find(kApartmentFell, from);
    shots.erase(
        std::remove_if(shots.begin(), shots.end(),
                       [fell](const game_process::BlurShot& shot) { return shot.at > fell; }),
        shots.end());
    game_process::ExpectTheBlurToMoveTheScene(shots, still, "the punches");
    if (::testing::Test::HasNonfatalFailure()) {
        std::printf("%s", output().c_str());
    }
}

// Into the feature film's level: the triggers wake once, when the opening flight ends, and
// the player takes the robot over. With punchDown the robot is then walked to the first
// apartments and punches until one falls.
void PlayTheStoryLevel(bool punchDown) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kLightShadows);
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(
        GORVANE_BINARY_DIR, home.Path(),
        {keys.Variable(), "GORVANE_CHEATS=1",
         "GORVANE_TRACE_MESSAGES=MSG_TRIGGERS_ACTIVATE,MSG_BUILDING_DESTRUCTION,MSG_DISABLE_AI"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // PLAY, then the play screen's first button, the feature film.
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    const std::size_t playFrom = game.Output().find(std::string(kStory) + "\n");
    ASSERT_NE(playFrom, std::string::npos) << game.Output();

    // The opening flight ends, and with it the triggers wake: once, at its end, before the
    // player takes the robot over.
    RobotDriver robot(player);
    ASSERT_TRUE(robot.TakeOver()) << game.Output().substr(playFrom);
    const std::string& output = game.Output();
    const std::size_t ended = output.find("PlayerProcess: camera sequence Intro ends\n", playFrom);
    const std::string activated = "PlayerProcess: triggers activated ";
    const std::size_t woke = output.find(activated, ended);
    ASSERT_NE(woke, std::string::npos) << output.substr(playFrom);
    EXPECT_GT(std::strtod(output.c_str() + woke + activated.size(), nullptr), 15.5)
        << output.substr(woke, 80);
    EXPECT_NE(output.find("MSG_TRIGGERS_ACTIVATE to ", woke), std::string::npos)
        << output.substr(playFrom);
    // The player's first view down the street: the first barrier's signs stand behind the
    // apartments, saying what opens it, and a beam of light rises over each marked apartment.
    ScreenshotImage street;
    ASSERT_TRUE(player.HeldScreenshot(street)) << game.Output().substr(playFrom);
    game_process::ExpectALitTexturedScene(street, "the street at the start");
    picture_checks::ExpectASign(street, 0.2f, 0.8f, 4, "the first barrier");
    picture_checks::ExpectABeacon(street, "the marked apartments");

    if (punchDown) {
        // Cheat: the units stop thinking (F11), so that no car or citizen comes between the
        // fists and the wall while the robot walks and punches.
        ASSERT_TRUE(player.SendAndHold("0.2 tap F11\n", "MSG_DISABLE_AI to 12"))
            << game.Output().substr(playFrom);
        // Steps bring the robot south down the street to the band north of the apartment,
        // west across it and then south until the face stops it; then it punches until one
        // apartment falls.
        const std::string fell = kApartmentFell;
        bool blurChecked = false;
        for (int i = 0; i < 300 && game.Output().find(fell, playFrom) == std::string::npos; ++i) {
            const Spot& at = robot.At();
            const char* const key = NextStep(at);
            if (*key == '\0' && !blurChecked) {
                blurChecked = true;
                ExpectThePunchesToBlur(player, game, playFrom);
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
                continue;
            }
            ASSERT_TRUE(*key != '\0' ? robot.Step(key) : robot.Punch())
                << Where(at) << "\n"
                << game.Output().substr(playFrom);
        }
        EXPECT_TRUE(blurChecked);
        ASSERT_NE(game.Output().find(fell, playFrom), std::string::npos)
            << Where(robot.At()) << "\n"
            << game.Output().substr(playFrom);
        // The apartment comes down in front of the robot: the frame is still a drawn scene.
        ScreenshotImage collapsing;
        ASSERT_TRUE(player.HeldScreenshot(collapsing)) << game.Output().substr(playFrom);
        game_process::ExpectALitTexturedScene(collapsing, "a collapsing apartment");
        // Its blocks fly and fall; the robot, whose punches pushed it too, still stands where
        // it punched (a step back north, away from the falling blocks, says where).
        ScreenshotImage falling;
        ASSERT_TRUE(player.HeldScreenshot(falling)) << game.Output().substr(playFrom);
        game_process::ExpectALitTexturedScene(falling, "a fallen apartment's blocks");
        ASSERT_TRUE(robot.Step("S")) << game.Output().substr(playFrom);
        const Spot& after = robot.At();
        EXPECT_TRUE(after.x > kPunchFrom.x0 - 30.0f && after.x < kPunchFrom.x1 + 30.0f &&
                    after.z > kPunchFrom.z0 - 30.0f && after.z < kPunchFrom.z1 + 30.0f &&
                    after.y < 50.0f)
            << Where(after);

        // On to the guard tanks: the cheat key F9 skips the other apartment (the first
        // district's barrier falls), F11 has the units think again, and the robot walks down
        // the street into the guards' reach, where they fire at it from their places.
        ASSERT_TRUE(player.SendAndHold("0.2 tap F9\n", "GameLogicProcess: objective step 1 "))
            << game.Output().substr(playFrom);
        ASSERT_TRUE(player.SendAndHold("0.2 tap F11\n", "MSG_DISABLE_AI to 12"))
            << game.Output().substr(playFrom);
        const std::size_t walkFrom = player.Position();
        const std::string guardFires = "AI unit \"AI-Ground-TankGuard\": fires a ";
        for (int i = 0; i < 200 && game.Output().find(guardFires, walkFrom) == std::string::npos;
             ++i) {
            const char* const key = NextStepToTheGuards(robot.At());
            ASSERT_TRUE(robot.Step(*key != '\0' ? key : "A") && (*key != '\0' || robot.Step("D")))
                << Where(robot.At()) << "\n"
                << game.Output().substr(walkFrom);
        }
        EXPECT_NE(game.Output().find(guardFires, walkFrom), std::string::npos)
            << Where(robot.At()) << "\n"
            << game.Output().substr(walkFrom);
    }
    // No trigger wakes a second time.
    const std::size_t first = output.find("MSG_TRIGGERS_ACTIVATE to ", playFrom);
    EXPECT_EQ(output.find("MSG_TRIGGERS_ACTIVATE to ", first + 1), std::string::npos);

    ASSERT_TRUE(player.LeaveForTheMenu()) << game.Output().substr(playFrom);
    const int status = player.QuitFromTheMenu();
    game_process::ExpectACleanExit(status, game.Output());
}

TEST(StoryLevelRun, TriggersWakeOnceWhenTheOpeningFlightEnds) {
    PlayTheStoryLevel(false);
}

// Punches fell the district's western apartment (180 health: some seven punches), which stands
// where it stood through all of them (the fists driven into its wall do not shove it aside);
// the other is skipped (F9), and the guard tanks fire at the robot as it comes. ThreadSanitizer
// runs the game too slowly for the minutes of play it takes.
TEST(StoryLevelRun, PunchesFellOneApartmentThenTheGuardTanksFire) {
    if (game_process::kUnderThreadSanitizer) {
        GTEST_SKIP() << "too slow under ThreadSanitizer";
    }
    PlayTheStoryLevel(true);
}

} // namespace
