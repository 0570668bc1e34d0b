#pragma once
// The object types the editor treats apart from the others.
namespace editor {

// The object that holds a group's members; made and deleted by grouping alone.
inline constexpr const char* kGroupType = "Group";
// The player's robot: it is never deleted and has no pages in the property window.
inline constexpr const char* kRobotType = "Robot";

} // namespace editor
