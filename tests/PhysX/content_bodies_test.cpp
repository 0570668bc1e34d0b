// Bodies made from the bundled definitions' "Physics" records, with the weights the content
// gives them: what a ground pound moves and by how much, what a standing building, the
// heaviest body of the city, keeps touching, and the fence at a level's edge holding the robot
// struck at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysX/physics_level_fixture.h"
#include "core/component_type.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/quaternion.h"
#include "game/radial_force.h"
#include "platform/physics/actor.h"
#include "platform/physics/types.h"
#include "platform/system/log.h"
#include "support/content_fixture.h"

namespace {

using physics_level::Record;

// The type's "Physics" record as the content writes it; the weight times weightFactor.
Record ContentRecord(const std::string& type, float weightFactor = 1.0f) {
    const ComponentDefinitionList& components =
        content_test::BundledDefinitions().definitions.at(type);
    const auto physics = components.find(ComponentType(ComponentType::Physics));
    EXPECT_NE(physics, components.end()) << type;
    if (physics == components.end()) {
        return {};
    }
    const auto value = [&](const char* name) {
        const std::string text = content_test::ValueOf(physics->second, name);
        EXPECT_FALSE(text.empty()) << type << ": " << name;
        return text.empty() ? 0.0f : std::stof(text);
    };
    Record record;
    record.sleeping = content_test::ValueOf(physics->second, "Sleeping") == "true";
    record.massDivisor = value("Mass Divisor") / weightFactor;
    record.reserved = value("Reserved");
    record.damping = value("Damping");
    record.radius = value("BoundingSphere.Radius");
    record.extents = Vector(value("OBB.e.x"), value("OBB.e.y"), value("OBB.e.z"));
    return record;
}

class ContentBodies : public physics_level::Level {
  protected:
    GameObject* Place(const std::string& type, const Vector& at, float weightFactor = 1.0f) {
        return Make(type, ContentRecord(type, weightFactor), at);
    }

    static float Speed(const GameObject* object) {
        const physics::Vec3 v = Body(object)->GetActor()->GetLinearVelocity();
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }

    // Frames of 1/60 s for the seconds given.
    void Play(float seconds) { Step(static_cast<int>(seconds * 60.0f)); }
};

// The robot lands a ground pound among what stands about: its first push (150 over 40 from
// under its feet, for half a second) sends each loose body off at the speed its weight gives
// (150 x 50000 x the push's length there, over the weight), cars, tanks and blocks by units
// a second, and barely moves the robot's own base or a standing building. The ground's
// friction takes about a unit and a half a second from a resting body each frame: the push,
// given again every frame, still carries them off.
TEST_F(ContentBodies, AGroundPoundMovesLooseBlocksAndCarsByTheirWeight) {
    Make("InvisiblePlane");
    const Vector feet(0.0f, 6.75f, 0.0f);
    struct Row {
        const char* type;
        Vector at;
        bool flies;
    };
    const Row rows[] = {
        {"BuildingBlock", Vector(16.0f, 5.0f, 0.0f), true},
        {"AI-Ground-CarGame", Vector(-16.0f, 1.4f, 0.0f), true},
        {"AI-Ground-Tank", Vector(0.0f, 2.5f, 18.0f), true},
        {"BuildingKiosk", Vector(0.0f, 5.0f, -18.0f), true},
        {"RobotBase", feet, false},
        {"BuildingApartment", Vector(-20.0f, 20.5f, -25.0f), false},
    };
    std::vector<GameObject*> bodies;
    for (const Row& row : rows) {
        bodies.push_back(Place(row.type, row.at));
    }
    // Settled where they stand.
    Play(1.0f);
    std::vector<Vector> before;
    for (GameObject* body : bodies) {
        ASSERT_LT(Speed(body), 0.5f) << body->name;
        before.push_back(body->position);
    }
    // The push once (the scene steps every 1/24 s: three frames make sure it has landed).
    const Vector centre = feet - Vector(0.0f, 5.0f, 0.0f);
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> once(
        RadialForce(centre, 40.0f, 150.0f, 0.0f, 0, 0, RadialForce::kImpulse));
    process->HandleMessage(&once, 0);
    Step(3);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(rows[i].type);
        const float length = 1.0f - (before[i] - centre).Length() / 40.0f;
        ASSERT_GT(length, 0.0f);
        const float expected = length * 150.0f * 50000.0f / Body(bodies[i])->GetMass();
        if (rows[i].flies) {
            // Off at the push's speed, less what the ground's friction took since.
            EXPECT_GT(expected, 1.0f);
            EXPECT_GT(Speed(bodies[i]), 0.0f);
            EXPECT_LE(Speed(bodies[i]), expected * 1.01f);
        } else {
            EXPECT_LT(expected, 0.1f);
            EXPECT_LT(Speed(bodies[i]), 0.5f);
        }
    }
    // The pound's own push, shrinking over its half second and given again every frame.
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> pound(
        RadialForce(centre, 40.0f, 150.0f, 0.5f, 0, 0, RadialForce::kImpulse));
    process->HandleMessage(&pound, 0);
    Play(1.0f);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(rows[i].type);
        const float moved = (bodies[i]->position - before[i]).Length();
        if (rows[i].flies) {
            EXPECT_GT(moved, 1.0f);
        } else {
            EXPECT_LT(moved, 0.5f);
        }
    }
}

