/*
 * Runs one unit's weapon from a timer the caller advances. The unit is the owner of the state's
 * machine, and its kind's conduct record names a weapon whose rule sets the clip time, interval,
 * projectile type and sound. When the timer passes the clip time, the "Shoot" clip plays and the
 * call returns without firing. A later call fires: it logs, asks the level state for the
 * projectile, plays the sound and restarts the timer.
 */
#include "ai/unit_weapon.h"

#include <string>

#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/enemy_conduct.h"
#include "ai/state_machine.h"
#include "ai/unit_services.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/system/log.h"

namespace {

// The line names the unit, its weapon timer and where it stands as it fires, so that a log
// tells one unit's shots from another's, shows the bursts' rhythm and where the fire comes from.
void RequestProjectile(AIViewComponent& unit, const char* type, f32 weaponTimer) {
    {
        sys::Log line;
        line << "AI unit \"" << unit.Name() << "\": fires a " << type << " (unit "
             << (unit.owner != nullptr ? unit.owner->id : 0u) << ", its weapon timer at "
             << weaponTimer << " s)";
        if (unit.owner != nullptr) {
            const Vector& at = unit.owner->position;
            line << " from " << at.x << ", " << at.y << ", " << at.z;
        }
    }
    MessageOf<MSG_LEVEL_CREATE_OBJECT> create(type);
    unit.SendMessage(&create, HANDLER_LEVEL_STATE);
}

void PlayShot(AIViewComponent& unit, const char* path, float volume) {
    AIViewProcess* const ai = unit.Process();
    UnitAudio* const audio = ai != nullptr ? ai->Audio() : nullptr;
    // Without a process, an audio service or an owner object the shot stays silent, though its
    // projectile was already requested.
    if (audio == nullptr || unit.owner == nullptr) {
        return;
    }
    if (SoundInstance* const instance = audio->PlayerInstance(*unit.owner, path)) {
        audio->Play(instance, volume, false);
    }
}

} // namespace

void FireUnitWeapon(bool* shootAnimPlayed, State* state, float* weaponTimer) {
    if (state == nullptr || state->m_machine == nullptr ||
        state->m_machine->GetOwner() == nullptr) {
        return;
    }
    AIViewComponent& unit = *state->m_machine->GetOwner();
    const EnemyConduct* const conduct = FindConduct(unit.Kind());
    if (conduct == nullptr || conduct->m_weapon == Weapon::kNoWeapon) {
        return;
    }
    const WeaponRule& weapon = RuleOf(conduct->m_weapon);
    // With clip time 0.5 and interval 1.0: at 0.6 the clip plays and the call returns; at 0.9 the
    // set flag skips this branch and the interval check returns; at 1.1 the shot fires.
    if (weapon.m_clip_at > 0.0f && *weaponTimer > weapon.m_clip_at && !*shootAnimPlayed) {
        *shootAnimPlayed = true;
        AIViewProcess* const ai = unit.Process();
        if (ai != nullptr && ai->Look() != nullptr && unit.owner != nullptr &&
            ai->Look()->HasGraphic(*unit.owner)) {
            ai->Look()->PlayAnimation(*unit.owner, "Shoot");
        }
        return;
    }
    // An interval of 0 or less lets every call that gets here fire.
    if (weapon.m_interval > 0.0f && *weaponTimer <= weapon.m_interval) {
        return;
    }
    // Clearing the flag lets the clip play again once the restarted timer passes the clip time.
    if (weapon.m_clip_at > 0.0f) {
        *shootAnimPlayed = false;
    }
    RequestProjectile(unit, weapon.m_projectile, *weaponTimer);
    if (weapon.m_sound != nullptr) {
        PlayShot(unit, weapon.m_sound, weapon.m_volume);
    }
    // Only weapons with an interval restart the timer, so the next shot waits for it to grow past
    // the interval again.
    if (weapon.m_interval > 0.0f) {
        *weaponTimer = 0.0f;
    }
}
