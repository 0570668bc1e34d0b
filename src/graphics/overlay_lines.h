#pragma once
// Line shapes the renderer draws over the scene for debugging and for the level editor:
// the unit box and unit sphere that the collision displays scale onto their shapes, and the
// editor's transform handles. Each pair of vertices is one line.
#include <vector>

#include "core/bounds.h"
#include "core/math_types.h"
#include "core/types.h"
#include "game/editor_handles.h"

// Position and a packed 0xAARRGGBB colour, 16 bytes, as the device's colour layout reads it.
struct OverlayVertex {
    Float3 position;
    u32 colour = 0;
};
static_assert(sizeof(OverlayVertex) == 16);

namespace overlay_lines {

// Segments around each of the sphere's three great circles.
inline constexpr u32 kCircleSegments = 24;

// The twelve edges of the box from -0.5 to 0.5 on every axis.
std::vector<OverlayVertex> UnitBox(u32 colour);
// Three great circles of radius 1 around the origin, in the xy, yz and zx planes.
std::vector<OverlayVertex> UnitSphere(u32 colour);
// The twelve edges of a world box through its eight corners.
std::vector<OverlayVertex> BoxEdges(const BoxRecord& box, u32 colour);
// The level editor's handles of one transform mode (game/editor_handles.h numbers them and
// gives their places) around an object at `at`, sized by the distance from the eye: an
// arrow, a ring or a scaling bar per axis in the axis colours, and for scaling the corner
// that scales every axis. The hovered handle (-1 for none) takes the highlight colour.
inline constexpr u32 kAxisColours[3] = {0xFFFF3030u, 0xFF30E030u, 0xFF3080FFu};
inline constexpr u32 kUniformColour = 0xFFE0E0E0u;
inline constexpr u32 kHoveredColour = 0xFFFFFF00u;
std::vector<OverlayVertex> EditorHandles(u32 mode, const Float3& at, const Float3& eye,
                                         i32 hovered);

} // namespace overlay_lines
