#pragma once
// Groups kept in a level script. A script holds objects only, so a group is written as its
// "Group" object carrying the number of its members ("Group Members"), followed at once by
// the members themselves; reading the script back, each such group takes that many of the
// objects made after it as its members again. In play the group object stands alone and its
// members are ordinary objects.
#include <vector>

#include "core/types.h"

class GameObject;

namespace saved_groups {

inline constexpr const char* kMembersValue = "Group Members";

// The objects in the order a script keeps its groups: every "Group" followed by its
// members, everything else in its own order. Each group's own values become its member
// count.
std::vector<GameObject*> SaveOrder(const std::vector<GameObject*>& objects);

// The groups of a script just run, made again from the objects in the order they were
// made; how many groups took members.
u32 Relink(const std::vector<GameObject*>& objects);

} // namespace saved_groups
