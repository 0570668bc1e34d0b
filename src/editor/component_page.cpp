/*
 * Runs the components page of the property window. A combo lists the component definitions of the
 * current object type, and the chosen definition's values are shown as one label and one edit box
 * per value. Changes go back through StateLink as add, update or remove messages. A definition is
 * a StreamMap holding two leading strings, the type and component names, followed by named, typed
 * values; the helpers below turn those values into text and back in the classic locale.
 * m_parameter_controls holds the rows as label, edit pairs in order, and ApplyComponentParameters
 * and GetBoundingVolumesFromMesh rely on that order to match each label with its value.
 */
#include "editor/component_page.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/component_definitions.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_scene.h"
#include "editor/editor_types.h"
#include "editor/placement.h"
#include "editor/property_window.h"
#include "editor/selection_set.h"
#include "editor/state_link.h"
#include "game/component_index.h"
#include "platform/system/log.h"

namespace {

using gui::ControlKind;

// Only this component gets the button that fills its bounds from the mesh.
constexpr const char* kPhysicsName = "Physics";

template <class T> std::string Format(T value) {
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot whatever the global locale is, matching
    // Parse.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

template <class T> T Parse(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    // Only a leading number has to be read: "3.5x" gives 3.5, and "3.5" read as an i32 gives 3.
    if (!(in >> value)) {
        // An unreadable number reads as 0.
        return T{};
    }
    return value;
}

// The pieces of a vector text between commas, empty pieces dropped, missing ones 0.
void ParseVector(const std::string& text, float* out, std::size_t count) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, ',')) {
        // Example: "1,,2" with count 3 gives {1, 2, 0}. Spaces after commas, as ValueText writes
        // them, are skipped when the number is read, and pieces past count are ignored.
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = i < pieces.size() ? Parse<float>(pieces[i]) : 0.0f;
    }
}

// The bytes a value of the type takes; 0 for strings and for unknown types.
u32 FixedSize(const std::string& type) {
    // A long is read and written as four bytes here, matching ValueText and AppendValue, which
    // treat it as an int.
    if (type == "int" || type == "long" || type == "float") {
        return 4;
    }
    if (type == "double") {
        return 8;
    }
    if (type == "bool") {
        return 1;
    }
    if (type == "vector3") {
        return 12;
    }
    if (type == "vector4") {
        return 16;
    }
    return 0;
}

// The number at the read position, read with the given reader, as the row shows it.
template <class T> std::string NumberText(StreamMap& map, bool (StreamMap::*read)(T&)) {
    // The reader's result is ignored; the text is whatever the value holds afterwards.
    T value{};
    (map.*read)(value);
    return Format(value);
}

// The value at the read position as the row shows it; false when no known value starts there.
bool ValueText(StreamMap& map, const std::string& type, std::string& text) {
    if (type == "string") {
        return map.ReadString(text);
    }
    if (type == "int" || type == "long") {
        text = NumberText(map, &StreamMap::ReadInt);
        return true;
    }
    if (type == "float") {
        text = NumberText(map, &StreamMap::ReadFloat);
        return true;
    }
    if (type == "double") {
        text = NumberText(map, &StreamMap::ReadDouble);
        return true;
    }
    if (type == "bool") {
        u8 value = 0;
        // A bool takes one byte, and any nonzero byte shows as true.
        map.Read(&value, 1);
        text = value != 0 ? "true" : "false";
        return true;
    }
    if (type == "vector3" || type == "vector4") {
        float values[4] = {};
        const std::size_t count = type == "vector3" ? 3 : 4;
        for (std::size_t i = 0; i < count; ++i) {
            map.ReadFloat(values[i]);
        }
        text.clear();
        for (std::size_t i = 0; i < count; ++i) {
            // Values are joined with ", ", as in "1, 2.5, 0", which ParseVector reads back.
            text += (i == 0 ? "" : ", ") + Format(values[i]);
        }
        return true;
    }
    // An unknown type yields false, which ends the row list in ReadComponentParameters.
    return false;
}

