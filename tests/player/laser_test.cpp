/*
 * Tests of the robot's laser on the Hand fixture. Each test sets player state through
 * PlayerTestAccess, drives the laser control one frame at a time with Fire, and then checks the
 * beams, the messages sent to the renderer and the AI, the radial forces, and the objects created
 * or deleted. The Laser fixture puts the head (parts[1]) at height 18 and aims the camera
 * horizontally down -z, so expected end points lie at negative z. The tests cover power zero,
 * charged and quick shots, random scatter, hit targets, the cooldown glow, and a thrown head as
 * the beam's source.
 */
#include <gtest/gtest.h>

#include "core/definition_component.h"
#include "core/math_functions.h"
#include "game/laser_beam_info.h"
#include "game/projectile.h"
#include "game/radial_force.h"
#include "hand_fixture.h"
#include "platform/system/crt_rand.h"
#include "player_test_access.h"

namespace {

using hand::Hand;

// Every test in this file starts from this pose, and the expected end points and push centres are
// worked out from the head position and aim set here.
class Laser : public Hand {
  protected:
    Laser() {
        parts[1]->position = Vector(0.0f, 18.0f, 0.0f);
        // Aim straight down -z.
        PlayerTestAccess::CameraEye(*player) = Vector(0.0f, 20.0f, 40.0f);
        // The eye (0,20,40) and the target (0,20,0) are at the same height, so the aim is exactly
        // along -z with no pitch.
        PlayerTestAccess::CameraTarget(*player) = Vector(0.0f, 20.0f, 0.0f);
    }

    // Sets only the laser control for this frame and then runs a single laser update of dt
    // seconds, 0.05 unless given, without touching other controls.
    void Fire(u8 action, float dt = 0.05f) {
        PlayerTestAccess::Input(*player).m_controls[CONTROL_LASER] = action;
        player->UpdateLaser(dt);
    }

    // Counts how many messages of this type the fake renderer has received since the fixture
    // began, or since the last record clear.
    int Count(u32 type) { return Hand::Count(renderer.received, type); }

