// The sun's split shadows without a device: the split distances, the split box, which
// components may cast into a split, the crop and texture matrices, and the splits' tiles in
// the shadow atlas.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math_functions.h"
#include "graphics/light.h"
#include "graphics/render_camera.h"
#include "graphics/shadow_maps.h"
#include "platform/gfx/device.h"

namespace {

// With two splits the middle boundary is the average of the uniform midpoint (n + f) / 2 and the
// logarithmic one n * sqrt(f / n): for n = 1 and f = 400 that is 100.25 + 10 = 110.25. The
// tolerance grows with f.
TEST(ShadowSplits, TwoSplitsFollowTheClosedForm) {
    for (const auto& [n, f] : {std::pair{1.0f, 400.0f}, std::pair{5.0f, 5000.0f}}) {
        const auto splits = shadow::ComputeSplits(n, f, 2);
        EXPECT_FLOAT_EQ(splits[0], n);
        EXPECT_NEAR(splits[1], (n + f) / 4.0f + n * std::sqrt(f / n) / 2.0f, 1e-3f * f);
        EXPECT_FLOAT_EQ(splits[2], f);
    }
    // More splits: increasing from near to far.
    const auto four = shadow::ComputeSplits(1.0f, 1000.0f, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(four[i], four[i + 1]);
    }
    EXPECT_FLOAT_EQ(four[4], 1000.0f);
}

TEST(ShadowSplits, TheSplitBoxHasAFortyFiveDegreeFieldAtSixteenTen) {
    RenderCamera camera(1.2f);
    // The aspect is set to 2, yet the expected half width is 1.6 times the half height, so the
    // split box keeps its own 16:10 shape whatever the camera says.
    camera.m_aspect = 2.0f;
    camera.m_eye = {0.0f, 0.0f, 0.0f};
    camera.m_target = {0.0f, 0.0f, 1.0f};
    const FrustumBox box = shadow::BuildSplitBox(camera, 10.0f, 100.0f);
    // Far face: half height tan(pi/8) * 100, half width 1.6 times that.
    const float halfHeight = std::tan(0.39269909f) * 100.0f;
    EXPECT_NEAR(box.m_box.max.y, halfHeight, 1e-2f);
    EXPECT_NEAR(box.m_box.max.x, halfHeight * 1.6f, 1e-2f);
    EXPECT_NEAR(box.m_box.min.z, 10.0f, 1e-3f);
    EXPECT_NEAR(box.m_box.max.z, 100.0f, 1e-3f);
}

TEST(ShadowSplits, WhoMayCastIntoASplit) {
    using shadow::CasterState;
    constexpr float fog = 400.0f;
    CasterState caster;
    caster.definitionCastsShadow = true;
    caster.castShadow = true;
    // Ten units away, well inside the fog range of 400.
    caster.distanceSquared = 100.0f;
    struct Case {
        const char* what;
        CasterState state;
        bool game;
        bool editor;
        bool drawnInEditor;
    };
    // Copies the casting baseline and applies one change, so each case differs from it in a single
    // flag.
    const auto with = [&](auto change) {
        CasterState s = caster;
        change(s);
        return s;
    };
    // Spawning and excluded objects may cast only in the editor. The fog check is inclusive: a
    // squared distance of exactly fog squared still casts, one more does not.
    const Case cases[] = {
        {"a casting object", caster, true, true, true},
        {"definition without shadow", with([](CasterState& s) { s.definitionCastsShadow = false; }),
         false, false, true},
        {"shadow switched off", with([](CasterState& s) { s.castShadow = false; }), false, false,
         false},
        {"park", with([](CasterState& s) { s.park = true; }), false, false, true},
        {"no-shadow set", with([](CasterState& s) { s.noShadowSet = true; }), false, false, true},
        {"beyond the fog", with([](CasterState& s) { s.distanceSquared = fog * fog + 1.0f; }),
         false, false, true},
        {"at the fog range", with([](CasterState& s) { s.distanceSquared = fog * fog; }), true,
         true, true},
        {"spawning", with([](CasterState& s) { s.spawning = true; }), false, true, true},
        {"excluded", with([](CasterState& s) { s.excluded = true; }), false, true, true},
        {"spawning, shadow off", with([](CasterState& s) {
             s.spawning = true;
             s.castShadow = false;
         }),
         false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shadow::MayCastIntoSplit(c.state, fog, false), c.game) << c.what;
        EXPECT_EQ(shadow::MayCastIntoSplit(c.state, fog, true), c.editor) << c.what;
        // Drawing is checked only for the states the editor lets into a split.
        if (c.editor) {
            EXPECT_EQ(shadow::DrawnIntoSplit(c.state, true), c.drawnInEditor) << c.what;
        }
    }
    // Outside the editor a spawning object that somehow reached a split is drawn only
    // when it casts a shadow itself.
    EXPECT_FALSE(shadow::DrawnIntoSplit(with([](CasterState& s) {
                                            s.spawning = true;
                                            s.castShadow = false;
                                        }),
                                        false));
}

// Bits 0, 1 and 2 of a corner's index pick hi over lo for x, y and z; corner 5 is (hi.x, lo.y,
// hi.z).
BoxRecord Box(const Float3& lo, const Float3& hi) {
    BoxRecord box;
    for (int i = 0; i < 8; ++i) {
        box.corners[i] = {(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y,
                          (i & 4) != 0 ? hi.z : lo.z};
    }
    box.min = lo;
    box.max = hi;
    return box;
}

TEST(ShadowCrop, TheCropMatrixFitsTheBoxOntoTheMap) {
    const BoxRecord box = Box({2.0f, -1.0f, 0.25f}, {6.0f, 3.0f, 0.75f});
    // With an identity light space the box itself is fitted: x from 2 to 6 scales by 0.5 and
    // shifts by -2, so 2 goes to -1 and 6 to 1.
    const auto crop = shadow::ComputeCropMatrix(Math::MatrixIdentity(), box);
    ASSERT_TRUE(crop.has_value());
    // x and y go to -1..1; z from 0 (min z is taken as 0) to 1 at the box's far side.
    const Float3 lo = Math::Vec3TransformCoord({2.0f, -1.0f, 0.0f}, *crop);
    const Float3 hi = Math::Vec3TransformCoord({6.0f, 3.0f, 0.75f}, *crop);
    EXPECT_NEAR(lo.x, -1.0f, 1e-5f);
    EXPECT_NEAR(lo.y, -1.0f, 1e-5f);
    EXPECT_NEAR(lo.z, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.z, 1.0f, 1e-5f);

    // The scale-bias takes clip x, y to texture u, v (v down) and keeps the depth.
    const Float3 uv = Math::Vec3TransformCoord({-1.0f, 1.0f, 0.3f}, shadow::ScaleBiasMatrix());
    EXPECT_FLOAT_EQ(uv.x, 0.0f);
    EXPECT_FLOAT_EQ(uv.y, 0.0f);
    EXPECT_FLOAT_EQ(uv.z, 0.3f);
}

TEST(ShadowCrop, AFlatSplitKeepsItsMatrix) {
    // A box with no width in x gives no crop, nor does one lying wholly at negative z.
    EXPECT_FALSE(shadow::ComputeCropMatrix(Math::MatrixIdentity(),
                                           Box({1.0f, 1.0f, 0.5f}, {1.0f, 4.0f, 0.9f})));
    EXPECT_FALSE(shadow::ComputeCropMatrix(Math::MatrixIdentity(),
                                           Box({1.0f, 1.0f, -0.5f}, {4.0f, 4.0f, -0.2f})));

    // Built without a device, so only the matrix bookkeeping is exercised.
    ShadowMaps maps(nullptr, 512.0f, 2);
    Light sun(true, Light::kSunName, SunLightRecord());
    sun.PlaceSun({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(maps.UpdateSplitMatrix(0, sun, Box({-10.0f, 0.0f, 5.0f}, {10.0f, 8.0f, 40.0f})));
    const Float4x4 kept = maps.TextureMatrices()[0];
    // A degenerate box fails and leaves the split's texture matrix as the last good one, checked
    // element by element.
    EXPECT_FALSE(maps.UpdateSplitMatrix(0, sun, Box({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f})));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(maps.TextureMatrices()[0].m[i], kept.m[i]);
    }
}

// The lighting passes read a split's texture matrix as the sun's space followed by the split's
// axis scale and offset. A split kept from an earlier frame was made in that frame's sun
// space (the sun follows the eye): its axes, taken against the present space, must still
// read as its matrix, closer than the shadow test's bias in depth.
TEST(ShadowCrop, ASplitsAxesInTheSunsSpaceReadAsItsMatrix) {
    // madeAt places the sun when the split is built, readAt when its axes are taken, so a split
    // kept while the eye moves is read against a newer sun space.
    struct Case {
        const char* what;
        Float3 madeAt;
        Float3 readAt;
        BoxRecord box;
    };
    const Case cases[] = {
        {"made and read in one space",
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         Box({-10.0f, 0.0f, 5.0f}, {10.0f, 8.0f, 40.0f})},
        {"a far split",
         {0.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         Box({-300.0f, -50.0f, 100.0f}, {300.0f, 120.0f, 900.0f})},
        {"kept while the eye moved",
         {0.0f, 0.0f, 0.0f},
         {35.0f, 2.0f, -60.0f},
         Box({-40.0f, -5.0f, 10.0f}, {40.0f, 30.0f, 120.0f})},
        {"kept far from the origin",
         {800.0f, 40.0f, 900.0f},
         {790.0f, 45.0f, 930.0f},
         Box({700.0f, 0.0f, 850.0f}, {900.0f, 60.0f, 1100.0f})},
    };
    const Float3 points[] = {{0.0f, 0.0f, 0.0f},
                             {12.5f, 3.0f, 30.0f},
                             {-200.0f, 40.0f, 600.0f},
                             {820.0f, 10.0f, 1000.0f}};
    for (const Case& c : cases) {
        ShadowMaps maps(nullptr, 1024.0f, 3);
        Light sun(true, Light::kSunName, SunLightRecord());
        sun.PlaceSun(c.madeAt);
        ASSERT_TRUE(maps.UpdateSplitMatrix(1, sun, c.box)) << c.what;
        const Float4x4 texture = maps.TextureMatrices()[1];
        sun.PlaceSun(c.readAt);
        // View followed by projection gives the present sun space the axes are measured against.
        const Float4x4 space = sun.m_shadow_view * sun.m_shadow_projection;
        const auto axes = shadow::AxesInSunSpace(space, texture);
        ASSERT_TRUE(axes.has_value()) << c.what;
        for (const Float3& p : points) {
            // The texture matrix's result is divided by w so it compares with the affine scale and
            // offset.
            const Float4 want = Math::Vec3Transform(p, texture);
            const Float4 q = Math::Vec3Transform(p, space);
            EXPECT_NEAR(q.x * axes->scale.x + axes->offset.x, want.x / want.w, 1e-4f) << c.what;
            EXPECT_NEAR(q.y * axes->scale.y + axes->offset.y, want.y / want.w, 1e-4f) << c.what;
            // Depth gets the tighter tolerance, since depth is what the shadow test compares
            // against its bias.
            EXPECT_NEAR(q.z * axes->scale.z + axes->offset.z, want.z / want.w, 1e-5f) << c.what;
        }
    }
    // A space that flattens z leaves no depth axis to solve for, so no axes come back.
    Float4x4 flat = Math::MatrixIdentity();
    flat(2, 2) = 0.0f;
    EXPECT_FALSE(shadow::AxesInSunSpace(flat, Math::MatrixIdentity()));
}

// A tile is drawn again when anything that shows in it changed, and only then.
TEST(ShadowSplits, ATileIsKeptOnlyWhileWhatItShowsIsTheSame) {
    // These ints serve only as distinct addresses for components and meshes.
    int a = 0;
    int b = 0;
    int mesh = 0;
    int otherMesh = 0;
    const auto caster = [&](const void* component, const void* m, float x) {
        shadow::SplitCaster c;
        c.component = reinterpret_cast<const GraphicComponent*>(component);
        c.mesh = m;
        c.subsets = 2;
        c.world = Math::MatrixTranslation(x, 0.0f, 0.0f);
        return c;
    };
    shadow::SplitContents drawn;
    drawn.viewProjection = Math::MatrixScaling(0.01f, 0.01f, 0.001f);
    drawn.casters = {caster(&a, &mesh, 1.0f), caster(&b, &mesh, 2.0f)};
    struct Case {
        const char* what;
        shadow::SplitContents wanted;
        bool kept;
    };
    const auto with = [&](auto change) {
        shadow::SplitContents c = drawn;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"nothing changed", drawn, true},
        {"a caster moved", with([&](auto& c) { c.casters[1].world(3, 1) = 0.5f; }), false},
        {"the split moved", with([](auto& c) { c.viewProjection(3, 0) = 0.1f; }), false},
        {"a caster left", with([](auto& c) { c.casters.pop_back(); }), false},
        {"another caster came", with([&](auto& c) { c.casters.push_back(caster(&b, &mesh, 3)); }),
         false},
        {"a caster broke into another mesh", with([&](auto& c) { c.casters[0].mesh = &otherMesh; }),
         false},
        {"an animated caster", with([](auto& c) { c.cacheable = false; }), false},
    };
    for (const Case& c : cases) {
        // The first argument is what the tile holds and the second what the frame wants; a single
        // differing field, count or pointer means redrawing.
        EXPECT_EQ(shadow::SameContents(drawn, c.wanted), c.kept) << c.what;
    }
    // A tile drawn while not cacheable is never kept, even when the wanted contents match it.
    shadow::SplitContents animated = drawn;
    animated.cacheable = false;
    EXPECT_FALSE(shadow::SameContents(animated, drawn));
}

// Each split's tile lies inside the atlas, apart from every other one: a tile reaching into
// its neighbour would shade one split with another's depths.
TEST(ShadowAtlas, TheTilesFillTheAtlasWithoutOverlapping) {
    struct Case {
        u32 side, count, width, height;
    };
    // Two tiles of 1024 sit side by side at 2048 by 1024; three already need a 2048 square; side 3
    // with three splits gives 6 by 6.
    for (const Case& c : {Case{1024, 2, 2048, 1024}, Case{1024, 3, 2048, 2048},
                          Case{512, 4, 1024, 1024}, Case{3, 3, 6, 6}}) {
        const shadow::AtlasExtent extent = shadow::AtlasSize(c.side, c.count);
        EXPECT_EQ(extent.width, c.width) << c.side << " x " << c.count;
        EXPECT_EQ(extent.height, c.height) << c.side << " x " << c.count;
        for (u32 i = 0; i < c.count; ++i) {
            const gfx::Viewport tile = shadow::AtlasTile(i, c.side);
            EXPECT_EQ(tile.width, static_cast<i32>(c.side));
            EXPECT_EQ(tile.height, static_cast<i32>(c.side));
            EXPECT_GE(tile.x, 0);
            EXPECT_GE(tile.y, 0);
            EXPECT_LE(static_cast<u32>(tile.x + tile.width), extent.width) << "split " << i;
            EXPECT_LE(static_cast<u32>(tile.y + tile.height), extent.height) << "split " << i;
            for (u32 k = 0; k < i; ++k) {
                const gfx::Viewport other = shadow::AtlasTile(k, c.side);
                // Two rectangles are apart when one ends at or before the other begins on either
                // axis; tiles sharing an edge count as apart.
                const bool apart =
                    tile.x + tile.width <= other.x || other.x + other.width <= tile.x ||
                    tile.y + tile.height <= other.y || other.y + other.height <= tile.y;
                EXPECT_TRUE(apart) << "split " << i << " overlaps split " << k;
            }
        }
    }
}

TEST(ShadowCrop, ThePlacedSunLooksAlongItsDirectionFromBehindThePoint) {
    Light sun(true, Light::kSunName, SunLightRecord());
    const Float3 point{100.0f, 0.0f, -50.0f};
    sun.PlaceSun(point);
    const Float3& d = sun.m_light.m_direction;
    // The sun sits 18200 units back along its direction from the given point; only x is checked
    // here.
    EXPECT_NEAR(sun.m_light.m_position.x, point.x - d.x * 18200.0f, 1e-2f);
    // The point lies straight ahead of the sun, 18200 units away.
    const Float3 inView = Math::Vec3TransformCoord(point, sun.m_shadow_view);
    EXPECT_NEAR(inView.x, 0.0f, 1e-1f);
    EXPECT_NEAR(inView.y, 0.0f, 1e-1f);
    EXPECT_NEAR(inView.z, 18200.0f, 1.0f);
}

} // namespace
