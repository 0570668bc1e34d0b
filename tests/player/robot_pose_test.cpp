// How the robot stands, as the health lines give it: the lean of its body from upright in
// degrees, whichever way it leans, and the distance of its farthest part from the body.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "core/math_functions.h"
#include "player/robot_pose.h"
#include "player_level_fixture.h"

namespace {

using player_level::Level;

constexpr float kPi = std::numbers::pi_v<float>;

class RobotPoseTest : public Level {
  protected:
    void Stand() {
        robot->position = Vector(12.0f, 6.75f, -30.0f);
        for (auto& part : parts) {
            part->position = robot->position;
            part->orientation = Quaternion{};
        }
        parts[1]->position = robot->position + Vector(0.0f, 8.0f, 0.0f);
        parts[4]->position = robot->position + Vector(-2.0f, -6.0f, 0.0f);
    }
};

TEST_F(RobotPoseTest, TheLeanOfTheBodyInAnyDirection) {
    const struct {
        const char* what;
        Float4x4 turn;
        float degrees;
    } cases[] = {
        {"upright", Math::MatrixRotationX(0.0f), 0.0f},
        {"turned about the vertical", Math::MatrixRotationY(2.0f), 0.0f},
        {"leaning forward", Math::MatrixRotationX(kPi / 4.0f), 45.0f},
        {"leaning sideways", Math::MatrixRotationZ(-kPi / 6.0f), 30.0f},
        {"upside down", Math::MatrixRotationZ(kPi), 180.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stand();
        parts[0]->orientation = Math::QuaternionRotationMatrix(c.turn);
        const RobotPose pose = PoseOf(player->Link());
        EXPECT_NEAR(pose.tilt_degrees, c.degrees, 0.01f);
        EXPECT_FLOAT_EQ(pose.position.x, 12.0f);
        EXPECT_FLOAT_EQ(pose.position.z, -30.0f);
    }
}

// A part torn from its joint shows as the farthest part, whichever part it is.
TEST_F(RobotPoseTest, TheFarthestPartFromTheBody) {
    Stand();
    EXPECT_NEAR(PoseOf(player->Link()).farthest_part, 8.0f, 1e-4f);
    for (std::size_t k = 1; k < parts.size(); ++k) {
        SCOPED_TRACE("part " + std::to_string(k));
        Stand();
        parts[k]->position = parts[0]->position + Vector(0.0f, -232.0f, 40.0f);
        EXPECT_GT(PoseOf(player->Link()).farthest_part, 230.0f);
    }
}

TEST_F(RobotPoseTest, ARobotWithoutItsBodyReadsAllZero) {
    Stand();
    parts[0]->orientation = Math::QuaternionRotationMatrix(Math::MatrixRotationX(1.0f));
    const auto children = robot->childObjects;
    robot->childObjects.clear();
    const RobotPose pose = PoseOf(player->Link());
    robot->childObjects = children;
    EXPECT_EQ(pose.tilt_degrees, 0.0f);
    EXPECT_EQ(pose.farthest_part, 0.0f);
    EXPECT_EQ(pose.position.x, 0.0f);
}

} // namespace
