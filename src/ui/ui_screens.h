#pragma once
// The screens of the user interface: each a name, the element that takes the focus when it
// shows (may be empty) and the element names it creates, in display order. Showing an
// element asks the game state for one object of that type; hiding the screen deletes them.
#include <array>
#include <string>
#include <vector>

#include "core/types.h"

class GameObject;
class UIMessenger;

struct ScreenRecord {
    std::string m_name;
    std::string m_focus;
    std::vector<std::string> m_elements;
};

// Every screen, in a fixed order.
std::vector<ScreenRecord> BuildScreenTable();

// "HighscoreName1Text" .. "HighscoreName10Text" and "HighscoreValue1Text" ..
// "HighscoreValue10Text".
const std::array<const char*, 10>& HighscoreNames();
const std::array<const char*, 10>& HighscoreValues();

// The screen on display and its objects. The state answers a creation request with the new
// object (NoteCreated) before the request returns.
class UIScreens {
  public:
    // stateHandlerId: the game state that creates and deletes the objects.
    UIScreens(const UIMessenger& messenger, u32 stateHandlerId);

    // The screen of that name, or null.
    const ScreenRecord* Find(const std::string& name) const;
    // Makes the screen current; its objects come through ShowElement.
    void SetCurrent(const std::string& name) { m_current = name; }
    // Asks the state for the element's object: the new object, or null when the state has
    // no such type (the element is left out).
    GameObject* ShowElement(const std::string& elementName);
    // Asks the state to delete every object shown.
    void Hide();
    // Lets go of the objects shown without deleting them, for one who deletes them anyway.
    void Forget() { m_objects.clear(); }
    // The state's answer to a creation request.
    void NoteCreated(GameObject* object) { m_last_created = object; }

    const std::string& Current() const { return m_current; }
    const std::vector<GameObject*>& Objects() const { return m_objects; }
    const std::vector<ScreenRecord>& Table() const { return m_table; }

  private:
    const UIMessenger& m_messenger;
    const u32 m_state_handler_id;
    const std::vector<ScreenRecord> m_table;
    std::string m_current;
    std::vector<GameObject*> m_objects;
    GameObject* m_last_created = nullptr;
};
