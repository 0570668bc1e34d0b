/*
 * Geometry for picking in the editor: turns a screen point into a world ray and tests it against
 * an object's box. The box is drawn as a unit cube, so IntersectBox moves the ray into the cube's
 * space, tests 12 triangles there and returns the hit point and distance in world units. The drag
 * accumulators turn a small mouse movement into whole steps and keep the remainder for the next
 * call.
 */
#include "editor/editor_picking.h"

#include <algorithm>
#include <cmath>

#include "core/math_functions.h"

namespace editor {

namespace {

// Corners of side k in an order that winds the two triangles (0, 1, 2) and (0, 2, 3).
constexpr Float3 kSideCorners[6][4] = {
    {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
    {{-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}},
    {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}},
    {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
    {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
    {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}},
};

Float3 Add(const Float3& a, const Float3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Float3 Scale(const Float3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

} // namespace

Ray PickRay(float x, float y, float width, float height, const Float4x4& view,
            const Float4x4& projection) {
    // The pixel maps to -1..1 across the view and is divided by the projection's scale terms. The
    // y axis is flipped because screen y grows downward, so the centre pixel (width/2, height/2)
    // gives the view-space direction (0, 0, 1).
    const Float3 v{(2.0f * x / width - 1.0f) / projection(0, 0),
                   -(2.0f * y / height - 1.0f) / projection(1, 1), 1.0f};
    // A view matrix that cannot be inverted is replaced by the identity, so the ray then starts at
    // the origin.
    const Float4x4 inverse = Math::MatrixInverse(view).value_or(Math::MatrixIdentity());
    Ray ray;
    ray.m_direction = Math::Vec3Normalize(Math::Vec3TransformNormal(v, inverse));
    // The ray starts at the translation row of the inverse view matrix.
    ray.m_origin = {inverse(3, 0), inverse(3, 1), inverse(3, 2)};
    return ray;
}

// Each of the 6 sides of the cube from -0.5 to 0.5 is split into 2 triangles. m_count counts every
// triangle hit, m_face is side * 2 + half (0 to 11), and the nearest hit is kept.
UnitBoxHit IntersectUnitBox(const Float3& origin, const Float3& direction) {
    UnitBoxHit result;
    for (u32 side = 0; side < 6; ++side) {
        const Float3* c = kSideCorners[side];
        const Float3 triangles[2][3] = {{c[0], c[1], c[2]}, {c[0], c[2], c[3]}};
        for (u32 half = 0; half < 2; ++half) {
            float u = 0.0f;
            float v = 0.0f;
            float distance = 0.0f;
            if (!Math::IntersectTri(triangles[half][0], triangles[half][1], triangles[half][2],
                                    origin, direction, u, v, distance)) {
                continue;
            }
            ++result.m_count;
            if (!result.m_hit || distance < result.m_distance) {
                result.m_hit = true;
                result.m_distance = distance;
                result.m_face = side * 2 + half;
            }
        }
    }
    return result;
}

Float4x4 ObjectBoxMatrix(const Vector& position, const Quaternion& orientation, const Vector& scale,
                         const Float3& boxMin, const Float3& boxMax, float grow) {
    const Vector centre((boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f,
                        (boxMin.z + boxMax.z) * 0.5f);
    const Vector turned = Math::RotateByQuaternion(centre, orientation);
    // The box centre is rotated, then scaled per axis, then moved to the object's position. Each
    // side is at least 0.01 before grow is added; for example, min -1, max 1 and scale 2 give a
    // side of 4 + grow.
    const Float3 world{position.x + scale.x * turned.x, position.y + scale.y * turned.y,
                       position.z + scale.z * turned.z};
    const auto side = [](float lo, float hi, float s) { return std::max(0.01f, (hi - lo) * s); };
    const Float4x4 scaling = Math::MatrixScaling(side(boxMin.x, boxMax.x, scale.x) + grow,
                                                 side(boxMin.y, boxMax.y, scale.y) + grow,
                                                 side(boxMin.z, boxMax.z, scale.z) + grow);
    // Scaling, then rotation, then translation carries the unit cube onto the object's box.
    return scaling * Math::MatrixRotationQuaternion(orientation) *
           Math::MatrixTranslation(world.x, world.y, world.z);
}

std::optional<BoxRayHit> IntersectBox(const Ray& ray, const Float4x4& world, bool needTwoHits) {
    const std::optional<Float4x4> inverse = Math::MatrixInverse(world);
    if (!inverse) {
        return std::nullopt;
    }
    const Float3 origin = Math::Vec3TransformCoord(ray.m_origin, *inverse);
    const Float3 direction =
        Math::Vec3Normalize(Math::Vec3TransformNormal(ray.m_direction, *inverse));
    const UnitBoxHit hit = IntersectUnitBox(origin, direction);
    // With needTwoHits, a ray that meets the box surface only once is rejected.
    if (!hit.m_hit || (needTwoHits && hit.m_count < 2)) {
        return std::nullopt;
    }
    const Float3 local = Add(origin, Scale(direction, hit.m_distance));
    BoxRayHit result;
    // The hit is moved back into world space and measured there, because distances in the cube's
    // space are scaled per axis.
    result.m_point = Math::Vec3TransformCoord(local, world);
    const Float3 offset{result.m_point.x - ray.m_origin.x, result.m_point.y - ray.m_origin.y,
                        result.m_point.z - ray.m_origin.z};
    result.m_distance = Math::Vec3Length(offset);
    result.m_face = hit.m_face;
    return result;
}

void SnapToGrid(Vector& v) {
    for (unsigned i = 0; i < 3; ++i) {
        const float c = v[i];
        const float lower = std::floor(c);
        // Values round to the nearest whole number and halves go up: 2.4 gives 2, 2.5 gives 3, and
        // -2.5 gives -2.
        v[i] = c - lower < 0.5f ? lower : std::ceil(c);
    }
}

i32 DragAccumulators::TranslateStep(float amount) {
    m_move += amount;
    // Only whole units leave; the rest carries over. For example, 0.7 and then 0.6 return 0 and
    // then 1 with 0.3 kept, and -1.4 returns -1 with -0.4 kept.
    const float whole = std::trunc(m_move);
    m_move -= whole;
    return static_cast<i32>(whole);
}

float DragAccumulators::ScaleStep(float amount) {
    m_move += amount;
    // Steps are whole multiples of 0.05; for example, 0.12 returns 0.1 and keeps 0.02.
    const float step = std::trunc(m_move * 20.0f) * 0.05f;
    m_move -= step;
    return step;
}

float DragAccumulators::RotateStep(float amount) {
    const bool positive = amount > 0.0f;
    const bool gathered = m_rotate > 0.0f;
    // A change of direction drops what was gathered, so turning back starts from zero instead of
    // first cancelling the earlier amount.
    if (positive != gathered) {
        m_rotate = 0.0f;
    }
    m_rotate += amount;
    // The angle is a whole multiple of 0.2617994 and the rest carries over; for example, 0.3 gives
    // 0.3 * 3.8197186 ≈ 1.15, truncated to 1, so the call returns 0.2617994 and keeps about 0.038.
    const float angle = std::trunc(m_rotate * 3.8197186f) * 0.2617994f;
    m_rotate -= angle;
    return angle;
}

} // namespace editor
