#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math_functions.h"
#include "hand_fixture.h"
#include "player_test_access.h"

namespace {

using hand::Hand;

constexpr float kPi = std::numbers::pi_v<float>;

// Tap is a press frame and then a release frame at the default 0.1 s. LongHold is a press frame
// and then a held frame, each 0.2 s.
enum class Press { Tap, LongHold };

struct GrabCase {
    const char* name;
    Press press;
    bool headOff;
    bool unit;
    bool building;
    // What ends up in the hand: 'h' the pulled head, 'u' the unit, 'b' the building, '-' none.
    char held;
    bool searched;
};

// The Hand setup with a GrabCase parameter for each instance.
class GrabTable : public Hand, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(GrabTable, TakesWhatTheCaseSays) {
    const GrabCase& c = GetParam();
    // At height 5 the reach point 15 above the robot is (0, 20, 0).
    robot->position = Vector(0.0f, 5.0f, 0.0f);
    GameObject* unit = Make("AI-Ground-Tank", true);
    GameObject* building = Make("BuildingOffice", true);
    // Both exactly 10 from the point 15 above the robot.
    unit->position = Vector(10.0f, 20.0f, 0.0f);
    building->position = Vector(0.0f, 20.0f, -10.0f);
    unitInReach = c.unit ? unit : nullptr;
    buildingInReach = c.building ? building : nullptr;
    if (c.headOff) {
        // A head-off time of 0.5 puts the player in the head-off state, where the table shows a
        // tap with nothing in reach no longer pulls a head.
        PlayerTestAccess::HeadOffTime(*player) = 0.5f;
    }
    if (c.press == Press::Tap) {
        Grab(INPUT_PRESSED);
        Grab(INPUT_RELEASED);
    } else {
        Grab(INPUT_PRESSED, 0.2f);
        Grab(INPUT_HELD, 0.2f);
    }
    GameObject* expected = nullptr;
    switch (c.held) {
    case 'h':
        expected = player->Head().Loose();
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(expected->name, "FakeRobotHead");
        break;
    case 'u':
        expected = unit;
        break;
    case 'b':
        expected = building;
        break;
    default:
        break;
    }
    EXPECT_EQ(player->Grab().Held(), expected);
    // Arm state 1 is the grab just begun; with nothing held the arm stays free.
    EXPECT_EQ(player->Link().ArmState(), expected != nullptr ? 1 : PlayerComponent::kArmFree);
    // A long hold with the head on pulls the head without asking the AI, so this count tells that
    // path apart from a tap.
    EXPECT_EQ(Count(ai.received, MSG_AI_OBJECT_TO_GRAB), c.searched ? 1 : 0);
    // Only a grabbed unit is told with MSG_GRAB; a building or the pulled head sends none.
    EXPECT_EQ(Count(ai.received, MSG_GRAB), c.held == 'u' ? 1 : 0);
    // Every row leaves the grab hold timer at zero after its frames.
    EXPECT_EQ(PlayerTestAccess::GrabHoldTime(*player), 0.0f);
}

// The generator names each instance after its row, so rows can be run or filtered by name.
INSTANTIATE_TEST_SUITE_P(
    Hand, GrabTable,
    ::testing::Values(
        GrabCase{"TapNothingInReachPullsTheHead", Press::Tap, false, false, false, 'h', true},
        GrabCase{"TapWithTheHeadOffDoesNothing", Press::Tap, true, false, false, '-', true},
        GrabCase{"LongHoldPullsTheHeadWithoutSearching", Press::LongHold, false, true, true, 'h',
                 false},
        GrabCase{"LongHoldWithTheHeadOffSearches", Press::LongHold, true, true, false, 'u', true},
        GrabCase{"EqualDistancesGiveTheBuilding", Press::Tap, false, true, true, 'b', true},
        GrabCase{"AUnitAloneIsTaken", Press::Tap, false, true, false, 'u', true}),
    [](const ::testing::TestParamInfo<GrabCase>& info) { return std::string(info.param.name); });

// The pulled head's expected place is the robot's position plus the offset (0, 16, -5) turned by
// the robot's own orientation. Turning the robot shows that the offset follows the turn and is not
// added as it stands.
TEST_F(Hand, ThePulledHeadSitsAboveTheRobotAndTheRealHeadIsHidden) {
    robot->position = Vector(100.0f, 5.0f, 50.0f);
    // Turned a quarter about y.
    robot->orientation = Math::QuaternionRotationMatrix(Math::MatrixRotationY(kPi / 2.0f));
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    GameObject* head = player->Head().Loose();
    ASSERT_NE(head, nullptr);
    const Vector expected =
        robot->position + Math::RotateByQuaternion(Vector(0.0f, 16.0f, -5.0f), robot->orientation);
    EXPECT_NEAR(head->position.x, expected.x, 1e-4f);
    EXPECT_NEAR(head->position.y, expected.y, 1e-4f);
    EXPECT_NEAR(head->position.z, expected.z, 1e-4f);
    // The head itself, not the robot's turn, is what the hand keeps: a half turn about y.
    const Quaternion half = Math::QuaternionRotationMatrix(Math::MatrixRotationY(kPi));
    // q and -q give the same turn, so only the size of y is compared; for a half turn about y that
    // size is 1.
    EXPECT_NEAR(std::fabs(player->Grab().GrabOrientation().y), std::fabs(half.y), 1e-5f);
}

TEST_F(Hand, AHeadWithoutABodyIsDeletedAndTheRobotKeepsItsOwn) {
    headHasBody = false;
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    EXPECT_EQ(player->Head().Loose(), nullptr);
    EXPECT_EQ(player->Grab().Held(), nullptr);
    EXPECT_EQ(player->Link().ArmState(), PlayerComponent::kArmFree);
    // Exactly one deletion: the bodiless head and nothing else.
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0]->name, "FakeRobotHead");
}

