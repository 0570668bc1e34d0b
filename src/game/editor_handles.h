#pragma once
// The level editor's transform handles around a selected object: where the editor tests the
// pointer against them and where the renderer draws them, so what is seen is what is hit.
// Every size follows the camera's distance to the object, so the handles keep their size on
// the screen. Handles 0 to 2 are the x, y and z axes of a mode; the scaling mode's corner
// handle (3) scales all axes at once.
#include <array>

#include "core/math_types.h"
#include "core/types.h"

namespace editor_handles {

enum Mode : u32 { MODE_TRANSLATE = 0, MODE_ROTATE = 1, MODE_SCALE = 2 };

inline constexpr u32 kUniformScale = 3;
// Points on each rotation ring; the first and the last coincide, so they close it.
inline constexpr u32 kRingPoints = 30;

// The length of the handles at the camera's distance.
float HandleLength(float distance);

// An axis handle: a box along the axis, not turned with the object.
struct AxisBox {
    Float3 m_centre;
    Float3 m_size;
};
// The translation arrow (from the object's place to one handle length out) or the scaling
// bar (from a quarter to the whole length) of the axis.
AxisBox AxisHandle(const Float3& at, float distance, u32 axis, bool scaling);

// The corner of the scaling mode: a small tetrahedron at the object's place, its other three
// corners a quarter length out along the axes.
std::array<Float3, 4> ScaleCorner(const Float3& at, float distance);
// Its four faces as corner indices.
inline constexpr u32 kScaleCornerFaces[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 2, 3}};

// The ring about an axis lies in the plane of the other two, around the object.
float RingRadius(float distance);
Float3 RingPoint(const Float3& at, float distance, u32 axis, u32 point);
// Each ring point is hit within this radius of it.
float RingProbeRadius(float distance);

} // namespace editor_handles
