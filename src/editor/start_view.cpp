/*
 * Computes the editor's opening camera from the level's objects and formats points for log lines.
 */
#include "editor/start_view.h"

#include <cmath>
#include <cstdio>

#include "core/game_object.h"
#include "editor/editor_types.h"

namespace editor {

CameraPose StartView(const std::vector<GameObject*>& objects) {
    // The centre is the mean of all object positions; with no objects it stays at the origin.
    Float3 centre{0.0f, 0.0f, 0.0f};
    const GameObject* robot = nullptr;
    for (const GameObject* object : objects) {
        centre.x += object->position.x;
        centre.y += object->position.y;
        centre.z += object->position.z;
        if (robot == nullptr && object->name == kRobotType) {
            robot = object;
        }
    }
    if (!objects.empty()) {
        const float n = static_cast<float>(objects.size());
        centre = {centre.x / n, centre.y / n, centre.z / n};
    }
    const Float3 focus =
        robot != nullptr ? Float3{robot->position.x, robot->position.y, robot->position.z} : centre;
    // Towards the middle of the level along the ground; straight on (-z) when the robot
    // stands in the middle.
    float dx = centre.x - focus.x;
    float dz = centre.z - focus.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Example: with the robot at (0, 0, 0) and the centre at (30, 5, 40), the direction is (0.6,
    // 0.8), and the camera looks at (24, 0, 32) from (-36, 45, -48). Without a robot the focus is
    // the centre, so the direction is always straight on.
    if (length > 1.0f) {
        dx /= length;
        dz /= length;
    } else {
        dx = 0.0f;
        dz = -1.0f;
    }
    CameraPose pose;
    pose.m_look_at = {focus.x + dx * kStartViewAhead, focus.y, focus.z + dz * kStartViewAhead};
    pose.m_position = {focus.x - dx * kStartViewBack, focus.y + kStartViewHeight,
                       focus.z - dz * kStartViewBack};
    return pose;
}

std::string Describe(const Float3& point) {
    char text[96];
    // snprintf cuts any text longer than the buffer short.
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(point.x),
                  static_cast<double>(point.y), static_cast<double>(point.z));
    return text;
}

} // namespace editor
