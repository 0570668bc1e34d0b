// The enemy kinds, one record each, keyed by the object type (content/object_type_list.h).
// This is the one list every table of kinds is made from:
// - what the game logic counts and rewards (city/game_logic_tables.h): the score category
//   (city/score_category_list.h; NoCategory: neither counted nor rewarded), the kill reward
//   (experience 100 x reward x (1 + heat)^2), when the AI's agent count follows it (Placed:
//   as it is placed and given back; GivenBack: only as it is given back; Never) and the
//   category a transport brings along with itself (NoCategory: none);
// - how the unit fights (ai/enemy_conduct.h): the weapon its states fire (ai/unit_weapon.h),
//   how the level's reply with its shot is launched, and what its arrival at a waypoint does
//   (None: it is reported once; CycleWaypoints; Attack: a change to the state, unless it is in
//   the second one; Missile: the missile's loop back or blast).
// ENEMY_KIND lines name a type of the object-type list; the ENEMY_FAMILY lines after them
// stand for type names the list does not hold (a level's or a user's own) by the family they
// are in. Included with ENEMY_KIND(type, category, reward, agent, brings, weapon, launch,
// arrival, state, unless) and ENEMY_FAMILY(family, ...the same) defined; no include guard on
// purpose.
// clang-format off
//         type                        category        reward   agent      brings      weapon             launch        arrival         state               unless
ENEMY_KIND(AIGroundTank,               Tank,           10.0f,   Placed,    NoCategory, TankCannon,        TankShell,    Attack,         TANK_ATTACK,        NULL)
ENEMY_KIND(AIGroundTankSwarm,          TankSwarm,      10.0f,   Never,     NoCategory, TankCannon,        TankShell,    Attack,         TANK_ATTACK,        NULL)
ENEMY_KIND(AIGroundTankObjective,      TankObjective,  10.0f,   GivenBack, NoCategory, TankCannon,        TankShell,    Attack,         TANK_ATTACK,        NULL)
ENEMY_KIND(AIGroundTruck,              Truck,          10.0f,   Placed,    NoCategory, TruckRockets,      TruckRack,    Attack,         TRUCK_ATTACK,       NULL)
ENEMY_KIND(AIGroundJeep,               Jeep,           3.0f,    Placed,    NoCategory, JeepGun,           JeepMount,    Attack,         JEEP_ATTACK,        NULL)
ENEMY_KIND(AIGroundCarGame,            Car,            1.0f,    Placed,    NoCategory, NoWeapon,          NoLaunch,     CycleWaypoints, NULL,               NULL)
ENEMY_KIND(AIGroundCitizen,            Citizen,        0.25f,   Placed,    NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(AIGroundCitizenCardboard,   Citizen,        0.25f,   Placed,    NoCategory, NoWeapon,          NoLaunch,     CycleWaypoints, NULL,               NULL)
ENEMY_KIND(AIFlyHelicopter,            Helicopter,     15.0f,   Placed,    NoCategory, HelicopterRockets, RotorRocket,  Attack,         HELICOPTER_ATTACK,  NULL)
ENEMY_KIND(AIFlyTransport,             Transport,      10.0f,   Placed,    TankSwarm,  NoWeapon,          NoLaunch,     Attack,         TRANSPORT_DROP,     NULL)
ENEMY_KIND(AIFlyMediumUFO,             MediumUFO,      40.0f,   Placed,    NoCategory, NoWeapon,          MediumPulse,  Attack,         MEDIUM_UFO_ATTACK,  NULL)
ENEMY_KIND(AIFlyUFOChild,              NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          ChildPulse,   None,           NULL,               NULL)
ENEMY_KIND(AISeekMissile,              Missile,        15.0f,   Placed,    NoCategory, NoWeapon,          NoLaunch,     Missile,        NULL,               NULL)
ENEMY_KIND(Missile,                    Missile,        15.0f,   Placed,    NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(Tiny,                       NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          TinyShot,     None,           NULL,               NULL)
ENEMY_KIND(AIBossFlyUFO,               BossUFO,        1000.0f, Placed,    NoCategory, NoWeapon,          BossPulse,    Attack,         UFO_ATTACK,         UFO_DIE)
ENEMY_KIND(AIBossFlyFlythra,           NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          FlythraBeam,  Attack,         FLYTHRA_ATTACK,     FLYTHRA_DIE)
ENEMY_KIND(AIBossFlyMothership,        NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(AIBossFlyMothershipBase,    NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     Attack,         MOTHERSHIP_ATTACK,  MOTHERSHIP_DIE)
ENEMY_KIND(AIBossFlyMothershipBFG,     NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(AIBossFlyMothershipBFGCore, MothershipCore, 0.0f,    Placed,    NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(AIBossFlyMothershipHatch,   NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(AIBossFlyMothershipTurret,  NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          TurretPulse,  None,           NULL,               NULL)
ENEMY_KIND(AIBossFlyMothershipTube,    NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
// Named only by the units' movement rule.
ENEMY_KIND(AIFlyMothershipTurret,      NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(AIFlyMothershipHatch,       NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
ENEMY_KIND(AIFlyMothershipBFG,         NoCategory,     0.0f,    Never,     NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
// Type names the list does not hold.
ENEMY_FAMILY(GroundTank,               NoCategory,     0.0f,    Never,     NoCategory, TankCannon,        TankShell,    Attack,         TANK_ATTACK,        NULL)
ENEMY_FAMILY(GroundCitizen,            Citizen,        0.25f,   Placed,    NoCategory, NoWeapon,          NoLaunch,     None,           NULL,               NULL)
// clang-format on
