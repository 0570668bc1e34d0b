/*
 * Tests for LuaHandler, the object that owns numbered Lua states and runs scripts from the levels
 * and particles packages. LuaHandlerTest extends the shared LuaTest fixture with three helpers: it
 * creates states by message, builds fresh packages in a scratch folder, and captures stdout. Each
 * test either sends messages through Send or calls the handler directly. It then checks the
 * current and surviving state ids, the replies the asker collected, the globals left in the
 * current state, and the error lines printed.
 */
#include "content/lua_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>

#include "content/file_package.h"
#include "content/lua_test_fixture.h"
#include "core/asset_paths.h"
#include "core/game_object.h"
#include "support/broken_file.h"
#include "support/package_fixture.h"

namespace {

using lua_test::ErrorLines;
using lua_test::LuaTest;
using package_fixture::MakePackage;
using package_fixture::ScratchFolder;

class LuaHandlerTest : public LuaTest {
  protected:
    // Sends the create message and returns the last state id the asker collected. If nothing
    // arrived it returns 0xFFFFFFFF, which no test expects, so a missing reply fails the
    // comparison instead of reading an empty vector.
    u32 CreateByMessage() {
        Send(BaseMessage(MSG_SCRIPTING_CREATE_LUA_STATE));
        return m_asker.m_stateIds.empty() ? 0xFFFFFFFFu : m_asker.m_stateIds.back();
    }

    // Points the handler at fresh levels and particles packages holding these scripts.
    void UsePackages(const std::map<std::string, std::string>& levels,
                     const std::map<std::string, std::string>& particles = {}) {
        // The counter makes each call's package names distinct (levels0/particles0, then
        // levels1/particles1). A later call therefore never writes over a package an earlier call
        // built in the same folder.
        const std::string tag = std::to_string(m_packageCount++);
        m_handler.SetPackagePaths(
            MakePackage(m_folder.Path(), "levels" + tag, levels).string(),
            MakePackage(m_folder.Path(), "particles" + tag, particles).string());
    }

