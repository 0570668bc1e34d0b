#pragma once
// The marks by which the renderer shows the editor's work on each object: selected, the
// hovered handle, the gizmo of the transform mode, the placement preview's look, and a group
// member's place in its group. Kept here for every object the editor touched and handed to
// the scene once a frame.
#include <unordered_map>

#include "core/types.h"
#include "editor/editor_scene.h"

class GameObject;

namespace editor {

class OverlayMarks {
  public:
    // The object's marks, the defaults until the editor sets any.
    EditorMarks& Of(GameObject& object) { return m_marks[&object]; }
    bool IsPreview(GameObject* object) const;

    // A placement preview: half transparent and not solid.
    void MakePreview(GameObject& object);
    // A placed object: opaque and solid.
    void MakeSolid(GameObject& object);
    // Not drawn as selected, and no gizmo.
    void ClearSelected(GameObject& object);
    // Which handle of the object is under the cursor (on false, none).
    void SetHover(GameObject& object, bool on, u32 handle);
    // The gizmo of transform mode 0 (translation), 1 (rotation) or 2 (scaling).
    void ShowGizmo(GameObject& object, u32 mode);
    // A deleted object's marks go with it.
    void Forget(GameObject* object) { m_marks.erase(object); }

    void ShowAll(EditorScene& scene);

  private:
    std::unordered_map<GameObject*, EditorMarks> m_marks;
};

} // namespace editor
