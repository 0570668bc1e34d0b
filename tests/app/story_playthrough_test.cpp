// The feature film played through by keys: from the menu into the story level, objective by
// objective to the boss UFO and the mothership, the ending's "Win" camera and the credits,
// back to the menu and out. Each step waits for the game's own log lines, the game held at each
// point the run decides from, never for a time.
//
// Cheats (GORVANE_CHEATS): a scripted player cannot fight the story's battles in any
// reasonable time, so the run turns the robot invulnerable (F10) and skips each objective
// (F9). The script's steps, the bosses, the cameras, the ending and the credits all run as in
// play. Each boss is framed while its camera watches it come, and the frame must show its hull
// in the sky; the boss UFO's entry shakes and blurs the view, and so does the ending.

#include <gtest/gtest.h>

#include <string>

#include "app/picture_checks.h"
#include "app/scripted_player.h"
#include "app/story_steps.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::ExpectALitTexturedScene;
using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

constexpr const char* kStory = "./assets/levels/ubergold.lua";
// The game's line when the menu comes back, the credits over.
constexpr const char* kMenuBack = "Game::PushState: Menu\n";

using Step = game_process::StoryStep;
using game_process::StepLine;
constexpr const auto& kSteps = game_process::kStorySteps;

// Skips the objective at hand with F9 until the script enters step; an objective that falls
// by itself meanwhile needs no skip. The script takes a skip on its next frame, and the skips
// count objectives, not steps: when the objective at hand falls by itself while the key is on
// its way, the skip goes to the one already done. The step's line is looked for from `from`,
// the end of the step before (a step may be entered while the run waits after the last skip),
// and from, and the player's place, are then just past it: what the step set going is found
// from there. False when the step never comes.
bool SkipTo(GameProcess& game, ScriptedPlayer& player, const Step& step, std::size_t& from) {
    const std::string line = StepLine(step);
    const auto entered = [&] {
        const std::size_t at = game.Output().find(line, from);
        if (at != std::string::npos) {
            from = at + line.size();
            player.ResumeFrom(from);
        }
        return at != std::string::npos;
    };
    for (int press = 0; press < 3; ++press) {
        if (entered()) {
            return true;
        }
        if (!player.SendAndHold("0.2 tap F9\n", " skipped at step ") || !player.Hold("1 wait\n")) {
            return false;
        }
    }
    return entered();
}

// Takes frames a quarter second of play apart while a boss's camera sequence runs until one
// shows the boss's hull, or until a frame taken after the sequence's end line. False when a
// frame could not be read.
bool FrameTheBoss(GameProcess& game, ScriptedPlayer& player, const std::string& end,
                  ScreenshotImage& frame) {
    const std::size_t from = player.Position();
    for (int i = 0; i < 100; ++i) {
        const bool ended = game.Output().find(end, from) != std::string::npos;
        if (!player.HeldScreenshot(frame, "0.25")) {
            return false;
        }
        if (ended || picture_checks::ShowsABossHull(frame)) {
            return true;
        }
    }
    return true;
}

