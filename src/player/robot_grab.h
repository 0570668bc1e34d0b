#pragma once
// The robot's right hand: picking up a unit, a building or its own head, carrying it with its
// long axis down the arm, marking the unit a throw would aim at, and the throw.
#include "core/quaternion.h"
#include "core/types.h"
#include "core/vector.h"

class GameObject;
class RobotCamera;
class RobotHead;
class RobotLaser;
class RobotLink;

class RobotGrab {
  public:
    RobotGrab(RobotLink& robot, RobotCamera& camera, RobotHead& head, const RobotLaser& laser);

    void Update(float dt);
    // Places the held object in the right hand.
    void AttachHeldObject();
    // A hold begins: the hand lets go of what it grabbed or holds.
    void ReleaseForHold();

    GameObject* Held() const { return m_held_object; }
    GameObject* ThrowTarget() const { return m_throw_target; }
    const Quaternion& GrabOrientation() const { return m_grab_orientation; }

  private:
    friend struct PlayerTestAccess;

    void UnmarkThrowTarget(GameObject* unit);
    void SetPartsCollision(bool enabled);
    void StartGrab();
    void BeginHolding();
    void HoldingStep(u8 key);
    void Throw();

    RobotLink& m_robot;
    RobotCamera& m_camera;
    RobotHead& m_head;
    const RobotLaser& m_laser;
    Quaternion m_grab_orientation;
    GameObject* m_held_object = nullptr;
    GameObject* m_throw_target = nullptr;
    i32 m_hold_axis = 1;
    f32 m_arm_timer = 0.0f;
    f32 m_grab_hold_time = 0.0f;
    f32 m_parts_collision_time = -1.0f;
};
