// What the renderer is handed of the robot's looks: every change the robot makes to how a
// body part, a health-meter segment or the unit a throw aims at looks is written into that
// object's graphic (its highlight byte, its brightness and whether it is drawn).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphics/graphic_component.h"
#include "hand_fixture.h"
#include "player_test_access.h"

namespace {

using hand::Hand;

class Looks : public Hand {
  protected:
    Looks() {
        for (u32 k = 0; k < PlayerComponent::kPartCount; ++k) {
            GiveGraphic(parts[k].get());
        }
    }

    GraphicComponent* GiveGraphic(GameObject* object) {
        auto* graphic =
            new GraphicComponent(object->name, nullptr, nullptr, "", 0, 0.0f, 1.0f, 0, 0, "");
        object->AddComponent(ComponentType::Graphic, graphic);
        bodies.push_back(graphic);
        ownComponents[object].push_back(graphic);
        return graphic;
    }

    static GraphicComponent* GraphicOf(const GameObject* object) {
        return static_cast<GraphicComponent*>(object->GetComponent(ComponentType::Graphic));
    }

    GraphicComponent* PartGraphic(u32 k) const { return GraphicOf(parts[k].get()); }

    // Each part is drawn as the robot's record of its looks says.
    void ExpectTheGraphicsShowTheLooks() const {
        for (u32 k = 0; k < PlayerComponent::kPartCount; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(PartGraphic(k)->m_highlighted, player->Looks().Highlighted(k));
            EXPECT_FLOAT_EQ(PartGraphic(k)->GetHdrMultiplier(), player->Looks().Brightness(k));
            EXPECT_EQ(PartGraphic(k)->m_drawn, !player->Looks().Hidden(k));
        }
    }