// The half extents of the grabbed block, the hold axis expected for them, and the hanging turn.
struct AxisCase {
    Vector extents;
    int axis;
    // The hanging turn: 'z' a quarter back about z, 'x' about x, '-' the robot's own.
    char turn;
};

class HoldAxis : public Hand, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(HoldAxis, LongObjectsHangDownTheArm) {
    const AxisCase& c = GetParam();
    GameObject* block = Make("BuildingBlock", true, c.extents);
    buildingInReach = block;
    // A turn of 0.3 rad about y makes the '-' rows, which keep the robot's own turn, differ from
    // the fixed z and x turns.
    robot->orientation = Math::QuaternionRotationMatrix(Math::MatrixRotationY(0.3f));
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    ASSERT_EQ(player->Grab().Held(), block);
    EXPECT_EQ(PlayerTestAccess::HoldAxis(*player), c.axis);
    Quaternion expected = robot->orientation;
    if (c.turn == 'z') {
        expected = Math::QuaternionRotationMatrix(Math::MatrixRotationZ(-kPi / 2.0f));
    } else if (c.turn == 'x') {
        expected = Math::QuaternionRotationMatrix(Math::MatrixRotationX(-kPi / 2.0f));
    }
    EXPECT_NEAR(player->Grab().GrabOrientation().x, expected.x, 1e-5f);
    EXPECT_NEAR(player->Grab().GrabOrientation().y, expected.y, 1e-5f);
    EXPECT_NEAR(player->Grab().GrabOrientation().z, expected.z, 1e-5f);
    EXPECT_NEAR(player->Grab().GrabOrientation().w, expected.w, 1e-5f);
}

// An extent of 30 against 10 on the other two axes picks that axis, 0 for x and 2 for z. An extent
// of 20 against 10, or 30 against 25 and 25, leaves axis 1 with the robot's own turn. A block long
// in y also gets axis 1.
INSTANTIATE_TEST_SUITE_P(Hand, HoldAxis,
                         ::testing::Values(AxisCase{Vector(30.0f, 10.0f, 10.0f), 0, 'z'},
                                           AxisCase{Vector(20.0f, 10.0f, 10.0f), 1, '-'},
                                           AxisCase{Vector(10.0f, 10.0f, 30.0f), 2, 'x'},
                                           AxisCase{Vector(10.0f, 30.0f, 10.0f), 1, '-'},
                                           AxisCase{Vector(30.0f, 25.0f, 25.0f), 1, '-'}));