    std::vector<RadialForce> Pushes() { return Forces(); }
};

// A press, a release, a second press and ten held frames cover both the quick path and the charged
// path; at power 0 neither may create an object or a beam.
TEST_F(Laser, AtPowerZeroNothingFires) {
    PlayerTestAccess::PowerLevel(*player) = 0;
    Fire(INPUT_PRESSED);
    Fire(INPUT_RELEASED);
    Fire(INPUT_PRESSED);
    for (int i = 0; i < 10; ++i) {
        Fire(INPUT_HELD);
    }
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(player->Laser().Beams().empty());
}

TEST_F(Laser, HoldingExactlyPoint4FiresTheChargedShotInThatFrame) {
    // The press frame's 0.1 s is not expected to count toward the hold: the two held frames add
    // 0.2 + 0.2 = 0.4, and the beam must appear only after the second one.
    Fire(INPUT_PRESSED, 0.1f);
    Fire(INPUT_HELD, 0.2f);
    EXPECT_TRUE(player->Laser().Beams().empty());
    Fire(INPUT_HELD, 0.2f);
    ASSERT_EQ(player->Laser().Beams().size(), 1u);
    EXPECT_EQ(player->Laser().Beams().front().charged, 1);
    EXPECT_EQ(PlayerTestAccess::LaserFiring(*player), 1);
    // Ends 400 ahead and 10 up.
    const GameObject* end = player->Laser().Beams().front().target;
    // A charged shot ends 400 ahead (z = -400) and 10 above the head (18 + 10 = 28), whatever is
    // in front of it.
    EXPECT_NEAR(end->position.z, -400.0f, 1e-3f);
    EXPECT_NEAR(end->position.y, 28.0f, 1e-3f);
    // The release afterwards fires nothing while the beam runs.
    Fire(INPUT_RELEASED);
    EXPECT_EQ(player->Laser().Beams().size(), 1u);
}

TEST_F(Laser, TheChargedShotSends21WeakeningPushesAlongTheBeam) {
    // A single held frame of 0.4 s is enough to reach the charged threshold.
    Fire(INPUT_HELD, 0.4f);
    ASSERT_EQ(player->Laser().Beams().size(), 1u);
    // The pushes wait out the clip's first 0.75 s and then sweep along within a second.
    root.Update(0.7f);
    EXPECT_TRUE(Pushes().empty());
    root.Update(0.1f);
    EXPECT_FALSE(Pushes().empty());
    for (int i = 0; i < 20; ++i) {
        root.Update(0.1f);
    }
    const std::vector<RadialForce> pushes = Pushes();
    ASSERT_EQ(pushes.size(), 21u);
    const u32 own = Body(robot)->GetId();
    // The beam's origin is the head position plus a fixed offset of 0.25 down and 0.75 forward.
    const Vector origin = parts[1]->position + Vector(0.0f, -0.25f, -0.75f);
    const Vector end = PlayerTestAccess::LaserEndPoints(*player).back().position;
    float s = 0.0f;
    for (const RadialForce& f : pushes) {
        // The weight stays 1 while s is up to 0.25 and then falls linearly; for example, the last
        // push at s = 1.0 has w = 0.25, so radius 18.75 and force 62.5.
        const float w = std::min(1.25f - s, 1.0f);
        EXPECT_NEAR(f.m_radius, 75.0f * w, 1e-3f);
        EXPECT_NEAR(f.m_force, 250.0f * w, 1e-3f);
        // Every push excludes the robot's own body, so the beam never shoves the robot itself.
        EXPECT_EQ(f.m_exclude_id, own);
        // Push centres are spread evenly from origin (s = 0) to the end point (s = 1) in steps of
        // 0.05, which gives the 21 pushes.
        EXPECT_NEAR(f.m_center.z, end.z * s + origin.z * (1.0f - s), 1e-2f);
        s += 0.05f;
    }
}

// Each case turns on exactly one of the three states that force a held laser into a quick shot
// instead of a charged one.
struct QuickCase {
    const char* name;
    bool airborne;
    bool juggernaut;
    bool headOff;
};

class QuickInstead : public Laser, public ::testing::WithParamInterface<QuickCase> {};

TEST_P(QuickInstead, AChargedShotIsFiredQuick) {
    const QuickCase& c = GetParam();
    PlayerTestAccess::Airborne(*player) = c.airborne ? 1 : 0;
    PlayerTestAccess::Juggernaut(*player) = c.juggernaut ? 1 : 0;
    if (c.headOff) {
        // Thrown a second ago.
        PlayerTestAccess::HeadOffTime(*player) = 1.0f;
    }
    // The same 0.4 s hold that gives a charged shot in the fixture's default state.
    Fire(INPUT_HELD, 0.4f);
    ASSERT_EQ(player->Laser().Beams().size(), 1u);
    // Beside the beam being uncharged, LaserFiring stays 0 and exactly one creation message
    // reaches the renderer.
    EXPECT_EQ(player->Laser().Beams().front().charged, 0);
    EXPECT_EQ(PlayerTestAccess::LaserFiring(*player), 0);
    EXPECT_EQ(Count(MSG_GRAPHICS_LASER_BEAM_CREATION), 1);
}

INSTANTIATE_TEST_SUITE_P(Hand, QuickInstead,
                         ::testing::Values(QuickCase{"Airborne", true, false, false},
                                           QuickCase{"Juggernaut", false, true, false},
                                           QuickCase{"HeadOff", false, false, true}),
                         [](const ::testing::TestParamInfo<QuickCase>& info) {
                             // Test names come from the case's name field, for example
                             // Hand/QuickInstead.Airborne/0.
                             return std::string(info.param.name);
                         });

TEST_F(Laser, AQuickShotWithNothingInReachScattersAheadAndNeverBelowTheGround) {
    // A fixed seed makes the forty scattered shots repeat the same way on every run.
    crt::SeedRand(7);
    for (int shot = 0; shot < 40; ++shot) {
        // Low down, so the scatter often reaches below the ground.
        parts[1]->position = Vector(0.0f, shot % 2 == 0 ? 2.0f : 40.0f, 0.0f);
        Fire(INPUT_PRESSED);
        Fire(INPUT_RELEASED);
        ASSERT_FALSE(PlayerTestAccess::LaserEndPoints(*player).empty());
        const GameObject& end = PlayerTestAccess::LaserEndPoints(*player).back();
        const Vector from = parts[1]->position;
        const float ahead = from.z - end.position.z;
        // The distance is 60 to 79.8 along the aim, with up to 10 of depth scatter either way.
        EXPECT_GE(ahead, 60.0f - 9.8f);
        EXPECT_LE(ahead, 79.8f + 10.0f);
        EXPECT_GE(end.position.x, -30.0f);
        EXPECT_LE(end.position.x, 29.4f + 1e-4f);
        // At height 2 the height scatter of r*0.4 - 30 would often fall below zero, so this checks
        // the end point is clamped to the ground.
        EXPECT_GE(end.position.y, 0.0f);
        // An end object named "Empty" marks a shot that found no unit.
        EXPECT_EQ(end.name, "Empty");
    }
}

TEST_F(Laser, TheScatterDrawsDepthHeightSideThenDistance) {
    crt::SeedRand(3);
    // Draws the same four values the laser will draw, in the order the test name gives: depth,
    // height, side, then distance.
    const int r1 = crt::Rand() % 100;
    const int r2 = crt::Rand() % 100;
    const int r3 = crt::Rand() % 100;
    const int r4 = crt::Rand() % 100;
    // Reseeding makes the laser's own calls to Rand return r1 to r4 in that order.
    crt::SeedRand(3);
    // At height 100 the lowest possible end is 70, so the ground clamp never applies and the raw
    // formulas can be checked exactly.
    parts[1]->position = Vector(0.0f, 100.0f, 0.0f);
    Fire(INPUT_PRESSED);
    Fire(INPUT_RELEASED);
    const GameObject& end = PlayerTestAccess::LaserEndPoints(*player).back();
    EXPECT_NEAR(end.position.z, -(r4 * 0.2f + 60.0f) + (r1 * 0.2f - 10.0f), 1e-3f);
    EXPECT_NEAR(end.position.y, 100.0f + r2 * 0.4f - 30.0f, 1e-3f);
    EXPECT_NEAR(end.position.x, r3 * 0.6f - 30.0f, 1e-3f);
}

// type is the unit definition name, smoke says whether the AI message and both smoke effects are
// expected, and below is how far under the unit's position the beam must end.
struct TargetCase {
    const char* type;
    bool smoke;
    float below;
};

class FinishedOn : public Laser, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(FinishedOn, TheTargetIsToldAndHitWhereTheCaseSays) {
    const TargetCase& c = GetParam();
    GameObject* unit = Make(c.type);
    // The unit is 60 ahead and at height 50, in reach of a quick shot.
    unit->position = Vector(0.0f, 50.0f, -60.0f);
    units.insert(unit);
    laserUnit = unit;
    Fire(INPUT_PRESSED);
    Fire(INPUT_RELEASED);
    ASSERT_EQ(player->Laser().Beams().size(), 1u);
    const auto updates = Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_LASER_BEAM_UPDATE);
    ASSERT_FALSE(updates.empty());
    // The last update message's end height is 50 - below; for the mothership core that is 30.
    EXPECT_NEAR(updates.back()->Payload<LaserBeamInfo>()->m_end.y, 50.0f - c.below, 1e-4f);
    // Ten idle frames of 0.05 s give the quick beam time to finish.
    for (int i = 0; i < 10; ++i) {
        Fire(INPUT_UP);
    }
    EXPECT_TRUE(player->Laser().Beams().empty());
    EXPECT_EQ(Hand::Count(ai.received, MSG_LASER_OBJ), c.smoke ? 1 : 0);
    EXPECT_EQ(EffectCount("Firesmoke1"), c.smoke ? 1 : 0);
    EXPECT_EQ(EffectCount("Firesmoke2"), c.smoke ? 1 : 0);
    // Each finished beam sends exactly one deletion message and deletes exactly one object,
    // whatever the target was.
    EXPECT_EQ(Count(MSG_GRAPHICS_LASER_BEAM_DELETION), 1);
    EXPECT_EQ(deleted.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Hand, FinishedOn,
                         ::testing::Values(TargetCase{"AI-Ground-Citizen", false, 0.0f},
                                           TargetCase{"AI-Ground-Tank", true, 0.0f},
                                           TargetCase{"AI-Boss-Fly-MothershipBFGCore", true,
                                                      20.0f}));

TEST_F(Laser, TheCooldownLastsSixSecondsAndItsGlowMovesToThePulledHead) {
    Fire(INPUT_HELD, 0.4f);
    ASSERT_EQ(player->Laser().Beams().size(), 1u);
    // The clip ends: the beam is finished and the cooldown starts on the head.
    animation->m_animations["Laser"]->SetLooping(false);
    // The loop stops as soon as the beam is gone, with 2 s (40 frames of 0.05 s) as an upper
    // bound.
    for (int i = 0; i < 40 && !player->Laser().Beams().empty(); ++i) {
        animation->Update(0.05f);
        Fire(INPUT_UP);
    }
    ASSERT_TRUE(player->Laser().Beams().empty());
    EXPECT_EQ(PlayerTestAccess::LaserFiring(*player), 0);
    // 6.0 - 0.05 means one 0.05 s frame has already counted down after the cooldown started.
    EXPECT_NEAR(player->Laser().Cooldown(), 6.0f - 0.05f, 1e-4f);
    ASSERT_NE(parts[1]->GetComponent(ComponentType::ParticleSystem), nullptr);
    // No shot during the cooldown.
    Fire(INPUT_PRESSED);
    Fire(INPUT_RELEASED);
    EXPECT_TRUE(player->Laser().Beams().empty());

    // Pulling the head off takes the glow along.
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    ASSERT_NE(player->Head().Loose(), nullptr);
    EXPECT_EQ(parts[1]->GetComponent(ComponentType::ParticleSystem), nullptr);
    auto* glow = dynamic_cast<ParticleSystemCPU*>(
        player->Head().Loose()->GetComponent(ComponentType::ParticleSystem));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->m_settings.m_system_name, "LaserCooldown");
    // The glow's life is in milliseconds and matches the remaining cooldown, so it fades when the
    // cooldown ends.
    EXPECT_NEAR(glow->m_settings.m_system_life, player->Laser().Cooldown() * 1000.0f, 1e-2f);
}

