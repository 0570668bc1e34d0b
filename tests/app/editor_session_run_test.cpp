// The level editor used as a designer would, in the built game, steered by its log lines: the
// menu opens it on a small level, a click selects a block (its move arrows, rotation rings and
// scaling bars drawn in turn, the hovered one picked out), the block is moved and turned by
// its handles, copied, pasted, the paste undone and pasted again, the copy moved aside and
// grouped with the block; the level is saved, loaded back with its group, kept on leaving the
// editor by Escape, and played from the menu in a second run. The game folder is the one the
// build writes: its assets/levels is where the level is saved and kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "app/scripted_player.h"
#include "support/scoped_temp_home.h"

namespace {

using game_process::GameProcess;
using game_process::InputScriptFile;
using game_process::ScriptedPlayer;
using game_process::TakeScreenshot;

struct Pixel {
    int x = 0;
    int y = 0;
};

// "LevelEditor: handles of <type> seen at (x, y): 0 (x, y) 1 (x, y) ..." after its prefix.
struct Handles {
    Pixel centre;
    std::vector<Pixel> points;
};

Handles ParseHandles(const std::string& line) {
    Handles handles;
    static const std::regex point(R"((\d+ )?\((-?\d+), (-?\d+)\))");
    bool first = true;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), point);
         it != std::sregex_iterator(); ++it) {
        const Pixel p{std::stoi((*it)[2]), std::stoi((*it)[3])};
        if (first) {
            handles.centre = p;
            first = false;
        } else {
            handles.points.push_back(p);
        }
    }
    return handles;
}

// How many pixels within `radius` of a point pass the test.
int CountNear(const ScreenshotImage& image, Pixel at, int radius,
              const std::function<bool(const Rgb&)>& test) {
    int count = 0;
    for (int y = at.y - radius; y <= at.y + radius; ++y) {
        for (int x = at.x - radius; x <= at.x + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) {
                continue;
            }
            const Rgb c = image.At((static_cast<float>(x) + 0.5f) / image.Width(),
                                   (static_cast<float>(y) + 0.5f) / image.Height());
            count += test(c) ? 1 : 0;
        }
    }
    return count;
}

bool Red(const Rgb& c) {
    return c.r > 180 && c.g < 110 && c.b < 110;
}
bool Green(const Rgb& c) {
    return c.g > 160 && c.r < 120 && c.b < 120;
}
bool Blue(const Rgb& c) {
    return c.b > 180 && c.r < 120 && c.g < 170;
}
bool Yellow(const Rgb& c) {
    return c.r > 180 && c.g > 180 && c.b < 100;
}

// The first number of "(x, y, z)" after a prefix.
float XAfter(const std::string& line, const std::string& prefix) {
    const std::size_t at = line.find(prefix);
    return at == std::string::npos ? 0.0f : std::stof(line.substr(at + prefix.size()));
}

// The text between two marks.
std::string Between(const std::string& line, const std::string& from, const std::string& to) {
    const std::size_t start = line.find(from);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = line.find(to, start + from.size());
    return line.substr(start + from.size(), end - start - from.size());
}

// Files the runs leave in the game folder, removed however the test ends.
class LevelFiles {
  public:
    explicit LevelFiles(std::vector<std::string> paths) : m_paths(std::move(paths)) {}
    ~LevelFiles() {
        for (const std::string& path : m_paths) {
            std::remove(path.c_str());
        }
    }
    LevelFiles(const LevelFiles&) = delete;
    LevelFiles& operator=(const LevelFiles&) = delete;

  private:
    std::vector<std::string> m_paths;
};

constexpr const char* kSessionLevel =
    R"(-- A small level for the editor's session: the ground, the robot,
-- and a block where the editor first looks, 40 past the robot towards the others.
local function Place(typeName, x, y, z)
    local object = LuaGameObject(CreateGameObject(typeName))
    if Valid(object:GetObject()) then
        object:SetPosition(x, y, z)
        object:FinalizeMore()
    end
