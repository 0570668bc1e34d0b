/*
 * Drives the physics process through a fixture level that makes game objects by type name from a
 * physics record, steps the scene frame by frame, and records the messages each object hears. Most
 * tests follow one order: make the objects, call Listen on those whose reports matter, send a
 * message to the process or step it, then read the recordings, so a report sent before Listen is
 * never seen. The small helpers below turn a recording into speeds, float values or collision
 * payloads. The checks cover record reading, component ids, how the type name shapes the body,
 * radial pushes in each mode, contact and trigger reports, collidability, editor changes and the
 * body toggles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PhysX/physics_level_fixture.h"
#include "PhysX/physics_params.h"
#include "PhysX/physx_component.h"
#include "PhysX/physx_process.h"
#include "PhysX/physx_reports.h"
#include "core/message.h"
#include "core/message_types.h"
#include "game/collision.h"
#include "game/physics_info.h"
#include "game/radial_force.h"
#include "platform/physics/actor.h"
#include "platform/physics/scene.h"
#include "platform/physics/types.h"

namespace {

using physics_level::Record;
namespace body_flag = physics::body_flag;

// gtest builds a new fixture object for each TEST_F, so the level, its process and its objects
// start over in every test below.
class PhysicsWorld : public physics_level::Level {};

// The Euclidean length of the actor's linear velocity, e.g. (3, 4, 0) gives 5; the tests only ask
// whether it is zero or above zero.
float Speed(const physics::Actor* actor) {
    const physics::Vec3 v = actor->GetLinearVelocity();
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Collects, in arrival order, the float of every recorded message of the given type; a message of
// that type carrying no value shows as -1. The vector's size counts the reports, which several
// tests check on its own.
std::vector<float> Values(const component_fixture::MessageRecorder& recorder, u32 type) {
    std::vector<float> values;
    for (const auto& r : recorder.received) {
        if (r.message->type == type) {
            values.push_back(r.message->ValueOr(-1.0f));
        }
    }
    return values;
}

// Copies every recorded message whose payload is a Collision, whatever its message type, in
// arrival order.
std::vector<Collision> Collisions(const component_fixture::MessageRecorder& recorder) {
    std::vector<Collision> found;
    for (const auto& r : recorder.received) {
        if (const Collision* c = r.message->Payload<Collision>()) {
            found.push_back(*c);
        }
    }
    return found;
}

// A count of 4 writes only the first fields of the record, so Read must leave radius, extents and
// mesh at their zero or empty values rather than read past the end.
TEST(PhysicsParamsRead, AShortRecordLeavesTheMissingFieldsAtZero) {
    Record record;
    record.sleeping = true;
    record.massDivisor = 2.0f;
    record.damping = 0.5f;
    record.count = 4;
    StreamMap stream = physics_level::PhysicsStream("Crate", record);
    // PhysicsStream puts two strings ahead of the fields; they are read off so Read starts at the
    // first field.
    std::string skipped;
    stream.ReadString(skipped);
    stream.ReadString(skipped);
    const PhysicsParams params = PhysicsParams::Read(stream);
    EXPECT_EQ(params.m_sleeping, 1);
    EXPECT_FLOAT_EQ(params.m_mass_divisor, 2.0f);
    EXPECT_FLOAT_EQ(params.m_damping, 0.5f);
    EXPECT_FLOAT_EQ(params.m_radius, 0.0f);
    EXPECT_FLOAT_EQ(params.m_extents.x, 0.0f);
    EXPECT_EQ(params.m_collision_mesh, "");
}

// The first component made in a level gets 4 and each later one the next number; removing 5 does
// not free it, so the third body gets 6.
TEST_F(PhysicsWorld, ComponentIdsStartAtFourAndAreNotReused) {
    GameObject* a = Make("BuildingBlock");
    GameObject* b = Make("BuildingBlock");
    EXPECT_EQ(Body(a)->GetId(), 4u);
    EXPECT_EQ(Body(b)->GetId(), 5u);
    Remove(b);
    EXPECT_EQ(Body(Make("BuildingBlock"))->GetId(), 6u);
}

// The body each type name is expected to get: kinematic or not, the frozen body flags, whether
// gravity acts, and whether the collision groups mask is 0 rather than the component's id.
struct NameRow {
    const char* type;
    bool kinematic;
    u32 frozen;
    bool gravity;
    bool robotMask; // mask 0 instead of the id
};

// The rows mix names matched by their start (Trigger-, CardboardCity, BuildingMarket, AI-Ground-,
// AI-Fly-) with names matched only whole, each next to a longer name that must fall back to the
// plain block.
TEST_F(PhysicsWorld, TheTypeNameChoosesTheBody) {
    const NameRow rows[] = {
        {"BuildingBlock", false, 0, true, false},
        {"Trigger-Checkpoint", true, 0, true, false},
        {"FakeRobotHead", false, body_flag::kFrozenRot, true, true},
        {"FakeRobotRightArm", false, body_flag::kFrozenRot, false, true},
        {"RobotBody", false, body_flag::kFrozenRot, true, true},
        {"AnimTestDummy", false, body_flag::kFrozenRot, true, true},
        {"CardboardCity3", true, 0, true, false},
        {"BuildingMarketHeavy", true, 0, true, false},
        {"BuildingNeedle", true, 0, true, false},
        // Only the whole name makes a needle kinematic.
        {"BuildingNeedleX", false, 0, true, false},
        {"AI-Ground-Tank", false, body_flag::kFrozenRot | body_flag::kFrozenPosY, true, false},
        {"AI-Fly-Helicopter", false, body_flag::kFrozenRot | body_flag::kFrozenPosY, false, false},
        {"LaserPulse", false, body_flag::kFrozenRot, false, false},
        // Projectiles are matched by their whole name.
        {"LaserPulseSmall", false, 0, true, false},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.type);
        PhysXComponent* body = Body(Make(row.type));
        physics::Actor* actor = body->GetActor();
        ASSERT_NE(actor, nullptr);
        // Every body, kinematic ones included, is a dynamic actor; kinematic is a flag on it.
        EXPECT_TRUE(actor->IsDynamic());
        EXPECT_EQ(actor->IsKinematic(), row.kinematic);
        EXPECT_EQ(body->IsKinematic(), row.kinematic);
        EXPECT_EQ(actor->BodyFlags(), row.frozen);
        EXPECT_EQ(actor->GravityEnabled(), row.gravity);
        EXPECT_EQ(body->IsGravityEnabled(), row.gravity);
        // Robot parts share mask 0, every other body uses its own id as its mask, which is what
        // the uncollidable test later relies on.
        EXPECT_EQ(actor->GroupsMask(), row.robotMask ? 0u : body->GetId());
        // The actor's user data points back at its component, so contact reports can name
        // components.
        EXPECT_EQ(actor->UserData(), body);
    }
    // The head is a sphere, the trigger weighs 1 / divisor with unit inertia.
    EXPECT_EQ(Body(Make("FakeRobotHead"))->GetShapeKind(), PhysXComponent::kSphere);
    // A mass divisor of 4 gives the trigger 1 / 4 = 0.25.
    Record heavy;
    heavy.massDivisor = 4.0f;
    PhysXComponent* trigger = Body(Make("Trigger-Door", heavy));
    EXPECT_FLOAT_EQ(trigger->GetMass(), 0.25f);
    EXPECT_FLOAT_EQ(trigger->GetMassSpaceInertia().x, 1.0f);
}

// Each extent is multiplied by the absolute value of its scale: (1, 2, 3) under (-2, 1, 1) gives
// (2, 2, 3), and the radius 0.5 is doubled by the largest scale, 2, to 1.
TEST_F(PhysicsWorld, ScaleSignsAreIgnoredAndASphereTakesTheLargestExtent) {
    Record record;
    record.extents = Vector(1.0f, 2.0f, 3.0f);
    record.radius = 0.5f;
    GameObject* box = Make("Crate", record, Vector(0, 0, 0), Vector(-2.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(Body(box)->GetExtents().x, 2.0f);
    EXPECT_FLOAT_EQ(Body(box)->GetExtents().y, 2.0f);
    EXPECT_FLOAT_EQ(Body(box)->GetExtents().z, 3.0f);
    EXPECT_FLOAT_EQ(Body(box)->GetRadius(), 1.0f);
    ASSERT_NE(box->boundingBox, nullptr);
    // Under (1, -1, 2) the extents become (1, 2, 6), and the sphere takes the largest, 6, as its
    // radius.
    GameObject* ball = Make("BigSphere", record, Vector(0, 0, 0), Vector(1.0f, -1.0f, 2.0f));
    EXPECT_EQ(Body(ball)->GetShapeKind(), PhysXComponent::kSphere);
    EXPECT_FLOAT_EQ(Body(ball)->GetRadius(), 6.0f);
    // Sphere kind: ten times the shape's mass.
    EXPECT_FLOAT_EQ(Body(ball)->GetMass(), 10.0f);
}

// A count of 1 writes only the sleeping field, so the mass divisor stays 0 and no actor is made,
// though the component counts as created.
TEST_F(PhysicsWorld, ABodyWithoutAPositiveMassDivisorIsNotMadeAndItsOperationsDoNothing) {
    Record shortRecord;
    shortRecord.count = 1;
    PhysXComponent* body = Body(Make("Crate", shortRecord));
    EXPECT_TRUE(body->IsActorCreated());
    EXPECT_EQ(body->GetActor(), nullptr);
    // Each operation must do nothing on the missing actor, and GetMass gives 0.
    body->Move(Vector(1.0f, 0.0f, 0.0f));
    body->SetKinematic(true);
    body->FreezeAll();
    body->RestoreSleepState();
    body->Land();
    EXPECT_FLOAT_EQ(body->GetMass(), 0.0f);
    // A plane ignores the divisor.
    EXPECT_NE(Body(Make("InvisiblePlane", shortRecord))->GetActor(), nullptr);
    // Stepping a level holding a component without an actor must run through.
    Step(2);
}

TEST_F(PhysicsWorld, ABoxFallsOntoTheInvisiblePlaneAndRests) {
    GameObject* plane = Make("InvisiblePlane");
    EXPECT_FALSE(Body(plane)->GetActor()->IsDynamic());
    EXPECT_EQ(Body(plane)->GetShapeKind(), PhysXComponent::kPlane);
    GameObject* box = Make("BuildingBlock", {}, Vector(0.0f, 10.0f, 0.0f));
    auto& planeHeard = Listen(plane);
    auto& boxHeard = Listen(box);
    // 180 frames give the box time to fall from 10 and come to rest near 1.
    Step(180);
    EXPECT_NEAR(box->position.y, 1.0f, 0.1f);
    const std::vector<Collision> atBox = Collisions(boxHeard);
    ASSERT_FALSE(atBox.empty());
    EXPECT_FALSE(Collisions(planeHeard).empty());
    const Collision& first = atBox.front();
    EXPECT_NE(first.m_events & physics::contact_event::kStartTouch, 0u);
    // Which actor the report names first is left to the engine; the kind follows that order,
    // dynamic box first or static plane first.
    const bool boxFirst = first.m_first == Body(box);
    EXPECT_EQ(first.m_kind, boxFirst ? Collision::kFirstDynamic : Collision::kFirstStatic);
    EXPECT_FLOAT_EQ(first.m_value, 0.0f);
}

// Launched upward at 2000 from 290, the box must still be below 300 after 30 frames.
TEST_F(PhysicsWorld, ACeilingStopsBodiesAtThreeHundred) {
    Make("InvisiblePlane");
    GameObject* box = Make("BuildingBlock", {}, Vector(0.0f, 290.0f, 0.0f));
    box->SetVelocity(Vector(0.0f, 2000.0f, 0.0f));
    Step(30);
    EXPECT_LT(box->position.y, 300.0f);
}

TEST_F(PhysicsWorld, ListenersHearOfStepsWithContactsOncePerRegistration) {
    GameObject* player = Make("RobotBase", {}, Vector(0.0f, 50.0f, 0.0f));
    auto& heard = Listen(player);
    // The same component is registered twice, so every step with a contact is reported twice.
    Message<Component*> listen(MSG_PLAYER_COMPONENT, Body(player));
    process->HandleMessage(&listen, 0);
    process->HandleMessage(&listen, 0);
    Step(1);
    // With nothing to touch yet, a step sends no update.
    EXPECT_TRUE(Values(heard, MSG_PHYSICS_UPDATE).empty());
    Make("InvisiblePlane");
    Step(120);
    const std::size_t updates = Values(heard, MSG_PHYSICS_UPDATE).size();
    EXPECT_GT(updates, 0u);
    // An even count shows that both registrations hear each such step.
    EXPECT_EQ(updates % 2, 0u);
}

// The told value is 10 × (force × (1 − distance / radius))²: the near crate at 5 of a 10 radius
// with force 150 gives 10 × 75² = 56250. The edge crate at exactly the radius gets nothing, and
// the crate at the centre is told 0 and does not move.
TEST_F(PhysicsWorld, AnExplosionPushesOutwardsAndTellsHowHard) {
    Record record;
    record.massDivisor = 1.0f;
    GameObject* near = Make("Crate", record, Vector(5.0f, 0.0f, 0.0f));
    GameObject* edge = Make("Crate", record, Vector(0.0f, 0.0f, 10.0f));
    GameObject* centre = Make("Crate", record, Vector(0.0f, 0.0f, 0.0f));
    // Gravity off, so only the push can give a crate speed.
    for (GameObject* o : {near, edge, centre}) {
        Body(o)->SetGravityEnabled(false);
    }
    auto& nearHeard = Listen(near);
    auto& edgeHeard = Listen(edge);
    auto& centreHeard = Listen(centre);
    Message<RadialForce> blast(
        MSG_PHYSICS_RADIAL_FORCE,
        RadialForce(Vector(0.0f, 0.0f, 0.0f), 10.0f, 150.0f, 0.0f, 0, 0, RadialForce::kImpulse));
    process->HandleMessage(&blast, 0);
    // The scene steps every 1/24 s: three frames make sure the push has landed.
    Step(3);
    ASSERT_EQ(Values(nearHeard, MSG_PHYSICS_FORCE).size(), 1u);
    EXPECT_FLOAT_EQ(Values(nearHeard, MSG_PHYSICS_FORCE)[0], 10.0f * 75.0f * 75.0f);
    EXPECT_GT(near->velocity.x, 0.0f);
    EXPECT_NEAR(near->velocity.y, 0.0f, 1e-3f);
    EXPECT_TRUE(Values(edgeHeard, MSG_PHYSICS_FORCE).empty());
    ASSERT_EQ(Values(centreHeard, MSG_PHYSICS_FORCE).size(), 1u);
    EXPECT_FLOAT_EQ(Values(centreHeard, MSG_PHYSICS_FORCE)[0], 0.0f);
    EXPECT_FLOAT_EQ(Speed(Body(centre)->GetActor()), 0.0f);
    // A blast with a duration of 0 acts in its one frame and is not kept.
    EXPECT_EQ(process->ExplosionCount(), 0u);
}

// A push leaves out the body it names and the parts hung under that body's object (the robot's
// arms, legs and head under its base); without a name it pushes them like anything else (the
// robot's own punch pushes the robot too).
TEST_F(PhysicsWorld, APushLeavesOutTheBodyItExcludesAndThePartsHungUnderIt) {
    Record record;
    record.massDivisor = 1.0f;
    for (const bool excluding : {true, false}) {
        SCOPED_TRACE(excluding);
        // The second pass is set 100 away along z, since the first pass's crates stay in the
        // level.
        const float z = excluding ? 0.0f : 100.0f;
        GameObject* source = Make("Crate", record, Vector(0.0f, 0.0f, z + 3.0f));
        // The part hangs under the source through parentObject, so excluding the source must leave
        // the part out as well.
        GameObject* part = Make("Crate", record, Vector(3.0f, 0.0f, z));
        part->parentObject = source;
        GameObject* struck = Make("Crate", record, Vector(0.0f, 0.0f, z - 3.0f));
        for (GameObject* o : {source, part, struck}) {
            Body(o)->SetGravityEnabled(false);
        }
        auto& sourceHeard = Listen(source);
        auto& partHeard = Listen(part);
        auto& struckHeard = Listen(struck);
        Message<RadialForce> blast(MSG_PHYSICS_RADIAL_FORCE,
                                   RadialForce(Vector(0.0f, 0.0f, z), 10.0f, 150.0f, 0.0f,
                                               excluding ? Body(source)->GetId() : 0, 0,
                                               RadialForce::kImpulse));
        process->HandleMessage(&blast, 0);
        Step(3);
        part->parentObject = nullptr;
        EXPECT_EQ(Speed(Body(source)->GetActor()) > 0.0f, !excluding);
        EXPECT_EQ(Speed(Body(part)->GetActor()) > 0.0f, !excluding);
        EXPECT_EQ(Values(sourceHeard, MSG_PHYSICS_FORCE).size(), excluding ? 0u : 1u);
        EXPECT_EQ(Values(partHeard, MSG_PHYSICS_FORCE).size(), excluding ? 0u : 1u);
        // The struck crate lies at −3 along z from the centre, so it is pushed towards negative z
        // in both passes.
        EXPECT_LT(struck->velocity.z, 0.0f);
        EXPECT_EQ(Values(struckHeard, MSG_PHYSICS_FORCE).size(), 1u);
    }
}

// A harmless push (a barrier's blast) moves what it reaches as any push does and tells no one,
// so nothing it reaches takes damage from it; an ordinary push of the same size tells.
TEST_F(PhysicsWorld, AHarmlessPushMovesBodiesAndTellsNoOne) {
    Record record;
    record.massDivisor = 1.0f;
    for (const bool harmless : {true, false}) {
        SCOPED_TRACE(harmless);
        // As above, the passes are kept apart along z because the first pass's crate stays in the
        // level.
        const float z = harmless ? 0.0f : 100.0f;
        GameObject* struck = Make("Crate", record, Vector(0.0f, 0.0f, z - 3.0f));
        Body(struck)->SetGravityEnabled(false);
        auto& heard = Listen(struck);
        RadialForce push(Vector(0.0f, 0.0f, z), 10.0f, 150.0f, 0.0f, 0, 0, RadialForce::kImpulse);
        push.m_harmless = harmless;
        Message<RadialForce> blast(MSG_PHYSICS_RADIAL_FORCE, push);
        process->HandleMessage(&blast, 0);
        Step(3);
        EXPECT_LT(struck->velocity.z, 0.0f);
        EXPECT_EQ(Values(heard, MSG_PHYSICS_FORCE).size(), harmless ? 0u : 1u);
    }
}

// Each mode gives a body at half the radius (the push p of length 0.5) the speed its factor
// says, however light or heavy the body and however fast it goes already: an impulse of
// p x force x 50000, a force of p x force x 5000000 over the frame's steps, or an impulse of
// p x force x the body's mass.
TEST_F(PhysicsWorld, EachModePushesAsHardAsItsFactorSays) {
    struct ModeCase {
        const char* name;
        u32 mode;
        float massDivisor;
        // The speed along the push, given the seconds the frame's steps covered.
        float (*expected)(float mass, float stepped);
    };
    // At p = 0.5 and force 150, the light impulse case expects 0.5 × 150 × 50000 / 1 = 3750000,
    // the heavy one the same over a mass of 1e6, which is 3.75; the force case on that mass
    // expects 375 × t, which is 93.75 at t = 0.25; the mass impulse expects 75 whatever the mass.
    const ModeCase cases[] = {
        {"impulse on a light block", RadialForce::kImpulse, 1.0f,
         [](float m, float) { return 0.5f * 150.0f * 50000.0f / m; }},
        {"impulse on a heavy body", RadialForce::kImpulse, 1e-6f,
         [](float m, float) { return 0.5f * 150.0f * 50000.0f / m; }},
        {"force over the frame", RadialForce::kForce, 1e-6f,
         [](float m, float t) { return 0.5f * 150.0f * 5000000.0f * t / m; }},
        {"mass impulse on a light block", RadialForce::kMassImpulse, 1.0f,
         [](float, float) { return 0.5f * 150.0f; }},
        {"mass impulse on a heavy body", RadialForce::kMassImpulse, 1e-6f,
         [](float, float) { return 0.5f * 150.0f; }},
    };
    float x = 0.0f;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Record record;
        record.massDivisor = c.massDivisor;
        // Apart, so that the bodies of earlier cases do not touch this one.
        x += 1000.0f;
        GameObject* body = Make("Crate", record, Vector(x + 5.0f, 0.0f, 0.0f));
        Body(body)->SetGravityEnabled(false);
        // Already on its way along the push: nothing limits what the push adds.
        Body(body)->GetActor()->SetLinearVelocity(physics::Vec3{300.0f, 0.0f, 0.0f});
        // One frame puts the body in the scene, so its mass and position are read from the actor
        // as stepped.
        Step(1);
        const float mass = Body(body)->GetActor()->GetMass();
        // A divisor of 1e-6 gives a mass of 1e6, checked to within a thousandth.
        ASSERT_NEAR(mass, 1.0f / c.massDivisor, 1e-3f / c.massDivisor);
        // Half the radius behind it, wherever the frame took it.
        const physics::Vec3 at = Body(body)->GetActor()->GetPosition();
        // The centre 5 behind the body inside a radius of 10 gives p = 0.5, and the only-id
        // argument restricts the push to this body.
        Message<RadialForce> push(MSG_PHYSICS_RADIAL_FORCE,
                                  RadialForce(Vector(at.x - 5.0f, at.y, at.z), 10.0f, 150.0f, 0.0f,
                                              0, Body(body)->GetId(), c.mode));
        process->HandleMessage(&push, 0);
        // A quarter of a second: six steps of the scene, give or take the one owed from before.
        constexpr float kFrame = 0.25f;
        process->Update(kFrame);
        // The 300 given before the push is taken off, leaving the speed the push added.
        const float gained = Body(body)->GetActor()->GetLinearVelocity().x - 300.0f;
        const float step = physics::Scene::kStep;
        // The frame may cover one step more or less than 0.25 s, so the expected speed is bounded
        // by the values at 0.25 − step and 0.25 + step, with 0.1 percent to spare on each side.
        const float low =
            std::min(c.expected(mass, kFrame - step), c.expected(mass, kFrame + step));
        const float high =
            std::max(c.expected(mass, kFrame - step), c.expected(mass, kFrame + step));
        EXPECT_GE(gained, low * 0.999f);
        EXPECT_LE(gained, high * 1.001f);
    }
}

// Radius 100 and force 10 shrink linearly to nothing over 0.25 s; b is excluded and only a may be
// pushed.
TEST_F(PhysicsWorld, AnExplosionShrinksOverItsDurationAndOnlyIdWins) {
    GameObject* a = Make("Crate", {}, Vector(5.0f, 0.0f, 0.0f));
    GameObject* b = Make("Crate", {}, Vector(-5.0f, 0.0f, 0.0f));
    Body(a)->SetGravityEnabled(false);
    Body(b)->SetGravityEnabled(false);
    auto& aHeard = Listen(a);
    auto& bHeard = Listen(b);
    Message<RadialForce> blast(MSG_PHYSICS_RADIAL_FORCE,
                               RadialForce(Vector(0.0f, 0.0f, 0.0f), 100.0f, 10.0f, 0.25f,
                                           Body(b)->GetId(), Body(a)->GetId(), 99));
    process->HandleMessage(&blast, 0);
    // Four updates of 0.1 s: the blast acts at elapsed 0, 0.1 and 0.2 and has expired before 0.3,
    // hence three values.
    for (int i = 0; i < 4; ++i) {
        process->Update(0.1f);
    }
    const std::vector<float> told = Values(aHeard, MSG_PHYSICS_FORCE);
    ASSERT_EQ(told.size(), 3u);
    // Mode 99 pushes nothing but still tells; radius and force shrink together.
    const float full = 10.0f * std::pow(10.0f * (1.0f - 5.0f / 100.0f), 2.0f);
    EXPECT_NEAR(told[0], full, full * 1e-4f);
    EXPECT_NEAR(told[1], 10.0f * std::pow(6.0f * (1.0f - 5.0f / 60.0f), 2.0f), 1.0f);
    EXPECT_NEAR(told[2], 10.0f * std::pow(2.0f * (1.0f - 5.0f / 20.0f), 2.0f), 0.1f);
    // b is excluded, so it is told nothing even though it lies within reach.
    EXPECT_TRUE(Values(bHeard, MSG_PHYSICS_FORCE).empty());
    EXPECT_EQ(process->ExplosionCount(), 0u);
}

// Two patches with points at x 0 and 2 and at x 4 are turned into a record by hand, without
// stepping.
TEST_F(PhysicsWorld, ContactRecordsAverageThePointsAndNeedASeparatedPatch) {
    GameObject* a = Make("Crate");
    GameObject* b = Make("Crate", {}, Vector(10.0f, 0.0f, 0.0f));
    physics::ContactPatch patches[2];
    patches[0].normal = physics::Vec3{0.0f, 1.0f, 0.0f};
    patches[0].points[0] = {physics::Vec3{0.0f, 0.0f, 0.0f}, -0.5f};
    patches[0].points[1] = {physics::Vec3{2.0f, 0.0f, 0.0f}, -0.5f};
    patches[0].pointCount = 2;
    patches[1].normal = physics::Vec3{1.0f, 0.0f, 0.0f};
    patches[1].points[0] = {physics::Vec3{4.0f, 0.0f, 0.0f}, 0.0f};
    patches[1].pointCount = 1;
    physics::ContactPair pair{Body(a)->GetActor(), Body(b)->GetActor(), patches, 2};

    const auto started = ContactCollision(pair, physics::contact_event::kStartTouch);
    ASSERT_TRUE(started.has_value());
    // The point is the mean over every point of every patch, (0 + 2 + 4) / 3 = 2, not the mean of
    // the patch means, which would be 2.5.
    EXPECT_FLOAT_EQ(started->m_point.x, 2.0f);
    // The normal matches the second patch's, (1, 0, 0).
    EXPECT_FLOAT_EQ(started->m_normal.x, 1.0f);
    EXPECT_EQ(started->m_kind, Collision::kBothDynamic);
    EXPECT_EQ(started->m_first, Body(a));
    EXPECT_EQ(started->m_second, Body(b));

    const auto ended = ContactCollision(pair, physics::contact_event::kEndTouch);
    ASSERT_TRUE(ended.has_value());
    // An end of touch is still reported, but with the kind kNone.
    EXPECT_EQ(ended->m_kind, Collision::kNone);
    // Ongoing touches are sent for the robot base only.
    EXPECT_FALSE(ContactCollision(pair, physics::contact_event::kTouch).has_value());

    // With only the first patch left and its second point moved to a separation of 1e-6, a start
    // of touch gives no record.
    patches[0].points[1].separation = 1e-6f;
    pair.patchCount = 1;
    EXPECT_FALSE(ContactCollision(pair, physics::contact_event::kStartTouch).has_value());

    // A trigger record names both components with kind kNone and a zero point and normal.
    const Collision trigger = TriggerCollision(Body(a), Body(b), physics::trigger_event::kEnter);
    EXPECT_EQ(trigger.m_kind, Collision::kNone);
    EXPECT_FLOAT_EQ(trigger.m_point.LengthSquared(), 0.0f);
    EXPECT_FLOAT_EQ(trigger.m_normal.LengthSquared(), 0.0f);
}

TEST_F(PhysicsWorld, TheRobotBaseReportsTouchingEveryStep) {
    Make("InvisiblePlane");
    GameObject* base = Make("RobotBase", {}, Vector(0.0f, 1.5f, 0.0f));
    auto& heard = Listen(base);
    Step(60);
    // Counts the ongoing touches only, leaving out the report of the first touch; 60 frames must
    // give at least 3.
    u32 touches = 0;
    for (const Collision& c : Collisions(heard)) {
        if ((c.m_events & physics::contact_event::kTouch) != 0 &&
            (c.m_events & physics::contact_event::kStartTouch) == 0) {
            ++touches;
        }
    }
    EXPECT_GE(touches, 3u);
}

// Settled on the plane, the robot's base hears its touch in every frame that stepped, at its
// own weight too, and at a slow machine's frames: the robot learns from those reports that it
// stands. The engine rests a body exactly on the plane, and the reports took a separation of
// 0 for no touch: a heavy base settled that way heard nothing and stayed in the air for good.
// A base jumping off the plane hears no touch in the frame it leaves.
TEST_F(PhysicsWorld, ASettledRobotBaseHearsItsTouchEveryFrameAndNoneAsItLeaves) {
    struct Case {
        float massDivisor;
        float frame;
    };
    // A base of ordinary mass at 24 frames a second, one with a divisor of 1e-8 (a mass of 1e8) at
    // that rate, and the same heavy base at four frames a second.
    const Case cases[] = {{1.0f, 1.0f / 24.0f}, {1e-8f, 1.0f / 24.0f}, {1e-8f, 0.25f}};
    for (const Case& c : cases) {
        // Clears the previous case's objects before this case's plane and base are made.
        objects.clear();
        Make("InvisiblePlane");
        Record record;
        record.extents = Vector(4.0f, 6.75f, 4.0f);
        record.massDivisor = c.massDivisor;
        record.damping = 2.0f;
        GameObject* base = Make("RobotBase", record, Vector(0.0f, 7.0f, 0.0f));
        auto& heard = Listen(base);
        // Two seconds at 24 frames a second let the base settle on the plane before any frame is
        // checked.
        Step(48, 1.0f / 24.0f);
        for (int frame = 0; frame < 12; ++frame) {
            // Cleared each frame, so each frame must show its own touch.
            heard.received.clear();
            Step(1, c.frame);
            bool touched = false;
            for (const Collision& collision : Collisions(heard)) {
                // A report counts only as an ongoing touch with a kind other than kNone.
                touched = touched || ((collision.m_events & physics::contact_event::kTouch) != 0 &&
                                      collision.m_kind != Collision::kNone);
            }
            EXPECT_TRUE(touched) << c.massDivisor << " " << c.frame << " frame " << frame;
        }
        // A speed of 100 upward lifts the base off the plane within the frame checked next.
        base->SetVelocity(Vector(0.0f, 100.0f, 0.0f));
        heard.received.clear();
        Step(1, 1.0f / 24.0f);
        for (const Collision& collision : Collisions(heard)) {
            EXPECT_EQ(collision.m_events & physics::contact_event::kStartTouch, 0u);
            EXPECT_EQ(collision.m_kind, Collision::kNone) << "a touch as it leaves";
        }
    }
}

TEST_F(PhysicsWorld, RobotPartsNeverTouchEachOtherButTouchTheRest) {
    // The arm at 0.5 overlaps the robot body and the block at 1.5 overlaps both, so any report
    // they could make would come within five frames.
    GameObject* body = Make("RobotBody", {}, Vector(0.0f, 0.0f, 0.0f));
    GameObject* arm = Make("RobotArm", {}, Vector(0.5f, 0.0f, 0.0f));
    GameObject* block = Make("BuildingBlock", {}, Vector(0.0f, 1.5f, 0.0f));
    for (GameObject* o : {body, arm, block}) {
        Body(o)->SetGravityEnabled(false);
    }
    auto& armHeard = Listen(arm);
    auto& blockHeard = Listen(block);
    Step(5);
    for (const Collision& c : Collisions(armHeard)) {
        EXPECT_FALSE((c.m_first == Body(body) || c.m_second == Body(body)));
    }
    EXPECT_FALSE(Collisions(blockHeard).empty());
}

// Deletes its own object when a collision reaches it.
class Deleter : public MessageHandler {
  public:
    void HandleMessage(BaseMessage* msg, u32) override {
        if (msg->type == MSG_PHYSICS_COLLISION && level != nullptr && victim != nullptr) {
            GameObject* gone = victim;
            victim = nullptr;
            remove(gone);
        }
    }
    // Only tested against null; a null level turns the handler off.
    void* level = nullptr;
    GameObject* victim = nullptr;
    // Set by the test to the fixture's Remove.
    std::function<void(GameObject*)> remove;
};

TEST_F(PhysicsWorld, AReceiverMayDeleteItsObjectWhileHandlingTheReport) {
    GameObject* floor = Make("InvisiblePlane");
    GameObject* box = Make("BuildingBlock", {}, Vector(0.0f, 3.0f, 0.0f));
    Deleter deleter;
    deleter.level = this;
    deleter.victim = floor;
    deleter.remove = [this](GameObject* o) { Remove(o); };
    // The handler hears the floor's reports, so the floor is removed while its own report is being
    // delivered.
    floor->router.RegisterHandler(floor->id, &deleter);
    auto& heard = Listen(box);
    Step(60);
    EXPECT_EQ(deleter.victim, nullptr);
    (void)heard;
    // With the floor gone the box falls below 0.
    EXPECT_LT(box->position.y, 0.0f);
}

// Answers the renderer's collision-mesh question with a fixed list.
class MeshAnswer : public MessageHandler {
  public:
    using Question = std::pair<std::vector<PhysicsInfo>*, std::pair<std::string, GameObject*>>;
    void HandleMessage(BaseMessage* msg, u32) override {
        if (Question* q = msg->Payload<Question>(); q != nullptr && q->second.first == name) {
            *q->first = records;
        }
    }
    std::string name;
    std::vector<PhysicsInfo> records;
};

TEST_F(PhysicsWorld, EveryMeshRecordBecomesAShapeAndAnEmptyAnswerMakesNoBody) {
    MeshAnswer renderer;
    // Bound to the root as the graphics process handler, the one the process asks for collision
    // meshes.
    renderer.Bind(&root, HANDLER_GRAPHICS_PROCESS);
    renderer.name = "tower.x";
    // 513 records alternating box and sphere, each of mass 2, stacked one unit apart along y.
    for (int i = 0; i < 513; ++i) {
        PhysicsInfo r;
        r.m_dimensions[0] = r.m_dimensions[1] = r.m_dimensions[2] = 0.5f;
        r.m_translation[1] = static_cast<float>(i);
        r.m_name = i % 2 == 0 ? "Box" : "Sphere";
        r.m_mass = 2.0f;
        renderer.records.push_back(r);
    }
    Record record;
    record.mesh = "tower.x";
    record.massDivisor = 2.0f;
    PhysXComponent* tower = Body(Make("BuildingTower", record));
    ASSERT_NE(tower->GetActor(), nullptr);
    // Each record gives one shape of 2 / 2 = 1, so all 513 together weigh 513.
    EXPECT_NEAR(tower->GetMass(), 513.0f, 0.01f);

    record.mesh = "unknown.x";
    // No handler answers for this name, the list stays empty and no actor is made.
    EXPECT_EQ(Body(Make("BuildingTower", record))->GetActor(), nullptr);
}

TEST_F(PhysicsWorld, ObjectsMadeUncollidableStopTouching) {
    GameObject* a = Make("Crate", {}, Vector(0.0f, 0.0f, 0.0f));
    GameObject* b = Make("Crate", {}, Vector(0.0f, 1.5f, 0.0f));
    using Payload = std::pair<std::pair<GameObject*, GameObject*>, bool>;
    Message<Payload> off(MSG_PHYSICS_SET_OBJECTS_COLLIDABLE, Payload{{a, b}, false});
    process->HandleMessage(&off, 0);
    // Made uncollidable, the two bodies share one mask.
    EXPECT_EQ(Body(a)->GetActor()->GroupsMask(), Body(b)->GetActor()->GroupsMask());
    Message<Payload> on(MSG_PHYSICS_SET_OBJECTS_COLLIDABLE, Payload{{a, b}, true});
    process->HandleMessage(&on, 0);
    // Made collidable again, each has its own mask once more.
    EXPECT_NE(Body(a)->GetActor()->GroupsMask(), Body(b)->GetActor()->GroupsMask());
    // An object without a body changes nothing.
    GameObject bare("Bare");
    Message<Payload> none(MSG_PHYSICS_SET_OBJECTS_COLLIDABLE, Payload{{a, &bare}, false});
    process->HandleMessage(&none, 0);
    // a still has its id as its mask, which shows the message naming a bodiless object changed
    // nothing.
    EXPECT_EQ(Body(a)->GetActor()->GroupsMask(), Body(a)->GetId());
}

TEST_F(PhysicsWorld, PreStepPushesTheObjectsOwnChangesIntoTheBody) {
    GameObject* box = Make("Crate", {}, Vector(0.0f, 0.0f, 0.0f));
    Body(box)->SetGravityEnabled(false);
    // Set on the object, these changes are carried into the body before the step and their changed
    // flags cleared.
    box->SetPosition(Vector(3.0f, 4.0f, 5.0f));
    box->SetVelocity(Vector(1.0f, 0.0f, 0.0f));
    // The scene steps every 1/24 s: three frames run at least one step.
    Step(3);
    EXPECT_FALSE(box->positionChanged);
    EXPECT_FALSE(box->velocityChanged);
    // Gravity is off, so y stays at 4 while the velocity carries x past 3.
    EXPECT_NEAR(box->position.y, 4.0f, 1e-3f);
    EXPECT_GT(box->position.x, 3.0f);
    box->MovePhysics(Vector(0.0f, 0.0f, 2.0f));
    Step(3);
    EXPECT_NEAR(box->velocity.z, 2.0f, 1e-3f);
}

TEST_F(PhysicsWorld, TheRobotStandsAndATowerRestsOnTheGround) {
    Make("InvisiblePlane");
    Record base;
    base.damping = 2.0f;
    base.extents = Vector(4.0f, 6.75f, 4.0f);
    GameObject* robot = Make("RobotBase", base, Vector(0.0f, 20.0f, 0.0f));
    Record block;
    block.sleeping = true;
    block.damping = 0.5f;
    block.extents = Vector(5.0f, 5.0f, 5.0f);
    std::vector<GameObject*> tower;
    for (int i = 0; i < 3; ++i) {
        tower.push_back(Make("BuildingBlock", block, Vector(40.0f, 5.0f + 10.0f * i, 0.0f)));
    }
    Step(180);
    EXPECT_NEAR(robot->position.y, 6.75f, 0.1f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(tower[i]->position.y, 5.0f + 10.0f * i, 0.1f);
        EXPECT_NEAR(tower[i]->position.x, 40.0f, 0.1f);
    }
    // No object may have sunk through the plane.
    for (const auto& object : objects) {
        EXPECT_GE(object->position.y, 0.0f) << object->name;
    }
}

TEST_F(PhysicsWorld, ATriggerTellsOnlyItsOwnObject) {
    GameObject* trigger = Make("Trigger-Gate", {}, Vector(0.0f, 0.0f, 0.0f));
    // The crate starts 4 above the trigger and falls into it under gravity.
    GameObject* crate = Make("Crate", {}, Vector(0.0f, 4.0f, 0.0f));
    auto& triggerHeard = Listen(trigger);
    auto& crateHeard = Listen(crate);
    Step(30);
    const std::vector<Collision> told = Collisions(triggerHeard);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().m_events, physics::trigger_event::kEnter);
    EXPECT_EQ(told.front().m_first, Body(trigger));
    EXPECT_EQ(told.front().m_second, Body(crate));
    EXPECT_EQ(told.front().m_kind, Collision::kNone);
    // Only the trigger's object is told; the crate hears nothing.
    EXPECT_TRUE(Collisions(crateHeard).empty());
    // The crate falls through.
    EXPECT_LT(crate->position.y, -2.0f);
}

// The stream names the type Crate, so the change reaches every Crate while the Barrel keeps its
// damping of 0.
TEST_F(PhysicsWorld, TheEditorsChangeReachesEveryObjectOfTheType) {
    GameObject* a = Make("Crate", {}, Vector(0.0f, 0.0f, 0.0f), Vector(2.0f, 1.0f, 1.0f));
    GameObject* other = Make("Barrel");
    Record changed;
    changed.sleeping = true;
    changed.damping = 3.0f;
    changed.reserved = 7.0f;
    changed.radius = 2.0f;
    changed.extents = Vector(1.0f, 2.0f, 3.0f);
    StreamMap stream = physics_level::PhysicsStream("Crate", changed);
    process->UpdateComponent(&stream);
    EXPECT_FLOAT_EQ(Body(a)->GetDamping(), 3.0f);
    EXPECT_FLOAT_EQ(Body(a)->GetActor()->LinearDamping(), 3.0f);
    EXPECT_FLOAT_EQ(Body(a)->GetReserved(), 7.0f);
    EXPECT_TRUE(Body(a)->GetActor()->IsSleeping());
    ASSERT_NE(a->boundingSphere, nullptr);
    // The new radius of 2 under the crate's scale of (2, 1, 1) gives a bounding sphere of 4.
    EXPECT_FLOAT_EQ(a->boundingSphere->m_radius, 4.0f);
    EXPECT_FLOAT_EQ(Body(other)->GetDamping(), 0.0f);
}

TEST_F(PhysicsWorld, TheTogglesReachTheBody) {
    Record asleep;
    asleep.sleeping = true;
    PhysXComponent* crate = Body(Make("Crate", asleep, Vector(0.0f, 10.0f, 0.0f)));
    physics::Actor* actor = crate->GetActor();
    EXPECT_TRUE(actor->IsSleeping());
    // A thrown part wakes; RestoreSleepState puts back what the record or the last step said.
    crate->SetSleeping(false);
    EXPECT_FALSE(actor->IsSleeping());
    crate->SetSleeping(true);
    // The component remembers the last asked sleep state, so the restore puts the body back to
    // sleep.
    crate->RestoreSleepState();
    EXPECT_TRUE(actor->IsSleeping());

    // A dropped tank landing: gravity off, no vertical speed.
    crate->SetSleeping(false);
    actor->SetLinearVelocity(physics::Vec3{1.0f, -20.0f, 0.0f});
    // Land turns gravity off and zeroes only the vertical speed, keeping the x speed of 1.
    crate->Land();
    EXPECT_FALSE(actor->GravityEnabled());
    EXPECT_FLOAT_EQ(actor->GetLinearVelocity().y, 0.0f);
    EXPECT_FLOAT_EQ(actor->GetLinearVelocity().x, 1.0f);

    // A citizen's reset.
    crate->SetCollisionEnabled(false);
    crate->PutToSleep();
    crate->SetKinematic(true);
    crate->FreezeAll();
    EXPECT_FALSE(actor->CollisionEnabled());
    EXPECT_TRUE(actor->IsKinematic());
    EXPECT_TRUE(crate->IsKinematic());
    EXPECT_EQ(actor->BodyFlags(), body_flag::kFrozen);
    crate->UnfreezeAll();
    // Unfreezing clears every frozen flag, so only the y position flag is left.
    crate->FreezePositionY();
    EXPECT_EQ(actor->BodyFlags(), body_flag::kFrozenPosY);
    crate->SetDamping(1.5f);
    // SetDamping reaches the actor's angular damping as well.
    EXPECT_FLOAT_EQ(actor->AngularDamping(), 1.5f);
}

TEST(PhysicsProcessLog, EachProcessSaysItSimulatesInSoftware) {
    testing::internal::CaptureStdout();
    { PhysXProcess process; }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(PhysXProcess::kSoftwareText), std::string::npos);
    // The first and last places of the text agree, so one process prints it exactly once.
    EXPECT_EQ(out.find(PhysXProcess::kSoftwareText), out.rfind(PhysXProcess::kSoftwareText));
}

} // namespace
