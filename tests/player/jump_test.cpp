/*
 * Pins the robot's jump update: the take-off impulse, the foot jets, the ground pound and the
 * forces of its landing, falls, damping, and the take-off step sound. Each case forces jump state
 * through PlayerTestAccess and binds the fixture's keys with Press, Hold, Walk or Release. It then
 * runs one UpdateJump of 0.01 s with an identity turn. The recorded lifts, forces, effects, sounds
 * and animation show the outcome. Loops reset the fields each case depends on, because all cases
 * share one fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "player_test_access.h"
#include "robot_moves_fixture.h"

namespace {

using robot_moves::RobotMoves;

struct TakeOffCase {
    const char* name;
    Vector move;
    Vector velocity;
    float impulse;
};

// A key at speed 0.5 gives the higher 100; a key at speed 2, or no key at all, gives 80.
TEST_F(RobotMoves, TakeOffImpulseDependsOnKeysAndSpeed) {
    const TakeOffCase cases[] = {
        {"no key", Vector(0, 0, 0), Vector(0, 0, 0), 80.0f},
        {"key, standing", Vector(0, 0, -1), Vector(0.5f, 0, 0), 100.0f},
        {"key, running", Vector(0, 0, -1), Vector(0, 0, -2.0f), 80.0f},
    };
    for (const TakeOffCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded moves so Lifts().front() is this case's take-off.
        body->moves.clear();
        PlayerTestAccess::Jumping(*player) = 0;
        PlayerTestAccess::Airborne(*player) = 0;
        robot->velocity = c.velocity;
        Walk(c.move);
        Press(CONTROL_JUMP);
        // Copies the bound keys into the player so UpdateJump sees this frame's input.
        PlayerTestAccess::Input(*player) = controls.bound;
        player->UpdateJump(0.01f, Quaternion{});
        EXPECT_TRUE(PlayerTestAccess::Jumping(*player));
        ASSERT_FALSE(Lifts().empty());
        EXPECT_FLOAT_EQ(Lifts().front(), c.impulse);
        EXPECT_EQ(animation->GetCurrentAnimationName(), "Jump");
    }
}

TEST_F(RobotMoves, FootJetsLiftOnlyFromPowerThreeWithAFallingThrust) {
    for (const int power : {2, 3}) {
        SCOPED_TRACE(power);
        body->moves.clear();
        PlayerTestAccess::PowerLevel(*player) = power;
        PlayerTestAccess::Jumping(*player) = 1;
        PlayerTestAccess::Airborne(*player) = 1;
        // The jump time moves on by the 0.01 frame before the lift is worked out: (1 - 0.26) * 180
        // * 0.01 = 1.332.
        PlayerTestAccess::JumpTime(*player) = 0.25f;
        robot->velocity = Vector(0.0f, 10.0f, 0.0f);
        Hold(CONTROL_JUMP);
        PlayerTestAccess::Input(*player) = controls.bound;
        player->UpdateJump(0.01f, Quaternion{});
        // Power 2 gives no lift and keeps the jets hidden; power 3 lifts and shows them.
        const bool lifts = power >= 3;
        ASSERT_EQ(Lifts().size(), lifts ? 1u : 0u);
        if (lifts) {
            EXPECT_NEAR(Lifts().front(), (1.0f - 0.26f) * 180.0f * 0.01f, 1e-5f);
        }
        // The first two particle systems of each leg are its jets; a third is left alone.
        for (std::size_t i = 0; i < jets.size(); ++i) {
            const bool jet = i % 3 < 2;
            EXPECT_EQ(jets[i]->m_invisible, jet && !lifts ? 1 : 0) << i;
        }
    }
    // Letting go hides them.
    Release(CONTROL_JUMP);
    PlayerTestAccess::Input(*player) = controls.bound;
    player->UpdateJump(0.01f, Quaternion{});
    // Index 0 is the first leg's first jet and index 4 the second leg's second jet.
    EXPECT_EQ(jets[0]->m_invisible, 1);
    EXPECT_EQ(jets[4]->m_invisible, 1);
}

struct PoundCase {
    const char* name;
    float jumpTime;
    float sincePress;
    bool pounds;
};

// A jump time of 0.6 passes while 0.4 does not; a gap since the first press of 0.3 passes while
// 0.45 does not. Each pound adds one lift of -200.
TEST_F(RobotMoves, ASecondPressLateInTheJumpStartsTheGroundPound) {
    const PoundCase cases[] = {
        {"second press in time", 0.6f, 0.3f, true},
        {"too early in the jump", 0.4f, 0.3f, false},
        {"presses too far apart", 0.6f, 0.45f, false},
    };
    for (const PoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        body->moves.clear();
        PlayerTestAccess::GroundPound(*player) = 0;
        PlayerTestAccess::Jumping(*player) = 1;
        PlayerTestAccess::Airborne(*player) = 1;
        PlayerTestAccess::JumpTime(*player) = c.jumpTime;
        PlayerTestAccess::JumpPressTime(*player) = c.sincePress;
        robot->velocity = Vector(0.0f, 5.0f, 0.0f);
        Press(CONTROL_JUMP);
        PlayerTestAccess::Input(*player) = controls.bound;
        player->UpdateJump(0.01f, Quaternion{});
        EXPECT_EQ(PlayerTestAccess::GroundPound(*player), c.pounds ? 1 : 0);
        const auto lifts = Lifts();
        EXPECT_EQ(std::count(lifts.begin(), lifts.end(), -200.0f), c.pounds ? 1 : 0);
        // Past a jump time of 0.5 the press time is reset whether or not the pound starts, as the
        // presses-too-far-apart row shows.
        if (c.jumpTime > 0.5f) {
            EXPECT_FLOAT_EQ(PlayerTestAccess::JumpPressTime(*player), 0.0f);
        }
    }
}

TEST_F(RobotMoves, TheGroundPoundLandingShakesTheGroundWithElevenForces) {
    robot->position = Vector(10.0f, 20.0f, 30.0f);
    // Airborne is left clear, so this frame lands the pound; a press time of 0.5 is long enough
    // for the full shake.
    PlayerTestAccess::Jumping(*player) = 1;
    PlayerTestAccess::GroundPound(*player) = 1;
    PlayerTestAccess::JumpTime(*player) = 1.2f;
    PlayerTestAccess::JumpPressTime(*player) = 0.5f;
    player->UpdateJump(0.01f, Quaternion{});
    const auto forces = Forces();
    ASSERT_EQ(forces.size(), 11u);
    // Three centre forces of radius 40: 5 below the robot at 150 for 0.5 s, then level with it and
    // 10 below at 200 for 0.25 s.
    const struct {
        Vector centre;
        float radius, force, duration;
    } core[] = {{Vector(10, 15, 30), 40, 150, 0.5f},
                {Vector(10, 20, 30), 40, 200, 0.25f},
                {Vector(10, 10, 30), 40, 200, 0.25f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(forces[i].m_center, core[i].centre);
        EXPECT_FLOAT_EQ(forces[i].m_radius, core[i].radius);
        EXPECT_FLOAT_EQ(forces[i].m_force, core[i].force);
        EXPECT_FLOAT_EQ(forces[i].m_duration, core[i].duration);
    }
    // Eight impulses on a ring 20 out and 6 below, each of radius 60 and force 150.
    for (int i = 3; i < 11; ++i) {
        SCOPED_TRACE(i);
        const Vector offset = forces[i].m_center - robot->position;
        EXPECT_NEAR(std::hypot(offset.x, offset.z), 20.0f, 1e-3f);
        EXPECT_NEAR(offset.y, -6.0f, 1e-4f);
        EXPECT_FLOAT_EQ(forces[i].m_radius, 60.0f);
        EXPECT_FLOAT_EQ(forces[i].m_force, 150.0f);
        EXPECT_FLOAT_EQ(forces[i].m_duration, 0.25f);
        EXPECT_EQ(forces[i].m_mode, RadialForce::kImpulse);
    }
    // Eight different points of the ring.
    EXPECT_NEAR(forces[3].m_center.x - robot->position.x, 20.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(forces[5].m_center.z - robot->position.z), 20.0f, 1e-3f);
    EXPECT_EQ(Floats(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_MOTION_BLUR), std::vector<float>{1.0f});
    EXPECT_EQ(Effects(), std::vector<std::string>{"RobotGroundPoundDust"});
    EXPECT_FALSE(PlayerTestAccess::GroundPound(*player));
    EXPECT_FALSE(PlayerTestAccess::Jumping(*player));
    // The pound lands at half the ordinary Land speed: 0.25 against 0.5.
    EXPECT_FLOAT_EQ(animation->GetAnimationSpeed("Land"), 0.25f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Land");

    // The slow landing blocks the next take-off.
    Press(CONTROL_JUMP);
    PlayerTestAccess::Input(*player) = controls.bound;
    player->UpdateJump(0.01f, Quaternion{});
    EXPECT_FALSE(PlayerTestAccess::Jumping(*player));
}

// Only 0.05 s since the press, against 0.5 above, so there are no forces and no blur, only the
// ordinary dust.
TEST_F(RobotMoves, AGroundPoundLandingRightAfterThePressOnlyRaisesDust) {
    PlayerTestAccess::Jumping(*player) = 1;
    PlayerTestAccess::GroundPound(*player) = 1;
    PlayerTestAccess::JumpTime(*player) = 0.7f;
    PlayerTestAccess::JumpPressTime(*player) = 0.05f;
    player->UpdateJump(0.01f, Quaternion{});
    EXPECT_TRUE(Forces().empty());
    EXPECT_EQ(Effects(), std::vector<std::string>{"RobotLandingDust"});
    EXPECT_TRUE(Floats(HANDLER_GRAPHICS_PROCESS, MSG_GRAPHICS_MOTION_BLUR).empty());
}

TEST_F(RobotMoves, AnOrdinaryLandingPlaysTheFasterLandAndAllowsTheNextJump) {
    PlayerTestAccess::Jumping(*player) = 1;
    PlayerTestAccess::JumpTime(*player) = 0.9f;
    // A downward speed of 100 still makes an ordinary landing.
    PlayerTestAccess::LastVelocity(*player) = Vector(0.0f, -100.0f, 0.0f);
    player->UpdateJump(0.01f, Quaternion{});
    EXPECT_FALSE(PlayerTestAccess::Jumping(*player));
    EXPECT_TRUE(PlayerTestAccess::Idle(*player));
    EXPECT_FLOAT_EQ(animation->GetAnimationSpeed("Land"), 0.5f);
    // Landing clears the punch reset time.
    EXPECT_FLOAT_EQ(PlayerTestAccess::PunchResetTime(*player), 0.0f);
    EXPECT_EQ(Effects(), std::vector<std::string>{"RobotLandingDust"});
    Press(CONTROL_JUMP);
    PlayerTestAccess::Input(*player) = controls.bound;
    player->UpdateJump(0.01f, Quaternion{});
    EXPECT_TRUE(PlayerTestAccess::Jumping(*player));
}

struct FallCase {
    float height;
    bool falls;
};

TEST_F(RobotMoves, StepOffALedgeFallsOnlyFromAboveTenUnits) {
    // Air time 0.3 and a downward speed of 6 are the same in both rows; only the height, 9 or 11,
    // decides the fall.
    const FallCase cases[] = {{9.0f, false}, {11.0f, true}};
    for (const FallCase& c : cases) {
        SCOPED_TRACE(c.height);
        PlayerTestAccess::Falling(*player) = 0;
        PlayerTestAccess::Airborne(*player) = 1;
        PlayerTestAccess::AirTime(*player) = 0.3f;
        robot->position = Vector(0.0f, c.height, 0.0f);
        robot->velocity = Vector(0.0f, -6.0f, 0.0f);
        player->UpdateJump(0.01f, Quaternion{});
        EXPECT_EQ(PlayerTestAccess::Falling(*player), c.falls ? 1 : 0);
        EXPECT_EQ(animation->GetCurrentAnimationName() == "Fall", c.falls);
    }
    // Touching down ends the fall with a landing.
    PlayerTestAccess::Airborne(*player) = 0;
    // Clearing Airborne is the touch-down.
    player->UpdateJump(0.01f, Quaternion{});
    EXPECT_FALSE(PlayerTestAccess::Falling(*player));
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Land");
}

struct DampingCase {
    const char* name;
    u8 airborne, falling;
    float damping;
};

TEST_F(RobotMoves, DampingFollowsGroundAirAndFall) {
    const DampingCase cases[] = {
        {"ground", 0, 0, 4.0f}, {"air", 1, 0, 0.6f}, {"falling", 1, 1, 0.2f}};
    for (const DampingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerTestAccess::Airborne(*player) = c.airborne;
        PlayerTestAccess::Falling(*player) = c.falling;
        robot->position = Vector(0.0f, 5.0f, 0.0f);
        player->UpdateJump(0.01f, Quaternion{});
        EXPECT_FLOAT_EQ(body->GetDamping(), c.damping);
    }
}

struct StepSoundCase {
    const char* name;
    float walkFor;
    u8 idle;
    bool sound;
};

TEST_F(RobotMoves, TakeOffFromASteadyWalkPlaysAStep) {
    // A standing robot plays the step even while the walk fades in. Otherwise the step plays only
    // once the fade has finished.
    const StepSoundCase cases[] = {
        {"steady walk", 1.0f, 0, true},
        {"walk fading in", 0.0f, 0, false},
        {"standing", 0.0f, 1, true},
    };
    for (const StepSoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Track 0 stands in the idle pose, then the walk fades in over 0.5 s.
        AnimationTrack& track = animation->m_tracks[0];
        track.m_previous.clear();
        track.m_elapsed.clear();
        track.m_durations.clear();
        track.m_transitioning = false;
        track.m_name = "Idle";
        animation->PlayAnimation(0, "Walk", 0.5f);
        animation->Update(0.01f);
        if (c.walkFor > 0.0f) {
            // A further 1 s takes the walk well past its 0.5 s fade.
            animation->Update(c.walkFor);
        }
        sounds.played.clear();
        PlayerTestAccess::Jumping(*player) = 0;
        PlayerTestAccess::Airborne(*player) = 0;
        PlayerTestAccess::Idle(*player) = c.idle;
        PlayerTestAccess::WalkingForward(*player) = 1;
        Press(CONTROL_JUMP);
        PlayerTestAccess::Input(*player) = controls.bound;
        player->UpdateJump(0.01f, Quaternion{});
        ASSERT_TRUE(PlayerTestAccess::Jumping(*player));
        EXPECT_EQ(Steps(), c.sound ? 1 : 0);
        if (c.sound) {
            // The value recorded with the step sound is 1.
            EXPECT_FLOAT_EQ(sounds.played.front().second, 1.0f);
        }
        // Released so that the next case's Press counts as a new press.
        Release(CONTROL_JUMP);
    }
}

} // namespace
