// The play state of a mesh's animation sets, loaded from a fake mesh reader.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "animation/graphics_animation.h"
#include "animation_fixture.h"
#include "core/math_functions.h"
#include "support/math_expect.h"

namespace {

using animation_fixture::ExpectSameTurn;

// A key at the time in seconds, translated by (x, 0, 0), turned by angle about y.
GraphicsAnimationKey Key(float seconds, float x, float angle = 0.0f, float scale = 1.0f) {
    // tick is seconds × kTicksPerSecond, rounded; 1 s gives 3600, the value the track test reads
    // back.
    GraphicsAnimationKey key;
    key.tick = static_cast<u32>(std::lround(seconds * GraphicsAnimationKey::kTicksPerSecond));
    key.translation = {x, 0.0f, 0.0f};
    key.scale = {scale, scale, scale};
    key.rotation = Math::QuaternionRotationMatrix(Math::MatrixRotationY(angle));
    return key;
}

// Sets by mesh name, handed out as the renderer's reader would.
class FakeSetSource : public AnimationSetSource {
  public:
    // An unknown mesh gets an empty list; each call is counted.
    std::vector<AnimationSet> ReadAnimationSets(const std::string& meshName) override {
        ++reads;
        const auto found = meshes.find(meshName);
        return found != meshes.end() ? found->second : std::vector<AnimationSet>{};
    }

    std::map<std::string, std::vector<AnimationSet>> meshes;
    int reads = 0;
};

// "Walk" (2 s) moves "Hip" from x 0 to 20 and "Knee" from 0 to 2; "Aim" (1 s) moves "Hip"
// from 100 to 110; "Blink" (0.5 s) only animates "Eye". In file order, not name order.
std::vector<AnimationSet> TankSets() {
    return {
        {"Walk", {{"Hip", {Key(0, 0), Key(1, 10), Key(2, 20)}}, {"Knee", {Key(0, 0), Key(2, 2)}}}},
        {"Aim", {{"Hip", {Key(0, 100), Key(1, 110)}}}},
        {"Blink", {{"Eye", {Key(0, 0), Key(0.5f, 1)}}}}};
}

class GraphicsAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        source.meshes["tank.X"] = TankSets();
        // Loading is captured so the first test can check that it logged nothing.
        testing::internal::CaptureStdout();
        map = LoadAnimationSets("tank.X", &source);
        log = testing::internal::GetCapturedStdout();
        ASSERT_NE(map, nullptr);
    }

    // at() throws on a name the map does not hold.
    GraphicsAnimation& Set(const std::string& name) { return *map->m_animations.at(name); }
    // The Hip track's current translation x, which is set when poses are applied or a time is set.
    float HipX(const std::string& set) { return Set(set).m_tracks.at("Hip")->m_translation.x; }

    FakeSetSource source;
    std::unique_ptr<GraphicsAnimationMap> map;
    std::string log;
};

// Sets are indexed in name order (Aim, Blink, Walk), unlike the file order, and an index past the
// end gives an empty name.
TEST_F(GraphicsAnimationTest, LoadsEachSetStoppedLoopingWithItsLengthInNameOrder) {
    EXPECT_EQ(log, "");
    EXPECT_TRUE(map->m_hasAnimations);
    EXPECT_EQ(map->m_currentIndex, 0u);
    EXPECT_EQ(GetAnimationNameAt(*map, 0), "Aim");
    EXPECT_EQ(GetAnimationNameAt(*map, 1), "Blink");
    EXPECT_EQ(GetAnimationNameAt(*map, 2), "Walk");
    EXPECT_EQ(GetAnimationNameAt(*map, 3), "");
    const GraphicsAnimation& walk = Set("Walk");
    // Walk's last key is at 2 s, so its length is 2.
    EXPECT_FLOAT_EQ(walk.m_length, 2.0f);
    EXPECT_TRUE(walk.m_loop);
    EXPECT_FALSE(walk.m_active);
    EXPECT_FALSE(walk.m_paused);
    EXPECT_FALSE(walk.m_finished);
    EXPECT_EQ(walk.m_time, 0.0f);
    EXPECT_EQ(walk.m_weight, 1.0f);
    EXPECT_EQ(walk.m_speed, 1.0f);
    EXPECT_EQ(walk.m_name, "");
    EXPECT_EQ(walk.m_tracks.size(), 2u);
    EXPECT_EQ(walk.m_tracks.at("Hip")->m_index, 0u);
    ExpectNear3(walk.m_tracks.at("Hip")->m_scale, Float3{1, 1, 1});
    EXPECT_FALSE(IsAnyAnimationPlaying(*map));
}

