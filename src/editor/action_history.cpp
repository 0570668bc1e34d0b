/*
 * Keeps the editor's undo stack and its clipboard as EditorAction records taken from live objects.
 * Build takes a snapshot of each object's id and, depending on the kind, its transforms, type name
 * and group members. Record and RecordAction push a snapshot. Undo pops the newest record and acts
 * on it: it restores positions, orientations or scales, deletes created objects, re-creates
 * deleted ones through StateLink, or regroups and ungroups through Groups. Re-created objects get
 * new addresses and ids, so Replace rewrites every remaining record to point at them. Copy stores
 * an ACTION_CREATED snapshot as the clipboard, and Paste builds fresh objects from its names and
 * transforms, then records them as created.
 */
#include "editor/action_history.h"

#include <algorithm>
#include <iterator>

#include "core/game_object.h"
#include "editor/editor_types.h"
#include "editor/groups.h"
#include "editor/selection_set.h"
#include "editor/state_link.h"
#include "editor/window_refresh.h"
#include "platform/system/log.h"

namespace editor {

namespace {

// Whether the object is one of the list's.
bool Lists(const std::vector<GameObject*>& list, const GameObject* object) {
    // Compares addresses only, so a new object at a freed address counts as listed.
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

// Checks the top-level objects first, then each group's recorded member list. Members are compared
// by address alone, since no ids are kept for them.
bool EditorAction::Names(const GameObject* object) const {
    if (Lists(m_objects, object)) {
        return true;
    }
    return std::any_of(m_children.begin(), m_children.end(),
                       [object](const std::vector<GameObject*>& c) { return Lists(c, object); });
}

std::unique_ptr<EditorAction> ActionHistory::Build(u32 kind,
                                                   const std::vector<GameObject*>& objects) {
    auto action = std::make_unique<EditorAction>();
    action->m_kind = kind;
    for (GameObject* object : objects) {
        action->m_objects.push_back(object);
        // Ids are kept for every kind so Replace can tell an object from a later one at the same
        // address. The object pointer must not be null.
        action->m_ids.push_back(object->id);
        // Every kind after ACTION_SCALE (created, deleted, type change, group, ungroup and any
        // larger value) keeps the full snapshot. A rotate of three objects fills m_objects, m_ids
        // and m_orientations with three entries each and leaves the other vectors empty. So the
        // vectors line up with m_objects only for the fields its kind keeps.
        const bool all = kind > ACTION_SCALE;
        if (kind == ACTION_TRANSLATE || all) {
            action->m_positions.push_back(object->position);
        }
        if (kind == ACTION_ROTATE || all) {
            action->m_orientations.push_back(object->orientation);
        }
        if (kind == ACTION_SCALE || all) {
            action->m_scales.push_back(object->scale);
        }
        if (all) {
            action->m_names.push_back(object->name);
            // The member pointers let an undo of a created group delete its members. The member
            // copies are plain values, so a paste still works after the members are gone.
            action->m_children.push_back(object->childObjects);
            std::vector<MemberCopy> copies;
            for (const GameObject* member : object->childObjects) {
                copies.push_back(
                    {member->name, member->position, member->orientation, member->scale});
            }
            action->m_member_copies.push_back(std::move(copies));
        }
    }
    return action;
}

void ActionHistory::Record(u32 kind, const std::vector<GameObject*>& objects) {
    // Records are appended without limit; the newest is at the back, where Undo takes it.
    m_actions.push_back(Build(kind, objects));
}

void ActionHistory::RecordAction(u32 kind) {
    Record(kind, m_selection.Objects());
}

void ActionHistory::Replace(const std::vector<Replacement>& replacements) {
    // One pass per entry: a new object may sit at the address a replaced one had, so an
    // entry already changed must not be matched again.
    const auto find = [&replacements](const GameObject* object, const u32* id) {
        for (const Replacement& r : replacements) {
            // A null id, used for group members, matches on address alone; the first matching
            // replacement wins.
            if (r.m_from == object && (id == nullptr || r.m_from_id == *id)) {
                return &r;
            }
        }
        return static_cast<const Replacement*>(nullptr);
    };
    for (auto& action : m_actions) {
        for (std::size_t i = 0; i < action->m_objects.size(); ++i) {
            if (const Replacement* r = find(action->m_objects[i], &action->m_ids[i])) {
                action->m_objects[i] = r->m_to;
                // The id moves with the pointer, so a later Replace aimed at the new object finds
                // it.
                action->m_ids[i] = r->m_to->id;
            }
        }
        for (auto& members : action->m_children) {
            for (GameObject*& member : members) {
                if (const Replacement* r = find(member, nullptr)) {
                    member = r->m_to;
                }
            }
        }
    }
}

// Needs a record whose kind kept names and transforms, that is, one after ACTION_SCALE. The caller
// has already removed the record from m_actions, so Replace rewrites only the records still held.
void ActionHistory::RecreateObjects(EditorAction& action) {
    std::vector<Replacement> replacements;
    for (std::size_t i = 0; i < action.m_objects.size(); ++i) {
        GameObject* made = m_link.Create(action.m_names[i]);
        // If the type can no longer be created, the entry is skipped and the other records keep
        // pointing at the old object.
        if (made == nullptr) {
            continue;
        }
        made->SetPosition(action.m_positions[i]);
        made->SetOrientation(action.m_orientations[i]);
        made->SetScale(action.m_scales[i]);
        replacements.push_back({action.m_objects[i], action.m_ids[i], made});
    }
    Replace(replacements);
}

void ActionHistory::DropRecordsNaming(const GameObject* object) {
    // Only undo records are dropped; the clipboard is left as it is.
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(),
                                   [object](const std::unique_ptr<EditorAction>& action) {
                                       return action->Names(object);
                                   }),
                    m_actions.end());
}

void ActionHistory::Undo() {
    if (m_actions.empty()) {
        return;
    }
    // Marks every window for refresh before anything changes, including for kinds that end up
    // doing nothing.
    m_refresh.MarkAll();
    // The record leaves the stack before it is applied. Anything it triggers that edits m_actions,
    // such as Replace or UndoTypeChange, therefore sees only the older records.
    std::unique_ptr<EditorAction> action = std::move(m_actions.back());
    m_actions.pop_back();
    static constexpr const char* kKindNames[] = {"move",   "turn",        "scaling", "create",
                                                 "delete", "type change", "group",   "ungrouping"};
    // Kinds past the last name are still applied, just without a log line.
    if (action->m_kind < std::size(kKindNames)) {
        sys::Log() << "LevelEditor: undid the " << kKindNames[action->m_kind] << " of "
                   << action->m_objects.size() << " objects";
    }
    switch (action->m_kind) {
    case ACTION_TRANSLATE:
        for (std::size_t i = 0; i < action->m_objects.size(); ++i) {
            action->m_objects[i]->SetPosition(action->m_positions[i]);
        }
        break;
    case ACTION_ROTATE:
        for (std::size_t i = 0; i < action->m_objects.size(); ++i) {
            action->m_objects[i]->SetOrientation(action->m_orientations[i]);
        }
        break;
    case ACTION_SCALE:
        for (std::size_t i = 0; i < action->m_objects.size(); ++i) {
            action->m_objects[i]->SetScale(action->m_scales[i]);
        }
        break;
    case ACTION_CREATED:
        for (std::size_t i = 0; i < action->m_objects.size(); ++i) {
            // A pasted group was made with its members; they go with it.
            if (action->m_names[i] == kGroupType) {
                for (GameObject* member : action->m_children[i]) {
                    m_link.Delete(member);
                }
            }
            m_link.Delete(action->m_objects[i]);
        }
        break;
    case ACTION_DELETED:
        RecreateObjects(*action);
        break;
    case ACTION_TYPE_CHANGED:
        UndoTypeChange(*action);
        break;
    case ACTION_GROUPED: {
        std::vector<GameObject*> groups = action->m_objects;
        m_groups.Ungroup(groups, false, false);
        break;
    }
    case ACTION_UNGROUPED:
        UndoUngroup(*action);
        break;
    default:
        break;
    }
    // Runs after every kind, unknown ones included.
    m_groups.ApplyGroupTransform();
}

void ActionHistory::UndoTypeChange(const EditorAction& action) {
    // The record of the objects that replaced the old ones; the one before it names the old.
    for (GameObject* object : action.m_objects) {
        m_link.Delete(object);
    }
    // With no older record, the new objects are only deleted. Otherwise that record is used up
    // here and must be of a kind after ACTION_SCALE, so that it holds names and transforms.
    if (!m_actions.empty()) {
        std::unique_ptr<EditorAction> before = std::move(m_actions.back());
        m_actions.pop_back();
        RecreateObjects(*before);
    }
}

void ActionHistory::UndoUngroup(const EditorAction& action) {
    for (std::size_t i = 0; i < action.m_objects.size(); ++i) {
        // Only group entries are rebuilt; other objects in the record stay as they are.
        if (action.m_names[i] != kGroupType) {
            continue;
        }
        GameObject* old = action.m_objects[i];
        const u32 oldId = action.m_ids[i];
        // The selection is cleared first because the new group is taken as the front of the
        // selection once Group succeeds. If nothing ends up selected, the records keep naming the
        // old group.
        m_selection.Clear();
        if (m_groups.Group(action.m_children[i]) && !m_selection.Empty()) {
            Replace({{old, oldId, m_selection.Objects().front()}});
        }
    }
}

void ActionHistory::Copy() {
    if (m_selection.Empty()) {
        return;
    }
    sys::Log() << "Copied " << m_selection.Objects().size() << " objects to clipboard.";
    // Built as ACTION_CREATED so every field, member copies included, is kept for Paste and
    // ForgetType to index.
    m_clipboard = Build(ACTION_CREATED, m_selection.Objects());
}

void ActionHistory::Paste() {
    if (!m_clipboard) {
        return;
    }
    sys::Log() << "Pasted " << m_clipboard->m_objects.size() << " objects from clipboard.";
    m_selection.DeselectAll();
    const EditorAction& clip = *m_clipboard;
    const auto copy = [this](const std::string& name, const Vector& position,
                             const Quaternion& orientation, const Vector& scale) {
        GameObject* made = m_link.Create(name);
        if (made != nullptr) {
            made->SetPosition(position);
            made->SetOrientation(orientation);
            made->SetScale(scale);
        }
        return made;
    };
    std::vector<GameObject*> pasted;
    for (std::size_t i = 0; i < clip.m_objects.size(); ++i) {
        // If the clipboard has fewer member lists than objects, the remaining objects are treated
        // as plain objects.
        const std::vector<MemberCopy>* members =
            i < clip.m_member_copies.size() ? &clip.m_member_copies[i] : nullptr;
        if (clip.m_names[i] == kGroupType && members != nullptr && !members->empty()) {
            // The group is made again around copies of its members, where they stood.
            std::vector<GameObject*> made;
            for (const MemberCopy& member : *members) {
                if (GameObject* object = copy(member.m_name, member.m_position,
                                              member.m_orientation, member.m_scale)) {
                    made.push_back(object);
                }
            }
            m_selection.Clear();
            // If grouping fails or leaves nothing selected, the copied members are pasted
            // ungrouped. The group's own stored transform is never applied, since the group is
            // formed from its members.
            if (m_groups.Group(made) && !m_selection.Empty()) {
                pasted.push_back(m_selection.Objects().front());
            } else {
                pasted.insert(pasted.end(), made.begin(), made.end());
            }
            continue;
        }
        // Entries whose type cannot be created are left out of the paste.
        if (GameObject* made = copy(clip.m_names[i], clip.m_positions[i], clip.m_orientations[i],
                                    clip.m_scales[i])) {
            pasted.push_back(made);
        }
    }
    m_selection.Clear();
    for (GameObject* object : pasted) {
        m_selection.Select(*object);
    }
    // Recorded after the pasted objects are selected, so undoing the paste deletes them. A
    // regrouped group's members go with it through the record's child lists.
    RecordAction(ACTION_CREATED);
}

void ActionHistory::ForgetType(const std::string& type,
                               const std::function<bool(const GameObject*)>& doomed) {
    // Clipboard entries are judged by type name alone, not by doomed. Indexing m_children and
    // m_member_copies relies on the clipboard having been built with every field.
    if (m_clipboard) {
        EditorAction& clip = *m_clipboard;
        EditorAction kept;
        kept.m_kind = clip.m_kind;
        for (std::size_t i = 0; i < clip.m_names.size(); ++i) {
            if (clip.m_names[i] == type) {
                continue;
            }
            kept.m_objects.push_back(clip.m_objects[i]);
            kept.m_ids.push_back(clip.m_ids[i]);
            kept.m_positions.push_back(clip.m_positions[i]);
            kept.m_orientations.push_back(clip.m_orientations[i]);
            kept.m_scales.push_back(clip.m_scales[i]);
            kept.m_names.push_back(clip.m_names[i]);
            kept.m_children.push_back(clip.m_children[i]);
            kept.m_member_copies.push_back(clip.m_member_copies[i]);
        }
        // An emptied clipboard is released, so Paste returns at once.
        if (kept.m_names.empty()) {
            m_clipboard.reset();
        } else {
            clip = std::move(kept);
        }
    }
    // A record goes if any of its objects or group members passes doomed, or if any of its kept
    // names equals the type. Move, turn and scaling records keep no names, so only doomed can
    // remove them.
    const auto touches = [&](const std::unique_ptr<EditorAction>& action) {
        if (std::any_of(action->m_objects.begin(), action->m_objects.end(), doomed) ||
            std::find(action->m_names.begin(), action->m_names.end(), type) !=
                action->m_names.end()) {
            return true;
        }
        return std::any_of(action->m_children.begin(), action->m_children.end(),
                           [&](const std::vector<GameObject*>& members) {
                               return std::any_of(members.begin(), members.end(), doomed);
                           });
    };
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), touches), m_actions.end());
}

} // namespace editor