// Starts each throw from a box already held in the throwing arm state, with no grab played.
class Throws : public Hand {
  protected:
    // The object in the hand, the throw just past its 0.3 s in the hand.
    GameObject* Throwing() {
        GameObject* box = Make("BuildingBlock", true, Vector(2.0f, 2.0f, 2.0f));
        box->position = Vector(0.0f, 20.0f, 0.0f);
        PlayerTestAccess::HeldObject(*player) = box;
        buildingsKnown.insert(box);
        PlayerTestAccess::ArmState(*player) = 3;
        PlayerTestAccess::ArmTimer(*player) = 0.3f;
        return box;
    }
};

TEST_F(Throws, AStraightThrowFliesAlongTheAimWithHalfTheRobotsVelocity) {
    GameObject* box = Throwing();
    robot->velocity = Vector(10.0f, 0.0f, -4.0f);
    PlayerTestAccess::CameraEye(*player) = Vector(0.0f, 20.0f, 40.0f);
    PlayerTestAccess::CameraTarget(*player) = Vector(30.0f, 20.0f, 0.0f);
    Grab(INPUT_UP, 0.05f);
    // The eye (0, 20, 40) and the target (30, 20, 0) give the flat aim (30, 0, -40) / 50 = (0.6,
    // 0, -0.8). At 250, plus half of the robot's (10, 0, -4), the box flies at (155, 0, -202).
    const Vector aim = Math::Vec3Normalize(Vector(30.0f, 0.0f, -40.0f));
    EXPECT_NEAR(box->velocity.x, aim.x * 250.0f + 5.0f, 1e-3f);
    EXPECT_NEAR(box->velocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(box->velocity.z, aim.z * 250.0f - 2.0f, 1e-3f);
    EXPECT_EQ(player->Grab().Held(), nullptr);
    EXPECT_EQ(Count(ai.received, MSG_THROWN), 1);
}

// With a throw target set, the speed is 500 and the shot climbs 22 for the 300 it travels toward a
// unit straight down -z. The robot's x velocity of 10 is not added, so v.x stays at zero.
TEST_F(Throws, AThrowAtAUnit300AwayIsLiftedAndFliesAt500) {
    GameObject* box = Throwing();
    GameObject* unit = Make("AI-Fly-MediumUFO");
    unit->position = box->position + Vector(0.0f, 0.0f, -300.0f);
    units.insert(unit);
    PlayerTestAccess::ThrowTarget(*player) = unit;
    robot->velocity = Vector(10.0f, 0.0f, 0.0f);
    Grab(INPUT_UP, 0.05f);
    const Vector& v = box->velocity;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 500.0f, 1e-2f);
    EXPECT_NEAR(v.y / -v.z, 22.0f / 300.0f, 1e-5f);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
}

TEST_F(Throws, ThrowingThePulledHeadStartsTheRegrowthClock) {
    // A tap pulls the head; the arm is then forced into the throwing state so the next frame
    // throws it.
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    GameObject* head = player->Head().Loose();
    ASSERT_NE(head, nullptr);
    PlayerTestAccess::ArmState(*player) = 3;
    PlayerTestAccess::ArmTimer(*player) = 0.3f;
    Grab(INPUT_UP, 0.05f);
    EXPECT_EQ(PlayerTestAccess::HeadThrown(*player), 1);
    // Throwing the head sets the head-off time back to zero.
    EXPECT_EQ(player->Head().OffTime(), 0.0f);
    EXPECT_EQ(player->Grab().Held(), nullptr);
    // The flying head may be blown up by its first contact: the robot keeps no pointer to it.
    EXPECT_EQ(player->Head().Loose(), nullptr);
}

