#pragma once
// The object types the editor treats apart from the others.
#include "content/object_types.h"

namespace editor {

// The object that holds a group's members; made and deleted by grouping alone.
inline constexpr const char* kGroupType = object_type::kGroup;
// The player's robot: it is never deleted and has no pages in the property window.
inline constexpr const char* kRobotType = object_type::kRobot;
// The robot's look the editor makes its robot from.
inline constexpr const char* kRobotEditorType = object_type::kRobotEditor;
// The type whose components are the templates of new components and of new types.
inline constexpr const char* kDummyType = object_type::kDUMMY;

} // namespace editor