TEST(GraphicsAnimationLoad, AMeshWithoutSetsGivesAnEmptyMapAndALogLine) {
    FakeSetSource source;
    testing::internal::CaptureStdout();
    const std::unique_ptr<GraphicsAnimationMap> map = LoadAnimationSets("crate.X", &source);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No animation sets found\n");
    EXPECT_EQ(source.reads, 1);
    EXPECT_TRUE(map->m_animations.empty());
    EXPECT_FALSE(map->m_hasAnimations);
    EXPECT_EQ(map->m_currentIndex, 0u);
}

// A looping 2 s set updated by 2.5 s wraps to 0.5 and reports finished while staying active; the
// Hip pose at 0.5 is x 5.
TEST_F(GraphicsAnimationTest, ALoopWrapsPastItsEndAndStaysActive) {
    PlayAnimation(*map, "Walk", true);
    UpdateAnimations(*map, 2.5f);
    EXPECT_FLOAT_EQ(Set("Walk").m_time, 0.5f);
    EXPECT_TRUE(Set("Walk").IsFinished());
    EXPECT_TRUE(IsAnimationActive(*map, "Walk"));
    ApplyAnimationPoses(*map);
    EXPECT_FLOAT_EQ(HipX("Walk"), 5.0f);
    // Playing again clears the finished flag.
    PlayAnimation(*map, "Walk", true);
    EXPECT_FALSE(IsAnimationFinished(*map, "Walk"));
}

// Updated by 1.5 s, Hip reaches 15 between keys 10 and 20. A further 1.0 s passes the 2 s end, so
// the set stops at time 0, reports finished, and already holds the pose for time 0.
TEST_F(GraphicsAnimationTest, AOneShotEndsAtTimeZeroInactiveWithItsPoseAppliedThere) {
    PlayAnimation(*map, "Walk", false);
    UpdateAnimations(*map, 1.5f);
    ApplyAnimationPoses(*map);
    EXPECT_FLOAT_EQ(HipX("Walk"), 15.0f);
    UpdateAnimations(*map, 1.0f);
    EXPECT_EQ(Set("Walk").m_time, 0.0f);
    EXPECT_FALSE(IsAnimationActive(*map, "Walk"));
    EXPECT_TRUE(IsAnimationFinished(*map, "Walk"));
    EXPECT_FLOAT_EQ(HipX("Walk"), 0.0f);
    EXPECT_FALSE(IsAnyAnimationPlaying(*map));
}

// An index equal to the set count changes nothing but m_currentIndex, which PlayAnimationAt still
// records.
TEST_F(GraphicsAnimationTest, IndicesPastTheEndAndUnknownNamesDoNothing) {
    const u32 end = static_cast<u32>(map->m_animations.size());
    PlayAnimationAt(*map, end);
    EXPECT_EQ(map->m_currentIndex, end);
    SetAnimationTimeAt(*map, end, 1.0f);
    PlayOnlyAnimationAt(*map, end);
    EXPECT_EQ(GetAnimationTimeAt(*map, end), 0.0f);
    EXPECT_FALSE(IsAnimationPausedAt(*map, end));
    EXPECT_FALSE(IsAnimationActiveAt(*map, end));
    EXPECT_FALSE(IsAnyAnimationPlaying(*map));

    // The AI asks any mesh for these.
    for (const char* name : {"Shoot", "tred_rotation", "Idle"}) {
        SCOPED_TRACE(name);
        PlayAnimation(*map, name, true);
        SetAnimationTime(*map, name, 1.0f);
        SpeedUpAnimation(*map, name);
        PauseAnimation(*map, name);
        ResumeAnimation(*map, name);
        EXPECT_EQ(GetAnimationTime(*map, name), 0.0f);
        EXPECT_FALSE(IsAnimationPaused(*map, name));
        EXPECT_FALSE(IsAnimationActive(*map, name));
        EXPECT_FALSE(IsAnimationFinished(*map, name));
    }
    // Calls with names the map lacks add no sets.
    EXPECT_EQ(map->m_animations.size(), 3u);
    EXPECT_FALSE(IsAnyAnimationPlaying(*map));
}

