#pragma once
// The property window beside the game view: nine fields with the position, rotation and
// scaling of the selection (or of the object being placed), the object-type page, the
// component page with the chosen component's parameters, and the buttons that apply, save
// and reset those edits and that save and load the level. Built on a gui::ToolWindow, whose
// commands it takes once a frame; it refreshes itself at the end of a frame when asked to.
#include <string>
#include <vector>

#include "editor/component_page.h"
#include "editor/editor_parts.h"
#include "editor/object_type_page.h"
#include "editor/transform_fields.h"
#include "platform/gui/tool_window.h"

namespace editor {

class DialogService;

enum PropertyControlId : i32 {
    ID_POS_X = 2,
    ID_APPLY = 11,
    ID_SAVE_UPDATES = 12,
    ID_RESET_UPDATES = 13,
    ID_COMPONENT_ADD = 14,
    ID_COMPONENT_DELETE = 15,
    ID_SAVE_LEVEL = 16,
    ID_LOAD_LEVEL = 17,
    ID_TYPE_ADD = 18,
    ID_TYPE_DELETE = 19,
    ID_COMPONENT_COMBO = 20,
    ID_TYPE_COMBO = 21,
    ID_BOUNDING_VOLUMES = 22,
};

class PropertyWindow {
  public:
    // Builds the window with its fixed controls.
    explicit PropertyWindow(const EditorParts& parts);
    PropertyWindow(const PropertyWindow&) = delete;
    PropertyWindow& operator=(const PropertyWindow&) = delete;

    gui::ToolWindow& Window() { return m_window; }
    // Where the pages' dialogs run; without one they do nothing.
    void SetDialogService(DialogService* dialogs) { m_dialog_service = dialogs; }
    DialogService* Dialogs() const { return m_dialog_service; }

    void CreatePropertyWindow();
    // Runs what the user did in the window since the last frame.
    void DrainCommands();
    void OnPropertyCommand(u32 wParam);
    // The fields and then the pages, as far as they were marked stale.
    void RefreshPropertyWindow();
    // The pages follow the object type of the placement or the selection.
    void RefreshPropertyPages();
    void RebuildPropertyPages();
    void ApplyUpdates();
    void SaveUpdates();
    void ResetUpdates();

    // The object type whose pages the window shows: "" for none or a mix of types.
    const std::string& CurrentTypeName() const { return m_current_type; }
    void SetCurrentTypeName(const std::string& type) { m_current_type = type; }
    // A "Robot" or a "Group" is among the selected objects: no type or component pages.
    bool SpecialSelection() const { return m_special_selection; }
    // Destroys the control, if there is one, and forgets its handle.
    void DestroyControl(gui::ControlHandle& handle);

    TransformFields& Fields() { return m_fields; }
    ComponentPage& Components() { return m_component_page; }
    ObjectTypePage& Types() { return m_type_page; }

    // The controls as they stand, for tests.
    gui::ControlHandle FieldHandle(std::size_t field) const { return m_fields.FieldHandle(field); }
    gui::ControlHandle TypeCombo() const { return m_type_page.Combo(); }
    gui::ControlHandle ComponentCombo() const { return m_component_page.Combo(); }
    const std::vector<gui::ControlHandle>& ParameterControls() const {
        return m_component_page.ParameterControls();
    }
    u32 CurrentComponentIndex() const { return m_component_page.CurrentComponentIndex(); }
    const std::string& CurrentComponentName() const {
        return m_component_page.CurrentComponentName();
    }

  private:
    EditorParts m_parts;
    gui::ToolWindow m_window;
    DialogService* m_dialog_service = nullptr;
    gui::ControlHandle m_buttons[5] = {};
    std::string m_current_type;
    bool m_special_selection = false;
    TransformFields m_fields;
    ComponentPage m_component_page;
    ObjectTypePage m_type_page;
};

} // namespace editor
