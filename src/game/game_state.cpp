/*
 * Builds a state's objects and runs its processes. Objects come from a creator, or from the stored
 * definitions and are then adopted onto the router, and deletion always takes an object's router
 * off before freeing it. HandleMessage turns level messages into these calls. An update-once
 * request may come from another thread, so it is only stored under a lock and run on the owner
 * thread. Teardown removes objects first, then processes, then unlinks the router.
 */
#include "game/game_state.h"

#include <algorithm>
#include <iostream>

#include "content/lua_handler.h"
#include "core/component.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/process.h"
#include "game/shell_globals.h"
#include "platform/system/log.h"
#include "platform/window/screen.h"

namespace {

// A linear search; the keep lists are short.
bool Listed(const std::vector<HandlerId>& ids, HandlerId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

GameState::GameState(const std::string& name, GraphicsProcess* graphics, SoundProcess* sound,
                     InputControls* input, LuaHandler* lua, ParserProcess* parser,
                     MessageRouter* parent)
    : m_name(name), m_graphics(graphics), m_sound(sound), m_input(input), m_lua(lua),
      m_parser(parser), m_router(parent) {
    m_router.AttachToParent();
}

GameState::~GameState() {
    // Normally Exit has done this; a state that is deleted without it must not leave
    // objects whose components outlive their processes.
    DestroyObjects();
    // Before the router goes: the processes are bound to it, and a loader thread may still
    // be sending through it.
    RemoveAllProcesses();
    // A state that never reached the stack (a pending state replaced in its frame) is still
    // among the parent's children; the parent must never walk a freed router.
    if (MessageRouter* parent = m_router.Parent()) {
        parent->RemoveChild(&m_router);
    }
}

void GameState::SetStateId(HandlerId stateId) {
    m_state_id = stateId;
    Bind(&m_router, stateId);
    if (m_lua != nullptr) {
        m_lua->SetObjectTarget(stateId);
    }
}

void GameState::AddProcess(boost::shared_ptr<Process> process, HandlerId handlerId) {
    if (!process) {
        return;
    }
    if (handlerId == 0) {
        // Takes the current counter value and moves the counter on, so automatic ids are never
        // reused.
        handlerId = m_next_handler_id++;
    }
    m_process_manager.AddProcess(process);
    // Bound after joining the manager, with the id given or just taken.
    process->Bind(&m_router, handlerId);
}

bool GameState::SetComponentProcess(ComponentType type, ComponentProcess* process) {
    if (process == nullptr) {
        return false;
    }
    // Emplace leaves an existing entry, so a repeated type keeps its first process and returns
    // false.
    return m_component_processes.emplace(type.value, process).second;
}

ComponentProcess* GameState::GetComponentProcess(ComponentType type) const {
    const auto found = m_component_processes.find(type.value);
    return found == m_component_processes.end() ? nullptr : found->second;
}

Component* GameState::CreateComponent(ComponentType type, StreamMap* parameters) {
    ComponentProcess* process = GetComponentProcess(type);
    return process == nullptr ? nullptr : process->CreateComponent(parameters);
}

void GameState::UpdateComponent(ComponentType type, StreamMap* parameters) {
    if (ComponentProcess* process = GetComponentProcess(type)) {
        process->UpdateComponent(parameters);
    }
}

void GameState::RegisterObjectCallback(const std::string& typeName, ObjectCreator creator) {
    // The level editor state files creators apart; CreateObject reads that map only in that state.
    auto& creators = m_name == kLevelEditorName ? m_editor_creators : m_creators;
    // A second registration for a name replaces the first.
    creators[typeName] = std::move(creator);
}

GameObject* GameState::CreateObjectFromDefinition(const std::string& typeName) {
    const auto definition = m_definitions.find(typeName);
    if (definition == m_definitions.end()) {
        return nullptr;
    }
    GameObject* object = new GameObject(typeName);
    object->id = m_next_object_id++;
    for (auto& [type, stream] : definition->second) {
        // The definition's streams are kept and read again for each object of the type, so each
        // read starts over here.
        stream.BeginRead();
        object->AddComponent(type.value, CreateComponent(type, &stream));
    }
    return object;
}

GameObject* GameState::CreateObject(const std::string& typeName) {
    if (m_name == kLevelEditorName) {
        const auto creator = m_editor_creators.find(typeName);
        if (creator != m_editor_creators.end()) {
            // A creator's object is returned as made; it adopts and stores itself.
            return creator->second();
        }
    }
    const auto creator = m_creators.find(typeName);
    if (creator != m_creators.end()) {
        return creator->second();
    }
    GameObject* object = CreateObjectFromDefinition(typeName);
    if (object != nullptr) {
        // Only definition objects are adopted here: router parent set, components initialised,
        // object stored.
        AdoptObject(object);
    }
    return object;
}

void GameState::AdoptObject(GameObject* object) {
    object->SetRouterParent(&m_router);
    object->InitializeComponents();
    m_objects.push_back(object);
}

void GameState::DeleteObject(GameObject* object) {
    const auto at = std::find(m_objects.begin(), m_objects.end(), object);
    if (at == m_objects.end()) {
        return;
    }
    // Unlinked from the router before it is freed, so the router holds no freed child.
    m_router.RemoveChild(&object->router);
    m_objects.erase(at);
    delete object;
}

void GameState::DestroyObjects() {
    // Taken out first: a component's removal may ask the state about its objects.
    std::vector<GameObject*> objects;
    // The member is empty during the deletes, so a lookup from a dying component sees no objects.
    objects.swap(m_objects);
    for (GameObject* object : objects) {
        m_router.RemoveChild(&object->router);
        delete object;
    }
}

void GameState::UpdateAllProcesses(float dt) {
    m_process_manager.Update(dt);
    m_threaded_process_manager.Update(dt);
}

void GameState::RunPendingUpdateOnce() {
    std::optional<float> step;
    {
        const std::lock_guard<std::mutex> hold(m_update_once_lock);
        // Swapping takes the request and leaves the member empty, so each request runs once.
        step.swap(m_pending_update_once);
    }
    if (!step) {
        return;
    }
    // Forced for this one update; the threaded loaders are not updated here.
    m_process_manager.forceUpdate = true;
    MessageOf<MSG_DISABLE_AI> disableAi;
    // MSG_DISABLE_AI goes to the AI view process once before and once after the forced update.
    SendMessage(&disableAi, HANDLER_AI_VIEW_PROCESS);
    m_process_manager.Update(*step);
    SendMessage(&disableAi, HANDLER_AI_VIEW_PROCESS);
    m_process_manager.forceUpdate = false;
}

void GameState::RemoveAllProcesses() {
    m_threaded_process_manager.RemoveAllProcesses();
    m_process_manager.RemoveAllProcesses();
}

void GameState::PauseProcesses(const std::vector<HandlerId>& keep) {
    for (const boost::shared_ptr<Process>& process : m_process_manager.processes) {
        // Listed processes keep their current paused flag either way.
        if (!Listed(keep, process->id)) {
            process->paused = true;
        }
    }
}

void GameState::UnpauseProcesses(const std::vector<HandlerId>& keep) {
    for (const boost::shared_ptr<Process>& process : m_process_manager.processes) {
        if (!Listed(keep, process->id)) {
            process->paused = false;
        }
    }
}

void GameState::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_LEVEL_CREATE_OBJECT: {
        GameObject* object = nullptr;
        if (const std::string* typeName = PayloadFor<MSG_LEVEL_CREATE_OBJECT>(*msg)) {
            object = CreateObject(*typeName);
        }
        // A reply goes back to the sender every time; its object is null when the payload is
        // missing or the name has neither creator nor definition.
        MessageOf<MSG_LEVEL_OBJECT_CREATED> reply(object);
        SendMessage(&reply, fromId);
        break;
    }
    case MSG_LEVEL_DELETE_OBJECT:
        if (GameObject* const* object = PayloadFor<MSG_LEVEL_DELETE_OBJECT>(*msg)) {
            DeleteObject(*object);
        }
        break;
    case MSG_LEVEL_TOWER_SIZE:
        if (const Vector* size = PayloadFor<MSG_LEVEL_TOWER_SIZE>(*msg)) {
            m_tower_size = *size;
        }
        break;
    case MSG_LEVEL_TOWER_LOCATION:
        if (const Vector* location = PayloadFor<MSG_LEVEL_TOWER_LOCATION>(*msg)) {
            m_tower_location = *location;
        }
        break;
    case MSG_GRAPHICS_WINDOWED:
        // Windowed takes the render size; otherwise the state takes the full screen size.
        if (ValueFor<MSG_GRAPHICS_WINDOWED>(*msg, false)) {
            m_screen_width = g_render_width;
            m_screen_height = g_render_height;
        } else {
            const window::ScreenMetrics screen = window::GetScreenMetrics();
            m_screen_width = screen.width;
            m_screen_height = screen.height;
        }
        break;
    case MSG_LEVEL_PAUSE_PROCESSES:
        if (const auto* keep = PayloadFor<MSG_LEVEL_PAUSE_PROCESSES>(*msg)) {
            PauseProcesses(*keep);
        }
        break;
    case MSG_LEVEL_UNPAUSE_PROCESSES:
        if (const auto* keep = PayloadFor<MSG_LEVEL_UNPAUSE_PROCESSES>(*msg)) {
            UnpauseProcesses(*keep);
        }
        break;
    case MSG_LEVEL_LOADING_COMPLETE:
        sys::LogLine("GameState::HandleMessage: Loading complete");
        m_loading_complete = true;
        break;
    case MSG_LEVEL_PROCESS_UPDATE_ONCE: {
        {
            const std::lock_guard<std::mutex> hold(m_update_once_lock);
            // A request not yet run is replaced by a newer one; a message with no value asks for a
            // step of 0.
            m_pending_update_once = ValueFor<MSG_LEVEL_PROCESS_UPDATE_ONCE>(*msg, 0.0f);
        }
        // On another thread the request waits for the frame to call RunPendingUpdateOnce.
        if (std::this_thread::get_id() == m_owner_thread) {
            RunPendingUpdateOnce();
        }
        break;
    }
    default:
        break;
    }
}
