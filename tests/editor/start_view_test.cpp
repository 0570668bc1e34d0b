// Where the editor's camera first stands: behind and above the robot, looking past it towards
// the middle of the level; with no robot over the middle itself.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/game_object.h"
#include "editor/start_view.h"

namespace {

// The type name and place of one object in a case.
struct Placed {
    const char* name;
    Float3 at;
};

TEST(StartView, TheCameraLooksPastTheRobotTowardsTheMiddleOfTheLevel) {
    struct Case {
        const char* what;
        std::vector<Placed> objects;
        Float3 lookAt;
        Float3 eye;
    };
    const float ahead = editor::kStartViewAhead;
    const float back = editor::kStartViewBack;
    const float up = editor::kStartViewHeight;
    // The middle is the average of the non-robot places. In the first case it is z = -50, so the
    // camera looks along -z: the look-at point is 100 - ahead, and the eye is 100 + back and
    // raised by up. With no robot, (10,0,10) and (30,4,10) give a middle of (20,2,10). With no
    // objects, the origin is used.
    const Case cases[] = {
        {"the robot north of the city",
         {{"Robot", {0, 6, 100}}, {"BuildingBlock", {0, 5, -50}}, {"BuildingBlock", {0, 5, -50}}},
         {0, 6, 100 - ahead},
         {0, 6 + up, 100 + back}},
        {"the robot west of the city",
         {{"BuildingBlock", {50, 0, 0}}, {"Robot", {-100, 0, 0}}, {"BuildingBlock", {50, 0, 0}}},
         {-100 + ahead, 0, 0},
         {-100 - back, up, 0}},
        {"no robot: over the middle, looking along -z",
         {{"BuildingBlock", {10, 0, 10}}, {"BuildingBlock", {30, 4, 10}}},
         {20, 2, 10 - ahead},
         {20, 2 + up, 10 + back}},
        {"nothing at all", {}, {0, 0, -ahead}, {0, up, back}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<GameObject>> owned;
        std::vector<GameObject*> objects;
        for (const Placed& p : c.objects) {
            owned.push_back(std::make_unique<GameObject>(p.name));
            // Float3 is copied into the object's Vector position, which StartView reads.
            owned.back()->position = Vector(p.at.x, p.at.y, p.at.z);
            objects.push_back(owned.back().get());
        }
        const editor::CameraPose pose = editor::StartView(objects);
        // A 1e-3 slack absorbs float rounding in the averages and offsets.
        EXPECT_NEAR(pose.m_look_at.x, c.lookAt.x, 1e-3f);
        EXPECT_NEAR(pose.m_look_at.y, c.lookAt.y, 1e-3f);
        EXPECT_NEAR(pose.m_look_at.z, c.lookAt.z, 1e-3f);
        EXPECT_NEAR(pose.m_position.x, c.eye.x, 1e-3f);
        EXPECT_NEAR(pose.m_position.y, c.eye.y, 1e-3f);
        EXPECT_NEAR(pose.m_position.z, c.eye.z, 1e-3f);
    }
}

TEST(StartView, DescribeGivesTwoDecimals) {
    // 20.126 rounds up to 20.13, and -2.5 is padded to -2.50.
    EXPECT_EQ(editor::Describe({1.0f, -2.5f, 20.126f}), "(1.00, -2.50, 20.13)");
}

} // namespace
