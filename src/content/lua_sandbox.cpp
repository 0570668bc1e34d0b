#include "content/lua_sandbox.h"

#include <lua.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/system/log.h"

namespace lua_sandbox {
namespace {

using Clock = std::chrono::steady_clock;

// A pattern longer than this is refused: the matcher recurses once per item.
constexpr std::size_t kMaxPatternLength = 1024;
// The steps a match may take at worst (about a tenth of a second).
constexpr double kMaxPatternSteps = 1e8;

// The hook runs every kInstructionStep instructions and at every function call, library
// functions included.
constexpr int kHookEvents = LUA_MASKCOUNT | LUA_MASKCALL;
// Inside a call the allocator looks at the clock and the quit flags for every growth of at
// least this many bytes, and for one growth in kGrowthsPerLook of the smaller ones.
constexpr std::size_t kLargeGrowth = 4096;
constexpr u32 kGrowthsPerLook = 256;

// Everything the sandbox keeps of one state; the allocator's user data, so every thread of
// the state (coroutines too) finds it.
struct Budget {
    Limits limits;
    const std::atomic<bool>* stop = nullptr;
    std::size_t used = 0;
    // Host calls in progress; the budgets of a call run from the outermost.
    int depth = 0;
    bool compiling = false;
    u64 steps = 0;
    u32 growths = 0;
    Clock::time_point started;
    Overrun overrun = Overrun::None;
};

Budget& BudgetOf(lua_State* L) {
    void* budget = nullptr;
    lua_getallocf(L, &budget);
    return *static_cast<Budget*>(budget);
}

// What has ended the running call, apart from its instructions and memory: the game closing
// or the time budget. Looked at on every function call and, inside library calls that build
// large results, on their allocations, so a loop around one costly call ends within that call.
Overrun StoppedOrLate(const Budget& budget) {
    if ((budget.stop != nullptr && budget.stop->load(std::memory_order_relaxed)) ||
        (budget.limits.quit != nullptr && budget.limits.quit->load(std::memory_order_relaxed))) {
        return Overrun::Stopped;
    }
    if (std::chrono::duration<double>(Clock::now() - budget.started).count() >
        budget.limits.seconds) {
        return Overrun::Time;
    }
    return Overrun::None;
}

void* Allocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize) {
    Budget& budget = *static_cast<Budget*>(ud);
    const std::size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        budget.used -= old;
        std::free(block);
        return nullptr;
    }
    // Lua expects a shrink never to fail; only growth is held to the budgets.
    if (newSize > old && (budget.depth > 0 || budget.compiling)) {
        Overrun why = Overrun::None;
        if (budget.used - old + newSize > budget.limits.memory) {
            why = Overrun::Memory;
        } else if (budget.depth > 0 &&
                   (newSize - old >= kLargeGrowth || ++budget.growths % kGrowthsPerLook == 0)) {
            why = StoppedOrLate(budget);
        }
        if (why != Overrun::None) {
            if (budget.overrun == Overrun::None) {
                budget.overrun = why;
            }
            return nullptr;
        }
    }
    void* const grown = std::realloc(block, newSize);
    if (grown != nullptr) {
        budget.used = budget.used - old + newSize;
    }
    return grown;
}

int Panic(lua_State* L) {
    const char* const text = lua_tostring(L, -1);
    sys::LogLine(std::string("LUA ERROR: unprotected error: ") + (text != nullptr ? text : "?"));
    return 0;
}

void CountSteps(lua_State* L, lua_Debug* event) {
    Budget& budget = BudgetOf(L);
    if (budget.depth == 0) {
        return;
    }
    Overrun why = budget.overrun;
    if (why == Overrun::None) {
        why = StoppedOrLate(budget);
    }
    if (why == Overrun::None && event->event == LUA_HOOKCOUNT &&
        ++budget.steps * kInstructionStep > budget.limits.instructions) {
        why = Overrun::Instructions;
    }
    if (why == Overrun::None) {
        return;
    }
    budget.overrun = why;
    // From now on every instruction fails, so a script that catches the error with pcall
    // cannot go on either.
    lua_sethook(L, CountSteps, kHookEvents, 1);
    luaL_where(L, 0);
    lua_pushstring(L, Describe(L, why).c_str());
    lua_concat(L, 2);
    lua_error(L);
}

// loadstring for text only: a precompiled chunk could break the virtual machine.
int LoadText(lua_State* L) {
    std::size_t size = 0;
    const char* const text = luaL_checklstring(L, 1, &size);
    const char* const name = luaL_optstring(L, 2, text);
    if (IsPrecompiled(text, size)) {
        lua_pushnil(L);
        lua_pushstring(L, "precompiled chunks are not loaded");
        return 2;
    }
    if (luaL_loadbuffer(L, text, size, name) == 0) {
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// xpcall with its handler called after the failed call has ended, as an ordinary call. Lua
// runs a handler inside the error it handles, and an error raised by the budgets is raised
// from the step hook, where no further hook runs: a handler that looped would then never be
// stopped.
int ProtectedCallWithHandler(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    // The handler below the function: (handler, function).
    lua_insert(L, 1);
    if (lua_pcall(L, 0, LUA_MULTRET, 0) == 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, 1);
        return lua_gettop(L);
    }
    // (handler, error) -> handler(error)
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushliteral(L, "error in error handling");
    }
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

// The worst number of steps the matcher may take for the subject: each unbounded repetition
// can make it try every length of the subject again.
bool PatternIsCheap(std::size_t subjectSize, std::string_view pattern) {
    if (pattern.size() > kMaxPatternLength) {
        return false;
    }
    int repeats = 0;
    int optional = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            // %b scans forward like a repetition; any other escape is one character.
            if (pattern[i + 1] == 'b') {
                ++repeats;
                i += 3;
            } else {
                ++i;
            }
        } else if (c == '[') {
            // A set ends at the first ']' that is not its first character or escaped.
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '^') {
                ++j;
            }
            if (j < pattern.size() && pattern[j] == ']') {
                ++j;
            }
            while (j < pattern.size() && pattern[j] != ']') {
                j += pattern[j] == '%' ? 2 : 1;
            }
            i = j;
        } else if (c == '*' || c == '+' || c == '-') {
            ++repeats;
        } else if (c == '?') {
            ++optional;
        }
    }
    const double steps = (repeats + 1) * std::log(static_cast<double>(subjectSize) + 1.0) +
                         optional * std::log(2.0) +
                         std::log(static_cast<double>(pattern.size()) + 1.0);
    return steps <= std::log(kMaxPatternSteps);
}