// A row's text written as a value of its type.
void AppendValue(StreamMap& map, const std::string& name, const std::string& type,
                 const std::string& text) {
    if (type == "string") {
        map.AddString(name, text);
    } else if (type == "int") {
        map.AddInt(name, Parse<i32>(text));
    } else if (type == "long") {
        // Parsed as i32, matching the four bytes FixedSize gives a long.
        map.AddLong(name, Parse<i32>(text));
    } else if (type == "float") {
        map.AddFloat(name, Parse<float>(text));
    } else if (type == "double") {
        map.AddDouble(name, Parse<double>(text));
    } else if (type == "bool") {
        // Only the exact text "true" is true; "True" or "1" store false.
        map.AddBool(name, text == "true");
    } else if (type == "vector3") {
        float v[3];
        ParseVector(text, v, 3);
        map.AddVector3(name, v[0], v[1], v[2]);
    } else if (type == "vector4") {
        float v[4];
        ParseVector(text, v, 4);
        map.AddVector4(name, v);
    } else {
        // An unknown or empty type, such as one from a label with no " (", gets only the AddValue
        // call. It gets none of the value bytes that CopyDefinition writes after that call.
        map.AddValue(name, type, map.Size());
    }
}

// The label of a row: "name (type)", split again when the row is applied.
void SplitLabel(const std::string& label, std::string& name, std::string& type) {
    // Splits at the first " (": "Radius (float)" gives name "Radius" and type "float". A label
    // without " (" is all name with an empty type, and a missing ")" takes the rest of the label
    // as the type.
    const std::string::size_type open = label.find(" (");
    name = label.substr(0, open);
    type.clear();
    if (open != std::string::npos) {
        const std::string::size_type close = label.find(')', open + 2);
        type = label.substr(open + 2,
                            close == std::string::npos ? std::string::npos : close - open - 2);
    }
}

} // namespace

