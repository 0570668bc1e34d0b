// The include-order check, run over small fixture trees: it passes a tree whose includes
// run down the layers and fails one with a single include planted against the order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/fixture_tree.h"

namespace {

using Files = FixtureTree::Files;

// The layers and their links, as cmake/libraries.cmake writes them: city reaches content only
// through the libraries it links, and ui links nothing of the subsystems but graphics.
const char* const kLibraries = R"(# the layers
gorvane_library(gorvane_platform_system platform/system)
target_link_libraries(gorvane_platform_system PUBLIC Threads::Threads PRIVATE PkgConfig::SDL2)
gorvane_library(gorvane_platform_window platform/window)
target_link_libraries(gorvane_platform_window PUBLIC gorvane_platform_system)
gorvane_library(gorvane_platform_input platform/input)
target_link_libraries(gorvane_platform_input PUBLIC gorvane_platform_window)
gorvane_library(gorvane_platform_gfx platform/gfx)
target_link_libraries(gorvane_platform_gfx PUBLIC gorvane_platform_window PRIVATE stb)
gorvane_library(gorvane_core core)
target_link_libraries(gorvane_core PUBLIC gorvane_platform_system)
gorvane_library(gorvane_content content)
target_link_libraries(gorvane_content PUBLIC gorvane_core PRIVATE PkgConfig::LUA)
gorvane_library(gorvane_game game)
target_link_libraries(gorvane_game PUBLIC gorvane_content gorvane_platform_window)
gorvane_library(gorvane_graphics graphics)
target_link_libraries(gorvane_graphics PUBLIC gorvane_game
                      gorvane_platform_gfx)
gorvane_library(gorvane_player player)
target_link_libraries(gorvane_player PUBLIC gorvane_game gorvane_graphics)
gorvane_library(gorvane_city city)
# gorvane_player is named in this comment only
target_link_libraries(gorvane_city PUBLIC gorvane_graphics)
gorvane_library(gorvane_ui ui)
target_link_libraries(gorvane_ui PUBLIC gorvane_graphics)
gorvane_library(gorvane_editor editor)
target_link_libraries(gorvane_editor PUBLIC gorvane_graphics)
gorvane_library(gorvane_app app)
target_link_libraries(gorvane_app PUBLIC gorvane_city gorvane_player gorvane_ui gorvane_editor)
)";

// Includes that keep to the order, from the bottom to the top.
const Files kOrderedTree = {
    {"cmake/libraries.cmake", kLibraries},
    {"src/platform/system/clock.h", "#pragma once\n#include <cstdint>\n"},
    {"src/platform/window/window.h", "#pragma once\n#include \"platform/system/clock.h\"\n"},
    {"src/core/router.h", "#pragma once\n#include \"platform/system/clock.h\"\n"},
    {"src/content/package.cpp", "#include \"core/router.h\"\n#include \"content/package.h\"\n"},
    {"src/game/handler_id.h", "#include \"content/package.h\"\n"},
    {"src/graphics/renderer.cpp", "#include \"game/handler_id.h\"\n"},
    {"src/city/building.cpp", "#include \"graphics/graphics_process.h\"\n#include "
                              "\"platform/gfx/x.h\"\n#include \"content/p.h\"\n"},
    {"src/app/game.cpp", "#include \"city/building.h\"\n#include \"editor/editor.h\"\n"},
    {"src/main.cpp", "#include \"app/game.h\"\n"},
    {"tests/core/router_test.cpp", "#include \"core/router.h\"\n#include \"support/fix.h\"\n"},
};

// Several headers this tree includes, such as content/package.h and graphics/graphics_process.h,
// are never written into it. Passing therefore expects the check to judge each include by its path
// and by the folder of the including file, not by whether the header exists. Check gives the
// script's exit status, or -1 if the script did not exit normally.
TEST(CheckIncludes, PassesATreeWhoseIncludesRunDownTheLayers) {
    EXPECT_EQ(FixtureTree(kOrderedTree).Check("check-includes"), 0);
}