// string.find, match, gmatch and gsub: the original (upvalue 1) after the pattern is checked.
int CheckedMatch(lua_State* L) {
    std::size_t subjectSize = 0;
    luaL_checklstring(L, 1, &subjectSize);
    std::size_t patternSize = 0;
    const char* const pattern = luaL_checklstring(L, 2, &patternSize);
    // find with its plain flag compares bytes only.
    const bool plain = lua_toboolean(L, lua_upvalueindex(2)) != 0 && lua_toboolean(L, 4) != 0;
    if (!plain && !PatternIsCheap(subjectSize, std::string_view(pattern, patternSize))) {
        return luaL_error(L, "pattern too costly for a subject of %d bytes",
                          static_cast<int>(subjectSize));
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// string.rep without its endless loop over an empty string and with its size checked first.
int CheckedRepeat(lua_State* L) {
    std::size_t size = 0;
    luaL_checklstring(L, 1, &size);
    const lua_Number times = luaL_checknumber(L, 2);
    if (size == 0 || !(times >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    const Budget& budget = BudgetOf(L);
    if (static_cast<double>(size) * times > static_cast<double>(budget.limits.memory)) {
        return luaL_error(L, "string.rep: the result would not fit the script's memory");
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Replaces the string library's function `name` by `check` with the original as upvalue 1 and
// `flag` as upvalue 2.
void Wrap(lua_State* L, const char* name, lua_CFunction check, bool flag) {
    lua_getglobal(L, LUA_STRLIBNAME);
    lua_getfield(L, -1, name);
    lua_pushboolean(L, flag ? 1 : 0);
    lua_pushcclosure(L, check, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

void OpenSandboxedLibraries(lua_State* L) {
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    // Files are read by the host alone; newproxy's finalizers would run outside any call.
    for (const char* name : {"dofile", "loadfile", "load", "newproxy"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_pushcfunction(L, LoadText);
    lua_setglobal(L, "loadstring");
    lua_pushcfunction(L, ProtectedCallWithHandler);
    lua_setglobal(L, "xpcall");
    Wrap(L, "find", CheckedMatch, true);
    for (const char* name : {"match", "gmatch", "gsub"}) {
        Wrap(L, name, CheckedMatch, false);
    }
    Wrap(L, "rep", CheckedRepeat, false);
}

} // namespace

lua_State* NewState(const Limits& limits, const std::atomic<bool>* stop) {
    auto* const budget = new Budget;
    budget->limits = limits;
    budget->stop = stop;
    lua_State* const L = lua_newstate(Allocate, budget);
    if (L == nullptr) {
        delete budget;
        return nullptr;
    }
    lua_atpanic(L, Panic);
    OpenSandboxedLibraries(L);
    lua_sethook(L, CountSteps, kHookEvents, kInstructionStep);
    return L;
}

void CloseState(lua_State* L) {
    Budget* const budget = &BudgetOf(L);
    lua_close(L);
    delete budget;
}

void Enter(lua_State* L) {
    Budget& budget = BudgetOf(L);
    if (budget.depth++ == 0) {
        budget.steps = 0;
        budget.started = Clock::now();
        budget.overrun = Overrun::None;
        lua_sethook(L, CountSteps, kHookEvents, kInstructionStep);
    }
}

Overrun Leave(lua_State* L) {
    Budget& budget = BudgetOf(L);
    const Overrun overrun = budget.overrun;
    if (--budget.depth == 0) {
        budget.overrun = Overrun::None;
        lua_sethook(L, CountSteps, kHookEvents, kInstructionStep);
    }
    return overrun;
}

void BeginCompile(lua_State* L) {
    BudgetOf(L).compiling = true;
}

void EndCompile(lua_State* L) {
    BudgetOf(L).compiling = false;
}

bool IsPrecompiled(const char* bytes, std::size_t size) {
    return size > 0 && bytes[0] == LUA_SIGNATURE[0];
}

std::size_t MemoryUsed(lua_State* L) {
    return BudgetOf(L).used;
}

std::string Describe(lua_State* L, Overrun overrun) {
    const Limits& limits = BudgetOf(L).limits;
    switch (overrun) {
    case Overrun::Instructions:
        return "instruction budget of " + std::to_string(limits.instructions) + " spent";
    case Overrun::Memory:
        return "memory budget of " + std::to_string(limits.memory >> 20) + " MB spent";
    case Overrun::Time:
        return "time budget of " + std::to_string(static_cast<int>(limits.seconds)) +
               " seconds spent";
    case Overrun::Stopped:
        return "stopped: the game is closing";
    case Overrun::None:
        break;
    }
    return "";
}

} // namespace lua_sandbox
