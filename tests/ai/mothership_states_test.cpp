/*
 * Drives the mothership boss's parts one state machine at a time, or all together through the
 * level's AI process, and checks where the parts sit, how turrets sway and fire, when hatches
 * release saucers, how the gun cycles its phases, and what the entry and the staged death send.
 * The fixture builds the base with twenty parts in a fixed order: the gun, the core, six turrets
 * and twelve hatches. Register copies the base's children into the family's part list, which
 * PlaceParts, UpdateTurrets and PruneParts then read by index, so tests call Build, then Register,
 * then PlaceParts. FakeLinks stands in for robot damage, laser pulses and sounds, and records each
 * call for counting. Delayed messages reach the kit's recorders only after DeliverDelayed runs the
 * router.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_view_process.h"
#include "ai/mothership_states.h"
#include "ai/unit_states.h"
#include "ai_kit.h"
#include "animation/clip_graphic.h"
#include "animation/composite_part.h"
#include "animation/graphics_animation.h"
#include "core/math_functions.h"
#include "core/quaternion.h"
#include "game/radial_force.h"
#include "game/sound_control.h"
#include "graphics/graphic_component.h"

namespace {

using ai_kit::Kit;
using ai_kit::UnitParams;

// A float pi for turning the placement cases' degrees into radians.
constexpr float kPi = 3.14159265358979f;
// One frame at 60 frames per second, the step most tests advance by.
constexpr float kDt = 1.0f / 60.0f;

// Logs every sound call as its kind followed by the instance pointer as a number, and the sound
// tests compare against those strings; IsFinished always answers false, so no sound here reports
// itself over.
class RecordingSounds : public SoundControl {
  public:
    void Play(SoundInstance* i, f32, bool) override { Log("play", i); }
    void PlayAt(SoundInstance* i, f32, const Vector&) override { Log("play at", i); }
    void Pause(SoundInstance* i) override { Log("pause", i); }
    void Resume(SoundInstance* i) override { Log("resume", i); }
    void Stop(SoundInstance* i) override { Log("stop", i); }
    void SetGroup(SoundInstance* i, u32 group) override {
        Log("group " + std::to_string(group), i);
    }
    void MarkPersistent(SoundInstance* i) override { Log("persistent", i); }
    bool IsFinished(const SoundInstance*) const override { return false; }
    void MarkRelease(SoundInstance* i) override { Log("release", i); }
    void SetVolume(SoundInstance* i, f32) override { Log("volume", i); }
    void Log(const std::string& what, SoundInstance* i) {
        calls.push_back(what + " " + std::to_string(reinterpret_cast<std::size_t>(i)));
    }
    std::vector<std::string> calls;
};

class FakeLinks : public MothershipLinks {
  public:
    // Records each damage amount and always reports the hit as taken.
    bool DamageRobot(GameObject&, f32 amount) override {
        damage.push_back(amount);
        return true;
    }
    // Counts pulses and keeps the threshold as it stood when the pulse was asked for.
    void FireLaserPulse(State&, f32& threshold) override {
        ++pulses;
        thresholds.push_back(threshold);
    }
    SoundControl* Sounds() override { return &sounds; }
    std::vector<f32> damage;
    std::vector<f32> thresholds;
    int pulses = 0;
    RecordingSounds sounds;
};

const char* const kBase = "AI-Boss-Fly-MothershipBase";
const char* const kGun = "AI-Boss-Fly-MothershipBFG";
const char* const kCore = "AI-Boss-Fly-MothershipBFGCore";
const char* const kTurret = "AI-Boss-Fly-MothershipTurret";
const char* const kHatch = "AI-Boss-Fly-MothershipHatch";
const char* const kMediumUfo = "AI-Fly-MediumUFO";

// Sets only y and w from the half angle, leaving the other components as a default Quaternion has
// them, so the result is meant as a turn about the vertical axis.
Quaternion Yaw(float angle) {
    Quaternion q;
    q.y = std::sin(angle / 2.0f);
    q.w = std::cos(angle / 2.0f);
    return q;
}

// The row vector v turned by a yaw as the renderer's matrices turn it.
Vector Yawed(const Vector& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

// Compares component by component, each within the same tolerance.
void ExpectNear(const Vector& got, const Vector& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

struct MothershipTest : ::testing::Test {
    // Declared before the kit: the level's objects hand their graphics back on deletion.
    FakeLinks links;
    ai_kit::OwningProcess<ClipGraphic> graphics;
    Kit kit;
    GameObject* base = nullptr;
    std::vector<GameObject*> parts;

    // Registers the unit states before any part is defined, lets the AI use the fake links, and
    // routes Graphic components to the owning process, which GiveClips fills.
    MothershipTest() {
        RegisterUnitStates();
        kit.ai->SetMothershipLinks(&links);
        kit.level.SetComponentProcess(ComponentType::Graphic, &graphics);
        kit.MakeRobot(Vector(0.0f, 0.0f, 0.0f));
        Define(kBase, {"STATE_MOTHERSHIP_SPAWN", "STATE_MOTHERSHIP_ENTRY",
                       "STATE_MOTHERSHIP_ATTACK", "STATE_MOTHERSHIP_DIE"});
        Define(kGun, {"STATE_MOTHERSHIP_BFG_ATTACK"});
        Define(kCore, {"STATE_MOTHERSHIP_BFG_CORE"});
        Define(kTurret, {"STATE_MOTHERSHIP_TURRET_ATTACK"});
        Define(kHatch, {"STATE_MOTHERSHIP_HATCH_SPAWN"});
        Define(kMediumUfo, {});
    }
    // The links are a member and die with the fixture, so the AI is detached from them first.
    ~MothershipTest() override { kit.ai->SetMothershipLinks(nullptr); }

    // Every boss type is defined with movement off, with the listed states in the order given.
    void Define(const char* type, const std::vector<std::string>& states) {
        UnitParams p;
        p.states = states;
        p.movementOn = false;
        kit.DefineUnit(type, p);
    }

    // The boss as the creator hangs it together, at height y and far z.
    void Build(const Vector& at) {
        base = kit.Spawn(kBase, at);
        const auto hang = [this](const char* type) {
            GameObject* part = kit.Spawn(type);
            AttachPart(base, part);
            parts.push_back(part);
        };
        hang(kGun);
        hang(kCore);
        for (int i = 0; i < 6; ++i) {
            hang(kTurret);
        }
        for (int i = 0; i < 12; ++i) {
            hang(kHatch);
        }
    }
    // The registry as the spawn state fills it.
    void Register() { Family().m_parts = base->childObjects; }
    // The boss's shared values, kept by the level's AI process.
    MothershipFamily& Family() { return kit.ai->Mothership(); }

    // The graphic is made by the fixture's graphics process and added as the object's Graphic
    // component, one clip per name with its length in seconds.
    ClipGraphic* GiveClips(GameObject* object,
                           const std::vector<std::pair<std::string, float>>& c) {
        ClipGraphic* graphic = graphics.Make(object->name);
        object->AddComponent(ComponentType::Graphic, graphic);
        for (const auto& [name, seconds] : c) {
            graphic->AddClip(name, seconds);
        }
        return graphic;
    }

    static AIViewComponent* Unit(GameObject* o) { return Kit::Unit(o); }
    // Advances one unit's state machine only; the AI process and the other parts do not run.
    void Step(GameObject* o, float dt = kDt) { Unit(o)->m_stateMachine->Update(dt); }
    // The pulses sent with a delay reach their recorders.
    void DeliverDelayed() {
        // Forty router updates of 0.1 s carry messages sent with up to 4 s of delay.
        for (int i = 0; i < 40; ++i) {
            kit.level.Router().Update(0.1f);
        }
    }
    std::size_t Live(const char* type) const { return kit.Live(type); }
};

// --- placement -------------------------------------------------------------------------------

struct PlacedCase {
    u32 index;
    float degrees;
    float radius;
    float height;
};

struct PlacementTest : MothershipTest, ::testing::WithParamInterface<PlacedCase> {};

// The expected offset is (-r cos a, height, -r sin a), turned with the base and added to its
// position. Example: turret index 3 at 90 degrees gives (0, -113.464, -188.634) before the turn.
TEST_P(PlacementTest, PartsSitOnTheirRingTurnedWithTheBase) {
    const PlacedCase c = GetParam();
    Build(Vector(10.0f, 500.0f, -20.0f));
    Register();
    const float yaw = 0.7f;
    base->orientation = Yaw(yaw);
    Family().PlaceParts(base);
    GameObject* part = Family().m_parts[c.index];
    const float a = c.degrees * kPi / 180.0f;
    const Vector offset(-c.radius * std::cos(a), c.height, -c.radius * std::sin(a));
    ExpectNear(part->position, base->position + Yawed(offset, yaw));
    EXPECT_TRUE(part->positionChanged);
    EXPECT_TRUE(part->orientationChanged);
    // Hatches are turned further by their own angle; the rest keep the base's turn.
    const float turn = c.index >= kMothershipFirstHatch ? yaw + a : yaw;
    const Vector forward = Yawed(Vector(0.0f, 0.0f, 1.0f), turn);
    ExpectNear(Vector::Transform(Vector(0.0f, 0.0f, 1.0f),
                                 Math::MatrixRotationQuaternion(part->orientation)),
               forward);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, PlacementTest,
    ::testing::Values(PlacedCase{0, 0, 0, 42.065f}, PlacedCase{1, 0, 0, 42.065f},
                      PlacedCase{2, 30, 188.634f, -113.464f},
                      PlacedCase{3, 90, 188.634f, -113.464f},
                      PlacedCase{4, 150, 188.634f, -113.464f},
                      PlacedCase{5, 210, 188.634f, -113.464f},
                      PlacedCase{6, 270, 188.634f, -113.464f},
                      PlacedCase{7, 330, 188.634f, -113.464f}, PlacedCase{8, 30, 285.832f, -72},
                      PlacedCase{9, 60, 285.832f, -72}, PlacedCase{13, 180, 285.832f, -72},
                      PlacedCase{16, 270, 285.832f, -72}, PlacedCase{19, 360, 285.832f, -72}));

// Gun and core sit straight above the base, so yaw cannot move them: 300 plus 42.065 gives
// 342.065.
TEST_F(MothershipTest, GunAndCoreOffsetIsNotTurned) {
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    base->orientation = Yaw(1.3f);
    Family().PlaceParts(base);
    ExpectNear(parts[0]->position, Vector(0.0f, 342.065f, 0.0f));
    ExpectNear(parts[1]->position, Vector(0.0f, 342.065f, 0.0f));
}

TEST_F(MothershipTest, DeletedPartLeavesAHoleAndTheOthersKeepTheirPlaces) {
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    GameObject* const turret = parts[3];
    // Deleting turret index 3 must not shift later entries.
    kit.level.DeleteObject(turret);
    Family().PruneParts(base);
    ASSERT_EQ(Family().m_parts.size(), 20u);
    EXPECT_EQ(Family().m_parts[3], nullptr);
    for (u32 k = 0; k < 20; ++k) {
        if (k != 3) {
            EXPECT_EQ(Family().m_parts[k], parts[k]) << k;
        }
    }
    Family().PlaceParts(base);
    // Index 4 is the turret at 150 degrees, which is five sixths of pi; with the base unturned its
    // offset needs no yaw.
    const float a = (2.0f / 3.0f + 1.0f / 6.0f) * kPi;
    ExpectNear(parts[4]->position,
               Vector(-188.634f * std::cos(a), 300.0f - 113.464f, -188.634f * std::sin(a)));
    // With no base, every slot is cleared while the list keeps its length.
    Family().PruneParts(nullptr);
    for (GameObject* entry : Family().m_parts) {
        EXPECT_EQ(entry, nullptr);
    }
}

// --- turrets ----------------------------------------------------------------------------------

TEST_F(MothershipTest, TurretWithTheRobotStraightBelowLeansDownAndHangsUpright) {
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    Family().PlaceParts(base);
    GameObject* const turret = parts[2];
    kit.robot->position = turret->position - Vector(0.0f, 200.0f, 0.0f);
    const Vector ring = turret->position;
    turret->orientation = Yaw(0.4f);
    Family().UpdateTurrets(0.5f, kit.robot);
    ExpectNear(turret->lastPosition, Vector(0.0f, -3.0f, 0.0f));
    ExpectNear(turret->position, ring + Vector(0.0f, -3.0f, 0.0f));
    const Quaternion q = turret->orientation;
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f);
}

struct SwayCase {
    Vector start;
    float dt;
    Vector expected;
};

struct SwayTest : MothershipTest, ::testing::WithParamInterface<SwayCase> {};

// The turret's sway is kept in lastPosition; each case sets it and checks one update with the
// robot 500 below.
TEST_P(SwayTest, SwayGrowsTowardTheRobotWithItsGainAndStopsAtTwenty) {
    const SwayCase c = GetParam();
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    Family().PlaceParts(base);
    GameObject* const turret = parts[2];
    kit.robot->position = turret->position - Vector(0.0f, 500.0f, 0.0f);
    turret->lastPosition = c.start;
    Family().UpdateTurrets(c.dt, kit.robot);
    ExpectNear(turret->lastPosition, c.expected);
}

// Scales to length 20; it is only given vectors that are not zero.
Vector Capped(const Vector& v) {
    return v * (20.0f / v.Length());
}

INSTANTIATE_TEST_SUITE_P(
    Gains, SwayTest,
    ::testing::Values(
        // Zero sway: gain 6.
        SwayCase{Vector(0, 0, 0), 1.0f, Vector(0, -6, 0)},
        // |s|^2 exactly 400 still uses gain 6, then the sway is cut back to 20.
        SwayCase{Vector(20, 0, 0), 1.0f, Capped(Vector(20, -6, 0))},
        // Above 400 the gain is 10.
        SwayCase{Vector(20.5f, 0, 0), 1.0f, Capped(Vector(20.5f, -10, 0))},
        // Under the cap nothing is cut.
        SwayCase{Vector(3, 0, 0), 0.5f, Vector(3, -3, 0)}));

// Inactive, the turret stays on its ring position and its state fires nothing; one step after the
// flag clears it fires.
TEST_F(MothershipTest, InactiveTurretsNeitherSwayNorFire) {
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    Family().PlaceParts(base);
    Family().m_inactive = true;
    GameObject* const turret = parts[2];
    const Vector ring = turret->position;
    Family().UpdateTurrets(1.0f, kit.robot);
    ExpectNear(turret->position, ring);
    Step(turret);
    EXPECT_EQ(links.pulses, 0);
    Family().m_inactive = false;
    Step(turret);
    ASSERT_EQ(links.pulses, 1);
    // The first burst starts from a full timer and threshold.
    EXPECT_FLOAT_EQ(links.thresholds[0], 20.0f);
    EXPECT_FLOAT_EQ(Unit(turret)->m_weaponTimer, 20.0f);
}

// --- hatches ----------------------------------------------------------------------------------

// Seconds of activity until each hatch's first release, at rate 1.
TEST_F(MothershipTest, HatchesReleaseInGroupsOfFourEveryThirtyTwoSeconds) {
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    Family().m_inactive = false;
    Family().m_hatch_spawn_rate = 1.0f;
    const float dt = 0.05f;
    std::vector<std::vector<float>> releases(4);
    for (int frame = 1; frame <= 41 * 20; ++frame) {
        for (int h = 0; h < 4; ++h) {
            AIViewComponent* unit = Unit(parts[8 + h]);
            // Cleared each frame so only a release in this step is seen.
            unit->m_createdObject = nullptr;
            Step(parts[8 + h], dt);
            if (unit->m_createdObject != nullptr) {
                releases[h].push_back(frame * dt);
                kit.level.DeleteObject(unit->m_createdObject);
            }
        }
    }
    // Hatches 8 to 11 first release at 12, 20, 28 and 4 s, 8 s apart; hatch 11 releases again at
    // 36 s, inside 41 s, while the others' second turns at 44 s or later fall outside.
    const float firsts[4] = {12.0f, 20.0f, 28.0f, 4.0f};
    for (int h = 0; h < 4; ++h) {
        ASSERT_FALSE(releases[h].empty()) << h;
        EXPECT_NEAR(releases[h][0], firsts[h], dt * 1.5f) << h;
        if (releases[h].size() > 1) {
            EXPECT_NEAR(releases[h][1] - releases[h][0], 32.0f, dt * 1.5f) << h;
        }
    }
    EXPECT_EQ(releases[3].size(), 2u);
}

// Hatch 11's first turn comes at 4 s, 80 steps of 0.05 s, inside the 100-step limit.
TEST_F(MothershipTest, ReleasedSaucerIsSmallAndBelowItsHatch) {
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    Family().PlaceParts(base);
    Family().m_hatch_spawn_rate = 1.0f;
    GameObject* const hatch = parts[11];
    for (int i = 0; i < 100 && Unit(hatch)->m_createdObject == nullptr; ++i) {
        Step(hatch, 0.05f);
    }
    GameObject* const ufo = Unit(hatch)->m_createdObject;
    ASSERT_NE(ufo, nullptr);
    EXPECT_EQ(ufo->name, kMediumUfo);
    ExpectNear(ufo->scale, Vector(0.6f, 0.6f, 0.6f));
    ExpectNear(ufo->position, hatch->position + Vector(0.0f, -20.0f, 0.0f));
}

// The six saucers are spawned after the boss, so the level's last object is one of them.
TEST_F(MothershipTest, WithSixSaucersAliveAHatchLosesItsTurn) {
    Build(Vector(0.0f, 300.0f, 0.0f));
    Register();
    for (int i = 0; i < 6; ++i) {
        kit.Spawn(kMediumUfo);
    }
    GameObject* const hatch = parts[11];
    // Past the first chance at 4 s: nothing is released.
    for (int i = 0; i < 90; ++i) {
        Step(hatch, 0.05f);
    }
    EXPECT_EQ(Live(kMediumUfo), 6u);
    // One goes: the next chance comes 32 s after the lost one, not at once.
    kit.level.DeleteObject(kit.level.Objects().back());
    // Thirty seconds more bring the clock to 34.5 s, before the next turn at 36 s (4 plus 32);
    // three more seconds pass it.
    for (int i = 0; i < 20 * 30; ++i) {
        Step(hatch, 0.05f);
    }
    EXPECT_EQ(Live(kMediumUfo), 5u);
    for (int i = 0; i < 20 * 3; ++i) {
        Step(hatch, 0.05f);
    }
    EXPECT_EQ(Live(kMediumUfo), 6u);
}

// --- the gun ----------------------------------------------------------------------------------

struct GunTest : MothershipTest {
    ClipGraphic* gunLook = nullptr;
    GameObject* gun = nullptr;
    GameObject* core = nullptr;

    // The clips are given before Register, and the gun's state is entered again so that it starts
    // with them.
    void SetUpGun(const Vector& robotAt) {
        Build(Vector(0.0f, 300.0f, 0.0f));
        gun = parts[0];
        core = parts[1];
        gunLook = GiveClips(gun, {{"Idle", 2.0f},
                                  {"Open", 1.0f},
                                  {"Charge", 1.0f},
                                  {"Shoot", 0.5f},
                                  {"Rest", 1.0f},
                                  {"Retract", 1.0f}});
        Register();
        Family().PlaceParts(base);
        kit.robot->position = robotAt;
        Family().m_inactive = false;
        // Entered again now that the gun has its clips.
        Unit(gun)->ChangeTo(STATE_MOTHERSHIP_BFG_ATTACK);
    }
    // Returns the first active clip in the map's order, or an empty string if none is active.
    std::string ActiveClip() {
        for (const auto& [name, clip] : gunLook->Clips().m_animations) {
            if (clip->m_active) {
                return name;
            }
        }
        return "";
    }
    // Runs the gun until the clip changes; returns the seconds it took.
    float RunPhase(float limit = 60.0f) {
        const std::string from = ActiveClip();
        float t = 0.0f;
        while (t < limit) {
            UpdateAnimations(gunLook->Clips(), kDt);
            Step(gun);
            t += kDt;
            if (ActiveClip() != from) {
                break;
            }
        }
        return t;
    }
};

// The robot sits at the gun's height 1000 away along z. The idle phase lasts 10 s, and after one
// full cycle the hatch rate has risen from 1 to 1.25 and the gun's power from 0.4 to 0.475.
TEST_F(GunTest, PhasesCycleWithTheirTimings) {
    SetUpGun(Vector(0.0f, 342.065f, 1000.0f));
    EXPECT_EQ(ActiveClip(), "Idle");
    // At half speed a clip of 1 s takes 2 s.
    const std::vector<std::pair<std::string, float>> expected = {
        {"Open", 10.0f}, {"Charge", 2.0f},  {"Shoot", 2.0f},
        {"Rest", 1.0f},  {"Retract", 5.0f}, {"Idle", 2.0f}};
    for (const auto& [next, seconds] : expected) {
        const float took = RunPhase();
        EXPECT_EQ(ActiveClip(), next);
        EXPECT_NEAR(took, seconds, 2.5f * kDt) << next;
    }
    EXPECT_FLOAT_EQ(Family().m_hatch_spawn_rate, 1.25f);
    EXPECT_NEAR(Family().m_bfg_power, 0.475f, 1e-6f);
}

TEST_F(GunTest, FirstShotPushesAWideningRingAndHurtsTheRobotNearby) {
    // 100 units beside the gun at its height.
    SetUpGun(Vector(100.0f, 342.065f, 0.0f));
    for (int phase = 0; phase < 3; ++phase) {
        RunPhase();
    }
    ASSERT_EQ(ActiveClip(), "Shoot");
    DeliverDelayed();
    const std::vector<RadialForce> pushes =
        kit.Payloads<RadialForce>(HANDLER_PHYSX_PROCESS, MSG_PHYSICS_RADIAL_FORCE);
    // Fifteen pushes widen by 14 each: 10 plus 14 times 14 gives 206 for the last.
    ASSERT_EQ(pushes.size(), 15u);
    EXPECT_NEAR(pushes.front().m_radius, 10.0f, 1e-3f);
    EXPECT_NEAR(pushes.back().m_radius, 206.0f, 1e-3f);
    EXPECT_NEAR(pushes.front().m_force, 160.0f, 1e-3f);
    EXPECT_NEAR(pushes[10].m_force, 480.0f, 1e-3f);
    EXPECT_NEAR(pushes.back().m_force, 352.0f, 1e-3f);
    EXPECT_EQ(pushes.front().m_mode, RadialForce::kMassImpulse);
    // The robot is 100 from the gun and takes 15 damage from the shot.
    EXPECT_FLOAT_EQ(pushes.front().m_center.y, 10.0f);
    ASSERT_EQ(links.damage.size(), 1u);
    EXPECT_NEAR(links.damage[0], 15.0f, 1e-3f);
    // The core hangs exposed below the gun.
    EXPECT_NEAR(core->position.y, gun->position.y - 165.0f, 1.0f);
}

// Six phases make one cycle; the rate is 1 plus 0.25 per cycle and holds at 3 from the eighth
// cycle on. Power reads 0.8 after ten cycles.
TEST_F(GunTest, HatchRateRisesByAQuarterPerCycleUpToThree) {
    SetUpGun(Vector(0.0f, 0.0f, 5000.0f));
    float lastPower = 0.0f;
    for (int cycle = 0; cycle < 10; ++cycle) {
        for (int phase = 0; phase < 6; ++phase) {
            RunPhase();
        }
        EXPECT_FLOAT_EQ(Family().m_hatch_spawn_rate, std::min(3.0f, 1.0f + 0.25f * (cycle + 1)))
            << cycle;
        lastPower = Family().m_bfg_power;
    }
    EXPECT_FLOAT_EQ(lastPower, 0.8f);
    // Beyond 250 units the blast does no harm.
    for (f32 d : links.damage) {
        EXPECT_EQ(d, 0.0f);
    }
}

TEST_F(GunTest, InactiveBossHoldsTheIdleCount) {
    SetUpGun(Vector(0.0f, 0.0f, 5000.0f));
    // Three hundred steps of kDt count 5 s of idling.
    for (int i = 0; i < 300; ++i) {
        Step(gun);
    }
    Family().m_inactive = true;
    // A hundred inactive seconds leave that count where it was.
    for (int i = 0; i < 6000; ++i) {
        Step(gun);
    }
    EXPECT_EQ(ActiveClip(), "Idle");
    Family().m_inactive = false;
    // 5 s stood; 5 more open the gun.
    const float took = RunPhase();
    EXPECT_EQ(ActiveClip(), "Open");
    EXPECT_NEAR(took, 5.0f, 2.5f * kDt);
}

// Two phases run the gun from Idle through Open to Charge. Sound 1 is marked persistent, grouped
// and played; it is stopped and released before sound 2 is set up the same way.
TEST_F(GunTest, HeldSoundIsPersistentAndReleasedBeforeTheNext) {
    SetUpGun(Vector(0.0f, 0.0f, 5000.0f));
    RunPhase();
    RunPhase();
    const std::vector<std::string> want = {"persistent 1", "group 1 1",    "play 1",    "stop 1",
                                           "release 1",    "persistent 2", "group 1 2", "play 2"};
    EXPECT_EQ(links.sounds.calls, want);
}

// --- the base and its death --------------------------------------------------------------------

TEST_F(MothershipTest, EntryComesInAtFullSpeedAndArrivesWithTheFourValues) {
    Build(Vector(0.0f, 400.0f, 200.0f));
    AIViewComponent* const unit = Unit(base);
    // The first update leaves the spawn state for the entry.
    unit->m_stateMachine->Update(kDt);
    ASSERT_TRUE(unit->InState(STATE_MOTHERSHIP_ENTRY));
    EXPECT_TRUE(Family().m_inactive);
    EXPECT_EQ(kit.Count(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_ENABLE_SHADOWS), 1u);
    EXPECT_FLOAT_EQ(Family().m_entry_start_z, 200.0f);
    // 0.1 s moves the base 30 along z, from 200 to 170.
    Step(base, 0.1f);
    EXPECT_NEAR(base->position.z, 170.0f, 1e-3f);
    int frames = 0;
    // The frame cap ends the loop if the entry never finishes.
    while (unit->InState(STATE_MOTHERSHIP_ENTRY) && frames < 10000) {
        Step(base);
        ++frames;
    }
    EXPECT_TRUE(unit->InState(STATE_MOTHERSHIP_ATTACK));
    EXPECT_FALSE(Family().m_inactive);
    EXPECT_LE(base->position.z, -800.0f);
    const std::vector<float> exposure =
        kit.Payloads<float>(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_SET_EXPOSURE_VALUE);
    ASSERT_FALSE(exposure.empty());
    EXPECT_FLOAT_EQ(exposure.back(), 2.0f);
    EXPECT_EQ(kit.Count(HANDLER_BUILDING_PROCESS, MSG_BUILDING_START_SPAWNING), 1u);
}

// As it comes the boss tells the buildings how high they may rise again: 20 below its middle,
// and below that by its box's vertical dimension (the half height the body is built with,
// scaled with the object) when it has a box.
TEST_F(MothershipTest, BuildingsRiseNoHigherThanUnderTheBossByItsBoxDimension) {
    // Example: 400 minus 20 gives 380 with no box; extents with a vertical 11 give 369, and 22
    // give 358.
    struct Case {
        const char* what;
        bool box;
        Vector extents;
        float cap;
    };
    const Case cases[] = {
        {"no box", false, Vector(), 380.0f},
        {"the base's own box", true, Vector(60.0f, 11.0f, 60.0f), 369.0f},
        {"a box scaled twice", true, Vector(120.0f, 22.0f, 120.0f), 358.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spawns a new base, and the newest cap is compared against the count seen
        // before its first update.
        base = kit.Spawn(kBase, Vector(0.0f, 400.0f, 200.0f));
        ASSERT_EQ(base->boundingBox, nullptr);
        if (c.box) {
            base->SetBoundingBox(new BoundingBox(c.extents));
        }
        const std::size_t before =
            kit.Payloads<float>(HANDLER_BUILDING_PROCESS, MSG_BUILDINGS_MAX_RESPAWN_HEIGHT).size();
        Unit(base)->m_stateMachine->Update(kDt);
        const std::vector<float> caps =
            kit.Payloads<float>(HANDLER_BUILDING_PROCESS, MSG_BUILDINGS_MAX_RESPAWN_HEIGHT);
        ASSERT_EQ(caps.size(), before + 1);
        EXPECT_FLOAT_EQ(caps.back(), c.cap);
    }
}

// One turn of 0.002 must match a single integration of that angle about the vertical axis from the
// identity.
TEST_F(MothershipTest, TurningIsAFixedStepPerFrame) {
    Build(Vector(0.0f, 400.0f, -900.0f));
    Register();
    Quaternion q;
    TurnMothership(*base, 0.002f);
    Quaternion::Integrate(q, Vector(0.0f, 1.0f, 0.0f), 0.002f);
    EXPECT_FLOAT_EQ(base->orientation.y, q.y);
    EXPECT_TRUE(base->orientationChanged);
}

struct DeathTest : MothershipTest {
    // Brings the base to its attack and then destroys the core.
    void Attack() {
        Build(Vector(0.0f, 400.0f, -900.0f));
        AIViewComponent* const unit = Unit(base);
        unit->m_stateMachine->Update(kDt);
        Step(base);
        ASSERT_TRUE(unit->InState(STATE_MOTHERSHIP_ATTACK));
        kit.level.DeleteObject(parts[1]);
        Step(base);
        ASSERT_TRUE(unit->InState(STATE_MOTHERSHIP_DIE));
    }
};

TEST_F(DeathTest, FirstStageEndsOnceEvenWithUnevenFrames) {
    Attack();
    // Alternating frames of 0.013 and 0.031 s must still end the first stage exactly once.
    const float frames[2] = {0.013f, 0.031f};
    for (int i = 0; Family().m_death_time < 5.0f; ++i) {
        Step(base, frames[i % 2]);
    }
    EXPECT_EQ(kit.Count(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE), 1u);
    DeliverDelayed();
    const std::vector<RadialForce> pushes =
        kit.Payloads<RadialForce>(HANDLER_PHYSX_PROCESS, MSG_PHYSICS_RADIAL_FORCE);
    ASSERT_EQ(pushes.size(), 5u);
    // The five pushes widen by 10 and strengthen by 65: 262.5 plus 65 times 4 gives 522.5.
    const float radii[5] = {50, 60, 70, 80, 90};
    const float forces[5] = {262.5f, 327.5f, 392.5f, 457.5f, 522.5f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(pushes[i].m_radius, radii[i], 1e-3f);
        EXPECT_NEAR(pushes[i].m_force, forces[i], 1e-3f);
        EXPECT_EQ(pushes[i].m_exclude_id, 0u);
    }
}

// At a steady rate the first stage's end comes on the stage's own last frame: its time is
// still within 4 s, and one more step passes it.
TEST_F(DeathTest, AtASteadyRateTheFirstStageEndsOnItsLastFrame) {
    Attack();
    float endedAt = -1.0f;
    while (Family().m_death_time < 5.0f) {
        Step(base, kDt);
        if (endedAt < 0.0f &&
            kit.Count(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE) > 0) {
            endedAt = Family().m_death_time;
        }
    }
    // Together the two checks place the end within one frame of 4 s, not a frame later.
    EXPECT_LE(endedAt, 4.0f);
    EXPECT_GT(endedAt + kDt, 4.0f);
    EXPECT_EQ(kit.Count(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE), 1u);
}

TEST_F(DeathTest, PartsGoInTurnAndTheBaseSinksToForty) {
    Attack();
    AIViewComponent* const gun = Unit(parts[0]);
    AIViewComponent* const turret = Unit(parts[2]);
    AIViewComponent* const hatch = Unit(parts[8]);
    // Parts are given 10000 health while the base dies.
    EXPECT_EQ(turret->m_health, 10000);
    float gunAt = -1.0f;
    float turretAt = -1.0f;
    float hatchAt = -1.0f;
    int frames = 0;
    while (base->position.y > 40.0f && frames < 60 * 120) {
        Step(base);
        ++frames;
        if (gunAt < 0.0f && gun->m_expired) {
            gunAt = Family().m_death_time;
        }
        if (turretAt < 0.0f && turret->m_expired) {
            turretAt = Family().m_death_time;
            EXPECT_GE(Family().m_explosion_radius, 178.0f);
        }
        if (hatchAt < 0.0f && hatch->m_expired) {
            hatchAt = Family().m_death_time;
            EXPECT_GE(Family().m_explosion_radius, 275.0f);
        }
    }
    EXPECT_LE(base->position.y, 40.0f);
    // The gun expires at 4 s, the turrets near 8.5 s with the blast radius at least 178, and the
    // hatches near 11.3 s with it at least 275.
    EXPECT_NEAR(gunAt, 4.0f, 2.0f * kDt);
    EXPECT_NEAR(turretAt, 8.5f, 0.1f);
    EXPECT_NEAR(hatchAt, 11.3f, 0.1f);
    // Down: every later frame only stops the shake and the blur.
    const std::size_t shakes =
        kit.Count(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_RANDOM_CAMERA_SHAKE);
    const float sunk = base->position.y;
    Step(base);
    Step(base);
    // Each of the two frames sends one shake, the last carrying 0, and the base no longer moves.
    EXPECT_EQ(kit.Count(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_RANDOM_CAMERA_SHAKE), shakes + 2);
    EXPECT_FLOAT_EQ(base->position.y, sunk);
    EXPECT_FLOAT_EQ(
        kit.Payloads<float>(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_RANDOM_CAMERA_SHAKE).back(),
        0.0f);
}

// Only the Idle and Open clips are given, so after 11 s the gun has opened and played one sound:
// three calls.
TEST_F(DeathTest, GunSoundThatEndedIsStoppedAndReleasedOnceAtDeath) {
    Build(Vector(0.0f, 400.0f, -900.0f));
    GameObject* const gun = parts[0];
    GiveClips(gun, {{"Idle", 2.0f}, {"Open", 1.0f}});
    Register();
    Family().m_inactive = false;
    Unit(gun)->ChangeTo(STATE_MOTHERSHIP_BFG_ATTACK);
    for (int i = 0; i < 11 * 60; ++i) {
        Step(gun);
    }
    ASSERT_EQ(links.sounds.calls.size(), 3u);
    // The death begins long after the open sound ended.
    Unit(base)->m_stateMachine->Update(kDt);
    Step(base);
    kit.level.DeleteObject(parts[1]);
    Step(base);
    ASSERT_TRUE(Unit(base)->InState(STATE_MOTHERSHIP_DIE));
    while (Family().m_death_time < 6.0f) {
        Step(base);
    }
    const std::vector<std::string>& calls = links.sounds.calls;
    // The ended sound must be released exactly once, and the gun must no longer hold it.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "release 1"), 1);
    EXPECT_EQ(Unit(gun)->m_soundInstance, nullptr);
}

// --- the whole fight ----------------------------------------------------------------------------

// The boss as a level runs it: the AI process updates every part, removes the dead and reports
// each removal to the game logic, from the entry over the city to the sunken base.
TEST_F(MothershipTest, AWholeFightFromEntryToTheSunkenBase) {
    // The robot waits on the ground under the place the boss stops at.
    kit.robot->position = Vector(0.0f, 0.0f, -800.0f);
    Build(Vector(0.0f, 200.0f, 300.0f));
    GameObject* const gun = parts[0];
    GameObject* const core = parts[1];
    ClipGraphic* const gunLook = GiveClips(gun, {{"Idle", 2.0f},
                                                 {"Open", 1.0f},
                                                 {"Charge", 1.0f},
                                                 {"Shoot", 0.5f},
                                                 {"Rest", 1.0f},
                                                 {"Retract", 1.0f}});
    Unit(gun)->ChangeTo(STATE_MOTHERSHIP_BFG_ATTACK);
    AIViewComponent* const boss = Unit(base);
    // The gun's clips run as the graphics process would run them, while the gun is there.
    const auto frame = [&] {
        if (Live(kGun) != 0) {
            UpdateAnimations(gunLook->Clips(), kDt);
        }
        kit.ai->Update(kDt);
    };

    int frames = 0;
    // The frame cap of 60 s ends the wait if the entry never ends.
    while (!boss->InState(STATE_MOTHERSHIP_ATTACK) && frames < 60 * 60) {
        frame();
        ++frames;
    }
    ASSERT_TRUE(boss->InState(STATE_MOTHERSHIP_ATTACK));
    EXPECT_LE(base->position.z, -800.0f);

    // Forty seconds of attack: every hatch has had its turn, the gun has fired.
    std::size_t mostSaucers = 0;
    for (int i = 0; i < 40 * 60; ++i) {
        frame();
        mostSaucers = std::max(mostSaucers, Live(kMediumUfo));
    }
    // Saucers peak at six, the limit a hatch waits on.
    EXPECT_EQ(mostSaucers, 6u);
    ASSERT_FALSE(links.damage.empty());
    EXPECT_GT(links.damage.front(), 0.0f);
    EXPECT_GT(links.pulses, 0);
    EXPECT_GT(Family().m_hatch_spawn_rate, 1.0f);
    // Before the core is hurt no part has been removed or reported.
    EXPECT_EQ(kit.Payloads<std::string>(HANDLER_GAME_LOGIC_PROCESS, MSG_AGENT_DIED).size(), 0u);

    // The core goes; the base dies in its stages and sinks.
    Unit(core)->TakeDamage(1000);
    frames = 0;
    while (base->position.y > 40.0f && frames < 60 * 120) {
        frame();
        ++frames;
    }
    EXPECT_TRUE(boss->InState(STATE_MOTHERSHIP_DIE));
    EXPECT_LE(base->position.y, 40.0f);
    for (int i = 0; i < 60; ++i) {
        frame();
    }

    const std::vector<std::string> died =
        kit.Payloads<std::string>(HANDLER_GAME_LOGIC_PROCESS, MSG_AGENT_DIED);
    const auto reported = [&died](const char* type) {
        return std::count(died.begin(), died.end(), std::string(type));
    };
    const struct {
        const char* type;
        long count;
    } removed[] = {{kBase, 0}, {kGun, 1}, {kCore, 1}, {kTurret, 6}, {kHatch, 12}};
    for (const auto& r : removed) {
        EXPECT_EQ(reported(r.type), r.count) << r.type;
        EXPECT_EQ(Live(r.type), r.type == kBase ? 1u : 0u) << r.type;
    }
}

// The boss's shared values belong to the level's AI process: a fight in one level leaves the
// next level's boss at the values of program start, and its links are its own.
TEST_F(MothershipTest, EachLevelsBossStartsFromItsOwnFamily) {
    Build(Vector(0.0f, 300.0f, 2000.0f));
    // One step runs the spawn state, which fills the parts list with the 20 children.
    Step(base);
    ASSERT_EQ(Family().m_parts.size(), 20u);
    Family().m_bfg_power = 0.8f;
    Family().m_hatch_spawn_rate = 3.0f;
    Family().m_death_time = 9.0f;

    // A new AI process starts its family at the values checked below and keeps its own links,
    // while the first family still holds the gun.
    AIViewProcess next(false);
    MothershipFamily& fresh = next.Mothership();
    EXPECT_TRUE(fresh.m_parts.empty());
    EXPECT_FALSE(fresh.m_inactive);
    EXPECT_FLOAT_EQ(fresh.m_bfg_power, 0.4f);
    EXPECT_FLOAT_EQ(fresh.m_hatch_spawn_rate, 1.0f);
    EXPECT_FLOAT_EQ(fresh.m_death_time, 0.0f);
    EXPECT_EQ(fresh.Part(kMothershipGunIndex), nullptr);
    EXPECT_NE(&fresh.Links(), &Family().Links());
    EXPECT_EQ(Family().Part(kMothershipGunIndex), parts[0]);
}

} // namespace