TEST(CheckIncludes, FailsOnOnePlantedUpwardInclude) {
    // Each case has a label for SCOPED_TRACE and one extra file, given as a path and its text,
    // which is appended to the ordered tree.
    struct Case {
        const char* what;
        std::pair<std::string, std::string> planted;
    };
    // The first eight break the order outright; the last three fail through the links instead. For
    // src/city/hit.cpp: city links only graphics, which reaches game, content, core and the
    // platform layers but never player, so player/struck.h fails although player is declared
    // before city. The comment line naming gorvane_player beside city's links must not count as a
    // link for that case to fail. ui reaches platform/window through graphics, never
    // platform/input.
    const Case cases[] = {
        {"core reaching content", {"src/core/object.h", "#include \"content/package.h\"\n"}},
        {"system reaching core",
         {"src/platform/system/thread.cpp", "#include \"core/router.h\"\n"}},
        {"a platform layer reaching game types",
         {"src/platform/gfx/device.h", "#include \"game/handler_id.h\"\n"}},
        {"content reaching the contracts",
         {"src/content/loader.cpp", "#include \"game/handler_id.h\"\n"}},
        {"a subsystem reaching the shell", {"src/ui/ui.cpp", "#include \"app/game.h\"\n"}},
        {"a subsystem reaching a later one",
         {"src/graphics/camera.cpp", "#include \"player/player.h\"\n"}},
        {"a core test reaching up", {"tests/core/odd_test.cpp", "#include \"graphics/r.h\"\n"}},
        {"a folder with no place in the order",
         {"src/newthing/a.cpp", "#include \"core/router.h\"\n"}},
        {"a subsystem reaching an earlier one it does not link",
         {"src/city/hit.cpp", "#include \"player/struck.h\"\n"}},
        {"a subsystem reaching a platform layer it does not link",
         {"src/ui/keys.cpp", "#include \"platform/input/keys.h\"\n"}},
        {"a test reaching past its folder's links",
         {"tests/ui/ui_test.cpp", "#include \"player/robot.h\"\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so the tree holds one planted file at a time and no
        // case carries into the next.
        Files files = kOrderedTree;
        files.push_back(c.planted);
        // Exactly 1 is expected. A 0 would mean the include slipped through, and -1 that the
        // script did not exit normally.
        EXPECT_EQ(FixtureTree(files).Check("check-includes"), 1);
    }
}

TEST(CheckIncludes, OtherFoldersIncludeOnlyTheRenderersPublicHeaders) {
    struct Case {
        const char* what;
        std::pair<std::string, std::string> planted;
        // The exit status the case must give: 1 for a refused include, 0 for one that is let
        // through.
        int status;
    };
    // Of the renderer's headers, only graphics_process.h and light.h pass from other folders.
    // gbuffer.h, render_scene.h and frame_renderer.h pass only from src/graphics and
    // tests/graphics, and city is refused them although it links graphics directly.
    const Case cases[] = {
        {"a subsystem reaching an internal",
         {"src/city/lamp.cpp", "#include \"graphics/gbuffer.h\"\n"},
         1},
        {"the shell reaching an internal",
         {"src/app/state.cpp", "#include \"graphics/render_scene.h\"\n"},
         1},
        {"another folder's test reaching an internal",
         {"tests/city/lamp_test.cpp", "#include \"graphics/frame_renderer.h\"\n"},
         1},
        {"the shell using the public face",
         {"src/app/state.cpp",
          "#include \"graphics/graphics_process.h\"\n#include \"graphics/light.h\"\n"},
         0},
        {"the renderer's own sources",
         {"src/graphics/frame.cpp", "#include \"graphics/gbuffer.h\"\n"},
         0},
        {"the renderer's own tests",
         {"tests/graphics/frame_test.cpp", "#include \"graphics/render_scene.h\"\n"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files = kOrderedTree;
        files.push_back(c.planted);
        EXPECT_EQ(FixtureTree(files).Check("check-includes"), c.status);
    }
}

// The allow-lists come from the links alone: a new link lets the include through, a link
// cycle fails the whole check, and without the libraries file nothing passes.
TEST(CheckIncludes, TheLinksOfTheLibrariesFileDecideWhatMayBeIncluded) {
    Files files = kOrderedTree;
    // This is the city-to-player include that the previous test expects to fail, so adding the
    // link alone is what turns it into a pass.
    files.push_back({"src/city/hit.cpp", "#include \"player/struck.h\"\n"});
    std::string linked = kLibraries;
    // This must match city's link line exactly. If kLibraries stops containing it, find returns
    // npos and replace throws std::out_of_range, failing the test.
    const std::string cityLinks = "gorvane_city PUBLIC gorvane_graphics)";
    linked.replace(linked.find(cityLinks), cityLinks.size(),
                   "gorvane_city PUBLIC gorvane_graphics gorvane_player)");
    // The libraries file is the first entry of kOrderedTree, so front() is the entry to rewrite.
    files.front().second = linked;
    EXPECT_EQ(FixtureTree(files).Check("check-includes"), 0);

    Files cycle = kOrderedTree;
    // game already reaches core through content, so linking core to game closes a loop. The whole
    // check then gives 1 although no include in the tree changed.
    cycle.front().second += "target_link_libraries(gorvane_core PUBLIC gorvane_game)\n";
    EXPECT_EQ(FixtureTree(cycle).Check("check-includes"), 1);

    // This copies every entry but the first, the libraries file. With no links to read, even the
    // ordered includes give status 1.
    Files missing(kOrderedTree.begin() + 1, kOrderedTree.end());
    EXPECT_EQ(FixtureTree(missing).Check("check-includes"), 1);
}

TEST(CheckIncludes, ThisRepositoryKeepsTheOrder) {
    // GORVANE_SOURCE_DIR must be a string literal, since it is also joined to the neighbouring
    // literals at compile time. Unlike Check, the output is not sent to /dev/null, so any
    // offending include shows in the test log.
    const std::string command =
        std::string(GORVANE_SOURCE_DIR) + "/scripts/check-includes '" GORVANE_SOURCE_DIR "'";
    // The raw status from std::system is compared with 0, so any failure of the script, however it
    // ends, fails the test.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
