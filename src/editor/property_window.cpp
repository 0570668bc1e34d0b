/*
 * Builds the property window's fixed labels and buttons, the transform fields, and two pages:
 * components and object type. Commands from the window go through OnPropertyCommand.
 * RefreshPropertyWindow runs only the parts that WindowRefresh marked stale, and then clears the
 * marks. A page is rebuilt only when the type shown changes or is empty. A selection that includes
 * a robot or a group gets only the type controls.
 */
#include "editor/property_window.h"

#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/editor_files.h"
#include "editor/editor_types.h"
#include "editor/groups.h"
#include "editor/placement.h"
#include "editor/selection_set.h"
#include "editor/state_link.h"
#include "editor/window_refresh.h"

namespace editor {

namespace {

using gui::ControlKind;

struct FixedControl {
    ControlKind m_kind;
    const char* m_text;
    i32 m_id;
    gui::Rect m_rect;
};

constexpr FixedControl kLabels[3] = {
    {ControlKind::Label, "Position (x,y,z):", 0, {10, 10, 100, 20}},
    {ControlKind::Label, "Rotation (x,y,z in degrees):", 0, {10, 55, 150, 20}},
    {ControlKind::Label, "Scaling (x,y,z):", 0, {10, 100, 150, 20}},
};

constexpr FixedControl kButtons[5] = {
    {ControlKind::Button, "Apply Updates", ID_APPLY, {3, 610, 80, 20}},
    {ControlKind::Button, "Save Updates", ID_SAVE_UPDATES, {87, 610, 80, 20}},
    {ControlKind::Button, "Reset Updates", ID_RESET_UPDATES, {172, 610, 80, 20}},
    {ControlKind::Button, "&Save Level", ID_SAVE_LEVEL, {3, 585, 80, 20}},
    {ControlKind::Button, "L&oad Level", ID_LOAD_LEVEL, {87, 585, 80, 20}},
};

} // namespace

PropertyWindow::PropertyWindow(const EditorParts& parts)
    : m_parts(parts), m_fields(m_window, parts), m_component_page(*this, m_window, parts),
      m_type_page(*this, m_window, parts) {
    CreatePropertyWindow();
}

void PropertyWindow::CreatePropertyWindow() {
    // The page handles are set to zero before DestroyAll, so no later DestroyControl acts on a
    // control that is already gone.
    m_parts.m_refresh.Clear();
    m_current_type.clear();
    m_component_page.Reset();
    m_type_page.Reset();
    m_window.DestroyAll();
    for (const FixedControl& label : kLabels) {
        m_window.Create(label.m_kind, label.m_id, label.m_rect, label.m_text);
    }
    m_fields.Create(ID_POS_X);
    for (std::size_t i = 0; i < 5; ++i) {
        const FixedControl& button = kButtons[i];
        // Only the Apply button gets true for the last argument.
        m_buttons[i] = m_window.Create(button.m_kind, button.m_id, button.m_rect, button.m_text,
                                       button.m_id == ID_APPLY);
    }
}

void PropertyWindow::DrainCommands() {
    m_window.Drain([this](u32 command) { OnPropertyCommand(command); });
}

void PropertyWindow::OnPropertyCommand(u32 wParam) {
    // The low 16 bits carry the control id and the high 16 bits the notification. For example,
    // 0x00010064 gives id 0x64 and notification 1.
    const i32 id = static_cast<i32>(wParam & 0xFFFFu);
    const u32 notification = wParam >> 16;
    switch (id) {
    case gui::kIdOk:
    case ID_APPLY:
        ApplyUpdates();
        break;
    case ID_SAVE_UPDATES:
        SaveUpdates();
        break;
    case ID_RESET_UPDATES:
        ResetUpdates();
        break;
    case ID_COMPONENT_ADD:
        m_component_page.AddComponent();
        break;
    case ID_COMPONENT_DELETE:
        m_component_page.DeleteComponent();
        break;
    case ID_SAVE_LEVEL:
        m_parts.m_files.SaveLevel(false);
        break;
    case ID_LOAD_LEVEL:
        m_parts.m_files.LoadLevel(false);
        break;
    case ID_TYPE_ADD:
        m_type_page.AddObjectType();
        break;
    case ID_TYPE_DELETE:
        m_type_page.DeleteObjectType();
        break;
    case ID_BOUNDING_VOLUMES:
        m_component_page.GetBoundingVolumesFromMesh();
        break;
    default:
        break;
    }
    // Combo selection changes are handled after the switch, keyed on the notification rather than
    // on the id alone.
    if (notification == gui::kNotifySelChange) {
        if (id == ID_COMPONENT_COMBO) {
            m_component_page.OnComponentSelected(false);
        } else if (id == ID_TYPE_COMBO) {
            m_type_page.ChangeObjectType();
        }
    }
}

void PropertyWindow::RefreshPropertyWindow() {
    WindowRefresh& refresh = m_parts.m_refresh;
    if (refresh.FieldsStale()) {
        m_fields.FillTransformFields();
    }
    if (refresh.PagesStale()) {
        RefreshPropertyPages();
    }
    // The stale marks are cleared after both checks, so marks set during this refresh are dropped
    // as well.
    refresh.Clear();
}

void PropertyWindow::RefreshPropertyPages() {
    m_special_selection = false;
    std::string page;
    if (m_parts.m_placement.Placing()) {
        if (const GameObject* preview = m_parts.m_placement.Preview()) {
            page = preview->name;
        }
    } else {
        // The page takes the first object's type name, and any later object with a different name
        // empties it. For example, "Crate" then "Tree" gives an empty page name, and it stays
        // empty after that.
        bool first = true;
        for (const GameObject* object : m_parts.m_selection.Objects()) {
            if (object->name == kRobotType || object->name == kGroupType) {
                m_special_selection = true;
            }
            if (first) {
                page = object->name;
                first = false;
            } else if (object->name != page) {
                page.clear();
            }
        }
    }
    // An empty type always rebuilds, so a mixed selection gets its type controls again even when
    // the name has not changed.
    if (page != m_current_type || m_current_type.empty()) {
        m_current_type = page;
        RebuildPropertyPages();
    }
}

// The handle is set to zero once its control is destroyed, so a second call does nothing.
void PropertyWindow::DestroyControl(gui::ControlHandle& handle) {
    if (handle != 0) {
        m_window.Destroy(handle);
        handle = 0;
    }
}

void PropertyWindow::RebuildPropertyPages() {
    m_component_page.DestroyControls();
    // With no single type, or with a special selection, only the type combo is shown. The
    // selection state decides whether it appears at all.
    if (m_current_type.empty() || m_special_selection) {
        m_type_page.CreateObjectTypeControls(!m_parts.m_selection.Empty());
        return;
    }
    m_component_page.CreateComponentControls(m_current_type);
    m_type_page.CreateObjectTypeControls(false);
    // Parameter controls come after the type controls.
    m_component_page.AppendParameterControls();
}

void PropertyWindow::ApplyUpdates() {
    m_fields.ReadTransformFields();
    std::vector<float> values;
    // The transform is applied, and the group updated, only when every field validates. Component
    // parameters are applied either way.
    if (m_fields.ValidateTransformFields(values)) {
        m_fields.ApplyTransformFields(values);
        m_parts.m_groups.ApplyGroupTransform();
    }
    m_component_page.ApplyComponentParameters();
}

void PropertyWindow::SaveUpdates() {
    // Pending component edits are applied before the save message, so the save includes them.
    m_component_page.ApplyComponentParameters();
    MessageOf<MSG_SAVE_XML, NoPayload> save;
    m_parts.m_link.Send(save);
}

void PropertyWindow::ResetUpdates() {
    MessageOf<MSG_RESET_XML> reset;
    m_parts.m_link.Send(reset);
    m_component_page.OnComponentSelected(true);
}

} // namespace editor
