/*
 * Shows and edits the position, rotation in degrees and scale of the object being placed, or of
 * the selection, in nine edit fields. FillTransformFields writes the values in. Editing runs
 * ReadTransformFields, ValidateTransformFields and ApplyTransformFields in that order: the text
 * read by the first feeds the second, whose values feed the third. An empty field stands for
 * kEmptyField throughout and leaves that value of each object as it is.
 */
#include "editor/transform_fields.h"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <sstream>

#include "core/game_object.h"
#include "editor/action_history.h"
#include "editor/euler_angles.h"
#include "editor/placement.h"
#include "editor/selection_set.h"
#include "platform/system/log.h"

namespace editor {

namespace {

constexpr const char* kFieldNames[kFieldCount] = {"pos.x", "pos.y",   "pos.z",   "rot.x",  "rot.y",
                                                  "rot.z", "scale.x", "scale.y", "scale.z"};

// The nine values of an object in field order.
void FieldValues(const GameObject& object, float out[kFieldCount]) {
    const Float3 angles = QuaternionToEulerDegrees(object.orientation);
    const float values[kFieldCount] = {object.position.x, object.position.y, object.position.z,
                                       angles.x,          angles.y,          angles.z,
                                       object.scale.x,    object.scale.y,    object.scale.z};
    std::copy(values, values + kFieldCount, out);
}

void WriteObject(GameObject& object, const std::vector<float>& values) {
    float current[kFieldCount];
    FieldValues(object, current);
    float next[kFieldCount];
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        // Each empty field keeps the object's own value, so position and scale are rewritten with
        // unchanged numbers where no field names them.
        next[i] = values[i] == kEmptyField ? current[i] : values[i];
    }
    object.SetPosition(Vector(next[0], next[1], next[2]));
    // Rebuilding an orientation no field names would only add rounding to it.
    if (values[3] != kEmptyField || values[4] != kEmptyField || values[5] != kEmptyField) {
        object.SetOrientation(EulerDegreesToQuaternion({next[3], next[4], next[5]}));
    }
    object.SetScale(Vector(next[6], next[7], next[8]));
}

} // namespace

TransformFields::TransformFields(gui::ToolWindow& window, const EditorParts& parts)
    : m_window(window), m_placement(parts.m_placement), m_selection(parts.m_selection),
      m_history(parts.m_history) {}

void TransformFields::Create(i32 firstId) {
    for (std::size_t field = 0; field < kFieldCount; ++field) {
        // The fields sit in a grid of three columns (x, y, z) and three rows (position, rotation,
        // scale); field 5, rot.z, is column 2, row 1, at (170, 75). Their ids run from firstId to
        // firstId + 8.
        const i32 column = static_cast<i32>(field % 3);
        const i32 row = static_cast<i32>(field / 3);
        m_field_handles[field] =
            m_window.Create(gui::ControlKind::Edit, firstId + static_cast<i32>(field),
                            {10 + 80 * column, 30 + 45 * row, 75, 18}, "");
        m_field_text[field].clear();
    }
}

void TransformFields::FillTransformFields() {
    std::vector<const GameObject*> sources;
    // While placing, only the preview is shown, and nothing is shown when there is no preview yet.
    if (m_placement.Placing()) {
        if (const GameObject* preview = m_placement.Preview()) {
            sources.push_back(preview);
        }
    } else {
        sources.assign(m_selection.Objects().begin(), m_selection.Objects().end());
    }
    for (std::string& text : m_field_text) {
        text.clear();
    }
    if (!sources.empty()) {
        float first[kFieldCount];
        FieldValues(*sources.front(), first);
        bool same[kFieldCount];
        std::fill(same, same + kFieldCount, true);
        for (const GameObject* object : sources) {
            float values[kFieldCount];
            FieldValues(*object, values);
            for (std::size_t i = 0; i < kFieldCount; ++i) {
                // A field is filled only when every source has exactly the same value. Two objects
                // at x 1 and 2 leave pos.x blank, and no sources leave all nine fields blank.
                same[i] = same[i] && values[i] == first[i];
            }
        }
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (same[i]) {
                char text[64];
                // Printed with six decimals.
                std::snprintf(text, sizeof text, "%f", static_cast<double>(first[i]));
                m_field_text[i] = text;
            }
        }
    }
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        m_window.SetText(m_field_handles[i], m_field_text[i]);
    }
}

void TransformFields::ReadTransformFields() {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        m_field_text[i] = m_window.GetText(m_field_handles[i]);
    }
}

bool TransformFields::ValidateTransformFields(std::vector<float>& values) {
    values.clear();
    bool valid = true;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (m_field_text[i].empty()) {
            values.push_back(kEmptyField);
            continue;
        }
        std::istringstream in(m_field_text[i]);
        // The classic locale keeps '.' as the decimal separator whatever the user's locale. Only a
        // leading number is needed, so any text after it is ignored.
        in.imbue(std::locale::classic());
        float value = 0.0f;
        if (in >> value) {
            values.push_back(value);
        } else {
            // A bad field adds no value, so the list comes out shorter than nine and
            // ApplyTransformFields then does nothing.
            sys::Log() << kFieldNames[i] << " is an invalid value";
            valid = false;
        }
    }
    return valid;
}

void TransformFields::ApplyTransformFields(const std::vector<float>& values) {
    if (values.size() != kFieldCount) {
        return;
    }
    // The preview is written directly, with no history entry.
    if (m_placement.Placing()) {
        if (GameObject* preview = m_placement.Preview()) {
            WriteObject(*preview, values);
        }
        return;
    }
    if (m_selection.Empty()) {
        return;
    }
    bool changed[3] = {false, false, false};
    for (const GameObject* object : m_selection.Objects()) {
        float current[kFieldCount];
        FieldValues(*object, current);
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            // The comparison is exact, so a field equal to every object's current value records
            // nothing.
            if (values[i] != kEmptyField && values[i] != current[i]) {
                changed[i / 3] = true;
            }
        }
    }
    static constexpr u32 kKinds[3] = {ACTION_TRANSLATE, ACTION_ROTATE, ACTION_SCALE};
    for (std::size_t group = 0; group < 3; ++group) {
        if (changed[group]) {
            // One entry is recorded per kind of change, before any object is written.
            m_history.RecordAction(kKinds[group]);
        }
    }
    for (GameObject* object : m_selection.Objects()) {
        WriteObject(*object, values);
    }
}

} // namespace editor
