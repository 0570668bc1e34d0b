#pragma once
// The robot's health: damage taken, the hit flash it raises, the refill after a respawn, the
// report to the on-screen display, and the clocks of dying and coming back.
#include "core/types.h"

class RobotLink;
class RobotLooks;

class RobotVitals {
  public:
    RobotVitals(RobotLink& robot, RobotLooks& looks);

    // Health lost from a hit; nothing while damage is off, in a sequence or hold, or while
    // health refills after a respawn. In the tutorial the robot only flashes.
    void TakeDamage(float amount);
    // Refills health after a respawn (a full refill takes 3 s).
    void Regenerate(float dt);
    // Reports the share of health left to the display.
    void Report();
    // Starts dying when health is down to the threshold; true when it did.
    bool CheckDeath(f32 threshold);
    // Counts the hit flash down and blinks the parts while it lasts; the glow of an arm whose
    // punch is charging or releasing is the punch's own.
    void HitFlash(float dt, bool rightArmGlows, bool leftArmGlows);
    // Damage grows the longer an endless level runs.
    void GrowDamageRate(float dt);

    // Dying: a hold before the "Die" clip, then the clip, the fade and the respawn.
    // True while the hold before the clip is counted.
    bool HoldBeforeFall() const { return m_death_time >= 0.0f; }
    // Adds dt to the hold; true when it has just ended.
    bool CountHold(float dt);
    bool FadeStarted() const { return m_respawn_time >= 0.0f; }
    void StartFade() { m_respawn_time = 0.0f; }
    // Adds dt to the fade; true once it is over.
    bool CountFade(float dt);
    // Back with a little health that refills, flashing.
    void Respawn();

    f32 Health() const { return m_health; }
    f32 MaxHealth() const { return m_max_health; }
    f32 Flash() const { return m_hit_flash; }
    f32 DamageRate() const { return m_damage_rate; }
    bool Regenerating() const { return m_regenerating; }
    bool Dying() const { return m_dying; }

  private:
    friend struct PlayerTestAccess;

    RobotLink& m_robot;
    RobotLooks& m_looks;
    f32 m_health = 100.0f;
    f32 m_max_health = 100.0f;
    f32 m_hit_flash = 0.0f;
    bool m_regenerating = false;
    bool m_dying = false;
    f32 m_death_time = -1.0f;
    f32 m_respawn_time = -1.0f;
    f32 m_damage_rate = 1.0f;
    // This flash has been written to the log.
    bool m_flash_told = false;
};