TEST(StoryPlaythrough, EveryObjectiveBothBossesTheEndingTheCreditsAndBackToTheMenu) {
    if (game_process::kUnderThreadSanitizer) {
        GTEST_SKIP() << "too slow under ThreadSanitizer";
    }
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "keyboard_controls.xml", game_process::kWasdControls);
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", game_process::kLightShadows);
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_CHEATS=1",
                      "GORVANE_TRACE_MESSAGES=MSG_DISABLE_DEALTH,MSG_CAMERA_BOSS_ARRIVE,"
                      "MSG_CAMERA_BOSS_DIE,MSG_CAMERA_PLAYER_WIN,MSG_GRAPHICS_PLAY_CREDITS"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // PLAY, then the play screen's first button, the feature film. From here on the game is
    // held at each point the run decides from, so it plays the same in every build.
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    const std::size_t playFrom = game.Output().find(std::string(kStory) + "\n");
    ASSERT_NE(playFrom, std::string::npos) << game.Output();
    const auto played = [&game, playFrom] { return game.Output().substr(playFrom); };
    const auto holdAt = [&player](const std::string& text) { return player.HoldAt(text); };

    // The opening flight ends behind the robot, in the sunny street.
    ASSERT_TRUE(holdAt("PlayerProcess: camera sequence Intro ends\n")) << played();
    ASSERT_TRUE(holdAt("PlayerComponent: the player steers the robot")) << played();
    ScreenshotImage start;
    ASSERT_TRUE(player.HeldScreenshot(start)) << played();
    ExpectALitTexturedScene(start, "the level's start");
    picture_checks::ExpectSkyAbove(start, "the level's start");

    // Cheat: the robot cannot die.
    ASSERT_TRUE(player.SendAndHold("0.2 tap F10\n", "MSG_DISABLE_DEALTH to 11")) << played();

    std::size_t stepFrom = player.Position();
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        if (step.number == 10) {
            // The boss UFO comes down over the needle while the camera looks on.
            ASSERT_TRUE(holdAt("GameLogicProcess: the boss UFO arrives")) << played();
            // The camera looks up at it from the street as the needle bursts below it: its
            // saucer hangs in the sky.
            const std::string end = "PlayerProcess: camera sequence UFO ends\n";
            ScreenshotImage boss;
            ASSERT_TRUE(FrameTheBoss(game, player, end, boss)) << played();
            ExpectALitTexturedScene(boss, "the boss UFO");
            picture_checks::ExpectABossHull(boss, "the boss UFO");
            ASSERT_TRUE(holdAt(end)) << played();
            // Then it comes down shaken and blurred all the way: its entry holds both timers
            // far ahead.
            for (const char* effect : {"camera shake", "motion blur"}) {
                EXPECT_TRUE(holdAt(std::string("FrameRenderer: ") + effect + " for 100 s\n"))
                    << effect << "\n"
                    << played();
            }
        }
        const std::size_t before = stepFrom;
        ASSERT_TRUE(SkipTo(game, player, step, stepFrom)) << played();
        if (step.number == 9) {
            // The power-down calls the boss and turns the camera to where it will come.
            EXPECT_NE(game.Output().find("PlayerProcess: camera sequence UFO starts\n", before),
                      std::string::npos)
                << played();
        }
    }

    // The UFO falls: the camera watches the mothership come.
    ASSERT_TRUE(holdAt("PlayerProcess: camera sequence Mothership starts\n")) << played();
    ASSERT_TRUE(holdAt("GameLogicProcess: the mothership arrives")) << played();
    // It flies in high from the north over the camera, which looks up from the street, and on
    // to the south: its underside fills the upper frame. (Back with the robot, the camera sees
    // it only far off, faded into the fog.)
    const std::string end = "PlayerProcess: camera sequence Mothership ends\n";
    ScreenshotImage mothership;
    ASSERT_TRUE(FrameTheBoss(game, player, end, mothership)) << played();
    ExpectALitTexturedScene(mothership, "the mothership");
    picture_checks::ExpectABossHull(mothership, "the mothership");
    ASSERT_TRUE(holdAt(end)) << played();
    // Then it stops over the city and attacks.
    ASSERT_TRUE(holdAt("Mothership over the city at ")) << played();

    // The core falls: the ending, the "Win" camera, then the credits.
    const std::size_t fought = player.Position();
    ASSERT_TRUE(player.SendAndHold("0.2 tap F9\n", "GameLogicProcess: the story is won"))
        << played();
    // The ending blurs the picture for its first sixteen seconds, before the "Win" camera.
    const std::string ending = game.Output().substr(fought, player.Position() - fought);
    const std::size_t blurStarts = ending.find("FrameRenderer: motion blur for 8 s\n");
    EXPECT_NE(blurStarts, std::string::npos) << ending;
    EXPECT_NE(ending.find("FrameRenderer: motion blur ends", blurStarts), std::string::npos)
        << ending;
    ASSERT_TRUE(holdAt("MSG_CAMERA_PLAYER_WIN to 11")) << played();
    ASSERT_TRUE(holdAt("PlayerProcess: camera sequence Win starts\n")) << played();
    ASSERT_TRUE(holdAt("Game::PushState: Credits\n")) << played();
    ASSERT_TRUE(holdAt("MSG_GRAPHICS_PLAY_CREDITS to 1")) << played();
    // The names roll up from the bottom: some seconds of the film in they fill the lower
    // frame. A frame every two seconds of the film until the names are up; the credits last
    // about half a minute, and a shot after them (the menu's city) says so.
    const std::size_t creditsFrom = player.Position();
    ScreenshotImage credits;
    std::string shots;
    std::string faults;
    for (int i = 0; i < 16 && (i == 0 || !faults.empty()); ++i) {
        ASSERT_TRUE(player.HeldScreenshot(credits, "2")) << played();
        faults = picture_checks::CreditsFaults(credits);
        const bool over = game.Output().find(kMenuBack, creditsFrom) != std::string::npos;
        shots += "shot " + std::to_string(i + 1) + (over ? " (the credits over)" : "") + ": " +
                 (faults.empty() ? "the credits\n" : faults);
        if (over) {
            break;
        }
    }
    EXPECT_EQ(faults, "") << "the credits, shot by shot:\n"
                          << shots << game.Output().substr(creditsFrom);
    // Taking a picture does not end them: two seconds on, they still roll.
    ASSERT_TRUE(player.HeldScreenshot(credits, "2")) << played();
    EXPECT_EQ(game.Output().find(kMenuBack, creditsFrom), std::string::npos)
        << "the screenshots ended the credits:\n"
        << game.Output().substr(creditsFrom);
    EXPECT_EQ(picture_checks::CreditsFaults(credits), "");

    // When the credits have run, the menu comes back.
    ASSERT_TRUE(holdAt(kMenuBack)) << played();
    const int status = player.QuitFromTheMenu();
    game_process::ExpectACleanExit(status, game.Output());
}

} // namespace