TEST_F(GraphicsAnimationTest, APausedSetKeepsItsTimeAndPoseUntilItsTimeIsSet) {
    // Index 2 in name order is Walk.
    PlayAnimationAt(*map, 2);
    EXPECT_EQ(map->m_currentIndex, 2u);
    EXPECT_TRUE(IsAnimationActiveAt(*map, 2));
    UpdateAnimations(*map, 0.5f);
    ApplyAnimationPoses(*map);
    EXPECT_FLOAT_EQ(HipX("Walk"), 5.0f);
    PauseAllAnimations(*map);
    EXPECT_TRUE(IsAnimationPausedAt(*map, 2));
    EXPECT_FALSE(IsAnyAnimationPlaying(*map));
    UpdateAnimations(*map, 0.5f);
    EXPECT_FLOAT_EQ(GetAnimationTimeAt(*map, 2), 0.5f);
    // Writing m_time directly is not picked up: applying poses to the paused set keeps the pose at
    // 0.5, while SetAnimationTimeAt resamples it to 15 at 1.5 s.
    Set("Walk").m_time = 1.0f;
    ApplyAnimationPoses(*map);
    EXPECT_FLOAT_EQ(HipX("Walk"), 5.0f);
    SetAnimationTimeAt(*map, 2, 1.5f);
    EXPECT_FLOAT_EQ(HipX("Walk"), 15.0f);
}

TEST_F(GraphicsAnimationTest, PlayingOnlyOneStopsTheOthersAndTheFixedShortcutsPickByIndex) {
    PlayAnimation(*map, "Aim", true);
    UpdateAnimations(*map, 0.25f);
    // Playing only Walk stops Aim and resets its time to 0.
    PlayOnlyAnimationAt(*map, 2);
    EXPECT_FALSE(IsAnimationActive(*map, "Aim"));
    EXPECT_EQ(GetAnimationTime(*map, "Aim"), 0.0f);
    EXPECT_TRUE(IsAnimationActive(*map, "Walk"));
    EXPECT_EQ(map->m_currentIndex, 2u);

    // After every speed is set to 0.5, the first set by name (Aim) is sped up to 2.0 and the
    // second (Blink) is paused; Walk at 0.5 advances 0.5 s in a 1 s update.
    SetAnimationSpeedAll(*map, 0.5f);
    SpeedUpFirstAnimation(*map);
    PauseSecondAnimation(*map);
    EXPECT_EQ(Set("Aim").m_speed, 2.0f);
    EXPECT_EQ(Set("Walk").m_speed, 0.5f);
    EXPECT_TRUE(IsAnimationPaused(*map, "Blink"));
    EXPECT_FALSE(IsAnimationPaused(*map, "Walk"));
    UpdateAnimations(*map, 1.0f);
    EXPECT_FLOAT_EQ(GetAnimationTime(*map, "Walk"), 0.5f);
    StopAllAnimations(*map);
    EXPECT_FALSE(IsAnimationActive(*map, "Walk"));
    // Stopping all sets returns Walk's pose to time 0.
    EXPECT_FLOAT_EQ(HipX("Walk"), 0.0f);
}

