/*
 * Tests of the AI unit component, each run against a fresh headless level from the kit. Every test
 * defines a unit type, spawns it through the level's definition path and then drives the component
 * directly. It calls TakeDamage, UpdateDistanceRules, UpdateHitFlash, ChangeTo or HandleMessage,
 * and checks the unit's fields, its state, the look, audio and physics recorders, and the payloads
 * caught by the id recorders. The robot is made first wherever a unit needs a target or a
 * distance. ContactTest adds PhysX bodies so a Collision can be sent, and ShotTest adds bare shot
 * objects that the unit places when told they were created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PhysX/physx_component.h"
#include "ai/ai_movement.h"
#include "ai_kit.h"
#include "game/collision.h"
#include "player/struck_building.h"

namespace {

using ai_kit::Kit;
using ai_kit::UnitParams;

// Every state id with a class, by name. STATE_TANK_SPAWN comes first and is skipped in the loop so
// it is not listed twice, and id 0 is never included. Make hands this list to a unit whose params
// name no states, so ChangeTo and InState work for any id a test uses.
const std::vector<std::string> kAllStates = [] {
    std::vector<std::string> names = {"STATE_TANK_SPAWN"};
    for (i32 id = 1; id < kStateIdCount; ++id) {
        if (id != STATE_TANK_SPAWN && StateIdHasClass(id)) {
            names.push_back(StateIdName(id));
        }
    }
    return names;
}();

// A fresh Kit per test, so the random seed, the state log, the recorders and the level's objects
// start over each time.
struct UnitTest : ::testing::Test {
    Kit kit;

    // DefineUnit clears the type's definition list before filling it, so calling Make again with
    // the same type but other params replaces the earlier definition rather than adding to it.
    AIViewComponent* Make(const std::string& type, UnitParams p = {},
                          const Vector& at = Vector(0.0f, 0.0f, 0.0f)) {
        if (p.states.empty()) {
            p.states = kAllStates;
        }
        kit.DefineUnit(type, p);
        AIViewComponent* unit = Kit::Unit(kit.Spawn(type, at));
        // A fresh unit sits exactly at the end of its hit cool-down; one frame later it counts
        // hits.
        unit->m_timeSinceHit += 0.01f;
        return unit;
    }
};

// The definition's values land in the component, the robot announced before the spawn becomes the
// target, and the spawn is reported to id 16 under the type name.
TEST_F(UnitTest, InitializeReadsTheDefinitionAndReportsTheSpawn) {
    kit.MakeRobot(Vector(0.0f, 0.0f, 100.0f));
    UnitParams p;
    p.health = 70;
    p.range = 40.0f;
    p.aimDivisor = 4.0f;
    p.speed = 12.0f;
    p.seekGain = 2.0f;
    p.headingGain = 0.5f;
    p.avoidGain = 3.0f;
    AIViewComponent* unit = Make("AI-Ground-Tank", p, Vector(5.0f, 0.0f, 6.0f));
    EXPECT_EQ(unit->m_maxHealth, 70);
    EXPECT_EQ(unit->m_health, 70);
    // The range is 40 plus a whole jitter of -3 to +2 (see the next test), so it lies between 37
    // and 42.
    EXPECT_GE(unit->m_range, 37.0f);
    EXPECT_LE(unit->m_range, 42.0f);
    // aimCosine is cos(pi / aimDivisor); a divisor of 4 gives about 0.7071, and the default 3
    // gives 0.5.
    EXPECT_FLOAT_EQ(unit->m_aimCosine, std::cos(3.14159265f / 4.0f));
    EXPECT_EQ(unit->m_baseSpeed, 12.0f);
    EXPECT_EQ(unit->m_speed, 12.0f);
    EXPECT_TRUE(unit->m_movementOn);
    EXPECT_TRUE(unit->m_arrivalNotify);
    EXPECT_EQ(unit->m_seekGain, 2.0f);
    EXPECT_EQ(unit->m_headingGain, 0.5f);
    EXPECT_EQ(unit->m_avoidGain, 3.0f);
    EXPECT_EQ(unit->m_target, kit.robot);
    EXPECT_EQ(unit->m_object, unit->owner);
    // The spawn position is the only waypoint a fresh unit has.
    ASSERT_EQ(unit->m_waypoints.size(), 1u);
    EXPECT_EQ(unit->m_waypoints.front(), Vector(5.0f, 0.0f, 6.0f));
    EXPECT_NE(dynamic_cast<TankMovement*>(unit->m_movement), nullptr);
    EXPECT_EQ(kit.Payloads<std::string>(16, MSG_OBJECT_LEVEL_SPAWN),
              std::vector<std::string>{"AI-Ground-Tank"});
}

// Sixty spawns with the kit's seed of 1 must show each of the six offsets and no other. The test
// fails if the sequence of draws never hits one of them, so a change in how many random numbers a
// spawn uses can break it.
TEST_F(UnitTest, RangeJitterIsOneOfSixWholeOffsets) {
    std::set<float> offsets;
    for (int i = 0; i < 60; ++i) {
        offsets.insert(Make("AI-Ground-Tank")->m_range - 50.0f);
    }
    EXPECT_EQ(offsets, (std::set<float>{-3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f}));
}

// The stream is put into m_definitions by hand with only a health entry, so it has no body and no
// state names. Every other field keeps its construction value, and the machine has no current
// state.
TEST_F(UnitTest, AShortStreamLeavesTheConstructionValues) {
    StreamMap s;
    s.WriteString("AI-Ground-Tank");
    s.WriteString("AIView");
    s.AddInt("health", 30);
    kit.level.m_definitions["AI-Ground-Tank"].emplace(ComponentType::AIView, s);
    AIViewComponent* unit = Kit::Unit(kit.Spawn("AI-Ground-Tank"));
    EXPECT_EQ(unit->m_health, 30);
    EXPECT_EQ(unit->m_speed, 0.0f);
    EXPECT_EQ(unit->m_aimCosine, 0.0f);
    EXPECT_FALSE(unit->m_movementOn);
    EXPECT_EQ(unit->m_stateMachine->m_current, nullptr);
    EXPECT_EQ(unit->m_lifetime, 0.5f);
    EXPECT_EQ(unit->m_hitCooldown, 0.201f);
}

// The movement model and the engine loop depend on the type name alone. Jeep gets tank movement
// but no loop. A plain MothershipTurret gets no movement, while the Boss-prefixed one gets
// helicopter movement.
TEST_F(UnitTest, MovementModelAndEngineLoopFollowTheTypeName) {
    struct Case {
        const char* type;
        const char* model; // T tank, H helicopter, M missile, - none
        const char* loop;
    };
    const Case cases[] = {
        {"AI-Ground-Tank", "T", "./assets/sound fx/tank.mp3"},
        {"AI-Ground-Tank-Swarm", "T", "./assets/sound fx/tank.mp3"},
        {"AI-Ground-Jeep", "T", nullptr},
        {"AI-Fly-UFOChild", "-", nullptr},
        {"AI-Fly-MothershipTurret", "-", nullptr},
        {"AI-Boss-Fly-MothershipTurret", "H", nullptr},
        {"AI-Fly-Helicopter", "H", "./assets/sound fx/helicopter.mp3"},
        {"AI-Fly-Transport", "H", "./assets/sound fx/helicopter.mp3"},
        {"AI-Fly-MediumUFO", "H", nullptr},
        {"AI-Seek-Missile", "M", nullptr},
        {"Tiny", "-", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each Make may play a loop, so the recorder is emptied per case so that only this unit's
        // sound is checked.
        kit.audio.played.clear();
        AIViewComponent* unit = Make(c.type);
        // The casts are tried in order and the first match names the model; no match means '-'.
        const char model = dynamic_cast<TankMovement*>(unit->m_movement)         ? 'T'
                           : dynamic_cast<HelicopterMovement*>(unit->m_movement) ? 'H'
                           : dynamic_cast<MissileMovement*>(unit->m_movement)    ? 'M'
                                                                                 : '-';
        EXPECT_EQ(model, c.model[0]);
        if (c.loop == nullptr) {
            EXPECT_TRUE(kit.audio.played.empty());
            EXPECT_EQ(unit->m_soundInstance, nullptr);
        } else {
            ASSERT_EQ(kit.audio.played.size(), 1u);
            EXPECT_EQ(kit.audio.played[0].path, c.loop);
            EXPECT_TRUE(kit.audio.played[0].loop);
            EXPECT_NE(unit->m_soundInstance, nullptr);
        }
    }
}

// With players off, PlayerInstance returns null, so the unit keeps no instance and nothing is
// played.
TEST_F(UnitTest, NoSoundPlayerMeansNoEngineLoop) {
    kit.audio.players = false;
    AIViewComponent* tank = Make("AI-Ground-Tank");
    EXPECT_EQ(tank->m_soundInstance, nullptr);
    EXPECT_TRUE(kit.audio.played.empty());
}

// Endless mode is switched on by a message to the process as if from id 16. The next MediumUFO
// then ignores the definition's 80 and gets 135 as both current and maximum health, while one made
// before the switch keeps 80.
TEST_F(UnitTest, MediumUfoHasFixedHealthInEndlessModeOnly) {
    UnitParams p;
    p.health = 80;
    EXPECT_EQ(Make("AI-Fly-MediumUFO", p)->m_health, 80);
    Message<bool> endless(MSG_ENDLESS_MODE_ON, true);
    kit.ai->HandleMessage(&endless, 16);
    AIViewComponent* unit = Make("AI-Fly-MediumUFO", p);
    EXPECT_EQ(unit->m_health, 135);
    EXPECT_EQ(unit->m_maxHealth, 135);
}

// The robot sits at the origin and each unit sits `distance` along z. A tank goes at ten times its
// base speed and expires just past 601. A helicopter's factor is 2 at 260, 1 at 240 and 0 at 0. A
// citizen expires at 300 but not at 250. A boss UFO and a transport keep their speed and live on
// at 700.
TEST_F(UnitTest, DistanceRulesScaleSpeedAndExpireFarUnits) {
    struct Case {
        const char* type;
        float distance;
        float speedFactor; // negative: speed untouched
        bool expired;
        bool tutorial;
    };
    const Case cases[] = {
        {"AI-Ground-Tank", 601.0f, 10.0f, false, false},
        {"AI-Ground-Tank", 601.01f, 10.0f, true, false},
        {"AI-Fly-Helicopter", 260.0f, 2.0f, false, false},
        {"AI-Fly-Helicopter", 240.0f, 1.0f, false, false},
        {"AI-Fly-Helicopter", 0.0f, 0.0f, false, false},
        {"AI-Ground-Citizen", 300.0f, -1.0f, true, false},
        {"AI-Ground-Citizen", 250.0f, -1.0f, false, false},
        {"AI-Boss-Fly-UFO", 700.0f, -1.0f, false, false},
        {"AI-Fly-Transport", 700.0f, -1.0f, false, false},
    };
    kit.MakeRobot();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.distance));
        AIViewComponent* unit = Make(c.type, {}, Vector(0.0f, 0.0f, c.distance));
        // 99 is not a multiple of any base speed here, so it shows when the rules left the speed
        // alone.
        unit->m_speed = 99.0f;
        unit->UpdateDistanceRules();
        if (c.speedFactor >= 0.0f) {
            EXPECT_FLOAT_EQ(unit->m_speed, c.speedFactor * unit->m_baseSpeed);
        } else {
            EXPECT_EQ(unit->m_speed, 99.0f);
        }
        EXPECT_EQ(unit->m_expired, c.expired);
    }
}

// A tutorial kit keeps a citizen alive at 300, where the normal level expires it (see the case
// table above). The state list is set so the unit still has a state machine.
TEST(UnitTutorial, CitizensReachFurtherInTheTutorial) {
    Kit kit(true);
    kit.MakeRobot();
    UnitParams p;
    p.states = {"STATE_CITIZEN_SPAWN"};
    kit.DefineUnit("AI-Ground-Citizen", p);
    AIViewComponent* unit = Kit::Unit(kit.Spawn("AI-Ground-Citizen", Vector(300.0f, 0.0f, 0.0f)));
    unit->UpdateDistanceRules();
    EXPECT_FALSE(unit->m_expired);
}

// After the first counted hit, further hits count only once more than the 0.201 cool-down has
// passed. At 0.1 the hit is ignored. At 0.25 it counts, which also shows that an ignored hit does
// not restart the timer, since 0.15 alone would still be inside the cool-down.
TEST_F(UnitTest, HitsInsideTheCooldownCountNothing) {
    kit.MakeRobot();
    AIViewComponent* unit = Make("AI-Ground-Truck");
    unit->TakeDamage(10);
    EXPECT_EQ(unit->m_health, 90);
    unit->Update(0.1f);
    unit->TakeDamage(10);
    EXPECT_EQ(unit->m_health, 90);
    unit->Update(0.15f);
    unit->TakeDamage(10);
    EXPECT_EQ(unit->m_health, 80);
}

// Health may rest at exactly 0; only a drop below zero expires the unit. Setting timeSinceHit to 1
// steps past the cool-down without calling Update.
TEST_F(UnitTest, ZeroHealthLivesAndBelowZeroExpires) {
    AIViewComponent* unit = Make("AI-Ground-Truck");
    unit->TakeDamage(100);
    EXPECT_EQ(unit->m_health, 0);
    EXPECT_FALSE(unit->m_expired);
    unit->m_timeSinceHit = 1.0f;
    unit->TakeDamage(1);
    EXPECT_TRUE(unit->m_expired);
}

// A unit defined with 0 health expires on its first hit, and its animations run at 3 rather than
// failing on the zero maximum. A unit at half of 100 runs them at 1.5.
TEST_F(UnitTest, DamageSpeedsUpAnimationsAndSurvivesAZeroMaximum) {
    UnitParams p;
    p.health = 0;
    AIViewComponent* unit = Make("AI-Ground-Truck", p);
    // Indexing the map creates an entry, which is what makes HasGraphic true for this unit.
    kit.look.looks[unit->owner];
    unit->TakeDamage(1);
    EXPECT_TRUE(unit->m_expired);
    EXPECT_FLOAT_EQ(kit.look.looks[unit->owner].animationSpeed, 3.0f);

    AIViewComponent* hurt = Make("AI-Ground-Truck");
    kit.look.looks[hurt->owner];
    hurt->TakeDamage(50);
    EXPECT_FLOAT_EQ(kit.look.looks[hurt->owner].animationSpeed, 1.5f);
}

// With the children's shield down, a boss UFO pushed below zero changes to STATE_UFO_DIE and turns
// red. Later hits make no state calls at all, and neither further damage nor Expire marks it
// expired.
TEST_F(UnitTest, UfoBossBelowZeroChangesToItsDieStateOnce) {
    kit.MakeRobot();
    kit.ai->m_ufoShield = false;
    AIViewComponent* boss = Make("AI-Boss-Fly-UFO");
    kit.look.looks[boss->owner];
    boss->TakeDamage(101);
    EXPECT_TRUE(boss->InState(STATE_UFO_DIE));
    EXPECT_TRUE(kit.look.looks[boss->owner].red);
    ai_kit::StateLog().clear();
    boss->m_timeSinceHit = 1.0f;
    boss->TakeDamage(5);
    EXPECT_TRUE(ai_kit::StateLog().empty());
    EXPECT_FALSE(boss->m_expired);
    boss->Expire();
    EXPECT_FALSE(boss->m_expired);
}

// The UFO child relies on the shield being up by default. A grabbed tank ignores both damage and
// Expire.
TEST_F(UnitTest, ShieldedAndGrabbedUnitsTakeNoDamage) {
    kit.MakeRobot();
    AIViewComponent* child = Make("AI-Fly-UFOChild");
    child->TakeDamage(10);
    EXPECT_EQ(child->m_health, 100);
    AIViewComponent* held = Make("AI-Ground-Tank");
    held->ChangeTo(STATE_GRABBED);
    held->TakeDamage(500);
    held->Expire();
    EXPECT_EQ(held->m_health, 100);
    EXPECT_FALSE(held->m_expired);
}

// Eleven steps of 0.02 after one hit cover 0.22 s, a little past the cool-down. The red pattern
// shows two flashes, and the HDR multiplier is back at 1 at the end.
TEST_F(UnitTest, BossesFlashTwiceInTheCooldown) {
    kit.MakeRobot();
    kit.ai->m_ufoShield = false;
    AIViewComponent* boss = Make("AI-Boss-Fly-UFO");
    kit.look.looks[boss->owner];
    boss->TakeDamage(1);
    std::string pattern;
    for (int i = 0; i < 11; ++i) {
        boss->UpdateHitFlash(0.02f);
        pattern += kit.look.looks[boss->owner].red ? 'R' : '.';
    }
    EXPECT_EQ(pattern, "RRR...RRRR.");
    EXPECT_FLOAT_EQ(kit.look.looks[boss->owner].hdr, 1.0f);
}

// --- messages ----------------------------------------------------------------------------

struct ArrivalCase {
    const char* type;
    i32 before;
    i32 after;
};

// Each row is a type, the state it is put in, and the state it is in after a MSG_SEEK_ARRIVAL.
// Rows with equal states show arrival doing nothing: heavy helicopters, the die states, grabbed
// and thrown units, and an unlisted type. A missile goes from loopback to seek and from seek to
// explode.
TEST_F(UnitTest, ArrivalChangesToTheStateItsNameRowGives) {
    kit.MakeRobot();
    const ArrivalCase cases[] = {
        {"AI-Ground-Tank", STATE_TANK_SPAWN, STATE_TANK_ATTACK},
        {"AI-Ground-TankObjective", STATE_TANK_SPAWN, STATE_TANK_ATTACK},
        {"AI-Ground-Truck", STATE_TANK_SPAWN, STATE_TRUCK_ATTACK},
        {"AI-Ground-Jeep", STATE_TANK_SPAWN, STATE_JEEP_ATTACK},
        {"AI-Fly-Helicopter", STATE_TANK_SPAWN, STATE_HELICOPTER_ATTACK},
        {"AI-Fly-HelicopterHeavy", STATE_TANK_SPAWN, STATE_TANK_SPAWN},
        {"AI-Fly-Transport", STATE_TANK_SPAWN, STATE_TRANSPORT_DROP},
        {"AI-Boss-Fly-MothershipBase", STATE_TANK_SPAWN, STATE_MOTHERSHIP_ATTACK},
        {"AI-Boss-Fly-MothershipBase", STATE_MOTHERSHIP_DIE, STATE_MOTHERSHIP_DIE},
        {"AI-Boss-Fly-UFO", STATE_TANK_SPAWN, STATE_UFO_ATTACK},
        {"AI-Boss-Fly-UFO", STATE_UFO_DIE, STATE_UFO_DIE},
        {"AI-Fly-MediumUFO", STATE_TANK_SPAWN, STATE_MEDIUM_UFO_ATTACK},
        {"AI-Boss-Fly-Flythra", STATE_FLYTHRA_DIE, STATE_FLYTHRA_DIE},
        {"AI-Seek-Missile", STATE_MISSILE_LOOPBACK, STATE_MISSILE_SEEK},
        {"AI-Seek-Missile", STATE_MISSILE_SEEK, STATE_MISSILE_EXPLODE},
        {"AI-Ground-Tank", STATE_GRABBED, STATE_GRABBED},
        {"AI-Ground-Tank", STATE_THROWN, STATE_THROWN},
        {"Unlisted-Type", STATE_TANK_SPAWN, STATE_TANK_SPAWN},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from " + StateIdName(c.before));
        AIViewComponent* unit = Make(c.type);
        unit->ChangeTo(c.before);
        BaseMessage arrival(MSG_SEEK_ARRIVAL);
        // The arrival is sent with the unit's own id as the sender.
        unit->HandleMessage(&arrival, unit->id);
        EXPECT_TRUE(unit->InState(c.after)) << StateIdName(c.after);
    }
}

// A track unit takes the reached waypoint off the front and puts it at the back, so the list
// cycles instead of running out.
TEST_F(UnitTest, TrackUnitsCycleTheirWaypointsOnArrival) {
    AIViewComponent* car = Make("AI-Ground-CarGame");
    car->m_waypoints = {Vector(1, 0, 0), Vector(2, 0, 0), Vector(3, 0, 0)};
    BaseMessage arrival(MSG_SEEK_ARRIVAL);
    car->HandleMessage(&arrival, car->id);
    EXPECT_EQ(car->m_waypoints,
              (std::list<Vector>{Vector(2, 0, 0), Vector(3, 0, 0), Vector(1, 0, 0)}));
}

// A tank can be both grabbed and thrown. The two citizen types and the boss ignore both. A type
// that only starts with "Citizen" is not grabbed but is thrown, so the two messages test the name
// differently. The unit is reset to STATE_TANK_SPAWN between the two messages.
TEST_F(UnitTest, GrabAndThrowSkipCitizensAndBosses) {
    kit.MakeRobot();
    struct Case {
        const char* type;
        bool grabbed;
        bool thrown;
    };
    const Case cases[] = {
        {"AI-Ground-Tank", true, true},
        {"AI-Ground-Citizen", false, false},
        {"AI-Ground-CitizenCardboard", false, false},
        {"Citizen-Other", false, true},
        {"AI-Boss-Fly-UFO", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AIViewComponent* unit = Make(c.type);
        BaseMessage grab(MSG_GRAB);
        unit->HandleMessage(&grab, 0);
        EXPECT_EQ(unit->InState(STATE_GRABBED), c.grabbed);
        unit->ChangeTo(STATE_TANK_SPAWN);
        BaseMessage thrown(MSG_THROWN);
        unit->HandleMessage(&thrown, 0);
        EXPECT_EQ(unit->InState(STATE_THROWN), c.thrown);
    }
}

// A beam record is added so the third hit has a beam to remove. The first laser hit costs 25 to 34
// health and raises the glow to 1.3. A second hit inside the cool-down only adds another 0.3 of
// glow. Once past the cool-down, a hit that leaves health under 50 throws the flyer, clears its
// beams and sends one beam-deletion message to id 1.
TEST_F(UnitTest, FlyerUnderTheLaserGlowsLosesHealthAndFallsBelowFifty) {
    kit.MakeRobot();
    AIViewComponent* heli = Make("AI-Fly-Helicopter");
    kit.look.looks[heli->owner];
    GameObject beam("LaserBeam");
    heli->m_stateMachine->m_beams.push_back(BeamRecord{&beam, Vector(), 0.0f, 0.0f});
    BaseMessage laser(MSG_LASER_OBJ);
    heli->HandleMessage(&laser, 0);
    const i32 lost = 100 - heli->m_health;
    EXPECT_GE(lost, 25);
    EXPECT_LE(lost, 34);
    EXPECT_FLOAT_EQ(kit.look.looks[heli->owner].hdr, 1.3f);
    // Inside the cool-down: glow only.
    heli->HandleMessage(&laser, 0);
    EXPECT_EQ(heli->m_health, 100 - lost);
    EXPECT_FLOAT_EQ(kit.look.looks[heli->owner].hdr, 1.6f);
    EXPECT_FALSE(heli->InState(STATE_THROWN));
    heli->m_timeSinceHit = 1.0f;
    heli->HandleMessage(&laser, 0);
    EXPECT_LT(heli->m_health, 50);
    EXPECT_TRUE(heli->InState(STATE_THROWN));
    EXPECT_TRUE(heli->m_stateMachine->m_beams.empty());
    EXPECT_EQ(kit.Count(1, MSG_GRAPHICS_LASER_BEAM_DELETION), 1u);
}

// Laser damage depends on the kind: a mothership base takes none, a Flythra 19 and a tank 55.
TEST_F(UnitTest, LaserDamageByKind) {
    kit.MakeRobot();
    struct Case {
        const char* type;
        i32 health;
    };
    const Case cases[] = {
        {"AI-Boss-Fly-MothershipBase", 100},
        {"AI-Boss-Fly-Flythra", 81},
        {"AI-Ground-Tank", 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AIViewComponent* unit = Make(c.type);
        BaseMessage laser(MSG_LASER_OBJ);
        unit->HandleMessage(&laser, 0);
        EXPECT_EQ(unit->m_health, c.health);
    }
}

// Panic is a citizen-only message; the tank's state is left as it was.
TEST_F(UnitTest, PanicReachesOnlyCitizens) {
    kit.MakeRobot();
    AIViewComponent* citizen = Make("AI-Ground-Citizen");
    AIViewComponent* tank = Make("AI-Ground-Tank");
    BaseMessage panic(MSG_CITIZEN_PANIC);
    citizen->HandleMessage(&panic, 0);
    tank->HandleMessage(&panic, 0);
    EXPECT_TRUE(citizen->InState(STATE_CITIZEN_PANIC));
    EXPECT_FALSE(tank->InState(STATE_CITIZEN_PANIC));
}

// A push of 1.0 from id 9 costs a MediumUFO 20, a Flythra 3 and a citizen 9 health. A tank is
// expired outright with its health untouched.
TEST_F(UnitTest, PushesHurtBossesAndDestroyOrdinaryUnits) {
    struct Case {
        const char* type;
        i32 health;
        bool expired;
    };
    const Case cases[] = {
        {"AI-Fly-MediumUFO", 80, false},
        {"AI-Boss-Fly-Flythra", 97, false},
        {"AI-Ground-Citizen", 91, false},
        {"AI-Ground-Tank", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AIViewComponent* unit = Make(c.type);
        Message<float> push(MSG_PHYSICS_FORCE, 1.0f);
        unit->HandleMessage(&push, 9);
        EXPECT_EQ(unit->m_health, c.health);
        EXPECT_EQ(unit->m_expired, c.expired);
    }
}

// --- contacts ------------------------------------------------------------------------------

// A building's component as the AI sees it: standing, or a piece broken loose.
class Piece : public DefinitionComponent, public StruckBuilding {
  public:
    explicit Piece(const std::string& type) : DefinitionComponent(type) {}
    bool Loose() const override { return m_loose; }
    bool m_loose = false;
};

// BodyFor makes a PhysX component owned by the test and points its owner at the object. Touch
// builds a collision between two such bodies and sends it to the unit as if from id 9.
struct ContactTest : UnitTest {
    PhysXComponent* BodyFor(GameObject* object) {
        auto* body = new PhysXComponent(object->name, PhysicsParams(), nullptr);
        m_bodies.emplace_back(body);
        body->owner = object;
        return body;
    }
    // The building component comes from the kit's plain process, so the level hands it back to
    // that process when it deletes the object.
    GameObject* Other(const std::string& name, bool building = false) {
        GameObject* o = kit.level.Adopt(new GameObject(name));
        if (building) {
            o->AddComponent(ComponentType::Building, kit.plain.Make(name));
        }
        return o;
    }
    void Touch(AIViewComponent* unit, GameObject* other, bool unitFirst = true) {
        PhysXComponent* a = BodyFor(unit->owner);
        PhysXComponent* b = BodyFor(other);
        // unitFirst decides which side of the collision holds the unit's own body, so both orders
        // are exercised.
        Collision c(Vector(), Vector(), unitFirst ? a : b, unitFirst ? b : a,
                    Collision::kBothDynamic, 2);
        Message<Collision> msg(MSG_PHYSICS_COLLISION, c);
        unit->HandleMessage(&msg, 9);
    }
    std::vector<std::unique_ptr<PhysXComponent>> m_bodies;
    // This process is destroyed before the base fixture's Kit, so every object holding a Piece has
    // to be deleted inside the test.
    ai_kit::OwningProcess<Piece> m_pieces;
};

// A falling or thrown building hurts the flyers it hits; the pieces of a destroyed building
// (broken loose) hurt less: 8, 13 and 20 against 20, 25 and 30. Other units are destroyed.
TEST_F(ContactTest, DebrisOfADestroyedBuildingHurtsLessThanAWholeBuilding) {
    kit.MakeRobot();
    // The UFO children's shield (a rule of its own) is down.
    kit.ai->m_ufoShield = false;
    struct Case {
        const char* unit;
        bool loose;
        i32 damage; // -1: destroyed outright
    };
    const Case cases[] = {
        {"AI-Boss-Fly-Flythra", false, 20}, {"AI-Boss-Fly-Flythra", true, 8},
        {"AI-Fly-UFOChild", false, 25},     {"AI-Fly-UFOChild", true, 13},
        {"AI-Fly-MediumUFO", false, 30},    {"AI-Fly-MediumUFO", true, 20},
        {"AI-Fly-Helicopter", true, -1},    {"AI-Fly-Helicopter", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.loose ? " by a loose piece" : " by a building"));
        AIViewComponent* unit = Make(c.unit);
        const i32 health = unit->m_health;
        GameObject* piece = kit.level.Adopt(new GameObject("BuildingBlock"));
        Piece* building = m_pieces.Make("BuildingBlock");
        building->m_loose = c.loose;
        piece->AddComponent(ComponentType::Building, building);
        // The piece falls at 16, so it is moving when it strikes the unit.
        piece->velocity = Vector(0.0f, -16.0f, 0.0f);
        Touch(unit, piece);
        if (c.damage < 0) {
            EXPECT_TRUE(unit->m_expired);
        } else {
            EXPECT_EQ(health - unit->m_health, c.damage);
            EXPECT_FALSE(unit->m_expired);
        }
        // The piece goes while its component's process, the test's, is still there.
        kit.level.DeleteObject(piece);
    }
}

// Touching RobotLeg kills a citizen even at rest. A building piece kills only when moving: 7 kills
// and 5.9 does not, so the limit lies between those speeds.
TEST_F(ContactTest, CitizensDieUnderTheRobotAndFastBuildingPieces) {
    kit.MakeRobot();
    struct Case {
        const char* other;
        bool building;
        float speed;
        bool expired;
    };
    const Case cases[] = {
        {"RobotLeg", false, 0.0f, true},
        {"Building-A", true, 0.0f, false},
        {"Building-A", true, 7.0f, true},
        {"Building-A", true, 5.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other) + " " + std::to_string(c.speed));
        AIViewComponent* citizen = Make("AI-Ground-Citizen");
        GameObject* other = Other(c.other, c.building);
        other->velocity = Vector(c.speed, 0.0f, 0.0f);
        Touch(citizen, other);
        EXPECT_EQ(citizen->m_expired, c.expired);
    }
}

// RobotBody is put on the first side of the collision. It leaves a tank untouched and costs a
// Flythra 51 health.
TEST_F(ContactTest, RobotBodyHurtsBossesOnly) {
    kit.MakeRobot();
    AIViewComponent* tank = Make("AI-Ground-Tank");
    AIViewComponent* boss = Make("AI-Boss-Fly-Flythra");
    Touch(tank, Other("RobotBody"), false);
    Touch(boss, Other("RobotBody"), false);
    EXPECT_EQ(tank->m_health, 100);
    EXPECT_FALSE(tank->m_expired);
    EXPECT_EQ(boss->m_health, 49);
}

// The contact is sent only to the helicopter, yet both units end up expired because the other side
// was thrown.
TEST_F(ContactTest, ThrownUnitsDestroyEachOther) {
    kit.MakeRobot();
    AIViewComponent* thrown = Make("AI-Ground-Tank");
    AIViewComponent* hit = Make("AI-Fly-Helicopter");
    thrown->ChangeTo(STATE_THROWN);
    Touch(hit, thrown->owner);
    EXPECT_TRUE(hit->m_expired);
    EXPECT_TRUE(thrown->m_expired);
}

// A dropped tank that touches the plane moves on to seeking.
TEST_F(ContactTest, DroppedTankLandsOnThePlaneAndSeeks) {
    kit.MakeRobot();
    AIViewComponent* tank = Make("AI-Ground-Tank");
    tank->ChangeTo(STATE_TANK_DROPPED);
    Touch(tank, Other("InvisiblePlane"));
    EXPECT_TRUE(tank->InState(STATE_TANK_SEEK));
}

// With the process paused, even a killing contact changes nothing.
TEST_F(ContactTest, PausedProcessIgnoresContacts) {
    kit.MakeRobot();
    AIViewComponent* citizen = Make("AI-Ground-Citizen");
    kit.ai->paused = true;
    Touch(citizen, Other("RobotLeg"));
    EXPECT_FALSE(citizen->m_expired);
}

// --- shots -------------------------------------------------------------------------------

struct ShotTest : UnitTest {
    // A bare adopted object that a test hands to a unit as the object the level just created.
    GameObject* Shot(const std::string& name = "Rocket") {
        return kit.level.Adopt(new GameObject(name));
    }
};

// The message comes as if from the level (id 6), and the unit stores and places the object.
// forward is the negated direction because units face -z. A dot product above 0.98 puts the rocket
// within about 11.5 degrees of the line to the robot.
TEST_F(ShotTest, TankRocketLeavesAheadAndPointsAtTheRobot) {
    kit.MakeRobot(Vector(0.0f, 0.0f, -200.0f));
    AIViewComponent* tank = Make("AI-Ground-Tank", {}, Vector(0.0f, 0.0f, 0.0f));
    GameObject* rocket = Shot();
    Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, rocket);
    tank->HandleMessage(&created, 6);
    EXPECT_EQ(tank->m_createdObject, rocket);
    // Unturned, the tank faces -z: the rocket starts 6 ahead and 2 up.
    EXPECT_EQ(rocket->position, Vector(0.0f, 2.0f, -6.0f));
    const Vector forward = -Quaternion::GetDirection(rocket->orientation);
    const Vector toRobot = (kit.robot->position - rocket->position).Normalize();
    EXPECT_GT(forward.Dot(toRobot), 0.98f);
}

// The truck sits at x = 10, so offsets are measured from there. Two hundred shots must show
// exactly the six launch points, and each rocket is deleted so the level does not fill up.
TEST_F(ShotTest, TruckShotsLeaveFromSixPoints) {
    kit.MakeRobot(Vector(0.0f, 0.0f, -200.0f));
    AIViewComponent* truck = Make("AI-Ground-Truck", {}, Vector(10.0f, 0.0f, 0.0f));
    std::set<std::pair<float, float>> points;
    for (int i = 0; i < 200; ++i) {
        GameObject* rocket = Shot();
        Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, rocket);
        truck->HandleMessage(&created, 6);
        points.insert({rocket->position.x - 10.0f, rocket->position.y});
        kit.level.DeleteObject(rocket);
    }
    EXPECT_EQ(
        points,
        (std::set<std::pair<float, float>>{
            {-3.0f, 2.0f}, {0.0f, 2.0f}, {3.0f, 2.0f}, {6.0f, 1.0f}, {0.0f, 1.0f}, {3.0f, 1.0f}}));
}

// One message to physics (id 9) turns off collision between the new rocket and its own helicopter;
// the false flag in the payload means not collidable.
TEST_F(ShotTest, HelicopterRocketPassesThroughItsHelicopter) {
    kit.MakeRobot(Vector(0.0f, 0.0f, -200.0f));
    AIViewComponent* heli = Make("AI-Fly-Helicopter", {}, Vector(0.0f, 50.0f, 0.0f));
    GameObject* rocket = Shot();
    Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, rocket);
    heli->HandleMessage(&created, 6);
    const auto pairs = kit.Payloads<std::pair<std::pair<GameObject*, GameObject*>, bool>>(
        9, MSG_PHYSICS_SET_OBJECTS_COLLIDABLE);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first.first, rocket);
    EXPECT_EQ(pairs[0].first.second, heli->owner);
    EXPECT_FALSE(pairs[0].second);
}

// The helicopter's rocket and Tiny's shot start behind the unit (it faces along -z of its
// orientation, the robot ahead of it): the rocket 0.4 below, one back and one to the left or
// two to the right; Tiny's shot 4.5 back.
TEST_F(ShotTest, HelicopterAndTinyShotsStartBehindTheUnit) {
    kit.MakeRobot(Vector(0.0f, 0.0f, -200.0f));
    AIViewComponent* heli = Make("AI-Fly-Helicopter", {}, Vector(0.0f, 50.0f, 0.0f));
    std::set<float> sides;
    for (int i = 0; i < 40; ++i) {
        GameObject* rocket = Shot();
        Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, rocket);
        heli->HandleMessage(&created, 6);
        // The rocket starts 0.4 below the helicopter's height of 50 and one unit back along +z.
        EXPECT_FLOAT_EQ(rocket->position.y, 49.6f);
        EXPECT_FLOAT_EQ(rocket->position.z, 1.0f);
        sides.insert(rocket->position.x);
        kit.level.DeleteObject(rocket);
    }
    EXPECT_EQ(sides, (std::set<float>{-1.0f, 2.0f}));

    AIViewComponent* tiny = Make("Tiny", {}, Vector(10.0f, 0.0f, 0.0f));
    GameObject* shot = Shot("LaserPulse");
    Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, shot);
    tiny->HandleMessage(&created, 6);
    // Tiny at x = 10 places its shot 4.5 along +z and at its own height.
    EXPECT_EQ(shot->position, Vector(10.0f, 0.0f, 4.5f));
}

// createdObject is set to the owner first so the reset to null is visible. A null object is stored
// and nothing is placed for any of these types.
TEST_F(ShotTest, NullCreatedObjectIsOnlyStored) {
    kit.MakeRobot();
    for (const char* type :
         {"AI-Ground-Tank", "AI-Fly-Helicopter", "AI-Ground-Truck", "Tiny", "AI-Boss-Fly-UFO"}) {
        SCOPED_TRACE(type);
        AIViewComponent* unit = Make(type);
        unit->m_createdObject = unit->owner;
        Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, nullptr);
        unit->HandleMessage(&created, 6);
        EXPECT_EQ(unit->m_createdObject, nullptr);
    }
}

// A MediumUFO leaves a Rocket where it was made. A LaserPulseSmall is put 6 below the saucer (60
// to 54) and scaled to (10, 4, 4).
TEST_F(ShotTest, SaucerPulsesAreScaledAndOnlyLaserPulsesArePlaced) {
    kit.MakeRobot(Vector(0.0f, 0.0f, -200.0f));
    AIViewComponent* ufo = Make("AI-Fly-MediumUFO", {}, Vector(0.0f, 60.0f, 0.0f));
    GameObject* other = Shot("Rocket");
    Message<GameObject*> wrong(MSG_LEVEL_OBJECT_CREATED, other);
    ufo->HandleMessage(&wrong, 6);
    EXPECT_EQ(other->position, Vector());
    GameObject* pulse = Shot("LaserPulseSmall");
    Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, pulse);
    ufo->HandleMessage(&created, 6);
    EXPECT_EQ(pulse->position, Vector(0.0f, 54.0f, 0.0f));
    EXPECT_EQ(pulse->scale, Vector(10.0f, 4.0f, 4.0f));
}

} // namespace
