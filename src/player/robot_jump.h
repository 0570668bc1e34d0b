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
    void NoteStep() { m_physics_stepped = 1; }
    // The frame's close, with the robot's vertical speed from before the jump step: a
    // physics step without contact lifts a robot that does not rest, a fall hanging in the
    // air is nudged, and the velocity and position are kept for the next frame.
    void EndFrame(f32 verticalSpeedBefore);

    // The jets under the feet, shown while they lift the robot.
    void ShowFootJets(bool shown);

    bool Jumping() const { return m_jumping != 0; }
    bool Airborne() const { return m_airborne != 0; }
    bool Falling() const { return m_falling != 0; }
    bool LightJump() const { return m_light_jump != 0; }
    bool GroundPound() const { return m_ground_pound != 0; }

  private:
    friend struct PlayerTestAccess;

    // The landing of a jump, with a ground pound's pushes and blur.
    void LandJump(const Vector& at);
    void TakeOff();
    // Keeps some of the idle pose on track 1 after a landing of this hardness.
    void LandingPose(f32 hardness);

    RobotLink& m_robot;
    RobotLocomotion& m_walk;
    u8 m_jumping = 0;
    u8 m_touching = 1;
    u8 m_airborne = 0;
    u8 m_physics_stepped = 0;
    u8 m_light_jump = 0;
    u8 m_falling = 0;
    u8 m_ground_pound = 0;
    f32 m_jump_time = 0.0f;
    f32 m_jump_press_time = 0.0f;
    f32 m_air_time = 0.0f;
    Vector m_last_velocity;
    Vector m_last_position;
};
