#pragma once
// The owner of every Lua state of the program. States are numbered by small ids; state 0
// exists from construction to destruction and every script operation runs in the current
// state. The Game registers the one instance as handler 4 and drives it by message.
//
// Script errors never leave the handler: each one is written to the standard output as a
// "LUA ERROR: " line, the operation ends and the state stays usable. Every state runs in the
// sandbox of content/lua_sandbox.h. A state other than state 0 whose script did not compile,
// or whose call ran out of a budget, is stopped: later calls into it do nothing, so a broken
// or runaway script of a level or a particle effect is reported once.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/lua_sandbox.h"

#include "core/asset_paths.h"
#include "core/handler_ids.h"
#include "core/message_handler.h"
#include "core/types.h"

struct lua_State;
class GameObject;
class ParticleSystemCPU;
class ParticleSystemLink;
class Vector;

class LuaHandler : public MessageHandler {
  public:
    static constexpr u32 kHandlerId = HANDLER_LUA_HANDLER;
    // Where the bindings send their requests.
    static constexpr u32 kGraphicsProcessId = HANDLER_GRAPHICS_PROCESS;
    static constexpr u32 kParticleScriptProcessId = HANDLER_PARTICLE_SYSTEM_SCRIPT_PROCESS;
    // The id the running level state has; object requests go there until a state says
    // otherwise.
    static constexpr u32 kDefaultObjectTarget = 6;
    static constexpr const char* kLevelsPackage = asset_path::kLevelsPackage;
    static constexpr const char* kParticlesPackage = asset_path::kParticlesPackage;
    static constexpr const char* kErrorPrefix = "LUA ERROR: ";
    // The objects the scripts of one state may make: ten times the story level's 418, room
    // for the levels of thousands the editor saves. A script that loops on CreateGameObject
    // would otherwise fill the memory and hold the level's start for minutes, and the software
    // renderer draws a heap of this many at one point at about a frame a second.
    static constexpr std::size_t kMaxObjectsPerState = 4096;

    // Unbound; creates state 0, under these budgets like every later state, and makes it
    // current.
    explicit LuaHandler(const lua_sandbox::Limits& limits = {});
    // Closes every state.
    ~LuaHandler() override;
    LuaHandler(const LuaHandler&) = delete;
    LuaHandler& operator=(const LuaHandler&) = delete;

    // The handler constructed last and not yet destroyed, or null.
    static LuaHandler* Instance();
    // The handler that owns state L, or null.
    static LuaHandler* Owner(lua_State* L);

    void HandleMessage(BaseMessage* msg, u32 fromId) override;

    // A new state with the base, table, string and math libraries and the game's bindings;
    // returns its id. Ids are never reused.
    u32 CreateState();
    // An id that names no state leaves the current state alone.
    void SwitchState(u32 id);
    // Closes the state and falls back to state 0. State 0 and ids that name no state are
    // ignored. A state that is running a script is closed once that script returns.
    void DeleteState(u32 id);

    // Compiles the script, keeps the chunk in the global named by the path and runs it. False
    // when the script could not be read or is empty (no bytes, or blanks alone), after a line
    // that says so (by message: MSG_SCRIPTING_SCRIPT_UNREADABLE goes back to the sender).
    bool DoScript(const std::string& path);
    // The same for a script given as text; name is its chunk name and global.
    void DoString(const std::string& text, const std::string& name);
    // Compiles the script into the global named by the path, once; a script that failed to
    // compile may be loaded again.
    void LoadScript(const std::string& path);
    // Runs a script loaded with LoadScript; other paths do nothing.
    void RunScript(const std::string& path);

    // Call the global function of that name; results are dropped.
    void CallFunction(const std::string& name);
    void CallFunctionFloat(const std::string& name, f32 value);
    void CallFunctionVector(const std::string& name, const Vector& value);
    void CallFunctionGameObject(const std::string& name, GameObject* object);

    // Requests answered by other handlers before the send returns.
    GameObject* RequestGameObject(const std::string& typeName);
    // A CreateGameObject of state L that made no object: one line naming the script and the
    // type, once per type (the first few types of a state; then one line that more follow).
    void ReportNoObject(lua_State* L, const std::string& typeName);
    // Whether state L may make one more object: false once its scripts have made
    // kMaxObjectsPerState, and then, the first time, one line names the script and the type
    // refused. CountObject counts one made.
    bool MayMakeObject(lua_State* L, const std::string& typeName);
    void CountObject(lua_State* L);
    // A number a script of state L gave an object's transform that was refused (not finite,
    // or too large): one line of where (the script's place, "" for none) and what, for the
    // first few of a state, then one line that more follow. WillReportRefusal says whether
    // the next one gets a line, so a script refusing in a loop builds no line it does not log.
    bool WillReportRefusal(lua_State* L);
    void ReportRefusedValue(lua_State* L, const std::string& where, const std::string& what);
    ParticleSystemCPU* RequestParticleSystem(const std::string& name, const Vector& position);
    bool ValidateParticleSystem(ParticleSystemCPU* system);

