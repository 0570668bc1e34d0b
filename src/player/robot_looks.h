#pragma once
// How the robot's six body parts look: each part's highlight and brightness (the hit flash,
// a punch's charge glow) and whether it is hidden (an arm flying off as a rocket). The robot's
// other parts change a part's look only here, so this is the one record of it that the
// parts' graphics follow.
#include <algorithm>
#include <iterator>

#include "core/types.h"

class RobotLooks {
  public:
    static constexpr u32 kPartCount = 6;

    bool Highlighted(u32 k) const { return k < kPartCount && m_part_highlight[k] != 0; }
    void SetHighlight(u32 k, bool on) {
        if (k < kPartCount) {
            m_part_highlight[k] = on ? 1 : 0;
        }
    }
    void HighlightAll(bool on) {
        std::fill(std::begin(m_part_highlight), std::end(m_part_highlight), on ? 1 : 0);
    }

    f32 Brightness(u32 k) const { return k < kPartCount ? m_part_brightness[k] : 1.0f; }
    void SetBrightness(u32 k, f32 brightness) {
        if (k < kPartCount) {
            m_part_brightness[k] = brightness;
        }
    }
    void ResetBrightness() {
        std::fill(std::begin(m_part_brightness), std::end(m_part_brightness), 1.0f);
    }

    bool Hidden(u32 k) const { return k < kPartCount && m_part_hidden[k] != 0; }
    void SetHidden(u32 k, bool hidden) {
        if (k < kPartCount) {
            m_part_hidden[k] = hidden ? 1 : 0;
        }
    }

  private:
    friend struct PlayerTestAccess;

    u8 m_part_highlight[kPartCount] = {};
    u8 m_part_hidden[kPartCount] = {};
    f32 m_part_brightness[kPartCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
