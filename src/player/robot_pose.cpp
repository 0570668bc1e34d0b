/*
 * Reads the robot's pose from its object and body part. The position is the object's, and the tilt
 * is the angle between world up and the body's up axis after rotation. The farthest part is the
 * greatest distance from the body to any part from kHead up to kPartCount.
 */
#include "player/robot_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "player/robot_link.h"

RobotPose PoseOf(const RobotLink& robot) {
    RobotPose pose;
    const GameObject* const object = robot.Object();
    const GameObject* const body = robot.Part(RobotLink::kBody);
    if (object == nullptr || body == nullptr) {
        return pose;
    }
    pose.position = object->position;
    const Vector up = Math::RotateByQuaternion(Vector(0.0f, 1.0f, 0.0f), body->orientation);
    // Dividing by the length, floored at 1e-6, normalises the axis, and the clamp keeps acos in
    // range. For example, up.y 0.9962 on a unit axis gives about 5 degrees.
    const f32 cosine = std::clamp(up.y / std::max(up.Length(), 1e-6f), -1.0f, 1.0f);
    pose.tilt_degrees = std::acos(cosine) * 180.0f / std::numbers::pi_v<f32>;
    for (u32 k = RobotLink::kHead; k < RobotLink::kPartCount; ++k) {
        if (const GameObject* part = robot.Part(k)) {
            pose.farthest_part =
                std::max(pose.farthest_part, (part->position - body->position).Length());
        }
    }
    return pose;
}
