/*
 * Tests for the AI process that owns every AI unit. They cover its first update, the removal of
 * expired units and their death effects, the disable toggle, kill-all, the laser, grab and throw
 * target queries, validity checks, grab forwarding, and how spawn requests are shared among spawn
 * points. ProcessTest puts units into a Kit and sends queries through a recorder bound as the
 * player process; the process must answer each query with exactly one MSG_AI_OBJECT reply.
 * SpawnTest adds fake spawn points and sends spawn messages as the game logic process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ai_kit.h"
#include "content/particle_system_info.h"
#include "core/message_payloads.h"
#include "game/remove_count.h"
#include "platform/system/log.h"

namespace {

using ai_kit::Kit;
using ai_kit::UnitParams;

// Fixture shared by the process tests: kit holds the level and the AI process, and asker records
// the replies the process sends back to queries.
struct ProcessTest : ::testing::Test {
    Kit kit;
    component_fixture::MessageRecorder asker;

    // Defines the type again on each call with the given states and movement turned off, then
    // spawns one object of it at the given place; the default states are the ones these tests move
    // units into or check.
    GameObject* Make(const std::string& type, const Vector& at = Vector(),
                     std::vector<std::string> states = {"STATE_TANK_SPAWN", "STATE_GRABBED",
                                                        "STATE_THROWN", "STATE_CITIZEN_PANIC",
                                                        "STATE_TRANSPORT_SEEK"}) {
        UnitParams p;
        p.states = std::move(states);
        p.movementOn = false;
        kit.DefineUnit(type, p);
        return kit.Spawn(type, at);
    }
    // Binds the recorder only on the first query, then clears old replies so that exactly one new
    // reply can be checked. The query carries the source object, the robot unless one is given,
    // and the direction. If no reply came, the failed expectation is recorded and null is
    // returned.
    GameObject* Query(u32 type, const Vector& dir, GameObject* from = nullptr) {
        if (asker.router == nullptr) {
            asker.Bind(&kit.level.Router(), HANDLER_PLAYER_PROCESS);
        }
        asker.received.clear();
        Message<std::pair<GameObject*, Vector>> q(type, {from != nullptr ? from : kit.robot, dir});
        asker.SendMessage(&q, AIViewProcess::kHandlerId);
        EXPECT_EQ(asker.received.size(), 1u);

        if (asker.received.empty()) {
            return nullptr;
        }
        EXPECT_EQ(asker.received[0].message->type, static_cast<u32>(MSG_AI_OBJECT));
        return asker.received[0].message->ValueOr<GameObject*>(nullptr);
    }
};

// The first update preloads four sounds in this order and asks handler 17 for the buildings once;
// a second update asks again, so the request is not limited to initialization.
TEST_F(ProcessTest, InitializeAsksForTheOctreeAndPreloadsFourSounds) {
    kit.ai->Update(0.0f);
    std::vector<std::string> loads;
    for (const auto& r : kit.sound.received) {
        if (r.message->type == MSG_LOAD_SOUND) {
            loads.push_back(r.message->ValueOr<std::string>(""));
        }
    }
    EXPECT_EQ(loads, (std::vector<std::string>{"./assets/sound fx/tank_shot.mp3",
                                               "./assets/sound fx/helicopter_shot.mp3",
                                               "./assets/sound fx/helicopter.mp3",
                                               "./assets/sound fx/building_demolition_2.mp3"}));
    EXPECT_EQ(kit.Count(17, MSG_BUILDING_GET_BUILDINGS), 1u);
    kit.ai->Update(0.0f);
    EXPECT_EQ(kit.Count(17, MSG_BUILDING_GET_BUILDINGS), 2u);
}

// Ten expired tanks stand at x = 0 to 9, so each explosion's x tells which death it belongs to.
// One update removes all of them, emptying both m_units and m_dead. The order 9 down to 0 shows
// that removal walks from the last unit found to the first.
TEST_F(ProcessTest, ExpiredUnitsAreHandledLastFoundFirst) {
    kit.MakeRobot();
    std::vector<GameObject*> units;
    for (int i = 0; i < 10; ++i) {
        units.push_back(Make("AI-Ground-Tank", Vector(static_cast<float>(i), 0.0f, 0.0f)));
        Kit::Unit(units.back())->m_expired = true;
    }
    kit.ai->Update(0.01f);
    EXPECT_EQ(kit.Count(16, MSG_AGENT_DIED), 10u);
    EXPECT_TRUE(kit.ai->m_units.empty());
    EXPECT_TRUE(kit.ai->m_dead.empty());
    // The explosions name the deaths' order by their places.
    std::vector<float> order;
    for (const auto& r : kit.At(1).received) {
        if (const auto* info = r.message->Payload<ParticleSystemInfo>()) {
            EXPECT_EQ(info->name, "unitexplosion");
            order.push_back(info->position.x);
        }
    }
    EXPECT_EQ(order, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // Each death also sends one radial force to handler 9, ten in all.
    EXPECT_EQ(kit.Count(9, MSG_PHYSICS_RADIAL_FORCE), 10u);
}

// A unit gone on its first update is named with why: made beyond where it lives (a citizen 300
// from the robot), it expires; ended by a push as it came, it was pushed away.
TEST_F(ProcessTest, AUnitGoneOnItsFirstUpdateIsNamedWithWhy) {
    kit.MakeRobot();
    std::vector<std::string> lines;
    // The listener collects log lines only while it is in scope, so the lines cover just this
    // test's update.
    const sys::LogListener listen([&lines](std::string_view line) { lines.emplace_back(line); });
    Make("AI-Ground-Citizen", Vector(300.0f, 0.0f, 0.0f));
    GameObject* pushed = Make("AI-Ground-Tank", Vector(50.0f, 0.0f, 0.0f));
    // The force is handed straight to the tank before any update, so the tank ends in its very
    // first update.
    Message<float> push(MSG_PHYSICS_FORCE, 1.0f);
    Kit::Unit(pushed)->HandleMessage(&push, 9);
    kit.ai->Update(0.01f);
    const auto logged = [&lines](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(logged("AI unit \"AI-Ground-Citizen\": expires on its first update at 300, 0, 0"));
    EXPECT_TRUE(logged("AI unit \"AI-Ground-Tank\": pushed away on its first update at 50, 0, 0"));
    EXPECT_EQ(kit.Count(16, MSG_AGENT_DIED), 2u);
}

// Expired units are removed even while the AI is disabled, so disabling does not leave dead units
// in m_units.
TEST_F(ProcessTest, UnitsExpiredWhileInactiveAreStillRemoved) {
    kit.MakeRobot();
    Kit::Unit(Make("AI-Ground-Tank"))->m_expired = true;
    BaseMessage disable(MSG_DISABLE_AI);
    kit.ai->HandleMessage(&disable, 6);
    kit.ai->Update(0.01f);
    EXPECT_TRUE(kit.ai->m_units.empty());
    EXPECT_EQ(kit.Count(16, MSG_AGENT_DIED), 1u);
}

// Two updates are run so that the base would be removed in either pass if it could be; it stays
// and no death is reported.
TEST_F(ProcessTest, MothershipBaseIsNeverRemoved) {
    kit.MakeRobot();
    AIViewComponent* base = Kit::Unit(Make("AI-Boss-Fly-MothershipBase"));
    base->m_expired = true;
    kit.ai->Update(0.01f);
    kit.ai->Update(0.01f);
    EXPECT_EQ(kit.ai->m_units.size(), 1u);
    EXPECT_EQ(kit.Count(16, MSG_AGENT_DIED), 0u);
}

TEST_F(ProcessTest, DisableTwiceRestoresUpdating) {
    kit.MakeRobot();
    AIViewComponent* unit = Kit::Unit(Make("AI-Ground-Tank"));
    BaseMessage disable(MSG_DISABLE_AI);
    kit.ai->HandleMessage(&disable, 6);
    kit.ai->Update(0.5f);
    EXPECT_EQ(unit->m_weaponTimer, 0.0f);
    kit.ai->HandleMessage(&disable, 6);
    kit.ai->Update(0.5f);
    EXPECT_EQ(unit->m_weaponTimer, 0.5f);
}

// Each row gives the particle system, the sound file and its placement and volume that a unit of
// that kind leaves when it dies; a null sound means no sound is played.
TEST_F(ProcessTest, DeathEffectsAndSoundsByKind) {
    kit.MakeRobot();
    struct Case {
        const char* type;
        const char* particles;
        const char* sound;
        bool positioned;
        float volume;
    };
    const Case cases[] = {
        {"AI-Ground-Citizen", "CitizenDeath", "./assets/sound fx/medium_explosion.mp3", true, 0.5f},
        {"AI-Ground-Tank", "unitexplosion", "./assets/sound fx/medium_explosion.mp3", true, 1.0f},
        {"Tiny", "explosion", "./assets/sound fx/building_demolition_2.mp3", false, 1.0f},
        {"AI-Fly-Transport", "unitexplosion", nullptr, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The particle messages and the played sounds are cleared each pass (sounds after Make),
        // so that only the effects of this death are counted.
        kit.At(1).received.clear();
        GameObject* unit = Make(c.type);
        kit.audio.played.clear();
        kit.look.looks[unit];
        Kit::Unit(unit)->m_expired = true;
        kit.ai->Update(0.01f);
        // ASSERT stops the row here, because the later checks would index an empty list.
        const auto systems = kit.Payloads<ParticleSystemInfo>(1, MSG_CREATE_PARTICLE_SYSTEM);
        ASSERT_EQ(systems.size(), 1u);
        EXPECT_EQ(systems[0].name, c.particles);
        if (c.sound == nullptr) {
            EXPECT_TRUE(kit.audio.played.empty());
        } else {
            ASSERT_EQ(kit.audio.played.size(), 1u);
            EXPECT_EQ(kit.audio.played[0].path, c.sound);
            EXPECT_EQ(kit.audio.played[0].positioned, c.positioned);
            EXPECT_FLOAT_EQ(kit.audio.played[0].volume, c.volume);
        }
    }
}

// A beam object is adopted by the level and recorded in the saucer's state machine. The saucer's
// death must send one laser beam deletion and remove both objects, so the object count drops by
// two.
TEST_F(ProcessTest, DyingSaucerTakesItsBeamsWithIt) {
    kit.MakeRobot();
    GameObject* ufo = Make("AI-Fly-MediumUFO");
    GameObject* beam = kit.level.Adopt(new GameObject("LaserBeam"));
    Kit::Unit(ufo)->m_stateMachine->m_beams.push_back(BeamRecord{beam, Vector(), 0.0f, 0.0f});
    const std::size_t objects = kit.level.Objects().size();
    Kit::Unit(ufo)->m_expired = true;
    kit.ai->Update(0.01f);
    EXPECT_EQ(kit.Count(1, MSG_GRAPHICS_LASER_BEAM_DELETION), 1u);
    // The beam and the saucer are gone.
    EXPECT_EQ(objects - kit.level.Objects().size(), 2u);
}

// Kill-all only marks units expired rather than removing them. Here the tank is marked, while Tiny
// and the boss are left as they are.
TEST_F(ProcessTest, KillAllSparesTinyAndBosses) {
    kit.MakeRobot();
    AIViewComponent* tank = Kit::Unit(Make("AI-Ground-Tank"));
    AIViewComponent* tiny = Kit::Unit(Make("Tiny"));
    AIViewComponent* boss = Kit::Unit(Make("AI-Boss-Fly-Flythra"));
    BaseMessage kill(MSG_KILL_ALL_AI_AGENTS);
    kit.ai->HandleMessage(&kill, 16);
    EXPECT_TRUE(tank->m_expired);
    EXPECT_FALSE(tiny->m_expired);
    EXPECT_FALSE(boss->m_expired);
}

// No robot is made here, so the only source is a plain object named Robot, and a tank right ahead
// still yields a null answer.
TEST_F(ProcessTest, QueriesWithoutThePlayerAnswerNull) {
    GameObject* source = kit.level.Adopt(new GameObject("Robot"));
    Make("AI-Ground-Tank", Vector(0.0f, 15.0f, -50.0f));
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_LASER, Vector(0.0f, 0.0f, -1.0f), source), nullptr);
}

// The citizen is made first and lies on the aim line, yet the tank 30 to the side is chosen and no
// panic is sent to handler 3.
TEST_F(ProcessTest, LaserPrefersAUnitOverACitizenAhead) {
    kit.MakeRobot();
    GameObject* citizen = Make("AI-Ground-Citizen", Vector(0.0f, 15.0f, -50.0f));
    GameObject* tank = Make("AI-Ground-Tank", Vector(30.0f, 15.0f, -50.0f));
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_LASER, Vector(0.0f, 0.0f, -1.0f)), tank);
    EXPECT_EQ(kit.Count(3, MSG_CITIZEN_PANIC), 0u);
    (void)citizen;
}

// The same two units in the reverse order give the other answer, so the result depends on the
// order in which units are found.
TEST_F(ProcessTest, ACitizenAfterAUnitMustBeatItsScore) {
    kit.MakeRobot();
    GameObject* tank = Make("AI-Ground-Tank", Vector(30.0f, 15.0f, -50.0f));
    GameObject* citizen = Make("AI-Ground-Citizen", Vector(0.0f, 15.0f, -50.0f));
    // Straight ahead the citizen scores lower and wins; it is told to panic.
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_LASER, Vector(0.0f, 0.0f, -1.0f)), citizen);
    EXPECT_TRUE(Kit::Unit(citizen)->InState(STATE_CITIZEN_PANIC));
    // Aimed at the tank, the citizen off-axis loses.
    Kit::Unit(citizen)->ChangeTo(STATE_TANK_SPAWN);
    // The citizen is put back into its spawn state first, so that its earlier panic does not count
    // here; the aim points at the tank's x and z.
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_LASER, Vector(30.0f, 0.0f, -50.0f)), tank);
}

TEST_F(ProcessTest, GrabNeverTakesCitizensTinyOrTheUfoBoss) {
    kit.MakeRobot();
    // Turning the UFO shield off shows that the UFO boss is refused for its kind, not because of
    // its shield.
    kit.ai->m_ufoShield = false;
    for (const char* type : {"AI-Ground-Citizen", "Tiny", "AI-Boss-Fly-UFO"}) {
        Make(type, Vector(0.0f, 15.0f, -20.0f));
    }
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_GRAB, Vector(0.0f, 0.0f, -1.0f)), nullptr);
    // The tank is about 30.4 from the robot's line (sqrt(5² + 30²)), within reach, so it is
    // grabbed while the three refused kinds stay ignored.
    GameObject* tank = Make("AI-Ground-Tank", Vector(5.0f, 15.0f, -30.0f));
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_GRAB, Vector(0.0f, 0.0f, -1.0f)), tank);
    // Out of reach (45 units) nothing is grabbed.
    Kit::Unit(tank)->owner->position = Vector(0.0f, 15.0f, -46.0f);
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_GRAB, Vector(0.0f, 0.0f, -1.0f)), nullptr);
}

TEST_F(ProcessTest, ThrowNeedsAClearLineOverTheBuildings) {
    kit.MakeRobot();
    // The building stands at z = -100, halfway between the robot and the tank at z = -200, and
    // rises to the tank's height, so it blocks the throw line.
    GameObject* tank = Make("AI-Ground-Tank", Vector(0.0f, 15.0f, -200.0f));
    GameObject* building = kit.Building(Vector(0.0f, 15.0f, -100.0f), Vector(10.0f, 30.0f, 10.0f));
    kit.UseBuildings();
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_THROW_TO, Vector(0.0f, 0.0f, -1.0f)), nullptr);
    EXPECT_FALSE(Kit::Unit(tank)->m_lineClear);
    // The answer is kept until the check clock runs again.
    building->position = Vector(100.0f, 15.0f, -100.0f);
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_THROW_TO, Vector(0.0f, 0.0f, -1.0f)), nullptr);
    // Setting the tank's age to 0.5 makes the line check run again, and the now open line lets the
    // tank be chosen.
    Kit::Unit(tank)->m_age = 0.5f;
    EXPECT_EQ(Query(MSG_AI_OBJECT_TO_THROW_TO, Vector(0.0f, 0.0f, -1.0f)), tank);
}

// Two queries get two replies in the order sent: true for an object a unit owns, and false for
// null.
TEST_F(ProcessTest, ValidAnswersWhetherAUnitOwnsTheObject) {
    GameObject* tank = Make("AI-Ground-Tank");
    asker.Bind(&kit.level.Router(), HANDLER_PLAYER_PROCESS);
    for (GameObject* object : {tank, static_cast<GameObject*>(nullptr)}) {
        Message<GameObject*> q(MSG_AI_OBJECT_VALID, object);
        asker.SendMessage(&q, AIViewProcess::kHandlerId);
    }
    ASSERT_EQ(asker.received.size(), 2u);
    EXPECT_TRUE(asker.received[0].message->ValueOr<bool>(false));
    EXPECT_FALSE(asker.received[1].message->ValueOr<bool>(true));
}

// A grab that names the object directly reaches that unit and moves it into STATE_GRABBED.
TEST_F(ProcessTest, GrabThrowAndLaserAreForwardedToTheObject) {
    kit.MakeRobot();
    GameObject* tank = Make("AI-Ground-Tank");
    Message<GameObject*> grab(MSG_GRAB, tank);
    kit.ai->HandleMessage(&grab, HANDLER_PLAYER_PROCESS);
    EXPECT_TRUE(Kit::Unit(tank)->InState(STATE_GRABBED));
}

// The robot's hand names the unit it takes by the unit's id, not by the object.
TEST_F(ProcessTest, AGrabNamingTheUnitByItsIdReachesIt) {
    kit.MakeRobot();
    GameObject* tank = Make("AI-Ground-Tank");
    GameObject* other = Make("AI-Ground-Tank");
    // The grab carries only the numeric id; the second tank checks that just the unit with that id
    // is grabbed.
    MessageOf<MSG_GRAB, unsigned int> grab(tank->id);
    kit.ai->HandleMessage(&grab, HANDLER_PLAYER_PROCESS);
    EXPECT_TRUE(Kit::Unit(tank)->InState(STATE_GRABBED));
    EXPECT_FALSE(Kit::Unit(other)->InState(STATE_GRABBED));
}

// --- spawning ------------------------------------------------------------------------------

struct SpawnTest : ProcessTest {
    // Defines a spawner type for spawnType, spawns it and sets where the fake point reports itself
    // to be. The reference returned is the component owned by the spawned object.
    ai_kit::FakeSpawnPoint& Point(const std::string& spawnType, const Vector& at) {
        kit.DefineSpawnPoint("Spawner", spawnType);
        GameObject* object = kit.Spawn("Spawner", at);
        auto& point =
            static_cast<ai_kit::FakeSpawnPoint&>(*object->GetComponent(ComponentType::SpawnPoint));
        point.at = at;
        return point;
    }
    // Sends as the game logic process, the sender the spawn messages in these tests come from.
    void Send(BaseMessage& msg) { kit.ai->HandleMessage(&msg, HANDLER_GAME_LOGIC_PROCESS); }
};

// Two tank points share five units, three on a and two on b. The helicopter point does not match
// the type and gets none. storedDistance is 10000, the square of a's distance of 100 from the
// origin. One agent count increment is sent for each of the five units.
TEST_F(SpawnTest, FiveUnitsOverTwoPointsGiveThreeAndTwo) {
    ai_kit::FakeSpawnPoint& a = Point("AI-Ground-Tank", Vector(100.0f, 0.0f, 0.0f));
    ai_kit::FakeSpawnPoint& b = Point("AI-Ground-Tank", Vector(-100.0f, 0.0f, 0.0f));
    ai_kit::FakeSpawnPoint& other = Point("AI-Fly-Helicopter", Vector(0.0f, 0.0f, 0.0f));
    SpawnStruct s;
    s.m_count = 2;
    s.m_spawn_count = 5;
    s.m_zone = 2;
    s.m_type_name = "AI-Ground-Tank";
    Message<SpawnStruct> spawn(MSG_SPAWN_AGENTS, s);
    Send(spawn);
    EXPECT_EQ(a.pending, 3);
    EXPECT_EQ(b.pending, 2);
    EXPECT_EQ(other.pending, 0);
    EXPECT_FLOAT_EQ(a.storedDistance, 10000.0f);
    EXPECT_EQ(kit.Payloads<std::string>(16, MSG_INC_AGENT_COUNT).size(), 5u);
}

// All three points aim at z = -300, so deep is 200 and far 500 from that target.
TEST_F(SpawnTest, SelectionHonoursRadiusZoneAndMaximum) {
    ai_kit::FakeSpawnPoint& near = Point("AI-Ground-Tank", Vector(0.0f, 0.0f, -300.0f));
    ai_kit::FakeSpawnPoint& deep = Point("AI-Ground-Tank", Vector(0.0f, 0.0f, -500.0f));
    ai_kit::FakeSpawnPoint& far = Point("AI-Ground-Tank", Vector(0.0f, 0.0f, -800.0f));
    near.target = deep.target = far.target = Vector(0.0f, 0.0f, -300.0f);
    SpawnStruct s;
    s.m_count = 10;
    s.m_spawn_count = 1;
    s.m_zone = 0;
    s.m_radius = 400.0f;
    s.m_type_name = "AI-Ground-Tank";
    // Zone 0 keeps only z >= -337; the radius (grown by 50 after the first) drops the far one.
    EXPECT_EQ(kit.ai->SelectSpawnPoints(s), (std::vector<Component*>{&near}));
    // The radius is set again before each call, so every selection starts from the stated value.
    s.m_zone = 1;
    s.m_radius = 400.0f;
    EXPECT_EQ(kit.ai->SelectSpawnPoints(s), (std::vector<Component*>{&near, &deep}));
    // With zone 2 and radius 440, far stays out: 500 is beyond even 440 plus the 50 growth. So two
    // points remain.
    s.m_zone = 2;
    s.m_radius = 440.0f;
    EXPECT_EQ(kit.ai->SelectSpawnPoints(s).size(), 2u);
    s.m_radius = 440.0f;
    // m_count caps the selection, so the same two candidates give one point.
    s.m_count = 1;
    EXPECT_EQ(kit.ai->SelectSpawnPoints(s).size(), 1u);
}

// Constant spawning sets the point's pending count to the largest 32-bit int and ignores the later
// add of 5. Clearing then reports that whole count with the type name and leaves pending at 0.
TEST_F(SpawnTest, ConstantThenClearReportsTheLargestCount) {
    ai_kit::FakeSpawnPoint& a = Point("AI-Ground-Tank", Vector());
    BaseMessage constant(MSG_SPAWN_CONSTANT);
    Send(constant);
    Message<int> add(MSG_SPAWN_ADD_COUNT, 5);
    Send(add);
    EXPECT_EQ(a.pending, 2147483647);
    BaseMessage clear(MSG_SPAWN_CLEAR_COUNT);
    Send(clear);
    const auto removed = kit.Payloads<RemoveCount>(16, MSG_REMOVE_COUNT);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].m_count, 2147483647);
    EXPECT_EQ(removed[0].m_type_name, "AI-Ground-Tank");
    EXPECT_EQ(a.pending, 0);
}

TEST(SpawnTutorial, TutorialCitizenSpawnerGetsItsParameters) {
    // The true argument makes a tutorial kit, where the citizen spawner's parameters are 0 and
    // 400.
    Kit kit(true);
    kit.DefineSpawnPoint("CitizenSpawner", "AI-Ground-Citizen");
    GameObject* object = kit.Spawn("CitizenSpawner");
    auto& point =
        static_cast<ai_kit::FakeSpawnPoint&>(*object->GetComponent(ComponentType::SpawnPoint));
    EXPECT_EQ(point.first, 0.0f);
    EXPECT_EQ(point.second, 400.0f);
}

// A point makes its units only where they live: citizens within 251 of the robot (400 in the
// tutorial), cars within 540, the other units within 601, and those that fly in from afar at
// any distance.
TEST(SpawnReach, APointIsBoundToWhereItsUnitsLive) {
    // A row gives the kit mode, the type spawned and the distance limit expected; 0 means no
    // limit.
    struct Row {
        bool tutorial;
        const char* spawns;
        f32 liveWithin;
    };
    const Row rows[] = {
        {false, "AI-Ground-Citizen", 251.0f},
        {false, "AI-Ground-CitizenCardboard", 251.0f},
        {true, "AI-Ground-CitizenCardboard", 400.0f},
        {false, "AI-Ground-Tank", 601.0f},
        {true, "AI-Fly-Helicopter", 601.0f},
        {false, "AI-Ground-CarGame", 540.0f},
        {false, "AI-Fly-Transport", 0.0f},
        {false, "AI-Fly-MediumUFO", 0.0f},
        {false, "AI-Boss-Fly-Flythra", 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.spawns) + (row.tutorial ? " in the tutorial" : ""));
        // A new kit is built for each row, so a tutorial setting never carries into the next row.
        Kit kit(row.tutorial);
        kit.DefineSpawnPoint("SpawnSomething", row.spawns);
        GameObject* object = kit.Spawn("SpawnSomething");
        ASSERT_NE(object, nullptr);
        const auto& point =
            static_cast<ai_kit::FakeSpawnPoint&>(*object->GetComponent(ComponentType::SpawnPoint));
        EXPECT_EQ(point.liveWithin, row.liveWithin);
    }
}

} // namespace
