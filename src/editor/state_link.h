#pragma once
// The editor's requests to the level editor state (handler 7), which creates and deletes
// the objects and keeps the object types. The state answers each request before the send
// returns: a new object, a type's component list.
#include <string>

#include "content/game_object_definition_map.h"
#include "core/types.h"

class BaseMessage;
class GameObject;
class MessageHandler;

namespace editor {

class Manipulator;
class OverlayMarks;
class SelectionSet;

class StateLink {
  public:
    // Messages go out through `editor`'s router, with its id as the sender.
    StateLink(MessageHandler& editor, SelectionSet& selection, OverlayMarks& marks,
              Manipulator& manipulator)
        : m_editor(editor), m_selection(selection), m_marks(marks), m_manipulator(manipulator) {}

    // A new object of the type, or null when the state makes none; it becomes the current
    // object.
    GameObject* Create(const std::string& type);
    // The object leaves the selection, its marks and any drag, then the state deletes it.
    // Null does nothing.
    void Delete(GameObject* object);
    // The last object created (while placing, the preview), or the one being dragged.
    GameObject* Current() const { return m_object; }
    void SetCurrent(GameObject* object) { m_object = object; }

    // The state's component list for the type (empty for an unknown type).
    const ComponentDefinitionList& ComponentList(const std::string& type);
    // The last list the state answered.
    const ComponentDefinitionList& Components() const { return m_components; }

    // The state's answers.
    void OnCreated(GameObject* object) { m_object = object; }
    void OnComponentList(const ComponentDefinitionList& components) { m_components = components; }

    void Send(BaseMessage& message);
    void SendTo(BaseMessage& message, u32 handler);

  private:
    MessageHandler& m_editor;
    SelectionSet& m_selection;
    OverlayMarks& m_marks;
    Manipulator& m_manipulator;
    GameObject* m_object = nullptr;
    ComponentDefinitionList m_components;
};

} // namespace editor
