// A new player changes an option in the menu of the real game and finds it kept: the master
// volume is lowered with the arrow keys on the sound page, applied, and the game quit from
// the menu; the saved file holds the new volume, and the page shows it at the next start.
// On the way the graphics page is looked at before and after the main screen's FULLSCREEN
// button takes the game into a window: its check box shows the mode the game is in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/scripted_player.h"
#include "content/parser_process.h"
#include "platform/input/keys.h"
#include "ui/shipped_ui_fixture.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

class SoundOptionsRun : public ui_fixture::ShippedUIFixture {};

// The mean luma of the middle of a check box of the graphics page, whose centre sits at 0.9
// of the width and at `row` of the 16:10 area centred in the frame: a tick is white.
float BoxLuma(const ScreenshotImage& image, float row) {
    const float w = static_cast<float>(image.Width());
    const float h = static_cast<float>(image.Height());
    const float usable = std::min(h / w, 0.625f) * w;
    const float y = ((h - usable) * 0.5f + row * usable) / h;
    const float half = 15.0f / w;
    const float halfY = 15.0f / h;
    return image.Mean(0.9f - half, y - halfY, 0.9f + half, y + halfY).Luma();
}

// Whether the ticked shadows box (row 0.4) stands out from the empty 3D box (0.6) below it.
bool TheTickShows(const ScreenshotImage& page) {
    return BoxLuma(page, 0.4f) > BoxLuma(page, 0.6f) + 25.0f;
}

// On the graphics page, from the main screen's OPTIONS button: the screenshot taken there,
// and back to the options list by CANCEL. After a switch between the whole screen and a
// window the boxes' pictures are loaded again, and a loaded machine may draw the page a while
// with a plain box for the tick: the page is taken again, a second apart, until the tick
// shows (five times at most).
bool LookAtTheGraphicsPage(ScriptedPlayer& player, ScreenshotImage& page) {
    if (!(player.MoveFocus("Down", "OptionsButton") &&
          player.Activate("UIProcess::ShowScreen: Options\n") && player.WaitForFocus() &&
          player.Activate("UIProcess::ShowScreen: Graphics Options\n") && player.WaitForFocus() &&
          player.Screenshot(page))) {
        return false;
    }
    for (int i = 0; i < 4 && !TheTickShows(page); ++i) {
        if (!player.Screenshot(page, "1")) {
            return false;
        }
    }
    return player.MoveFocus("Up", "CancelButton") &&
           player.Activate("UIProcess::ShowScreen: Options\n") && player.WaitForFocus();
}

// The fullscreen box (row 0.7) looks like the ticked shadows box (0.4) or like the empty 3D
// box (0.6) above it.
void ExpectTheFullscreenBox(const ScreenshotImage& page, bool ticked, const std::string& what) {
    const float fullscreen = BoxLuma(page, 0.7f);
    const float tick = BoxLuma(page, 0.4f);
    const float empty = BoxLuma(page, 0.6f);
    ASSERT_GT(tick, empty + 25.0f) << what << ": the shadows and 3D boxes look alike";
    EXPECT_NEAR(fullscreen, ticked ? tick : empty, 10.0f) << what;
}

TEST_F(SoundOptionsRun, TheMasterVolumeLoweredInTheMenuIsSavedAndShownAtTheNextStart) {
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(), {keys.Variable()});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    ASSERT_TRUE(player.WaitForFocus()) << game.Output();
    ASSERT_EQ(player.Focus(), "PlayButton") << game.Output();
    // The game starts on the whole screen, and the box says so.
    ScreenshotImage page;
    ASSERT_TRUE(LookAtTheGraphicsPage(player, page)) << game.Output();
    ExpectTheFullscreenBox(page, true, "on the whole screen");
    ASSERT_TRUE(player.MoveFocus("Down", "SoundOptionsButton")) << game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Sound Options\n")) << game.Output();
    ASSERT_TRUE(player.WaitForFocus()) << game.Output();
    ASSERT_EQ(player.Focus(), "MasterVolumeSlider") << game.Output();
    // Return takes the slider, a short hold of Left drags it down, Return lets it go. How far
    // it goes depends on the frame times, so only the direction is checked.
    ASSERT_TRUE(player.Activate("UIProcess::Activate: MasterVolumeSlider\n")) << game.Output();
    player.Send("0.1 down Left\n0.15 up Left\n0.2 tap Return\n");
    const std::string set = player.LineAfter("UIProcess::SliderSet: MasterVolumeSlider ");
    ASSERT_FALSE(set.empty()) << game.Output();
    const float lowered = std::strtof(set.c_str(), nullptr);
    EXPECT_LT(lowered, 1.0f) << game.Output();
    // The buttons sit in a row below the sliders.
    ASSERT_TRUE(player.MoveFocus("Down", "MusicVolumeSlider")) << game.Output();
    ASSERT_TRUE(player.Step("Down")) << game.Output();
    ASSERT_TRUE(player.MoveFocus("Left", "ApplyButton")) << game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ApplyPage: Sound Options\n")) << game.Output();
    ASSERT_TRUE(player.MoveFocus("Right", "CancelButton")) << game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Options\n")) << game.Output();
    ASSERT_TRUE(player.WaitForFocus()) << game.Output();
    ASSERT_TRUE(player.MoveFocus("Up", "OptionsReturnButton")) << game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Main\n")) << game.Output();
    ASSERT_TRUE(player.WaitForFocus()) << game.Output();

    // FULLSCREEN takes the game into a window of its resolution (1024 x 640 by default),
    // and the graphics page's box is empty now.
    ASSERT_TRUE(player.MoveFocus("Down", "FullscreenButton")) << game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::Activate: FullscreenButton\n")) << game.Output();
    ASSERT_TRUE(LookAtTheGraphicsPage(player, page)) << game.Output();
    EXPECT_EQ(page.Width(), 1024);
    EXPECT_EQ(page.Height(), 640);
    ExpectTheFullscreenBox(page, false, "in a window");
    ASSERT_TRUE(player.MoveFocus("Up", "OptionsReturnButton")) << game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Main\n")) << game.Output();
    const int status = player.QuitFromTheMenu();
    game_process::ExpectACleanExit(status, game.Output());

    // The file the next start reads holds the volume the slider was left at.
    const SoundOptions* stored = ParserProcess::LoadSoundOptions(&parser, true);
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->m_master_volume, lowered, 1e-4f);
    EXPECT_FALSE(ParserProcess::LoadGraphicsOptions(&parser, true)->m_fullscreen);

    // The next start: the same keys reach the page, whose read-out shows the stored volume.
    Start("Menu");
    for (int i = 0; i < 3; ++i) {
        Tap(input::key::Down);
    }
    ASSERT_EQ(FocusName(), "OptionsButton");
    Tap(input::key::Enter);
    Tap(input::key::Down);
    Tap(input::key::Down);
    ASSERT_EQ(FocusName(), "SoundOptionsButton");
    Tap(input::key::Enter);
    ASSERT_EQ(ui->CurrentScreen(), "Sound Options");
    EXPECT_EQ(Text("MasterVolumeOutputText"),
              std::to_string(static_cast<int>(stored->m_master_volume * 100.0f)) + "%");
    EXPECT_NE(Text("MasterVolumeOutputText"), "100%");
}

} // namespace
