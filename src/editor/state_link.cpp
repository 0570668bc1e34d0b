/*
 * Sends the editor's object and type requests to the level editor state and keeps its answers,
 * which arrive through OnCreated and OnComponentList during Send.
 */
#include "editor/state_link.h"

#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "editor/manipulator.h"
#include "editor/overlay_marks.h"
#include "editor/selection_set.h"

namespace editor {

GameObject* StateLink::Create(const std::string& type) {
    // Cleared first so that a request the state answers with nothing returns null rather than an
    // older object.
    m_object = nullptr;
    MessageOf<MSG_LEVEL_CREATE_OBJECT> request(type);
    Send(request);
    return m_object;
}

void StateLink::Delete(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    // The selection, marks and manipulator drop the pointer before the delete request goes out, so
    // none of them holds it afterwards.
    m_selection.Remove(object);
    m_marks.Forget(object);
    m_manipulator.Forget(object);
    MessageOf<MSG_LEVEL_DELETE_OBJECT> request(object);
    Send(request);
}

const ComponentDefinitionList& StateLink::ComponentList(const std::string& type) {
    // Cleared so that an unanswered request gives an empty list.
    m_components.clear();
    MessageOf<MSG_COMPONENT_LIST, std::string> request(type);
    Send(request);
    return m_components;
}

void StateLink::Send(BaseMessage& message) {
    SendTo(message, HANDLER_LEVEL_EDITOR_STATE);
}

void StateLink::SendTo(BaseMessage& message, u32 handler) {
    m_editor.SendMessage(&message, handler);
}

} // namespace editor
