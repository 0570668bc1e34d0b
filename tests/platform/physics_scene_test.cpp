/*
 * Checks the scene's fixed stepping, its defaults and what CreateActor accepts. Simulate adds a
 * frame's time to a carried remainder, runs whole steps of kStep, at most eight per call, and
 * returns how many it ran. The other tests cover gravity, materials looked up by index,
 * descriptions refused with nullptr, the mass of compounds and dense shapes, and the limit on
 * overlapping pairs.
 */
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/physics_fixture.h"

namespace {

using physics::Vec3;

// 0.01 runs nothing. Adding 0.035 makes 0.045, which is one step of about 0.0417 with 0.0033 left.
// The next 0.035 brings only 0.0383, and the one after makes 0.0733, enough for one step.
TEST_F(PhysicsTest, FirstFrameStepsOnceOnItsTwoTimesThenALaterShortFrameWaits) {
    EXPECT_EQ(m_scene->Simulate(0.01f), 0);
    EXPECT_EQ(m_scene->Simulate(0.035f), 1);
    m_scene->Fetch();
    EXPECT_EQ(m_scene->Simulate(0.035f), 0);
    EXPECT_EQ(m_scene->Simulate(0.035f), 1); // the carried remainder completes a step
}

TEST_F(PhysicsTest, NineStepsWorthRunsEight) {
    EXPECT_EQ(m_scene->Simulate(9.5f * kStep), 8);
}

TEST_F(PhysicsTest, ZeroNegativeAndInvalidTimesRunNothing) {
    for (const float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(m_scene->Simulate(dt), 0) << dt;
    }
    // One step from kStep here shows that none of the invalid times left a remainder that alters
    // the count.
    EXPECT_EQ(m_scene->Simulate(kStep), 1);
}

TEST_F(PhysicsTest, PosesAreTheLastStepsNotInterpolated) {
    physics::Actor* box = Box({0.0f, 100.0f, 0.0f});
    // One and a half steps run one step and carry half; a quarter more leaves 0.75 owed, so no
    // step runs.
    m_scene->Simulate(1.5f * kStep);
    const float afterOneStep = box->GetPosition().y;
    m_scene->Simulate(0.25f * kStep); // owes 0.75 of a step: nothing moves
    EXPECT_EQ(box->GetPosition().y, afterOneStep);
    EXPECT_LT(afterOneStep, 100.0f);
}

TEST_F(PhysicsTest, DroppedBoxRestsOnThePlaneAtItsHalfHeightAndSleeps) {
    Ground();
    // The second argument is the half-height, 1.5, which is where the centre should rest after
    // four seconds.
    physics::Actor* box = Box({0.0f, 6.0f, 0.0f}, 1.5f);
    Frames(24 * 4);
    const Vec3 at = box->GetPosition();
    std::printf("dropped box: y = %.3f (half-height 1.5), sleeping = %s\n", at.y,
                box->IsSleeping() ? "yes" : "no");
    EXPECT_NEAR(at.y, 1.5f, 0.01f);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_TRUE(box->IsSleeping());
}

TEST_F(PhysicsTest, GravityIsTheGamesAndCanBeChanged) {
    EXPECT_FLOAT_EQ(m_scene->Gravity().y, -98.1f);
    physics::Actor* box = Box({0.0f, 100.0f, 0.0f});
    // Changing the scene's gravity reaches a body that already exists.
    m_scene->SetGravity({0.0f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_FLOAT_EQ(box->GetPosition().y, 100.0f);
}

TEST_F(PhysicsTest, MaterialsAreKeptByIndex) {
    m_scene->SetMaterial(2, physics::Material{0.0f, 0.5f, 0.25f});
    EXPECT_FLOAT_EQ(m_scene->GetMaterial(2).dynamicFriction, 0.25f);
    EXPECT_FLOAT_EQ(m_scene->GetMaterial(2).staticFriction, 0.5f);
    // Indices never set, 1 and 9, read back with zero friction.
    EXPECT_FLOAT_EQ(m_scene->GetMaterial(1).dynamicFriction, 0.0f);
    EXPECT_FLOAT_EQ(m_scene->GetMaterial(9).dynamicFriction, 0.0f);
}

TEST_F(PhysicsTest, InvalidDescriptionsMakeNoActor) {
    struct Case {
        const char* name;
        void (*edit)(physics::ActorDesc&);
    };
    const Case cases[] = {
        {"no shapes", [](physics::ActorDesc& d) { d.shapes.clear(); }},
        {"plane on a body",
         [](physics::ActorDesc& d) { d.shapes.emplace_back().kind = physics::ShapeKind::kPlane; }},
        {"flat box", [](physics::ActorDesc& d) { d.shapes[0].halfExtents.y = 0.0f; }},
        {"sphere without radius",
         [](physics::ActorDesc& d) {
             d.shapes[0].kind = physics::ShapeKind::kSphere;
             d.shapes[0].radius = -1.0f;
         }},
        {"trigger and solid mixed",
         [](physics::ActorDesc& d) {
             // Copies the solid box shape and marks the copy a trigger, so the actor mixes both
             // kinds.
             d.shapes.push_back(d.shapes[0]);
             d.shapes[1].trigger = true;
         }},
    };
    for (const Case& c : cases) {
        physics::ActorDesc desc = BoxDesc({0.0f, 0.0f, 0.0f});
        c.edit(desc);
        EXPECT_EQ(m_scene->CreateActor(desc), nullptr) << c.name;
    }
}

TEST_F(PhysicsTest, CompoundTakesMassFromItsShapesAndKeepsTheActorsPose) {
    physics::ActorDesc desc = BoxDesc({0.0f, 10.0f, 0.0f});
    desc.gravity = false;
    desc.shapes[0].localPose.position = {-1.0f, 0.0f, 0.0f};
    desc.shapes.push_back(desc.shapes[0]);
    desc.shapes[1].localPose.position = {1.0f, 0.0f, 0.0f};
    // Masses 1 and 3 at x = -1 and +1 put the centre of mass at (-1 + 3) / 4 = 0.5, yet the
    // position reads 0, because GetPosition reports the actor's pose.
    desc.shapes[1].mass = 3.0f;
    physics::Actor* actor = m_scene->CreateActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_FLOAT_EQ(actor->GetMass(), 4.0f);
    EXPECT_NEAR(actor->GetPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(actor->GetPosition().y, 10.0f, 1e-5f);
    actor->SetPosition({5.0f, 20.0f, 0.0f});
    EXPECT_NEAR(actor->GetPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(actor->GetPosition().y, 20.0f, 1e-5f);
}

TEST_F(PhysicsTest, DensityGivesMassWhenShapesGiveNoneAndAGivenMassWins) {
    // Half-extent 0.5 makes a unit cube, so density 10 gives mass 10 when the shape gives 0.
    physics::ActorDesc desc = BoxDesc({0.0f, 0.0f, 0.0f}, 0.5f, 0.0f);
    desc.density = 10.0f;
    EXPECT_FLOAT_EQ(m_scene->CreateActor(desc)->GetMass(), 10.0f);
    desc.mass = 2.5f;
    desc.inertia = {1.0f, 2.0f, 3.0f};
    physics::Actor* given = m_scene->CreateActor(desc);
    EXPECT_FLOAT_EQ(given->GetMass(), 2.5f);
    EXPECT_FLOAT_EQ(given->GetMassSpaceInertia().z, 3.0f);
}

// Bodies heaped at one point make a pair of every two of them. The scene holds a bounded
// number of pairs: a body that would take it past them is refused whole, one that overlaps
// nothing is still made, and the pairs of bodies released are given back.
TEST_F(PhysicsTest, BodiesHeapedAtOnePointAreRefusedPastTheScenesPairs) {
    // Tries 400 boxes at one point, each with its own mask from 100 upward, and sleeps each one
    // made. It counts refusals through RefusedActors, while Box returns null for a refused body.
    const auto heap = [this](std::vector<physics::Actor*>& made) {
        const std::uint64_t refusedBefore = m_scene->RefusedActors();
        for (std::uint32_t i = 0; i < 400; ++i) {
            if (physics::Actor* box = Box({0.0f, 10.0f, 0.0f}, 1.0f, 1.0f, 100 + i)) {
                box->PutToSleep();
                made.push_back(box);
            }
        }
        return m_scene->RefusedActors() - refusedBefore;
    };
    // n bodies make n (n - 1) / 2 pairs: 362 of them fit kMaxPairs, the 363rd does not.
    std::size_t fit = 0;
    // Ends at the first count where one more body would push the pairs past kMaxPairs, so fit
    // bodies make fit (fit - 1) / 2 pairs within it.
    while ((fit + 1) * fit / 2 <= static_cast<std::size_t>(physics::Scene::kMaxPairs)) {
        ++fit;
    }
    std::vector<physics::Actor*> made;
    EXPECT_EQ(heap(made), 400u - fit);
    EXPECT_EQ(made.size(), fit);
    physics::Actor* apart = Box({500.0f, 10.0f, 0.0f});
    EXPECT_NE(apart, nullptr) << "a body that overlaps nothing still fits";
    Frames(1);
    for (physics::Actor* box : made) {
        m_scene->ReleaseActor(box);
    }
    made.clear();
    EXPECT_EQ(heap(made), 400u - fit) << "the released bodies' pairs are free again";
    Frames(1);
}

} // namespace
