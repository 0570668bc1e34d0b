/*
 * Exercises Animation::FromText and Animation::Load on clip text built in memory. A clip is a
 * header line of four fields (the first frame number, a second number, the key frame count and the
 * loop word), followed by key frames. Each key frame is a label line with a frame number, then six
 * records of name, weight, nine rotation numbers and three position numbers. Record, Frame and
 * Filler compose that text, and JointOf reads one slot of a loaded frame's pose. The tests check
 * frame timing, the loop word, how joints map to slots by name, carried weights, the change of
 * axes, how broken text is rejected and logged, and loading from a package.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation_fixture.h"
#include "platform/system/file_report.h"
#include "support/math_expect.h"
#include "support/package_fixture.h"

namespace {

// A 3×3 identity rotation, row by row, as a record's nine rotation numbers.
const char* const kIdentity = "1 0 0 0 1 0 0 0 1";
// The x and w components of a quarter-turn quaternion, each √½.
const float kRootHalf = std::sqrt(0.5f);

// One indented record line: name, weight, nine rotation numbers, three position numbers.
std::string Record(const std::string& name, float weight, const std::string& rotation,
                   const std::string& position) {
    std::ostringstream out;
    out << "  " << name << ' ' << weight << ' ' << rotation << ' ' << position << '\n';
    return out.str();
}

// A key frame of the six joints in slot order, joint i at (i, 6 + i, 0) with weight 0.1 × i.
std::string Frame(int number, const std::string& label = "Frame") {
    static const char* const names[] = {"Body",    "Head",     "RightArm",
                                        "LeftArm", "RightLeg", "LeftLeg"};
    std::ostringstream out;
    out << label << ' ' << number << '\n';
    // After loading, each joint sits 6 lower, so joint i of a Frame ends at (i, i, 0).
    for (int i = 0; i < 6; ++i) {
        out << Record(names[i], 0.1f * i, kIdentity,
                      std::to_string(i) + " " + std::to_string(6 + i) + " 0");
    }
    return out.str();
}

// Records that name no joint, to make up a frame's six.
std::string Filler(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += Record("Arm", 1.0f, kIdentity, "0 0 0");
    }
    return text;
}

// at() throws if the frame is missing, so a short clip fails the test instead of reading past the
// end.
const AnimationJoint& JointOf(const Animation& clip, std::size_t frame, std::size_t slot) {
    return *clip.Frames().at(frame).skeleton->PoseJoint(slot);
}

// The pose of a slot that no record named: zero position and the default quaternion, compared
// exactly.
void ExpectUnmoved(const AnimationJoint& joint) {
    ExpectNear3(joint.m_position, Float3{0, 0, 0}, 0.0f);
    ExpectNearQ(joint.m_rotation, Quaternion{}, 0.0f);
}

// A key frame's time is (number − first) / 30: 15 − 0 gives 0.5, 15 − 30 gives −0.5, and 10 − 10
// gives 0.
TEST(AnimationLoader, ReadsKeyFramesAtThirtyPerSecondFromTheFirstFrame) {
    struct Case {
        int first;
        int number;
        float time;
    };
    for (const Case& c : {Case{0, 15, 0.5f}, Case{30, 15, -0.5f}, Case{10, 10, 0.0f}}) {
        SCOPED_TRACE(c.number - c.first);
        const auto clip = Animation::FromText("Walk", std::to_string(c.first) + " 99 1 false\n" +
                                                          Frame(c.number));
        ASSERT_EQ(clip->FrameCount(), 1u);
        EXPECT_FLOAT_EQ(clip->Frames()[0].time, c.time);
        EXPECT_EQ(clip->GetTime(), 0.0f);
        EXPECT_EQ(clip->GetWeight(), 1.0f);
    }
}

// Only the exact word "true" loops; frames 0 and 3 give a length of 3 / 30 = 0.1 whatever the
// word.
TEST(AnimationLoader, OnlyTheExactWordTrueLoops) {
    for (const char* word : {"true", "True", "TRUE", "false", "1"}) {
        SCOPED_TRACE(word);
        const auto clip =
            Animation::FromText("Walk", std::string("0 0 2 ") + word + "\n" + Frame(0) + Frame(3));
        EXPECT_EQ(clip->IsLooping(), std::string(word) == "true");
        EXPECT_EQ(clip->FrameCount(), 2u);
        EXPECT_FLOAT_EQ(clip->GetLength(), 0.1f);
    }
}

// A count of zero or below reads no frames but still reads the loop word; the pose still holds six
// joints, and the clip's name goes to the log.
TEST(AnimationLoader, ACountOfNoneGivesNoKeyFramesButKeepsTheLoopWord) {
    for (const char* count : {"0", "-3"}) {
        SCOPED_TRACE(count);
        testing::internal::CaptureStdout();
        const auto clip =
            Animation::FromText("Walk", std::string("0 0 ") + count + " true\n" + Frame(0));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(clip->FrameCount(), 0u);
        EXPECT_TRUE(clip->IsLooping());
        EXPECT_EQ(clip->GetLength(), 0.0f);
        EXPECT_EQ(clip->GetPose()->m_joints.size(), 6u);
        EXPECT_NE(log.find("Walk"), std::string::npos) << log;
    }
}

// The same six records in opposite orders must fill every slot alike, and each record's weight
// ends up in m_scale.
TEST(AnimationLoader, JointsTakeTheirSlotsByNameWhateverTheRecordOrder) {
    const std::string header = "0 0 1 false\nFrame 0\n";
    const std::string body = Record("Body", 1.0f, kIdentity, "0 6 0");
    const std::string head = Record("Head", 0.5f, kIdentity, "0 8 0");
    const std::string right = Record("RightArm", 0.25f, kIdentity, "-5 7 0");
    const std::string left = Record("LeftArm", 0.75f, kIdentity, "5 7 0");
    const std::string rightLeg = Record("RightLeg", 0.0f, kIdentity, "-2 1 0");
    const std::string leftLeg = Record("LeftLeg", 0.125f, kIdentity, "2 1 0");
    const auto inOrder =
        Animation::FromText("Walk", header + body + head + right + left + rightLeg + leftLeg);
    const auto reversed =
        Animation::FromText("Walk", header + leftLeg + rightLeg + left + right + head + body);
    ASSERT_EQ(inOrder->FrameCount(), 1u);
    ASSERT_EQ(reversed->FrameCount(), 1u);
    const float weights[] = {1.0f, 0.5f, 0.25f, 0.75f, 0.0f, 0.125f};
    for (std::size_t slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE(slot);
        const AnimationJoint& a = JointOf(*inOrder, 0, slot);
        const AnimationJoint& b = JointOf(*reversed, 0, slot);
        ExpectNear3(a.m_position, b.m_position, 0.0f);
        ExpectNearQ(a.m_rotation, b.m_rotation, 0.0f);
        EXPECT_EQ(a.m_scale, weights[slot]);
        EXPECT_EQ(b.m_scale, weights[slot]);
    }
    // (5, 7, 0) read with y lowered by 6 gives (5, 1, 0).
    ExpectNear3(JointOf(*inOrder, 0, Skeleton::kLeftArm).m_position, Float3{5, 1, 0});
}

// Frame "First" holds six records: "Arm" and lower-case "body" match no joint, and Head appears
// twice. Of the two Head records the later one, (2, 8, 2) with weight 0.5, wins and becomes (2, 2,
// 2).
TEST(AnimationLoader, UnknownNamesAreReadAndDroppedAndRepeatsOverwrite) {
    const std::string text =
        std::string("0 0 2 false\nFirst 0\n") + Record("Arm", 1.0f, kIdentity, "9 9 9") +
        Record("body", 1.0f, kIdentity, "9 9 9") + Record("Head", 0.25f, kIdentity, "1 7 1") +
        Record("Head", 0.5f, kIdentity, "2 8 2") + Record("RightArm", 1.0f, kIdentity, "3 9 3") +
        Record("LeftLeg", 1.0f, kIdentity, "4 10 4") + Frame(6, "Second");
    const auto clip = Animation::FromText("Walk", text);
    ASSERT_EQ(clip->FrameCount(), 2u);
    ExpectUnmoved(JointOf(*clip, 0, Skeleton::kBody));
    ExpectUnmoved(JointOf(*clip, 0, Skeleton::kLeftArm));
    ExpectUnmoved(JointOf(*clip, 0, Skeleton::kRightLeg));
    ExpectNear3(JointOf(*clip, 0, Skeleton::kHead).m_position, Float3{2, 2, 2});
    EXPECT_EQ(JointOf(*clip, 0, Skeleton::kHead).m_scale, 0.5f);
    // The records named nothing were whole: the next frame reads cleanly.
    EXPECT_FLOAT_EQ(clip->Frames()[1].time, 0.2f);
    // Frame(6) puts the left leg, joint 5, at (5, 11, 0), read as (5, 5, 0); the time is 6 / 30 =
    // 0.2.
    ExpectNear3(JointOf(*clip, 1, Skeleton::kLeftLeg).m_position, Float3{5, 5, 0});
}

// Weights start at 0. A slot no record names keeps the last weight read for it, but its pose does
// not carry over.
TEST(AnimationLoader, ASlotNotNamedKeepsTheWeightLastReadAndHasNoneAtFirst) {
    const std::string text = std::string("0 0 3 false\nA 0\n") +
                             Record("Head", 0.5f, kIdentity, "0 6 0") + Filler(5) + Frame(1, "B") +
                             "C 2\n" + Record("Body", 0.9f, kIdentity, "0 6 0") + Filler(5);
    const auto clip = Animation::FromText("Walk", text);
    ASSERT_EQ(clip->FrameCount(), 3u);
    EXPECT_EQ(JointOf(*clip, 0, Skeleton::kHead).m_scale, 0.5f);
    EXPECT_EQ(JointOf(*clip, 0, Skeleton::kBody).m_scale, 0.0f);
    EXPECT_EQ(JointOf(*clip, 0, Skeleton::kLeftLeg).m_scale, 0.0f);
    // Frame B names every slot; frame C only the body, the rest keep B's weights.
    EXPECT_EQ(JointOf(*clip, 2, Skeleton::kBody).m_scale, 0.9f);
    // Frame B gave the left leg 0.1 × 5 = 0.5, and frame C keeps that weight while the leg's
    // position and turn go back to unmoved.
    EXPECT_FLOAT_EQ(JointOf(*clip, 2, Skeleton::kLeftLeg).m_scale, 0.5f);
    ExpectUnmoved(JointOf(*clip, 2, Skeleton::kLeftLeg));
}

// With an identity rotation, (1, 6, 2) becomes (1, 0, 2), and the turn becomes x = −√½, w = √½, a
// quarter turn about x.
TEST(AnimationLoader, AnUprightRecordBecomesAQuarterTurnAboutXAndSixLower) {
    const auto clip =
        Animation::FromText("Walk", std::string("0 0 1 false\nF 0\n") +
                                        Record("Body", 1.0f, kIdentity, "1 6 2") + Filler(5));
    ASSERT_EQ(clip->FrameCount(), 1u);
    const AnimationJoint& body = JointOf(*clip, 0, Skeleton::kBody);
    ExpectNear3(body.m_position, Float3{1, 0, 2}, 0.0f);
    ExpectNearQ(body.m_rotation, Quaternion{-kRootHalf, 0, 0, kRootHalf});
}

TEST(AnimationLoader, AQuarterTurnWhoseSineRoundsPastOneStaysFinite) {
    // The vertical turn measured from this record comes out a hair above 1.
    const auto past = Animation::FromText(
        "Walk", std::string("0 0 1 false\nF 0\n") +
                    Record("Body", 1.0f, "1.99834485e-05 0 -1 0 1 0 1 0 1.99834485e-05", "0 6 0") +
                    Filler(5));
    const auto exact = Animation::FromText(
        "Walk", std::string("0 0 1 false\nF 0\n") +
                    Record("Body", 1.0f, "0 0 -1 0 1 0 1 0 0", "0 6 0") + Filler(5));
    // Every component must be finite, and the turn must match the one read from the exact
    // quarter-turn matrix.
    const Quaternion q = JointOf(*past, 0, Skeleton::kBody).m_rotation;
    for (const float v : {q.x, q.y, q.z, q.w}) {
        EXPECT_TRUE(std::isfinite(v));
    }
    animation_fixture::ExpectSameTurn(q, JointOf(*exact, 0, Skeleton::kBody).m_rotation);
}

// A clip whose text cannot be what its header says is left out whole (no key frames, not
// looping), and its file is named once in the log with why.
TEST(AnimationLoader, AClipThatIsCutShortOrHoldsNoNumbersIsLeftOutAndNamed) {
    const std::string whole = "0 0 2 true\n" + Frame(0) + Frame(3);
    const auto clip = Animation::FromText("Walk", whole);
    ASSERT_EQ(clip->FrameCount(), 2u);
    EXPECT_FLOAT_EQ(clip->GetLength(), 0.1f);
    // Frame 3's head, joint 1, read from (1, 7, 0) as (1, 1, 0).
    ExpectNear3(JointOf(*clip, 1, Skeleton::kHead).m_position, Float3{1, 1, 0});

    struct Case {
        std::string text;
        const char* reason; // "" for a text too short to be reported (the package said why)
    } const cases[] = {
        {"0 0 5 true\n" + Frame(0) + Frame(3), "key frame 3 of 5 is missing"},
        {whole + Frame(6).substr(0, 40), ""},
        {"0 0 3 true\n" + Frame(0) + Frame(3) + Frame(6).substr(0, 40), "key frame 3 of 3 is cut"},
        {"0 0 1 true\nF 0\n" + Record("Body", 1.0f, kIdentity, "nan 6 0") + Filler(5),
         "cannot be read"},
        {"0 0 1 true\nF 0\n" + Record("Body", 1.0f, kIdentity, "0 6 1e200") + Filler(5),
         "cannot be read"},
        {"0 0 1 true\nF 0\n" + Record("Head", 1e30f, kIdentity, "0 6 0") + Filler(5),
         "no number in range"},
        {"0 0 1 true\nF 99999999999\n" + Filler(6), "cannot be read"},
        {"0 0", "header"},
        {"zero 0 1 true\n", "header"},
        {"0 0 two true\n", "header"},
        {"", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text.substr(0, 60));
        // Each case starts with no files counted as already reported, so its log line is not
        // suppressed by an earlier case; each case also loads under its own name Clip<i>.
        sys::ForgetReportedFiles();
        const std::string name = "Clip" + std::to_string(i);
        testing::internal::CaptureStdout();
        const auto broken = Animation::FromText(name, c.text);
        const std::string log = testing::internal::GetCapturedStdout();
        if (i == 1) {
            // The frames the header counts are whole; what follows them is not read.
            EXPECT_EQ(broken->FrameCount(), 2u);
            continue;
        }
        EXPECT_EQ(broken->FrameCount(), 0u);
        EXPECT_FALSE(broken->IsLooping());
        // An empty reason means the log is not checked for that case.
        if (*c.reason != '\0') {
            // The file as the package holds it: in lower case.
            EXPECT_NE(log.find("./assets/art/animation_clip" + std::to_string(i) + ".txt: "),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        }
    }
}

// A clip loaded as "Grab" reads its one frame and has no aim joint.
TEST(AnimationLoader, LoadingUnderACombatNameReplacesItsFramesAndAimJoint) {
    const auto grab = Animation::FromText("Grab", "0 0 1 false\n" + Frame(0));
    EXPECT_EQ(grab->FrameCount(), 1u);
    EXPECT_EQ(grab->AimJoint(), nullptr);
    grab->AimAt(Vector(0, 10, -10));
    // Frame(0) puts the right arm, joint 2, at (2, 8, 0), read as (2, 2, 0); after AimAt it is
    // still there.
    ExpectNear3(JointOf(*grab, 0, Skeleton::kRightArm).m_position, Float3{2, 2, 0});
}

// Builds a package in a scratch folder holding only animation_walk.txt under "art", then loads one
// clip that is present and one that is not.
TEST(AnimationLoader, LoadsFromThePackageAndLogsAMissingFile) {
    package_fixture::ScratchFolder scratch;
    const auto package = package_fixture::MakePackage(
        scratch.Path(), "art", {{"animation_walk.txt", "0 0 1 true\n" + Frame(0)}});
    ASSERT_FALSE(package.empty());

    testing::internal::CaptureStdout();
    const auto walk = Animation::Load("Walk", package.string());
    const auto jump = Animation::Load("Jump", package.string());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(walk->FrameCount(), 1u);
    EXPECT_TRUE(walk->IsLooping());
    EXPECT_EQ(jump->FrameCount(), 0u);
    EXPECT_FALSE(jump->IsLooping());
    EXPECT_NE(log.find("FilePackage: file not found in package"), std::string::npos) << log;
    EXPECT_NE(log.find("Jump"), std::string::npos) << log;
    // A clip that loads leaves nothing in the log; only the missing "Jump" is named there.
    EXPECT_EQ(log.find("Walk"), std::string::npos) << log;
}

} // namespace
