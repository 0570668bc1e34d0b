#pragma once
// The robot's laser: a tap fires a quick beam from the head at the unit in the aim or at a
// scattered point ahead; a long hold fires the charged beam with its train of pushes and its
// cooldown. The renderer draws the beams from the messages sent here.
#include <list>

#include "core/types.h"
#include "player/active_laser_beam.h"

class GameObject;
class RobotCamera;
class RobotGrab;
class RobotHead;
class RobotJump;
class RobotLink;
class RobotLocomotion;
struct LaserBeamInfo;

class RobotLaser {
  public:
    RobotLaser(RobotLink& robot, const RobotCamera& camera, const RobotHead& head,
               const RobotGrab& grab, RobotLocomotion& walk, const RobotJump& jump);

    void Update(float dt);
    // Moves a beam's ends with the head and its target, and shows it while it fires.
    void UpdateBeam(ActiveLaserBeam& beam);
    // A hold begins: the charged laser stops and the beams in flight go.
    void StopForHold();

    f32 Cooldown() const { return m_laser_cooldown; }
    const std::list<ActiveLaserBeam>& Beams() const { return m_laser_beams; }

  private:
    friend struct PlayerTestAccess;

    void Fire(bool charged);
    void FinishBeam(ActiveLaserBeam& beam);
    template <u32 Id> void SendBeam(const ActiveLaserBeam& beam, const LaserBeamInfo& info);
    bool IsEndPoint(const GameObject* object) const;

    RobotLink& m_robot;
    const RobotCamera& m_camera;
    const RobotHead& m_head;
    const RobotGrab& m_grab;
    RobotLocomotion& m_walk;
    const RobotJump& m_jump;
    f32 m_laser_hold_time[4] = {};
    std::list<ActiveLaserBeam> m_laser_beams;
    std::list<GameObject> m_laser_end_points;
    f32 m_laser_cooldown = 0.0f;
};