    // Runs frames until the right punch is in the phase; false when it never gets there.
    bool RunUntil(i32 phase, float seconds, float dt = 0.01f) {
        for (float t = 0.0f; player->Punches().Right().phase != phase && t < seconds; t += dt) {
            Frames(1, dt);
        }
        return player->Punches().Right().phase == phase;
    }
};

TEST_F(Looks, AHitFlashesEveryPartOnAndOffInItsGraphic) {
    player->TakeDamage(3.0f);
    for (u32 k = 0; k < PlayerComponent::kPartCount; ++k) {
        EXPECT_TRUE(PartGraphic(k)->m_highlighted) << k;
    }
    // The flash blinks: across two frames the body is drawn once lit and once as it is.
    std::vector<std::pair<bool, float>> body;
    for (int i = 0; i < 2; ++i) {
        Frames(1, 0.05f);
        ExpectTheGraphicsShowTheLooks();
        body.emplace_back(PartGraphic(0)->m_highlighted, PartGraphic(0)->GetHdrMultiplier());
    }
    EXPECT_NE(std::find(body.begin(), body.end(), std::make_pair(true, 1.8f)), body.end());
    EXPECT_NE(std::find(body.begin(), body.end(), std::make_pair(false, 1.0f)), body.end());
    // Over: every part as it was.
    Frames(10, 0.05f);
    ExpectTheGraphicsShowTheLooks();
    EXPECT_FALSE(PartGraphic(0)->m_highlighted);
    EXPECT_FLOAT_EQ(PartGraphic(0)->GetHdrMultiplier(), 1.0f);
}

TEST_F(Looks, ThePunchingArmGlowsWhileItChargesAndGoesOutAsTheFistLands) {
    Press(CONTROL_PUNCH);
    Frames(1, 0.01f);
    Hold(CONTROL_PUNCH);
    float brightest = 1.0f;
    for (int i = 0; i < 20; ++i) {
        Frames(1, 0.01f);
        ExpectTheGraphicsShowTheLooks();
        brightest =
            std::max(brightest, PartGraphic(PlayerComponent::kRightArm)->GetHdrMultiplier());
    }
    // 2t³ + 1 of the charge clip's time; the still clip here runs 0.2 s, so t reaches 0.5.
    EXPECT_GT(brightest, 1.1f);
    EXPECT_FLOAT_EQ(PartGraphic(PlayerComponent::kLeftArm)->GetHdrMultiplier(), 1.0f);
    Release(CONTROL_PUNCH);
    ASSERT_TRUE(RunUntil(PunchState::kRest, 2.0f));
    ExpectTheGraphicsShowTheLooks();
    EXPECT_FLOAT_EQ(PartGraphic(PlayerComponent::kRightArm)->GetHdrMultiplier(), 1.0f);
}

TEST_F(Looks, ARocketPunchLeavesOnlyTheFlyingArmDrawnUntilTheRealOneReturns) {
    PlayerTestAccess::PowerLevel(*player) = 5;
    controls.bound.m_left_control = 1;
    Press(CONTROL_PUNCH);
    Frames(1, 0.01f);
    Release(CONTROL_PUNCH);
    ASSERT_TRUE(RunUntil(PunchState::kRocketFlight, 3.0f));
    ASSERT_EQ(created.back(), "FakeRobotRightArm");
    ExpectTheGraphicsShowTheLooks();
    EXPECT_FALSE(PartGraphic(PlayerComponent::kRightArm)->m_drawn);
    EXPECT_TRUE(PartGraphic(PlayerComponent::kLeftArm)->m_drawn);
    ASSERT_TRUE(RunUntil(PunchState::kRest, 1.0f));
    ExpectTheGraphicsShowTheLooks();
    EXPECT_TRUE(PartGraphic(PlayerComponent::kRightArm)->m_drawn);
    EXPECT_FLOAT_EQ(PartGraphic(PlayerComponent::kRightArm)->GetHdrMultiplier(), 1.0f);
}

TEST_F(Looks, TheMeterHighlightsItsLitSegmentsOnlyWithAPowerUp) {
    struct Case {
        i32 power;
        float health;
        int highlightedUpTo;
    };
    for (const Case c : {Case{0, 50.0f, -1}, Case{1, 50.0f, 6}, Case{7, 100.0f, 11}}) {
        SCOPED_TRACE(c.power);
        PlayerTestAccess::PowerLevel(*player) = c.power;
        PlayerTestAccess::Health(*player) = c.health;
        player->UpdateHealthMeter();
        for (u32 i = 0; i < kSegments; ++i) {
            EXPECT_EQ(GraphicOf(Segment(i))->m_highlighted,
                      static_cast<int>(i) <= c.highlightedUpTo)
                << i;
        }
    }
}

TEST_F(Looks, TheUnitAThrowWouldHitShinesWhenHighlightedAndIsPutOutAtTheThrow) {
    GameObject* held = Make("BuildingBlock", true);
    buildingsKnown.insert(held);
    PlayerTestAccess::HeldObject(*player) = held;
    PlayerTestAccess::ArmState(*player) = RobotLink::kArmHolding;
    GameObject* marked = Make("AI-Ground-Tank");
    GameObject* plain = Make("AI-Ground-Tank");
    GraphicComponent* markedLook = GiveGraphic(marked);
    GraphicComponent* plainLook = GiveGraphic(plain);
    markedLook->m_highlighted = true;
    units = {marked, plain};

    throwCandidate = marked;
    Grab(INPUT_UP);
    EXPECT_FLOAT_EQ(markedLook->GetHdrMultiplier(), 5.0f);
    // Another unit becomes the candidate: the first one is drawn as it was.
    throwCandidate = plain;
    Grab(INPUT_UP);
    EXPECT_FLOAT_EQ(markedLook->GetHdrMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(plainLook->GetHdrMultiplier(), 1.0f);
    // Back to the highlighted one, and the throw starts: its light goes out.
    throwCandidate = marked;
    Grab(INPUT_UP);
    ASSERT_FLOAT_EQ(markedLook->GetHdrMultiplier(), 5.0f);
    Grab(INPUT_PRESSED);
    EXPECT_EQ(player->Link().ArmState(), RobotLink::kArmThrowing);
    EXPECT_FALSE(markedLook->m_highlighted);
    EXPECT_FLOAT_EQ(markedLook->GetHdrMultiplier(), 1.0f);
}

} // namespace
