#pragma once
// What lies under the cursor: the object a click picks, and the point where a placed object
// comes to rest against the surface under the cursor.
#include "core/math_types.h"
#include "core/vector.h"
#include "editor/editor_picking.h"

class GameObject;

namespace editor {

class EditorScene;
class OverlayMarks;

class ScenePicker {
  public:
    ScenePicker(const EditorScene& scene, const OverlayMarks& marks)
        : m_scene(scene), m_marks(marks) {}

    // The ray through pixel (x, y) of the game view.
    Ray RayAt(float x, float y) const;
    // The distance from the camera to the object's position.
    float CameraDistance(const GameObject& object) const;
    // The pixel of the game view where a world point is seen.
    Float2 ScreenPoint(const Float3& point) const;

    // The nearest object whose box, grown by half a unit, the ray through (x, y) meets;
    // "Group" objects are skipped and a group member stands for its group. Null for none.
    GameObject* PickObject(float x, float y) const;
    // Where `preview` (or a unit box without one) rests against the nearest surface under
    // (x, y), previews and objects left out of placement not counted; with no surface,
    // 100 units along the ray.
    Vector PlacementPoint(float x, float y, const GameObject* preview) const;

  private:
    const EditorScene& m_scene;
    const OverlayMarks& m_marks;
};

} // namespace editor
