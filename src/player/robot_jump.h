#pragma once
// The robot's jumps: take-off, the jets' lift while Jump is held, falling off an edge, the
// landing and its dust, the ground pound, and what the contacts and physics steps tell of
// whether the robot stands on the ground.
#include "core/types.h"
#include "core/vector.h"

class RobotLink;
class RobotLocomotion;

class RobotJump {
  public:
    RobotJump(RobotLink& robot, RobotLocomotion& walk);

    void Update(float dt);
    // A contact with the ground below the robot's feet.
    void TouchGround();
    // The physics stepped this frame.
    void NoteStep() { m_physics_stepped = true; }
    // The frame's close, with the robot's vertical speed from before the jump step: a
    // physics step without contact lifts a robot that does not rest, a fall hanging in the
    // air is nudged, and the velocity and position are kept for the next frame.
    void EndFrame(f32 verticalSpeedBefore);

    // The jets under the feet, shown while they lift the robot.
    void ShowFootJets(bool shown);

    bool Jumping() const { return m_jumping; }
    bool Airborne() const { return m_airborne; }
    bool Falling() const { return m_falling; }
    bool LightJump() const { return m_light_jump; }
    bool GroundPound() const { return m_ground_pound; }

  private:
    friend struct PlayerTestAccess;

    // The landing of a jump, with a ground pound's pushes and blur.
    void LandJump(const Vector& at);
    void TakeOff();
    // Keeps some of the idle pose on track 1 after a landing of this hardness.
    void LandingPose(f32 hardness);

    RobotLink& m_robot;
    RobotLocomotion& m_walk;
    bool m_jumping = false;
    bool m_touching = true;
    bool m_airborne = false;
    bool m_physics_stepped = false;
    bool m_light_jump = false;
    bool m_falling = false;
    bool m_ground_pound = false;
    f32 m_jump_time = 0.0f;
    f32 m_jump_press_time = 0.0f;
    f32 m_air_time = 0.0f;
    Vector m_last_velocity;
    Vector m_last_position;
};
