#pragma once
// The component page of the property window: the components of the current object type in
// a combo box, the parameters of the chosen one as rows of a label and a field, applying the
// rows, adding and deleting components, and copying a mesh's bounding volumes into a
// physics component. The definitions are the state's; every change is a message to it.
#include <string>
#include <vector>

#include "core/types.h"
#include "editor/editor_parts.h"
#include "platform/gui/tool_window.h"

namespace editor {

class PropertyWindow;

class ComponentPage {
  public:
    ComponentPage(PropertyWindow& owner, gui::ToolWindow& window, const EditorParts& parts);

    // A new window: no controls, the first component.
    void Reset();
    // The combo box, its buttons, the rows and the bounding-volume button go.
    void DestroyControls();

    std::vector<std::string> GetComponentNames(const std::string& type);
    // The combo box of the type's components (the current component chosen again where the
    // type has it) and its "Add" and "Delete" buttons.
    gui::ControlHandle CreateComponentControls(const std::string& type);
    // The rows of the entry chosen in the combo box, when it changed or with force.
    void OnComponentSelected(bool force);
    // The rows of the index-th entry; a physics component adds the bounding-volume button.
    std::vector<gui::ControlHandle> CreateParameterControls(u32 index, const std::string& type);
    // The rows of the current entry, kept among the page's controls.
    void AppendParameterControls();
    struct ParameterRow {
        std::string m_label;
        std::string m_value;
    };
    // The component name of the index-th entry and its parameters as rows.
    std::string ReadComponentParameters(u32 index, const std::string& type,
                                        std::vector<ParameterRow>& rows);
    void ApplyComponentParameters();
    void AddComponent();
    void DeleteComponent();
    void GetBoundingVolumesFromMesh();

    gui::ControlHandle Combo() const { return m_component_combo; }
    const std::vector<gui::ControlHandle>& ParameterControls() const {
        return m_parameter_controls;
    }
    u32 CurrentComponentIndex() const { return m_component_index; }
    const std::string& CurrentComponentName() const { return m_component_name; }

  private:
    void DestroyParameterControls();
    void ShowParametersOf(u32 index);

    PropertyWindow& m_owner;
    gui::ToolWindow& m_window;
    StateLink& m_link;
    Placement& m_placement;
    SelectionSet& m_selection;
    const EditorScene& m_scene;
    gui::ControlHandle m_component_combo = 0;
    gui::ControlHandle m_component_add = 0;
    gui::ControlHandle m_component_delete = 0;
    gui::ControlHandle m_bounds_button = 0;
    std::vector<gui::ControlHandle> m_parameter_controls;
    u32 m_component_index = 0;
    std::string m_component_name;
};

} // namespace editor