namespace editor {

// A new definition of component `component` for `type`, holding every value of `source`
// (read from after its two leading names) with its name and type.
StreamMap CopyDefinition(const std::string& type, const std::string& component,
                         const StreamMap* source) {
    StreamMap out(StreamMap::kDefaultCapacity);
    out.WriteString(type);
    out.WriteString(component);
    if (source == nullptr) {
        return out;
    }
    // Reads from a copy, so the source's read position is left alone.
    StreamMap read(*source);
    read.BeginRead();
    std::string skipped;
    read.ReadString(skipped);
    read.ReadString(skipped);
    while (read.Cursor() < read.Size()) {
        const std::string name = read.GetCurrentName();
        const std::string valueType = read.GetCurrentType();
        if (valueType == "string") {
            std::string text;
            read.ReadString(text);
            out.AddString(name, text);
            continue;
        }
        // Other values are copied as raw bytes, at most 16 for a vector4. A type of unknown size
        // ends the copy, and the values before it are kept.
        const u32 size = FixedSize(valueType);
        if (size == 0) {
            break;
        }
        u8 bytes[16] = {};
        read.Read(bytes, size);
        out.AddValue(name, valueType, out.Size());
        out.Write(bytes, size);
    }
    return out;
}

ComponentPage::ComponentPage(PropertyWindow& owner, gui::ToolWindow& window,
                             const EditorParts& parts)
    : m_owner(owner), m_window(window), m_link(parts.m_link), m_placement(parts.m_placement),
      m_selection(parts.m_selection), m_scene(parts.m_scene) {}

void ComponentPage::Reset() {
    // Forgets the handles without destroying the controls, unlike DestroyControls.
    m_component_combo = m_component_add = m_component_delete = m_bounds_button = 0;
    m_parameter_controls.clear();
    m_component_index = 0;
    m_component_name.clear();
}

void ComponentPage::DestroyParameterControls() {
    while (!m_parameter_controls.empty()) {
        // Destroyed newest first, and each handle is popped once its control is destroyed.
        m_window.Destroy(m_parameter_controls.back());
        m_parameter_controls.pop_back();
    }
}

void ComponentPage::DestroyControls() {
    m_owner.DestroyControl(m_component_combo);
    m_owner.DestroyControl(m_component_add);
    m_owner.DestroyControl(m_component_delete);
    DestroyParameterControls();
    m_owner.DestroyControl(m_bounds_button);
}

void ComponentPage::AppendParameterControls() {
    // Adds rows after the ones already shown, without destroying them the way ShowParametersOf
    // does.
    const std::vector<gui::ControlHandle> rows =
        CreateParameterControls(m_component_index, m_owner.CurrentTypeName());
    m_parameter_controls.insert(m_parameter_controls.end(), rows.begin(), rows.end());
}

std::vector<std::string> ComponentPage::GetComponentNames(const std::string& type) {
    std::vector<std::string> names;
    // One name per definition in list order, so a kind defined twice appears twice. Combo indices
    // therefore follow list positions, which ReadComponentParameters and DeleteComponent depend
    // on.
    for (const auto& [kind, definition] : m_link.ComponentList(type)) {
        names.push_back(ComponentType::Name(kind));
    }
    return names;
}

gui::ControlHandle ComponentPage::CreateComponentControls(const std::string& type) {
    m_owner.DestroyControl(m_component_combo);
    m_owner.DestroyControl(m_component_add);
    m_owner.DestroyControl(m_component_delete);
    m_component_combo =
        m_window.Create(ControlKind::Combo, ID_COMPONENT_COMBO, {10, 170, 120, 200}, "Components");
    for (const std::string& name : GetComponentNames(type)) {
        m_window.AddString(m_component_combo, name);
    }
    // Reselects the last shown component by its name, which finds the first entry with that name.
    // If none is found, the first entry is chosen.
    i32 chosen = m_window.FindStringExact(m_component_combo, -1, m_component_name);
    if (chosen == gui::kError) {
        chosen = 0;
    }
    // If the selection fails, as on an empty combo, the remembered index and name keep their old
    // values.
    if (m_window.SetCurSel(m_component_combo, chosen) != gui::kError) {
        m_window.GetLBText(m_component_combo, chosen, m_component_name);
        m_component_index = static_cast<u32>(chosen);
    }
    m_component_add =
        m_window.Create(ControlKind::Button, ID_COMPONENT_ADD, {140, 170, 50, 20}, "Add");
    m_component_delete =
        m_window.Create(ControlKind::Button, ID_COMPONENT_DELETE, {195, 170, 50, 20}, "Delete");
    return m_component_combo;
}

void ComponentPage::ShowParametersOf(u32 index) {
    DestroyParameterControls();
    m_owner.DestroyControl(m_bounds_button);
    m_component_index = index;
    const std::vector<gui::ControlHandle> rows =
        CreateParameterControls(index, m_owner.CurrentTypeName());
    m_parameter_controls.insert(m_parameter_controls.end(), rows.begin(), rows.end());
}

void ComponentPage::OnComponentSelected(bool force) {
    if (m_component_combo == 0) {
        DestroyParameterControls();
        m_owner.DestroyControl(m_bounds_button);
        return;
    }
    const i32 chosen = m_window.GetCurSel(m_component_combo);
    // Rows are rebuilt only when the selection has moved or force is set; with no selection, the
    // first component is shown.
    if (force || chosen != static_cast<i32>(m_component_index)) {
        ShowParametersOf(chosen < 0 ? 0u : static_cast<u32>(chosen));
    }
}

std::vector<gui::ControlHandle> ComponentPage::CreateParameterControls(u32 index,
                                                                       const std::string& type) {
    // Selects the index first, so the combo shows the component the rows belong to.
    m_window.SetCurSel(m_component_combo, static_cast<i32>(index));
    std::vector<ParameterRow> rows;
    const std::string component = ReadComponentParameters(index, type, rows);
    std::vector<gui::ControlHandle> handles;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Rows sit 20 units apart from y=200: the third row (k=2) is at 240, with its label 4
        // lower to line up with the edit.
        const i32 y = 200 + 20 * static_cast<i32>(k);
        handles.push_back(
            m_window.Create(ControlKind::Label, 0, {10, y + 4, 120, 20}, rows[k].m_label));
        handles.push_back(
            m_window.Create(ControlKind::Edit, 0, {130, y, 120, 18}, rows[k].m_value));
    }
    // The button goes below the last row, at y=260 after three rows. Its handle is kept apart from
    // the returned rows.
    if (component == kPhysicsName) {
        m_owner.DestroyControl(m_bounds_button);
        m_bounds_button = m_window.Create(ControlKind::Button, ID_BOUNDING_VOLUMES,
                                          {28, 200 + 20 * static_cast<i32>(rows.size()), 200, 20},
                                          "Get Bounding Volumes From Mesh");
    }
    // If the combo text could not be read, the remembered name stays as it was.
    if (!component.empty()) {
        m_component_name = component;
    }
    return handles;
}

