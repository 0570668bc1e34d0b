/*
 * Runs particle-effect Lua scripts, each in a state of its own. A create request starts a state,
 * runs the script and calls its "Initialize". Every Update makes each state current in turn, calls
 * its "Update", and deletes the states whose script sent a kill during that call. The Lua handler
 * answers within SendMessage, so m_announced and m_kill are read right after the sends that set
 * them. The level's state is made current again at the end of each Update.
 */
#include "graphics/particle_system_script_process.h"

#include <string>
#include <utility>

#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"

bool ParticleSystemScriptProcess::StartScript(const std::string& path) {
    // Cleared first so that a state announced by an earlier call is not taken for this one's; if
    // the handler announces nothing, the start fails and no state is recorded.
    m_announced = kNoState;
    MessageOf<MSG_SCRIPTING_CREATE_LUA_STATE> create;
    SendMessage(&create, kLuaHandlerId);
    if (m_announced == kNoState) {
        return false;
    }
    const u32 state = m_announced;
    m_states.push_back(state);
    // The new state is made current before the script runs, so its top level and the "Initialize"
    // that follows run in it rather than in the level's state.
    MessageOf<MSG_SCRIPTING_SWITCH_LUA_STATE> current(state);
    SendMessage(&current, kLuaHandlerId);
    MessageOf<MSG_SCRIPTING_DO_SCRIPT> run(path);
    SendMessage(&run, kLuaHandlerId);
    return true;
}

void ParticleSystemScriptProcess::HandleMessage(BaseMessage* message, u32) {
    switch (message->type) {
    case MSG_SCRIPTING_LUA_STATE:
        // A message without a value leaves kNoState, which StartScript reads as failure.
        m_announced = ValueFor<MSG_SCRIPTING_LUA_STATE>(*message, kNoState);
        break;
    case MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR:
        if (const auto* request =
                PayloadFor<MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR>(*message)) {
            // The request may be a clone that the router deletes once this returns.
            const std::pair<std::string, Vector> copy = *request;
            if (StartScript(copy.first)) {
                MessageOf<MSG_SCRIPTING_CALL_FUNCTION_VECTOR_ARG> call({"Initialize", copy.second});
                SendMessage(&call, kLuaHandlerId);
            }
        }
        break;
    case MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_GAME_OBJECT:
        if (const auto* request =
                PayloadFor<MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_GAME_OBJECT>(*message)) {
            const std::pair<std::string, GameObject*> copy = *request;
            if (StartScript(copy.first)) {
                MessageOf<MSG_SCRIPTING_CALL_FUNCTION_GAME_OBJECT_ARG> call(
                    {"Initialize", copy.second});
                SendMessage(&call, kLuaHandlerId);
            }
        }
        break;
    case MSG_PARTICLE_SYSTEM_SCRIPT_KILL:
        m_kill = true;
        break;
    default:
        break;
    }
}

void ParticleSystemScriptProcess::Update(float dt) {
    for (auto it = m_states.begin(); it != m_states.end();) {
        const u32 state = *it;
        // Reset for each script, so a kill sent during one script's "Update" ends only that
        // script's state.
        m_kill = false;
        MessageOf<MSG_SCRIPTING_SWITCH_LUA_STATE> current(state);
        SendMessage(&current, kLuaHandlerId);
        MessageOf<MSG_SCRIPTING_CALL_FUNCTION_FLOAT_ARG> call({"Update", dt});
        SendMessage(&call, kLuaHandlerId);
        if (m_kill) {
            MessageOf<MSG_SCRIPTING_DELETE_LUA_STATE> remove(state);
            SendMessage(&remove, kLuaHandlerId);
            // erase returns the next element, so the loop goes on without skipping one.
            it = m_states.erase(it);
        } else {
            ++it;
        }
    }
    MessageOf<MSG_SCRIPTING_SWITCH_LUA_STATE> level(kLevelState);
    SendMessage(&level, kLuaHandlerId);
}
