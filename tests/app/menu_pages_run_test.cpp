// The option pages and the high-score page of the real game, walked by keyboard from the main
// screen: every text they show reaches the renderer as a text it can draw. An empty string
// or a letter without an image is logged by the renderer, so no such line may come while the
// pages are shown; the pages' own texts (labels, read-outs, key names, score rows) must be
// there to draw instead.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>

#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;

// From the options list: the page behind button, shown, and back by its CANCEL button.
// False when a step did not come.
bool VisitAPage(ScriptedPlayer& player, const std::string& button, const std::string& page) {
    return player.MoveFocus("Down", button) &&
           player.Activate("UIProcess::ShowScreen: " + page + "\n") && player.WaitForFocus() &&
           player.FocusCancel() && player.Activate("UIProcess::ShowScreen: Options\n") &&
           player.WaitForFocus();
}

TEST(MenuPagesRun, TheOptionPagesAndTheHighScoresSendTheRendererNoInvalidText) {
    const ScopedTempHome home;
    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(), {keys.Variable()});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer player(game, keys);

    ASSERT_TRUE(player.WaitForFocus()) << game.Output();
    ASSERT_TRUE(player.MoveFocus("Down", "OptionsButton")) << game.Output();
    ASSERT_TRUE(player.Activate("UIProcess::ShowScreen: Options\n")) << game.Output();
    ASSERT_TRUE(player.WaitForFocus()) << game.Output();
    const std::size_t from = player.Position();

    // The first of them is focused as the options list opens; the last is the table of the
    // ten best, where CANCEL holds the focus from the start.
    const std::pair<const char*, const char*> pages[] = {
        {"GraphicsOptionsButton", "Graphics Options"},
        {"ControlsOptionsButton", "Controls Options"},
        {"SoundOptionsButton", "Sound Options"},
        {"HighscoreButton", "Highscore Display"},
    };
    for (const auto& [button, page] : pages) {
        ASSERT_TRUE(VisitAPage(player, button, page)) << page << "\n" << game.Output().substr(from);
    }

    game.Signal(SIGTERM);
    const int status = game.Finish();
    game_process::ExpectACleanExit(status, game.Output());
    const std::string shown = game.Output().substr(from);
    for (const char* fault :
         {"String provided to TextGraphicManager::Display is not valid.", "invalid character '"}) {
        EXPECT_EQ(shown.find(fault), std::string::npos) << fault << "\n" << shown;
    }
}

} // namespace
