#pragma once
// The editor's undo records, oldest first, and its one-record clipboard. Each record keeps
// what an undo needs of the objects an edit touched; undo takes the newest off and puts the
// objects back as it says. There is no redo.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/quaternion.h"
#include "core/types.h"
#include "core/vector.h"

class GameObject;

namespace editor {

class Groups;
class SelectionSet;
class StateLink;
class WindowRefresh;

enum EditorActionKind : u32 {
    ACTION_TRANSLATE = 0,
    ACTION_ROTATE = 1,
    ACTION_SCALE = 2,
    ACTION_CREATED = 3,
    ACTION_DELETED = 4,
    ACTION_TYPE_CHANGED = 5,
    ACTION_GROUPED = 6,
    ACTION_UNGROUPED = 7,
};

// A group member as it stood when a record was made: enough to make a copy of it.
struct MemberCopy {
    std::string m_name;
    Vector m_position;
    Quaternion m_orientation;
    Vector m_scale;
};

// What an undo needs of the objects an edit touched, in selection order. A move, turn or
// scaling keeps only its own values; every other kind keeps them all, and for a group also
// how its members stood, so a copied group is pasted with copies of its members.
struct EditorAction {
    u32 m_kind = ACTION_TRANSLATE;
    std::vector<GameObject*> m_objects;
    std::vector<u32> m_ids;
    std::vector<Quaternion> m_orientations;
    std::vector<Vector> m_positions;
    std::vector<Vector> m_scales;
    std::vector<std::string> m_names;
    std::vector<std::vector<GameObject*>> m_children;
    std::vector<std::vector<MemberCopy>> m_member_copies;

    // Whether the record names the object among its objects or their group members.
    bool Names(const GameObject* object) const;
};

class ActionHistory {
  public:
    ActionHistory(StateLink& link, SelectionSet& selection, Groups& groups, WindowRefresh& refresh)
        : m_link(link), m_selection(selection), m_groups(groups), m_refresh(refresh) {}

    const std::vector<std::unique_ptr<EditorAction>>& Actions() const { return m_actions; }
    const EditorAction* Clipboard() const { return m_clipboard.get(); }

    static std::unique_ptr<EditorAction> Build(u32 kind, const std::vector<GameObject*>& objects);
    void Record(u32 kind, const std::vector<GameObject*>& objects);
    // A record of the selection.
    void RecordAction(u32 kind);
    void Undo();

    // The clipboard takes a record of the selection (nothing selected: it stays as it was).
    void Copy();
    // Copies of the clipboard's objects, selected alone and recorded as created; a copied
    // group comes with copies of its members, grouped again.
    void Paste();

    // An object re-created in another's place.
    struct Replacement {
        GameObject* m_from;
        u32 m_from_id;
        GameObject* m_to;
    };
    // Every record naming an old object (by address and id) names its replacement.
    void Replace(const std::vector<Replacement>& replacements);
    // Drops every record that names the object.
    void DropRecordsNaming(const GameObject* object);
    // The objects of a type that is going: the clipboard keeps the others, and every record
    // of the type or naming a doomed object goes.
    void ForgetType(const std::string& type, const std::function<bool(const GameObject*)>& doomed);

  private:
    void RecreateObjects(EditorAction& action);
    void UndoTypeChange(const EditorAction& action);
    void UndoUngroup(const EditorAction& action);

    StateLink& m_link;
    SelectionSet& m_selection;
    Groups& m_groups;
    WindowRefresh& m_refresh;
    std::vector<std::unique_ptr<EditorAction>> m_actions;
    std::unique_ptr<EditorAction> m_clipboard;
};

} // namespace editor
