/*
 * Tests of the health meter, head regrowth and power level on the Hand fixture. The meter tests
 * set health and call UpdateHealthMeter, then check the spark effects, the lit segment count,
 * segment brightness (15 when lit, 1 when not) and where each segment sits on the chest. The
 * Regrowth tests start with a thrown head and step UpdateHeadRegrowth or Update, checking when the
 * fake head is created, how it scales and moves, and when it is deleted. The last test checks that
 * power rises to 7 and that each increase is sent to the buildings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "core/math_functions.h"
#include "hand_fixture.h"
#include "player_test_access.h"

namespace {

using hand::Hand;

// A segment's brightness is its graphic's HDR multiplier.
float Brightness(const GameObject* segment) {
    return static_cast<GraphicComponent*>(segment->GetComponent(ComponentType::Graphic))
        ->GetHdrMultiplier();
}

struct MeterCase {
    float health;
    int sparks;
    // Segments lit: those with index up to n.
    int n;
};

class Meter : public Hand, public ::testing::WithParamInterface<MeterCase> {};

// Each case starts from a new fixture, so a spark means this first update lost at least one
// segment compared with the starting meter.
TEST_P(Meter, SparksOnlyWhenASegmentIsLostAndLightsUpToN) {
    const MeterCase& c = GetParam();
    PlayerTestAccess::Health(*player) = c.health;
    player->UpdateHealthMeter();
    EXPECT_EQ(EffectCount("RobotMeterSparks"), c.sparks);
    // Lit() is expected to be n but at most 11, so full health with n = 12 still reports 11.
    EXPECT_EQ(player->Meter().Lit(), std::min(c.n, 11));
    for (u32 i = 0; i < kSegments; ++i) {
        EXPECT_EQ(Brightness(Segment(i)), static_cast<int>(i) <= c.n ? 15.0f : 1.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Hand, Meter,
                         ::testing::Values(MeterCase{100.0f, 0, 12}, MeterCase{92.0f, 0, 11},
                                           MeterCase{87.5f, 1, 10}, MeterCase{80.0f, 1, 9},
                                           MeterCase{0.0f, 1, 0}));

TEST_F(Hand, RisingHealthRelightsWithoutSparks) {
    PlayerTestAccess::Health(*player) = 40.0f;
    player->UpdateHealthMeter();
    // Dropping to 40 sparks once, and rising to 90 must not add a second spark.
    ASSERT_EQ(EffectCount("RobotMeterSparks"), 1);
    PlayerTestAccess::Health(*player) = 90.0f;
    player->UpdateHealthMeter();
    EXPECT_EQ(EffectCount("RobotMeterSparks"), 1);
    EXPECT_EQ(player->Meter().Lit(), 4);
    EXPECT_EQ(Brightness(Segment(10)), 15.0f);
    EXPECT_EQ(Brightness(Segment(11)), 1.0f);
}

TEST_F(Hand, TheSegmentsRingTheChestInTheBodysFrame) {
    parts[0]->position = Vector(10.0f, 5.0f, -3.0f);
    player->UpdateHealthMeter();
    // Segment 0 at π/12 round the ring, tilted back by π/18.
    const Float4x4 turn = Math::MatrixRotationZ(std::numbers::pi_v<float> / 12.0f) *
                          Math::MatrixRotationX(std::numbers::pi_v<float> / 18.0f);
    // The local offset (0, 0.9, 0) is turned by both angles and then moved by (0, 2.25, 2.6), and
    // is added to the body's position without any body rotation.
    const Vector local = Vector(Math::Vec3TransformCoord(Vector(0.0f, 0.9f, 0.0f), turn)) +
                         Vector(0.0f, 2.25f, 2.6f);
    EXPECT_NEAR(Segment(0)->position.x, 10.0f + local.x, 1e-5f);
    EXPECT_NEAR(Segment(0)->position.y, 5.0f + local.y, 1e-5f);
    EXPECT_NEAR(Segment(0)->position.z, -3.0f + local.z, 1e-5f);
    EXPECT_EQ(Segment(0)->scale.z, 2.0f);
    // Opposite sides of the ring.
    EXPECT_NEAR(Segment(0)->position.x - 10.0f, -(Segment(6)->position.x - 10.0f), 1e-5f);
}

TEST_F(Hand, ARobotWithOnlyEightChildrenRunsTheMeter) {
    // With eight children the meter must still run and spark, and with none the meter and regrowth
    // updates must still return without error.
    robot->childObjects.resize(8);
    PlayerTestAccess::Health(*player) = 10.0f;
    player->UpdateHealthMeter();
    EXPECT_EQ(EffectCount("RobotMeterSparks"), 1);
    robot->childObjects.resize(0);
    player->UpdateHealthMeter();
    player->UpdateHeadRegrowth(0.1f);
}

class Regrowth : public Hand {
  protected:
    // Body at height 10 and head at 17, with the head just thrown, so regrowth time starts from 0.
    Regrowth() {
        parts[0]->position = Vector(0.0f, 10.0f, 0.0f);
        parts[1]->position = Vector(0.0f, 17.0f, 0.0f);
        PlayerTestAccess::HeadOffTime(*player) = 0.0f;
        PlayerTestAccess::HeadThrown(*player) = 1;
    }
    // Resets the global player mode that the camera-hold test changes, so it does not leak into
    // later tests.
    ~Regrowth() override { g_player_mode = 0; }
};

TEST_F(Regrowth, TheFakeHeadGrowsBetweenTheBodyAndTheHeadFrom3To4Seconds) {
    player->UpdateHeadRegrowth(2.9f);
    EXPECT_TRUE(created.empty());
    // 2.9 + 0.35 = 3.25 s, which is a quarter of the way through the 3 to 4 s growth window.
    player->UpdateHeadRegrowth(0.35f);
    ASSERT_EQ(created.size(), 1u);
    GameObject* fake = player->Head().Loose();
    ASSERT_NE(fake, nullptr);
    const float f = 3.25f - 3.0f;
    EXPECT_NEAR(fake->scale.x, f, 1e-5f);
    // With f = 0.25 the fake head is at scale 0.25 and height 13*0.75 + 17*0.25 = 14.
    EXPECT_NEAR(fake->position.y, 13.0f * (1.0f - f) + 17.0f * f, 1e-4f);
    EXPECT_EQ(PlayerTestAccess::HeadThrown(*player), 0);
    // 4.0 s ends regrowth: the off time goes back to -1 and the same fake head is deleted, with no
    // second one created.
    player->UpdateHeadRegrowth(0.75f);
    EXPECT_EQ(player->Head().OffTime(), -1.0f);
    EXPECT_EQ(player->Head().Loose(), nullptr);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], fake);
    EXPECT_EQ(created.size(), 1u);
}

TEST_F(Regrowth, AFrameFrom3To4SecondsCreatesAndDeletesTheHead) {
    player->UpdateHeadRegrowth(2.5f);
    // 2.5 + 2.0 = 4.5 s jumps past the whole window in one frame, yet the head is still created
    // once and deleted once.
    player->UpdateHeadRegrowth(2.0f);
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0]->name, "FakeRobotHead");
    EXPECT_EQ(player->Head().Loose(), nullptr);
    EXPECT_EQ(player->Head().OffTime(), -1.0f);
}

TEST_F(Regrowth, InACameraHoldTheHeadGrowsTwiceAsFastAndTheSameHeadIsDeleted) {
    PlayerTestAccess::HeadOffTime(*player) = 2.0f;
    g_player_mode = 2;
    // 0.55 s of hold: 1.1 s of growth.
    player->Update(0.55f);
    EXPECT_NEAR(player->Head().OffTime(), 3.1f, 1e-4f);
    ASSERT_EQ(created.size(), 1u);
    GameObject* grown = player->Head().Loose();
    ASSERT_NE(grown, nullptr);
    player->Update(0.5f);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], grown);
    EXPECT_EQ(player->Head().OffTime(), -1.0f);
}

TEST_F(Hand, PowerLevelRisesToSevenAndTellsTheBuildings) {
    PlayerTestAccess::PowerLevel(*player) = 6;
    // The second increase is expected to leave the level at 7, yet the buildings are still told
    // twice.
    player->IncreasePowerLevel();
    player->IncreasePowerLevel();
    EXPECT_EQ(player->Link().PowerLevel(), 7);
    EXPECT_EQ(Count(buildings.received, MSG_PLAYER_POWER_LEVEL), 2);
}

} // namespace