TEST_F(Hand, TheReticleMovesToANewCandidateAndLeavesOnlyAUnitTheAIStillKnows) {
    GameObject* held = Make("BuildingBlock", true);
    buildingsKnown.insert(held);
    PlayerTestAccess::HeldObject(*player) = held;
    // Holding a known building in arm state 2 makes the INPUT_UP frames look for a throw target.
    PlayerTestAccess::ArmState(*player) = 2;
    GameObject* first = Make("AI-Fly-MediumUFO");
    GameObject* second = Make("AI-Boss-Fly-UFO");
    GameObject* third = Make("AI-Ground-Tank");
    units = {first, second, third};

    throwCandidate = first;
    // Two frames with the same candidate must still make only one reticle.
    Grab(INPUT_UP);
    Grab(INPUT_UP);
    // One reticle, sized for its kind.
    ASSERT_EQ(EffectCount("Reticle"), 1);
    ASSERT_NE(first->GetComponent(ComponentType::ParticleSystem), nullptr);
    // The only system handed out so far is the first unit's reticle; 12 is its final size for this
    // unit type.
    EXPECT_EQ(systems[0]->m_settings.m_size_final_high, 12.0f);

    throwCandidate = second;
    Grab(INPUT_UP);
    // A new candidate takes the reticle off the old unit.
    EXPECT_EQ(first->GetComponent(ComponentType::ParticleSystem), nullptr);
    ASSERT_NE(second->GetComponent(ComponentType::ParticleSystem), nullptr);
    EXPECT_EQ(player->Grab().ThrowTarget(), second);

    // The AI no longer knows the second unit: its reticle is left alone.
    units.erase(second);
    throwCandidate = third;
    Grab(INPUT_UP);
    // The unknown unit keeps its reticle, the new candidate gets its own, and the throw target
    // moves on.
    EXPECT_NE(second->GetComponent(ComponentType::ParticleSystem), nullptr);
    EXPECT_NE(third->GetComponent(ComponentType::ParticleSystem), nullptr);
    EXPECT_EQ(player->Grab().ThrowTarget(), third);
}

TEST_F(Hand, AUnitHeldWithTheHeadOffThatDiesEndsTheGrabUnread) {
    // The thrown head is still flying.
    GameObject* head = Make("FakeRobotHead", true);
    PlayerTestAccess::FakeHead(*player) = head;
    PlayerTestAccess::HeadOffTime(*player) = 0.5f;
    // The unit is made directly and given no body, so popping it from others frees it.
    others.push_back(NewObject("AI-Ground-Tank"));
    GameObject* unit = others.back().get();
    unitInReach = unit;
    units.insert(unit);
    // With the head off, a tap grabs the unit in reach instead of pulling a head.
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    ASSERT_EQ(player->Grab().Held(), unit);
    ASSERT_EQ(player->Link().ArmState(), 1);

    // The unit dies and is gone; the next frame must not read it (the address sanitizer
    // reports it if it does).
    units.erase(unit);
    others.pop_back();
    Grab(INPUT_UP, 0.2f);
    EXPECT_EQ(player->Link().ArmState(), PlayerComponent::kArmFree);
    EXPECT_EQ(player->Grab().Held(), nullptr);
}

TEST_F(Hand, TheHeldObjectFollowsTheHandOnceTheGrabIsUnderWay) {
    GameObject* block = Make("BuildingBlock", true, Vector(3.0f, 3.0f, 3.0f));
    buildingInReach = block;
    buildingsKnown.insert(block);
    // The expected block position below is worked out from this part, which is the point the held
    // block hangs from.
    parts[2]->position = Vector(5.0f, 12.0f, 1.0f);
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    ASSERT_EQ(player->Link().ArmState(), 1);
    Grab(INPUT_UP, 0.2f);
    // Hung below the hand by 3 and by its extent along the hold axis.
    EXPECT_NEAR(block->position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(block->position.y, 12.0f - 3.0f - 3.0f, 1e-4f);
    EXPECT_NEAR(block->position.z, 1.0f, 1e-4f);
}

} // namespace
