/*
 * Builds line lists for the overlay shapes, where each pair of OverlayVertex entries is one line:
 * the edges of a box from its eight corners, a unit box, a unit sphere drawn as three circles, and
 * the editor's transform handles. Box edges come from ForEachEdge, which walks the corner numbers
 * one axis bit at a time. The handles are put together from axis bars (AddBoxEdges), arrow heads
 * or end blocks, rotation rings and, for scaling, the corner that scales every axis, each coloured
 * by HandleColour. Nothing is kept between calls, and each function returns a new vector.
 */
#include "graphics/overlay_lines.h"

#include <cmath>

namespace overlay_lines {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// A box's corners are numbered by bits: 1 for x, 2 for z, 4 for y at their maxima.
constexpr u32 kCornerAxisBits[3] = {1, 2, 4};

void AddLine(std::vector<OverlayVertex>& lines, const Float3& a, const Float3& b, u32 colour) {
    lines.push_back({a, colour});
    lines.push_back({b, colour});
}

// Calls edge(from, to) for the twelve edges of corners numbered as a box's are.
template <class Edge> void ForEachEdge(const Float3 (&corners)[8], Edge edge) {
    for (u32 bit : kCornerAxisBits) {
        // For each axis bit, every corner that has the bit clear is paired with the corner that
        // has it set. With bit 2, corners 0, 1, 4 and 5 go to 2, 3, 6 and 7. Three bits times four
        // pairs gives the twelve edges, each one once.
        for (u32 i = 0; i < 8; ++i) {
            if ((i & bit) == 0) {
                edge(corners[i], corners[i | bit]);
            }
        }
    }
}

} // namespace

std::vector<OverlayVertex> BoxEdges(const BoxRecord& box, u32 colour) {
    std::vector<OverlayVertex> lines;
    // Twelve edges at two vertices each.
    lines.reserve(24);
    ForEachEdge(box.corners,
                [&](const Float3& a, const Float3& b) { AddLine(lines, a, b, colour); });
    return lines;
}

std::vector<OverlayVertex> UnitBox(u32 colour) {
    BoxRecord box;
    BoundingBox::ComputeCorners(box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    return BoxEdges(box, colour);
}

std::vector<OverlayVertex> UnitSphere(u32 colour) {
    std::vector<OverlayVertex> lines;
    // Three circles of kCircleSegments lines with two vertices each: 3 * 24 * 2 = 144 vertices.
    lines.reserve(3 * kCircleSegments * 2);
    // Each circle in the plane of two axes: (cos, sin) on axes a and b.
    const auto point = [](u32 plane, float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Plane 0 is xy, plane 1 is yz, and plane 2 is zx, with the sine on x and the cosine on z.
        switch (plane) {
        case 0:
            return Float3{c, s, 0.0f};
        case 1:
            return Float3{0.0f, c, s};
        default:
            return Float3{s, 0.0f, c};
        }
    };
    for (u32 plane = 0; plane < 3; ++plane) {
        for (u32 i = 0; i < kCircleSegments; ++i) {
            const float a0 = kTwoPi * static_cast<float>(i) / kCircleSegments;
            // The last segment ends at 2π, which meets the first point again and closes the
            // circle.
            const float a1 = kTwoPi * static_cast<float>(i + 1) / kCircleSegments;
            AddLine(lines, point(plane, a0), point(plane, a1), colour);
        }
    }
    return lines;
}

namespace {

Float3 Along(const Float3& at, u32 axis, float amount) {
    Float3 p = at;
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) += amount;
    return p;
}

void AddBoxEdges(std::vector<OverlayVertex>& lines, const Float3& centre, const Float3& size,
                 u32 colour) {
    BoxRecord box;
    // size is the box's full extent, so half of it goes each way. A centre of (0,0,0) with size
    // (2,1,1) spans -1 to 1 on x.
    BoundingBox::ComputeCorners(
        box, {centre.x - size.x / 2, centre.y - size.y / 2, centre.z - size.z / 2},
        {centre.x + size.x / 2, centre.y + size.y / 2, centre.z + size.z / 2});
    ForEachEdge(box.corners,
                [&](const Float3& a, const Float3& b) { AddLine(lines, a, b, colour); });
}

u32 HandleColour(u32 handle, i32 hovered, u32 alpha) {
    // The highlight colour is returned as it is, with its own alpha. A hovered value of -1 matches
    // no handle.
    if (static_cast<i32>(handle) == hovered) {
        return kHoveredColour;
    }
    // Handles 0 to 2 take the axis colours and any other handle takes kUniformColour. The alpha
    // replaces the top byte, so 0xFF3030 in red with alpha 0xC0 becomes 0xC0FF3030.
    const u32 colour = handle < 3 ? kAxisColours[handle] : kUniformColour;
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

} // namespace

std::vector<OverlayVertex> EditorHandles(u32 mode, const Float3& at, const Float3& eye,
                                         i32 hovered) {
    namespace h = editor_handles;
    // The straight-line distance from the eye to the object is what HandleLength, RingPoint,
    // AxisHandle and ScaleCorner take.
    const float distance =
        std::sqrt((at.x - eye.x) * (at.x - eye.x) + (at.y - eye.y) * (at.y - eye.y) +
                  (at.z - eye.z) * (at.z - eye.z));
    const float l = h::HandleLength(distance);
    std::vector<OverlayVertex> lines;
    // Rotate mode draws only rings, at alpha 0xC0. kRingPoints points joined in order give
    // kRingPoints - 1 lines.
    if (mode == h::MODE_ROTATE) {
        for (u32 axis = 0; axis < 3; ++axis) {
            const u32 colour = HandleColour(axis, hovered, 0xC0u);
            for (u32 i = 0; i + 1 < h::kRingPoints; ++i) {
                AddLine(lines, h::RingPoint(at, distance, axis, i),
                        h::RingPoint(at, distance, axis, i + 1), colour);
            }
        }
        return lines;
    }
    // Every other mode draws one bar per axis. Scale mode adds a block at the tip, and the
    // remaining modes add an arrow head.
    const bool scaling = mode == h::MODE_SCALE;
    for (u32 axis = 0; axis < 3; ++axis) {
        const u32 colour = HandleColour(axis, hovered, 0xFFu);
        const h::AxisBox bar = h::AxisHandle(at, distance, axis, scaling);
        AddBoxEdges(lines, bar.m_centre, bar.m_size, colour);
        // The tip lies l along the axis from the object.
        const Float3 tip = Along(at, axis, l);
        if (scaling) {
            // A block at the end of the bar.
            const float block = 0.2f * l;
            // The block is a cube 0.2 * l on a side, centred on the tip.
            AddBoxEdges(lines, tip, {block, block, block}, colour);
            continue;
        }
        // The arrow's head: four lines back from the tip.
        const Float3 base = Along(tip, axis, -0.2f * l);
        for (u32 other = 0; other < 3; ++other) {
            if (other == axis) {
                continue;
            }
            AddLine(lines, tip, Along(base, other, 0.08f * l), colour);
            AddLine(lines, tip, Along(base, other, -0.08f * l), colour);
        }
    }
    if (scaling) {
        const auto corner = h::ScaleCorner(at, distance);
        const u32 colour = HandleColour(h::kUniformScale, hovered, 0xFFu);
        // Every pair of the first four corner points is joined, which makes six lines.
        for (u32 a = 0; a < 4; ++a) {
            for (u32 b = a + 1; b < 4; ++b) {
                AddLine(lines, corner[a], corner[b], colour);
            }
        }
    }
    return lines;
}

} // namespace overlay_lines
