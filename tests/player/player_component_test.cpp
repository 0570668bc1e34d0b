/*
 * Drives a player component through a level fixture and checks what it does: how it starts up,
 * dies and respawns, takes and shows damage, reads contacts and messages, formats money, and
 * steers its camera and mouse look. Each fixture class picks a level kind and skips the first
 * update before any test body runs. A test stages a moment of play through PlayerTestAccess, then
 * runs Frames, sends a message or calls a method directly. It then inspects the component and the
 * messages recorded per handler, which ClearRecords empties. Globals such as g_player_mode and
 * g_player_cutscene are shared state that tests set and restore by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/particle_system_info.h"
#include "core/math_functions.h"
#include "game/input_state.h"
#include "game/player_info.h"
#include "platform/system/crt_rand.h"
#include "player_level_fixture.h"
#include "player_test_access.h"

namespace {

using player_level::Level;
using player_level::LevelKind;

// Single-precision π, so the yaw and pitch expectations are computed in float, like the
// component's own f32 fields.
constexpr float kPi = std::numbers::pi_v<float>;

// Uses Level's default kind; the endless and tutorial fixtures below differ from it only in the
// kind they pass.
class Robot : public Level {
  protected:
    // Play starts with the robot in control; the first frame of a story level is the intro.
    Robot() { process->SkipFirstUpdate(); }
};

class EndlessRobot : public Level {
  protected:
    // The first flag gives the endless level, where the tests check that death never respawns and
    // the damage rate grows over time.
    EndlessRobot() : Level(LevelKind{true, false}) { process->SkipFirstUpdate(); }
};

class TutorialRobot : public Level {
  protected:
    // The second flag gives the tutorial, where the tests check that damage flashes but costs no
    // health.
    TutorialRobot() : Level(LevelKind{false, true}) { process->SkipFirstUpdate(); }
};

// --- initialisation and the frame ---

TEST_F(Robot, InitializeAnnouncesTheRobotFindsItsControllerAndForgetsHeldKeys) {
    // Each of these five handlers must get the announcement exactly once, carrying the component
    // itself as its value.
    for (const u32 handler :
         {HANDLER_AI_VIEW_PROCESS, HANDLER_BULLET_PROCESS, HANDLER_BUILDING_PROCESS,
          HANDLER_PHYSX_PROCESS, HANDLER_GAME_LOGIC_PROCESS}) {
        const auto announced = Received(handler, MSG_PLAYER_COMPONENT);
        ASSERT_EQ(announced.size(), 1u) << handler;
        EXPECT_EQ(announced[0]->ValueOr<Component*>(nullptr), player);
    }
    // Initialization must find the fixture's animation controller and set Idle to quarter speed.
    // It must also reset the controls source once, so keys held before play do not act on the
    // first frame.
    EXPECT_EQ(PlayerTestAccess::AnimationControllerOf(*player), animation);
    EXPECT_FLOAT_EQ(animation->GetAnimationSpeed("Idle"), 0.25f);
    EXPECT_EQ(controls.resets, 1);
    EXPECT_EQ(player->Link().PowerLevel(), 7);
    EXPECT_FLOAT_EQ(player->Vitals().Health(), 100.0f);
}

// Health of exactly 0 counts as dead, not only values below it; death sets g_player_mode to 1 and
// starts DeathTime at 0.
TEST_F(Robot, HealthAtExactlyZeroKillsTheRobot) {
    PlayerTestAccess::Health(*player) = 0.0f;
    Frames(1);
    EXPECT_TRUE(PlayerTestAccess::Dying(*player));
    EXPECT_EQ(g_player_mode, 1);
    EXPECT_FLOAT_EQ(PlayerTestAccess::DeathTime(*player), 0.0f);
}

TEST_F(Robot, WithDeathsSwitchedOffTheRobotNeverDies) {
    // After this message, zero health is left alone for three frames: the robot is not dying and
    // the mode stays 0.
    Send(MSG_DISABLE_DEALTH);
    PlayerTestAccess::Health(*player) = 0.0f;
    Frames(3);
    EXPECT_FALSE(PlayerTestAccess::Dying(*player));
    EXPECT_EQ(g_player_mode, 0);
}

TEST_F(Robot, AfterDeathTheRobotFadesOutAndRespawnsWithFiveHealthRefillingInThreeSeconds) {
    PlayerTestAccess::Health(*player) = 0.0f;
    Frames(1);
    ASSERT_TRUE(PlayerTestAccess::Dying(*player));
    // One second of hold, then "Die" plays at half speed.
    int frames = 0;
    // DeathTime stays at or above zero through the hold. The cap of 20 stops the loop if it never
    // turns negative, and about 10 frames are expected for the one second.
    while (PlayerTestAccess::DeathTime(*player) >= 0.0f && frames < 20) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 10, 1);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Die");
    EXPECT_FLOAT_EQ(animation->GetAnimationSpeed("Die"), 0.5f);
    EXPECT_EQ(g_player_mode, 0);
    // The clip lasts two seconds; then the picture fades out for one.
    frames = 0;
    // Waits for the fade-out request, expected about 20 frames after Die starts; g_player_mode is
    // already back at 0 while the clip plays.
    while (Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_FADE_OUT).empty() && frames < 40) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 20, 1);
    frames = 0;
    // Dying clears about 10 frames after the fade-out request, and the robot respawns at that
    // point.
    while (PlayerTestAccess::Dying(*player) && frames < 20) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 10, 1);
    ASSERT_FALSE(PlayerTestAccess::Dying(*player));
    // Respawn puts the robot at this fixed point with 5 health and a flash of 2, and regeneration
    // begins.
    EXPECT_EQ(robot->position, Vector(-50.0f, 75.0f, -55.0f));
    EXPECT_FLOAT_EQ(player->Vitals().Health(), 5.0f);
    EXPECT_FLOAT_EQ(player->Vitals().Flash(), 2.0f);
    EXPECT_TRUE(PlayerTestAccess::Regenerating(*player));
    // The fade-in is requested exactly once within two frames of the respawn.
    Frames(2);
    EXPECT_EQ(Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_FADE_IN).size(), 1u);
    // Thirty frames after respawn health is full again, matching three seconds of regeneration;
    // the flag drops one frame later.
    Frames(28);
    EXPECT_FLOAT_EQ(player->Vitals().Health(), 100.0f);
    Frames(1);
    EXPECT_FALSE(PlayerTestAccess::Regenerating(*player));
}

TEST_F(EndlessRobot, DeathInEndlessModeReportsTheExperienceEveryFrameAndNeverRespawns) {
    PlayerTestAccess::Experience(*player) = 12.5;
    PlayerTestAccess::Health(*player) = 0.0f;
    // Twelve frames cover the death frame, the one-second hold and the switch to Die.
    Frames(12);
    ASSERT_EQ(animation->GetCurrentAnimationName(), "Die");
    Frames(25);
    // ClearRecords forgets the messages from the first 37 frames. The 20 reports below must
    // therefore come one from each of the last 20 frames, each carrying the experience staged
    // above.
    ClearRecords();
    Frames(20);
    const auto reports = Received(HANDLER_UI_PROCESS, MSG_PLAYER_XP);
    EXPECT_EQ(reports.size(), 20u);
    EXPECT_DOUBLE_EQ(reports.front()->ValueOr<double>(0.0), 12.5);
    EXPECT_TRUE(PlayerTestAccess::Dying(*player));
    EXPECT_TRUE(Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_FADE_OUT).empty());
}

TEST_F(EndlessRobot, DamageTakenGrowsByOneEveryHundredAndFiftySeconds) {
    // 150 frames with 1.0f as the second argument; per the test name, the rate should grow from 1
    // to 2.
    Frames(150, 1.0f);
    EXPECT_NEAR(player->Vitals().DamageRate(), 2.0f, 1e-3f);
}

TEST_F(Robot, WithInputDisabledTheFrameRunsNothingNotEvenTheHealthReport) {
    // m_play of 0 turns the frame off entirely: zero health goes undetected, and neither the
    // health report nor the camera feed is sent.
    controls.bound.m_play = 0;
    PlayerTestAccess::Health(*player) = 0.0f;
    Frames(2);
    EXPECT_TRUE(Received(HANDLER_UI_PROCESS, MSG_PLAYER_HEALTH).empty());
    EXPECT_TRUE(Received(HANDLER_GRAPHICS_PROCESS, MSG_PLAYER_CAMERA).empty());
    EXPECT_FALSE(PlayerTestAccess::Dying(*player));
}

TEST_F(Robot, EachFrameReportsTheHealthShare) {
    // Health is reported as a share of the 100 maximum, so 40 becomes 0.4.
    PlayerTestAccess::Health(*player) = 40.0f;
    Frames(1);
    const auto reports = Received(HANDLER_UI_PROCESS, MSG_PLAYER_HEALTH);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0]->ValueOr<float>(0.0f), 0.4f);
}

TEST_F(Robot, PunchPressedTwiceStartsTheRightThenTheLeftAndAThirdDoesNothing) {
    // The press stays set in controls.bound across all three frames. The first frame starts the
    // right punch and marks the arm punching. The left punch only starts once the test puts it at
    // rest, and a third press with both punches in release changes neither.
    controls.bound.m_controls[CONTROL_PUNCH] = INPUT_PRESSED;
    Frames(1);
    EXPECT_EQ(player->Link().ArmState(), PlayerComponent::kArmPunching);
    EXPECT_FALSE(PlayerTestAccess::LeftPunching(*player));
    PlayerTestAccess::LeftPunch(*player).phase = PunchState::kRest;
    Frames(1);
    EXPECT_TRUE(PlayerTestAccess::LeftPunching(*player));
    EXPECT_EQ(player->Punches().Left().phase, PunchState::kCharge);
    PlayerTestAccess::RightPunch(*player).phase = PunchState::kRelease;
    PlayerTestAccess::LeftPunch(*player).phase = PunchState::kRelease;
    Frames(1);
    EXPECT_EQ(player->Punches().Right().phase, PunchState::kRelease);
    EXPECT_EQ(player->Punches().Left().phase, PunchState::kRelease);
}

TEST_F(Robot, ARocketPunchNeedsPowerFiveAndTheLeftControlKey) {
    // Power 4 gives no rocket and 5 gives one; the arm is freed each round so the earlier punch
    // cannot block the next.
    for (const int level : {4, 5}) {
        SCOPED_TRACE(level);
        PlayerTestAccess::ArmState(*player) = PlayerComponent::kArmFree;
        PlayerTestAccess::PowerLevel(*player) = level;
        controls.bound.m_controls[CONTROL_PUNCH] = INPUT_PRESSED;
        controls.bound.m_left_control = INPUT_HELD;
        Frames(1);
        EXPECT_EQ(player->Punches().Right().rocket, level >= 5 ? 1 : 0);
    }
}

TEST_F(Robot, ABaseWithoutAnAnimationControllerIsNotSteered) {
    // With no animation controller the frame does nothing: the punch press is ignored and no
    // health report goes out.
    PlayerTestAccess::AnimationControllerOf(*player) = nullptr;
    controls.bound.m_controls[CONTROL_PUNCH] = INPUT_PRESSED;
    Frames(1);
    EXPECT_EQ(player->Link().ArmState(), PlayerComponent::kArmFree);
    EXPECT_TRUE(Received(HANDLER_UI_PROCESS, MSG_PLAYER_HEALTH).empty());
}

TEST_F(Robot, AHoldFromASequenceStillsTheRobotAndHandsBackWhenItEnds) {
    // The win sequence enters the hold (mode 2) with Idle playing; after 60 frames the cutscene
    // flag and the mode are cleared and the arm is free.
    Send(MSG_CAMERA_PLAYER_WIN);
    Frames(1);
    EXPECT_EQ(g_player_mode, 2);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Idle");
    Frames(60);
    EXPECT_FALSE(g_player_cutscene);
    EXPECT_EQ(g_player_mode, 0);
    EXPECT_EQ(player->Link().ArmState(), PlayerComponent::kArmFree);
}

struct HoldEntryCase {
    // One hold entry: the arm state before the hold, and whether the hand should end up empty with
    // the arm free.
    i32 armState;
    bool letsGo;
};

// A hold stops the charged laser and puts out the parts' glow, and the hand lets go of what
// it grabs, holds or throws: a grab the hold cut short would leave its object hanging, held,
// once the hold hands the arm back free.
TEST_F(Robot, AHoldStopsTheLaserPutsTheGlowOutAndLetsGoOfWhatIsHeld) {
    // Arm states 2, 3 and 1 all expect the hand to let go. The mode is 0 while a case is staged
    // and 1 just before the frame, which must raise it to 2 and run the entry steps.
    for (const HoldEntryCase c : {HoldEntryCase{2, true}, {3, true}, {1, true}}) {
        SCOPED_TRACE(c.armState);
        g_player_mode = 0;
        GameObject* const box = Other("Crate");
        PlayerTestAccess::HeldObject(*player) = box;
        PlayerTestAccess::ArmState(*player) = c.armState;
        PlayerTestAccess::LaserFiring(*player) = 1;
        // Right-arm brightness of 3 and part 0 highlighted are what the entry must reset, to 1 and
        // off.
        PlayerTestAccess::PartBrightness(*player)[PlayerComponent::kRightArm] = 3.0f;
        PlayerTestAccess::PartHighlight(*player)[0] = 1;
        g_player_mode = 1;
        Frames(1);
        EXPECT_EQ(g_player_mode, 2);
        EXPECT_FALSE(player->Link().LaserFiring());
        EXPECT_FLOAT_EQ(player->Looks().Brightness(PlayerComponent::kRightArm), 1.0f);
        EXPECT_FALSE(player->Looks().Highlighted(0));
        EXPECT_EQ(player->Grab().Held(), c.letsGo ? nullptr : box);
        EXPECT_EQ(player->Link().ArmState(), c.letsGo ? PlayerComponent::kArmFree : c.armState);
    }
}

// --- damage ---

struct HitCase {
    // Expected result of one hit: the other object's type, whether it gets a Building component,
    // health afterwards from 100, the blur values sent, and the effect name or nullptr for none.
    const char* type;
    bool building;
    float health;
    std::vector<float> blurs;
    const char* effect;
};

TEST_F(Robot, HitsOnAPartHurtBlurAndSparkByTheKindOfTheOtherObject) {
    // Losses from 100 are: Rocket and Missile 2.25, LaserPulse and Bullet 0.75, LaserPulseSmall
    // and GateBlocker-West 0.375. A Building component gives the house dust with no loss, the gas
    // station blurs with no effect, and the tree sends nothing.
    const HitCase cases[] = {
        {"Rocket", false, 97.75f, {0.5f}, "Sparks"},
        {"Missile", false, 97.75f, {0.5f}, "Sparks"},
        {"LaserPulse", false, 99.25f, {0.5f}, "Sparks"},
        {"LaserPulseSmall", false, 99.625f, {0.5f}, "Sparks"},
        {"Bullet", false, 99.25f, {0.25f}, "Sparks"},
        {"BuildingHouse", true, 100.0f, {0.25f}, "dust_small"},
        {"BuildingGasStation", false, 100.0f, {0.5f}, nullptr},
        {"GateBlocker-West", false, 99.625f, {0.05f}, "ElectricSparks"},
        {"Tree", false, 100.0f, {}, nullptr},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.type);
        // Health, flash and the message record are reset so each case is judged alone.
        PlayerTestAccess::Health(*player) = 100.0f;
        PlayerTestAccess::HitFlash(*player) = 0.0f;
        ClearRecords();
        GameObject* other = Other(c.type);
        // building is destroyed at the end of each iteration, so it is taken off other again below
        // before then.
        DefinitionComponent building("Building");
        if (c.building) {
            other->AddComponent(ComponentType::Building, &building);
        }
        // The hit lands on parts[1], a part rather than the robot body; the effect must be placed
        // at this same contact point.
        Touch(parts[1].get(), other, Vector(1.0f, 2.0f, 3.0f));
        EXPECT_FLOAT_EQ(player->Vitals().Health(), c.health);
        std::vector<float> blurs;
        // Blur values are collected in order; -1 would show a blur message without a float value.
        for (const BaseMessage* m : Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_MOTION_BLUR)) {
            blurs.push_back(m->ValueOr<float>(-1.0f));
        }
        EXPECT_EQ(blurs, c.blurs);
        const auto effects = Received(HANDLER_GRAPHICS_PROCESS, MSG_CREATE_PARTICLE_SYSTEM);
        ASSERT_EQ(effects.size(), c.effect != nullptr ? 1u : 0u);
        if (c.effect != nullptr) {
            // The effect comes as a ParticleSystemInfo payload; a missing payload fails the case
            // before its fields are read.
            const auto* info = effects[0]->Payload<ParticleSystemInfo>();
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->name, c.effect);
            EXPECT_EQ(info->position, Vector(1.0f, 2.0f, 3.0f));
        }
        if (c.building) {
            other->RemoveComponent(&building, false);
        }
    }
}

TEST_F(Robot, TheEndOfATouchHurtsNothing) {
    // Collision::kNone marks the end of a contact, so even a rocket does no damage and sends no
    // blur.
    Touch(parts[0].get(), Other("Rocket"), Vector(0.0f, 0.0f, 0.0f), Collision::kNone);
    EXPECT_FLOAT_EQ(player->Vitals().Health(), 100.0f);
    EXPECT_TRUE(Received(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_MOTION_BLUR).empty());
}

TEST_F(Robot, TheHitFlashGrowsWithTheDamageRate) {
    struct Case {
        float rate;
        float amount;
        float flash;
    };
    // The flash does not depend on the amount. All cases fit flash = old/2 + (rate + 1)/8, so from
    // zero, rate 1 gives 0.25 and rate 8 gives 1.125.
    const Case cases[] = {{1.0f, 3.0f, 0.25f}, {1.0f, 1.0f, 0.25f}, {8.0f, 3.0f, 1.125f}};
    for (const Case& c : cases) {
        PlayerTestAccess::HitFlash(*player) = 0.0f;
        PlayerTestAccess::DamageRate(*player) = c.rate;
        player->TakeDamage(c.amount);
        EXPECT_FLOAT_EQ(player->Vitals().Flash(), c.flash);
    }
    // Half the old flash stays.
    PlayerTestAccess::DamageRate(*player) = 1.0f;
    // By the same fit: 1/2 + (1 + 1)/8 = 0.75.
    PlayerTestAccess::HitFlash(*player) = 1.0f;
    player->TakeDamage(1.0f);
    EXPECT_FLOAT_EQ(player->Vitals().Flash(), 0.75f);
    // Damage also highlights every part.
    for (u32 k = 0; k < PlayerComponent::kPartCount; ++k) {
        EXPECT_EQ(PlayerTestAccess::PartHighlight(*player)[k], 1);
    }
}

TEST_F(Robot, EachGuardKeepsHealthAndFlash) {
    struct Guard {
        const char* name;
        void (*set)(PlayerComponent&);
    };
    // Each guard alone must block both the health loss and the flash.
    const Guard guards[] = {
        {"invulnerable", [](PlayerComponent&) { g_player_invulnerable = true; }},
        {"cutscene", [](PlayerComponent&) { g_player_cutscene = true; }},
        {"regenerating", [](PlayerComponent& p) { PlayerTestAccess::Regenerating(p) = 1; }},
        {"hold", [](PlayerComponent&) { g_player_mode = 2; }},
    };
    for (const Guard& guard : guards) {
        SCOPED_TRACE(guard.name);
        guard.set(*player);
        player->TakeDamage(3.0f);
        EXPECT_FLOAT_EQ(player->Vitals().Health(), 100.0f);
        EXPECT_FLOAT_EQ(player->Vitals().Flash(), 0.0f);
        // The guards are globals or component state, so each is cleared after its case; otherwise
        // it would mask the next guard.
        g_player_invulnerable = false;
        g_player_cutscene = false;
        g_player_mode = 0;
        PlayerTestAccess::Regenerating(*player) = 0;
    }
}

TEST_F(TutorialRobot, TheTutorialFlashesWithoutLoss) {
    // Tutorial damage keeps health at 100 but still flashes by the rate-1 amount of 0.25.
    player->TakeDamage(3.0f);
    EXPECT_FLOAT_EQ(player->Vitals().Health(), 100.0f);
    EXPECT_FLOAT_EQ(player->Vitals().Flash(), 0.25f);
}

TEST_F(Robot, TheFlashBlinksThePartsEveryOtherFrameAndSparesAChargingArm) {
    // With a flash of 1, the first frame lights every part to 1.8 except the charging right arm,
    // which keeps its 3. The next frame turns the highlight off and brightness back to 1.
    PlayerTestAccess::HitFlash(*player) = 1.0f;
    PlayerTestAccess::RightPunch(*player).phase = PunchState::kCharge;
    PlayerTestAccess::PartBrightness(*player)[PlayerComponent::kRightArm] = 3.0f;
    Frames(1);
    EXPECT_EQ(PlayerTestAccess::PartHighlight(*player)[0], 1);
    EXPECT_FLOAT_EQ(PlayerTestAccess::PartBrightness(*player)[0], 1.8f);
    EXPECT_FLOAT_EQ(PlayerTestAccess::PartBrightness(*player)[PlayerComponent::kRightArm], 3.0f);
    Frames(1);
    EXPECT_EQ(PlayerTestAccess::PartHighlight(*player)[0], 0);
    EXPECT_FLOAT_EQ(PlayerTestAccess::PartBrightness(*player)[0], 1.0f);
}

// --- messages ---

TEST_F(Robot, GroundCountsFromFivePointNineBelowTheRobot) {
    // A contact counts as ground only at 5.9 or more below; 5.8 leaves both flags as they were.
    PlayerTestAccess::Airborne(*player) = 1;
    PlayerTestAccess::Touching(*player) = 0;
    Touch(robot, Other("InvisiblePlane"), Vector(0.0f, -5.8f, 0.0f));
    EXPECT_EQ(PlayerTestAccess::Airborne(*player), 1);
    EXPECT_EQ(PlayerTestAccess::Touching(*player), 0);
    Touch(robot, Other("InvisiblePlane"), Vector(0.0f, -5.9f, 0.0f));
    EXPECT_EQ(PlayerTestAccess::Airborne(*player), 0);
    EXPECT_EQ(PlayerTestAccess::Touching(*player), 1);
}

TEST_F(Robot, AStepWithoutContactLeavesTheRobotAirborneUnlessItRestsOnTheGround) {
    // Moving up or down, or already in the air: airborne. Resting on the ground (no new
    // contact is reported for it): still on the ground.
    const struct {
        float verticalSpeed;
        u8 airborneBefore;
        u8 airborne;
    } cases[] = {{-3.0f, 0, 1}, {2.0f, 0, 1}, {0.0f, 0, 0}, {0.0f, 1, 1}};
    // Each case sends a physics step with no contact at a given vertical speed, then runs a frame;
    // the frame must also clear PhysicsStepped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verticalSpeed);
        PlayerTestAccess::Airborne(*player) = c.airborneBefore;
        robot->velocity = Vector(0.0f, c.verticalSpeed, 0.0f);
        BaseMessage stepped(MSG_PHYSICS_UPDATE);
        root.SendMessage(&stepped, robot->id, HANDLER_PHYSX_PROCESS);
        // Touching is cleared after the step so that no earlier contact counts.
        PlayerTestAccess::Touching(*player) = 0;
        Frames(1);
        EXPECT_EQ(PlayerTestAccess::Airborne(*player), c.airborne);
        EXPECT_EQ(PlayerTestAccess::PhysicsStepped(*player), 0);
    }
}

TEST_F(Robot, TheFenceHurtsOnceInTenReports) {
    GameObject* fence = Other("CoilGateBlocker");
    // Seeding 7 and drawing 200 values predicts which touches hurt: those whose draw is divisible
    // by 10. Reseeding makes the component's draws repeat that sequence, provided each touch draws
    // once and nothing else draws in between.
    crt::SeedRand(7);
    int expected = 0;
    for (int i = 0; i < 200; ++i) {
        expected += crt::Rand() % 10 == 0 ? 1 : 0;
    }
    crt::SeedRand(7);
    for (int i = 0; i < 200; ++i) {
        Touch(robot, fence, Vector(0.0f, 0.0f, 0.0f));
    }
    // Makes sure the seed yields some hurts, so the counts below are not trivially zero; each hurt
    // costs 0.375 and creates one effect.
    EXPECT_GT(expected, 5);
    EXPECT_EQ(Received(HANDLER_GRAPHICS_PROCESS, MSG_CREATE_PARTICLE_SYSTEM).size(),
              static_cast<std::size_t>(expected));
    EXPECT_FLOAT_EQ(player->Vitals().Health(), 100.0f - 0.375f * static_cast<float>(expected));
}

TEST_F(Robot, DuringASequenceContactsAreIgnoredButRepliesAreKept) {
    // During the boss arrival, a ground contact does not set Touching, but replies from the level
    // and bullet handlers are still stored; the XP message is dropped, so experience stays 0.
    Send(MSG_CAMERA_BOSS_ARRIVE);
    robot->position = Vector(0.0f, 10.0f, 0.0f);
    PlayerTestAccess::Touching(*player) = 0;
    Touch(robot, Other("InvisiblePlane"), Vector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(PlayerTestAccess::Touching(*player), 0);
    GameObject* head = Other("FakeRobotHead");
    Message<GameObject*> created(MSG_LEVEL_OBJECT_CREATED, head);
    root.SendMessage(&created, robot->id, HANDLER_LEVEL_STATE);
    EXPECT_EQ(PlayerTestAccess::ReplyObject(*player), head);
    Message<bool> valid(MSG_BULLET_VALID, true);
    root.SendMessage(&valid, robot->id, HANDLER_BULLET_PROCESS);
    EXPECT_EQ(PlayerTestAccess::ReplyValid(*player), 1);
    Message<double> xp(MSG_PLAYER_XP, 10.0);
    root.SendMessage(&xp, robot->id, HANDLER_PLAYER_PROCESS);
    EXPECT_DOUBLE_EQ(player->Experience(), 0.0);
}

TEST_F(Robot, ExperienceOfZeroSendsNoText) {
    // Zero experience sends no building count text to the UI.
    Message<double> xp(MSG_PLAYER_XP, 0.0);
    root.SendMessage(&xp, robot->id, HANDLER_PLAYER_PROCESS);
    EXPECT_TRUE(Received(HANDLER_UI_PROCESS, MSG_BUILDING_COUNT).empty());
}

TEST(MoneyText, GroupsThousandsAndRoundsToWholeCents) {
    // Cents are rounded before grouping, so 0.999 carries to $1.00 and 999999.999 carries into a
    // new thousands group.
    const std::pair<double, const char*> cases[] = {
        {1234567.891, "$1,234,567.89"},
        {1000.0, "$1,000.00"},
        {0.5, "$0.50"},
        {0.29, "$0.29"},
        {0.999, "$1.00"},
        {999999.999, "$1,000,000.00"},
        {1000000.05, "$1,000,000.05"},
        {12.0, "$12.00"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(PlayerComponent::MoneyText(value), text) << value;
    }
}

// --- camera and mouse ---

TEST_F(Robot, TheCameraOrbitsBehindTheRobotAndFeedsTheRendererAndTheListener) {
    // At (10, 0, 5) with no turn, the target is 19 above the robot, the eye is at z 47 (42
    // behind), and the listener sits at z 27.
    robot->position = Vector(10.0f, 0.0f, 5.0f);
    player->UpdateCamera(1.0f, Quaternion{});
    // Facing -z: the yaw goal is 0, the eye 42 behind the head.
    EXPECT_EQ(player->Camera().Target(), Vector(10.0f, 19.0f, 5.0f));
    EXPECT_NEAR(player->Camera().Eye().z, 47.0f, 1e-4f);
    const auto feeds = Received(HANDLER_GRAPHICS_PROCESS, MSG_PLAYER_CAMERA);
    ASSERT_EQ(feeds.size(), 1u);
    const auto* info = feeds[0]->Payload<PlayerInfo>();
    // The camera feed carries the same target and eye as the camera state, in a PlayerInfo
    // payload.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_target, player->Camera().Target());
    EXPECT_EQ(info->m_eye, player->Camera().Eye());
    const auto listener = Received(HANDLER_SOUND_PROCESS, MSG_SOUND_LISTENER_POSITION);
    ASSERT_EQ(listener.size(), 1u);
    EXPECT_NEAR(listener[0]->ValueOr<Vector>(Vector()).z, 27.0f, 1e-4f);
}

TEST_F(Robot, TheSideShiftDecaysAndFollowsTheStrafe) {
    struct Case {
        Vector move;
        float goalX;
    };
    // With no turn the right axis W is +x.
    const Case cases[] = {{Vector(1.0f, 0.0f, 0.0f), -4.0f},
                          {Vector(-1.0f, 0.0f, 0.0f), 4.0f},
                          {Vector(0.0f, 0.0f, -1.0f), 0.0f}};
    // Strafing +x pulls the offset to -4, -x pulls it to +4, and moving forward pulls it to 0; a
    // 0.5-second step must reach each goal from zero.
    for (const Case& c : cases) {
        PlayerTestAccess::CameraOffset(*player) = Vector(0.0f, 0.0f, 0.0f);
        PlayerTestAccess::Input(*player).m_movement = c.move;
        player->UpdateCamera(0.5f, Quaternion{});
        EXPECT_NEAR(player->Camera().Offset().x, c.goalX, 1e-5f);
    }
    // With no movement, an offset of 2 halves to 1 in a quarter second.
    PlayerTestAccess::Input(*player).m_movement = Vector(0.0f, 0.0f, 0.0f);
    PlayerTestAccess::CameraOffset(*player) = Vector(2.0f, 0.0f, 0.0f);
    player->UpdateCamera(0.25f, Quaternion{});
    EXPECT_FLOAT_EQ(player->Camera().Offset().x, 1.0f);
}

TEST_F(Robot, ALargeTurnStepLandsOnItsGoal) {
    // At 0.05 seconds the tests below see a step of 0.7 of the yaw gap, so 0.1 seconds would be
    // 1.4 of it. Both pitch and yaw must stop on their goals, 1 and 2π, instead of passing them.
    PlayerTestAccess::Pitch(*player) = 1.0f;
    PlayerTestAccess::Yaw(*player) = 4.0f;
    player->UpdateCamera(0.1f, Quaternion{});
    EXPECT_FLOAT_EQ(player->Camera().CameraPitch(), 1.0f);
    EXPECT_FLOAT_EQ(player->Camera().Yaw(), 2.0f * kPi);
}

TEST_F(Robot, AYawGapOfExactlyPiTakesTheDirectWay) {
    // Facing -z gives a goal of 2π; starting at π the gap is π.
    PlayerTestAccess::Yaw(*player) = kPi;
    // A gap of exactly π is not wrapped: the yaw steps up by 0.7π straight from π.
    player->UpdateCamera(0.05f, Quaternion{});
    EXPECT_NEAR(player->Camera().Yaw(), kPi + kPi * 0.7f, 1e-5f);
}

TEST_F(Robot, TheWrapStepEndsOnTheGoalUnlessItCrossesTheSeam) {
    // Goal 2π from 0.5: the short way runs down through 0.
    PlayerTestAccess::Yaw(*player) = 0.5f;
    player->UpdateCamera(0.05f, Quaternion{});
    // 0.5 + (0 - 0.5) · 0.7 = 0.15 does not cross the seam and ends on the goal.
    EXPECT_FLOAT_EQ(player->Camera().Yaw(), 2.0f * kPi);
    // Facing +x: goal 3π/2 from 0.2, the step crosses the seam and keeps the wrapped value.
    Quaternion turn;
    // y = sin(π/4), w = cos(π/4) is a quarter turn about y.
    turn.y = std::sin(kPi / 4.0f);
    turn.w = std::cos(kPi / 4.0f);
    const float goal = 1.5f * kPi;
    PlayerTestAccess::Yaw(*player) = 0.2f;
    player->UpdateCamera(0.05f, turn);
    // The goal is moved down by 2π to -π/2 and stepped toward from 0.2, giving 0.2 - 1.77·0.7 ≈
    // -1.04. That is then raised by 2π to about 5.24.
    const float expected = 0.2f + ((goal - 2.0f * kPi) - 0.2f) * 0.7f + 2.0f * kPi;
    EXPECT_NEAR(player->Camera().Yaw(), expected, 1e-4f);
}

TEST_F(Robot, TheFirstMouseCallNeverTurns) {
    // The first call sees the mouse at 100 but neither turns the robot nor marks its orientation
    // changed.
    controls.bound.m_mouse_x = 100.0f;
    Quaternion heading;
    player->UpdateMouseLook(heading);
    EXPECT_EQ(robot->orientation.y, 0.0f);
    EXPECT_FALSE(robot->orientationChanged);
}

TEST_F(Robot, AHundredSidewaysTurnsByMinusPointFourTwoFive) {
    Quaternion heading;
    // A first call before the mouse moves, so the next call turns: 100 across gives -0.425 radians
    // about y, 0.00425 per unit.
    player->UpdateMouseLook(heading);
    controls.bound.m_mouse_x = 100.0f;
    player->UpdateMouseLook(heading);
    Quaternion expected;
    // The reference rotation is built with Integrate so that only y and w need comparing.
    expected.Integrate(Vector(0.0f, 1.0f, 0.0f), -0.425f);
    EXPECT_NEAR(robot->orientation.y, expected.y, 1e-6f);
    EXPECT_NEAR(robot->orientation.w, expected.w, 1e-6f);
    EXPECT_TRUE(robot->orientationChanged);
}

TEST_F(Robot, ThePitchStopsAtAFifthOfPiFromEitherPole) {
    Quaternion heading;
    // A mouse y of 1000 overshoots the range: positive y drives the pitch down to 0.2π, and
    // negative y drives it up to 0.8π.
    player->UpdateMouseLook(heading);
    controls.bound.m_mouse_y = 1000.0f;
    player->UpdateMouseLook(heading);
    EXPECT_FLOAT_EQ(player->Camera().Pitch(), 0.2f * kPi);
    controls.bound.m_mouse_y = -1000.0f;
    player->UpdateMouseLook(heading);
    EXPECT_FLOAT_EQ(player->Camera().Pitch(), 0.8f * kPi);
}

TEST_F(Robot, NoTurnWhileDeadOrHeldButThePitchFollowsSlowly) {
    Quaternion heading;
    player->UpdateMouseLook(heading);
    controls.bound.m_mouse_x = 100.0f;
    controls.bound.m_mouse_y = 10.0f;
    // Dying blocks the turn, and so does the hold (mode 2). In the hold the pitch still moves by
    // π·0.075·0.005·10, about 0.0118, downward.
    PlayerTestAccess::Dying(*player) = 1;
    player->UpdateMouseLook(heading);
    EXPECT_FALSE(robot->orientationChanged);
    PlayerTestAccess::Dying(*player) = 0;
    g_player_mode = 2;
    const float before = player->Camera().Pitch();
    player->UpdateMouseLook(heading);
    EXPECT_FALSE(robot->orientationChanged);
    EXPECT_NEAR(player->Camera().Pitch(), before - kPi * 0.075f * 0.005f * 10.0f, 1e-6f);
}

} // namespace
