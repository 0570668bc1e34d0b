// Script text run by the LuaHandler with the game's bindings, against a stand-in level
// that builds the objects scripts ask for. Each script gets a fresh handler whose sandbox
// holds it to small instruction, time and memory budgets, so loops and huge strings end as
// Lua errors; the budgets themselves are what is fuzzed here as much as the bindings.

#include <cstdint>
#include <string>

#include "content/lua_handler.h"
#include "content/lua_test_fixture.h"
#include "core/message_router.h"
#include "fuzz/fuzz_support.h"

namespace {

lua_sandbox::Limits FuzzLimits() {
    lua_sandbox::Limits limits;
    limits.instructions = 2'000'000;
    limits.memory = std::size_t{64} << 20;
    limits.seconds = 2.0;
    return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MessageRouter root;
    MessageRouter level(&root);
    level.AttachToParent();
    LuaHandler handler(FuzzLimits());
    handler.Bind(&root, LuaHandler::kHandlerId);
    lua_test::FakeState state({"Tank", "Building", "Robot"});
    state.Bind(&level, LuaHandler::kDefaultObjectTarget);
    lua_test::Recorder graphics;
    graphics.Bind(&root, LuaHandler::kGraphicsProcessId);
    lua_test::Recorder particleScripts;
    particleScripts.Bind(&level, LuaHandler::kParticleScriptProcessId);

    // In a state of its own, as a level's script runs.
    handler.SwitchState(handler.CreateState());
    handler.DoString(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    handler.CallFunction("Update");
    return 0;
}