end
Place("Ground", 0, -0.5, 0)
Place("InvisiblePlane", 0, 0, 0)
Place("Robot", 0, 6.75, 60)
Place("BuildingBlock", 0, 5, 20)
Place("BuildingBlock", -40, 5, -20)
Place("BuildingBlock", 40, 5, -20)
)";

TEST(EditorSessionRun, ADesignerEditsSavesLoadsAndPlaysALevel) {
    const ScopedTempHome home;
    // The session's level goes into the folder the build made (not made here: a run finds
    // the game folder as a player does).
    const std::string levels = std::string(GORVANE_BINARY_DIR) + "/assets/levels";
    ASSERT_TRUE(std::filesystem::is_directory(levels)) << "the build writes " << levels;
    const std::string name = "editor_session_" + std::to_string(getpid()) + ".lua";
    const std::string saved = "./assets/levels/level_temp.lua";
    const std::string kept = "./assets/levels/level_temp_temp.lua";
    const LevelFiles files(
        {levels + "/" + name, levels + "/level_temp.lua", levels + "/level_temp_temp.lua"});
    std::ofstream(levels + "/" + name) << kSessionLevel;

    const InputScriptFile keys(home.Path() + "/keys.txt");
    GameProcess game(GORVANE_BINARY_DIR, home.Path(),
                     {keys.Variable(), "GORVANE_LEVEL=./assets/levels/" + name});
    ASSERT_TRUE(game.Started());
    ScriptedPlayer out(game, keys);

    // The editor's button stands above PLAY, where the menu's focus starts.
    ASSERT_TRUE(out.Reach("Game::PushState: Menu\n")) << game.Output();
    ASSERT_TRUE(out.WaitForFocus() && out.MoveFocus("Up", "LevelEditorButton")) << game.Output();
    ASSERT_TRUE(out.Activate("Game::PushState: Level Editor\n")) << game.Output();
    const std::string opened = out.LineAfter("LevelEditorState: ./assets/levels/" + name + ": ");
    EXPECT_EQ(opened, "6 objects, 0 groups") << game.Output();
    const std::string camera = out.LineAfter("LevelEditorState: camera at ");
    std::smatch view;
    ASSERT_TRUE(std::regex_search(
        camera, view, std::regex(R"(in a (\d+)x(\d+) view at \((\d+), (\d+)\) of the window)")))
        << camera;
    // The log gives places in the view; the pointer and the pictures are the window's.
    const Pixel origin{std::stoi(view[3]), std::stoi(view[4])};
    const auto window = [origin](const Pixel& p) { return Pixel{p.x + origin.x, p.y + origin.y}; };
    const auto cursor = [&window](const Pixel& p) {
        const Pixel at = window(p);
        return "cursor " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
    };
    const Pixel middle{std::stoi(view[1]) / 2, std::stoi(view[2]) / 2};

    // Space hands the keys and the mouse from the free camera to the editor.
    keys.Send("0.5 tap Space\n");
    ASSERT_TRUE(out.Reach("LevelEditor: Switched to Editor input mode\n")) << game.Output();

    // The block the camera looks at is selected with a click; its move arrows show.
    keys.Send("0 " + cursor(middle) + "0.3 tap Mouse Left\n");
    const std::string selection = out.LineAfter("LevelEditor: selection: ");
    ASSERT_EQ(selection.rfind("BuildingBlock at (0.00, 5.00, 20.00)", 0), 0u) << game.Output();
    Handles arrows = ParseHandles(out.LineAfter("LevelEditor: handles of BuildingBlock seen at "));
    ASSERT_EQ(arrows.points.size(), 3u);

    std::size_t at = out.Position();
    // Each mode's handles in the axis colours where the editor says they are seen (the one
    // under the pointer, if any, in yellow).
    const auto expectHandles = [&](const Handles& handles, const std::string& mode) {
        ScreenshotImage picture;
        keys.Send("0.3 tap PrintScreen\n");
        ASSERT_TRUE(TakeScreenshot(game, &at, picture)) << game.Output();
        const auto shown = [&](u32 handle, bool (*colour)(const Rgb&)) {
            return CountNear(picture, window(handles.points[handle]), 12,
                             [colour](const Rgb& c) { return colour(c) || Yellow(c); });
        };
        EXPECT_GT(shown(0, Red), 0) << mode << ": x in red";
        EXPECT_GT(shown(1, Green), 0) << mode << ": y in green";
        EXPECT_GT(shown(2, Blue), 0) << mode << ": z in blue";
    };
    expectHandles(arrows, "move arrows");

    // Over the x arrow it turns yellow; a drag along it moves the block along x alone.
    // The drag's line, or "" when a step of it never came. The handle is found under the
    // pointer in the frame the button goes down.
    const auto drag = [&](const Pixel& from, int dx, int dy) -> std::string {
        keys.Send("0 " + cursor(from) + "0.3 down Mouse Left\n");
        if (!out.Reach("LevelEditor: dragging handle ")) {
            return "";
        }
        keys.Send("0.3 move " + std::to_string(dx) + " " + std::to_string(dy) + "\n");
        const std::string dragged = out.LineAfter("LevelEditor: dragged ");
        keys.Send("0.3 up Mouse Left\n");
        return out.Reach("LevelEditor: drag ends\n") ? dragged : "";
    };
    keys.Send("0 " + cursor(arrows.points[0]));
    ASSERT_TRUE(out.Reach("LevelEditor: handle 0 of BuildingBlock under the pointer\n"))
        << game.Output();
    {
        ScreenshotImage hovered;
        at = out.Position();
        keys.Send("0.3 tap PrintScreen\n");
        ASSERT_TRUE(TakeScreenshot(game, &at, hovered)) << game.Output();
        EXPECT_GT(CountNear(hovered, window(arrows.points[0]), 12, Yellow), 0)
            << "the hovered arrow";
    }
    const std::string moved = drag(arrows.points[0], 60, 0);
    ASSERT_FALSE(moved.empty()) << game.Output();
    const float movedX = XAfter(moved, "BuildingBlock at (");
    EXPECT_GE(std::abs(movedX), 1.0f) << moved;
    EXPECT_NE(moved.find(", 5.00, 20.00) turned ("), std::string::npos) << moved;
    const std::string turnedBefore = Between(moved, " turned ", " scaled");

    // E: the rotation rings; a drag on one turns the block where it stands.
    keys.Send("0.3 tap E\n");
    ASSERT_TRUE(out.Reach("LevelEditor: Switched to object rotation mode\n")) << game.Output();
    const Handles rings =
        ParseHandles(out.LineAfter("LevelEditor: handles of BuildingBlock seen at "));
    ASSERT_EQ(rings.points.size(), 3u);
    at = out.Position();
    expectHandles(rings, "rotation rings");
    const std::string turned = drag(rings.points[1], 60, 0);
    ASSERT_FALSE(turned.empty()) << game.Output();
    EXPECT_FLOAT_EQ(XAfter(turned, "BuildingBlock at ("), movedX) << turned;
    EXPECT_NE(Between(turned, " turned ", " scaled"), turnedBefore) << turned;

    // R: the scaling bars and the corner that scales every axis.
    keys.Send("0.3 tap R\n");
    ASSERT_TRUE(out.Reach("LevelEditor: Switched to object scaling mode\n")) << game.Output();
    const Handles bars =
        ParseHandles(out.LineAfter("LevelEditor: handles of BuildingBlock seen at "));
    ASSERT_EQ(bars.points.size(), 4u);
    at = out.Position();
    expectHandles(bars, "scaling bars");

    // Copy, paste, undo the paste and paste again, Ctrl held throughout.
    keys.Send("0.3 down Left Ctrl\n1 tap C\n");
    ASSERT_TRUE(out.Reach("Copied 1 objects to clipboard.\n")) << game.Output();
    keys.Send("0.3 tap V\n");
    ASSERT_TRUE(out.Reach("Pasted 1 objects from clipboard.\n")) << game.Output();
    keys.Send("0.3 tap Z\n");
    ASSERT_TRUE(out.Reach("LevelEditor: undid the create of 1 objects\n")) << game.Output();
    keys.Send("0.3 tap V\n");
    ASSERT_TRUE(out.Reach("Pasted 1 objects from clipboard.\n")) << game.Output();
    keys.Send("0.3 up Left Ctrl\n");
    const Handles copy =
        ParseHandles(out.LineAfter("LevelEditor: handles of BuildingBlock seen at "));

    // The copy is moved back the other way, then grouped with the block by a Ctrl click.
    keys.Send("0.3 tap W\n");
    const Handles copyArrows =
        ParseHandles(out.LineAfter("LevelEditor: handles of BuildingBlock seen at "));
    ASSERT_EQ(copyArrows.points.size(), 3u);
    const std::string copyMoved = drag(copyArrows.points[0], -60, 0);
    ASSERT_FALSE(copyMoved.empty()) << game.Output();
    EXPECT_NE(XAfter(copyMoved, "BuildingBlock at ("), movedX) << copyMoved;
    keys.Send("0.3 down Left Ctrl\n1 " + cursor(copy.centre) + "0.3 tap Mouse Left\n");
    const std::string both = out.LineAfter("LevelEditor: selection: ");
    EXPECT_NE(both.find(", BuildingBlock at "), std::string::npos) << both;
    keys.Send("0.3 tap G\n");
    ASSERT_TRUE(out.Reach("LevelEditor: grouped 2 objects\n")) << game.Output();
    EXPECT_EQ(out.LineAfter("LevelEditor: selection: ").rfind("Group at (", 0), 0u);

    // Saved, and loaded back: the group comes back with its two members.
    keys.Send("0.3 tap S\n");
    ASSERT_TRUE(out.Reach("LevelEditor: Saved: " + saved + "\n")) << game.Output();
    keys.Send("0.3 tap O\n0.3 up Left Ctrl\n");
    ASSERT_TRUE(out.Reach("Game::PushState: Level Editor\n")) << game.Output();
    EXPECT_EQ(out.LineAfter("LevelEditorState: " + saved + ": "), "8 objects, 1 groups")
        << game.Output();
    // Escape twice leaves for the menu, the level as it stands kept in its _temp copy.
    keys.Send("0.5 tap Escape\n");
    ASSERT_TRUE(out.Reach("LevelEditor: Leave the editor?")) << game.Output();
    keys.Send("0.3 tap Escape\n");
    ASSERT_TRUE(
        out.Reach("LevelEditor: Back to the menu; the level as it stood is kept in " + kept + "\n"))
        << game.Output();
    ASSERT_TRUE(out.Reach("Game::PushState: Menu\n")) << game.Output();
    EXPECT_TRUE(std::filesystem::exists(levels + "/level_temp_temp.lua"));
    EXPECT_EQ(game.Output().find("Save failed"), std::string::npos) << game.Output();
    ASSERT_TRUE(out.WaitForFocus()) << game.Output();
    game.Signal(SIGTERM);
    game_process::ExpectACleanExit(game.Finish(), game.Output());

    // The saved level played from the menu: PLAY, then the feature film, which the run
    // points at the saved level.
    const InputScriptFile playKeys(home.Path() + "/play_keys.txt");
    GameProcess play(GORVANE_BINARY_DIR, home.Path(),
                     {playKeys.Variable(), "GORVANE_LEVEL=" + saved});
    ASSERT_TRUE(play.Started());
    ScriptedPlayer played(play, playKeys);
    ASSERT_TRUE(played.Reach("Game::PushState: Menu\n")) << play.Output();
    ASSERT_TRUE(played.StartLevel()) << play.Output();
    EXPECT_EQ(played.LineAfter(""), saved) << play.Output();
    std::size_t playAt = played.Position();
    ScreenshotImage picture;
    playKeys.Send("2 tap PrintScreen\n");
    ASSERT_TRUE(TakeScreenshot(play, &playAt, picture)) << play.Output();
    // The saved level holds a few objects, and the opening flight starts over its bare
    // ground: a lit, drawn frame, with fewer colours than a city street.
    EXPECT_GT(picture.LitFraction(), 0.5f) << "the saved level in play";
    EXPECT_GT(picture.DistinctColours(), 32) << "the saved level in play";
    play.Signal(SIGTERM);
    game_process::ExpectACleanExit(play.Finish(), play.Output());
}

} // namespace
