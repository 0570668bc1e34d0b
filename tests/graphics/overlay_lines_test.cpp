// The line shapes of the collision displays and the editor's handles: the unit shapes the
// display matrices scale, a world box's edges, and the handles where the editor hits them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/bounds.h"
#include "graphics/overlay_lines.h"

namespace {

float Length(const Float3& a, const Float3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// How many of the three coordinates differ between the ends of a line.
int AxesChanged(const Float3& a, const Float3& b) {
    return (a.x != b.x) + (a.y != b.y) + (a.z != b.z);
}

BoxRecord Box(const Float3& min, const Float3& max) {
    BoxRecord box;
    BoundingBox::ComputeCorners(box, min, max);
    return box;
}

TEST(OverlayLines, TheUnitBoxIsTwelveAxisEdgesOfLengthOneAroundTheOrigin) {
    const std::vector<OverlayVertex> lines = overlay_lines::UnitBox(0xFF123456u);
    ASSERT_EQ(lines.size(), 24u);
    int perAxis[3] = {};
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const Float3& a = lines[i].position;
        const Float3& b = lines[i + 1].position;
        EXPECT_EQ(AxesChanged(a, b), 1);
        EXPECT_FLOAT_EQ(Length(a, b), 1.0f);
        perAxis[0] += a.x != b.x;
        perAxis[1] += a.y != b.y;
        perAxis[2] += a.z != b.z;
        for (const float v : {a.x, a.y, a.z, b.x, b.y, b.z}) {
            EXPECT_FLOAT_EQ(std::fabs(v), 0.5f);
        }
        EXPECT_EQ(lines[i].colour, 0xFF123456u);
    }
    EXPECT_EQ(perAxis[0], 4);
    EXPECT_EQ(perAxis[1], 4);
    EXPECT_EQ(perAxis[2], 4);
}

TEST(OverlayLines, TheUnitSphereIsThreeClosedCirclesOfRadiusOne) {
    const std::vector<OverlayVertex> lines = overlay_lines::UnitSphere(0xFF00FF00u);
    ASSERT_EQ(lines.size(), 3u * overlay_lines::kCircleSegments * 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Float3& p = lines[i].position;
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0f, 1e-5f);
    }
    // Each circle lies in one plane and closes on itself.
    for (std::size_t circle = 0; circle < 3; ++circle) {
        const std::size_t first = circle * overlay_lines::kCircleSegments * 2;
        const std::size_t last = first + overlay_lines::kCircleSegments * 2 - 1;
        EXPECT_NEAR(Length(lines[first].position, lines[last].position), 0.0f, 1e-5f);
        for (std::size_t i = first; i <= last; ++i) {
            const Float3& p = lines[i].position;
            const float off[3] = {p.z, p.x, p.y};
            EXPECT_FLOAT_EQ(off[circle], 0.0f) << circle << " " << i;
        }
    }
}

// A box drawn from its own corners, whatever its size.
TEST(OverlayLines, BoxEdgesFollowTheCornersOfTheWorldBox) {
    struct Case {
        Float3 min;
        Float3 max;
    };
    for (const Case& c : {Case{{0, 0, 0}, {1, 1, 1}}, Case{{-10, 2, 5}, {30, 4, 6}}}) {
        const BoxRecord box = Box(c.min, c.max);
        const std::vector<OverlayVertex> edges = overlay_lines::BoxEdges(box, 1u);
        ASSERT_EQ(edges.size(), 24u);
        float total = 0.0f;
        for (std::size_t i = 0; i < edges.size(); i += 2) {
            EXPECT_EQ(AxesChanged(edges[i].position, edges[i + 1].position), 1);
            total += Length(edges[i].position, edges[i + 1].position);
        }
        const float perimeter =
            4.0f * ((c.max.x - c.min.x) + (c.max.y - c.min.y) + (c.max.z - c.min.z));
        EXPECT_NEAR(total, perimeter, 1e-3f);
    }
}

// The handles are drawn where the editor tests the pointer against them: every line of an
// axis's arrow or bar inside that axis's hover box (its head a little wider), every ring
// line on its ring, in the axis colours with the hovered handle in the highlight colour, and
// all of it twice as large seen from twice as far.
TEST(OverlayLines, EditorHandlesLieOnTheHandlesTheEditorHits) {
    namespace h = editor_handles;
    const Float3 at{10.0f, 5.0f, -3.0f};
    for (const float distance : {40.0f, 80.0f}) {
        const Float3 eye{at.x, at.y, at.z + distance};
        for (const u32 mode : {h::MODE_TRANSLATE, h::MODE_ROTATE, h::MODE_SCALE}) {
            for (const i32 hovered : {-1, 1}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " distance " << distance
                                                << " hovered " << hovered);
                const std::vector<OverlayVertex> lines =
                    overlay_lines::EditorHandles(mode, at, eye, hovered);
                ASSERT_FALSE(lines.empty());
                int hoveredLines = 0;
                for (const OverlayVertex& v : lines) {
                    hoveredLines += v.colour == overlay_lines::kHoveredColour;
                    const float off[3] = {v.position.x - at.x, v.position.y - at.y,
                                          v.position.z - at.z};
                    if (mode == h::MODE_ROTATE) {
                        // On one of the three rings: one coordinate 0, the other two at the
                        // ring's radius.
                        const float r = h::RingRadius(distance);
                        const bool onRing = (std::fabs(off[0]) < 1e-3f &&
                                             std::fabs(std::hypot(off[1], off[2]) - r) < 1e-3f) ||
                                            (std::fabs(off[1]) < 1e-3f &&
                                             std::fabs(std::hypot(off[0], off[2]) - r) < 1e-3f) ||
                                            (std::fabs(off[2]) < 1e-3f &&
                                             std::fabs(std::hypot(off[0], off[1]) - r) < 1e-3f);
                        EXPECT_TRUE(onRing);
                        continue;
                    }
                    // Within the handle length along one axis and close to it on the others.
                    const float l = h::HandleLength(distance);
                    int along = 0;
                    for (const float o : off) {
                        EXPECT_LE(o, 1.1f * l + 1e-3f);
                        EXPECT_GE(o, -0.11f * l - 1e-3f);
                        along += o > 0.12f * l;
                    }
                    EXPECT_LE(along, 1);
                }
                EXPECT_EQ(hoveredLines > 0, hovered >= 0);
            }
        }
    }
    // Each axis has its colour: the x arrow lies along x in red.
    const std::vector<OverlayVertex> arrows =
        overlay_lines::EditorHandles(h::MODE_TRANSLATE, at, {at.x, at.y, at.z + 40.0f}, -1);
    bool redAlongX = false;
    for (const OverlayVertex& v : arrows) {
        redAlongX = redAlongX || (v.colour == overlay_lines::kAxisColours[0] &&
                                  v.position.x > at.x + 0.9f * h::HandleLength(40.0f));
    }
    EXPECT_TRUE(redAlongX);
}

} // namespace
