#pragma once
// The selected objects, in the order they were selected, and the rules by which clicks
// change them. Each selected object is marked selected for the renderer; deselecting one
// stops its animations.
#include <functional>
#include <vector>

class GameObject;
class GraphicsAnimationMap;

namespace editor {

class EditorScene;
class OverlayMarks;

class SelectionSet {
  public:
    SelectionSet(EditorScene& scene, OverlayMarks& marks) : m_scene(scene), m_marks(marks) {}

    const std::vector<GameObject*>& Objects() const { return m_objects; }
    bool Empty() const { return m_objects.empty(); }
    bool IsSelected(const GameObject* object) const;

    // Marked selected and appended.
    void Select(GameObject& object);
    // Out of the list; its marks stay as they are.
    void Remove(const GameObject* object);
    void RemoveIf(const std::function<bool(const GameObject*)>& doomed);
    // Empties the list alone.
    void Clear() { m_objects.clear(); }
    // The entry of `from` now names `to`.
    void Replace(GameObject* from, GameObject* to);

    // Every object loses its selected and gizmo marks and its animations; the list empties.
    void DeselectAll();
    // Editing ends: every object loses its selected mark and its animations; the list
    // empties.
    void ReleaseAll();
    // A left click on `picked` (null: nothing under the cursor). A plain click selects the
    // picked object alone (or nothing); with Ctrl it toggles the picked object and keeps the
    // rest.
    void Click(GameObject* picked, bool ctrl);
    // What (de)selecting does to the object's animations: selecting steps to the next one,
    // deselecting stops them; "Tiny" plays them all and has its pose reset either way.
    void SetSelected(GameObject& object, bool on);

  private:
    static void StepAnimations(GraphicsAnimationMap& animations);
    void Deselect(GameObject& object);

    EditorScene& m_scene;
    OverlayMarks& m_marks;
    std::vector<GameObject*> m_objects;
};

} // namespace editor
