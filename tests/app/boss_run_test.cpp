// The mothership test level played headless: the run asks for it in place of the story
// (GORVANE_LEVEL). The medium UFOs the hatches release must live past their entry and fire at
// the robot, and the frame taken as the gun fires must be a lit, textured scene. With "Motion
// Blur" unticked in the stored options the attack is drawn without motion blur, the turrets
// hanging under the base drawn as still, separate shapes: the same game is played twice, on
// the game's clock from one seed, once with the option unticked and once ticked, and the robot
// punches as the gun fires, which starts the renderer's blur; the frame taken while that blur
// runs is sharp without the option and smeared with it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "app/blur_shots.h"
#include "app/game_run.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

constexpr const char* kMothershipLevel = "./assets/levels/mothership_test.lua";

// The options screen's file, "Motion Blur" ticked or not, with the light shadows of
// game_process::kLightShadows.
std::string GraphicsOptions(bool motionBlur) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                       "<GraphicsOptions>\n"
                       "    <OptionInt name=\"Resolution\" value=\"1\" />\n"
                       "    <OptionInt name=\"Shadow Map Size\" value=\"0\" />\n"
                       "    <OptionInt name=\"Shadow Map Count\" value=\"0\" />\n"
                       "    <OptionBool name=\"Shadows\" value=\"true\" />\n"
                       "    <OptionBool name=\"Motion Blur\" value=\"") +
           (motionBlur ? "true" : "false") +
           "\" />\n"
           "    <OptionBool name=\"Depth of Field\" value=\"true\" />\n"
           "    <OptionBool name=\"3D\" value=\"false\" />\n"
           "    <OptionBool name=\"Fullscreen\" value=\"true\" />\n"
           "</GraphicsOptions>\n";
}

// How sharp a frame is up and down: the mean difference of luma between vertically
// neighbouring blocks of 2 x 2 pixels (the blocks smooth the film grain away). The motion blur
// smears the view's jitter, which runs up and down, and lowers it.
float Sharpness(const ScreenshotImage& image) {
    const int width = image.Width() / 2;
    const int height = image.Height() / 2;
    const auto block = [&image](int x, int y) {
        const float dx = 1.0f / static_cast<float>(image.Width());
        const float dy = 1.0f / static_cast<float>(image.Height());
        const float x0 = (2.0f * static_cast<float>(x) + 0.5f) * dx;
        const float y0 = (2.0f * static_cast<float>(y) + 0.5f) * dy;
        return (image.At(x0, y0).Luma() + image.At(x0 + dx, y0).Luma() +
                image.At(x0, y0 + dy).Luma() + image.At(x0 + dx, y0 + dy).Luma()) *
               0.25f;
    };
    double sum = 0.0;
    long count = 0;
    // The letterbox's black bars are left out.
    for (int y = height / 20 + 1; y < height - height / 20; ++y) {
        for (int x = 0; x < width; ++x) {
            sum += std::fabs(block(x, y) - block(x, y - 1));
            ++count;
        }
    }
    return count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
}

// A frame with motion blur ticked is at least this much less sharp than the same frame without
// (about an eighth seen).
constexpr float kSmeared = 0.92f;

struct Attack {
    ScreenshotImage frame;
    std::string output;
};

// Plays the mothership level to its gun's first shot and takes the frame a tenth of a second
// into the blur the robot's punch starts then, every step held on the game's clock.
void PlayToTheAttack(bool motionBlur, Attack& attack) {
    const ScopedTempHome home;
    home.WriteFile(home.SaveFolder() + "graphics_options.xml", GraphicsOptions(motionBlur));
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), std::string("GORVANE_LEVEL=") + kMothershipLevel,
                      "GORVANE_TRACE_MESSAGES=MSG_LEVEL_CREATE_OBJECT,"
                      "MSG_GRAPHICS_SET_MOTION_BLUR_SETTING"});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    // The stored options reach the renderer before anything is drawn.
    const std::string setting = player.LineAfter("MSG_GRAPHICS_SET_MOTION_BLUR_SETTING to ");
    EXPECT_EQ(setting.substr(setting.find(": ") + 2), motionBlur ? "true" : "false") << setting;
    // PLAY, then the feature film button, which plays the asked level.
    ASSERT_TRUE(player.StartLevel("", true)) << game.Output();
    ASSERT_NE(game.Output().find(std::string("LevelState::StartPlay: ") + kMothershipLevel + "\n"),
              std::string::npos)
        << game.Output();
    const std::size_t playFrom = player.Position();

    // The gun fires: the base is over the street, turned towards the robot. The robot punches
    // (the right mouse button), which starts the renderer's blur.
    ASSERT_TRUE(player.SendAndHold("", "Mothership gun fires with power")) << game.Output();
    ASSERT_TRUE(player.HeldScreenshot(attack.frame, "0.1",
                                      std::string("0 tap Mouse Right\nawait ") +
                                          game_process::kBlurStarts + "\n"))
        << game.Output().substr(playFrom);
    game_process::ExpectALitTexturedScene(attack.frame, "the mothership");

    // Released from its hatch, a medium UFO lives past its entry and fires its small pulses.
    const std::string& output = game.Output();
    const std::size_t released = output.find(": AI-Fly-MediumUFO\n", playFrom);
    EXPECT_NE(released, std::string::npos) << output.substr(playFrom);
    EXPECT_NE(output.find(": LaserPulseSmall\n", released), std::string::npos)
        << output.substr(playFrom);

    ASSERT_TRUE(player.LeaveForTheMenu()) << game.Output().substr(playFrom);
    const int status = player.QuitFromTheMenu();
    game_process::ExpectACleanExit(status, game.Output());
    attack.output = game.Output();
}

TEST(MothershipRun, ReleasedSaucersLiveAndFireAndTheAttackIsDrawnWithoutMotionBlur) {
    Attack still;
    Attack blurred;
    // The two games play side by side.
    std::thread ticked([&blurred] { PlayToTheAttack(true, blurred); });
    PlayToTheAttack(false, still);
    ticked.join();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const float sharp = Sharpness(still.frame);
    const float smeared = Sharpness(blurred.frame);
    EXPECT_LT(smeared, kSmeared * sharp)
        << "the frame with motion blur ticked is not smeared: " << smeared << " against " << sharp;
}

} // namespace
