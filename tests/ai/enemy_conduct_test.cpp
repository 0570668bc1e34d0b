// The AI's side of the enemy kinds' records: what each arrival changes to is a state with a
// class, every weapon asks for a projectile, and names the object-type list does not hold
// fight as their family does.
#include <gtest/gtest.h>

#include <string>

#include "ai/enemy_conduct.h"
#include "content/object_types.h"

namespace {

TEST(EnemyConduct, ArrivalsChangeToStatesWithAClassAndWeaponsFireAProjectile) {
    for (u16 id = 0; id < static_cast<u16>(ObjectTypeId::kOther); ++id) {
        const std::string name = ObjectTypeName(static_cast<ObjectTypeId>(id));
        const EnemyConduct* conduct = FindConduct(ObjectKind(name));
        if (conduct == nullptr) {
            continue;
        }
        SCOPED_TRACE(name);
        if (conduct->m_arrival == Arrival::kAttack) {
            EXPECT_TRUE(StateIdHasClass(conduct->m_state));
            EXPECT_TRUE(conduct->m_unless == STATE_NULL || StateIdHasClass(conduct->m_unless));
        } else {
            EXPECT_EQ(conduct->m_state, STATE_NULL);
        }
        if (conduct->m_weapon != Weapon::kNoWeapon) {
            EXPECT_NE(RuleOf(conduct->m_weapon).m_projectile, nullptr);
        }
    }
}

TEST(EnemyConduct, UnlistedNamesFightAsTheirFamily) {
    struct Case {
        const char* name;
        Weapon weapon;
        Arrival arrival;
    };
    for (const Case& c :
         {Case{"AI-Ground-Tank-Custom", Weapon::kTankCannon, Arrival::kAttack},
          Case{"AI-Ground-Citizen-Runner", Weapon::kNoWeapon, Arrival::kNone},
          Case{"AI-Ground-TankObjective", Weapon::kTankCannon, Arrival::kAttack},
          Case{"AI-Ground-CitizenCardboard", Weapon::kNoWeapon, Arrival::kCycleWaypoints}}) {
        SCOPED_TRACE(c.name);
        const EnemyConduct* conduct = FindConduct(ObjectKind(c.name));
        ASSERT_NE(conduct, nullptr);
        EXPECT_EQ(conduct->m_weapon, c.weapon);
        EXPECT_EQ(conduct->m_arrival, c.arrival);
    }
    EXPECT_EQ(FindConduct(ObjectKind("AI-Ground-JeepX")), nullptr);
    EXPECT_EQ(FindConduct(ObjectKind("BuildingOffice")), nullptr);
}

} // namespace
