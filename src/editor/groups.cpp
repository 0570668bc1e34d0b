/*
 * Keeps groups as a "Group" object whose childObjects are its members, each member's parentObject
 * pointing back to it. Group gathers members under one group object, and FitGroup moves that
 * object to the centre of its members' world box. FitGroup also stores, in each member's overlay
 * marks, the member's transform relative to the group. ApplyGroupTransform later multiplies that
 * stored transform by the group's current one to move the members. Because a member's stored
 * transform defaults to the identity, it is only meaningful once FitGroup has run for its group.
 * Ungroup detaches the members and deletes the group object through the state link.
 */
#include "editor/groups.h"

#include <algorithm>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "editor/action_history.h"
#include "editor/editor_picking.h"
#include "editor/editor_scene.h"
#include "editor/editor_types.h"
#include "editor/overlay_marks.h"
#include "editor/selection_set.h"
#include "editor/state_link.h"
#include "editor/window_refresh.h"

namespace editor {

namespace {

// Builds an object's world matrix in the same scaling × rotation × translation order as
// ObjectBoxMatrix, so boxes and groups agree on where an object is.
Float4x4 TransformOf(const GameObject& object) {
    return Math::MatrixScaling(object.scale.x, object.scale.y, object.scale.z) *
           Math::MatrixRotationQuaternion(object.orientation) *
           Math::MatrixTranslation(object.position.x, object.position.y, object.position.z);
}

} // namespace

void Groups::Join(GameObject& member, GameObject& group) {
    // A member that belongs to another group is first taken out of that group's list, so it ends
    // up in exactly one group. Rejoining the same group skips the removal, and the find below
    // stops a duplicate entry.
    if (member.parentObject != nullptr && member.parentObject != &group) {
        member.parentObject->RemoveChildObject(&member);
    }
    member.parentObject = &group;
    std::vector<GameObject*>& members = group.childObjects;
    if (std::find(members.begin(), members.end(), &member) == members.end()) {
        members.push_back(&member);
    }
    // Members are deselected and unmarked because only the group object stays selected after
    // grouping.
    m_marks.ClearSelected(member);
    m_selection.SetSelected(member, false);
}

bool Groups::Group(std::vector<GameObject*> list) {
    // With fewer than two objects nothing changes and false is returned.
    if (list.size() < 2) {
        return false;
    }
    GameObject* group = nullptr;
    // The loop keeps overwriting group, so the last group in the list wins. Example: for [A, G1,
    // B, G2], G2 stays, G1's members move into G2, and G1 is deleted.
    for (GameObject* object : list) {
        if (object->name == kGroupType) {
            group = object;
        }
    }
    if (group == nullptr) {
        group = m_link.Create(kGroupType);
        // When the state creates no group, nothing has joined yet, so the call fails with no
        // change.
        if (group == nullptr) {
            return false;
        }
        m_marks.Of(*group).m_selected = true;
        for (GameObject* object : list) {
            Join(*object, *group);
        }
    } else {
        // Records naming a group that changes or goes would act on the wrong members or on
        // a freed object.
        m_history.DropRecordsNaming(group);
        for (GameObject* object : list) {
            if (object == group) {
                continue;
            }
            if (object->name == kGroupType) {
                // Join removes each member from this group's childObjects through
                // RemoveChildObject, so the loop walks a copy of the list.
                const std::vector<GameObject*> members = object->childObjects;
                for (GameObject* member : members) {
                    Join(*member, *group);
                }
                m_history.DropRecordsNaming(object);
                m_link.Delete(object);
            } else {
                Join(*object, *group);
            }
        }
    }
    // The group is fitted only after every member has joined, so its box covers them all.
    FitGroup(*group);
    m_selection.Clear();
    m_selection.Select(*group);
    m_refresh.MarkAll();
    return true;
}

void Groups::FitGroup(GameObject& group) {
    // lo starts at the largest float and hi at its negative, so the first corner sets both bounds.
    Float3 lo{kFarAway, kFarAway, kFarAway};
    Float3 hi{-kFarAway, -kFarAway, -kFarAway};
    bool any = false;
    for (GameObject* member : group.childObjects) {
        Float3 boxMin;
        Float3 boxMax;
        // Members without a graphic box add nothing to the group's box.
        if (!m_scene.LocalBox(*member, boxMin, boxMax)) {
            continue;
        }
        const Float4x4 world = TransformOf(*member);
        // Bits 0, 1 and 2 of corner choose the maximum on x, y and z. Corner 5 (binary 101) is
        // (max.x, min.y, max.z). Transforming all eight corners gives the axis-aligned world box
        // of a turned box.
        for (int corner = 0; corner < 8; ++corner) {
            const Float3 local{(corner & 1) ? boxMax.x : boxMin.x,
                               (corner & 2) ? boxMax.y : boxMin.y,
                               (corner & 4) ? boxMax.z : boxMin.z};
            const Float3 p = Math::Vec3TransformCoord(local, world);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            any = true;
        }
    }
    // With no member box, the group gets a zero-size box at its current position and does not
    // move.
    if (!any) {
        lo = hi = {group.position.x, group.position.y, group.position.z};
    }
    // Example: lo (0, 0, 0) and hi (4, 2, 6) give centre (2, 1, 3) and a local box from (-2, -1,
    // -3) to (2, 1, 3).
    const Float3 c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    group.SetPosition(Vector(c));
    group.SetOrientation(Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
    group.SetScale(Vector(1.0f, 1.0f, 1.0f));
    m_scene.SetLocalBox(group, {lo.x - c.x, lo.y - c.y, lo.z - c.z},
                        {hi.x - c.x, hi.y - c.y, hi.z - c.z});
    // With the group unturned and unscaled, its transform is just a translation to c. Multiplying
    // by back therefore gives each member's transform relative to the group. Example: a member at
    // (5, 1, 3) in a group centred at (2, 1, 3) keeps a relative offset of (3, 0, 0).
    const Float4x4 back = Math::MatrixTranslation(-c.x, -c.y, -c.z);
    for (GameObject* member : group.childObjects) {
        m_marks.Of(*member).m_group_relative = TransformOf(*member) * back;
    }
}

bool Groups::Ungroup(std::vector<GameObject*>& list, bool record, bool reselect) {
    bool found = false;
    // The loop walks a copy because the list is appended to and erased from inside it.
    const std::vector<GameObject*> groups = list;
    for (GameObject* group : groups) {
        if (group->name != kGroupType) {
            continue;
        }
        if (!found && record) {
            // Only one record is made, before the first group changes, and it holds the list as
            // the caller passed it.
            m_history.Record(ACTION_UNGROUPED, list);
        }
        found = true;
        bool reselectThis = reselect;
        // A selected group hands its selection on to its members even when reselect is false.
        if (m_selection.IsSelected(group)) {
            m_marks.ClearSelected(*group);
            m_selection.Remove(group);
            reselectThis = true;
        }
        const std::vector<GameObject*> members = group->childObjects;
        for (GameObject* member : members) {
            if (member->parentObject != nullptr) {
                member->parentObject->RemoveChildObject(member);
                member->parentObject = nullptr;
            }
            if (reselectThis) {
                m_selection.Select(*member);
                list.push_back(member);
            }
        }
        // The group is taken out of the caller's list before it is deleted, so the list never
        // holds the freed object.
        list.erase(std::remove(list.begin(), list.end(), group), list.end());
        m_link.Delete(group);
        m_refresh.MarkAll();
    }
    return found;
}

void Groups::ApplyGroupTransform() {
    // Only selected groups move their members; the members of unselected groups stay where they
    // are.
    for (GameObject* group : m_selection.Objects()) {
        if (group->name != kGroupType) {
            continue;
        }
        const Float4x4 g = TransformOf(*group);
        for (GameObject* member : group->childObjects) {
            const Float4x4 m = m_marks.Of(*member).m_group_relative * g;
            Float3 scale;
            Quaternion rotation;
            Float3 translation;
            // When the product cannot be decomposed, that member is left unchanged.
            if (!Math::MatrixDecompose(m, scale, rotation, translation)) {
                continue;
            }
            member->SetPosition(Vector(translation));
            member->SetScale(Vector(scale));
            rotation.w = -rotation.w;
            member->SetOrientation(rotation);
        }
    }
}

} // namespace editor
