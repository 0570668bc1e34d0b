// Where a fence section holds a body a step carried towards it: beside the section on the side
// it came from, whichever side that is, and only when the step took it over or into the
// section within the section's span.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PhysX/fence_hold.h"

namespace {

// A section 120 long along x at z = 450, 5 thick each side of its line; a body reaching 5.66
// from its centre, as the robot's base does.
constexpr float kReach = 5.66f;
const FenceSection kSection =
    FenceSectionOf(Vector(0.0f, 10.0f, 450.0f), Vector(1.0f, 0.0f, 0.0f), Vector(60, 10, 5));

struct Carry {
    const char* what;
    Vector from;
    Vector to;
    std::optional<float> heldAtZ;
};

TEST(FenceHold, HoldsABodyCarriedOverOrIntoASectionOnTheSideItCameFrom) {
    const Carry carries[] = {
        {"short of the section", {0, 6.75f, 400}, {0, 6.75f, 438}, std::nullopt},
        {"flung high over it", {10, 60, 440}, {10, 60, 470}, 450 - 5 - kReach},
        {"into the section", {-20, 6.75f, 430}, {-20, 6.75f, 447}, 450 - 5 - kReach},
        {"from outside, flung in", {0, 30, 470}, {0, 30, 430}, 450 + 5 + kReach},
        {"over it just within its end", {64, 30, 440}, {64, 30, 460}, 450 - 5 - kReach},
        {"past its end", {66, 30, 440}, {66, 30, 460}, std::nullopt},
        {"along it", {-50, 6.75f, 439}, {50, 6.75f, 439}, std::nullopt},
        {"away from it", {0, 6.75f, 440}, {0, 6.75f, 400}, std::nullopt},
        {"placed inside it", {0, 6.75f, 452}, {0, 6.75f, 470}, std::nullopt},
    };
    for (const Carry& carry : carries) {
        SCOPED_TRACE(carry.what);
        const std::optional<FenceHold> hold = HoldAtFence(kSection, carry.from, carry.to, kReach);
        ASSERT_EQ(hold.has_value(), carry.heldAtZ.has_value());
        if (!hold) {
            continue;
        }
        EXPECT_NEAR(hold->place.z, *carry.heldAtZ, 1e-3f);
        // Its height and its place along the section are kept.
        EXPECT_FLOAT_EQ(hold->place.x, carry.to.x);
        EXPECT_FLOAT_EQ(hold->place.y, carry.to.y);
        EXPECT_FLOAT_EQ(hold->inward.z, carry.from.z < 450.0f ? -1.0f : 1.0f);
    }
}

// A section turned a quarter about y runs along z: a body flung over it along x is held.
TEST(FenceHold, ASectionRunsAlongItsOwnAxis) {
    const FenceSection section =
        FenceSectionOf(Vector(450.0f, 10.0f, 0.0f), Vector(0.0f, 0.0f, -1.0f), Vector(60, 10, 5));
    EXPECT_FLOAT_EQ(section.half_length, 60.0f);
    EXPECT_FLOAT_EQ(section.half_thickness, 5.0f);
    const std::optional<FenceHold> hold =
        HoldAtFence(section, Vector(440, 40, -50), Vector(606, 60, -60), kReach);
    ASSERT_TRUE(hold.has_value());
    EXPECT_NEAR(hold->place.x, 450 - 5 - kReach, 1e-3f);
    EXPECT_FLOAT_EQ(hold->place.z, -60.0f);
    EXPECT_FALSE(HoldAtFence(section, Vector(440, 40, 100), Vector(606, 60, 100), kReach));
}

} // namespace
