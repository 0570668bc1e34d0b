/*
 * Checks how FadingQuads turns each quad added to a named group into six vertices, whose alpha in
 * the colour's top byte follows the fade-in and fade-out times of the quad's definition, and when
 * a quad stops being updated.
 */
#include <gtest/gtest.h>

#include "graphics/fading_quads.h"

namespace {

u32 Alpha(const FadingQuadVertex& v) {
    return v.colour >> 24;
}

TEST(FadingQuads, AQuadWithoutFadeInIsOpaqueAtOnceAndWritesItsSquare) {
    FadingQuads quads;
    const FadingQuadDefinition instant{0.0f, 1.0f};
    FadingQuadGroup& group = quads.Group("craters");
    group.Add({10.0f, 2.0f, 20.0f}, 3.0f, &instant);
    quads.Update(0.1f);
    ASSERT_EQ(group.m_vertices.size(), 6u);
    for (const FadingQuadVertex& v : group.m_vertices) {
        EXPECT_EQ(Alpha(v), 255u);
        EXPECT_FLOAT_EQ(v.position.y, 2.0f);
        EXPECT_EQ(v.colour & 0xFFFFFFu, 0xFFFFFFu);
    }
    // Centre (10, 2, 20) with 3: vertex 0 lies at x 10 - 3 = 7, z 20 + 3 = 23, and vertex 2 at x
    // 13, z 17.
    EXPECT_FLOAT_EQ(group.m_vertices[0].position.x, 7.0f);
    EXPECT_FLOAT_EQ(group.m_vertices[0].position.z, 23.0f);
    EXPECT_FLOAT_EQ(group.m_vertices[2].position.x, 13.0f);
    EXPECT_FLOAT_EQ(group.m_vertices[2].position.z, 17.0f);
    EXPECT_FALSE(group.m_quads[0]->IsActive());
}

TEST(FadingQuads, FadeInThenFadeOutThenTransparentAndStill) {
    FadingQuads quads;
    const FadingQuadDefinition slow{1.0f, 1.0f};
    FadingQuadGroup& group = quads.Group("scorch");
    FadingQuad& quad = group.Add({0.0f, 0.0f, 0.0f}, 1.0f, &slow);
    quads.Update(0.5f);
    // Half of a one-second fade-in: 0.5 x 255 = 127.5, written as 128.
    EXPECT_EQ(Alpha(group.m_vertices[0]), 128u);
    quads.Update(0.5f);
    EXPECT_EQ(Alpha(group.m_vertices[0]), 255u); // the last step of the fade is opaque
    EXPECT_FALSE(quad.IsActive());

    quad.FadeOut();
    quads.Update(0.5f);
    // The fade-out shows one update late: still opaque here, half after the next.
    EXPECT_EQ(Alpha(group.m_vertices[0]), 255u);
    quads.Update(0.5f);
    EXPECT_EQ(Alpha(group.m_vertices[0]), 128u);
    EXPECT_TRUE(quad.m_expired);
    quads.Update(0.5f); // a frame later it is fully transparent...
    EXPECT_EQ(Alpha(group.m_vertices[0]), 0u);
    EXPECT_FALSE(quad.IsActive()); // ...and no longer updated
    // Clearing the flag by hand shows that an inactive quad no longer marks its group dirty.
    group.m_dirty = false;
    quads.Update(0.5f);
    EXPECT_FALSE(group.m_dirty);
}

} // namespace
