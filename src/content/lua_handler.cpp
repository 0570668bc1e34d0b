/*
 * Keeps numbered Lua states, one of them current, and answers scripting messages by reading,
 * compiling, running and calling globals in the current state. A script is compiled into a global
 * named by its path and later called through ProtectedCall, which counts nested calls so that a
 * state deleted during its own run is closed only after the outermost call returns. A stopped
 * state refuses further runs, and state 0 is never stopped or deleted, because every deletion
 * falls back to it. Per-state bookkeeping for error lines and for capped log lines sits behind
 * m_report_mutex. Object and particle-system requests send a message and return a field that
 * HandleMessage fills from the reply; the field is reset just before sending, so a reply not
 * handled before SendMessage returns leaves null or false.
 */
#include "content/lua_handler.h"

#include <lua.hpp>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <string_view>
#include <utility>

#include "content/file_package.h"
#include "content/level_files.h"
#include "content/particle_system_info.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/system/log.h"

namespace {

// Its address keys the owning handler in each state's registry.
char g_ownerKey = 0;

// Set by the most recently constructed handler and cleared only by that handler's destructor;
// Instance returns it.
LuaHandler* g_instance = nullptr;

void WriteLine(const std::string& text) {
    sys::LogLine(text);
}

// Whether an error text starts with the place Lua gives it, "<chunk>:<line>:".
bool HasPosition(std::string_view text) {
    // A chunk's name is shown at most LUA_IDSIZE bytes long, in brackets when it is text.
    const std::size_t end = std::min(text.size(), std::size_t{LUA_IDSIZE + 16});
    // Only colons within the first LUA_IDSIZE + 16 bytes count. In "[string \"x.lua\"]:12: boom"
    // the colon at index 16 is followed by "12" and then ':', so the text has a position. In "bad:
    // thing" no colon is followed by digits.
    for (std::size_t colon = text.find(':'); colon < end; colon = text.find(':', colon + 1)) {
        std::size_t digits = colon + 1;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            ++digits;
        }
        // At least one digit is needed, and a closing colon after it, so "a:12" alone does not
        // count.
        if (digits > colon + 1 && digits < text.size() && text[digits] == ':') {
            return true;
        }
    }
    return false;
}

