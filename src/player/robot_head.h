#pragma once
// The robot's head when it comes off: pulled off into the hand as an object of its own
// ("FakeRobotHead"), thrown, and grown back from the neck while the head cable swells.
#include "core/types.h"
#include "game/object_handle.h"

class GameObject;
class RobotLink;

class RobotHead {
  public:
    explicit RobotHead(RobotLink& robot);

    // Pulls the head off into a new object and hides the real one; the laser's cooldown
    // glow goes with it. The new head, or null when none could be made.
    GameObject* PullOff(f32 laserCooldown);
    // The head in the hand was thrown: it is the projectiles' now, and a new one will grow.
    void Thrown();
    // A hold begins with the head in the hand: that head goes and the robot's own is back.
    void PutBack();
    // Counts the time since the head came off and grows it back after 3 s, over 1 s.
    void Regrow(float dt);

    // The head object apart from the robot (in the hand, flying as thrown, or growing back),
    // or null.
    GameObject* Loose() const { return m_fake_head != nullptr ? m_fake_head : m_thrown_head.Get(); }
    // Seconds since the head came off; negative while it is on.
    f32 OffTime() const { return m_head_off_time; }
    // The head is off or apart from the robot.
    bool Off() const { return m_fake_head != nullptr || m_head_off_time >= 0.0f; }

  private:
    friend struct PlayerTestAccess;

    // The robot's own head seen and solid, or hidden and passed through.
    void ShowRealHead(bool shown);

    RobotLink& m_robot;
    GameObject* m_fake_head = nullptr;
    // The thrown head while it flies: the projectile process clears the handle when it blows
    // the head up, so the laser never starts at a head that is gone.
    ObjectHandle m_thrown_head;
    f32 m_head_off_time = -1.0f;
    bool m_head_thrown = false;
};
