#pragma once
// The object-type page of the property window: the object type names in a combo box,
// turning the selected objects (or the object being placed) into objects of another type,
// and making and deleting object types.
#include <string>

#include "core/types.h"
#include "editor/editor_parts.h"
#include "platform/gui/tool_window.h"

namespace editor {

class PropertyWindow;

class ObjectTypePage {
  public:
    ObjectTypePage(PropertyWindow& owner, gui::ToolWindow& window, const EditorParts& parts);

    // A new window: no controls.
    void Reset() { m_type_combo = m_type_add = m_type_delete = 0; }
    // The combo box of the type names (the current type chosen, or none for a mix) and its
    // "Add" and "Delete" buttons; nothing for a selection with a "Robot" or a "Group", or
    // without a current type unless `selectionNotEmpty`.
    gui::ControlHandle CreateObjectTypeControls(bool selectionNotEmpty);
    // The type chosen in the combo box becomes the placed object's, or every selected
    // object's (one undo step).
    void ChangeObjectType();
    // A type named in the dialog, copied from another or made of the template's graphic.
    void AddObjectType();
    // The chosen type goes, with every object of it; the first type takes its place.
    void DeleteObjectType();
    void EraseObjectTypeName(std::size_t index);
    // Appended, and the current type.
    void AddObjectTypeName(const std::string& name);

    gui::ControlHandle Combo() const { return m_type_combo; }

  private:
    // The placed object takes the type, in front of the camera.
    void ChangePlacedType(i32 index);
    // Every selected object is replaced by one of the type in its place.
    void ChangeSelectedType(const std::string& type);
    // The type's objects are forgotten by the selection, the groups, the marks, the drag,
    // the clipboard and the undo records before the state deletes them.
    void DropObjectsOfType(const std::string& type);

    PropertyWindow& m_owner;
    gui::ToolWindow& m_window;
    StateLink& m_link;
    Placement& m_placement;
    SelectionSet& m_selection;
    OverlayMarks& m_marks;
    Manipulator& m_manipulator;
    ActionHistory& m_history;
    const EditorScene& m_scene;
    StatusLines& m_status;
    WindowRefresh& m_refresh;
    gui::ControlHandle m_type_combo = 0;
    gui::ControlHandle m_type_add = 0;
    gui::ControlHandle m_type_delete = 0;
};

} // namespace editor
