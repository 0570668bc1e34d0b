/*
 * Checks how single physics::Actor bodies respond to damping, torque, pushes, flags, masks,
 * materials, sleep and swept motion in the fixture's scene. Bodies come from the fixture's
 * FloatingBox, Box, Ground and BoxDesc helpers or from CreateActor with an edited ActorDesc. Time
 * passes through Frames or through Simulate and Fetch, and velocities and poses are then read
 * back. Pushes are held until a step runs, so the expected numbers count steps of 1/24 s. Tests
 * that loop over cases release their actors at the end of each pass, before the next case makes
 * new ones.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics_fixture.h"

namespace {

using physics::Vec3;

// Mass 2 and an impulse of 12 give a speed of 6, and one step scales linear and angular speed by
// the same kept factor. Damping 4 keeps 5/6, so 6 becomes 5 and 3 becomes 2.5. Damping 30 gives 1
// - 30/24 < 0, which is clamped to 0.
TEST_F(PhysicsTest, DampingScalesSpeedEachStep) {
    struct Case {
        float damping;
        float kept;
    };
    // Per step of 1/24 s: max(0, 1 - c / 24), for c above 1 too.
    const Case cases[] = {{0.0f, 1.0f}, {4.0f, 5.0f / 6.0f}, {12.0f, 0.5f}, {30.0f, 0.0f}};
    for (const Case& c : cases) {
        physics::Actor* box = FloatingBox(2.0f);
        box->SetLinearDamping(c.damping);
        box->SetAngularDamping(c.damping);
        box->AddImpulse({12.0f, 0.0f, 0.0f});
        box->SetAngularVelocity({0.0f, 3.0f, 0.0f});
        Frames(1);
        EXPECT_NEAR(box->GetLinearVelocity().x, 6.0f * c.kept, 1e-4f) << c.damping;
        EXPECT_NEAR(box->GetAngularVelocity().y, 3.0f * c.kept, 1e-4f) << c.damping;
        m_scene->ReleaseActor(box);
    }
}

// However hard a body is twisted, it spins at most at the cap, about the axis it was twisted
// about; a torque within it is untouched. An uncapped twist of a heavy ball (the robot's throw
// gives three hundred times the mass) spun it at 1e10 radians a second, and its first contact
// with the ground turned its position into NaN.
TEST_F(PhysicsTest, SpinIsCappedWhateverTwistsTheBody) {
    struct Case {
        const char* what;
        float twist; // angular acceleration the torque gives, radians a second squared
        float spin;  // angular speed set before the step
        float expected;
    };
    const float cap = physics::Actor::kMaxAngularSpeed;
    // One step of 1/24 s.
    const Case cases[] = {{"a gentle torque", 48.0f, 0.0f, 2.0f},
                          {"a huge torque", 3e10f, 0.0f, cap},
                          {"a spin set too fast", 0.0f, 10.0f * cap, cap},
                          {"a torque against a spin", -24.0f, 5.0f, 4.0f}};
    for (const Case& c : cases) {
        physics::Actor* box = FloatingBox(1e8f);
        // Scaling by the z inertia makes the angular acceleration equal twist, so 48 over 1/24 s
        // adds 2, and -24 against a spin of 5 leaves 4.
        box->AddTorque({0.0f, 0.0f, c.twist * box->GetMassSpaceInertia().z});
        box->SetAngularVelocity({0.0f, 0.0f, c.spin});
        Frames(1);
        const Vec3 w = box->GetAngularVelocity();
        // Once the expected speed passes 1 the tolerance is 1e-3 of it, so the capped cases are
        // judged against their own size.
        EXPECT_NEAR(w.z, c.expected, 1e-3f * std::max(1.0f, c.expected)) << c.what;
        EXPECT_EQ(w.x, 0.0f) << c.what;
        EXPECT_EQ(w.y, 0.0f) << c.what;
        m_scene->ReleaseActor(box);
    }
}

// A heavy ball thrown hard at the ground with the throw's twist stays on this side of it and
// keeps a finite place, at the frame lengths of a fast and of a slow machine.
TEST_F(PhysicsTest, AHeavySpinningBallThrownAtTheGroundStaysAboveIt) {
    // At 1/60 s many frames run no step and carry their time; 0.1 s and 0.2 s bring 2.4 and 4.8
    // steps' worth per call.
    for (const float frame : {1.0f / 60.0f, 0.1f, 0.2f}) {
        physics::Actor* ground = Ground();
        physics::ActorDesc desc;
        desc.body = physics::BodyKind::kDynamic;
        desc.pose.position = {0.0f, 20.0f, 0.0f};
        physics::ShapeDesc& shape = desc.shapes.emplace_back();
        shape.kind = physics::ShapeKind::kSphere;
        shape.radius = 2.0f;
        shape.mass = 1e8f;
        desc.groupsMask = 2;
        physics::Actor* ball = m_scene->CreateActor(desc);
        const Vec3 inertia = ball->GetMassSpaceInertia();
        // 300 × 1e8, applied on each axis through the inertia, gives an angular acceleration of
        // 3e10 on every axis, the same as the huge-torque case of the cap test.
        const float twist = 300.0f * ball->GetMass();
        ball->AddTorque({inertia.x * twist, inertia.y * twist, inertia.z * twist});
        ball->SetLinearVelocity({76.0f, -202.0f, -162.0f});
        // Starts at the spawn height, so after the loop it holds the deepest point the centre
        // reached over forty frames.
        float lowest = 20.0f;
        for (int i = 0; i < 40; ++i) {
            m_scene->Simulate(frame);
            m_scene->Fetch();
            lowest = std::min(lowest, ball->GetPosition().y);
        }
        const Vec3 at = ball->GetPosition();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << frame;
        EXPECT_NEAR(at.y, 2.0f, 0.1f) << frame;
        // A step of 1/24 s at 200 units a second may carry it a step's travel into the ground
        // before the contact lifts it out again.
        EXPECT_GT(lowest, -10.0f) << frame;
        m_scene->ReleaseActor(ball);
        m_scene->ReleaseActor(ground);
    }
}

// The impulse of 4 on mass 2 adds 2 at the step, whichever side of the velocity write of 1 it was
// queued. The write keeps a queued impulse, so the step ends at 3.
TEST_F(PhysicsTest, ImpulseAndVelocityWriteAddUpInEitherOrder) {
    for (const bool impulseFirst : {true, false}) {
        physics::Actor* box = FloatingBox(2.0f);
        if (impulseFirst) {
            box->AddImpulse({4.0f, 0.0f, 0.0f});
            box->SetLinearVelocity({1.0f, 0.0f, 0.0f});
        } else {
            box->SetLinearVelocity({1.0f, 0.0f, 0.0f});
            box->AddImpulse({4.0f, 0.0f, 0.0f});
        }
        EXPECT_FLOAT_EQ(box->GetLinearVelocity().x, 1.0f); // the impulse waits for the step
        Frames(1);
        EXPECT_NEAR(box->GetLinearVelocity().x, 3.0f, 1e-4f) << impulseFirst;
        m_scene->ReleaseActor(box);
    }
}

TEST_F(PhysicsTest, PushesWaitThroughFramesWithoutAStep) {
    physics::Actor* box = FloatingBox();
    box->AddForce({24.0f, 0.0f, 0.0f});
    box->AddImpulse({0.0f, 0.0f, 2.0f});
    // A call of 0.01 s runs no step and applies neither push; the next call of kStep runs one step
    // and applies both.
    EXPECT_EQ(m_scene->Simulate(0.01f), 0);
    m_scene->Fetch();
    EXPECT_FLOAT_EQ(box->GetLinearVelocity().x, 0.0f);
    EXPECT_EQ(m_scene->Simulate(kStep), 1);
    EXPECT_NEAR(box->GetLinearVelocity().x, 1.0f, 1e-4f); // 24 units of force for 1/24 s
    EXPECT_NEAR(box->GetLinearVelocity().z, 2.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(box->GetLinearVelocity().x, 1.0f, 1e-4f); // spent: no longer pushing
}

TEST_F(PhysicsTest, ImpulsesLandOnceAndForcesEveryStepOfACall) {
    physics::Actor* box = FloatingBox();
    box->AddForce({24.0f, 0.0f, 0.0f});
    box->AddImpulse({0.0f, 0.0f, 2.0f});
    box->AddTorque({0.0f, 0.0f, 0.0f});
    // Over a call of two steps, the force of 24 on mass 1 adds 1 at each step for x = 2, while the
    // impulse of 2 lands once for z = 2; the zero torque changes neither.
    EXPECT_EQ(m_scene->Simulate(2.0f * kStep), 2);
    EXPECT_NEAR(box->GetLinearVelocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(box->GetLinearVelocity().z, 2.0f, 1e-4f);
}

// A long frame of eight steps: the plain impulse lands whole at the first step and carries the
// body eight steps at full speed; the smooth one reaches the same speed an eighth at a time,
// so the body covers 1+2+...+8 eighths of a step's travel instead of eight whole ones. A frame
// without a step keeps the smooth impulse for the next.
TEST_F(PhysicsTest, ASmoothImpulseIsSharedOutOverTheStepsOfACall) {
    physics::Actor* plain = FloatingBox();
    physics::Actor* smooth = FloatingBox();
    const float startX = smooth->GetPosition().x;
    plain->AddImpulse({8.0f, 0.0f, 0.0f});
    // Half the smooth impulse is queued before a frame with no step and half after it, so the
    // total of 8 is reached only if the first half waits.
    smooth->AddSmoothImpulse({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(m_scene->Simulate(0.01f), 0);
    m_scene->Fetch();
    smooth->AddSmoothImpulse({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(m_scene->Simulate(8.0f * kStep), 8);
    m_scene->Fetch();
    EXPECT_NEAR(plain->GetLinearVelocity().x, 8.0f, 1e-3f);
    EXPECT_NEAR(smooth->GetLinearVelocity().x, 8.0f, 1e-3f);
    EXPECT_NEAR(plain->GetPosition().x - startX, 8.0f * 8.0f * kStep, 1e-3f);
    EXPECT_NEAR(smooth->GetPosition().x - startX, 36.0f * kStep, 1e-3f);
    Frames(1);
    EXPECT_NEAR(smooth->GetLinearVelocity().x, 8.0f, 1e-3f); // spent
}

TEST_F(PhysicsTest, FrozenAxisHoldsUnderGravityAndVelocityWrites) {
    physics::Actor* box = Box({0.0f, 20.0f, 0.0f});
    // PosY and Rot together are the four bits 4, 16, 32 and 64; kFrozen below clears every one of
    // them.
    box->RaiseBodyFlags(physics::body_flag::kFrozenPosY | physics::body_flag::kFrozenRot);
    EXPECT_EQ(box->BodyFlags(), 4u | 16u | 32u | 64u);
    // The y part of the write is dropped at once and x = 3 is kept, so twelve frames, half a
    // second, carry the box 1.5 along x.
    box->SetLinearVelocity({3.0f, 7.0f, 0.0f});
    EXPECT_FLOAT_EQ(box->GetLinearVelocity().y, 0.0f);
    // Neither this upward impulse, nor gravity, nor the torque may move y from 20 or turn the box
    // away from identity, w = 1.
    box->AddImpulse({0.0f, 50.0f, 0.0f});
    box->AddTorque({10.0f, 10.0f, 10.0f});
    Frames(12);
    EXPECT_FLOAT_EQ(box->GetPosition().y, 20.0f);
    EXPECT_NEAR(box->GetPosition().x, 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(box->GetOrientation().w, 1.0f);

    box->ClearBodyFlags(physics::body_flag::kFrozen);
    EXPECT_EQ(box->BodyFlags(), 0u);
    Frames(2);
    EXPECT_LT(box->GetPosition().y, 20.0f);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedPerBody) {
    physics::Actor* box = Box({0.0f, 20.0f, 0.0f});
    box->SetGravityEnabled(false);
    EXPECT_FALSE(box->GravityEnabled());
    Frames(6);
    EXPECT_FLOAT_EQ(box->GetPosition().y, 20.0f);
    box->SetGravityEnabled(true);
    Frames(2);
    EXPECT_LT(box->GetPosition().y, 20.0f);
}

TEST_F(PhysicsTest, MasksDecideWhoTouches) {
    struct Case {
        std::uint32_t groundMask, boxMask;
        bool rests;
    };
    // Here equal masks (5 and 5, 0 and 0) let the box fall through the ground, and differing ones
    // (5 and 6, 0 and 1) hold it. A y above 0.5 after one second counts as resting.
    const Case cases[] = {{5, 5, false}, {5, 6, true}, {0, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        physics::Actor* ground = Ground(c.groundMask);
        physics::Actor* box = Box({0.0f, 3.0f, 0.0f}, 1.0f, 1.0f, c.boxMask);
        Frames(24);
        EXPECT_EQ(box->GetPosition().y > 0.5f, c.rests) << c.groundMask << " " << c.boxMask;
        m_scene->ReleaseActor(box);
        m_scene->ReleaseActor(ground);
    }
}

TEST_F(PhysicsTest, ChangingAMaskMeetsTheFilterAgain) {
    Ground(1);
    // Masks 1 and 2 differ, so the box rests at its half-height of 1. Moving it to 1, the ground's
    // mask, must drop the contact on the next steps.
    physics::Actor* box = Box({0.0f, 3.0f, 0.0f}, 1.0f, 1.0f, 2);
    Frames(24);
    EXPECT_NEAR(box->GetPosition().y, 1.0f, 0.01f);
    box->SetGroupsMask(1);
    EXPECT_EQ(box->GroupsMask(), 1u);
    box->WakeUp();
    Frames(12);
    EXPECT_LT(box->GetPosition().y, -1.0f);
}

// A kinematic box still counts as dynamic and keeps its mass of 3; gravity leaves it at 20 and
// only SetPosition moves it. Back to dynamic, an impulse of 6 on that mass gives 2.
TEST_F(PhysicsTest, KinematicAndBackKeepsTheMass) {
    physics::Actor* box = Box({0.0f, 20.0f, 0.0f}, 1.0f, 3.0f);
    box->SetKinematic(true);
    EXPECT_TRUE(box->IsKinematic());
    EXPECT_TRUE(box->IsDynamic());
    EXPECT_FLOAT_EQ(box->GetMass(), 3.0f);
    Frames(6);
    EXPECT_FLOAT_EQ(box->GetPosition().y, 20.0f);
    box->SetPosition({0.0f, 30.0f, 0.0f}); // kinematic bodies are placed by hand
    EXPECT_FLOAT_EQ(box->GetPosition().y, 30.0f);

    box->SetKinematic(false);
    EXPECT_FALSE(box->IsKinematic());
    EXPECT_FLOAT_EQ(box->GetMass(), 3.0f);
    box->SetGravityEnabled(false);
    box->AddImpulse({6.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(box->GetLinearVelocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyPushesButIsNotPushed) {
    Ground();
    // The wall at x = 0 and the box at 2.5 both have half-extent 1, so their faces meet at x = 2.
    // Driven at -20, the box must stop there, above 1.9, while the kinematic wall stays at 0.
    physics::ActorDesc wall = BoxDesc({0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, 3);
    wall.body = physics::BodyKind::kKinematic;
    physics::Actor* kinematic = m_scene->CreateActor(wall);
    EXPECT_FALSE(kinematic->IsSleeping());
    physics::Actor* box = Box({2.5f, 1.0f, 0.0f});
    box->SetLinearVelocity({-20.0f, 0.0f, 0.0f});
    Frames(12);
    EXPECT_FLOAT_EQ(kinematic->GetPosition().x, 0.0f);
    EXPECT_GT(box->GetPosition().x, 1.9f);
}

TEST_F(PhysicsTest, FrictionIsTheMeanOfBothMaterials) {
    struct Case {
        float groundFriction, boxFriction;
        bool stops;
    };
    const Case cases[] = {{1.0f, 0.0f, true}, {0.0f, 0.0f, false}};
    for (const Case& c : cases) {
        // The third Material field is the dynamic friction. With the box's material at 0 and the
        // ground's at 1, the mean of 0.5 stops a slide at 20 within 48 frames; with 0 and 0 it
        // does not.
        m_scene->SetMaterial(1, physics::Material{0.0f, 0.0f, c.groundFriction});
        m_scene->SetMaterial(2, physics::Material{0.0f, 0.0f, c.boxFriction});
        physics::Actor* ground = Ground(1, 1);
        physics::ActorDesc desc = BoxDesc({0.0f, 1.0f, 0.0f});
        desc.shapes[0].material = 2;
        physics::Actor* box = m_scene->CreateActor(desc);
        box->SetLinearVelocity({20.0f, 0.0f, 0.0f});
        Frames(48);
        EXPECT_EQ(std::abs(box->GetLinearVelocity().x) < 0.1f, c.stops) << c.groundFriction;
        m_scene->ReleaseActor(box);
        m_scene->ReleaseActor(ground);
    }
}

TEST_F(PhysicsTest, PoseWritesTeleportAndKeepASleeperAsleep) {
    Ground();
    physics::Actor* box = Box({0.0f, 1.0f, 0.0f});
    box->PutToSleep();
    EXPECT_TRUE(box->IsSleeping());
    // A sleeping box moved to x = 4 and given a quarter turn about y stays asleep, and two frames
    // later it still holds both.
    box->SetPosition({4.0f, 1.0f, 0.0f});
    box->SetOrientation({0.0f, 0.70710678f, 0.0f, 0.70710678f});
    EXPECT_TRUE(box->IsSleeping());
    Frames(2);
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_FLOAT_EQ(box->GetPosition().x, 4.0f);
    EXPECT_NEAR(box->GetOrientation().y, 0.70710678f, 1e-5f);
}

TEST_F(PhysicsTest, StaticActorsIgnorePoseAndVelocityWrites) {
    physics::ActorDesc desc = BoxDesc({1.0f, 2.0f, 3.0f});
    desc.body = physics::BodyKind::kStatic;
    physics::Actor* wall = m_scene->CreateActor(desc);
    EXPECT_FALSE(wall->IsDynamic());
    wall->SetPosition({9.0f, 9.0f, 9.0f});
    wall->SetLinearVelocity({1.0f, 0.0f, 0.0f});
    wall->AddImpulse({1.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(wall->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(wall->GetLinearVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(wall->GetMass(), 0.0f);
}

TEST_F(PhysicsTest, WakeCounterKeepsABodyAwakeThatLong) {
    Ground();
    physics::Actor* box = Box({0.0f, 1.0f, 0.0f});
    Frames(48);
    ASSERT_TRUE(box->IsSleeping());
    // 48 frames at rest put the box to sleep. WakeUp(2.0f) keeps it awake for 2 s, so it is awake
    // after 36 frames and asleep after 60, which is 2.5 s.
    box->WakeUp(2.0f);
    EXPECT_FALSE(box->IsSleeping());
    Frames(36); // 1.5 s
    EXPECT_FALSE(box->IsSleeping());
    Frames(24);
    EXPECT_TRUE(box->IsSleeping());
}

TEST_F(PhysicsTest, PushWakesASleeperUnlessToldNot) {
    Ground();
    physics::Actor* box = Box({0.0f, 1.0f, 0.0f});
    box->PutToSleep();
    // Passing false as the second argument leaves the sleeper asleep. The default argument wakes
    // it, and the upward impulse of 10 lifts it above its rest height of 1.
    box->AddImpulse({0.0f, 0.0f, 0.0f}, false);
    EXPECT_TRUE(box->IsSleeping());
    box->AddImpulse({0.0f, 10.0f, 0.0f});
    EXPECT_FALSE(box->IsSleeping());
    Frames(1);
    EXPECT_GT(box->GetPosition().y, 1.0f);
}

TEST_F(PhysicsTest, MassAndInertiaCanBeSet) {
    physics::Actor* box = FloatingBox(1.0f);
    // Mass 4 replaces the 1 given at creation, so an impulse of 8 gives 2.
    box->SetMass(4.0f);
    box->SetMassSpaceInertia({2.0f, 2.0f, 2.0f});
    EXPECT_FLOAT_EQ(box->GetMass(), 4.0f);
    EXPECT_FLOAT_EQ(box->GetMassSpaceInertia().x, 2.0f);
    box->AddImpulse({8.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(box->GetLinearVelocity().x, 2.0f, 1e-4f);
}

} // namespace

namespace {

TEST_F(PhysicsTest, SweptMotionStopsAFastBodyAtAThinWall) {
    // At 600 units a second the ball starts at x = -5 and crosses the wall, 0.2 thick, within one
    // step, so a plain ball ends beyond it. With a motion threshold and a swept radius set, it
    // must stop on the near side, x < 0.
    for (const bool swept : {false, true}) {
        physics::ActorDesc wallDesc = BoxDesc({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1);
        wallDesc.body = physics::BodyKind::kStatic;
        wallDesc.shapes[0].halfExtents = {0.1f, 10.0f, 10.0f};
        physics::Actor* wall = m_scene->CreateActor(wallDesc);
        physics::ActorDesc ballDesc = BoxDesc({-5.0f, 0.0f, 0.0f});
        ballDesc.shapes[0].kind = physics::ShapeKind::kSphere;
        ballDesc.shapes[0].radius = 0.5f;
        ballDesc.gravity = false;
        if (swept) {
            ballDesc.ccdMotionThreshold = 100.0f;
            ballDesc.ccdSweptRadius = 0.5f;
        }
        physics::Actor* ball = m_scene->CreateActor(ballDesc);
        ball->SetLinearVelocity({600.0f, 0.0f, 0.0f}); // 25 units a step
        Frames(3);
        EXPECT_EQ(ball->GetPosition().x < 0.0f, swept) << ball->GetPosition().x;
        m_scene->ReleaseActor(ball);
        m_scene->ReleaseActor(wall);
    }
}

} // namespace