std::string ComponentPage::ReadComponentParameters(u32 index, const std::string& type,
                                                   std::vector<ParameterRow>& rows) {
    rows.clear();
    std::string component;
    if (m_window.GetLBText(m_component_combo, static_cast<i32>(index), component) == gui::kError) {
        return "";
    }
    // The entry shown is the one chosen: the n-th of its kind when the type has several.
    u32 among = 0;
    // Example: combo [Render, Physics, Physics] and index 2 give among 1, which picks the second
    // Physics definition in the type's list.
    for (u32 i = 0; i < index; ++i) {
        std::string before;
        m_window.GetLBText(m_component_combo, static_cast<i32>(i), before);
        among += before == component ? 1 : 0;
    }
    const ComponentDefinitionList& components = m_link.ComponentList(type);
    const ComponentType kind = ComponentType::FromName(component);
    const auto [first, last] = components.equal_range(kind);
    auto entry = first;
    for (u32 i = 0; i < among && entry != last; ++i) {
        ++entry;
    }
    // If there are fewer definitions of that kind than the count, no rows are made, but the name
    // is still returned.
    if (entry == last) {
        return component;
    }
    StreamMap read(entry->second);
    read.BeginRead();
    std::string skipped;
    read.ReadString(skipped);
    read.ReadString(skipped);
    while (read.Cursor() < read.Size()) {
        const std::string name = read.GetCurrentName();
        const std::string valueType = read.GetCurrentType();
        std::string text;
        // An invalid or unreadable value ends the list; rows read before it are kept and shown.
        if (valueType == StreamMap::kInvalid || !ValueText(read, valueType, text)) {
            sys::LogLine(StreamMap::kInvalid);
            break;
        }
        rows.push_back({name + " (" + valueType + ")", text});
    }
    return component;
}

void ComponentPage::ApplyComponentParameters() {
    const std::string& type = m_owner.CurrentTypeName();
    // Robots, groups and objects without a type have no editable components here.
    if (type.empty() || type == kRobotType || type == kGroupType || m_component_combo == 0) {
        return;
    }
    const i32 chosen = m_window.GetCurSel(m_component_combo);
    std::string component;
    if (m_window.GetLBText(m_component_combo, chosen, component) == gui::kError) {
        return;
    }
    // The ordinal among same-named entries is counted as in ReadComponentParameters and picks
    // which definition of the kind the update replaces.
    u32 among = 0;
    for (i32 i = 0; i < chosen; ++i) {
        std::string before;
        m_window.GetLBText(m_component_combo, i, before);
        among += before == component ? 1 : 0;
    }
    // Asked again as the window always has, though the answer is not needed here.
    m_link.ComponentList(type);
    sys::Log() << "Updated " << component << " of " << type;
    StreamMap map(StreamMap::kDefaultCapacity);
    map.WriteString(type);
    map.WriteString(component);
    // Steps through label, edit pairs; a trailing unpaired control is skipped.
    for (std::size_t i = 0; i + 1 < m_parameter_controls.size(); i += 2) {
        std::string name;
        std::string valueType;
        SplitLabel(m_window.GetText(m_parameter_controls[i]), name, valueType);
        AppendValue(map, name, valueType, m_window.GetText(m_parameter_controls[i + 1]));
    }
    ComponentIndex which;
    which.m_type = ComponentType::FromName(component);
    which.m_index = among;
    MessageOf<MSG_UPDATE_COMPONENT, std::pair<StreamMap, ComponentIndex>> update({map, which});
    m_link.Send(update);
}

