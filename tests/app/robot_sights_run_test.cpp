// What the player sees of the robot itself in the endless level, from the camera behind it:
// the ring of health segments on its body, lit for the health left and going dark, with
// sparks, as the units' fire wears it down; and its laser, a quick beam and a charged one,
// in the frames that draw them. Each step waits for the game's own log lines: the meter says
// when a segment goes out, the message trace when the renderer is handed a beam. A screenshot
// holds the frame drawn before its key was read, so the frame of a beam is asked for once the
// frame after the beam's creation has begun. The game is held at each point the run decides
// from, so each step happens at the same frame however fast the machine runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/picture_checks.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;
using picture_checks::CountPixels;

constexpr int kSegments = 12;

// A lit segment glows clear green; a spent one keeps its own dim green.
bool IsLitSegment(const Rgb& c) {
    return c.g > 120.0f && c.g > c.r + 50.0f && c.g > c.b + 50.0f;
}
bool IsSpentSegment(const Rgb& c) {
    return c.g < 80.0f && c.g > c.r + 15.0f && c.g > c.b + 10.0f;
}

// The robot stands in the lower middle of the frame, its back to the camera.
int LitSegmentPixels(const ScreenshotImage& image) {
    return CountPixels(image, 0.25f, 0.5f, 0.75f, 1.0f, IsLitSegment);
}
int SpentSegmentPixels(const ScreenshotImage& image) {
    return CountPixels(image, 0.25f, 0.5f, 0.75f, 1.0f, IsSpentSegment);
}

// The lit segments the meter last reported before `end` in the output, kSegments when it has
// reported none (full health).
int LitBefore(const std::string& output, std::size_t end) {
    const std::string drops = "PlayerComponent: the meter drops to ";
    const std::size_t at = output.rfind(drops, end);
    return at == std::string::npos ? kSegments : std::atoi(output.c_str() + at + drops.size());
}

// The laser's glow: a saturated red with next to no green or blue. Nothing else in the
// endless level's frame is that red (the robot's red plates are darker, fire is orange).
bool IsLaserRed(const Rgb& c) {
    return c.r >= 200.0f && c.r >= c.g + 100.0f && c.r >= c.b + 100.0f;
}

int LaserPixels(const ScreenshotImage& image) {
    return CountPixels(image, 0.0f, 0.0f, 1.0f, 1.0f, IsLaserRed);
}

// A beam seen in a 1024 x 768 frame covers thousands of such pixels; a frame without one
// none or a few.
constexpr int kBeamPixels = 300;

// Into the endless level, its picture faded in; the game is held there.
void StartTheEndlessLevel(ScriptedPlayer& player, GameProcess& game) {
    ASSERT_TRUE(player.StartLevel("PlayEndlessButton", true)) << game.Output();
    ASSERT_TRUE(player.SendAndHold("", "PostProcessChain: the picture has faded in"))
        << game.Output();
}

// Lets the game play until the meter reports at most `lit` segments, and holds it there; the
// robot must not fall meanwhile.
bool WaitForTheMeter(GameProcess& game, ScriptedPlayer& player, int lit) {
    for (;;) {
        std::string line;
        if (!player.SendAndHold("", "PlayerComponent: the meter drops to ", line)) {
            return false;
        }
        EXPECT_NE(line.find(", with sparks"), std::string::npos) << line;
        const std::string drops = "the meter drops to ";
        if (std::atoi(line.c_str() + line.find(drops) + drops.size()) <= lit) {
            return game.Output().find("PlayerComponent: the robot falls", 0) == std::string::npos;
        }
    }
}

// The flying boss dives at the robot under a hard camera shake that its landing ends; the
// units stopped in the middle of the dive would leave the view shaking, the robot now in the
// frame, now out of it. Whether a dive has begun and not yet landed.
bool TheBossDives(const GameProcess& game) {
    const std::string& output = game.Output();
    const std::size_t dive = output.rfind("\": dives at the robot from ");
    return dive != std::string::npos &&
           output.find("\": comes down to fight at ", dive) == std::string::npos;
}

// The robot's views of the meter: a turn of the mouse between them, then two seconds for the
// camera behind it to swing round before the frame.
constexpr int kTurns = 6;
constexpr const char* kTurn = "0 move 272 0\n";
constexpr const char* kSwing = "2";

// The meter at full health: its lit pixels, and the dim green fringe their glow leaves.
struct FullMeter {
    int lit = 0;
    int fringe = 0;
};

