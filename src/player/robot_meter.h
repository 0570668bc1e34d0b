#pragma once
// The health meter: the ring of segments on the robot's chest that light up for the health
// left, with sparks where a segment goes out.
#include "core/types.h"

class RobotLink;

class RobotMeter {
  public:
    static constexpr i32 kSegments = 12;

    explicit RobotMeter(RobotLink& robot);

    // Places the segments on the body and lights the ones the health fills.
    void Update(f32 health, f32 maxHealth);

    // The segments lit when sparks last flew.
    i32 Lit() const { return m_meter_segments; }

  private:
    friend struct PlayerTestAccess;

    RobotLink& m_robot;
    i32 m_meter_segments = 11;
};