void ComponentPage::AddComponent() {
    DialogService* dialogs = m_owner.Dialogs();
    // With no dialog service, nothing is added.
    const std::string chosen = dialogs != nullptr ? dialogs->ShowAddComponent() : std::string();
    if (chosen.empty()) {
        return;
    }
    // The dummy type's definition of the chosen kind serves as the template. Without one, no
    // message is sent, but the controls are still rebuilt.
    const ComponentDefinitionList& dummy = m_link.ComponentList(kDummyType);
    const auto found = dummy.find(ComponentType::FromName(chosen));
    if (found != dummy.end()) {
        MessageOf<MSG_ADD_COMPONENT> add(
            CopyDefinition(m_owner.CurrentTypeName(), chosen, &found->second));
        m_link.Send(add);
    }
    m_owner.DestroyControl(m_bounds_button);
    CreateComponentControls(m_owner.CurrentTypeName());
    // Looks for the last combo entry with the chosen name, taken as the one just added. Each
    // search starts after the previous hit, and a hit at or before it means the search has come
    // round again; for [Physics, Render, Physics] it stops at 2.
    i32 last = m_window.FindStringExact(m_component_combo, -1, chosen);
    while (last != gui::kError) {
        const i32 next = m_window.FindStringExact(m_component_combo, last, chosen);
        if (next <= last) {
            break;
        }
        last = next;
    }
    // If nothing is found, the last entry is used; an empty combo gives -1, which is shown as
    // entry 0.
    if (last == gui::kError) {
        last = m_window.GetCount(m_component_combo) - 1;
    }
    ShowParametersOf(last < 0 ? 0u : static_cast<u32>(last));
}

void ComponentPage::DeleteComponent() {
    const i32 chosen = m_window.GetCurSel(m_component_combo);
    if (chosen < 0) {
        return;
    }
    // The combo entry is removed and the rows switch to entry 0 before the chosen position is
    // mapped to a definition below.
    m_window.DeleteString(m_component_combo, chosen);
    ShowParametersOf(0);
    ComponentIndex which;
    i32 position = 0;
    // Walks the definitions in order. An entry of the same kind as the one before adds one to the
    // ordinal, and a new kind starts over at 0, so the walk stops with the kind and ordinal of the
    // entry at the chosen position.
    for (const auto& [kind, definition] : m_link.ComponentList(m_owner.CurrentTypeName())) {
        if (kind == which.m_type) {
            ++which.m_index;
        } else {
            which.m_type = kind;
            which.m_index = 0;
        }
        if (position++ == chosen) {
            break;
        }
    }
    if (position <= chosen) {
        return; // the entry was not in the definitions
    }
    MessageOf<MSG_REMOVE_COMPONENT> remove({m_owner.CurrentTypeName(), which});
    m_link.Send(remove);
}

void ComponentPage::GetBoundingVolumesFromMesh() {
    // The placement preview comes first; the first selected object is used only while nothing is
    // being placed.
    GameObject* object = m_placement.Preview();
    if (object == nullptr && !m_placement.Placing() && !m_selection.Empty()) {
        object = m_selection.Objects().front();
    }
    Float3 boxMin;
    Float3 boxMax;
    if (object == nullptr || !m_scene.LocalBox(*object, boxMin, boxMax)) {
        return;
    }
    // Half extents of the local box: a 2 by 4 by 4 box gives 1, 2, 2.
    const float half[3] = {(boxMax.x - boxMin.x) * 0.5f, (boxMax.y - boxMin.y) * 0.5f,
                           (boxMax.z - boxMin.z) * 0.5f};
    float radius = 0.0f;
    if (!m_scene.SphereRadius(*object, radius)) {
        // Without a radius from the scene, the half diagonal is used: 1, 2, 2 give 3.
        radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    }
    const auto text = [](float value) {
        char buffer[64];
        // %f writes six decimals, so 3 becomes "3.000000".
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
        return std::string(buffer);
    };
    const std::pair<const char*, float> fills[4] = {{"BoundingSphere.Radius", radius},
                                                    {"OBB.e.x", half[0]},
                                                    {"OBB.e.y", half[1]},
                                                    {"OBB.e.z", half[2]}};
    for (std::size_t i = 0; i + 1 < m_parameter_controls.size(); i += 2) {
        std::string name;
        std::string type;
        SplitLabel(m_window.GetText(m_parameter_controls[i]), name, type);
        for (const auto& [label, value] : fills) {
            // Only rows whose names match exactly are filled; other rows keep their text.
            if (name == label) {
                m_window.SetText(m_parameter_controls[i + 1], text(value));
            }
        }
    }
    m_owner.ApplyUpdates();
}

} // namespace editor
