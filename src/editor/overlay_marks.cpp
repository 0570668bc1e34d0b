/*
 * Keeps the editor's per-object display marks in one map keyed by object pointer. Every setter
 * goes through Of, which adds default marks for an object seen for the first time. ShowAll hands
 * each entry to the scene.
 */
#include "editor/overlay_marks.h"

namespace editor {

bool OverlayMarks::IsPreview(GameObject* object) const {
    // A lookup with find rather than Of, so asking about an unknown object adds no entry and the
    // method can stay const.
    const auto marks = m_marks.find(object);
    return marks != m_marks.end() && marks->second.m_preview;
}

void OverlayMarks::MakePreview(GameObject& object) {
    EditorMarks& marks = Of(object);
    marks.m_solid = false;
    marks.m_preview = true;
    marks.m_opacity = 0.5f;
}

void OverlayMarks::MakeSolid(GameObject& object) {
    EditorMarks& marks = Of(object);
    marks.m_solid = true;
    marks.m_preview = false;
    marks.m_opacity = 1.0f;
}

void OverlayMarks::ClearSelected(GameObject& object) {
    EditorMarks& marks = Of(object);
    marks.m_selected = false;
    marks.m_show_translate = marks.m_show_rotate = marks.m_show_scale = false;
}

void OverlayMarks::SetHover(GameObject& object, bool on, u32 handle) {
    EditorMarks& marks = Of(object);
    marks.m_handle_hovered = on;
    // The handle number is reset to 0 when the hover ends, so no stale handle lingers.
    marks.m_hovered_handle = on ? handle : 0;
}

void OverlayMarks::ShowGizmo(GameObject& object, u32 mode) {
    EditorMarks& marks = Of(object);
    // Exactly one gizmo flag is set for modes 0 to 2; any other mode shows none.
    marks.m_show_translate = mode == 0;
    marks.m_show_rotate = mode == 1;
    marks.m_show_scale = mode == 2;
}

void OverlayMarks::ShowAll(EditorScene& scene) {
    for (auto& [object, marks] : m_marks) {
        scene.ShowMarks(*object, marks);
    }
}

} // namespace editor
