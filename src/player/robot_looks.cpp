/*
 * Each setter records the value for one part and writes it straight into that part's graphic.
 * Indices from six up are ignored, and a part the robot lacks keeps only the recorded value.
 * HighlightAll and ResetBrightness apply the same setter to all six parts.
 */
#include "player/robot_looks.h"

#include "core/game_object.h"
#include "player/graphic_looks.h"
#include "player/robot_link.h"

RobotLooks::RobotLooks(const RobotLink& robot) : m_robot(robot) {}

void RobotLooks::SetHighlight(u32 k, bool on) {
    if (k >= kPartCount) {
        return;
    }
    m_part_highlight[k] = on ? 1 : 0;
    if (GameObject* const part = m_robot.Part(k)) {
        graphic_looks::SetHighlight(*part, on);
    }
}

void RobotLooks::HighlightAll(bool on) {
    for (u32 k = 0; k < kPartCount; ++k) {
        SetHighlight(k, on);
    }
}

void RobotLooks::SetBrightness(u32 k, f32 brightness) {
    if (k >= kPartCount) {
        return;
    }
    m_part_brightness[k] = brightness;
    if (GameObject* const part = m_robot.Part(k)) {
        graphic_looks::SetBrightness(*part, brightness);
    }
}

void RobotLooks::ResetBrightness() {
    for (u32 k = 0; k < kPartCount; ++k) {
        SetBrightness(k, 1.0f);
    }
}

void RobotLooks::SetHidden(u32 k, bool hidden) {
    if (k >= kPartCount) {
        return;
    }
    m_part_hidden[k] = hidden ? 1 : 0;
    if (GameObject* const part = m_robot.Part(k)) {
        graphic_looks::SetShown(*part, !hidden);
    }
}
