/*
 * Drives the level start from the first Update. Initialize sends the scripting, octree and
 * graphics messages through Send in a fixed order. Update then either reports failure or runs the
 * level's processes once and reports completion. HandleMessage runs during those sends, so the Lua
 * state id and the unreadable flag it records are set before the next step reads them.
 */
#include "content/game_state_loader_process.h"

#include <exception>
#include <sstream>

#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/system/clock.h"
#include "platform/system/log.h"

class GameObject;

namespace {

constexpr const char* kInitialize = "GameStateLoaderProcess::Initialize";
constexpr const char* kUpdate = "GameStateLoaderProcess::Update";

void Log(const char* operation, const std::string& text) {
    sys::LogLine(operation + (": " + text));
}

// Formats a step's time for the log, for example 0.25 seconds gives "(duration = 0.25)".
std::string Duration(double seconds) {
    std::ostringstream text;
    text << "(duration = " << seconds << ")";
    return text.str();
}

} // namespace

void GameStateLoaderProcess::Timer::Start() {
    m_start = sys::PerformanceCounter();
    m_stopped = false;
}

void GameStateLoaderProcess::Timer::Stop() {
    m_stop = sys::PerformanceCounter();
    m_stopped = true;
}

double GameStateLoaderProcess::Timer::Elapsed() const {
    return m_stopped ? sys::SecondsBetween(m_start, m_stop) : 0.0;
}

GameStateLoaderProcess::GameStateLoaderProcess(std::string scriptPath)
    : m_script_path(std::move(scriptPath)) {}

void GameStateLoaderProcess::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_SCRIPTING_LUA_STATE:
        m_lua_state_id = ValueFor<MSG_SCRIPTING_LUA_STATE>(*msg, m_lua_state_id);
        break;
    case MSG_SCRIPTING_SCRIPT_UNREADABLE:
        m_script_unreadable = true;
        break;
    case MSG_LEVEL_OBJECT_CREATED:
        if (const auto* object = PayloadFor<MSG_LEVEL_OBJECT_CREATED>(*msg)) {
            // The reply goes back to fromId, the handler that reported the creation.
            MessageOf<MSG_LEVEL_DELETE_OBJECT> reply(*object);
            SendMessage(&reply, fromId);
        }
        break;
    default:
        break;
    }
}

void GameStateLoaderProcess::Send(BaseMessage&& msg, u32 toId, const char* operation) {
    try {
        SendMessage(&msg, toId);
    } catch (const std::exception& failure) {
        // The failure is named by its message type, so the log shows which step threw, and the
        // caller's next send still happens.
        Log(operation, std::string(MessageTypeName(msg.type)) + " failed: " + failure.what());
    }
}

void GameStateLoaderProcess::Initialize() {
    Send(MessageOf<MSG_SCRIPTING_CREATE_LUA_STATE>(), kLuaHandlerId, kInitialize);
    // m_lua_state_id was set by the MSG_SCRIPTING_LUA_STATE answer handled during the create send
    // above. If that answer never came, it keeps its earlier value, 0 at first.
    Send(MessageOf<MSG_SCRIPTING_SWITCH_LUA_STATE>(m_lua_state_id), kLuaHandlerId, kInitialize);

    Log(kInitialize, "Start script");
    Timer timer;
    timer.Start();
    Send(MessageOf<MSG_SCRIPTING_DO_SCRIPT>(m_script_path), kLuaHandlerId, kInitialize);
    timer.Stop();
    Log(kInitialize, "End script " + Duration(timer.Elapsed()));

    Send(MessageOf<MSG_SCRIPTING_DELETE_LUA_STATE>(m_lua_state_id), kLuaHandlerId, kInitialize);
    Send(MessageOf<MSG_LEVEL_INITIALIZE_OCTREE>(), kLevelStateId, kInitialize);
    Send(MessageOf<MSG_GRAPHICS_INITIALIZE>(), kGraphicsProcessId, kInitialize);
}

void GameStateLoaderProcess::Update(float dt) {
    if (m_first_update) {
        Log(kUpdate, "Start loading");
        Initialize();
        // The flag is set by MSG_SCRIPTING_SCRIPT_UNREADABLE during the MSG_SCRIPTING_DO_SCRIPT
        // send in Initialize, so it can only be checked after Initialize returns.
        if (m_script_unreadable) {
            Log(kUpdate, "the level script " + m_script_path +
                             " cannot be read or is empty; the level does not start");
            Send(MessageOf<MSG_LEVEL_LOADING_FAILED>(m_script_path), kLevelStateId, kUpdate);
            m_first_update = false;
            // Returning here skips the single update and MSG_LEVEL_LOADING_COMPLETE, so the level
            // gets only the failure message.
            killed = true;
            return;
        }

        Log(kUpdate, "Start update");
        Timer timer;
        timer.Start();
        Send(MessageOf<MSG_LEVEL_PROCESS_UPDATE_ONCE>(kUpdateOnceStep), kLevelStateId, kUpdate);
        timer.Stop();
        Log(kUpdate, "End update " + Duration(timer.Elapsed()));
        Log(kUpdate, "End loading");

        Send(MessageOf<MSG_LEVEL_LOADING_COMPLETE>(), kLevelStateId, kUpdate);
        m_first_update = false;
    }
    killed = true;
}
