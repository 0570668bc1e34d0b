/*
 * Checks the editor's picking math as free functions: ray against unit box, object boxes built
 * from position, turn, scale and local bounds, the pick ray through a pixel, grid snapping, and
 * the drag accumulators that turn mouse motion into whole steps. No scene or state is involved;
 * each test feeds in numbers and compares the results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/math_functions.h"
#include "editor/editor_picking.h"

namespace {

using editor::IntersectUnitBox;

TEST(UnitBox, TheNearestFaceNamesTheSideTheRayEntersBy) {
    const struct {
        Float3 m_origin;
        Float3 m_direction;
        u32 m_side;
    } cases[] = {
        {{0.1f, -5.0f, 0.2f}, {0, 1, 0}, 0}, {{0.1f, 5.0f, 0.2f}, {0, -1, 0}, 1},
        {{0.1f, 0.2f, -5.0f}, {0, 0, 1}, 2}, {{5.0f, 0.1f, 0.2f}, {-1, 0, 0}, 3},
        {{0.1f, 0.2f, 5.0f}, {0, 0, -1}, 4}, {{-5.0f, 0.1f, 0.2f}, {1, 0, 0}, 5},
    };
    for (const auto& c : cases) {
        const auto hit = IntersectUnitBox(c.m_origin, c.m_direction);
        ASSERT_TRUE(hit.m_hit) << c.m_side;
        // m_face / 2 is compared with the side, so two face numbers share each side.
        EXPECT_EQ(hit.m_face / 2, c.m_side);
        EXPECT_EQ(hit.m_count, 2u) << "in and out";
        // Each ray starts 5 units from the centre, and the hit at 4.5 shows that the unit box
        // reaches 0.5 from its centre.
        EXPECT_NEAR(hit.m_distance, 4.5f, 1e-5f);
    }
}

TEST(UnitBox, OnlyHitsInFrontOfTheOriginCount) {
    // From inside: only the way out lies ahead.
    const auto inside = IntersectUnitBox({0.1f, 0.2f, 0.1f}, {0, 0, 1});
    EXPECT_TRUE(inside.m_hit);
    EXPECT_EQ(inside.m_count, 1u);
    // From inside, the only crossing ahead is the exit through the +z side, which is side 4 in the
    // table above.
    EXPECT_EQ(inside.m_face / 2, 4u);
    // Past the box, looking away from it.
    const auto behind = IntersectUnitBox({0.1f, 0.2f, 5.0f}, {0, 0, 1});
    EXPECT_FALSE(behind.m_hit);
    EXPECT_EQ(behind.m_count, 0u);
    // Beside it.
    EXPECT_FALSE(IntersectUnitBox({2.0f, 0.0f, -5.0f}, {0, 0, 1}).m_hit);
}

TEST(ObjectBox, AnObjectBoxNeedsTheRayToStartOutsideIt) {
    // The box spans 9 to 11 along z, so a ray starting at z 0 reaches it at distance 9.
    const Float4x4 world = editor::ObjectBoxMatrix(Vector(0, 0, 10), Quaternion{}, Vector(1, 1, 1),
                                                   {-1, -1, -1}, {1, 1, 1}, 0.0f);
    const editor::Ray outside{{0.1f, 0.2f, 0}, {0, 0, 1}};
    const auto hit = editor::IntersectBox(outside, world, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->m_distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit->m_point.z, 9.0f, 1e-4f);
    const editor::Ray inside{{0.1f, 0.2f, 10}, {0, 0, 1}};
    // The last argument decides whether a ray that starts inside counts: true rejects it and false
    // accepts it.
    EXPECT_FALSE(editor::IntersectBox(inside, world, true).has_value());
    EXPECT_TRUE(editor::IntersectBox(inside, world, false).has_value());
}

TEST(ObjectBox, TheBoxFollowsTheObjectsScaleTurnAndOffsetCentre) {
    // A box from 0 to 2 along x, turned 90° about y: its centre lands on −z.
    const float half = std::sqrt(0.5f);
    // The local box 0..2 has its centre at x 1 before the turn, and x is scaled by 3 while y and z
    // keep unit scale.
    const Float4x4 world = editor::ObjectBoxMatrix(Vector(0, 0, 0), Quaternion{0, half, 0, half},
                                                   Vector(3, 1, 1), {0, -1, -1}, {2, 1, 1}, 0.0f);
    const Float3 centre = Math::Vec3TransformCoord({0, 0, 0}, world);
    // The model-space centre turned with the object, then scaled per world axis.
    const Vector turned = Math::RotateByQuaternion(Vector(1, 0, 0), Quaternion{0, half, 0, half});
    EXPECT_NEAR(centre.x, 3.0f * turned.x, 1e-4f);
    EXPECT_NEAR(centre.z, turned.z, 1e-4f);
    // |z| of 1 shows that the centre offset of 1 survived the turn, since z has unit scale.
    EXPECT_NEAR(std::abs(centre.z), 1.0f, 1e-4f);
}

TEST(PickRay, TheCentreOfTheViewLooksAlongTheCamera) {
    const Float4x4 view = Math::MatrixLookAtLH({0, 10, -10}, {0, 0, 0}, {0, 1, 0});
    const Float4x4 projection = Math::MatrixPerspectiveFovLH(0.78f, 1.6f, 1.0f, 1000.0f);
    // The centre pixel 512, 320 of a 1024 by 640 view gives a ray from the camera straight at its
    // target. From (0, 10, -10) to the origin, that direction is (0, -√0.5, √0.5).
    const editor::Ray ray = editor::PickRay(512, 320, 1024, 640, view, projection);
    EXPECT_NEAR(ray.m_origin.y, 10.0f, 1e-4f);
    EXPECT_NEAR(ray.m_origin.z, -10.0f, 1e-4f);
    EXPECT_NEAR(ray.m_direction.y, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(ray.m_direction.z, std::sqrt(0.5f), 1e-4f);
    // The top-left corner of the view looks up and to the left.
    const editor::Ray corner = editor::PickRay(0, 0, 1024, 640, view, projection);
    // Pixel 0, 0 is the top-left corner, so its ray turns towards -x and upwards.
    EXPECT_LT(corner.m_direction.x, 0.0f);
    EXPECT_GT(corner.m_direction.y, ray.m_direction.y);
}

TEST(SnapToGrid, HalvesGoUpEverythingElseToTheNearest) {
    // 1.49 → 1, 1.5 → 2, -0.5 → 0, and below that -1.6 → -2: halves round towards +infinity and
    // everything else goes to the nearest whole number.
    Vector v(1.49f, 1.5f, -0.5f);
    editor::SnapToGrid(v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 0.0f);
    Vector w(-1.6f, 7.0f, 0.51f);
    editor::SnapToGrid(w);
    EXPECT_EQ(w.x, -2.0f);
    EXPECT_EQ(w.y, 7.0f);
    EXPECT_EQ(w.z, 1.0f);
}

TEST(DragAccumulators, TranslationMovesInWholeUnitsOnlyOnceOneIsGathered) {
    editor::DragAccumulators acc;
    i32 moved = 0;
    // Three steps of 0.3 gather 0.9 with no move. The fourth reaches 1.2, moves one unit and
    // leaves 0.2. Then -2.7 on top of that 0.2 gives -2.5, which moves -2 whole units.
    for (int i = 0; i < 3; ++i) {
        moved += acc.TranslateStep(0.3f);
    }
    EXPECT_EQ(moved, 0);
    moved += acc.TranslateStep(0.3f);
    EXPECT_EQ(moved, 1);
    EXPECT_NEAR(acc.Move(), 0.2f, 1e-5f);
    EXPECT_EQ(acc.TranslateStep(-2.7f), -2);
}

TEST(DragAccumulators, RotationTurnsIn15DegreeStepsAndDropsAReversal) {
    editor::DragAccumulators acc;
    const float step = 0.2617994f;
    // 0.2 turns nothing. Adding 0.1 reaches 0.3, which turns one step and keeps 0.3 - step. -0.2
    // reverses the sign, so the forward remainder is dropped and -0.2 is kept. A further -0.6
    // makes -0.8, three whole steps back.
    EXPECT_EQ(acc.RotateStep(0.2f), 0.0f);
    EXPECT_NEAR(acc.RotateStep(0.1f), step, 1e-6f);
    EXPECT_NEAR(acc.Rotate(), 0.3f - step, 1e-5f);
    // Going back drops what was gathered forward: a small turn back turns nothing.
    EXPECT_EQ(acc.RotateStep(-0.2f), 0.0f);
    EXPECT_NEAR(acc.Rotate(), -0.2f, 1e-6f);
    EXPECT_NEAR(acc.RotateStep(-0.6f), -3.0f * step, 1e-5f);
}

TEST(DragAccumulators, ScaleChangesInSteps) {
    editor::DragAccumulators acc;
    // 0.04 gathers nothing. 0.07 brings the total to 0.11, which gives one step of 0.1 and leaves
    // 0.01, read back through Move.
    EXPECT_EQ(acc.ScaleStep(0.04f), 0.0f);
    EXPECT_NEAR(acc.ScaleStep(0.07f), 0.1f, 1e-6f);
    EXPECT_NEAR(acc.Move(), 0.01f, 1e-5f);
}

} // namespace