TEST(GraphicsAnimationTrack, SamplesBetweenAndBeyondItsKeys) {
    // Keys at 1, 2, 2 and 3 s, with two keys on tick 7200: x 20 with scale 3, and x 99 with scale
    // 1.
    GraphicsAnimationTrack track(
        {Key(1, 10, 0.0f, 1.0f), Key(2, 20, 1.0f, 3.0f), Key(2, 99), Key(3, 30)});
    struct Case {
        float time;
        float x;
        float scale;
    };
    // Times before the first key hold the first key, and times past the last hold the last. At
    // exactly 2 s the first key on the tick wins (20). Between 2 and 3 s the track runs from the
    // second key on that tick, so 2.5 gives (99 + 30) / 2 = 64.5. At 1.25 s it is a quarter of the
    // way: x 12.5, scale 1.5.
    const Case cases[] = {{1.5f, 15, 2},    {0.0f, 10, 1}, {-1.0f, 10, 1},      {2.0f, 20, 3},
                          {2.5f, 64.5f, 1}, {9.0f, 30, 1}, {1.25f, 12.5f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        track.Sample(c.time);
        EXPECT_NEAR(track.m_translation.x, c.x, 1e-3f);
        EXPECT_NEAR(track.m_scale.y, c.scale, 1e-4f);
        EXPECT_LE(track.m_tickA, track.m_tickB);
    }
    track.Sample(1.5f);
    // Half way between turns of 0 and 1 about y is 0.5; the bracketing keys are at ticks 3600 and
    // 7200.
    ExpectSameTurn(track.m_rotation, Math::QuaternionRotationMatrix(Math::MatrixRotationY(0.5f)));
    EXPECT_EQ(track.m_tickA, 3600u);
    EXPECT_EQ(track.m_tickB, 7200u);

    GraphicsAnimationTrack one({Key(0.5f, 7)});
    for (const float time : {0.0f, 0.5f, 4.0f}) {
        one.Sample(time);
        EXPECT_EQ(one.m_translation.x, 7.0f);
    }
    GraphicsAnimationTrack none;
    none.Sample(1.0f);
    ExpectNear3(none.m_scale, Float3{1, 1, 1}, 0.0f);
}

TEST(GraphicsAnimationSet, ALengthOfZeroOrLessStaysAtTimeZeroAndCountsAsFinished) {
    // One key, or keys out of order, give a length no greater than zero.
    for (const auto& keys : {std::vector<GraphicsAnimationKey>{Key(1, 5)},
                             std::vector<GraphicsAnimationKey>{Key(2, 5), Key(1, 6)}}) {
        GraphicsAnimation set;
        set.m_tracks["Hip"] = std::make_unique<GraphicsAnimationTrack>(keys);
        set.Play(true);
        EXPECT_LE(set.m_length, 0.0f);
        // A looping set of no length stays at time 0 and counts as finished while still active; as
        // a one-shot, an update makes it inactive.
        set.Update(0.3f);
        EXPECT_EQ(set.m_time, 0.0f);
        EXPECT_TRUE(set.IsFinished());
        EXPECT_TRUE(set.m_active);
        set.Play(false);
        set.Update(0.3f);
        EXPECT_FALSE(set.m_active);
    }
    GraphicsAnimation empty;
    empty.Play(true);
    empty.Update(1.0f);
    EXPECT_EQ(empty.m_time, 0.0f);
}

TEST_F(GraphicsAnimationTest, BlendsTheActiveSetsThatAnimateTheFrameWithEqualShares) {
    Float4x4 matrix;
    // With no active set there is no blend, and the matrix is set to identity.
    EXPECT_FALSE(BlendAnimations(*map, "Hip", matrix));
    ExpectNearM(matrix, Math::MatrixIdentity(), 0.0f);

    // One set: its pose.
    PlayAnimation(*map, "Walk", true);
    SetAnimationTime(*map, "Walk", 1.0f);
    ASSERT_TRUE(BlendAnimations(*map, "Hip", matrix));
    ExpectNearM(matrix, Math::MatrixTranslation(10, 0, 0));

    // "Blink" does not animate "Hip": neither it nor its weight takes part.
    PlayAnimation(*map, "Blink", true);
    Set("Blink").m_weight = 5.0f;
    // Setting Aim's time does not make it take part while it is not playing.
    SetAnimationTime(*map, "Aim", 0.0f);
    ASSERT_TRUE(BlendAnimations(*map, "Hip", matrix));
    ExpectNearM(matrix, Math::MatrixTranslation(10, 0, 0));

    // Two of weight 1: half and half.
    PlayAnimation(*map, "Aim", true);
    SetAnimationTime(*map, "Aim", 0.5f);
    ASSERT_TRUE(BlendAnimations(*map, "Hip", matrix));
    // Walk at 1 s gives 10, and Aim at 0.5 s gives 105; equal weights give (10 + 105) / 2 = 57.5.
    ExpectNearM(matrix, Math::MatrixTranslation(57.5f, 0, 0), 1e-4f);
    // Weighted 3 to 1.
    Set("Walk").m_weight = 3.0f;
    ASSERT_TRUE(BlendAnimations(*map, "Hip", matrix));
    // Walk weighted 3 and Aim weighted 1 give 0.75 × 10 + 0.25 × 105 = 33.75.
    ExpectNearM(matrix, Math::MatrixTranslation(0.25f * 105 + 0.75f * 10, 0, 0), 1e-4f);
}

TEST(GraphicsAnimationBlend, ThreeEqualSetsGiveTheirMeanAndTheThirdPullsAThirdOfTheWay) {
    FakeSetSource source;
    // At time 0, A, B and C sit at x 0, 30 and 90, with scale 1, 2 and 3 and turns of 0, 0.6 and
    // 1.2 about y.
    source.meshes["ufo.X"] = {{"A", {{"Dish", {Key(0, 0, 0.0f, 1.0f), Key(1, 0)}}}},
                              {"B", {{"Dish", {Key(0, 30, 0.6f, 2.0f), Key(1, 30)}}}},
                              {"C", {{"Dish", {Key(0, 90, 1.2f, 3.0f), Key(1, 90)}}}}};
    const std::unique_ptr<GraphicsAnimationMap> map = LoadAnimationSets("ufo.X", &source);
    for (const char* name : {"A", "B", "C"}) {
        PlayAnimation(*map, name, true);
        SetAnimationTime(*map, name, 0.0f);
    }
    Float4x4 matrix;
    ASSERT_TRUE(BlendAnimations(*map, "Dish", matrix));
    Float3 scale, translation;
    Quaternion rotation;
    ASSERT_TRUE(Math::MatrixDecompose(matrix, scale, rotation, translation));
    // A and B meet half way at 15; C then pulls a third of the way from 15 to 90.
    ExpectNear3(translation, Float3{40, 0, 0}, 1e-4f);
    // The same steps give a scale of 1.5, then 1.5 + (3 − 1.5) / 3 = 2, and a turn of 0.3, then
    // 0.3 + 0.9 / 3 = 0.6.
    ExpectNear3(scale, Float3{2, 2, 2}, 1e-4f);
    ExpectSameTurn(rotation, Math::QuaternionRotationMatrix(Math::MatrixRotationY(0.6f)));
}

TEST_F(GraphicsAnimationTest, ACopyIsIndependentAndReleaseEmptiesTheMap) {
    PlayAnimation(*map, "Walk", true);
    UpdateAnimations(*map, 0.5f);
    ApplyAnimationPoses(*map);
    map->m_currentIndex = 2;
    // The copy keeps each set's play state, time and pose, holds its own set and track objects,
    // and starts at index 0 whatever the source's index was.
    const std::unique_ptr<GraphicsAnimationMap> copy = CopyAnimations(*map);
    EXPECT_EQ(copy->m_currentIndex, 0u);
    EXPECT_TRUE(copy->m_hasAnimations);
    ASSERT_EQ(copy->m_animations.size(), 3u);
    EXPECT_TRUE(IsAnimationActive(*copy, "Walk"));
    EXPECT_FLOAT_EQ(GetAnimationTime(*copy, "Walk"), 0.5f);
    EXPECT_NE(copy->m_animations.at("Walk").get(), &Set("Walk"));
    EXPECT_NE(copy->m_animations.at("Walk")->m_tracks.at("Hip").get(),
              Set("Walk").m_tracks.at("Hip").get());
    EXPECT_FLOAT_EQ(copy->m_animations.at("Walk")->m_tracks.at("Hip")->m_translation.x, 5.0f);

    // Advancing the copy to 1.5 s leaves the source at 0.5, and releasing the source empties only
    // the source.
    UpdateAnimations(*copy, 1.0f);
    EXPECT_FLOAT_EQ(GetAnimationTime(*map, "Walk"), 0.5f);
    ReleaseAnimations(*map);
    EXPECT_TRUE(map->m_animations.empty());
    EXPECT_FLOAT_EQ(GetAnimationTime(*copy, "Walk"), 1.5f);
}

} // namespace