// The head as a projectile: it keeps the handle the robot gives it, as the projectile process
// does, which clears it when it blows the head up.
class FlyingHead : public DefinitionComponent, public Projectile {
  public:
    // Registers under the same name as the robot's head definition.
    FlyingHead() : DefinitionComponent("FakeRobotHead") {}
    void SetFired() override {}
    // Keeps the robot's handle so the test can later clear it from the outside.
    void Track(const ObjectHandle& handle) override { tracked = handle; }

    ObjectHandle tracked;
};

TEST_F(Laser, TheThrownHeadFiresTheBeamUntilTheProjectilesLetItGo) {
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    GameObject* head = player->Head().Loose();
    ASSERT_NE(head, nullptr);
    FlyingHead flying;
    // The component lives on the stack, so it must be detached before the test's scope ends.
    head->AddComponent(ComponentType::Bullet, &flying);
    // Handed back before the component goes, however the test ends.
    struct HandBack {
        GameObject* head;
        FlyingHead* flying;
        ~HandBack() { head->RemoveComponent(flying, false); }
    } handBack{head, &flying};
    // Arm state and timer are set directly so that a single grab frame throws the head; afterwards
    // the head must still be the loose head.
    PlayerTestAccess::ArmState(*player) = 3;
    PlayerTestAccess::ArmTimer(*player) = 0.3f;
    Grab(INPUT_UP, 0.05f);
    // Flying: the head is still the robot's laser's source.
    ASSERT_EQ(player->Head().Loose(), head);
    head->position = Vector(30.0f, 40.0f, -50.0f);
    Fire(INPUT_PRESSED);
    Fire(INPUT_RELEASED);
    ASSERT_EQ(player->Laser().Beams().size(), 1u);
    // The beam start from a loose head is the same forward offset, turned by the head's
    // orientation.
    const Vector fromHead =
        head->position + Math::RotateByQuaternion(Vector(0.0f, -0.25f, -0.75f), head->orientation);
    const auto first = Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_LASER_BEAM_UPDATE);
    ASSERT_FALSE(first.empty());
    EXPECT_NEAR(first.back()->Payload<LaserBeamInfo>()->m_start.x, fromHead.x, 1e-4f);
    EXPECT_NEAR(first.back()->Payload<LaserBeamInfo>()->m_start.y, fromHead.y, 1e-4f);

    // The projectile process blows the head up: the robot no longer reads it, and the beam
    // starts at the robot's own head.
    flying.tracked.Clear();
    EXPECT_EQ(player->Head().Loose(), nullptr);
    // Dropping earlier records makes the next lookup see only messages from the following frame.
    ClearRecords();
    Fire(INPUT_UP);
    const auto later = Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_LASER_BEAM_UPDATE);
    ASSERT_FALSE(later.empty());
    const Vector fromNeck =
        parts[1]->position +
        Math::RotateByQuaternion(Vector(0.0f, -0.25f, -0.75f), parts[1]->orientation);
    EXPECT_NEAR(later.back()->Payload<LaserBeamInfo>()->m_start.y, fromNeck.y, 1e-4f);
}

} // namespace
