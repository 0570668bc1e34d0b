// The content generator against the committed data/: run into a scratch folder, each file it
// writes must equal the committed one byte for byte, and each committed file under data/art
// but the hand-made fonts must be one it writes, so no picture or mesh is left over from an
// older generator. The FFmpeg encoders' files (MP3, AVI) are left out: their bytes follow
// FFmpeg's version, not ours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/package_fixture.h"

namespace {

namespace fs = std::filesystem;
using package_fixture::ReadFile;
using package_fixture::RunTool;
using package_fixture::ScratchFolder;
using package_fixture::ToolRun;
using ::testing::IsEmpty;

TEST(ContentGenerator, WritesWhatDataHolds) {
    const ScratchFolder scratch;
    const fs::path written = scratch / "data";
    const fs::path source = GORVANE_SOURCE_DIR;
    const fs::path committed = source / "data";
    const ToolRun run = RunTool(GORVANE_MAKE_CONTENT, {"--no-encoded", written.string(),
                                                       (source / "tools" / "content").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::set<std::string> names;
    std::vector<std::string> differing;
    for (const auto& entry : fs::recursive_directory_iterator(written)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string name = fs::relative(entry.path(), written).generic_string();
        names.insert(name);
        const fs::path kept = committed / name;
        if (!fs::exists(kept) || ReadFile(kept) != ReadFile(entry.path())) {
            differing.push_back(name);
        }
    }
    // Every kind the generator writes, so an early stop would not pass as a match.
    for (const char* file :
         {"art/textures/robot.png", "art/meshes/tank.x", "art/animations/animation_idle.txt",
          "sounds/music/filmleader.wav", "shaders/deferredlighting3.fxo", "art/ui/game_logo.png"}) {
        EXPECT_EQ(names.count(file), 1u) << file << " was not written";
    }
    EXPECT_THAT(differing, IsEmpty())
        << "data/ differs from what the generator writes: run tools/content/make_content.sh "
           "and commit its output with the change";

    std::vector<std::string> leftOver;
    for (const auto& entry : fs::recursive_directory_iterator(committed / "art")) {
        const std::string name = fs::relative(entry.path(), committed).generic_string();
        if (entry.is_regular_file() && name.rfind("art/fonts/", 0) != 0 && names.count(name) == 0) {
            leftOver.push_back(name);
        }
    }
    EXPECT_THAT(leftOver, IsEmpty()) << "committed but no longer generated";
}

} // namespace
