/*
 * Turns the enemy kind list into a table of conduct rows, and pairs each Weapon with its firing
 * rule. The list header is included once with two row macros defined. Each ENEMY_KIND entry
 * becomes a row matched by exact type, and each ENEMY_FAMILY entry a row matched by family. Only
 * the weapon, launch, arrival and the two state columns are kept. FindConduct scans that table in
 * list order, and RuleOf indexes the weapon table directly, which the static checks make sound.
 */
#include "ai/enemy_conduct.h"

#include <cstddef>
#include <iterator>

#include "core/asset_paths.h"

namespace {

// Rows keep the list's order, and FindConduct's first match depends on that order.
const EnemyConduct kConducts[] = {
#define ENEMY_KIND(type, category, reward, agent, brings, weapon, launch, arrival, state, unless)  \
    {TypeRule::Is(ObjectTypeId::k##type),                                                          \
     Weapon::k##weapon,                                                                            \
     ShotLaunch::k##launch,                                                                        \
     Arrival::k##arrival,                                                                          \
     STATE_##state,                                                                                \
     STATE_##unless},
#define ENEMY_FAMILY(family, category, reward, agent, brings, weapon, launch, arrival, state,      \
                     unless)                                                                       \
    {TypeRule::In(TypeFamily::k##family),                                                          \
     Weapon::k##weapon,                                                                            \
     ShotLaunch::k##launch,                                                                        \
     Arrival::k##arrival,                                                                          \
     STATE_##state,                                                                                \
     STATE_##unless},
#include "city/enemy_kind_list.h"
#undef ENEMY_FAMILY
#undef ENEMY_KIND
};

// By Weapon, each row naming its own so that the build checks the order. The sound paths here
// are loaded on first use, apart from the preloaded "./" ones.
struct WeaponRow {
    Weapon weapon;
    WeaponRule rule;
};

constexpr WeaponRow kWeapons[] = {
    {Weapon::kNoWeapon, {}},
    {Weapon::kTankCannon,
     {object_type::kRocket, asset_path::kTankShotSoundUnprefixed, 0.5f, 2.0f, 1.75f}},
    {Weapon::kHelicopterRockets,
     {object_type::kRocket, asset_path::kHelicopterShotSoundUnprefixed, 0.25f, 2.5f}},
    {Weapon::kTruckRockets, {object_type::kRocket}},
    {Weapon::kJeepGun, {object_type::kBullet, asset_path::kMinigunSound, 0.25f}},
};

constexpr bool RowsInWeaponOrder() {
    for (std::size_t i = 0; i < std::size(kWeapons); ++i) {
        if (kWeapons[i].weapon != static_cast<Weapon>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(std::size(kWeapons) == static_cast<std::size_t>(Weapon::kCount),
              "every Weapon has its row in kWeapons");
static_assert(RowsInWeaponOrder(), "kWeapons' rows are in Weapon's order");

} // namespace

// The first row whose rule matches wins, so a kind row listed before its family's row takes
// precedence.
const EnemyConduct* FindConduct(const ObjectKind& kind) {
    for (const EnemyConduct& row : kConducts) {
        if (row.m_rule.Matches(kind)) {
            return &row;
        }
    }
    return nullptr;
}

const WeaponRule& RuleOf(Weapon weapon) {
    return kWeapons[static_cast<int>(weapon)].rule;
}
