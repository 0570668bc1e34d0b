/*
 * Keeps the object-type combo box and its Add and Delete buttons in the property window, and acts
 * on the user's choice there. A new type chosen there goes either to the placement preview or to
 * every selected object, which is swapped for a new object of that type. Adding a type sends its
 * component definitions to the state. Deleting a type first clears its objects from the selection,
 * the groups, the marks, the drag and the undo records, and only then sends the removal message.
 */
#include "editor/object_type_page.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/action_history.h"
#include "editor/component_definitions.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_scene.h"
#include "editor/editor_types.h"
#include "editor/manipulator.h"
#include "editor/overlay_marks.h"
#include "editor/placement.h"
#include "editor/property_window.h"
#include "editor/selection_set.h"
#include "editor/state_link.h"
#include "editor/status_lines.h"
#include "editor/window_refresh.h"
#include "platform/system/log.h"

namespace {

using gui::ControlKind;

constexpr float kPreviewDistance = 50.0f;

// Level scripts quote type names and the loader scans for the closing quote.
bool UsableTypeName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '"' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

} // namespace

namespace editor {

ObjectTypePage::ObjectTypePage(PropertyWindow& owner, gui::ToolWindow& window,
                               const EditorParts& parts)
    : m_owner(owner), m_window(window), m_link(parts.m_link), m_placement(parts.m_placement),
      m_selection(parts.m_selection), m_marks(parts.m_marks), m_manipulator(parts.m_manipulator),
      m_history(parts.m_history), m_scene(parts.m_scene), m_status(parts.m_status),
      m_refresh(parts.m_refresh) {}

// The old controls are destroyed before anything else, so an early return leaves the page with no
// type controls at all.
gui::ControlHandle ObjectTypePage::CreateObjectTypeControls(bool selectionNotEmpty) {
    m_owner.DestroyControl(m_type_add);
    m_owner.DestroyControl(m_type_delete);
    m_owner.DestroyControl(m_type_combo);
    const std::string& current = m_owner.CurrentTypeName();
    if (m_owner.SpecialSelection() || (current.empty() && !selectionNotEmpty)) {
        return 0;
    }
    m_type_combo =
        m_window.Create(ControlKind::Combo, ID_TYPE_COMBO, {10, 145, 120, 200}, "Components");
    const std::vector<std::string>& names = m_placement.TypeNames();
    for (const std::string& name : names) {
        m_window.AddString(m_type_combo, name);
    }
    m_type_add = m_window.Create(ControlKind::Button, ID_TYPE_ADD, {140, 145, 50, 20}, "Add");
    m_type_delete =
        m_window.Create(ControlKind::Button, ID_TYPE_DELETE, {195, 145, 50, 20}, "Delete");
    // When the current type is not in the list, as for a mixed selection with an empty name, `at`
    // is the end and the index equals the count, which matches no entry.
    const auto at = std::find(names.begin(), names.end(), current);
    m_window.SetCurSel(m_type_combo, static_cast<i32>(at - names.begin()));
    return m_type_combo;
}

// The index is bounds-checked against the type names because the combo may have no selection,
// which reads as a negative index.
void ObjectTypePage::ChangeObjectType() {
    const i32 index = m_window.GetCurSel(m_type_combo);
    if (index < 0 || index >= static_cast<i32>(m_placement.TypeNames().size())) {
        return;
    }
    const std::string type = m_placement.TypeNames()[static_cast<std::size_t>(index)];
    m_placement.SetObjectType(type);
    if (m_placement.Placing()) {
        ChangePlacedType(index);
    } else {
        ChangeSelectedType(type);
    }
    m_owner.SetCurrentTypeName(type);
    sys::Log() << "Change object type to: " << type;
    // The page is marked stale first, so the next refresh still finds the new type name and leaves
    // the freshly rebuilt page in place.
    m_refresh.MarkPages();
    // The refresh keeps a page whose name has not changed, and the name is already the new
    // type's: the component page is rebuilt here, or it would list the old type's components.
    m_owner.RebuildPropertyPages();
}

// The preview is set 50 units along the camera's view direction. For example, a camera at (0,0,0)
// looking at (0,0,10) gives direction (0,0,1), so the preview lands at (0,0,50).
void ObjectTypePage::ChangePlacedType(i32 index) {
    m_placement.SetTypeIndex(index);
    m_placement.ShowCurrentObjectType();
    GameObject* preview = m_link.Current();
    if (preview == nullptr) {
        return;
    }
    const CameraPose camera = m_scene.Camera();
    const Float3 direction = Math::Vec3Normalize({camera.m_look_at.x - camera.m_position.x,
                                                  camera.m_look_at.y - camera.m_position.y,
                                                  camera.m_look_at.z - camera.m_position.z});
    preview->SetPosition(Vector(camera.m_position.x + kPreviewDistance * direction.x,
                                camera.m_position.y + kPreviewDistance * direction.y,
                                camera.m_position.z + kPreviewDistance * direction.z));
}

// The RecordAction calls before and after the loop enclose every replacement, so all of them undo
// as one step.
void ObjectTypePage::ChangeSelectedType(const std::string& type) {
    m_history.RecordAction(ACTION_TYPE_CHANGED);
    // A copy, because Replace changes the selection while the loop walks it.
    const std::vector<GameObject*> before = m_selection.Objects();
    for (GameObject* old : before) {
        GameObject* made = m_link.Create(type);
        Float3 boxMin;
        Float3 boxMax;
        // A replacement is kept only when the scene can give it a local box. It then takes over
        // the old object's position, orientation, scale and marks before the old object is
        // deleted.
        if (made != nullptr && m_scene.LocalBox(*made, boxMin, boxMax)) {
            made->SetPosition(old->position);
            made->SetOrientation(old->orientation);
            made->SetScale(old->scale);
            m_marks.Of(*made) = m_marks.Of(*old);
            m_selection.Replace(old, made);
            m_link.Delete(old);
        } else {
            // Without a usable replacement the old object is still deleted.
            m_link.Delete(old);
            sys::LogLine("bitch, bitch, bitch...");
        }
    }
    m_history.RecordAction(ACTION_TYPE_CHANGED);
}

void ObjectTypePage::AddObjectTypeName(const std::string& name) {
    m_placement.AddTypeName(name);
    m_owner.SetCurrentTypeName(name);
}

void ObjectTypePage::EraseObjectTypeName(std::size_t index) {
    m_placement.EraseTypeName(index);
}

// An empty name from the dialog means it was cancelled. A type counts as a duplicate when the
// state already lists components for that name.
void ObjectTypePage::AddObjectType() {
    sys::LogLine("Add object type button");
    DialogService* dialogs = m_owner.Dialogs();
    if (dialogs == nullptr) {
        return;
    }
    const NewObjectType wanted =
        dialogs->ShowNewObjectType(m_placement.GetObjectTypeNames(), m_owner.CurrentTypeName());
    if (wanted.m_name.empty()) {
        return;
    }
    if (!UsableTypeName(wanted.m_name)) {
        m_status.Add("Object type names may not hold quotes, backslashes or control characters",
                     kModeStatusSeconds);
        return;
    }
    if (!m_link.ComponentList(wanted.m_name).empty()) {
        sys::LogLine("Duplicate object name.");
        return;
    }
    std::multimap<ComponentType, StreamMap> made;
    // A fresh type gets only a graphic definition, taken from the dummy type's graphic when there
    // is one. A copied type takes every component definition of its source, each renamed for the
    // new type.
    if (!wanted.m_copy) {
        const ComponentDefinitionList& dummy = m_link.ComponentList(kDummyType);
        const auto graphic = dummy.find(ComponentType::Graphic);
        made.emplace(ComponentType::Graphic,
                     CopyDefinition(wanted.m_name, ComponentType::Name(ComponentType::Graphic),
                                    graphic != dummy.end() ? &graphic->second : nullptr));
    } else {
        for (const auto& [kind, definition] : m_link.ComponentList(wanted.m_copy_from)) {
            made.emplace(kind, CopyDefinition(wanted.m_name, kind.Name(), &definition));
        }
    }
    MessageOf<MSG_ADD_GAME_OBJECT> add({wanted.m_name, made});
    m_link.Send(add);
    // The name is appended and made current before the controls are rebuilt, so the new combo
    // selects it and ChangeObjectType then applies it.
    AddObjectTypeName(wanted.m_name);
    CreateObjectTypeControls(false);
    ChangeObjectType();
}

void ObjectTypePage::DropObjectsOfType(const std::string& type) {
    // A set, so an object that is both drawn and selected is handled once.
    std::unordered_set<const GameObject*> doomed;
    for (GameObject* object : m_scene.DrawnObjects()) {
        if (object->name == type) {
            doomed.insert(object);
        }
    }
    for (GameObject* object : m_selection.Objects()) {
        if (object->name == type) {
            doomed.insert(object);
        }
    }
    // The placement preview is also cleared from the link when it has the doomed type.
    if (m_link.Current() != nullptr && m_link.Current()->name == type) {
        doomed.insert(m_link.Current());
        m_link.SetCurrent(nullptr);
    }
    const auto isDoomed = [&doomed](const GameObject* object) { return doomed.count(object) != 0; };
    m_selection.RemoveIf(isDoomed);
    // Each doomed object is detached from its parent and loses its marks, so nothing holds a
    // pointer to it after the state removes it.
    for (const GameObject* object : doomed) {
        GameObject* member = const_cast<GameObject*>(object);
        if (member->parentObject != nullptr) {
            member->parentObject->RemoveChildObject(member);
            member->parentObject = nullptr;
        }
        m_marks.Forget(member);
    }
    // A drag on a doomed object is ended rather than left pointing at a deleted object.
    if (m_manipulator.DragObject() != nullptr && isDoomed(m_manipulator.DragObject())) {
        m_manipulator.Forget(m_manipulator.DragObject());
        m_manipulator.Stop();
    }
    m_history.ForgetType(type, isDoomed);
}

void ObjectTypePage::DeleteObjectType() {
    // At least two types must exist, so one still remains to become current after the erase.
    if (m_placement.TypeNames().size() <= 1) {
        return;
    }
    sys::LogLine("Delete object type button");
    const i32 index = m_window.GetCurSel(m_type_combo);
    if (index < 0 || index >= static_cast<i32>(m_placement.TypeNames().size())) {
        return;
    }
    const std::string type = m_placement.TypeNames()[static_cast<std::size_t>(index)];
    // The combo entry and the name are removed at the same index, which keeps the combo and the
    // name list aligned.
    m_window.DeleteString(m_type_combo, index);
    // Objects of the type are dropped before the remove message is sent, while their pointers are
    // still valid.
    DropObjectsOfType(type);
    MessageOf<MSG_REMOVE_GAME_OBJECT> remove(type);
    m_link.Send(remove);
    EraseObjectTypeName(static_cast<std::size_t>(index));
    m_owner.SetCurrentTypeName(m_placement.TypeNames().front());
    CreateObjectTypeControls(false);
    ChangeObjectType();
}

} // namespace editor
