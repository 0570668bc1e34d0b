#pragma once
// The transform handles of the selected objects: the mode they show (0 translation,
// 1 rotation, 2 scaling), the handle under the cursor, and the drag of one, which moves,
// turns or scales every selected object in whole steps of the mouse's motion.
#include <vector>

#include "core/math_types.h"
#include "core/types.h"
#include "core/vector.h"
#include "editor/editor_picking.h"

class GameObject;

namespace editor {

class EditorScene;
class ScenePicker;
class SelectionSet;

class Manipulator {
  public:
    Manipulator(const EditorScene& scene, const SelectionSet& selection, const ScenePicker& picker)
        : m_scene(scene), m_selection(selection), m_picker(picker) {}

    u32 TransformMode() const { return m_transform_mode; }
    void SetTransformMode(u32 mode) { m_transform_mode = mode; }

    // The handle of a selected object under pixel (x, y) in the current mode.
    bool Hover(float x, float y, GameObject*& object, u32& handle) const;
    // Translation and scaling: the axis boxes (0-2) and, scaling, the corner (3).
    bool HoverMoveScaleHandle(float x, float y, GameObject*& object, u32& handle) const;
    // Rotation: the three rings (0-2).
    bool HoverRotateHandle(float x, float y, GameObject*& object, u32& handle) const;
    // A point of each of the object's handles in the current mode, by handle number, where
    // the hover test finds that handle: the middle of an axis bar, a point of a ring well
    // away from the other two, the middle of the scaling corner's outer face.
    std::vector<Float3> HandlePoints(const GameObject& object) const;

    // A drag of the object's handle in the current mode begins.
    void BeginDrag(GameObject& object, u32 handle);
    bool Dragging() const { return m_translating || m_rotating || m_scaling; }
    // One frame of the drag under way.
    void Drag();
    void DragTranslate();
    void DragRotate();
    void DragScale();
    // No drag is under way any more.
    void Stop() { m_translating = m_rotating = m_scaling = false; }
    void ResetAccumulators() { m_accumulators.Reset(); }

    const GameObject* DragObject() const { return m_drag_object; }
    // A deleted object is no longer dragged.
    void Forget(const GameObject* object);

  private:
    Float3 DragMotion(float dx, float dy) const;

    const EditorScene& m_scene;
    const SelectionSet& m_selection;
    const ScenePicker& m_picker;
    GameObject* m_drag_object = nullptr;
    bool m_translating = false;
    bool m_rotating = false;
    bool m_scaling = false;
    u32 m_transform_mode = 0;
    u32 m_drag_handle = 0;
    Vector m_drag_start;
    DragAccumulators m_accumulators;
};

} // namespace editor
