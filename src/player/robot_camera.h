#pragma once
// The robot's third-person camera and its mouse look: the view angles the mouse turns, the
// camera that follows them around the robot, and the feed of that camera to the renderer and
// the sound listener.
#include "core/quaternion.h"
#include "core/types.h"
#include "core/vector.h"

class RobotLink;

class RobotCamera {
  public:
    // The camera looks at a point this high above the robot from this far away, and the
    // listener stands this far in front of the eye.
    static constexpr f32 kCameraHeight = 19.0f;
    static constexpr f32 kOrbitRadius = 42.0f;
    static constexpr f32 kListenerDistance = 20.0f;

    explicit RobotCamera(RobotLink& robot);

    // Follows the view angles and feeds the camera.
    void Update(float dt, const Quaternion& heading);
    // Turns the heading with the mouse's sideways movement (not while dying or in a hold) and
    // the view and the upper body with its forward movement; a bowed robot (charging, dying)
    // keeps its upper body bent.
    void MouseLook(Quaternion& heading, bool bowed, bool dying);
    // A camera sequence poses the robot: the view faces along the heading, level.
    void FaceSequence(const Quaternion& heading);
    // The view of a robot that has just come back.
    void ResetView();

    // From the point the camera looks at to its eye, by the camera's yaw and pitch.
    Vector Orbit() const;
    // The direction from the eye to the target, of length 1 (a zero one stays zero).
    Vector Aim() const;
    const Vector& Target() const { return m_camera_target; }
    const Vector& Eye() const { return m_camera_eye; }
    const Vector& Offset() const { return m_camera_offset; }
    f32 Yaw() const { return m_yaw; }
    f32 Pitch() const { return m_pitch; }
    f32 CameraPitch() const { return m_camera_pitch; }
    void SetCameraPitch(f32 pitch) { m_camera_pitch = pitch; }
    // What the right hand holds shifts the camera aside by this much.
    void SetHeldOffset(const Vector& offset) { m_held_camera_offset = offset; }

  private:
    friend struct PlayerTestAccess;

    RobotLink& m_robot;
    Vector m_camera_target;
    Vector m_camera_eye;
    f32 m_pitch;
    f32 m_yaw = 0.0f;
    f32 m_camera_pitch;
    f32 m_target_yaw = 0.0f;
    f32 m_target_pitch = 0.0f;
    Vector m_camera_offset;
    Vector m_held_camera_offset;
    // The first mouse-look call reads no movement.
    bool m_first_mouse_frame = true;
};
