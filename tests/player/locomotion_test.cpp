/*
 * Tests of the robot's movement on the RobotMoves fixture, where Walk sets the move direction,
 * Press, Hold and Release set controls, Frames runs whole updates, and the fake body records every
 * push in moves. They cover when the charge starts and ends and its thrust curve, the forward and
 * sideways pushes in each ground or air state, the limit on long frames, clip choice and pacing,
 * footsteps, and the upper-body twist. Each locomotion update appends a forward push followed by a
 * sideways push, and ForwardShare relies on that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "player_test_access.h"
#include "robot_moves_fixture.h"

namespace {

using robot_moves::RobotMoves;

// Used for the expected twist angles.
constexpr float kPi = std::numbers::pi_v<float>;
// Walking thrust per second on the ground.
constexpr float kWalkPush = 3.0f * 90.0f * 1.75f;

// The forward push of the last frame, per second, as a share of walking thrust.
float ForwardShare(const std::vector<Vector>& moves, float dt) {
    // The second-to-last entry is the last frame's forward push, because each update appends
    // forward first and sideways second.
    const Vector& forward = moves[moves.size() - 2];
    // Forward is -z. For example, a ground walk push of -4.725 over 0.01 s gives 4.725 / 0.01 /
    // 472.5 = 1.0.
    return -forward.z / dt / kWalkPush;
}

// power is the power level, tapGap the time since the last forward tap, forward and charge the
// inputs given, and starts the expected outcome.
struct ChargeCase {
    int power;
    float tapGap;
    bool forward;
    bool charge;
    bool starts;
};

TEST_F(RobotMoves, TheChargeStartsOnADoubleTapOrTheChargeControlFromPowerFour) {
    // Power 3 never starts a charge; at power 4 a double tap 0.39 s after the last starts it and
    // 0.41 s does not, and the charge control starts it on its own.
    const ChargeCase cases[] = {
        {4, 0.30f, true, false, true}, {3, 0.30f, true, false, false},
        {4, 0.39f, true, false, true}, {4, 0.41f, true, false, false},
        {4, 1.00f, false, true, true}, {3, 1.00f, false, true, false},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " gap " << c.tapGap);
        // All cases share one fixture, so the charge state is reset before each one.
        PlayerTestAccess::Juggernaut(*player) = 0;
        PlayerTestAccess::JuggernautTime(*player) = 0.0f;
        PlayerTestAccess::PowerLevel(*player) = c.power;
        PlayerTestAccess::ForwardTapTime(*player) = c.tapGap;
        // A neutral frame with no keys comes first, so each case's presses are fresh rather than
        // held over.
        Release(CONTROL_FORWARD);
        Release(CONTROL_CHARGE);
        Walk(Vector(0.0f, 0.0f, 0.0f));
        if (c.forward) {
            Press(CONTROL_FORWARD);
            Walk(Vector(0.0f, 0.0f, -1.0f));
        }
        if (c.charge) {
            Press(CONTROL_CHARGE);
        }
        Frames(1, 0.01f);
        EXPECT_EQ(PlayerTestAccess::Juggernaut(*player), c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(animation->GetCurrentAnimationName(), "Juggernaut");
        }
    }
}

TEST_F(RobotMoves, TheChargeRunsForwardWithoutKeysForSevenTenthsThenDipsAndRecovers) {
    PlayerTestAccess::PowerLevel(*player) = 4;
    Press(CONTROL_CHARGE);
    Frames(1, 0.01f);
    Release(CONTROL_CHARGE);
    ASSERT_TRUE(PlayerTestAccess::Juggernaut(*player));
    // During the charge the forward push is 1.8 times walking, with no movement keys held.
    EXPECT_NEAR(ForwardShare(body->moves, 0.01f), 1.8f, 1e-3f);
    // Two pushes ahead of the robot each frame.
    const auto forces = Forces();
    ASSERT_EQ(forces.size(), 2u);
    // The first push is 5 ahead of the robot with radius 20, and the second pushes with force 40.
    EXPECT_FLOAT_EQ(forces[0].m_center.z, -5.0f);
    EXPECT_FLOAT_EQ(forces[0].m_radius, 20.0f);
    EXPECT_FLOAT_EQ(forces[1].m_force, 40.0f);
    int frames = 1;
    while (PlayerTestAccess::Juggernaut(*player) && frames < 200) {
        Frames(1, 0.01f);
        ++frames;
    }
    // Counts 0.01 s frames until the charge ends; about 70 frames are expected.
    EXPECT_NEAR(frames * 0.01f, 0.7f, 0.015f);

    // The thrust after it: about 1.4 times walking, down to 0.4, then walking again.
    Walk(Vector(0.0f, 0.0f, -1.0f));
    Hold(CONTROL_FORWARD);
    Frames(1, 0.01f);
    EXPECT_NEAR(ForwardShare(body->moves, 0.01f), 1.4f, 0.05f);
    float lowest = 10.0f;
    for (int i = 0; i < 68; ++i) {
        Frames(1, 0.01f);
        lowest = std::min(lowest, ForwardShare(body->moves, 0.01f));
    }
    EXPECT_NEAR(lowest, 0.4f, 0.01f);
    // Runs until JuggernautTime reaches zero, and then one more frame, so the thrust is back at
    // plain walking.
    for (int i = 0; i < 10 && PlayerTestAccess::JuggernautTime(*player) > 0.0f; ++i) {
        Frames(1, 0.01f);
    }
    Frames(1, 0.01f);
    EXPECT_NEAR(ForwardShare(body->moves, 0.01f), 1.0f, 1e-3f);
}

TEST_F(RobotMoves, BackwardInputEndsTheCharge) {
    // Power 5 is also above the charge threshold.
    PlayerTestAccess::PowerLevel(*player) = 5;
    Press(CONTROL_CHARGE);
    Frames(1, 0.01f);
    ASSERT_TRUE(PlayerTestAccess::Juggernaut(*player));
    Release(CONTROL_CHARGE);
    Walk(Vector(0.0f, 0.0f, 1.0f));
    Frames(1, 0.01f);
    EXPECT_FALSE(PlayerTestAccess::Juggernaut(*player));
}

// move is the key direction, the three flags set the air state, and forward and side are the two
// push vectors expected from one 0.01 s update.
struct PushCase {
    const char* name;
    Vector move;
    u8 airborne, lightJump, falling;
    Vector forward, side;
};

TEST_F(RobotMoves, PushesFollowTheKeysAndTheAirState) {
    const float dt = 0.01f;
    // Ground thrust is 472.5 per second, so forward gives 4.725 per 0.01 s. Strafing is 0.9 of
    // that with the x sign flipped, a light jump uses 0.25*90*1.75, falling uses 0.4*90*1.75, and
    // other airborne frames use 3/6.5*90*1.75.
    const PushCase cases[] = {
        {"forward", Vector(0, 0, -1), 0, 0, 0, Vector(0, 0, -kWalkPush * dt), Vector(0, 0, 0)},
        {"backward", Vector(0, 0, 1), 0, 0, 0, Vector(0, 0, kWalkPush * dt), Vector(0, 0, 0)},
        {"strafe right", Vector(1, 0, 0), 0, 0, 0, Vector(0, 0, 0),
         Vector(-kWalkPush * 0.9f * dt, 0, 0)},
        {"light jump", Vector(0, 0, -1), 1, 1, 0, Vector(0, 0, -0.25f * 90 * 1.75f * dt),
         Vector(0, 0, 0)},
        {"falling", Vector(0, 0, -1), 1, 0, 1, Vector(0, 0, -0.4f * 90 * 1.75f * dt),
         Vector(0, 0, 0)},
        {"in the air", Vector(0, 0, -1), 1, 0, 0, Vector(0, 0, -3.0f / 6.5f * 90 * 1.75f * dt),
         Vector(0, 0, 0)},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        body->moves.clear();
        Walk(c.move);
        PlayerTestAccess::Airborne(*player) = c.airborne;
        PlayerTestAccess::LightJump(*player) = c.lightJump;
        PlayerTestAccess::Falling(*player) = c.falling;
        PlayerTestAccess::Jumping(*player) = 0;
        // Copies the fixture's bound controls straight into the player's input, because
        // UpdateLocomotion is called directly here without the usual frame.
        PlayerTestAccess::Input(*player) = controls.bound;
        Vector move;
        player->UpdateLocomotion(move, dt, Quaternion{});
        ASSERT_EQ(body->moves.size(), 2u);
        for (int axis = 0; axis < 3; ++axis) {
            // Compares x, y and z in turn by indexing from the x member.
            EXPECT_NEAR((&body->moves[0].x)[axis], (&c.forward.x)[axis], 1e-3f);
            EXPECT_NEAR((&body->moves[1].x)[axis], (&c.side.x)[axis], 1e-3f);
        }
    }
}

// A frame longer than the physics simulates in one go pushes only for the span it does: the
// whole second's push in a third of a second sent the robot through buildings.
TEST_F(RobotMoves, ALongFramePushesForNoMoreThanTheSimulatedSpan) {
    // With dt = 1.0 the push must be only kLongestFrame's worth, not a whole second's.
    for (const float dt : {0.1f, PhysXComponent::kLongestFrame, 1.0f}) {
        SCOPED_TRACE(dt);
        body->moves.clear();
        Walk(Vector(0, 0, -1));
        PlayerTestAccess::Input(*player) = controls.bound;
        Vector move;
        player->UpdateLocomotion(move, dt, Quaternion{});
        ASSERT_EQ(body->moves.size(), 2u);
        EXPECT_NEAR(body->moves[0].z, -kWalkPush * std::min(dt, PhysXComponent::kLongestFrame),
                    1e-3f);
    }
}

TEST_F(RobotMoves, ABaseWithoutABodyStillChoosesItsClips) {
    // The body is removed so no pushes are recorded, and it is added back at the end for the
    // fixture's teardown.
    robot->RemoveComponent(body, false);
    Walk(Vector(0.0f, 0.0f, -1.0f));
    Frames(2, 0.01f);
    EXPECT_TRUE(body->moves.empty());
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Walk");
    robot->AddComponent(ComponentType::Physics, body);
}

TEST_F(RobotMoves, WalkClipsArePacedByTheThrust) {
    Walk(Vector(0.0f, 0.0f, -1.0f));
    Frames(1, 0.01f);
    // Both walk clip speeds scale with the walking thrust of 3, while the charge clip stays at
    // speed 1.
    EXPECT_NEAR(animation->GetAnimationSpeed("Walk"), 3.0f * 0.6896551f, 1e-5f);
    EXPECT_NEAR(animation->GetAnimationSpeed("WalkBackwards"), 3.0f * 0.9172414f, 1e-5f);
    EXPECT_FLOAT_EQ(animation->GetAnimationSpeed("Juggernaut"), 1.0f);
}

TEST_F(RobotMoves, GroundClipsFollowTheMoveAndTheWalksSwapAtTheMirrorTime) {
    Frames(1, 0.01f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Idle");
    EXPECT_TRUE(PlayerTestAccess::Idle(*player));

    Walk(Vector(0.0f, 0.0f, -1.0f));
    Frames(1, 0.01f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Walk");
    EXPECT_FALSE(PlayerTestAccess::Idle(*player));
    // Puts the forward walk halfway through its cycle before the turn.
    animation->SetAnimationTime("Walk", 0.5f);

    Walk(Vector(0.0f, 0.0f, 1.0f));
    Frames(1, 0.01f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "WalkBackwards");
    // The forward walk went on for one more frame before the swap.
    const float walked = 0.5f + 0.01f * 3.0f * 0.6896551f;
    EXPECT_NEAR(animation->GetAnimationTime("WalkBackwards"), kWalkCycle - walked, 1e-4f);
    EXPECT_FALSE(PlayerTestAccess::WalkingForward(*player));

    // From standing, backward keys start the backward walk.
    Walk(Vector(0.0f, 0.0f, 0.0f));
    PlayerTestAccess::ForwardTapTime(*player) = 1.0f;
    Frames(1, 0.01f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Idle");
    Walk(Vector(0.0f, 0.0f, 1.0f));
    Frames(1, 0.01f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "WalkBackwards");
}

TEST_F(RobotMoves, AWalkStartingDuringALandingTakesOverFromIt) {
    animation->PlayAnimation(0, "Land", 0.05f);
    // Two 0.1 s frames with no move keys must leave the landing clip showing.
    Frames(1, 0.1f);
    ASSERT_EQ(animation->GetCurrentAnimationName(), "Land");
    // Standing still keeps the landing showing.
    Frames(1, 0.1f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Land");
    Walk(Vector(0.0f, 0.0f, -1.0f));
    Frames(1, 0.01f);
    EXPECT_EQ(animation->GetCurrentAnimationName(), "Walk");
    EXPECT_FALSE(PlayerTestAccess::Idle(*player));
}

TEST_F(RobotMoves, OneFootstepPerStepLengthOfWalking) {
    Walk(Vector(0.0f, 0.0f, -1.0f));
    // Half a step at the start, then one every 1.16 / 3 s: 0.19, 0.58, 0.97, 1.35, 1.74.
    Frames(200, 0.01f);
    EXPECT_EQ(Steps(), 5);
    // The first recorded sound's second value must be 0.9.
    EXPECT_FLOAT_EQ(sounds.played.front().second, 0.9f);
}

struct TwistCase {
    float x, z, angle;
};

TEST_F(RobotMoves, TheUpperBodyTwistsTowardTheSidewaysMove) {
    // Moving right and forward gives -π/4 and pure right gives -π/2, the left side mirrors these,
    // and straight forward or standing still gives no twist.
    const TwistCase cases[] = {
        {1, -1, -kPi / 4}, {1, 1, kPi / 4},  {1, 0, -kPi / 2}, {-1, -1, kPi / 4},
        {-1, 1, -kPi / 4}, {-1, 0, kPi / 2}, {0, -1, 0},       {0, 0, 0},
    };
    for (const TwistCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        Walk(Vector(c.x, 0.0f, c.z));
        Frames(1, 0.01f);
        // The twist is read from the animation's third bone rotation.
        EXPECT_FLOAT_EQ(animation->m_rotations[2].m_angle, c.angle);
    }
}

} // namespace