    // The renderer's particle systems as scripts reach them (not owned; null: none).
    void SetParticleSystems(ParticleSystemLink* link) { m_particle_systems = link; }
    ParticleSystemLink* ParticleSystems() const { return m_particle_systems; }

    // The handler id of the game state that builds objects for scripts.
    void SetObjectTarget(u32 target) { m_object_target = target; }
    u32 ObjectTarget() const { return m_object_target; }

    // Where scripts are read from: paths containing "/particles" come from the particles
    // package, all others from the levels package.
    void SetPackagePaths(const std::string& levels, const std::string& particles);
    const std::string& PackageFor(const std::string& scriptPath) const;

    // The budgets of states created from now on.
    void SetLimits(const lua_sandbox::Limits& limits) { m_limits = limits; }
    const lua_sandbox::Limits& Limits() const { return m_limits; }
    // Ends every running script at its next step and runs none afterwards; any thread may
    // call it (the game closing while a level's script runs on the loader's thread).
    void StopScripts() { m_stopping.store(true); }
    bool ScriptsStopped() const { return m_stopping.load(); }
    bool IsStopped(u32 id) const;

    lua_State* CurrentState() const { return m_current; }
    // The id of the current state.
    u32 CurrentStateId() const;
    bool HasState(u32 id) const { return m_states.count(id) != 0; }
    std::size_t StateCount() const { return m_states.size(); }
    bool IsLoaded(const std::string& path) const { return m_loaded.count(path) != 0; }

  private:
    // The script's bytes from its package; null (after the package's own message) when
    // there are none.
    std::unique_ptr<u8[]> ReadScript(const std::string& path, u32& size) const;
    // Compiles into the global named `name` of the current state; false after reporting a
    // compile error or a precompiled chunk.
    bool Compile(const char* bytes, std::size_t size, const std::string& name);
    void CompileAndRun(const char* bytes, std::size_t size, const std::string& name);
    // Pushes the global function of that name on the current state and returns the state;
    // null (nothing pushed) when no script may run in it.
    lua_State* PushGlobal(const std::string& name);
    // Calls the function below its nargs arguments, reports any error and clears what the
    // call left on the stack; `what` names the call in the report of a spent memory budget.
    void ProtectedCall(lua_State* L, int nargs, const std::string& what);
    bool Runnable(lua_State* L) const;
    void Stop(lua_State* L);
    // Writes the error on top of the stack and pops it. An error Lua gave no place (a value
    // that is no text, a C stack overflow, a spent budget) is named by its source: the script
    // the state runs and `what`, the chunk or function called.
    void ReportError(lua_State* L, const std::string& what, lua_sandbox::Overrun overrun);
    std::string SourceOf(lua_State* L, const std::string& what);
    void CloseState(lua_State* L);

    static void RegisterGlobals(lua_State* L);

    std::map<u32, lua_State*> m_states;
    lua_State* m_current = nullptr;
    std::unordered_set<std::string> m_loaded;
    GameObject* m_last_object = nullptr;
    ParticleSystemCPU* m_last_particle_system = nullptr;
    bool m_particle_system_valid = false;
    u32 m_object_target = kDefaultObjectTarget;
    u32 m_next_id = 0;
    ParticleSystemLink* m_particle_systems = nullptr;

    std::string m_levels_package = kLevelsPackage;
    std::string m_particles_package = kParticlesPackage;
    // Calls in progress; states deleted meanwhile wait here until the outermost returns.
    u32 m_call_depth = 0;
    std::vector<lua_State*> m_close_later;

    lua_sandbox::Limits m_limits;
    std::atomic<bool> m_stopping{false};
    std::set<lua_State*> m_stopped;
    // The script each state compiled last, for the errors Lua names no place of, and the
    // types its CreateGameObject made nothing of. A level's script runs on the loader's thread.
    std::mutex m_report_mutex;
    std::map<lua_State*, std::string> m_scripts;
    std::map<lua_State*, std::set<std::string>> m_types_without_object;
    std::map<lua_State*, std::size_t> m_objects_made;
    // How many values each state's script gave that were refused (ReportRefusedValue).
    std::map<lua_State*, u32> m_refusals;
};