// The frame shows the segments the meter reported last: their share of the full ring's lit
// pixels, give or take a segment, and the rest dark. The units have stopped thinking; the
// frames come a few seconds later, once the fireballs of their last shots have burnt out (one
// over the robot hides its chest). The robot stands where the fight left it: the boss's rams
// fling it across the city, where a building beside it may hide its back from the camera
// behind it (smoke from a burning wreck may hang over it too). So the robot turns on the spot
// between the frames, and the frame that shows most of the lit ring counts, its dark segments
// with it (a building's dim green windows beside a hidden ring would pass for them).
void ExpectTheMeter(GameProcess& game, ScriptedPlayer& player, const FullMeter& full,
                    std::size_t from, const std::string& what) {
    int lit = -1;
    int spent = 0;
    std::string frames = "lit and spent pixels by frame:";
    for (int i = 0; i < kTurns; ++i) {
        ScreenshotImage shot;
        ASSERT_TRUE(player.HeldScreenshot(shot, i == 0 ? "3" : kSwing, i == 0 ? "" : kTurn))
            << game.Output();
        const int shotLit = LitSegmentPixels(shot);
        const int shotSpent = SpentSegmentPixels(shot);
        frames += (i == 0 ? " " : ", ") + std::to_string(shotLit) + "/" + std::to_string(shotSpent);
        if (shotLit > lit) {
            lit = shotLit;
            spent = shotSpent;
        }
    }
    const int segments = LitBefore(game.Output(), player.Position());
    const float share = static_cast<float>(lit) / full.lit;
    SCOPED_TRACE(what + ": " + std::to_string(segments) + " segments lit");
    EXPECT_NEAR(share, static_cast<float>(segments) / kSegments, 1.5f / kSegments)
        << frames << "\n"
        << game.Output().substr(from);
    // The spent ones show as dark green segments, not as nothing: beyond the fringe of the
    // lit ones' glow, some pixels of dark green for each.
    EXPECT_GE(spent, full.fringe * segments / kSegments + 15 * (kSegments - segments))
        << what << ": " << frames;
}

TEST(RobotSightsRun, TheMeterShowsTwelveSegmentsThatGoDarkWithSparksAsHealthFalls) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kLightShadows);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1",
                      "GORVANE_TRACE_MESSAGES=MSG_DISABLE_AI,MSG_DISABLE_DEALTH",
                      "GORVANE_HEALTH_SECONDS=1"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    StartTheEndlessLevel(player, game);
    const std::size_t playFrom = player.Position();

    // Full health: twelve lit segments.
    ScreenshotImage full;
    ASSERT_TRUE(player.HeldScreenshot(full)) << game.Output();
    ASSERT_EQ(LitBefore(game.Output(), player.Position()), kSegments) << game.Output();
    const FullMeter meter{LitSegmentPixels(full), SpentSegmentPixels(full)};
    // Twelve segments of some 30 pixels each at the least; no dark segment among them, only
    // the glow's fringe.
    ASSERT_GT(meter.lit, kSegments * 30) << "no lit meter on the robot";
    EXPECT_LT(meter.fringe, meter.lit / 2);

    // The units' fire wears the health down; at about half of it their thinking is switched
    // off (F11) so that the frame is taken in a lull. While the units wait for the boss to
    // land the robot cannot die (F10 on, and off again after).
    bool undying = false;
    const auto makeUndying = [&](bool wanted) {
        if (undying == wanted) {
            return true;
        }
        undying = wanted;
        return player.SendAndHold("0 tap F10\n", "MSG_DISABLE_DEALTH to ");
    };
    const auto stopTheUnits = [&] {
        if (TheBossDives(game)) {
            const bool was = undying;
            if (!(makeUndying(true) && player.SendAndHold("", "\": comes down to fight at ") &&
                  makeUndying(was))) {
                return false;
            }
        }
        return player.SendAndHold("0 tap F11\n", "MSG_DISABLE_AI to ");
    };
    ASSERT_TRUE(WaitForTheMeter(game, player, 6)) << game.Output();
    ASSERT_TRUE(stopTheUnits()) << game.Output();
    ExpectTheMeter(game, player, meter, playFrom, "half health");

    // On again until little is left, then off, and the robot cannot die (F10).
    const std::size_t lowFrom = player.Position();
    ASSERT_TRUE(player.SendAndHold("0 tap F11\n", "MSG_DISABLE_AI to ")) << game.Output();
    ASSERT_TRUE(WaitForTheMeter(game, player, 3)) << game.Output();
    ASSERT_TRUE(makeUndying(true)) << game.Output();
    ASSERT_TRUE(stopTheUnits()) << game.Output();
    ExpectTheMeter(game, player, meter, lowFrom, "low health");

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

