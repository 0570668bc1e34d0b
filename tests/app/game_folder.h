#pragma once
// A game folder of its own in a temporary home, for the runs that change the game's content:
// the game, its packages packed from a copy of data/ that the run may change first, its
// videos, and the empty levels folder, as the build writes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/scoped_temp_home.h"

namespace game_process {

// edit gets the copy of data/ (one folder per package) and the game folder (its videos are in
// assets/video) before the packages are packed. Returns the game folder.
inline std::string PackedGameFolder(
    const ScopedTempHome& home,
    const std::function<void(const std::filesystem::path& data, const std::filesystem::path& game)>&
        edit) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(GORVANE_SOURCE_DIR) / "data";
    const fs::path copy = fs::path(home.Path()) / "data";
    const fs::path game = fs::path(home.Path()) / "game";
    fs::create_directories(game / "assets" / "packages");
    fs::create_directories(game / "assets" / "levels");
    fs::copy(data, copy, fs::copy_options::recursive);
    fs::create_symlink(fs::path(GORVANE_BINARY_DIR) / "gorvane", game / "gorvane");
    fs::rename(copy / "video", game / "assets" / "video");
    edit(copy, game);
    for (const char* package : {"art", "levels", "particles", "shaders", "sounds"}) {
        const std::string command = std::string("'") + GORVANE_KZPACK + "' pack '" +
                                    (copy / package).string() + "' '" +
                                    (game / "assets" / "packages" / package).string() + ".kzp'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    return game.string();
}

} // namespace game_process
