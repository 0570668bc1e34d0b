// What a script cannot do: read or run a file, run precompiled code, or run without bound in
// instructions, time or memory. A level shared by another player runs in these states.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "content/lua_sandbox.h"
#include "content/lua_test_fixture.h"
#include "support/package_fixture.h"

namespace {

using lua_test::ErrorLines;
using lua_test::LuaTest;

class LuaSandboxTest : public LuaTest {
  protected:
    // A state of its own, as a level's script gets, under small budgets.
    u32 LevelState(u64 instructions = 2'000'000, std::size_t memory = std::size_t{16} << 20,
                   double seconds = 30.0) {
        lua_sandbox::Limits limits;
        limits.instructions = instructions;
        limits.memory = memory;
        limits.seconds = seconds;
        m_handler.SetLimits(limits);
        const u32 id = m_handler.CreateState();
        m_handler.SwitchState(id);
        return id;
    }

    std::string Capture(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    // A state of its own that stops as the game closes, whose CreateGameObject closes the game.
    void StateClosedByItsFirstObject() {
        lua_sandbox::Limits limits;
        limits.instructions = 1'000'000'000'000;
        limits.quit = &m_quit;
        m_handler.SetLimits(limits);
        m_handler.SwitchState(m_handler.CreateState());
        m_state.onCreate = [this] { m_quit = true; };
    }

    // The chunk's error lines (each run expects exactly one).
    std::string OnlyError(const std::string& chunk) {
        const std::vector<std::string> errors = ErrorLines(Run(chunk));
        EXPECT_EQ(errors.size(), 1u) << chunk;
        return errors.empty() ? std::string() : errors[0];
    }

    std::atomic<bool> m_quit{false};
};

TEST_F(LuaSandboxTest, NoScriptReadsOrRunsAFile) {
    LevelState();
    RunClean("gone = { dofile = dofile, loadfile = loadfile, load = load, require = require,\n"
             "  newproxy = newproxy, io = io, os = os, package = package, debug = debug }\n"
             "count = 0 for _ in pairs(gone) do count = count + 1 end\n"
             "text = loadstring('return 6 * 7')()");
    EXPECT_EQ(Number("count"), 0.0) << "no file loader, library or finaliser is there";
    EXPECT_EQ(Number("text"), 42.0) << "text still compiles";
    // Reaching a loader by another name fails alike.
    for (const char* escape : {"dofile('/etc/passwd')", "loadfile('/etc/passwd')()",
                               "_G['load'](function() return nil end)",
                               "getfenv(0).dofile('/etc/passwd')", "require('os')"}) {
        SCOPED_TRACE(escape);
        EXPECT_NE(OnlyError(escape).find("attempt to call"), std::string::npos);
    }
}

TEST_F(LuaSandboxTest, PrecompiledChunksAreNeverRun) {
    LevelState();
    // loadstring refuses the bytes string.dump makes, with its usual nil and message.
    RunClean("local bytes = string.dump(function() return 1 end)\n"
             "compiled, why = loadstring(bytes)");
    EXPECT_EQ(String("compiled"), "<nil>");
    EXPECT_NE(String("why").find("precompiled"), std::string::npos);

    // The host refuses them as scripts too, from text or from a package.
    lua_State* const L = m_handler.CurrentState();
    luaL_loadstring(L, "ran = true");
    std::string bytes;
    lua_dump(
        L,
        [](lua_State*, const void* p, std::size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &bytes);
    lua_pop(L, 1);
    ASSERT_EQ(bytes.rfind(LUA_SIGNATURE, 0), 0u);
    EXPECT_EQ(OnlyError(bytes), "LUA ERROR: test: precompiled chunks are not run");
    // The chunk that did not compile stopped its state: the next script gets one of its own.
    LevelState();
    package_fixture::ScratchFolder folder;
    m_handler.SetPackagePaths(
        package_fixture::MakePackage(folder.Path(), "levels", {{"shared.lua", bytes}}).string(),
        package_fixture::MakePackage(folder.Path(), "particles", {}).string());
    testing::internal::CaptureStdout();
    m_handler.DoScript("./assets/levels/shared.lua");
    const std::vector<std::string> errors = ErrorLines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("shared.lua: precompiled"), std::string::npos) << errors[0];
    EXPECT_EQ(String("ran"), "<nil>");
}

// A runaway call ends with one error line naming where it ran, even one that catches the
// error; its state then runs nothing more, while state 0 (every deletion's fallback) goes on.
TEST_F(LuaSandboxTest, ARunawayCallEndsOnceAndStopsItsState) {
    const std::string cases[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "local co = coroutine.wrap(function() while true do end end) co()",
        "local function f() return f() end f()",
        "while true do xpcall(function() while true do end end, function() while true do end end)"
        " end",
    };
    for (const std::string& chunk : cases) {
        SCOPED_TRACE(chunk);
        const u32 id = LevelState();
        const std::string error = OnlyError("function Update() ran = true end\n" + chunk);
        EXPECT_NE(error.find("[string \"test\"]:"), std::string::npos) << error;
        EXPECT_NE(error.find("instruction budget of 2000000 spent"), std::string::npos) << error;
        EXPECT_TRUE(m_handler.IsStopped(id));
        const std::string later = Capture([&] { m_handler.CallFunction("Update"); });
        EXPECT_TRUE(later.empty()) << later;
        EXPECT_EQ(String("ran"), "<nil>");
    }
    // The budget is per call: many calls that each stay inside it all run.
    LevelState();
    RunClean("calls = 0 function Step() for i = 1, 500000 do end calls = calls + 1 end");
    for (int i = 0; i < 10; ++i) {
        m_handler.CallFunction("Step");
    }
    EXPECT_EQ(Number("calls"), 10.0);

    m_handler.SwitchState(0);
    EXPECT_FALSE(m_handler.IsStopped(0));
    RunClean("afterwards = 1");
    EXPECT_EQ(Number("afterwards"), 1.0);
}

TEST_F(LuaSandboxTest, AStateHoldsNoMoreThanItsMemory) {
    const char* const cases[] = {
        "local t = {} while true do t[#t + 1] = {1, 2, 3, 4, 5, 6, 7, 8} end",
        "local s = 'x' while true do s = s .. s end",
        "local t = {} for i = 1, 1e9 do t[i] = i end",
    };
    for (const char* chunk : cases) {
        SCOPED_TRACE(chunk);
        const u32 id = LevelState(1'000'000'000);
        EXPECT_EQ(OnlyError(chunk), "LUA ERROR: test: memory budget of 16 MB spent");
        EXPECT_TRUE(m_handler.IsStopped(id));
        EXPECT_LE(lua_sandbox::MemoryUsed(m_handler.CurrentState()), std::size_t{17} << 20);
    }
    // A string too large to fit is refused before it is built; an empty one repeated any
    // number of times is empty at once.
    LevelState();
    EXPECT_NE(OnlyError("x = ('x'):rep(2^40)").find("would not fit"), std::string::npos);
    LevelState();
    RunClean("empty = ('') :rep(1e15) .. 'end'");
    EXPECT_EQ(String("empty"), "end");
}

// Library calls that each take long are held by the time budget, and pattern matching that
// could run for ages is refused at once.
TEST_F(LuaSandboxTest, SlowLibraryCallsAndCostlyPatternsEnd) {
    LevelState(1'000'000'000, std::size_t{256} << 20, 0.2);
    const std::string slow =
        OnlyError("local s = ('x'):rep(1e6) while true do local t = s:upper() end");
    EXPECT_NE(slow.find("time budget"), std::string::npos) << slow;

    LevelState();
    for (const char* chunk :
         {"('a'):rep(20000):find('.-.-.-b')", "string.gsub(('a'):rep(5000), '(a*)*b', '')",
          "string.match('', ('a?'):rep(2000))"}) {
        SCOPED_TRACE(chunk);
        EXPECT_NE(OnlyError(chunk).find("pattern too costly"), std::string::npos);
    }
    RunClean("a, b = string.match('12,34', '(%d+),(%d+)')\n"
             "found = ('a'):rep(20000):find('ab', 1, true)\n"
             "words = 0 for w in string.gmatch('one two three', '%a+') do words = words + 1 end");
    EXPECT_EQ(String("a"), "12");
    EXPECT_EQ(String("found"), "<nil>");
    EXPECT_EQ(Number("words"), 3.0);
}

// The window closing or a signal (which only set the game's quit flag, from any thread)
// ends a running script at its next step, even one that holds the frame's thread.
TEST_F(LuaSandboxTest, TheGamesQuitFlagEndsARunningScript) {
    StateClosedByItsFirstObject();
    const std::string error = OnlyError("CreateGameObject('Tank') while true do end");
    EXPECT_NE(error.find("stopped: the game is closing"), std::string::npos) << error;
}

// A loop around one library call does only a few instructions between calls, so the
// instruction steps alone let it make a few hundred costly calls between two looks at the
// quit flag and the clock. Both are looked at on every call: the loop ends at its next call.
TEST_F(LuaSandboxTest, ALoopAroundOneCostlyCallEndsAtItsNextCall) {
    StateClosedByItsFirstObject();
    const std::string stopped = OnlyError("local s = ('x'):rep(1000) CreateGameObject('Tank')\n"
                                          "calls = 0 while true do calls = calls + 1\n"
                                          "local u = s:upper() end");
    EXPECT_NE(stopped.find("stopped: the game is closing"), std::string::npos) << stopped;
    EXPECT_EQ(Number("calls"), 1.0);

    // The time budget alike: calls of a few milliseconds each end it within a few of them,
    // not after the hundreds the instruction steps would let through.
    LevelState(1'000'000'000'000, std::size_t{256} << 20, 0.05);
    const std::string late = OnlyError("calls = 0 local s = ('x'):rep(4e6)\n"
                                       "while true do calls = calls + 1 local u = s:upper() end");
    EXPECT_NE(late.find("time budget"), std::string::npos) << late;
    EXPECT_LT(Number("calls"), 100.0);
}

// The game closing ends a running script at its next step and runs no more, wherever it is.
TEST_F(LuaSandboxTest, StoppingTheScriptsEndsTheRunningOne) {
    LevelState(1'000'000'000'000);
    m_state.onCreate = [this] { m_handler.StopScripts(); };
    const std::string error = OnlyError("CreateGameObject('Tank') while true do end");
    EXPECT_NE(error.find("stopped: the game is closing"), std::string::npos) << error;
    m_handler.SwitchState(0);
    const std::string later = Run("ran = true");
    EXPECT_TRUE(later.empty()) << later;
    EXPECT_EQ(String("ran"), "<nil>");
}

// A particle or level script that did not compile leaves its state without the functions
// its caller calls every frame: it is said once, not once a frame.
TEST_F(LuaSandboxTest, AScriptThatDidNotCompileIsReportedOnce) {
    const u32 id = LevelState();
    EXPECT_NE(OnlyError("function Update(dt) x = = 1 end").find("[string \"test\"]:1:"),
              std::string::npos);
    EXPECT_TRUE(m_handler.IsStopped(id));
    const std::string frames = Capture([&] {
        for (int i = 0; i < 3; ++i) {
            m_handler.CallFunctionFloat("Update", 0.1f);
        }
    });
    EXPECT_TRUE(frames.empty()) << frames;
}

} // namespace
