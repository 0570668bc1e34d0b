// The built game, started the way CI and a desktop-less machine run it: it must come up
// headless, show its first state and end cleanly when asked to by SIGTERM.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;

// A second of the mix as the game opens the device: 44100 frames of two 16-bit samples.
constexpr std::uintmax_t kSecondOfMix = 44100 * 2 * 2;

// Waits until the file at path holds at least size bytes, woken by the file system each time
// it is written to (the audio thread writes the mix as it plays it); false when the game's
// time runs out first.
bool WaitForFileSize(const std::string& path, std::uintmax_t size) {
    const int notices = inotify_init1(IN_CLOEXEC);
    if (notices < 0) {
        return false;
    }
    bool reached = inotify_add_watch(notices, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE) >= 0;
    const GameProcess::Clock::time_point deadline =
        GameProcess::Clock::now() + GameProcess::kTimeout;
    std::error_code error;
    while (reached && std::filesystem::file_size(path, error) < size && !error) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - GameProcess::Clock::now());
        pollfd written{notices, POLLIN, 0};
        char events[4096];
        reached = left.count() > 0 &&
                  poll(&written, 1, static_cast<int>(std::max<long long>(left.count(), 1))) > 0 &&
                  read(notices, events, sizeof events) > 0;
    }
    close(notices);
    return reached && !error;
}

TEST(HeadlessRun, ShowsTheFirstStateAndQuitsCleanlyOnSigterm) {
    const ScopedTempHome home;
    GameProcess game(GORVANE_BINARY_DIR, home.Path());
    ASSERT_TRUE(game.Started());

    ASSERT_TRUE(game.WaitFor("Game::PushState: Vantrel\n")) << game.Output();
    game.Signal(SIGTERM);
    const int status = game.Finish();
    const std::string& output = game.Output();

    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    const std::size_t pushed = output.find("Game::PushState: Vantrel\n");
    const std::size_t popped = output.find("Game::PopState: Vantrel\n");
    EXPECT_NE(popped, std::string::npos) << output;
    EXPECT_GT(popped, pushed) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
}

// With SDL's disk audio driver the mix is written to a file: once the menu is up, what is
// written holds the menu's music, not silence. The mix is read once the audio thread has written
// a second more of it.
TEST(HeadlessRun, TheMenuMusicReachesTheMix) {
    const ScopedTempHome home;
    const std::string mix = home.Path() + "/mix.raw";
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + mix});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitFor("Game::PushState: Menu\n")) << game.Output();
    std::error_code error;
    const auto before = std::filesystem::file_size(mix, error);
    ASSERT_FALSE(error) << game.Output();
    // A second of what the menu plays.
    ASSERT_TRUE(WaitForFileSize(mix, before + kSecondOfMix)) << game.Output();
    game.Signal(SIGTERM);
    game.Finish();

    std::ifstream in(mix, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), before) << game.Output();
    std::size_t loud = 0;
    for (std::size_t i = before; i < bytes.size(); ++i) {
        loud += bytes[i] != 0 ? 1 : 0;
    }
    EXPECT_GT(loud, (bytes.size() - before) / 10) << game.Output();
}

} // namespace
