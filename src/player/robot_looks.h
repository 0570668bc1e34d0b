#pragma once
// How the robot's six body parts look: each part's highlight and brightness (the hit flash,
// a punch's charge glow) and whether it is hidden (an arm flying off as a rocket). The robot's
// other parts change a part's look only here; each change is written at once into the part's
// graphic (graphic_looks), which the renderer draws, and kept here for the robot to read back.
#include "core/types.h"

class RobotLink;

class RobotLooks {
  public:
    static constexpr u32 kPartCount = 6;

    explicit RobotLooks(const RobotLink& robot);

    bool Highlighted(u32 k) const { return k < kPartCount && m_part_highlight[k] != 0; }
    void SetHighlight(u32 k, bool on);
    void HighlightAll(bool on);

    f32 Brightness(u32 k) const { return k < kPartCount ? m_part_brightness[k] : 1.0f; }
    void SetBrightness(u32 k, f32 brightness);
    void ResetBrightness();

    bool Hidden(u32 k) const { return k < kPartCount && m_part_hidden[k] != 0; }
    void SetHidden(u32 k, bool hidden);

  private:
    friend struct PlayerTestAccess;

    const RobotLink& m_robot;
    u8 m_part_highlight[kPartCount] = {};
    u8 m_part_hidden[kPartCount] = {};
    f32 m_part_brightness[kPartCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
