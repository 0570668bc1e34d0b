#pragma once
// The robot's walk: the movement keys turned into pushes along its heading, the Juggernaut
// charge, the choice and pace of the walk and idle clips after jumps and landings, footsteps,
// and the upper body's twist toward the strafe direction.
#include "core/quaternion.h"
#include "core/types.h"
#include "core/vector.h"

class RobotJump;
class RobotLink;

class RobotLocomotion {
  public:
    explicit RobotLocomotion(RobotLink& robot);

    // Fills move with this frame's move vector (possibly changed by the charge) and pushes the
    // robot along the heading.
    void Update(Vector& move, float dt, const Quaternion& heading, const RobotJump& jump);
    // Whether the player's movement keys move the robot this frame; where it comes to a halt
    // is logged.
    void NoteSteering(bool steered);
    // After a landing: the robot accelerates from standstill and the combat clips come back.
    void StartPunchReset() { m_punch_reset_time = 0.0f; }
    // Fades the arms' combat clips to the weight.
    void FadeCombatClips(f32 weight, f32 duration) const;
    void SetIdle() { m_idle = true; }
    // Seconds since Forward was last pressed, as a hold leaves them.
    void SetForwardTapTime(f32 seconds) { m_forward_tap_time = seconds; }

    bool Juggernaut() const { return m_juggernaut; }
    bool Idle() const { return m_idle; }
    bool WalkingForward() const { return m_walking_forward; }
    // A move vector of exactly zero: no movement key is down.
    static bool Still(const Vector& move);
    // The weight of the walk clip running on the first track.
    f32 WalkWeight() const;

  private:
    friend struct PlayerTestAccess;

    void ChooseGroundClip(const Vector& move);
    // The upper body's turn toward the direction of the move.
    static f32 TwistAngle(const Vector& move);

    RobotLink& m_robot;
    f32 m_forward_tap_time = 0.5f;
    f32 m_juggernaut_time = 0.0f;
    bool m_juggernaut = false;
    bool m_idle = true;
    bool m_walking_forward = true;
    f32 m_step_clock = 0.0f;
    f32 m_punch_reset_time = -1.0f;
    // Whether the player's movement keys moved the robot last step.
    bool m_steered = false;
};
