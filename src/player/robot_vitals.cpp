/*
 * Keeps the robot's health and the clocks around it. TakeDamage lowers health and raises the hit
 * flash, HitFlash counts the flash down and blinks the parts, and Report sends the share left to
 * the UI process. CheckDeath starts dying by setting g_player_mode to 1, which also makes
 * TakeDamage ignore hits. Dying then runs through CountHold, StartFade and CountFade, and Respawn
 * returns the robot with 5 health, which Regenerate refills while damage is ignored.
 */
#include "player/robot_vitals.h"

#include <algorithm>
#include <cmath>

#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "platform/system/log.h"
#include "player/graphic_looks.h"
#include "player/player_process.h"
#include "player/robot_link.h"
#include "player/robot_looks.h"

namespace {

constexpr f32 kDeathHold = 1.0f;
constexpr f32 kRespawnFade = 1.0f;
constexpr f32 kRespawnHealth = 5.0f;
constexpr f32 kRespawnFlash = 2.0f;
constexpr f32 kRefillPerSecond = 0.33333334f;
constexpr f32 kFlashBrightness = 1.8f;
constexpr f32 kEndlessDamageGrowth = 0.006666667f;

} // namespace

RobotVitals::RobotVitals(RobotLink& robot, RobotLooks& looks) : m_robot(robot), m_looks(looks) {}

void RobotVitals::TakeDamage(float amount) {
    if (g_player_invulnerable || g_player_cutscene || m_regenerating || g_player_mode != 0) {
        return;
    }
    if (!m_robot.Tutorial()) {
        // At damage rate 1, a hit of 10 costs 7.5 health.
        m_health -= m_damage_rate * amount * 0.75f;
    }
    // The log flag resets only when no flash was running, so one flash is logged once however
    // often it is renewed.
    if (!(m_hit_flash > 0.0f)) {
        m_flash_told = false;
    }
    // Half the old flash plus a quarter of the scaled hit, which is at least 1. A hit of 10 at
    // rate 1 adds 1.875*0.25, about 0.47; a hit of 2 adds 0.25.
    m_hit_flash = m_hit_flash * 0.5f + std::max(m_damage_rate * amount * 0.1875f, 1.0f) * 0.25f;
    m_looks.HighlightAll(m_robot.PowerLevel() >= 1);
}

void RobotVitals::Regenerate(float dt) {
    if (!m_regenerating) {
        return;
    }
    if (m_max_health > m_health) {
        // Refills a third of the maximum per second: from 5 to 100 takes about 2.85 s.
        // Regeneration stops on the first call that finds health full.
        m_health = std::min(m_health + m_max_health * dt * kRefillPerSecond, m_max_health);
    } else {
        m_regenerating = false;
    }
}

void RobotVitals::Report() {
    // Negative health is clamped first, so the share sent runs from 0 up, e.g. 50 of 100 sends
    // 0.5.
    m_health = std::max(m_health, 0.0f);
    MessageOf<MSG_PLAYER_HEALTH> health(m_health / m_max_health);
    m_robot.Send(health, HANDLER_UI_PROCESS);
}

bool RobotVitals::CheckDeath(f32 threshold) {
    if (m_health > threshold) {
        return false;
    }
    if (const GameObject* const owner = m_robot.Object()) {
        sys::Log() << "PlayerComponent: the robot falls at " << owner->position.x << ", "
                   << owner->position.y << ", " << owner->position.z;
    }
    m_dying = true;
    m_death_time = 0.0f;
    g_player_mode = 1;
    return true;
}

void RobotVitals::HitFlash(float dt, bool rightArmGlows, bool leftArmGlows) {
    if (m_hit_flash < 0.0f) {
        return;
    }
    m_hit_flash = std::max(m_hit_flash - dt, 0.0f);
    // While the flash lasts the parts blink every other frame.
    const bool on = std::fabs(m_hit_flash) >= 0.00001f && !m_looks.Highlighted(RobotLink::kBody);
    for (u32 k = 0; k < RobotLooks::kPartCount; ++k) {
        m_looks.SetHighlight(k, on);
        const bool punchGlow = (k == RobotLink::kRightArm && rightArmGlows) ||
                               (k == RobotLink::kLeftArm && leftArmGlows);
        if (!punchGlow) {
            m_looks.SetBrightness(k, on ? kFlashBrightness : 1.0f);
        }
    }
    GameObject* const body = m_robot.Part(RobotLink::kBody);
    if (on && !m_flash_told && body != nullptr) {
        // Once a flash: how the renderer draws the body now, read back from its graphic.
        m_flash_told = true;
        sys::Log() << "PlayerComponent: the robot flashes, its body drawn at brightness "
                   << graphic_looks::Brightness(*body).value_or(1.0f)
                   << (graphic_looks::Highlighted(*body) ? ", highlighted" : ", not highlighted");
    }
}

void RobotVitals::GrowDamageRate(float dt) {
    // About 0.4 more damage rate per minute: 60 * 0.00667.
    m_damage_rate += dt * kEndlessDamageGrowth;
}

bool RobotVitals::CountHold(float dt) {
    m_death_time += dt;
    if (m_death_time < kDeathHold) {
        return false;
    }
    // Both clocks are set to -1, so HoldBeforeFall and FadeStarted read false until StartFade sets
    // the fade clock to 0.
    m_death_time = -1.0f;
    m_respawn_time = -1.0f;
    return true;
}

bool RobotVitals::CountFade(float dt) {
    m_respawn_time += dt;
    return m_respawn_time >= kRespawnFade;
}

void RobotVitals::Respawn() {
    // Regenerating makes TakeDamage ignore hits until health is full again; the 2 s flash marks
    // the return.
    m_health = kRespawnHealth;
    m_regenerating = true;
    m_hit_flash = kRespawnFlash;
    m_flash_told = false;
    m_dying = false;
}
