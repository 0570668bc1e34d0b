/*
 * Writes groups into a level script's object order and links them again after the script runs.
 * SaveOrder puts each listed "Group" object directly before its listed non-group children and
 * replaces the group's values with a single member count. Relink takes the objects in the order
 * the script made them, reads that count back through MemberCount and gives the group that many of
 * the objects that follow it. The two agree only when the objects reach Relink in the order
 * SaveOrder wrote them.
 */
#include "editor/saved_groups.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/game_object.h"
#include "core/stream_map.h"
#include "editor/editor_types.h"

namespace saved_groups {

namespace {

bool IsGroup(const GameObject* object) {
    return object->name == editor::kGroupType;
}

// The member count among the object's own values; none when it has no such value.
std::optional<i32> MemberCount(const GameObject& object) {
    // Walks the values in stored order, stepping over each one by its type, until it meets an
    // integer named kMembersValue. A null entry, an Other value or a read that does not move the
    // offset ends the walk with none, so a value it cannot step over never loops.
    StreamMap::Reader reader(object.parameters);
    while (!reader.AtEnd()) {
        const StreamMap::Entry* entry = reader.Current();
        if (entry == nullptr) {
            return std::nullopt;
        }
        const u32 before = reader.Offset();
        i32 number = 0;
        switch (StreamMap::TypeOf(entry->second)) {
        case StreamMap::ValueType::Int:
        case StreamMap::ValueType::Long:
            if (reader.Read(number) && entry->first == kMembersValue) {
                return number;
            }
            break;
        case StreamMap::ValueType::String: {
            std::string_view text;
            reader.ReadString(text);
            break;
        }
        case StreamMap::ValueType::Float:
            reader.Read(number);
            break;
        case StreamMap::ValueType::Double: {
            double value = 0.0;
            reader.Read(value);
            break;
        }
        case StreamMap::ValueType::Bool: {
            u8 value = 0;
            reader.Read(value);
            break;
        }
        case StreamMap::ValueType::Vector3:
        case StreamMap::ValueType::Vector4: {
            float values[4];
            reader.Read(values, StreamMap::TypeOf(entry->second) == StreamMap::ValueType::Vector3
                                    ? 12
                                    : 16);
            break;
        }
        case StreamMap::ValueType::Other:
            return std::nullopt;
        }
        if (reader.Offset() == before) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<GameObject*> SaveOrder(const std::vector<GameObject*>& objects) {
    std::vector<GameObject*> ordered;
    ordered.reserve(objects.size());
    const auto listed = [&objects](const GameObject* object) {
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    };
    for (GameObject* object : objects) {
        const GameObject* parent = object->parentObject;
        // A member of a listed group is left out here and written by its group instead, so it
        // appears once.
        if (parent != nullptr && IsGroup(parent) && listed(parent)) {
            continue; // written after its group
        }
        ordered.push_back(object);
        if (!IsGroup(object)) {
            continue;
        }
        std::vector<GameObject*> members;
        // Only children that are in the list and are not groups themselves are appended, and the
        // group's value is the count of exactly these.
        for (GameObject* member : object->childObjects) {
            if (!IsGroup(member) && listed(member)) {
                members.push_back(member);
            }
        }
        // The group's earlier values are dropped and only the member count is kept: a group with
        // children A and B, of which only A is listed, carries 1 and is followed by A.
        object->parameters = StreamMap();
        object->parameters.AddInt(kMembersValue, static_cast<i32>(members.size()));
        ordered.insert(ordered.end(), members.begin(), members.end());
    }
    return ordered;
}

u32 Relink(const std::vector<GameObject*>& objects) {
    u32 groups = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* group = objects[i];
        if (!IsGroup(group)) {
            continue;
        }
        const std::optional<i32> count = MemberCount(*group);
        if (!count || *count <= 0) {
            continue;
        }
        i32 taken = 0;
        // Example: objects [G, A, B, C] with G carrying 2 give G the members A and B and leave C
        // alone, while [G, A, H] with G carrying 2 gives G only A.
        for (std::size_t j = i + 1; j < objects.size() && taken < *count; ++j) {
            GameObject* member = objects[j];
            if (IsGroup(member)) {
                break; // a script cut short: the next group's members are its own
            }
            ++taken;
            // An object that already has a parent is counted against the group but keeps its
            // parent.
            if (member->parentObject == nullptr) {
                member->parentObject = group;
                group->childObjects.push_back(member);
            }
        }
        // Counts a group that has any children afterwards, including children it had before this
        // call.
        groups += group->childObjects.empty() ? 0 : 1;
    }
    return groups;
}

} // namespace saved_groups
