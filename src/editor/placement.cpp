/*
 * Runs the placing mode. The type names come from the state through a single request; the mouse
 * wheel steps through them; and a preview object, taken from the link's current object, follows
 * the cursor snapped to the grid. A click records the preview as created, makes it solid unless it
 * is a spawn type, and creates a new preview of the same type in the same spot.
 */
#include "editor/placement.h"

#include <algorithm>

#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/action_history.h"
#include "editor/editor_picking.h"
#include "editor/overlay_marks.h"
#include "editor/scene_picker.h"
#include "editor/state_link.h"
#include "editor/status_lines.h"
#include "editor/window_refresh.h"

namespace editor {

GameObject* Placement::Preview() const {
    return m_placing ? m_link.Current() : nullptr;
}

void Placement::Initialize() {
    if (m_names_pending) {
        MessageOf<MSG_GET_OBJECT_NAMES_WITH_TYPE, ComponentType> request(ComponentType::Graphic);
        m_link.Send(request);
        m_names_pending = false;
    }
    // The list is reset from the stored answer on every call, which drops any names added or
    // erased locally since then.
    m_type_names = m_names_answer;
}

// The first call returns whatever answer has arrived so far; after that the working list is
// returned.
std::vector<std::string> Placement::GetObjectTypeNames() {
    if (m_names_pending) {
        MessageOf<MSG_GET_OBJECT_NAMES_WITH_TYPE, ComponentType> request(ComponentType::Graphic);
        m_link.Send(request);
        m_names_pending = false;
        return m_names_answer;
    }
    return m_type_names;
}

void Placement::OnTypeNames(const std::vector<std::string>& names) {
    m_names_answer = names;
    // The answer is kept sorted, so the combo and the wheel see the types in name order.
    std::sort(m_names_answer.begin(), m_names_answer.end());
}

void Placement::AddTypeName(const std::string& name) {
    m_type_names.push_back(name);
}

void Placement::EraseTypeName(std::size_t index) {
    if (index >= m_type_names.size()) {
        return;
    }
    m_type_names.erase(m_type_names.begin() + static_cast<std::ptrdiff_t>(index));
    // After an erase the index wraps to 0 when it now points past the end. For example, erasing
    // the last of three names while index 2 is chosen gives index 0.
    if (m_type_index >= static_cast<i32>(m_type_names.size())) {
        m_type_index = 0;
    }
}

void Placement::Switch() {
    // Every part of the window is marked for refresh, since the page shown depends on the mode.
    m_refresh.MarkAll();
    m_placing = !m_placing;
    if (m_placing) {
        if (GameObject* preview = m_link.Create(m_object_type)) {
            m_marks.MakePreview(*preview);
        }
        m_status.Add("Switched to object placing mode", kModeStatusSeconds);
    } else {
        m_link.Delete(m_link.Current());
        m_link.SetCurrent(nullptr);
        m_status.Add("Switched to object modifying mode", kModeStatusSeconds);
    }
}

void Placement::Disable() {
    if (m_placing) {
        m_link.Delete(m_link.Current());
        m_link.SetCurrent(nullptr);
    }
    m_placing = false;
}

void Placement::Frame(const Float2& cursor, i32 wheel, bool place) {
    m_refresh.MarkFields();
    if (wheel != 0 && !m_type_names.empty()) {
        const i32 count = static_cast<i32>(m_type_names.size());
        // The wheel moves the index by one per 120 units, and the modulo keeps it in range even
        // when it goes negative. With 5 types, index 1 and a wheel of 240 give -1, then ((-1 % 5)
        // + 5) % 5 = 4.
        m_type_index -= wheel / 120;
        m_type_index = ((m_type_index % count) + count) % count;
        m_object_type = m_type_names[static_cast<std::size_t>(m_type_index)];
        ShowCurrentObjectType();
    }
    GameObject* preview = m_link.Current();
    if (preview == nullptr) {
        return;
    }
    Vector point = m_picker.PlacementPoint(cursor.x, cursor.y, preview);
    SnapToGrid(point);
    preview->SetPosition(point);
    if (!place) {
        return;
    }
    // A spawn type keeps its preview look after it is placed.
    if (!ObjectKind(preview->name).In(TypeFamily::kSpawn)) {
        m_marks.MakeSolid(*preview);
    }
    m_history.Record(ACTION_CREATED, {preview});
    // The placed object stays in the scene, and a new preview takes over as the link's current
    // object.
    if (GameObject* next = m_link.Create(m_object_type)) {
        m_marks.MakePreview(*next);
        next->SetPosition(point);
    }
}

void Placement::ShowCurrentObjectType() {
    // The old preview is deleted first, so only one preview ever exists.
    if (m_link.Current() != nullptr) {
        m_link.Delete(m_link.Current());
        m_link.SetCurrent(nullptr);
    }
    if (GameObject* preview = m_link.Create(m_object_type)) {
        m_marks.MakePreview(*preview);
    }
    m_status.Add("Current object type: " + m_object_type, kModeStatusSeconds);
    m_refresh.MarkPages();
}

} // namespace editor