// A script of no bytes, or of spaces, tabs and line ends alone.
bool IsBlank(const u8* bytes, u32 size) {
    // std::all_of over an empty range is true, so a script of zero bytes counts as blank.
    return std::all_of(bytes, bytes + size, [](u8 c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

} // namespace

LuaHandler::LuaHandler(const lua_sandbox::Limits& limits) : m_limits(limits) {
    g_instance = this;
    // CreateState throws std::bad_alloc when no state can be made, so the handler is never built
    // without a state.
    CreateState();
    // at(0) throws std::out_of_range unless the first state received id 0.
    m_current = m_states.at(0);
}

LuaHandler::~LuaHandler() {
    for (const auto& [id, L] : m_states) {
        lua_sandbox::CloseState(L);
    }
    // States waiting here were already erased from m_states, so each is closed once.
    for (lua_State* L : m_close_later) {
        lua_sandbox::CloseState(L);
    }
    // Another handler may have replaced the global since, and it is kept.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

LuaHandler* LuaHandler::Instance() {
    return g_instance;
}

// Reads the pointer that CreateState stored under g_ownerKey's address and leaves the stack as it
// found it.
LuaHandler* LuaHandler::Owner(lua_State* L) {
    lua_pushlightuserdata(L, &g_ownerKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    LuaHandler* const owner = static_cast<LuaHandler*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return owner;
}

// The first three cases store replies that RequestGameObject, RequestParticleSystem and
// ValidateParticleSystem read right after sending.
void LuaHandler::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_LEVEL_OBJECT_CREATED:
        m_last_object = ValueFor<MSG_LEVEL_OBJECT_CREATED>(*msg, nullptr);
        break;
    case MSG_PARTICLE_SYSTEM:
        m_last_particle_system = ValueFor<MSG_PARTICLE_SYSTEM>(*msg, nullptr);
        break;
    case MSG_GRAPHICS_PARTICLE_SYSTEM_VALID:
        m_particle_system_valid = ValueFor<MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, bool>(*msg, false);
        break;
    case MSG_SCRIPTING_CREATE_LUA_STATE: {
        // The new state's id goes back to the sender; the current state does not change.
        MessageOf<MSG_SCRIPTING_LUA_STATE> reply(CreateState());
        SendMessage(&reply, fromId);
        break;
    }
    // An id no state has (the fallback for a message without one) changes nothing.
    case MSG_SCRIPTING_DELETE_LUA_STATE:
        DeleteState(ValueFor<MSG_SCRIPTING_DELETE_LUA_STATE>(*msg, kUnbound));
        break;
    case MSG_SCRIPTING_SWITCH_LUA_STATE:
        SwitchState(ValueFor<MSG_SCRIPTING_SWITCH_LUA_STATE>(*msg, kUnbound));
        break;
    case MSG_SCRIPTING_LOAD_SCRIPT:
        if (const std::string* path = PayloadFor<MSG_SCRIPTING_LOAD_SCRIPT>(*msg)) {
            LoadScript(*path);
        }
        break;
    case MSG_SCRIPTING_RUN_SCRIPT:
        if (const std::string* path = PayloadFor<MSG_SCRIPTING_RUN_SCRIPT>(*msg)) {
            RunScript(*path);
        }
        break;
    case MSG_SCRIPTING_DO_SCRIPT:
        if (const std::string* path = PayloadFor<MSG_SCRIPTING_DO_SCRIPT>(*msg);
            path != nullptr && !DoScript(*path)) {
            MessageOf<MSG_SCRIPTING_SCRIPT_UNREADABLE> unreadable(*path);
            SendMessage(&unreadable, fromId);
        }
        break;
    case MSG_SCRIPTING_CALL_FUNCTION:
        if (const std::string* name = PayloadFor<MSG_SCRIPTING_CALL_FUNCTION>(*msg)) {
            CallFunction(*name);
        }
        break;
    case MSG_SCRIPTING_CALL_FUNCTION_FLOAT_ARG:
        if (const auto* call = PayloadFor<MSG_SCRIPTING_CALL_FUNCTION_FLOAT_ARG>(*msg)) {
            CallFunctionFloat(call->first, call->second);
        }
        break;
    case MSG_SCRIPTING_CALL_FUNCTION_VECTOR_ARG:
        if (const auto* call = PayloadFor<MSG_SCRIPTING_CALL_FUNCTION_VECTOR_ARG>(*msg)) {
            CallFunctionVector(call->first, call->second);
        }
        break;
    case MSG_SCRIPTING_CALL_FUNCTION_GAME_OBJECT_ARG:
        if (const auto* call = PayloadFor<MSG_SCRIPTING_CALL_FUNCTION_GAME_OBJECT_ARG>(*msg)) {
            CallFunctionGameObject(call->first, call->second);
        }
        break;
    default:
        break;
    }
}

u32 LuaHandler::CreateState() {
    lua_State* const L = lua_sandbox::NewState(m_limits, &m_stopping);
    if (L == nullptr) {
        throw std::bad_alloc();
    }
    // The owner entry is set before RegisterGlobals, and settop(0) drops whatever registration
    // left on the stack.
    lua_pushlightuserdata(L, &g_ownerKey);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    RegisterGlobals(L);
    lua_settop(L, 0);

    // The id is taken only after setup succeeds. Ids only grow, so a deleted state's id is never
    // reused.
    const u32 stateId = m_next_id++;
    m_states.emplace(stateId, L);
    return stateId;
}

void LuaHandler::SwitchState(u32 stateId) {
    const auto found = m_states.find(stateId);
    // An unknown id keeps the current state.
    if (found != m_states.end()) {
        m_current = found->second;
    }
}

void LuaHandler::DeleteState(u32 stateId) {
    // State 0 is the fallback of every deletion, so it stays for the handler's lifetime.
    const auto found = m_states.find(stateId);
    if (stateId == 0 || found == m_states.end()) {
        return;
    }
    lua_State* const L = found->second;
    m_states.erase(found);
    // The current state becomes state 0 even when the deleted state was not the current one.
    m_current = m_states.at(0);
    CloseState(L);
}

void LuaHandler::CloseState(lua_State* L) {
    // Bookkeeping is dropped at once. Closing waits while any ProtectedCall is running, since the
    // script may still have frames in L.
    m_stopped.erase(L);
    {
        const std::lock_guard<std::mutex> lock(m_report_mutex);
        m_scripts.erase(L);
        m_types_without_object.erase(L);
        m_objects_made.erase(L);
        m_refusals.erase(L);
    }
    if (m_call_depth > 0) {
        m_close_later.push_back(L);
    } else {
        lua_sandbox::CloseState(L);
    }
}

bool LuaHandler::IsStopped(u32 id) const {
    const auto found = m_states.find(id);
    // False for an id no state has.
    return found != m_states.end() && m_stopped.count(found->second) != 0;
}

bool LuaHandler::Runnable(lua_State* L) const {
    // m_stopping is the flag handed to every NewState; while it is set, no state runs.
    return !m_stopping.load() && m_stopped.count(L) == 0;
}

void LuaHandler::Stop(lua_State* L) {
    // State 0 is every deletion's fallback: it stays usable.
    if (m_states.count(0) != 0 && m_states.at(0) != L) {
        m_stopped.insert(L);
    }
}

u32 LuaHandler::CurrentStateId() const {
    // A linear search of the id map for the current pointer.
    const auto found = std::find_if(m_states.begin(), m_states.end(), [this](const auto& entry) {
        return entry.second == m_current;
    });
    return found->first;
}

void LuaHandler::SetPackagePaths(const std::string& levels, const std::string& particles) {
    m_levels_package = levels;
    m_particles_package = particles;
}

const std::string& LuaHandler::PackageFor(const std::string& scriptPath) const {
    // Any path containing "/particles" picks the particles package; "levels/particles_a.lua" does,
    // for example.
    return scriptPath.find("/particles") != std::string::npos ? m_particles_package
                                                              : m_levels_package;
}

std::unique_ptr<u8[]> LuaHandler::ReadScript(const std::string& path, u32& size) const {
    // Particle scripts come from their package only.
    if (path.find("/particles") != std::string::npos) {
        // Exceptions from either reader pass to the caller. DoScript catches them; LoadScript does
        // not.
        return FilePackage::Get(PackageFor(path))->GetFile(FilePackage::SplitPath(path), size);
    }
    return ReadLevelFile(PackageFor(path), path, size);
}

bool LuaHandler::Compile(const char* bytes, std::size_t size, const std::string& name) {
    lua_State* const L = m_current;
    // A precompiled chunk is refused before anything is loaded.
    if (lua_sandbox::IsPrecompiled(bytes, size)) {
        WriteLine(std::string(kErrorPrefix) + name + ": precompiled chunks are not run");
        return false;
    }
    lua_sandbox::BeginCompile(L);
    const int status = luaL_loadbuffer(L, bytes, size, name.c_str());
    lua_sandbox::EndCompile(L);
    {
        const std::lock_guard<std::mutex> lock(m_report_mutex);
        // Recorded even when compiling fails, so ReportError and later capped lines can name the
        // script.
        m_scripts[L] = name;
    }
    if (status != 0) {
        ReportError(L, name, lua_sandbox::Overrun::None);
        return false;
    }
    // Pops the compiled chunk into a global named by the script's name, which is the name
    // PushGlobal and RunScript look up later.
    lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
    return true;
}

void LuaHandler::CompileAndRun(const char* bytes, std::size_t size, const std::string& name) {
    lua_State* const L = m_current;
    if (!Runnable(L)) {
        return;
    }
    if (!Compile(bytes, size, name)) {
        // A script that did not compile leaves its state without the functions its caller
        // will call every frame.
        Stop(L);
        return;
    }
    if (lua_State* const running = PushGlobal(name)) {
        ProtectedCall(running, 0, name);
    }
}

bool LuaHandler::DoScript(const std::string& path) {
    std::ostringstream line;
    // The state's address tells apart runs of the same path in different states.
    line << path << " : " << static_cast<const void*>(m_current);
    WriteLine(line.str());
    u32 size = 0;
    std::unique_ptr<u8[]> bytes;
    try {
        bytes = ReadScript(path, size);
    } catch (const std::exception& failure) {
        WriteLine(path + ": cannot be read (" + failure.what() + ")");
    }
    if (bytes != nullptr && IsBlank(bytes.get(), size)) {
        // Run, it would build nothing: a level of it would start with no robot and no city.
        WriteLine(path + ": the script is empty" + (size == 0 ? "" : " (blanks only)") +
                  "; it is not run");
        bytes.reset();
    }
    // True once a run was attempted, even if compiling then failed and stopped the state.
    if (bytes != nullptr) {
        CompileAndRun(reinterpret_cast<const char*>(bytes.get()), size, path);
        return true;
    }
    // Said why above, or by the package; the functions the caller goes on calling are not
    // there.
    Stop(m_current);
    return false;
}

void LuaHandler::DoString(const std::string& text, const std::string& name) {
    CompileAndRun(text.data(), text.size(), name);
}

void LuaHandler::LoadScript(const std::string& path) {
    // Nothing is read for a path IsLoaded accepts or while the state cannot run; a path joins
    // m_loaded only after it compiles.
    if (IsLoaded(path) || !Runnable(m_current)) {
        return;
    }
    u32 size = 0;
    const std::unique_ptr<u8[]> bytes = ReadScript(path, size);
    if (bytes && Compile(reinterpret_cast<const char*>(bytes.get()), size, path)) {
        m_loaded.insert(path);
    }
}

void LuaHandler::RunScript(const std::string& path) {
    if (!IsLoaded(path)) {
        return;
    }
    if (lua_State* const L = PushGlobal(path)) {
        ProtectedCall(L, 0, path);
    }
}

lua_State* LuaHandler::PushGlobal(const std::string& name) {
    lua_State* const L = m_current;
    if (!Runnable(L)) {
        return nullptr;
    }
    // Pushes the value even when it is nil; lua_pcall then fails, and the error is reported.
    lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
    return L;
}

void LuaHandler::ProtectedCall(lua_State* L, int nargs, const std::string& what) {
    // The state may stop being current, or be deleted, while its script runs; it is
    // closed only once no call is left on the C stack.
    const int base = lua_gettop(L) - nargs - 1;
    ++m_call_depth;
    lua_sandbox::Enter(L);
    // No results are kept and there is no message handler, so on failure the error object is at
    // the top for ReportError.
    const int status = lua_pcall(L, nargs, 0, 0);
    const lua_sandbox::Overrun overrun = lua_sandbox::Leave(L);
    if (status != 0) {
        ReportError(L, what, overrun);
    }
    // A spent budget stops the state, except state 0, even when the script caught the error
    // itself.
    if (overrun != lua_sandbox::Overrun::None) {
        Stop(L);
    }
    lua_settop(L, base);
    if (--m_call_depth == 0) {
        std::vector<lua_State*> closing;
        // The list is emptied before closing, so the loop works on a list no one else changes.
        closing.swap(m_close_later);
        for (lua_State* done : closing) {
            lua_sandbox::CloseState(done);
        }
    }
}

void LuaHandler::CallFunction(const std::string& name) {
    if (lua_State* const L = PushGlobal(name)) {
        ProtectedCall(L, 0, name);
    }
}

void LuaHandler::CallFunctionFloat(const std::string& name, f32 value) {
    if (lua_State* const L = PushGlobal(name)) {
        lua_pushnumber(L, value);
        ProtectedCall(L, 1, name);
    }
}

void LuaHandler::CallFunctionVector(const std::string& name, const Vector& value) {
    if (lua_State* const L = PushGlobal(name)) {
        lua_pushnumber(L, value.x);
        lua_pushnumber(L, value.y);
        lua_pushnumber(L, value.z);
        ProtectedCall(L, 3, name);
    }
}

void LuaHandler::CallFunctionGameObject(const std::string& name, GameObject* object) {
    if (lua_State* const L = PushGlobal(name)) {
        lua_pushlightuserdata(L, object);
        ProtectedCall(L, 1, name);
    }
}

void LuaHandler::ReportError(lua_State* L, const std::string& what, lua_sandbox::Overrun overrun) {
    const char* const text = lua_tostring(L, -1);
    std::string line;
    // A budget overrun replaces Lua's text unless that text already contains the budget's
    // description.
    if (overrun != lua_sandbox::Overrun::None &&
        (text == nullptr ||
         std::string_view(text).find(lua_sandbox::Describe(L, overrun)) == std::string::npos)) {
        // Lua's own text ("not enough memory") would not say which budget ended the call.
        line = lua_sandbox::Describe(L, overrun);
    } else if (text != nullptr) {
        line = text;
    } else {
        // luaL_typename reads the same value that lua_tostring did not convert.
        line = std::string("(error object is a ") + luaL_typename(L, -1) + ", not a string)";
    }
    lua_pop(L, 1);
    // Lua places most errors itself ("[string \"x.lua\"]:12: ..."); the others (a value
    // that is no text, a C stack overflow, a spent budget) are named here.
    if (!HasPosition(line)) {
        // For example, SourceOf gives "a.lua: update" when the failing call "update" ran in a
        // state whose last compiled script was "a.lua".
        line = SourceOf(L, what) + ": " + line;
    }
    WriteLine(kErrorPrefix + line);
}

std::string LuaHandler::SourceOf(lua_State* L, const std::string& what) {
    const std::lock_guard<std::mutex> lock(m_report_mutex);
    const auto found = m_scripts.find(L);
    // Without a recorded script, or when it equals what, only what is given.
    if (found == m_scripts.end() || found->second == what) {
        return what;
    }
    return found->second + ": " + what;
}

GameObject* LuaHandler::RequestGameObject(const std::string& typeName) {
    // Cleared so that a request that gets no reply returns null, not an older object.
    m_last_object = nullptr;
    MessageOf<MSG_LEVEL_CREATE_OBJECT> request(typeName);
    SendMessage(&request, m_object_target);
    return m_last_object;
}

void LuaHandler::ReportNoObject(lua_State* L, const std::string& typeName) {
    // A script that asks for names of its own making must not fill the log with them.
    constexpr std::size_t kNamedTypes = 8;
    std::string script;
    {
        const std::lock_guard<std::mutex> lock(m_report_mutex);
        std::set<std::string>& named = m_types_without_object[L];
        // The first eight names are logged one by one, and a ninth new name writes one summary
        // line. After that the set holds more than eight and every name is dropped; repeated names
        // are always dropped.
        if (named.size() > kNamedTypes || !named.insert(typeName).second) {
            return;
        }
        const auto found = m_scripts.find(L);
        script = found != m_scripts.end() ? found->second : "a script";
        if (named.size() > kNamedTypes) {
            WriteLine(script + ": CreateGameObject made no object of more types; they are not "
                               "named");
            return;
        }
    }
    WriteLine(script + ": CreateGameObject(\"" + sys::Excerpt(typeName) +
              "\") made no object (no object type of that name); the script gets a null object");
}

bool LuaHandler::MayMakeObject(lua_State* L, const std::string& typeName) {
    std::string script;
    {
        const std::lock_guard<std::mutex> lock(m_report_mutex);
        std::size_t& made = m_objects_made[L];
        // Below the bound every request is allowed. At exactly the bound the count is raised to
        // bound + 1 and one line is written; above it requests are refused without a line.
        if (made < kMaxObjectsPerState) {
            return true;
        }
        if (made > kMaxObjectsPerState) {
            return false;
        }
        // One past the bound marks the line written.
        ++made;
        const auto found = m_scripts.find(L);
        script = found != m_scripts.end() ? found->second : "a script";
    }
    constexpr std::size_t kShownLength = 64;
    // Long type names are cut to 64 bytes plus "...".
    const std::string shown =
        typeName.size() > kShownLength ? typeName.substr(0, kShownLength) + "..." : typeName;
    WriteLine(script + ": a script makes at most " + std::to_string(kMaxObjectsPerState) +
              " objects; CreateGameObject(\"" + shown +
              "\") and every later one get a null object");
    return false;
}

void LuaHandler::CountObject(lua_State* L) {
    const std::lock_guard<std::mutex> lock(m_report_mutex);
    // Counts a made object, moving the state toward the bound that MayMakeObject checks.
    ++m_objects_made[L];
}

namespace {
// Refused values of one state that are named before one line says that more follow.
constexpr u32 kNamedRefusals = 8;
} // namespace

bool LuaHandler::WillReportRefusal(lua_State* L) {
    const std::lock_guard<std::mutex> lock(m_report_mutex);
    const auto found = m_refusals.find(L);
    // Stays true through the ninth refusal, which writes the summary line, so callers can skip
    // building text that would never be written.
    return found == m_refusals.end() || found->second <= kNamedRefusals;
}

void LuaHandler::ReportRefusedValue(lua_State* L, const std::string& where,
                                    const std::string& what) {
    u32 count = 0;
    std::string script;
    {
        const std::lock_guard<std::mutex> lock(m_report_mutex);
        count = ++m_refusals[L];
        const auto found = m_scripts.find(L);
        script = found != m_scripts.end() ? found->second : "a script";
    }
    if (count <= kNamedRefusals) {
        // An empty where is replaced by the script's name as a prefix.
        WriteLine((where.empty() ? script + ": " : where) + what);
    } else if (count == kNamedRefusals + 1) {
        WriteLine(script + ": more values are refused; they are not named");
    }
}

ParticleSystemCPU* LuaHandler::RequestParticleSystem(const std::string& name,
                                                     const Vector& position) {
    // Reset so that a request no one answers returns null.
    m_last_particle_system = nullptr;
    MessageOf<MSG_CREATE_PARTICLE_SYSTEM> request({position, name});
    SendMessage(&request, kGraphicsProcessId);
    return m_last_particle_system;
}

bool LuaHandler::ValidateParticleSystem(ParticleSystemCPU* system) {
    // False unless a reply arrives before SendMessage returns.
    m_particle_system_valid = false;
    MessageOf<MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, ParticleSystemCPU*> question(system);
    SendMessage(&question, kGraphicsProcessId);
    return m_particle_system_valid;
}
