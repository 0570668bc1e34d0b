#pragma once
// How the robot stands, as a testing aid reads it: where its object is, how far its body
// leans from upright, and how far its farthest body part strays from the body. A robot
// whole and on its feet leans a few degrees at most and keeps its head, arms and legs within
// a few units of its body.
#include "core/types.h"
#include "core/vector.h"

class RobotLink;

struct RobotPose {
    Vector position{0.0f, 0.0f, 0.0f};
    f32 tilt_degrees = 0.0f;
    f32 farthest_part = 0.0f;
};

// The pose of the robot; all zero for a robot without its object or body.
RobotPose PoseOf(const RobotLink& robot);
