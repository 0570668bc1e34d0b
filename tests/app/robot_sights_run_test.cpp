// What the player sees of the robot itself in the endless level, from the camera behind it:
// the ring of health segments on its body, lit for the health left and going dark, with
// sparks, as the units' fire wears it down; and its laser, a quick beam and a charged one,
// in the frames that draw them. Each step waits for the game's own log lines: the meter says
// when a segment goes out, the message trace when the renderer is handed a beam. A screenshot
// holds the frame drawn before its key was read, so the frame of a beam is asked for once the
// frame after the beam's creation has begun.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/health_lines.h"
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

// Into the endless level, its picture faded in.
void StartTheEndlessLevel(ScriptedPlayer& player, GameProcess& game) {
    ASSERT_TRUE(player.StartLevel("PlayEndlessButton")) << game.Output();
    ASSERT_TRUE(player.Reach("PostProcessChain: the picture has faded in\n")) << game.Output();
}

// Waits until the meter reports at most `lit` segments; the robot must not fall meanwhile.
bool WaitForTheMeter(GameProcess& game, ScriptedPlayer& player, int lit) {
    for (;;) {
        const std::string line = player.LineAfter("PlayerComponent: the meter drops to ");
        if (line.empty()) {
            return false;
        }
        EXPECT_NE(line.find(", with sparks"), std::string::npos) << line;
        if (std::atoi(line.c_str()) <= lit) {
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

// Whether the robot, which starts at the middle of the level and never walks here, has been
// moved away from it since from: a landing, or a place in the game's health lines (written
// every second) more than five units off.
bool Flung(const std::string& output, std::size_t from) {
    if (output.find("PlayerComponent: on the ground at ", from) != std::string::npos) {
        return true;
    }
    const std::vector<game_process::RobotPlace> places = game_process::RobotPlaces(output, from);
    return std::any_of(places.begin(), places.end(), [](const game_process::RobotPlace& p) {
        return std::fabs(p.x) > 5.0f || std::fabs(p.z) > 5.0f || std::fabs(p.y - 6.75f) > 5.0f;
    });
}

// The meter at full health: its lit pixels, and the dim green fringe their glow leaves.
struct FullMeter {
    int lit = 0;
    int fringe = 0;
};

// The frame now shows the segments the meter reported last: their share of the full
// ring's lit pixels, give or take a segment, and the rest dark. The frame is taken a few
// seconds after the units stopped thinking, once the fireballs of their last shots have
// burnt out (one over the robot hides its chest).
void ExpectTheMeter(GameProcess& game, ScriptedPlayer& player, const FullMeter& full,
                    std::size_t from, const std::string& what) {
    // Smoke from a burning wreck may hang over the robot for longer: of a few frames two
    // seconds apart, the one that shows most of the ring counts. The spent segments' dim green
    // is lost under thinner smoke than the lit ones' glow: for them, the frame that shows most
    // of it counts.
    int lit = 0;
    int spent = 0;
    int mostShown = -1;
    std::string frames = "lit and spent pixels by frame:";
    ScreenshotImage frame;
    for (int i = 0; i < 5; ++i) {
        ScreenshotImage shot;
        ASSERT_TRUE(player.Screenshot(shot, i == 0 ? "3" : "2")) << game.Output();
        const int shotLit = LitSegmentPixels(shot);
        const int shotSpent = SpentSegmentPixels(shot);
        frames += (i == 0 ? " " : ", ") + std::to_string(shotLit) + "/" + std::to_string(shotSpent);
        spent = std::max(spent, shotSpent);
        if (shotLit + shotSpent > mostShown) {
            mostShown = shotLit + shotSpent;
            lit = shotLit;
            frame = std::move(shot);
        }
    }
    // The boss, once down, rams the robot and flings or shoves it across the city (the robot
    // never moves by itself here), where the camera behind it may look into a wall: the frame
    // is then only a drawn scene. Asked once the frames are taken: a ram just before the units
    // stopped carries the robot off while they are.
    if (Flung(game.Output(), from)) {
        game_process::ExpectALitTexturedScene(frame, what + ": the robot flung by the boss");
        testing::Test::RecordProperty(what, "the robot was flung");
        return;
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
    ASSERT_TRUE(player.Screenshot(full)) << game.Output();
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
        player.Send("0 tap F10\n");
        undying = wanted;
        return player.Reach("MSG_DISABLE_DEALTH to ");
    };
    const auto stopTheUnits = [&] {
        if (TheBossDives(game)) {
            const bool was = undying;
            if (!(makeUndying(true) && player.Reach("\": comes down to fight at ") &&
                  makeUndying(was))) {
                return false;
            }
        }
        player.Send("0 tap F11\n");
        return player.Reach("MSG_DISABLE_AI to ");
    };
    ASSERT_TRUE(WaitForTheMeter(game, player, 6)) << game.Output();
    ASSERT_TRUE(stopTheUnits()) << game.Output();
    ExpectTheMeter(game, player, meter, playFrom, "half health");

    // On again until little is left, then off, and the robot cannot die (F10).
    const std::size_t lowFrom = player.Position();
    player.Send("0 tap F11\n");
    ASSERT_TRUE(player.Reach("MSG_DISABLE_AI to ")) << game.Output();
    ASSERT_TRUE(WaitForTheMeter(game, player, 3)) << game.Output();
    ASSERT_TRUE(makeUndying(true)) << game.Output();
    ASSERT_TRUE(stopTheUnits()) << game.Output();
    ExpectTheMeter(game, player, meter, lowFrom, "low health");

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

// Fires with the laser keys given and takes the frame that draws the beam. The renderer has
// the beam's first update (a quick one's at no length) in the frame of its creation and draws
// it from the next: the frame is asked for once the next update has come. False when the
// beam ended before (no frame is taken then).
// after: the frame is asked for that many seconds later (a beam growing out of the robot's
// head in the camera's line is hidden behind the head for its first frames).
bool FrameTheBeam(ScriptedPlayer& player, const std::string& keys, const std::string& shot,
                  ScreenshotImage& frame, std::string& target, const std::string& after = "0") {
    player.Send(keys);
    target = player.LineAfter("PlayerComponent: fires a " + shot + " laser at ");
    if (target.empty() || !player.Reach("MSG_GRAPHICS_LASER_BEAM_CREATION to ")) {
        return false;
    }
    for (int update = 0; update < 2; ++update) {
        if (player.LineAfter("MSG_GRAPHICS_LASER_BEAM_") != "UPDATE to 1") {
            return false;
        }
    }
    // At once: a quick beam is gone within a few frames.
    player.Send(after + " tap PrintScreen\n");
    std::string before;
    return player.NextScreenshot(frame, before);
}

// The traces by which the beam runs follow the cheats and the beams.
constexpr const char* kBeamTraces =
    "GORVANE_TRACE_MESSAGES=MSG_DISABLE_AI,MSG_DISABLE_DEALTH,"
    "MSG_GRAPHICS_LASER_BEAM_CREATION,MSG_GRAPHICS_LASER_BEAM_UPDATE,"
    "MSG_GRAPHICS_LASER_BEAM_DELETION";

// The robot cannot die and the units stand still (F10, F11): nothing else is fired, and no
// laser red is seen before the first shot.
void StillAndNoBeam(ScriptedPlayer& player, GameProcess& game) {
    player.Send("0 tap F10\n0 tap F11\n");
    ASSERT_TRUE(player.Reach("MSG_DISABLE_DEALTH to ")) << game.Output();
    ASSERT_TRUE(player.Reach("MSG_DISABLE_AI to ")) << game.Output();
    ScreenshotImage before;
    ASSERT_TRUE(player.Screenshot(before)) << game.Output();
    EXPECT_LT(LaserPixels(before), kBeamPixels / 10) << "laser red before any shot";
}

TEST(RobotSightsRun, AQuickAndAChargedBeamShowInTheFramesThatDrawThem) {
    const ScopedTempHome home;
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1", kBeamTraces});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    StartTheEndlessLevel(player, game);
    ASSERT_NO_FATAL_FAILURE(StillAndNoBeam(player, game));

    // A tap of E: a quick beam at the unit in the aim or at a point 60 to 80 ahead. It lasts
    // 0.35 s, a frame or two of a loaded machine, so a try whose frame came too late is
    // made again: under a full test run's load, up to twelve times.
    // The sanitized build draws a few frames a second, too few for a beam of 0.35 s to be
    // drawn at all: it checks the charged beam alone.
    ScreenshotImage quick;
    std::string target;
    int tries = 0;
    for (bool shown = game_process::kUnderAddressSanitizer; !shown && tries < 12; ++tries) {
        shown = FrameTheBeam(player, "1 tap E\n", "quick", quick, target) &&
                LaserPixels(quick) >= kBeamPixels;
        ASSERT_FALSE(target.empty()) << game.Output();
    }
    if (!game_process::kUnderAddressSanitizer) {
        EXPECT_GE(LaserPixels(quick), kBeamPixels) << "no quick beam in " << tries << " tries";
    }

    // Held for a second: a charged beam 400 ahead, drawn from 0.75 s into the shot's clip
    // for a second, as the robot braces with its head below the camera's line. Another shot
    // waits for the clip's end and the cooldown of 6 s.
    ScreenshotImage charged;
    tries = 0;
    for (bool shown = false; !shown && tries < 3; ++tries) {
        shown = FrameTheBeam(player, "7 down E\n1 up E\n", "charged", charged, target) &&
                LaserPixels(charged) >= kBeamPixels;
        ASSERT_EQ(target, "Empty") << game.Output();
    }
    EXPECT_GE(LaserPixels(charged), kBeamPixels) << "no charged beam in " << tries << " tries";

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

// The same two beams in the story's daylight, fired down the street from the start, where the
// camera looks past the robot's head along them: each is seen in the frame that draws it.
TEST(RobotSightsRun, AQuickAndAChargedBeamShowInTheStorysDaylight) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1", "GORVANE_FIXED_STEP=0.0333",
                      "GORVANE_SEED=67", kBeamTraces});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);
    ASSERT_TRUE(player.StartLevel()) << game.Output();
    // The opening flight is some 500 frames: a guard for a slow build.
    ASSERT_TRUE(
        player.Reach("PlayerComponent: the player steers the robot", std::chrono::seconds(600)))
        << game.Output();
    ASSERT_NO_FATAL_FAILURE(StillAndNoBeam(player, game));

    // On the fixed step a frame is drawn for every step of game time, so the beam is drawn
    // in every build: the frame is taken three steps on, as the quick beam (0.35 s) reaches
    // its full length past the robot's head.
    ScreenshotImage quick;
    std::string target;
    ASSERT_TRUE(FrameTheBeam(player, "1 tap E\n", "quick", quick, target, "0.1")) << game.Output();
    // Fired down the street the quick beam runs close to the camera's line past the robot's
    // head, which hides much of it: a couple of hundred laser red pixels are seen.
    EXPECT_GE(LaserPixels(quick), kBeamPixels / 3) << "no quick beam";
    ScreenshotImage charged;
    ASSERT_TRUE(FrameTheBeam(player, "7 down E\n1 up E\n", "charged", charged, target, "0.3"))
        << game.Output();
    EXPECT_EQ(target, "Empty");
    EXPECT_GE(LaserPixels(charged), kBeamPixels) << "no charged beam";

    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());
}

} // namespace