    // Uses googletest's internal stdout capture. Everything the action prints between the two
    // calls is returned as one string.
    std::string Capture(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    // The folder holds every package built by UsePackages for the whole test, and m_packageCount
    // supplies their tags.
    ScratchFolder m_folder;
    int m_packageCount = 0;
};

// State ids are handed out from 1 upward, and state 0 is current until something switches.
TEST_F(LuaHandlerTest, StatesAreCreatedSwitchedAndDeletedByMessage) {
    EXPECT_EQ(m_handler.CurrentStateId(), 0u);
    EXPECT_EQ(CreateByMessage(), 1u);
    // The reply carrying the new id is sent from the handler's own id.
    EXPECT_EQ(m_asker.m_received.back().fromId, LuaHandler::kHandlerId);
    EXPECT_EQ(m_handler.CurrentStateId(), 0u) << "creating does not switch";

    Send(Message<u32>(MSG_SCRIPTING_SWITCH_LUA_STATE, 1));
    EXPECT_EQ(m_handler.CurrentStateId(), 1u);
    RunClean("inOne = true");

    Send(Message<u32>(MSG_SCRIPTING_SWITCH_LUA_STATE, 9));
    EXPECT_EQ(m_handler.CurrentStateId(), 1u) << "an id never created keeps the current state";

    Send(Message<u32>(MSG_SCRIPTING_DELETE_LUA_STATE, 1));
    // Deleting the current state falls back to state 0.
    EXPECT_EQ(m_handler.CurrentStateId(), 0u);
    EXPECT_FALSE(m_handler.HasState(1));
    // String gives "<nil>" for an unset global, so state 0 has no inOne.
    EXPECT_EQ(String("inOne"), "<nil>") << "state 0 never saw state 1's globals";

    // After 1 was deleted, the next id is 2, not 1 again.
    EXPECT_EQ(CreateByMessage(), 2u) << "ids are never reused";
}

TEST_F(LuaHandlerTest, StateZeroAndUnknownIdsAreNotDeleted) {
    const u32 second = m_handler.CreateState();
    m_handler.SwitchState(second);
    RunClean("kept = 1");

    // Neither deleting state 0 nor deleting an id that never existed removes or switches anything.
    m_handler.DeleteState(0);
    m_handler.DeleteState(77);
    EXPECT_TRUE(m_handler.HasState(0));
    EXPECT_EQ(m_handler.CurrentStateId(), second) << "an ignored deletion does not switch";
    EXPECT_EQ(Number("kept"), 1.0);

    m_handler.DeleteState(second);
    EXPECT_EQ(m_handler.CurrentStateId(), 0u);
    RunClean("stillWorks = 2");
    EXPECT_EQ(Number("stillWorks"), 2.0);
}

TEST_F(LuaHandlerTest, AStateDeletedWhileItsScriptRunsIsClosedAfterwards) {
    const u32 level = m_handler.CreateState();
    m_handler.SwitchState(level);
    // onCreate runs when the script calls CreateGameObject. At that point the delete message for
    // the running state arrives while its script is still mid-chunk.
    m_state.onCreate = [&] {
        Message<u32> remove(MSG_SCRIPTING_DELETE_LUA_STATE, level);
        m_asker.SendMessage(&remove, LuaHandler::kHandlerId);
    };
    // The script goes on in its own state after the deletion; closing it under the
    // running script would crash.
    RunClean("local o = CreateGameObject('Tank')\n"
             "local t = {} for i = 1, 100 do t[i] = tostring(i) end\n"
             "after = #t");
    // Once the script returns, the deleted state is gone and the handler is back on state 0.
    EXPECT_FALSE(m_handler.HasState(level));
    EXPECT_EQ(m_handler.CurrentStateId(), 0u);
    // The one CreateGameObject call was recorded as a single request.
    EXPECT_EQ(m_state.m_requests.size(), 1u);
}

TEST_F(LuaHandlerTest, ASyntaxErrorIsReportedOnceAndTheFixedScriptLoadsLater) {
    const std::string path = "./assets/levels/level.lua";
    UsePackages({{"level.lua", "ran = true\nx = = 1\n"}});
    std::string output =
        Capture([&] { Send(Message<std::string>(MSG_SCRIPTING_LOAD_SCRIPT, path)); });
    ASSERT_EQ(ErrorLines(output).size(), 1u) << output;
    EXPECT_NE(ErrorLines(output)[0].find("level.lua\"]:2:"), std::string::npos) << output;
    EXPECT_FALSE(m_handler.IsLoaded(path));

    // Running a path that failed to load prints nothing and executes nothing.
    output = Capture([&] { Send(Message<std::string>(MSG_SCRIPTING_RUN_SCRIPT, path)); });
    EXPECT_TRUE(ErrorLines(output).empty()) << "a path that is not loaded runs nothing";
    EXPECT_EQ(String("ran"), "<nil>");

    // A new package holds the fixed script under the same path, so the next load reads it.
    UsePackages({{"level.lua", "ran = (ran or 0) + 1\n"}});
    output = Capture([&] {
        Send(Message<std::string>(MSG_SCRIPTING_LOAD_SCRIPT, path));
        Send(Message<std::string>(MSG_SCRIPTING_RUN_SCRIPT, path));
        Send(Message<std::string>(MSG_SCRIPTING_LOAD_SCRIPT, path));
        Send(Message<std::string>(MSG_SCRIPTING_RUN_SCRIPT, path));
    });
    EXPECT_TRUE(ErrorLines(output).empty()) << output;
    EXPECT_TRUE(m_handler.IsLoaded(path));
    // Each run adds 1 to ran, so 2 means both runs executed the chunk and the second load added no
    // run.
    EXPECT_EQ(Number("ran"), 2.0) << "loaded once, run twice";
}

TEST_F(LuaHandlerTest, DoScriptTakesParticleScriptsFromTheParticlesPackage) {
    UsePackages({{"nuke.lua", "from = 'levels'"}, {"menu_level.lua", "from = 'menu'"}},
                {{"nuke.lua", "from = 'particles'"}});
    // Particles paths read the particles package and levels paths read the levels package. The
    // third path differs only in letter case from menu_level.lua and still finds it.
    const std::pair<std::string, std::string> cases[] = {
        {"./assets/particles/nuke.lua", "particles"},
        {"./assets/levels/nuke.lua", "levels"},
        {"./Assets/Levels/MENU_LEVEL.LUA", "menu"},
    };
    for (const auto& [path, expected] : cases) {
        const std::string output =
            Capture([&] { Send(Message<std::string>(MSG_SCRIPTING_DO_SCRIPT, path)); });
        EXPECT_EQ(String("from"), expected) << path;
        std::ostringstream header;
        // DoScript first prints the path and the address of the current lua_State, so this header
        // must start the output.
        header << path << " : " << static_cast<const void*>(L()) << '\n';
        EXPECT_EQ(output.rfind(header.str(), 0), 0u) << output;
        lua_getglobal(L(), path.c_str());
        EXPECT_TRUE(lua_isfunction(L(), -1)) << "the chunk is kept under its path";
        lua_pop(L(), 1);
    }

    // A missing file prints no LUA ERROR line; the only message comes from the package and names
    // FilePackage.
    const std::string output = Capture([&] { m_handler.DoScript("./assets/levels/missing.lua"); });
    EXPECT_TRUE(ErrorLines(output).empty()) << "the package reports a missing file itself";
    EXPECT_NE(output.find("FilePackage"), std::string::npos) << output;
}

// A level script of nothing (no bytes, or blanks alone) or a folder where it should be would
// build a level of nothing: it is named in one line, not run, and the asker hears that it
// cannot be read, as for a script that is not there. A script of a comment is a script.
TEST_F(LuaHandlerTest, AnEmptyScriptOrAFolderIsNamedAndCountsAsUnreadable) {
    // A real directory ending in .lua, passed by its full path rather than through a package.
    const std::string folder = (m_folder.Path() / "folder.lua").string();
    std::filesystem::create_directory(folder);
    UsePackages({{"empty.lua", ""}, {"blank.lua", " \n\t\r\n"}, {"comment.lua", "-- later\n"}});
    const struct {
        std::string path;
        const char* line; // empty: the script runs
    } cases[] = {
        {"./assets/levels/empty.lua",
         "./assets/levels/empty.lua: the script is empty; it is not run\n"},
        {"./assets/levels/blank.lua",
         "./assets/levels/blank.lua: the script is empty (blanks only); it is not run\n"},
        {folder, ": a folder, not a file; nothing is read from it\n"},
        {"./assets/levels/comment.lua", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case gets a fresh state, so a state stopped by an earlier case cannot hide this
        // case's result.
        const u32 id = m_handler.CreateState();
        m_handler.SwitchState(id);
        // Cleared so that only this case's replies are inspected.
        m_asker.m_received.clear();
        const std::string output =
            Capture([&] { Send(Message<std::string>(MSG_SCRIPTING_DO_SCRIPT, c.path)); });
        const bool unreadable = !m_asker.m_received.empty() &&
                                m_asker.m_received.back().type == MSG_SCRIPTING_SCRIPT_UNREADABLE;
        // The first line is DoScript's own header.
        const std::string said = output.substr(output.find('\n') + 1);
        if (*c.line == '\0') {
            EXPECT_FALSE(unreadable);
            EXPECT_EQ(said, "");
            EXPECT_FALSE(m_handler.IsStopped(id));
        } else {
            EXPECT_TRUE(unreadable);
            EXPECT_NE(said.find(c.line), std::string::npos) << said;
            // Exactly one newline means the message was printed once and nothing else followed.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_TRUE(m_handler.IsStopped(id));
        }
        // Returns to state 0 so the next case starts from the fallback state.
        m_handler.SwitchState(0);
    }
}

// The story level's script and the nuke's particle script, broken either way, are each named
// by one error line; the state the level or the particle process goes on calling every frame
// runs nothing more.
TEST_F(LuaHandlerTest, TheGamesOwnScriptsBrokenEitherWayAreNamedOnce) {
    using broken_file::Break;
    // below locates the game file that BrokenGameFile damages, path is the path the game loads it
    // by, and particle chooses which package receives it.
    const struct {
        const char* below;
        const char* path;
        bool particle;
    } scripts[] = {
        {"levels/ubergold.lua", asset_path::kDefaultLevel, false},
        {"particles/nuke.lua", asset_path::kNukeParticleScript, true},
    };
    for (const auto& script : scripts) {
        for (const Break how : {Break::Third, Break::Random}) {
            SCOPED_TRACE(std::string(script.below) + " " + broken_file::Name(how));
            const std::string bytes = broken_file::BrokenGameFile(script.below, how);
            ASSERT_FALSE(bytes.empty());
            // The name the script is stored under inside its package.
            const std::string name = FilePackage::SplitPath(script.path);
            if (script.particle) {
                UsePackages({}, {{name, bytes}});
            } else {
                UsePackages({{name, bytes}});
            }
            const u32 id = m_handler.CreateState();
            m_handler.SwitchState(id);
            // Mimics the game's use of the state: one DoScript, one Initialize, then three Update
            // frames. Across all five calls only one error line may appear.
            const std::string output = Capture([&] {
                m_handler.DoScript(script.path);
                m_handler.CallFunctionVector("Initialize", Vector(1.0f, 2.0f, 3.0f));
                for (int frame = 0; frame < 3; ++frame) {
                    m_handler.CallFunctionFloat("Update", 0.1f);
                }
            });
            const std::vector<std::string> errors = ErrorLines(output);
            ASSERT_EQ(errors.size(), 1u) << output;
            // The error names the script's own path as its chunk name, followed by the position.
            EXPECT_NE(errors[0].find(std::string(script.path) + "\"]:"), std::string::npos)
                << errors[0];
            EXPECT_TRUE(m_handler.IsStopped(id));
            m_handler.SwitchState(0);
        }
    }
}

TEST_F(LuaHandlerTest, ErrorsAreReportedAndLeaveTheStateUsable) {
    EXPECT_NE(RunFailing("NoSuchFunction()").find("attempt to call global 'NoSuchFunction'"),
              std::string::npos);
    EXPECT_NE(RunFailing("error('boom')").find("LUA ERROR: [string \"test\"]:1: boom"),
              std::string::npos);
    // Errors Lua gives no place are named by their script.
    EXPECT_EQ(RunFailing("error({})"), "LUA ERROR: test: (error object is a table, not a string)");
    EXPECT_EQ(RunFailing("error(nil)"), "LUA ERROR: test: (error object is a nil, not a string)");
    EXPECT_EQ(RunFailing("error('no place', 0)"), "LUA ERROR: test: no place");
    // f is passed to gsub as its replacement, so every call recurses through C until Lua's C stack
    // limit is reached.
    EXPECT_EQ(RunFailing("local function f() return string.gsub('a', 'a', f) end f()"),
              "LUA ERROR: test: C stack overflow");

    const std::string output =
        Capture([&] { Send(Message<std::string>(MSG_SCRIPTING_CALL_FUNCTION, "Missing")); });
    // Calling a function that does not exist by message is reported once, as a call of nil.
    ASSERT_EQ(ErrorLines(output).size(), 1u) << output;
    EXPECT_NE(output.find("attempt to call a nil value"), std::string::npos) << output;

    // Failed runs and calls leave no values behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L()), 0) << "nothing is left on the stack";
    RunClean("afterwards = 3");
    EXPECT_EQ(Number("afterwards"), 3.0);
}

TEST_F(LuaHandlerTest, FunctionsAreCalledWithTheirArguments) {
    RunClean("calls = 0\n"
             "function Plain() calls = calls + 1 end\n"
             "function Float(f) got = f end\n"
             "function Vec(x, y, z) sum = x * 100 + y * 10 + z end\n"
             "function Obj(o) object = o; valid = Valid(o) end\n"
             "function Many() return 1, 2, 3 end\n");
    GameObject object("Tank");
    Send(Message<std::string>(MSG_SCRIPTING_CALL_FUNCTION, "Plain"));
    Send(Message<std::pair<std::string, float>>(MSG_SCRIPTING_CALL_FUNCTION_FLOAT_ARG,
                                                {"Float", 2.5f}));
    Send(Message<std::pair<std::string, Vector>>(MSG_SCRIPTING_CALL_FUNCTION_VECTOR_ARG,
                                                 {"Vec", Vector(1, 2, 3)}));
    Send(Message<std::pair<std::string, GameObject*>>(MSG_SCRIPTING_CALL_FUNCTION_GAME_OBJECT_ARG,
                                                      {"Obj", &object}));
    Send(Message<std::string>(MSG_SCRIPTING_CALL_FUNCTION, "Many"));
    // A payload of another type is not a call.
    Send(Message<float>(MSG_SCRIPTING_CALL_FUNCTION, 1.0f));

    EXPECT_EQ(Number("calls"), 1.0);
    EXPECT_EQ(Number("got"), 2.5);
    // The vector components arrive as x, y, z in order: 1*100 + 2*10 + 3 = 123.
    EXPECT_EQ(Number("sum"), 123.0);
    // The Lua value holds the object's address, and Valid accepts it.
    EXPECT_EQ(Pointer("object"), &object);
    EXPECT_TRUE(Boolean("valid"));
    // All three values returned by Many are popped.
    EXPECT_EQ(lua_gettop(L()), 0) << "results are dropped";
}

TEST_F(LuaHandlerTest, TheLibrariesAreThoseScriptsUse) {
    // Base, table, string and math are opened, while io and os are absent.
    RunClean(
        "has = { base = type(print) == 'function', table = type(table.insert) == 'function',\n"
        "  string = type(string.format) == 'function', math = type(math.floor) == 'function',\n"
        "  io = io ~= nil, os = os ~= nil }\n"
        "ok = has.base and has.table and has.string and has.math and not has.io and not has.os");
    EXPECT_TRUE(Boolean("ok"));
}

TEST(LuaHandlerInstance, IsTheLiveHandler) {
    {
        LuaHandler handler;
        // While a handler exists, Instance returns it and Owner maps its state back to it; after
        // it is destroyed, Instance is null.
        EXPECT_EQ(LuaHandler::Instance(), &handler);
        EXPECT_EQ(LuaHandler::Owner(handler.CurrentState()), &handler);
        EXPECT_EQ(handler.router, nullptr) << "unbound until the Game binds it";
    }
    EXPECT_EQ(LuaHandler::Instance(), nullptr);
}

} // namespace
