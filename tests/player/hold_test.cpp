// A hold (a camera sequence, or the robot's death) leaves nothing of the robot's play behind:
// what the hand has is let go so that it can be hit and grabbed again, a head pulled off is
// put back, the laser's beams go from the screen, and the foot jets go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/definition_component.h"
#include "game/holdable.h"
#include "game/laser_beam_info.h"
#include "graphics/graphic_component.h"
#include "hand_fixture.h"
#include "player_test_access.h"

namespace {

using hand::Hand;

// The held and thrown marks of a grabbable object, as its building or projectile keeps them.
class Marks : public DefinitionComponent, public Holdable {
  public:
    explicit Marks(const std::string& type) : DefinitionComponent(type) {}
    void SetHeld() override { held = true; }
    void SetThrown(float, bool) override { held = false; }

    bool held = false;
};

class Holds : public Hand {
  protected:
    // An object of the kind in the hand, the arm in the state, its marks set as a grab sets
    // them.
    GameObject* InHand(const std::string& type, i32 armState) {
        GameObject* object = Make(type, true, Vector(2.0f, 2.0f, 2.0f));
        auto* held = new Marks(type);
        object->AddComponent(ComponentType::Building, held);
        bodies.push_back(held);
        ownComponents[object].push_back(held);
        held->SetHeld();
        Body(object)->SetCollisionEnabled(false);
        PlayerTestAccess::HeldObject(*player) = object;
        PlayerTestAccess::ArmState(*player) = armState;
        return object;
    }

    void EnterHold() {
        g_player_mode = 1;
        Frames(1);
    }

    Marks* MarksOf(const GameObject* object) const {
        return static_cast<Marks*>(object->GetComponent(ComponentType::Building));
    }
};

struct LetGoCase {
    const char* what;
    i32 armState;
    bool unit;
};

class LetGo : public Holds, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(LetGo, WhatTheHandHasIsLetGoFreeToBeHitAndGrabbedAgain) {
    const LetGoCase& c = GetParam();
    GameObject* object = InHand(c.unit ? "AI-Ground-Tank" : "BuildingKiosk", c.armState);
    (c.unit ? units : buildingsKnown).insert(object);
    EnterHold();
    EXPECT_EQ(player->Grab().Held(), nullptr);
    EXPECT_EQ(player->Link().ArmState(), PlayerComponent::kArmFree);
    EXPECT_FALSE(MarksOf(object)->held);
    EXPECT_TRUE(Body(object)->IsCollisionEnabled());
    // A unit leaves its grabbed state as from a throw; a building has no such state.
    EXPECT_EQ(Count(ai.received, MSG_THROWN), c.unit ? 1 : 0);
    EXPECT_TRUE(deleted.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Holds, LetGo,
    ::testing::Values(LetGoCase{"BuildingBeingGrabbed", RobotLink::kArmGrabbing, false},
                      LetGoCase{"BuildingHeld", RobotLink::kArmHolding, false},
                      LetGoCase{"BuildingBeingThrown", RobotLink::kArmThrowing, false},
                      LetGoCase{"UnitBeingGrabbed", RobotLink::kArmGrabbing, true},
                      LetGoCase{"UnitHeld", RobotLink::kArmHolding, true}),
    [](const ::testing::TestParamInfo<LetGoCase>& info) { return std::string(info.param.what); });

TEST_F(Holds, AnObjectGoneBeforeTheHoldIsNotTouched) {
    GameObject* object = InHand("BuildingKiosk", RobotLink::kArmHolding);
    // Neither the AI nor the buildings know it any more: it was destroyed this frame.
    EnterHold();
    EXPECT_EQ(player->Grab().Held(), nullptr);
    EXPECT_TRUE(MarksOf(object)->held);
    EXPECT_EQ(Count(ai.received, MSG_THROWN), 0);
}

TEST_F(Holds, AHeadInTheHandGoesAndTheRobotsOwnIsBack) {
    auto* headLook =
        new GraphicComponent("RobotHead", nullptr, nullptr, "", 0, 0.0f, 1.0f, 0, 0, "");
    parts[1]->AddComponent(ComponentType::Graphic, headLook);
    bodies.push_back(headLook);
    ownComponents[parts[1].get()].push_back(headLook);
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    GameObject* pulled = player->Head().Loose();
    ASSERT_NE(pulled, nullptr);
    ASSERT_EQ(player->Grab().Held(), pulled);
    ASSERT_FALSE(headLook->m_drawn);
    EnterHold();
    EXPECT_EQ(player->Head().Loose(), nullptr);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], pulled);
    EXPECT_TRUE(headLook->m_drawn);
    EXPECT_TRUE(Body(parts[1].get())->IsCollisionEnabled());
    EXPECT_LT(player->Head().OffTime(), 0.0f);
    // The head is on: the next long press pulls it off again.
    g_player_mode = 3;
    Frames(1);
    Grab(INPUT_PRESSED);
    Grab(INPUT_RELEASED);
    EXPECT_NE(player->Head().Loose(), nullptr);
}

TEST_F(Holds, TheBeamsInFlightLeaveTheScreenAndTheJetsGoOut) {
    // A quick beam at a point ahead, and a second one.
    for (int shot = 0; shot < 2; ++shot) {
        PlayerTestAccess::Input(*player).m_controls[CONTROL_LASER] = INPUT_RELEASED;
        player->UpdateLaser(0.05f);
        PlayerTestAccess::LaserCooldown(*player) = 0.0f;
    }
    ASSERT_EQ(player->Laser().Beams().size(), 2u);
    std::vector<GameObject*> beams;
    for (const ActiveLaserBeam& beam : player->Laser().Beams()) {
        beams.push_back(beam.beam_object);
    }
    for (ParticleSystemCPU* jet : jets) {
        jet->m_invisible = 0;
    }
    renderer.received.clear();
    EnterHold();
    EXPECT_TRUE(player->Laser().Beams().empty());
    EXPECT_EQ(Count(renderer.received, MSG_GRAPHICS_LASER_BEAM_DELETION), 2);
    for (GameObject* beam : beams) {
        EXPECT_NE(std::find(deleted.begin(), deleted.end(), beam), deleted.end());
    }
    // The first two systems of each leg are its jets.
    for (std::size_t i = 0; i < jets.size(); ++i) {
        EXPECT_EQ(jets[i]->m_invisible, i % 3 < 2 ? 1 : 0) << i;
    }
    // Nothing comes back on screen in the hold's later frames.
    renderer.received.clear();
    Frames(5);
    EXPECT_EQ(Count(renderer.received, MSG_GRAPHICS_LASER_BEAM_UPDATE), 0);
}

TEST_F(Holds, ACameraSequenceHidesTheJetsThatLiftTheRobot) {
    for (ParticleSystemCPU* jet : jets) {
        jet->m_invisible = 0;
    }
    // The opening flight runs without a hold of the robot.
    g_player_cutscene = true;
    player->Update(0.05f);
    g_player_cutscene = false;
    for (std::size_t i = 0; i < jets.size(); ++i) {
        EXPECT_EQ(jets[i]->m_invisible, i % 3 < 2 ? 1 : 0) << i;
    }
}

} // namespace
