#pragma once
// Placing objects: the placing mode, the type it creates (chosen with the mouse wheel from
// the object type names), the half-transparent preview that follows the cursor on the grid,
// and the placing of a solid object of that type on a click.
#include <string>
#include <vector>

#include "content/object_types.h"
#include "core/math_types.h"
#include "core/types.h"

class GameObject;

namespace editor {

class ActionHistory;
class OverlayMarks;
class ScenePicker;
class StateLink;
class StatusLines;
class WindowRefresh;

class Placement {
  public:
    Placement(StateLink& link, OverlayMarks& marks, const ScenePicker& picker,
              ActionHistory& history, StatusLines& status, WindowRefresh& refresh)
        : m_link(link), m_marks(marks), m_picker(picker), m_history(history), m_status(status),
          m_refresh(refresh) {}

    bool Placing() const { return m_placing; }
    // The object being placed; null when not placing.
    GameObject* Preview() const;

    // The type placement creates.
    const std::string& ObjectType() const { return m_object_type; }
    void SetObjectType(const std::string& type) { m_object_type = type; }
    void SetTypeIndex(i32 index) { m_type_index = index; }

    // The names of the object types with a graphic component, asked of the state once.
    void Initialize();
    // The first call asks the state; later ones answer the list as it now stands.
    std::vector<std::string> GetObjectTypeNames();
    const std::vector<std::string>& TypeNames() const { return m_type_names; }
    // The state's answer.
    void OnTypeNames(const std::vector<std::string>& names);
    void AddTypeName(const std::string& name);
    void EraseTypeName(std::size_t index);

    // Placing mode on (with a preview) or off (the preview deleted).
    void Switch();
    // Placing mode off, the preview deleted.
    void Disable();
    // Placing mode off; the preview is the state's to delete.
    void Stop() { m_placing = false; }
    // One frame of placing: the wheel steps through the types, the preview follows the
    // cursor, and `place` places it.
    void Frame(const Float2& cursor, i32 wheel, bool place);
    // A preview of the current type in place of the old one.
    void ShowCurrentObjectType();

  private:
    StateLink& m_link;
    OverlayMarks& m_marks;
    const ScenePicker& m_picker;
    ActionHistory& m_history;
    StatusLines& m_status;
    WindowRefresh& m_refresh;
    bool m_placing = false;
    std::string m_object_type = object_type::kBuildingBlock;
    std::vector<std::string> m_type_names;
    i32 m_type_index = 0;
    std::vector<std::string> m_names_answer;
    bool m_names_pending = true;
};

} // namespace editor
