/*
 * Builds the editor's handle shapes from an object's place and the camera's distance, all scaled
 * from one handle length of a quarter of that distance. Along offsets a single component and
 * serves every shape; AxisHandle, ScaleCorner and RingPoint use it to step out along the chosen
 * axes.
 */
#include "game/editor_handles.h"

#include <cmath>

namespace editor_handles {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kLengthPerDistance = 0.25f;
constexpr float kThickness = 0.1f;

Float3 Along(const Float3& at, u32 axis, float amount) {
    Float3 p = at;
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) += amount;
    return p;
}

} // namespace

float HandleLength(float distance) {
    return distance * kLengthPerDistance;
}

AxisBox AxisHandle(const Float3& at, float distance, u32 axis, bool scaling) {
    const float l = HandleLength(distance);
    const float length = scaling ? 0.75f : 1.0f;
    // At distance 8, l is 2: the scaling bar is centred 1.25 out and 1.5 long (0.5 to 2), the
    // arrow centred 1 out and 2 long (0 to 2).
    const float offset = scaling ? 0.625f : 0.5f;
    AxisBox box{Along(at, axis, offset * l), {kThickness * l, kThickness * l, kThickness * l}};
    (axis == 0 ? box.m_size.x : axis == 1 ? box.m_size.y : box.m_size.z) = length * l;
    return box;
}

std::array<Float3, 4> ScaleCorner(const Float3& at, float distance) {
    const float l = HandleLength(distance) * 0.25f;
    return {at, Along(at, 0, l), Along(at, 1, l), Along(at, 2, l)};
}

float RingRadius(float distance) {
    return distance * 0.125f;
}

Float3 RingPoint(const Float3& at, float distance, u32 axis, u32 point) {
    // 1/29 of a turn apart, so the last point lies on the first.
    const float angle =
        static_cast<float>(point) * (1.0f / static_cast<float>(kRingPoints - 1)) * kTwoPi;
    const float r = RingRadius(distance);
    const float a = r * std::cos(angle);
    const float b = r * std::sin(angle);
    if (axis == 0) {
        return Along(Along(at, 1, a), 2, b);
    }
    if (axis == 1) {
        return Along(Along(at, 0, a), 2, b);
    }
    return Along(Along(at, 0, a), 1, b);
}

float RingProbeRadius(float distance) {
    // Half a thirtieth of the ring's circumference: at distance 8, r is 1 and the radius about
    // 0.105.
    return RingRadius(distance) * kTwoPi * (1.0f / static_cast<float>(kRingPoints)) * 0.5f;
}

} // namespace editor_handles
