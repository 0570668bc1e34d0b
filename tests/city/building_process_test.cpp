/*
 * Drives the building process through the city fixture and checks what it answers and what it
 * sends. The first fixture covers the tree of anchored buildings, the choice of what the robot
 * grabs, damage, validity, the shared damage multiplier, objective markers and the list of
 * components. The second follows destroyed buildings through collapse, report, deletion, effects
 * and radial forces. It also checks the spawn records that raise a building again where it stood
 * once the robot is far enough and not facing it. Each test makes buildings with a Shape, runs
 * Frames so the process updates, and then reads the payloads recorded per handler, the level's
 * created and deleted lists, or the process's own fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "city/city_level_fixture.h"
#include "content/particle_system_info.h"
#include "game/radial_force.h"

namespace {

using city_level::Shape;
using Tree = Quadtree<BuildingComponent*>;

// Request helpers over the city fixture. Each sends a message and then reads the answers recorded
// for the game logic handler.
class BuildingQueries : public city_level::City {
  protected:
    // Recorded answers pile up and Payloads returns all of them, so the second of two calls in a
    // test sees two pointers.
    std::vector<Tree*> GetBuildings() {
        BaseMessage ask(MSG_BUILDING_GET_BUILDINGS);
        Ask(&ask);
        return Payloads<Tree*>(HANDLER_GAME_LOGIC_PROCESS, MSG_BUILDINGS);
    }
    GameObject* Grab(GameObject* robot, const Vector& direction) {
        // Clears earlier answers so the single answer expected below belongs to this request and
        // not to an earlier Grab or GetBuildings.
        at[HANDLER_GAME_LOGIC_PROCESS]->received.clear();
        Message<std::pair<GameObject*, Vector>> ask(MSG_BUILDING_TO_GRAB, {robot, direction});
        Ask(&ask);
        const std::vector<GameObject*> answers =
            Payloads<GameObject*>(HANDLER_GAME_LOGIC_PROCESS, MSG_BUILDING);
        // Exactly one answer is expected even when nothing qualifies; in that case the answer
        // itself is null.
        EXPECT_EQ(answers.size(), 1u);
        // If no answer came, this still returns null after the failed expectation, so the test
        // goes on to its own checks.
        return answers.empty() ? nullptr : answers.front();
    }
};

// Both requests must hand back the same tree, and the log must hold one printout of it, so the
// second request reuses the shaped root.
TEST_F(BuildingQueries, TwoRequestsForTheBuildingsShapeTheTreeOnce) {
    MakeBuilding("BuildingHighrise",
                 Shape().At(Vector(10.0f, 0.0f, 20.0f)).Extents(Vector(3.0f, 10.0f, 4.0f)));
    // The tree prints its root while being shaped; capturing stdout lets the test compare that
    // printout exactly.
    testing::internal::CaptureStdout();
    const std::vector<Tree*> trees = [&] {
        GetBuildings();
        return GetBuildings();
    }();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0], &buildings->m_quadtree);
    EXPECT_EQ(trees[1], trees[0]);
    // Footprint 10 (a 6 by 8 mesh), reach 20 around (10, 20): the root covers x -10..30
    // and z 0..40 with a quarter to spare; two halvings fit the footprint, so depth 1.
    EXPECT_EQ(log, "Quadtree:\n"
                   "  volume: Vector( 25, 0, 25 )\n"
                   "  position: Vector( 10, 0, 20 )\n");
    // s_max_depth is a static of the tree type, so it holds whatever the last shaping set.
    EXPECT_EQ(Tree::s_max_depth, 1);
    EXPECT_EQ(buildings->m_quadtree.Size(), 1);
}

// A building that is not anchored stays out of the tree. With no anchored building at all, the
// root has zero volume at the origin and holds nothing.
TEST_F(BuildingQueries, WithoutAnchoredBuildingsTheRootIsAZeroBoxOfDepthZero) {
    Shape loose;
    loose.anchored = false;
    loose.position = Vector(100.0f, 0.0f, 100.0f);
    MakeBuilding("BuildingBlock", loose);
    GetBuildings();
    EXPECT_EQ(buildings->m_quadtree.volume, Vector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(buildings->m_quadtree.position, Vector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Tree::s_max_depth, 0);
    EXPECT_EQ(buildings->m_quadtree.Size(), 0);
}

TEST_F(BuildingQueries, TheNearerSlightlyOffAxisBuildingWinsTheGrab) {
    GameObject* robot = MakeRobot();
    const Vector eye(0.0f, 15.0f, 0.0f);
    // 10 degrees in radians, about 0.1745, so that the second store sits off the +z axis.
    const float tenDegrees = 10.0f * 3.14159265f / 180.0f;
    // Near-zero extents make each store almost a point, so only the distances of their centres
    // count: 10 against 20.
    const Vector tiny(0.001f, 0.001f, 0.001f);
    GameObject* ahead = MakeBuilding(
        "BuildingStore", Shape().Grabbable().At(eye + Vector(0.0f, 0.0f, 20.0f)).Extents(tiny));
    GameObject* aside =
        MakeBuilding("BuildingStore",
                     Shape()
                         .Grabbable()
                         .At(eye + Vector(std::sin(tenDegrees), 0.0f, std::cos(tenDegrees)) * 10.0f)
                         .Extents(tiny));
    // The tree must be shaped before a grab can search it.
    GetBuildings();
    // Looking along +z, the store 10 away and 10 degrees off the axis beats the one 20 away
    // straight ahead.
    EXPECT_EQ(Grab(robot, Vector(0.0f, 0.0f, 1.0f)), aside);
    // A held building is passed over, so the farther store is chosen next; a longer direction
    // vector along the same axis gives that answer.
    BuildingOf(aside)->m_held = true;
    EXPECT_EQ(Grab(robot, Vector(0.0f, 0.0f, 2.0f)), ahead);
    // With one store held and the other no longer grabbable, nothing is left to choose and the
    // answer is null.
    BuildingOf(ahead)->m_grabbable = false;
    EXPECT_EQ(Grab(robot, Vector(0.0f, 0.0f, 1.0f)), nullptr);
}

// One store is far along +z and the other lies behind the direction of the grab; neither is
// chosen.
TEST_F(BuildingQueries, NothingInReachAnswersNull) {
    GameObject* robot = MakeRobot();
    MakeBuilding("BuildingStore", Shape().Grabbable().At(Vector(0.0f, 15.0f, 100.0f)));
    MakeBuilding("BuildingStore", Shape().Grabbable().At(Vector(0.0f, 15.0f, -20.0f)));
    GetBuildings();
    EXPECT_EQ(Grab(robot, Vector(0.0f, 0.0f, 1.0f)), nullptr);
}

// Loose pieces are not grabbable, yet the larger one is offered while no house qualifies.
TEST_F(BuildingQueries, LoosePiecesAreOfferedOnlyWhenNoHouseQualifies) {
    GameObject* robot = MakeRobot();
    Shape piece;
    piece.anchored = false;
    piece.grabbable = false;
    piece.position = Vector(0.0f, 15.0f, 20.0f);
    piece.extents = Vector(3.0f, 3.0f, 3.0f);
    GameObject* block = MakeBuilding("BuildingBlock", piece);
    piece.extents = Vector(1.0f, 1.0f, 1.0f);
    piece.position = Vector(0.0f, 15.0f, 10.0f);
    // This one stays unchosen even though it is nearer (z 10 against z 20).
    MakeBuilding("BuildingBlock", piece); // too small to hold
    GetBuildings();
    // The 3-unit block is chosen over the nearer 1-unit block.
    EXPECT_EQ(Grab(robot, Vector(0.0f, 0.0f, 1.0f)), block);
    GameObject* house =
        MakeBuilding("BuildingStore", Shape().Grabbable().At(Vector(0.0f, 15.0f, 25.0f)));
    // The tree was shaped before the house existed; updating it lets the next grab see the house.
    buildings->UpdateQuadtree(0.0f);
    // The house at z 25 now wins over the nearer loose block at z 20.
    EXPECT_EQ(Grab(robot, Vector(0.0f, 0.0f, 1.0f)), house);
}

TEST_F(BuildingQueries, DamageWithNothingStillStartsTheCollapse) {
    GameObject* house = MakeBuilding("BuildingHighrise");
    // Zero damage must still start the collapse; health stays at its full 100.
    Message<std::pair<GameObject*, float>> hit(MSG_DAMAGE_BUILDING, {house, 0.0f});
    Ask(&hit);
    EXPECT_TRUE(BuildingOf(house)->m_collapsing);
    EXPECT_FLOAT_EQ(BuildingOf(house)->m_health, 100.0f);
    // An object with no building component is hit only to show that the request is taken without
    // harm; nothing is checked afterwards.
    GameObject* tree = Make("Tree");
    Message<std::pair<GameObject*, float>> miss(MSG_DAMAGE_BUILDING, {tree, 10.0f});
    Ask(&miss);
}

TEST_F(BuildingQueries, ValidMeansTheObjectHasABuilding) {
    GameObject* house = MakeBuilding("BuildingHighrise");
    GameObject* tree = Make("Tree");
    for (GameObject* o : {house, tree}) {
        Message<GameObject*> ask(MSG_BUILDING_VALID, o);
        Ask(&ask);
    }
    // Answers come back in the order asked: the house first, then the tree.
    EXPECT_EQ(Payloads<bool>(HANDLER_GAME_LOGIC_PROCESS, MSG_BUILDING_VALID),
              (std::vector<bool>{true, false}));
}

// The multiplier is a static on BuildingComponent, so setting it through this process is visible
// from any component.
TEST_F(BuildingQueries, TheMultiplierIsSharedAndResetByANewProcess) {
    Message<float> set(MSG_BUILDING_DAMAGE_MULTIPLIER, 3.0f);
    Ask(&set);
    EXPECT_FLOAT_EQ(BuildingComponent::s_damage_multiplier, 3.0f);
    // Just constructing another process puts the static back to 1.
    BuildingProcess another(false, false);
    EXPECT_FLOAT_EQ(BuildingComponent::s_damage_multiplier, 1.0f);
}

// Each message lights markers only on the types the test names. The house never gets one.
TEST_F(BuildingQueries, ObjectiveMarkersLightByType) {
    GameObject* reactor = MakeBuilding("BuildingReactorCenter");
    GameObject* relay = MakeBuilding("BuildingPowerRelayStation");
    GameObject* gas = MakeBuilding("BuildingGasObjective");
    GameObject* house = MakeBuilding("BuildingHighrise");
    BaseMessage power(MSG_TURN_POWER_OBJECT_ON);
    Ask(&power);
    // Turning power on marks the reactor centre and the relay station and nothing else.
    EXPECT_EQ(services.markers, (std::set<GameObject*>{reactor, relay}));
    BaseMessage tutorial(MSG_TUTORIAL_GASSTATION_OBJ_LIGHTS);
    Ask(&tutorial);
    EXPECT_TRUE(services.markers.count(gas));
    EXPECT_FALSE(services.markers.count(house));
    // In the menu and in game the gas objective's marker gets a life of 0.1 and 0.01 respectively.
    BaseMessage menu(MSG_BUILDING_OBJECTIVE_IN_MENU);
    Ask(&menu);
    EXPECT_FLOAT_EQ(services.markerLives[gas], 0.1f);
    BaseMessage game(MSG_BUILDING_OBJECTIVE_IN_GAME);
    Ask(&game);
    EXPECT_FLOAT_EQ(services.markerLives[gas], 0.01f);
}

// Components are listed in creation order, and removing one keeps the order of the rest.
TEST_F(BuildingQueries, ComponentsAreKeptInCreationOrderAndHandedBack) {
    GameObject* a = MakeBuilding("BuildingA");
    GameObject* b = MakeBuilding("BuildingB");
    GameObject* c = MakeBuilding("BuildingC");
    EXPECT_EQ(buildings->m_buildings,
              (std::vector<BuildingComponent*>{BuildingOf(a), BuildingOf(b), BuildingOf(c)}));
    Remove(b);
    EXPECT_EQ(buildings->m_buildings,
              (std::vector<BuildingComponent*>{BuildingOf(a), BuildingOf(c)}));
    // Removing a component the process never made leaves the list as it was.
    DefinitionComponent stranger("Stranger");
    buildings->RemoveComponent(&stranger);
    EXPECT_EQ(buildings->m_buildings.size(), 2u);
    // A stream for a physics component, or no stream at all, yields no building component.
    StreamMap wrong = component_fixture::ComponentStream("Some-Object", "Physics");
    EXPECT_EQ(buildings->CreateComponent(&wrong), nullptr);
    EXPECT_EQ(buildings->CreateComponent(nullptr), nullptr);
}

// Helpers for following buildings through destruction, reporting and rising again.
class BuildingDestruction : public city_level::City {
  protected:
    // Sets health straight to zero with no damage message; the process acts on it in the frames
    // that follow.
    void Destroy(GameObject* object) { BuildingOf(object)->m_health = 0.0f; }
    // Every destruction report so far, each a type name with a flag.
    std::vector<std::pair<std::string, bool>> Reports() const {
        return Payloads<std::pair<std::string, bool>>(HANDLER_GAME_LOGIC_PROCESS,
                                                      MSG_BUILDING_DESTRUCTION);
    }
    // Replaces the fixture's process with one in the endless mode.
    void MakeEndless() { NewProcess(true); }
};

TEST_F(BuildingDestruction, ADestroyedHouseIsReportedDeletedAndRaisedAgainBehindTheRobot) {
    MakeRobot();
    GameObject* house = MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, 300.0f)));
    // One frame makes the spawn record for the house and counts it as ordinary.
    Frames(1);
    ASSERT_EQ(buildings->m_spawn_records.size(), 1u);
    EXPECT_EQ(buildings->m_ordinary_count, 1);
    Destroy(house);
    // Two frames: the first starts the collapse, the second removes the house.
    Frames(2);
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, bool>>{{"BuildingHighrise", false}}));
    EXPECT_EQ(level.deleted, (std::vector<std::string>{"BuildingHighrise"}));
    // Standing 300 behind the robot, the house is made again right away.
    EXPECT_EQ(level.created, (std::vector<std::string>{"BuildingHighrise"}));
    ASSERT_EQ(buildings->m_buildings.size(), 1u);
    // The new component takes back spawn id 0. The record is present again with its timer at -1,
    // and the ordinary count returns to 1.
    EXPECT_EQ(buildings->m_buildings[0]->m_spawn_id, 0);
    EXPECT_EQ(buildings->m_buildings[0]->owner->position, Vector(0.0f, 0.0f, 300.0f));
    EXPECT_TRUE(buildings->m_spawn_records[0].present);
    EXPECT_FLOAT_EQ(buildings->m_spawn_records[0].timer, -1.0f);
    EXPECT_EQ(buildings->m_ordinary_count, 1);
}

// Whether a destroyed house rises again depends on its distance, its direction from the robot and
// its height.
TEST_F(BuildingDestruction, WhereARecordMayRiseAgain) {
    struct Row {
        std::string name;
        Vector position;
        bool rises;
    };
    // The robot stands at the origin looking along -z.
    const std::vector<Row> rows = {
        {"behind, 300 away", Vector(0.0f, 0.0f, 300.0f), true},
        {"straight ahead, 1000 away", Vector(0.0f, 0.0f, -1000.0f), false},
        {"behind, 150 away", Vector(0.0f, 0.0f, 150.0f), false},
        {"beside, 250 away", Vector(250.0f, 0.0f, 0.0f), true},
        {"behind, too high", Vector(0.0f, 395.0f, 300.0f), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh process, and the level's list of creations is cleared, so
        // earlier rows leave nothing behind.
        NewProcess(false);
        level.created.clear();
        MakeRobot();
        GameObject* house = MakeBuilding("BuildingHighrise", Shape().At(row.position));
        Frames(1);
        Destroy(house);
        // 30 frames give a house that may rise enough time to do so.
        Frames(30);
        EXPECT_EQ(!level.created.empty(), row.rises);
    }
}

// A ceiling on how high a record may rise is sent as a message.
TEST_F(BuildingDestruction, TheHeightCapCanBeLowered) {
    MakeRobot();
    GameObject* house = MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, 300.0f)));
    Message<float> cap(MSG_BUILDINGS_MAX_RESPAWN_HEIGHT, 9.0f);
    Ask(&cap);
    Frames(1);
    Destroy(house);
    // With the cap at 9 the house at height 0 stays down for ten frames.
    Frames(10);
    EXPECT_TRUE(level.created.empty());
    // The cap is read again each frame: at 10 the waiting record rises on the next frame.
    Message<float> higher(MSG_BUILDINGS_MAX_RESPAWN_HEIGHT, 10.0f);
    Ask(&higher);
    Frames(1);
    EXPECT_EQ(level.created.size(), 1u);
}

// Stopping spawning still lets the destroyed house be deleted; only rising waits.
TEST_F(BuildingDestruction, WithSpawningStoppedRemovalGoesOnButNothingRises) {
    MakeRobot();
    GameObject* house = MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, 300.0f)));
    BaseMessage stop(MSG_BUILDING_STOP_SPAWNING);
    Ask(&stop);
    Frames(1);
    Destroy(house);
    Frames(10);
    EXPECT_EQ(level.deleted.size(), 1u);
    EXPECT_TRUE(level.created.empty());
    BaseMessage start(MSG_BUILDING_START_SPAWNING);
    Ask(&start);
    // Once spawning starts again, the waiting record rises on the next frame.
    Frames(1);
    EXPECT_EQ(level.created.size(), 1u);
}

// A heap of blocks at one point: each record keeps the few made just before it, not every
// block under it.
TEST_F(BuildingDestruction, ARecordOfAHeapKeepsTheNearestBelowIt) {
    // All 200 blocks stand at one point, so each lies on every block made before it.
    constexpr std::size_t kBlocks = 200;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        MakeBuilding("BuildingBlock", Shape().At(Vector(0.0f, 5.0f, 300.0f)));
    }
    Frames(1);
    ASSERT_EQ(buildings->m_spawn_records.size(), kBlocks);
    std::vector<i32> nearest;
    // The expected supports of the last record are the kMaxSupports records just before it, in
    // ascending order: from 199 - kMaxSupports up to 198.
    for (std::size_t i = kBlocks - 1 - BuildingProcess::kMaxSupports; i < kBlocks - 1; ++i) {
        nearest.push_back(static_cast<i32>(i));
    }
    EXPECT_EQ(buildings->m_spawn_records.back().supports, nearest);
    // No record anywhere holds more than kMaxSupports supports.
    for (const BuildingSpawnRecord& record : buildings->m_spawn_records) {
        EXPECT_LE(record.supports.size(), BuildingProcess::kMaxSupports);
    }
}

// The roof garden stands 15 above the store, so its record lists the store's record 0 as support,
// and the store has none.
TEST_F(BuildingDestruction, ABuildingOnTopRisesOnlyWhileTheOneBelowStands) {
    MakeRobot();
    GameObject* below = MakeBuilding("BuildingStore", Shape().At(Vector(0.0f, 0.0f, 300.0f)));
    GameObject* above =
        MakeBuilding("BuildingRoofGarden",
                     Shape().At(Vector(0.0f, 15.0f, 300.0f)).Extents(Vector(5.0f, 5.0f, 5.0f)));
    Frames(1);
    ASSERT_EQ(buildings->m_spawn_records.size(), 2u);
    EXPECT_EQ(buildings->m_spawn_records[1].supports, (std::vector<i32>{0}));
    EXPECT_TRUE(buildings->m_spawn_records[0].supports.empty());
    // While creation fails, the level is asked only for the store: the garden waits for its
    // support to stand.
    level.failCreation = true;
    Destroy(below);
    Destroy(above);
    Frames(10);
    EXPECT_GT(level.created.size(), 0u);
    for (const std::string& asked : level.created) {
        EXPECT_EQ(asked, "BuildingStore");
    }
    level.failCreation = false;
    // With creation working and placed at z 300, the store rises first and the garden then rises
    // on it.
    level.shape.position = Vector(0.0f, 0.0f, 300.0f);
    Frames(20);
    EXPECT_TRUE(buildings->m_spawn_records[0].present);
    EXPECT_TRUE(buildings->m_spawn_records[1].present);
}

// In the endless mode the reactor is not special and has a delay of 10 seconds before it may rise.
TEST_F(BuildingDestruction, AReactorInTheEndlessModeComesBackOnlyAfterTenSeconds) {
    MakeEndless();
    MakeRobot();
    GameObject* reactor = MakeBuilding("BuildingReactor", Shape().At(Vector(0.0f, 0.0f, 300.0f)));
    Frames(1, 0.5f);
    EXPECT_FALSE(buildings->m_spawn_records[0].special);
    EXPECT_FLOAT_EQ(buildings->m_spawn_records[0].delay, 10.0f);
    Destroy(reactor);
    Frames(2, 0.5f); // collapsing, then removed
    float waited = 0.0f;
    // Steps half a second at a time until the reactor is made again, for at most 20 seconds.
    while (level.created.empty() && waited < 20.0f) {
        Frames(1, 0.5f);
        waited += 0.5f;
    }
    // Rising must come within half a second after the 10-second delay.
    EXPECT_GE(waited, 10.0f);
    EXPECT_LE(waited, 10.5f);
}

TEST_F(BuildingDestruction, TheReactorSendsFourteenWideningPulses) {
    GameObject* reactor = MakeBuilding("BuildingReactor", Shape().At(Vector(5.0f, 20.0f, 7.0f)));
    Frames(1);
    Destroy(reactor);
    // The reactor's own physics id: the first force acts only on it, the second spares it.
    const u32 own = BuildingOf(reactor)->m_physics_id;
    // Two updates of 0.1 give two forces: a mass impulse of radius 150 on the reactor's own body,
    // and a 5-second force on everything else.
    buildings->Update(0.1f);
    buildings->Update(0.1f);
    const std::vector<RadialForce> now =
        Payloads<RadialForce>(HANDLER_PHYSX_PROCESS, MSG_PHYSICS_RADIAL_FORCE);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].m_only_id, own);
    EXPECT_EQ(now[0].m_mode, RadialForce::kMassImpulse);
    EXPECT_FLOAT_EQ(now[0].m_radius, 150.0f);
    EXPECT_EQ(now[1].m_exclude_id, own);
    EXPECT_FLOAT_EQ(now[1].m_duration, 5.0f);
    // Three seconds on the root process bring 14 more forces, 16 in all.
    root.Update(3.0f);
    const std::vector<RadialForce> all =
        Payloads<RadialForce>(HANDLER_PHYSX_PROCESS, MSG_PHYSICS_RADIAL_FORCE);
    ASSERT_EQ(all.size(), 16u);
    // The first two are the forces checked above; the rest are pulses, sorted here by radius.
    std::vector<RadialForce> pulses(all.begin() + 2, all.end());
    std::sort(pulses.begin(), pulses.end(),
              [](const RadialForce& a, const RadialForce& b) { return a.m_radius < b.m_radius; });
    // Each pulse reaches strictly further than the one before.
    for (std::size_t i = 1; i < pulses.size(); ++i) {
        EXPECT_GT(pulses[i].m_radius, pulses[i - 1].m_radius);
    }
    const auto strongest = std::max_element(
        pulses.begin(), pulses.end(),
        [](const RadialForce& a, const RadialForce& b) { return a.m_force < b.m_force; });
    // The strongest is the tenth by radius, at a force of 1000.
    EXPECT_EQ(strongest - pulses.begin(), 9);
    EXPECT_NEAR(strongest->m_force, 1000.0f, 1e-3f);
    using Script = std::pair<std::string, Vector>;
    const std::vector<Script> scripts = Payloads<Script>(
        HANDLER_PARTICLE_SYSTEM_SCRIPT_PROCESS, MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].first, "./assets/particles/nuke.lua");
    // The nuke script is placed at the reactor's x and z, with height 0 rather than its 20.
    EXPECT_EQ(scripts[0].second, Vector(5.0f, 0.0f, 7.0f));
}

// Each row lists, for one building type, the particles, breaks, nukes, radial forces and sounds
// its destruction sends.
TEST_F(BuildingDestruction, EffectsByType) {
    struct Row {
        std::string type;
        bool anchored;
        std::vector<std::string> particles;
        std::size_t breaks;
        std::size_t nukes;
        std::size_t pushes;
        std::vector<std::string> sounds;
    };
    const std::string explosion = "assets/sound fx/medium_explosion.mp3";
    const std::vector<Row> rows = {
        {"BuildingReactor", true, {}, 0, 0, 16, {explosion}},
        {"BuildingGasStation", true, {}, 1, 1, 16, {explosion}},
        {"BuildingReactorCenter", true, {}, 1, 1, 16, {explosion}},
        {"BuildingHighrise", true, {"explosion"}, 1, 0, 0, {}},
        {"BuildingBlock", false, {"dust_small"}, 0, 0, 0, {}},
        {"BuildingPowerRelayStation",
         true,
         {"explosion", "PowerRelaySparks", "PowerRelaySparks", "PowerRelaySparks",
          "PowerRelaySparks"},
         1,
         0,
         0,
         {"assets/sound fx/electrical_explosion.mp3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Every handler's record and the nuke list are cleared, so each row counts only its own
        // building.
        for (auto& [handler, recorder] : at) {
            recorder->received.clear();
        }
        services.nukes.clear();
        Shape shape;
        shape.anchored = row.anchored;
        GameObject* building = MakeBuilding(row.type, shape);
        Frames(1);
        Destroy(building);
        // Six seconds in half-second frames cover the collapse and every effect the rows expect.
        Frames(12, 0.5f);
        std::vector<std::string> particles;
        for (const ParticleSystemInfo& p :
             Payloads<ParticleSystemInfo>(HANDLER_GRAPHICS_PROCESS, MSG_CREATE_PARTICLE_SYSTEM)) {
            particles.push_back(p.name);
        }
        EXPECT_EQ(particles, row.particles);
        EXPECT_EQ(Sent(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_BREAK_OBJECT).size(), row.breaks);
        EXPECT_EQ(services.nukes.size(), row.nukes);
        EXPECT_EQ(Sent(HANDLER_PHYSX_PROCESS, MSG_PHYSICS_RADIAL_FORCE).size(), row.pushes);
        EXPECT_EQ(Payloads<std::string>(HANDLER_SOUND_PROCESS, MSG_GET_SOUND_INSTANCE), row.sounds);
        // Each type, loose or anchored, is reported exactly once.
        EXPECT_EQ(Reports().size(), 1u);
    }
}

// Destroying an apartment asks graphics to break it, with the flag for pieces set.
TEST_F(BuildingDestruction, BreakingAsksForPiecesWhileTheMultiplierIsBelowAHundred) {
    GameObject* house = MakeBuilding("BuildingApartment");
    Frames(1);
    Destroy(house);
    Frames(2);
    const auto breaks = Payloads<std::pair<GraphicComponent*, bool>>(HANDLER_GRAPHICS_PROCESS,
                                                                     MSG_GRAPHICS_BREAK_OBJECT);
    ASSERT_EQ(breaks.size(), 1u);
    // Only the address is compared: the payload must point at the house's object.
    EXPECT_EQ(breaks[0].first, reinterpret_cast<GraphicComponent*>(house));
    EXPECT_TRUE(breaks[0].second);
}

// A house and a block, both visited, are removed for distance without any report or effect.
TEST_F(BuildingDestruction, BuildingsCulledForDistanceAreNotReportedAndDoNotExplode) {
    GameObject* robot = MakeRobot();
    MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, 30.0f)));
    Shape loose;
    loose.anchored = false;
    loose.position = Vector(0.0f, 0.0f, 35.0f);
    MakeBuilding("BuildingBlock", loose);
    // Spawning is stopped so that nothing rises and the deletions stay countable.
    BaseMessage stop(MSG_BUILDING_STOP_SPAWNING);
    Ask(&stop);
    Frames(1);
    // Both records count as visited after one frame with the robot near them.
    EXPECT_FALSE(buildings->m_spawn_records[0].unvisited);
    EXPECT_FALSE(buildings->m_spawn_records[1].unvisited);
    robot->position = Vector(0.0f, 0.0f, -800.0f);
    Frames(3);
    EXPECT_EQ(level.deleted.size(), 2u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Sent(HANDLER_GRAPHICS_PROCESS, MSG_CREATE_PARTICLE_SYSTEM).empty());
    EXPECT_TRUE(Sent(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_BREAK_OBJECT).empty());
    // The culled house's record is no longer present.
    EXPECT_FALSE(buildings->m_spawn_records[0].present);
}

// A house and a loose block the robot has been to, then left far behind: each is culled and
// raised once where it stood, and stays there, out of the robot's reach, until the robot has
// come back to it and gone again. (Culled again at once, each rose again the next frame: a
// robot far from the city saw its buildings made and taken away every frame.)
TEST_F(BuildingDestruction, ACulledBuildingRisesOnceAndStaysUntilTheRobotHasComeAndGone) {
    GameObject* robot = MakeRobot();
    MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, 30.0f)));
    Shape loose;
    loose.anchored = false;
    loose.position = Vector(10.0f, 0.0f, 30.0f);
    MakeBuilding("BuildingBlock", loose);
    Frames(1);
    // Far away, the two behind it: culled, then raised where they stood.
    robot->position = Vector(0.0f, 0.0f, -800.0f);
    // The level places what it makes at z 30, where the house stood.
    level.shape.position = Vector(0.0f, 0.0f, 30.0f);
    Frames(60);
    EXPECT_EQ(level.deleted.size(), 2u);
    EXPECT_EQ(level.created.size(), 2u);
    EXPECT_TRUE(buildings->m_spawn_records[0].present);
    EXPECT_TRUE(buildings->m_spawn_records[1].present);
    EXPECT_EQ(buildings->m_buildings.size(), 2u);
    EXPECT_TRUE(Reports().empty());

    // Back by them and away again: culled once more, raised once more.
    robot->position = Vector(0.0f, 0.0f, 10.0f);
    Frames(1);
    robot->position = Vector(0.0f, 0.0f, -800.0f);
    Frames(60);
    EXPECT_EQ(level.deleted.size(), 4u);
    EXPECT_EQ(level.created.size(), 4u);
}

// Over a long run the robot jumps about a city of houses and placed loose blocks, now onto one
// of them, now far off. A building rises again only after the robot has come to it and gone
// since it last rose: the buildings are made again a few times, not every other frame as when
// a building rebuilt far from the robot was culled at once.
TEST_F(BuildingDestruction, OverALongRandomRunABuildingRisesOnlyOncePerVisitOfTheRobot) {
    // A run over 75 seconds checks that a record rises at most once for each time the robot comes
    // within 40 units of it.
    GameObject* robot = MakeRobot();
    std::vector<Vector> places;
    for (int i = 0; i < 4; ++i) {
        // About a quarter turn, so the four angles point along +x, +z, -x and -z.
        const float a = static_cast<float>(i) * 1.5708f;
        places.push_back(Vector(std::cos(a) * 700.0f, 0.0f, std::sin(a) * 700.0f));
        // Blocks stand at radius 300, moved 20 along x; houses stand at radius 700.
        places.push_back(Vector(std::cos(a) * 300.0f + 20.0f, 0.0f, std::sin(a) * 300.0f));
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        Shape shape = Shape().At(places[i]);
        if (i % 2 == 1) {
            shape = shape.Loose();
            // Blocks made again by the level take the same loose shape.
            level.shapes["BuildingBlock"] = shape;
        }
        MakeBuilding(i % 2 == 0 ? "BuildingHighrise" : "BuildingBlock", shape);
    }
    Frames(1);
    ASSERT_EQ(buildings->m_spawn_records.size(), places.size());
    const std::size_t n = places.size();
    std::vector<int> visits(n, 0);
    std::vector<bool> near(n, false);
    // A small generator of its own: the process draws from the game's.
    u32 seed = 12345u;
    // A linear congruential step with its own fixed seed, so the run is the same every time. Only
    // the upper bits are kept, reduced below the bound.
    const auto next = [&seed](u32 below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    testing::internal::CaptureStdout();
    // 75 s in frames of a tenth, the robot moving every two seconds.
    for (int frame = 0; frame < 750; ++frame) {
        if (frame % 20 == 0) {
            // One move in three lands 5 units off a place in x and z. The others go anywhere in
            // -1500..1499 on both axes.
            if (next(3) == 0) {
                robot->position = places[next(static_cast<u32>(n))] + Vector(5.0f, 0.0f, 5.0f);
            } else {
                robot->position = Vector(static_cast<float>(next(3000)) - 1500.0f, 0.0f,
                                         static_cast<float>(next(3000)) - 1500.0f);
            }
        }
        for (std::size_t r = 0; r < n; ++r) {
            // 1600 is 40 squared. A visit is counted each time the robot enters that radius from
            // outside.
            const bool inReach = (robot->position - places[r]).LengthSquared() < 1600.0f;
            visits[r] += inReach && !near[r] ? 1 : 0;
            near[r] = inReach;
        }
        Frames(1);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    std::vector<int> rises(n, 0);
    int madeAgain = 0;
    const std::string said = "BuildingProcess: raises ";
    // Each logged rise names its record after "(record "; 8 skips that text to the number.
    for (std::size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1)) {
        const std::size_t record = log.find("(record ", at) + 8;
        rises[static_cast<std::size_t>(std::stoi(log.substr(record)))] += 1;
        ++madeAgain;
    }
    for (std::size_t r = 0; r < n; ++r) {
        // No record may rise more often than the robot has visited it.
        EXPECT_LE(rises[r], visits[r]) << "record " << r;
    }
    // Every logged rise matches exactly one creation asked of the level.
    EXPECT_EQ(level.created.size(), static_cast<std::size_t>(madeAgain));
    RecordProperty("made_again", madeAgain);
    // The run did cull and raise buildings, houses and blocks alike.
    EXPECT_GT(rises[0] + rises[2] + rises[4] + rises[6], 0);
    EXPECT_GT(rises[1] + rises[3] + rises[5] + rises[7], 0);
}

// A building standing on another one that falls is woken, so that it falls too rather than
// sleep in the air where its support stood.
TEST_F(BuildingDestruction, WhatStoodOnAFallenBuildingWakesUp) {
    MakeRobot();
    GameObject* below =
        MakeBuilding("BuildingStore", Shape().AsInTheCity().At(Vector(0.0f, 10.0f, 300.0f)));
    GameObject* above = MakeBuilding(
        "BuildingRoofGarden",
        Shape().AsInTheCity().At(Vector(0.0f, 25.0f, 300.0f)).Extents(Vector(5.0f, 5.0f, 5.0f)));
    // With spawning off, the fallen store does not rise and cannot hold the garden up again.
    buildings->m_spawning = false;
    Frames(1);
    ASSERT_EQ(buildings->m_spawn_records[1].supports, (std::vector<i32>{0}));
    // Before the fall the garden rests asleep on the store.
    ASSERT_TRUE(Body(above)->GetActor()->IsSleeping());
    Destroy(below);
    Frames(2);
    EXPECT_FALSE(buildings->m_spawn_records[0].present);
    EXPECT_FALSE(Body(above)->GetActor()->IsSleeping());
}

// Three buildings far from the robot stay where they are: a light post with no record, a house the
// robot never visited, and a reactor.
TEST_F(BuildingDestruction, UnvisitedSpecialAndRecordlessBuildingsAreNeverCulled) {
    MakeRobot();
    GameObject* post = MakeBuilding("LightPost", Shape().At(Vector(700.0f, 0.0f, 0.0f)));
    MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, 700.0f)));
    MakeBuilding("BuildingReactor", Shape().At(Vector(-700.0f, 0.0f, 0.0f)));
    Frames(1);
    // The light post keeps full health and is not torn down.
    EXPECT_FLOAT_EQ(BuildingOf(post)->m_health, 100.0f);
    Frames(3);
    EXPECT_TRUE(level.deleted.empty());
    EXPECT_EQ(buildings->m_buildings.size(), 3u);
}

TEST_F(BuildingDestruction, EveryRemovedBuildingWithARecordUpdatesItAndItsCounter) {
    MakeRobot();
    // The car is counted special and the house ordinary.
    GameObject* car = MakeBuilding("CarRed", Shape().At(Vector(0.0f, 0.0f, -50.0f)));
    GameObject* house = MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, -60.0f)));
    Frames(1);
    EXPECT_EQ(buildings->m_special_count, 1);
    EXPECT_EQ(buildings->m_ordinary_count, 1);
    Destroy(car);
    Destroy(house);
    Frames(2);
    EXPECT_EQ(buildings->m_special_count, 0);
    EXPECT_EQ(buildings->m_ordinary_count, 0);
    EXPECT_FALSE(buildings->m_spawn_records[0].present);
    // Each removal clears its record's presence and lowers its counter; the car's record timer is
    // 0.
    EXPECT_FLOAT_EQ(buildings->m_spawn_records[0].timer, 0.0f);
    EXPECT_FALSE(buildings->m_spawn_records[1].present);
}

// In the endless mode the car counts as ordinary, while the nuclear sign counts as special.
TEST_F(BuildingDestruction, InTheEndlessModeACarIsOrdinaryAndFreesItsSlot) {
    MakeEndless();
    GameObject* car = MakeBuilding("CarRed", Shape().At(Vector(0.0f, 0.0f, -50.0f)));
    MakeBuilding("BuildingNuclearSign");
    Frames(1);
    EXPECT_EQ(buildings->m_ordinary_count, 1);
    EXPECT_EQ(buildings->m_special_count, 1);
    Destroy(car);
    Frames(2);
    EXPECT_EQ(buildings->m_ordinary_count, 0);
}

// Two kinds of mismatch are set up: a spawn id with no record, and a record whose stored index
// differs from its place.
TEST_F(BuildingDestruction, SpawnIdsThatDoNotMatchAreLogged) {
    GameObject* a = MakeBuilding("BuildingHighrise");
    GameObject* b = MakeBuilding("BuildingStore");
    Frames(1);
    BuildingOf(a)->m_spawn_id = 5;
    buildings->m_spawn_records[1].index = 3;
    Destroy(a);
    Destroy(b);
    testing::internal::CaptureStdout();
    Frames(2);
    const std::string log = testing::internal::GetCapturedStdout();
    // Each mismatch is logged, and both buildings are still deleted.
    EXPECT_NE(log.find("Building Spawn doesn't exist for Spawn ID (5)\n"), std::string::npos);
    EXPECT_NE(log.find("Building Spawn at location (1) doesn't match with contained ID (3)\n"),
              std::string::npos);
    EXPECT_EQ(level.deleted.size(), 2u);
}

TEST_F(BuildingDestruction, APieceLyingWhereABuildingRisesIsClearedSilently) {
    MakeRobot();
    GameObject* house = MakeBuilding("BuildingHighrise", Shape().At(Vector(0.0f, 0.0f, 300.0f)));
    Frames(1);
    buildings->m_spawning = false;
    Destroy(house);
    Frames(2);
    Shape loose;
    loose.anchored = false;
    // The piece lies 2 and 1 units off the spot where the house will rise.
    loose.position = Vector(2.0f, 0.0f, 301.0f);
    GameObject* piece = MakeBuilding("BuildingBlock", loose);
    // Reports so far, so that the piece's clearing can be shown to add none.
    const std::size_t reports = Reports().size();
    level.shape.position = Vector(0.0f, 0.0f, 300.0f);
    buildings->m_spawning = true;
    Frames(1);
    EXPECT_EQ(level.created.size(), 1u);
    // The piece is marked silent and its gravity is turned off as the house rises.
    EXPECT_TRUE(BuildingOf(piece)->m_silent);
    EXPECT_FALSE(Body(piece)->IsGravityEnabled());
    Frames(3);
    EXPECT_EQ(Reports().size(), reports);
}

// A tower of two loose blocks, both knocked down far behind the robot: each rises again once
// and stays. The upper block rising over the lower one does not clear it away as a piece
// lying there (nor the lower the upper), which would raise them by turns for ever.
TEST_F(BuildingDestruction, ATowersBlocksRiseOnceEachAndDoNotClearOneAnother) {
    MakeRobot();
    const Shape block =
        Shape().At(Vector(0.0f, 5.0f, 300.0f)).Extents(Vector(5.0f, 5.0f, 5.0f)).Loose();
    // Blocks made again by the level use this shape.
    level.shapes["BuildingBlock"] = block;
    GameObject* lower = MakeBuilding("BuildingBlock", block);
    GameObject* upper = MakeBuilding("BuildingBlock", Shape(block).At(Vector(0.0f, 15.0f, 300.0f)));
    Frames(1);
    ASSERT_EQ(buildings->m_spawn_records.size(), 2u);
    // The upper block lists the lower as its support.
    ASSERT_EQ(buildings->m_spawn_records[1].supports, (std::vector<i32>{0}));
    buildings->m_spawning = false;
    Destroy(lower);
    Destroy(upper);
    Frames(2);
    buildings->m_spawning = true;
    Frames(60);
    // After 60 frames each block has been made exactly once, and both records are present.
    EXPECT_EQ(level.created.size(), 2u);
    EXPECT_TRUE(buildings->m_spawn_records[0].present);
    EXPECT_TRUE(buildings->m_spawn_records[1].present);
}

} // namespace