// A standing apartment, heavier in the engine's own units than anything else, on the ground:
// it keeps touching the ground and everything that meets it. A block dropped on its roof
// rests there, a block thrown at its wall stops at the wall, and the robot's base walked into
// it is held at its face; the apartment stays where it stands. The same holds for a building
// ten times as heavy as the content makes any, so the content is not at the edge of what the
// engine can hold (a body too heavy for it keeps no contact and sinks through the ground).
TEST_F(ContentBodies, AStandingBuildingKeepsItsContactsWithTheGroundBlocksAndTheRobot) {
    for (const float weight : {1.0f, 10.0f}) {
        SCOPED_TRACE(weight);
        const float x = weight > 1.0f ? 1000.0f : 0.0f;
        Make("InvisiblePlane");
        const Vector stands(x, 20.5f, 0.0f);
        GameObject* apartment = Place("BuildingApartment", stands, weight);
        // Its box: 10 either side in x, 10.5 in z, 41 high.
        // Dropped awake (the content's blocks are made asleep where they are placed).
        Record dropped = ContentRecord("BuildingBlock");
        dropped.sleeping = false;
        GameObject* onRoof = Make("BuildingBlock", dropped, Vector(x, 48.0f, 0.0f));
        GameObject* thrown = Place("BuildingBlock", Vector(x - 30.0f, 5.0f, 0.0f));
        Body(thrown)->GetActor()->SetLinearVelocity(physics::Vec3{60.0f, 0.0f, 0.0f});
        GameObject* robot = Place("RobotBase", Vector(x, 6.75f, 20.0f));
        for (int frame = 0; frame < 300; ++frame) {
            Body(robot)->Move(Vector(0.0f, 0.0f, -30.0f) / 60.0f);
            Step(1);
        }
        EXPECT_LT((apartment->position - stands).Length(), 0.1f)
            << apartment->position.x << ", " << apartment->position.y << ", "
            << apartment->position.z;
        // On the roof (41 high), the block's middle 5 above it.
        EXPECT_NEAR(onRoof->position.y, 46.0f, 0.5f);
        // Stopped at the west wall (x - 10), the block's middle 5 short of it.
        EXPECT_LE(thrown->position.x, x - 15.0f + 0.5f);
        // Held at the north face (z = 10.5), the base 4 deep.
        EXPECT_GE(robot->position.z, 10.5f + 4.0f - 0.5f);
        EXPECT_NEAR(robot->position.y, 6.75f, 0.5f);
        objects.clear();
    }
}

// The flying boss's strike (its facing plus a quarter up, times 425, every 0.7 s) catches the
// robot in the air (as it jumps, or lifted by the strike before) near the fence at the level's
// edge, high enough to sail over the fence's 20. The fence holds it from both sides: struck
// outwards from inside, and inwards from outside, it stays on its own side, its centre at
// least the section's half thickness (5) and its own half width (4) from the fence's line;
// each hold is logged.
TEST_F(ContentBodies, TheFenceHoldsTheRobotStruckAtItFromEitherSide) {
    struct Case {
        const char* what;
        bool turned; // the section runs along z at x = 450, else along x at z = 450
        float side;  // -1: the robot starts inside (towards 0), +1: outside
    };
    for (const Case& c :
         {Case{"along z, from inside", true, -1.0f}, Case{"along x, from inside", false, -1.0f},
          Case{"along z, from outside", true, 1.0f}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> holds;
        const sys::LogListener listener([&holds](std::string_view line) {
            if (line.find("holds the robot at") != std::string_view::npos) {
                holds.emplace_back(line);
            }
        });
        Make("InvisiblePlane");
        const Vector fenceAt = c.turned ? Vector(450.0f, 10.0f, 0.0f) : Vector(0.0f, 10.0f, 450.0f);
        GameObject* fence =
            Make("GateBlockerFence", ContentRecord("GateBlockerFence"), fenceAt, Vector(12, 2, 1));
        if (c.turned) {
            // A quarter turn about y, as the level scripts lay the sections along z.
            fence->SetOrientation(Quaternion{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)});
        }
        // Across the line: x for the section along z, z for the one along x.
        const auto across = [&c](const Vector& v) { return c.turned ? v.x : v.z; };
        const Vector towards = c.turned ? Vector(-c.side, 0.0f, 0.0f) : Vector(0.0f, 0.0f, -c.side);
        const float start = 450.0f + c.side * 30.0f;
        GameObject* robot =
            Place("RobotBase", c.turned ? Vector(start, 40.0f, 0.0f) : Vector(0.0f, 40.0f, start));
        float nearest = 1e9f;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            if (frame % 42 == 0) {
                Body(robot)->Move((towards + Vector(0.0f, 0.25f, 0.0f)) * 425.0f);
            }
            Step(1);
            const float fromLine = (across(robot->position) - 450.0f) * c.side;
            nearest = std::min(nearest, fromLine);
        }
        EXPECT_GE(nearest, 5.0f + 4.0f - 0.5f)
            << robot->position.x << ", " << robot->position.y << ", " << robot->position.z;
        EXPECT_FALSE(holds.empty());
        objects.clear();
    }
}

} // namespace