// Fires with the laser keys given and takes a frame that draws the beam; target gets what the
// shot was fired at. The renderer has the beam's first update (a quick one's at no length) in
// the frame of its creation and draws it from the next, and a screenshot holds the frame drawn
// before its key was read: the key goes in with the second update after the creation, or
// `after` seconds later (a beam growing out of the robot's head in the camera's line is hidden
// behind the head for its first frames).
bool FrameTheBeam(GameProcess& game, ScriptedPlayer& player, const std::string& keys,
                  const std::string& shot, ScreenshotImage& frame, std::string& target,
                  const std::string& after = "0") {
    if (!player.SendAndHold(keys, "MSG_GRAPHICS_LASER_BEAM_CREATION to ")) {
        return false;
    }
    const std::string fires = "PlayerComponent: fires a " + shot + " laser at ";
    const std::string& output = game.Output();
    const std::size_t fired = output.rfind(fires, player.Position());
    if (fired == std::string::npos) {
        return false;
    }
    const std::size_t named = fired + fires.size();
    target = output.substr(named, output.find('\n', named) - named);
    std::size_t at = player.Position();
    return player.SendAndHold("await MSG_GRAPHICS_LASER_BEAM_UPDATE to \n"
                              "await MSG_GRAPHICS_LASER_BEAM_UPDATE to \n" +
                                  after + " tap PrintScreen\n",
                              "Screenshot saved to: ") &&
           game_process::TakeScreenshot(game, &at, frame);
}

// The traces by which the beam runs follow the cheats and the beams.
constexpr const char* kBeamTraces =
    "GORVANE_TRACE_MESSAGES=MSG_DISABLE_AI,MSG_DISABLE_DEALTH,"
    "MSG_GRAPHICS_LASER_BEAM_CREATION,MSG_GRAPHICS_LASER_BEAM_UPDATE,"
    "MSG_GRAPHICS_LASER_BEAM_DELETION";

// The robot cannot die and the units stand still (F10, F11): nothing else is fired, and no
// laser red is seen before the first shot.
void StillAndNoBeam(ScriptedPlayer& player, GameProcess& game) {
    ASSERT_TRUE(player.SendAndHold("0 tap F10\nawait MSG_DISABLE_DEALTH to \n0 tap F11\n",
                                   "MSG_DISABLE_AI to "))
        << game.Output();
    ScreenshotImage before;
    ASSERT_TRUE(player.HeldScreenshot(before)) << game.Output();
    EXPECT_LT(LaserPixels(before), kBeamPixels / 10) << "laser red before any shot";
}

TEST(RobotSightsRun, AQuickAndAChargedBeamShowInTheFramesThatDrawThem) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kLightShadows);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1", kBeamTraces});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    StartTheEndlessLevel(player, game);
    ASSERT_NO_FATAL_FAILURE(StillAndNoBeam(player, game));

    // A tap of E: a quick beam at the unit in the aim or at a point 60 to 80 ahead, for 0.35 s.
    ScreenshotImage quick;
    std::string target;
    ASSERT_TRUE(FrameTheBeam(game, player, "1 tap E\n", "quick", quick, target)) << game.Output();
    EXPECT_FALSE(target.empty());
    EXPECT_GE(LaserPixels(quick), kBeamPixels) << "no quick beam, fired at " << target;

    // Held for a second: a charged beam 400 ahead, drawn from 0.75 s into the shot's clip
    // for a second, as the robot braces with its head below the camera's line. It waits for
    // the quick shot's clip to end and the cooldown of 6 s.
    ScreenshotImage charged;
    ASSERT_TRUE(FrameTheBeam(game, player, "7 down E\n1 up E\n", "charged", charged, target))
        << game.Output();
    EXPECT_EQ(target, "Empty");
    EXPECT_GE(LaserPixels(charged), kBeamPixels) << "no charged beam";

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

// The same two beams in the story's daylight, fired down the street from the start, where the
// camera looks past the robot's head along them: each is seen in the frame that draws it.
TEST(RobotSightsRun, AQuickAndAChargedBeamShowInTheStorysDaylight) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kLightShadows);
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1", kBeamTraces});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    ASSERT_TRUE(player.SendAndHold("", "PlayerComponent: the player steers the robot"))
        << game.Output();
    ASSERT_NO_FATAL_FAILURE(StillAndNoBeam(player, game));

    // The frame is taken three steps on, as the quick beam (0.35 s) reaches its full length
    // past the robot's head.
    ScreenshotImage quick;
    std::string target;
    ASSERT_TRUE(FrameTheBeam(game, player, "1 tap E\n", "quick", quick, target, "0.1"))
        << game.Output();
    // Fired down the street the quick beam runs close to the camera's line past the robot's
    // head, which hides much of it: a couple of hundred laser red pixels are seen.
    EXPECT_GE(LaserPixels(quick), kBeamPixels / 3) << "no quick beam";
    ScreenshotImage charged;
    ASSERT_TRUE(FrameTheBeam(game, player, "7 down E\n1 up E\n", "charged", charged, target, "0.3"))
        << game.Output();
    EXPECT_EQ(target, "Empty");
    EXPECT_GE(LaserPixels(charged), kBeamPixels) << "no charged beam";

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

} // namespace
