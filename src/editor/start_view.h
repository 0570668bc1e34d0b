#pragma once
// Where the editor's camera stands when a level opens: above and behind the robot (or the
// middle of the level when it has none), looking past it towards the middle of the level,
// so the robot stands in the foreground and the level beyond it.
#include <string>
#include <vector>

#include "core/math_types.h"
#include "editor/editor_scene.h"

class GameObject;

namespace editor {

// How far ahead of the robot the camera looks, how far behind and above it stands.
inline constexpr float kStartViewAhead = 40.0f;
inline constexpr float kStartViewBack = 60.0f;
inline constexpr float kStartViewHeight = 45.0f;

CameraPose StartView(const std::vector<GameObject*>& objects);

// "(x, y, z)" with two decimals, for the editor's log lines.
std::string Describe(const Float3& point);

} // namespace editor
