#pragma once
// The robot's two punches: the charge while Punch is held, the release with its push and
// blur, the rest, and the rocket punch that fires the arm off as a projectile and grows it
// back.
#include <string>

#include "core/quaternion.h"
#include "core/types.h"

class GameObject;
class RobotCamera;
class RobotLink;
class RobotLooks;

// One arm's punch.
struct PunchState {
    enum Phase : i32 { kStart = 0, kCharge = 1, kRelease = 2, kRocketFlight = 3, kRest = 4 };

    i32 phase = kStart;
    f32 charge = 0.0f;
    f32 speed = 0.0f;
    f32 elapsed = 0.0f;
    GameObject* rocket_arm = nullptr;
    u8 rocket = 0;
    u8 released = 0;
};

class RobotPunches {
  public:
    RobotPunches(RobotLink& robot, RobotLooks& looks, const RobotCamera& camera);

    // A press of Punch starts the right punch when the right arm is free; true when it did.
    bool StartRight(bool rocket);
    // A press while the right arm is busy starts the left punch, unless the left one runs.
    bool StartLeft(bool rocket);
    // Runs the punch of each arm that punches; an arm whose punch is over is free again.
    void StepRight(float dt, const Quaternion& heading);
    void StepLeft(float dt, const Quaternion& heading);
    // One step of a punch on its track and part; true once the punch is over.
    bool Punch(float dt, const Quaternion& heading, PunchState& punch, const std::string& side,
               u32 track, u32 part);

    // A hold begins: the arms return to the idle pose (or their tracks fade).
    void EnterHold();
    // While held: an arm whose track has stopped is free again.
    void ReleaseStoppedArms();
    // The hold ends: both arms are free, and an arm that flew off as a rocket when the hold
    // began (and never finished its flight) comes back, seen and solid again.
    void LeaveHold();

    const PunchState& Right() const { return m_right_punch; }
    const PunchState& Left() const { return m_left_punch; }
    bool LeftPunching() const { return m_left_punching; }
    // The arm's punch charges or releases: its glow is the punch's.
    static bool Glowing(const PunchState& punch);

  private:
    friend struct PlayerTestAccess;

    void FireArm(PunchState& punch, const std::string& side, u32 track, u32 part);
    // The punch lands: which fist, how bright its arm is drawn, how hard it pushes and where
    // the robot stands.
    void LogLanding(const std::string& side, const GameObject* arm, f32 force) const;
    // The arm is seen, unlit and solid again.
    void RestoreArm(u32 part);

    RobotLink& m_robot;
    RobotLooks& m_looks;
    const RobotCamera& m_camera;
    PunchState m_right_punch;
    PunchState m_left_punch;
    bool m_left_punching = false;
};
