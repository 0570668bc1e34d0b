#pragma once
// How each enemy kind fights, made from the kinds' one list (city/enemy_kind_list.h): the
// weapon its states fire, how the level's reply with its shot is launched and what its
// arrival at a waypoint does.
#include "ai/state_id.h"
#include "content/object_types.h"
#include "core/types.h"

// Each value has its WeaponRule in enemy_conduct.cpp's table, in this order; the build fails on
// a value without its row or a row out of place.
enum class Weapon { kNoWeapon, kTankCannon, kHelicopterRockets, kTruckRockets, kJeepGun, kCount };

// A weapon: the projectile it asks the level for, the shot's sound and when it fires.
struct WeaponRule {
    const char* m_projectile = nullptr;
    // Null: the shot is silent.
    const char* m_sound = nullptr;
    f32 m_volume = 0.0f;
    // A shot once the unit's weapon timer passes this, which starts the timer again; 0: a
    // shot at every call, the calling state keeping the rate.
    f32 m_interval = 0.0f;
    // Where set, the "Shoot" clip plays once the timer passes this, and the shot waits for
    // the next call past the interval.
    f32 m_clip_at = 0.0f;
};

// How the level's reply with a unit's shot is placed and sent off (AIViewComponent).
enum class ShotLaunch {
    kNoLaunch,
    kTankShell,
    kRotorRocket,
    kTruckRack,
    kJeepMount,
    kBossPulse,
    kMediumPulse,
    kChildPulse,
    kTurretPulse,
    kFlythraBeam,
    kTinyShot,
};

// What a unit's arrival at its waypoint does: nothing (reported once), the next waypoint, a
// change to the attack state unless it is in the other one, or the missile's loop back or
// blast.
enum class Arrival { kNone, kCycleWaypoints, kAttack, kMissile };

struct EnemyConduct {
    TypeRule m_rule;
    Weapon m_weapon;
    ShotLaunch m_launch;
    Arrival m_arrival;
    StateId m_state;
    StateId m_unless;
};

// The record of the unit's kind, or of the family of a type name the list does not hold;
// null for neither.
const EnemyConduct* FindConduct(const ObjectKind& kind);
const WeaponRule& RuleOf(Weapon weapon);
