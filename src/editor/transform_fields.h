#pragma once
// The nine transform fields of the property window: position, rotation in degrees and
// scaling of the object being placed, or of every selected object at once. A field shows a
// value only when every object shares it; an empty field leaves each object's own value.
#include <string>
#include <vector>

#include "core/types.h"
#include "editor/editor_parts.h"
#include "platform/gui/tool_window.h"

namespace editor {

inline constexpr std::size_t kFieldCount = 9;
// Stands for "leave this component unchanged" in the transform values.
inline constexpr float kEmptyField = -9258.326171875f;

class TransformFields {
  public:
    TransformFields(gui::ToolWindow& window, const EditorParts& parts);

    // The nine edit fields, empty, with the ids from `firstId` on.
    void Create(i32 firstId);
    void FillTransformFields();
    void ReadTransformFields();
    // The nine values of the texts read, kEmptyField for an empty one; false (with a log line
    // per field) when any text is not a number.
    bool ValidateTransformFields(std::vector<float>& values);
    // Writes the values into the placed object, or into every selected object with one
    // record per kind of change.
    void ApplyTransformFields(const std::vector<float>& values);

    gui::ControlHandle FieldHandle(std::size_t field) const { return m_field_handles[field]; }

  private:
    gui::ToolWindow& m_window;
    Placement& m_placement;
    SelectionSet& m_selection;
    ActionHistory& m_history;
    gui::ControlHandle m_field_handles[kFieldCount] = {};
    std::string m_field_text[kFieldCount];
};

} // namespace editor
