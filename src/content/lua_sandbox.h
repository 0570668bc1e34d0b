#pragma once
// What keeps a script inside the game. A level shared by another player, a particle script or
// a menu script runs in a state that:
// - reads and runs no file (no dofile, loadfile, load) and compiles no precompiled chunk (the
//   host refuses them as scripts, loadstring takes only text);
// - holds at most its memory budget: an allocation past it fails as Lua's memory error;
// - spends at most its instruction and time budgets in one call from the host, and stops at
//   once when the game asks every script to stop (the game closing while a level loads);
// - keeps the string library's pattern matching to what ends quickly.
// A call that runs out of a budget ends as a Lua error; Leave says which budget it was.
#include <atomic>
#include <cstddef>
#include <string>

#include "core/types.h"

struct lua_State;

namespace lua_sandbox {

struct Limits {
    // Virtual machine instructions of one call, counted in steps of kInstructionStep.
    u64 instructions = 200'000'000;
    // Bytes the state may hold; the libraries and bindings take about 40 KB of it.
    std::size_t memory = std::size_t{512} << 20;
    // Wall time of one call, for loops of library calls that each take long.
    double seconds = 120.0;
    // Set from anywhere (a signal handler too) when the game is to close: every running call
    // ends at its next step, even one that holds the frame's thread.
    const std::atomic<bool>* quit = nullptr;
};

// How often the budgets are looked at, in instructions. The quit flags and the time are also
// looked at on every function call (library functions included) and, inside a library call
// that builds a large result, as it allocates: a loop around one costly call outlives its
// budget or a close request by that one call at most.
inline constexpr int kInstructionStep = 1000;

enum class Overrun { None, Instructions, Memory, Time, Stopped };

// A state whose memory counts towards limits.memory, with the base, table, string and math
// libraries cut to the sandbox. stop, when given, ends every running call of the state once
// it is set. Null when even the empty state does not fit.
lua_State* NewState(const Limits& limits, const std::atomic<bool>* stop);
void CloseState(lua_State* L);

// Brackets the host's calls into the state. Budgets run from the outermost Enter; the memory
// budget holds only inside, so the host's own work on the stack never fails for it.
void Enter(lua_State* L);
// What ran out since the outermost Enter (None when nothing did).
Overrun Leave(lua_State* L);

// Compiling counts towards the memory budget too.
void BeginCompile(lua_State* L);
void EndCompile(lua_State* L);

bool IsPrecompiled(const char* bytes, std::size_t size);
std::size_t MemoryUsed(lua_State* L);
// The text of an overrun for the log ("memory budget of 512 MB spent").
std::string Describe(lua_State* L, Overrun overrun);

} // namespace lua_sandbox
