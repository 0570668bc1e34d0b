#pragma once
// Groups of objects under a "Group" object: making, extending and dissolving them, fitting
// the group object around its members, and carrying a group's transform to its members.
#include <vector>

class GameObject;

namespace editor {

class ActionHistory;
class EditorScene;
class OverlayMarks;
class SelectionSet;
class StateLink;
class WindowRefresh;

class Groups {
  public:
    Groups(EditorScene& scene, StateLink& link, SelectionSet& selection, OverlayMarks& marks,
           ActionHistory& history, WindowRefresh& refresh)
        : m_scene(scene), m_link(link), m_selection(selection), m_marks(marks), m_history(history),
          m_refresh(refresh) {}

    // Groups the objects (two at least): under the last "Group" among them, which swallows
    // the other groups' members, or else under a new one. The group alone is then selected.
    bool Group(std::vector<GameObject*> list);
    // The group object to the centre of its members' box, unturned and unscaled; each
    // member's place relative to it kept.
    void FitGroup(GameObject& group);
    // Dissolves every "Group" in the list: its members stay where they are (and with
    // reselect, or when the group was selected, are selected and added to the list), the
    // group object goes. With record, one record of the list before the first. Whether the
    // list held a group.
    bool Ungroup(std::vector<GameObject*>& list, bool record, bool reselect);
    // Every selected group's transform carried to its members.
    void ApplyGroupTransform();

  private:
    // The member joins the group, deselected.
    void Join(GameObject& member, GameObject& group);

    EditorScene& m_scene;
    StateLink& m_link;
    SelectionSet& m_selection;
    OverlayMarks& m_marks;
    ActionHistory& m_history;
    WindowRefresh& m_refresh;
};

} // namespace editor
