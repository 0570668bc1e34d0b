/*
 * Implements the engine's vector, matrix, quaternion and ray math on plain Float3, Float4,
 * Float4x4 and Quaternion values, and keeps no state of its own; the RandomRange overloads draw
 * from crt::Rand. Matrices act on row vectors, so the global operator* and MatrixMultiply compose
 * left to right in application order. Every builder here is written for that layout: translation
 * goes in the last row, and rotations come from PlaneRotation or RowsOf. MatrixDecompose strips
 * scale and hands a pure rotation to QuaternionRotationMatrix. MatrixRotationQuaternion and
 * ComposeTransformMatrix turn such quaternions back into matrices.
 */
#include "core/math_functions.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/system/crt_rand.h"

// Forwards to Math::MatrixMultiply, so chains such as MatrixRotationYawPitchRoll's read in the
// order the transforms act on a row vector.
Float4x4 operator*(const Float4x4& a, const Float4x4& b) {
    return Math::MatrixMultiply(a, b);
}

namespace Math {

namespace {

Float3 Sub(const Float3& a, const Float3& b) {
    return Float3{a.x - b.x, a.y - b.y, a.z - b.z};
}

// Builds a matrix whose first three rows are r0, r1 and r2, with a zero fourth column and a last
// row of (0, 0, 0, 1), so it carries no translation.
Float4x4 RowsOf(const Float3& r0, const Float3& r1, const Float3& r2) {
    return Float4x4{{r0.x, r0.y, r0.z, 0.0f, r1.x, r1.y, r1.z, 0.0f, r2.x, r2.y, r2.z, 0.0f, 0.0f,
                     0.0f, 0.0f, 1.0f}};
}

// A turn in the plane of axes a and b: a towards b for positive angles.
Float4x4 PlaneRotation(int a, int b, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Float4x4 r = MatrixIdentity();
    // Row a becomes c along a plus s along b, so a row vector along a turns towards b. For
    // MatrixRotationZ, a = 0 and b = 1, and an angle of π/2 maps (1, 0, 0) to (0, 1, 0).
    r(a, a) = c;
    r(a, b) = s;
    r(b, a) = -s;
    r(b, b) = c;
    return r;
}

Quaternion Scaled(const Quaternion& q, float s) {
    return Quaternion{q.x * s, q.y * s, q.z * s, q.w * s};
}

float QuaternionDot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

} // namespace

float Cos(float angle) {
    // Widening the argument selects the double overload of std::cos; its result is rounded once
    // back to float.
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

float Sin(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float Abs(float value) {
    // The mask keeps every bit except the IEEE sign bit, so there is no comparison or branch, and
    // infinities keep their magnitude.
    return std::bit_cast<float>(std::bit_cast<u32>(value) & 0x7FFFFFFFu);
}

float RandomRange(float lo, float hi, float steps) {
    // Fewer than one step, and NaN, give lo; counts past int are clamped, as converting
    // them is undefined.
    if (!(steps >= 1.0f)) {
        return lo;
    }
    // 2^31 is exactly representable as a float and is the first value past int's range;
    // 2147483520, the largest float below it, still converts.
    constexpr float kPastInt = 2147483648.0f;
    const int n = steps >= kPastInt ? std::numeric_limits<int>::max() : static_cast<int>(steps);
    // r lies in 0..n−1, so hi itself is never returned: lo 0, hi 10 and steps 4 give one of 0,
    // 2.5, 5 or 7.5. A fractional count such as 4.5 still picks from four values but spaces them
    // by (hi − lo)/4.5.
    const int r = crt::Rand() % n;
    return lo + (hi - lo) * (static_cast<float>(r) / steps);
}

float RandomRange(float lo, float hi) {
    // A draw of 0 gives lo and a draw of 32767 gives hi. Example: lo 2, hi 4 and a draw of 16384
    // give about 3.00003.
    return lo + static_cast<float>(crt::Rand()) * (1.0f / 32767.0f) * (hi - lo);
}

float Vec3Dot(const Float3& a, const Float3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Float3 Vec3Cross(const Float3& a, const Float3& b) {
    return Float3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Length(const Float3& v) {
    return std::sqrt(Vec3Dot(v, v));
}

Float3 Vec3Normalize(const Float3& v) {
    const float length = Vec3Length(v);
    // Only an exact zero length is caught, so (0, 0, 0) comes back as zero instead of the NaN that
    // 0 · (1/0) would give.
    if (length == 0.0f) {
        return Float3{};
    }
    const float r = 1.0f / length;
    return Float3{v.x * r, v.y * r, v.z * r};
}

Float4 Vec3Transform(const Float3& v, const Float4x4& m) {
    const float* const r = m.m;
    // Indexes 12..14 are the translation row added to x, y and z, which is why MatrixTranslation
    // stores its offsets there.
    return Float4{v.x * r[0] + v.y * r[4] + v.z * r[8] + r[12],
                  v.x * r[1] + v.y * r[5] + v.z * r[9] + r[13],
                  v.x * r[2] + v.y * r[6] + v.z * r[10] + r[14],
                  v.x * r[3] + v.y * r[7] + v.z * r[11] + r[15]};
}

Float3 Vec3TransformCoord(const Float3& v, const Float4x4& m) {
    const Float4 h = Vec3Transform(v, m);
    // A w of 0 makes every component infinite or NaN; MatrixPerspectiveFovLH gives w = 0 for
    // points with z = 0.
    const float r = 1.0f / h.w;
    return Float3{h.x * r, h.y * r, h.z * r};
}

Float3 Vec3TransformNormal(const Float3& v, const Float4x4& m) {
    const float* const r = m.m;
    return Float3{v.x * r[0] + v.y * r[4] + v.z * r[8], v.x * r[1] + v.y * r[5] + v.z * r[9],
                  v.x * r[2] + v.y * r[6] + v.z * r[10]};
}

Float4 PlaneNormalize(const Float4& plane) {
    const float length = Vec3Length(Float3{plane.x, plane.y, plane.z});
    // Scaling all four components by the same 1/length keeps the plane's points unchanged and
    // makes dot(normal, p) + w the signed distance of a point p from the plane.
    if (length == 0.0f) {
        return Float4{};
    }
    const float r = 1.0f / length;
    return Float4{plane.x * r, plane.y * r, plane.z * r, plane.w * r};
}

bool ComputeBoundingBox(const void* firstPosition, u32 count, u32 stride, Float3& min,
                        Float3& max) {
    // The empty box is written before the early return, so both outputs are set on every path,
    // including when the result is false.
    min = Float3{FLT_MAX, FLT_MAX, FLT_MAX};
    max = Float3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    if (firstPosition == nullptr || count == 0) {
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(firstPosition);
    // The pointer advances by stride bytes per vertex, so positions interleaved with other
    // attributes are read in place; a stride of 0 reads the first vertex count times.
    for (u32 i = 0; i < count; ++i, bytes += stride) {
        // Vertex buffers need not keep floats aligned.
        Float3 p;
        std::memcpy(&p, bytes, sizeof p);
        // std::fmin and std::fmax return the other argument when one is NaN, so a NaN coordinate
        // leaves that axis of the box unchanged.
        min = Float3{std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
        max = Float3{std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
    }
    return true;
}

Float4x4 MatrixIdentity() {
    return Float4x4{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                     0.0f, 0.0f, 1.0f}};
}

Float4x4 MatrixMultiply(const Float4x4& a, const Float4x4& b) {
    Float4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Each entry is a row of a times a column of b. With row vectors, v · (a · b) = (v ·
            // a) · b, so a acts first.
            r(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) +
                             a(row, 2) * b(2, column) + a(row, 3) * b(3, column);
        }
    }
    return r;
}

std::optional<Float4x4> MatrixInverse(const Float4x4& m, float* determinant) {
    // Cofactors from the 2×2 minors of the top and bottom row pairs, in double precision so
    // that view and projection matrices with large far distances keep their accuracy.
    double a[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = m.m[i];
    }
    // s0..s5 are the six 2×2 minors of rows 0 and 1, and c0..c5 are those of rows 2 and 3. Pairing
    // each s with the c over the complementary columns (s0 with c5, and so on) expands the
    // determinant along that row pair.
    const double s0 = a[0] * a[5] - a[4] * a[1];
    const double s1 = a[0] * a[6] - a[4] * a[2];
    const double s2 = a[0] * a[7] - a[4] * a[3];
    const double s3 = a[1] * a[6] - a[5] * a[2];
    const double s4 = a[1] * a[7] - a[5] * a[3];
    const double s5 = a[2] * a[7] - a[6] * a[3];
    const double c5 = a[10] * a[15] - a[14] * a[11];
    const double c4 = a[9] * a[15] - a[13] * a[11];
    const double c3 = a[9] * a[14] - a[13] * a[10];
    const double c2 = a[8] * a[15] - a[12] * a[11];
    const double c1 = a[8] * a[14] - a[12] * a[10];
    const double c0 = a[8] * a[13] - a[12] * a[9];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Narrowing to float can store a very small nonzero det as 0, while the inverse is still
    // returned.
    if (determinant != nullptr) {
        *determinant = static_cast<float>(det);
    }
    // Only an exact zero is refused; a nearly singular matrix is still inverted and can give very
    // large entries.
    if (det == 0.0) {
        return std::nullopt;
    }
    const double k = 1.0 / det;
    // Each entry is a 3×3 cofactor built from the minors, already transposed and divided by det.
    // Example: MatrixScaling(2, 4, 1) gives s0 = 8, c5 = 1 and det = 8, so the diagonal is 4/8,
    // 2/8, 8/8, 8/8, that is 0.5, 0.25, 1, 1.
    const double r[16] = {
        (a[5] * c5 - a[6] * c4 + a[7] * c3) * k,     (-a[1] * c5 + a[2] * c4 - a[3] * c3) * k,
        (a[13] * s5 - a[14] * s4 + a[15] * s3) * k,  (-a[9] * s5 + a[10] * s4 - a[11] * s3) * k,
        (-a[4] * c5 + a[6] * c2 - a[7] * c1) * k,    (a[0] * c5 - a[2] * c2 + a[3] * c1) * k,
        (-a[12] * s5 + a[14] * s2 - a[15] * s1) * k, (a[8] * s5 - a[10] * s2 + a[11] * s1) * k,
        (a[4] * c4 - a[5] * c2 + a[7] * c0) * k,     (-a[0] * c4 + a[1] * c2 - a[3] * c0) * k,
        (a[12] * s4 - a[13] * s2 + a[15] * s0) * k,  (-a[8] * s4 + a[9] * s2 - a[11] * s0) * k,
        (-a[4] * c3 + a[5] * c1 - a[6] * c0) * k,    (a[0] * c3 - a[1] * c1 + a[2] * c0) * k,
        (-a[12] * s3 + a[13] * s1 - a[14] * s0) * k, (a[8] * s3 - a[9] * s1 + a[10] * s0) * k,
    };
    Float4x4 inverse;
    for (int i = 0; i < 16; ++i) {
        inverse.m[i] = static_cast<float>(r[i]);
    }
    return inverse;
}

Float4x4 MatrixTranspose(const Float4x4& m) {
    Float4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            r(row, column) = m(column, row);
        }
    }
    return r;
}

Float4x4 MatrixScaling(float sx, float sy, float sz) {
    return Float4x4{
        {sx, 0.0f, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 0.0f, sz, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
}

Float4x4 MatrixTranslation(float x, float y, float z) {
    // Translation sits in the last row, where a row vector's implicit w of 1 picks it up.
    return Float4x4{
        {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, z, 1.0f}};
}

Float4x4 MatrixRotationX(float angle) {
    // Plane (1, 2): y turns towards z.
    return PlaneRotation(1, 2, angle);
}

Float4x4 MatrixRotationY(float angle) {
    // Plane (2, 0): z turns towards x, so x turns towards −z.
    return PlaneRotation(2, 0, angle);
}

Float4x4 MatrixRotationZ(float angle) {
    // Plane (0, 1): x turns towards y.
    return PlaneRotation(0, 1, angle);
}

Float4x4 MatrixRotationAxis(const Float3& axis, float angle) {
    // A zero axis normalises to zero and leaves only c on the diagonal, which is a uniform scaling
    // by cos(angle) rather than a rotation.
    const Float3 n = Vec3Normalize(axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // This is the row-vector form of the axis–angle rotation. For axis (0, 0, 1) the rows reduce
    // to (c, s, 0), (−s, c, 0) and (0, 0, 1), the same matrix MatrixRotationZ builds.
    return RowsOf(Float3{n.x * n.x * t + c, n.x * n.y * t + n.z * s, n.x * n.z * t - n.y * s},
                  Float3{n.x * n.y * t - n.z * s, n.y * n.y * t + c, n.y * n.z * t + n.x * s},
                  Float3{n.x * n.z * t + n.y * s, n.y * n.z * t - n.x * s, n.z * n.z * t + c});
}

Float4x4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

Float4x4 MatrixRotationQuaternion(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The entries assume q has unit length; in general any other q gives a matrix that is not a
    // pure rotation. For q = (0, 0, sin(θ/2), cos(θ/2)) the first row is (cos θ, sin θ, 0),
    // matching MatrixRotationZ(θ).
    return RowsOf(
        Float3{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)},
        Float3{2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)},
        Float3{2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)});
}

Float4x4 MatrixLookAtLH(const Float3& eye, const Float3& at, const Float3& up) {
    // zAxis points from eye to at, so the view looks down +z. If eye equals at, or up is parallel
    // to at − eye, a normalised cross product is zero and the axes collapse.
    const Float3 zAxis = Vec3Normalize(Sub(at, eye));
    const Float3 xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
    const Float3 yAxis = Vec3Cross(zAxis, xAxis);
    // The columns hold the camera axes, so the upper 3×3 undoes the camera's rotation, and the
    // last row moves eye to the origin. Example: eye (0, 0, −5), at the origin and up (0, 1, 0)
    // give identity axes and a last row of (0, 0, 5, 1).
    return Float4x4{{xAxis.x, yAxis.x, zAxis.x, 0.0f, xAxis.y, yAxis.y, zAxis.y, 0.0f, xAxis.z,
                     yAxis.z, zAxis.z, 0.0f, -Vec3Dot(xAxis, eye), -Vec3Dot(yAxis, eye),
                     -Vec3Dot(zAxis, eye), 1.0f}};
}

Float4x4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    // yScale is cot(fovY/2): a fovY of π/2 gives 1, and an aspect of 16/9 then gives an xScale of
    // 0.5625.
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float depth = zFar / (zFar - zNear);
    Float4x4 r;
    r.m[0] = xScale;
    r.m[5] = yScale;
    // With m[14], z' = depth · z − zNear · depth and w' = z, so after the divide z maps to depth ·
    // (1 − zNear/z): 0 at zNear and 1 at zFar. Example: zNear 1 and zFar 101 give depth 1.01, so z
    // = 1 maps to 0 and z = 101 maps to 1.01 · 100/101 = 1.
    r.m[10] = depth;
    r.m[11] = 1.0f;
    r.m[14] = -zNear * depth;
    return r;
}

Float4x4 MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    Float4x4 r = MatrixIdentity();
    // Maps x in [−width/2, width/2], and y likewise, to [−1, 1] around the origin, with no offset.
    r.m[0] = 2.0f / width;
    r.m[5] = 2.0f / height;
    // Together with m[14], this gives z' = (z − zNear)/(zFar − zNear): 0 at zNear and 1 at zFar.
    // Equal near and far values divide by zero.
    r.m[10] = 1.0f / (zFar - zNear);
    r.m[14] = zNear / (zNear - zFar);
    return r;
}

bool MatrixDecompose(const Float4x4& m, Float3& scale, Quaternion& rotation, Float3& translation) {
    // Translation is written even when the function later returns false; scale and rotation are
    // then left as they were.
    translation = Float3{m.m[12], m.m[13], m.m[14]};
    Float3 rows[3] = {
        {m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]}, {m.m[8], m.m[9], m.m[10]}};
    float s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = Vec3Length(rows[i]);
        if (s[i] == 0.0f) {
            return false;
        }
    }
    // A negative triple product means the upper 3×3 mirrors; folding that sign into the x scale
    // leaves the rows a proper rotation. Example: MatrixScaling(−2, 3, 4) has row lengths 2, 3, 4
    // and a triple product of −24, so scale is (−2, 3, 4) and the rotation is the identity.
    if (Vec3Dot(Vec3Cross(rows[0], rows[1]), rows[2]) < 0.0f) {
        s[0] = -s[0];
    }
    for (int i = 0; i < 3; ++i) {
        const float r = 1.0f / s[i];
        rows[i] = Float3{rows[i].x * r, rows[i].y * r, rows[i].z * r};
    }
    scale = Float3{s[0], s[1], s[2]};
    // After the division the rows have unit length, which the pure-rotation input of
    // QuaternionRotationMatrix requires.
    rotation = QuaternionRotationMatrix(RowsOf(rows[0], rows[1], rows[2]));
    return true;
}

Float4x4 MatrixTransformation2D(const Float2& scalingCentre, float scalingRotation,
                                const Float2& scaling, const Float2& rotationCentre, float rotation,
                                const Float2& translation) {
    // With row vectors the left factor applies first: scalingCentre moves to the origin, then the
    // scaling axes turn onto x and y.
    const Float4x4 toScalingFrame = MatrixTranslation(-scalingCentre.x, -scalingCentre.y, 0.0f) *
                                    MatrixRotationZ(-scalingRotation);
    const Float4x4 fromScalingFrame = MatrixRotationZ(scalingRotation) *
                                      MatrixTranslation(scalingCentre.x, scalingCentre.y, 0.0f);
    const Float4x4 turn = MatrixTranslation(-rotationCentre.x, -rotationCentre.y, 0.0f) *
                          MatrixRotationZ(rotation) *
                          MatrixTranslation(rotationCentre.x, rotationCentre.y, 0.0f);
    // Scaling happens in that frame, fromScalingFrame undoes it, turn rotates about
    // rotationCentre, and the translation applies last.
    return toScalingFrame * MatrixScaling(scaling.x, scaling.y, 1.0f) * fromScalingFrame * turn *
           MatrixTranslation(translation.x, translation.y, 0.0f);
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
    // This is the Hamilton product b·a written out. w is b.w·a.w minus the dot of the vector
    // parts, and x, y, z add the cross product b × a of the vector parts, which is what makes a
    // apply first.
    return Quaternion{b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y,
                      b.w * a.y + b.y * a.w + b.z * a.x - b.x * a.z,
                      b.w * a.z + b.z * a.w + b.x * a.y - b.y * a.x,
                      b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

Quaternion QuaternionNormalize(const Quaternion& q) {
    const float length = std::sqrt(QuaternionDot(q, q));
    if (length == 0.0f) {
        return Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
    }
    return Scaled(q, 1.0f / length);
}

Quaternion QuaternionInverse(const Quaternion& q) {
    const float lengthSquared = QuaternionDot(q, q);
    if (lengthSquared == 0.0f) {
        return Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float r = 1.0f / lengthSquared;
    // For a unit q this is the conjugate. Example: q = (0, 0, 0, 2) gives (0, 0, 0, 0.5).
    return Quaternion{-q.x * r, -q.y * r, -q.z * r, q.w * r};
}

Quaternion QuaternionRotationMatrix(const Float4x4& m) {
    // Take the square root of the largest of 4w², 4x², 4y², 4z² for accuracy, then the
    // other components from the off-diagonal sums and differences.
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    // In this branch s = 4w. Example: the identity has trace 3, so s = 4 and q = (0, 0, 0, 1).
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        // In MatrixRotationQuaternion's layout, m(1, 2) − m(2, 1) = 4wx, so dividing by s = 4w
        // leaves x. The other two differences give y and z the same way.
        return Quaternion{(m(1, 2) - m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s, (m(0, 1) - m(1, 0)) / s,
                          0.25f * s};
    }
    // Otherwise the largest diagonal entry decides which of x, y, z comes from a square root,
    // keeping s away from 0. Example: a half turn about x, with diagonal (1, −1, −1), gives s = 4
    // and q = (1, 0, 0, 0).
    if (m(0, 0) >= m(1, 1) && m(0, 0) >= m(2, 2)) {
        const float s = 2.0f * std::sqrt(1.0f + m(0, 0) - m(1, 1) - m(2, 2));
        return Quaternion{0.25f * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s,
                          (m(1, 2) - m(2, 1)) / s};
    }
    if (m(1, 1) >= m(2, 2)) {
        const float s = 2.0f * std::sqrt(1.0f + m(1, 1) - m(0, 0) - m(2, 2));
        return Quaternion{(m(0, 1) + m(1, 0)) / s, 0.25f * s, (m(1, 2) + m(2, 1)) / s,
                          (m(2, 0) - m(0, 2)) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + m(2, 2) - m(0, 0) - m(1, 1));
    return Quaternion{(m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25f * s,
                      (m(0, 1) - m(1, 0)) / s};
}

Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float t) {
    float cosine = QuaternionDot(a, b);
    float sign = 1.0f;
    // q and −q are the same rotation, so a negative dot flips b's weight to take the shorter arc;
    // the sign is applied to wb only at the end.
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }
    // In the near-equal case these linear weights stay as they are, and the blend is returned
    // without normalising.
    float wa = 1.0f - t;
    float wb = t;
    // Below this the sines vanish and the linear blend is as good.
    if (1.0f - cosine > 1e-3f) {
        const float theta = std::acos(cosine);
        const float r = 1.0f / std::sin(theta);
        // Example: a cosine of 0 gives theta = π/2 and sin(theta) = 1, so t = 0.5 weights both by
        // sin(π/4) ≈ 0.7071, and the result has unit length.
        wa = std::sin(wa * theta) * r;
        wb = std::sin(wb * theta) * r;
    }
    wb *= sign;
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                      wa * a.w + wb * b.w};
}

Vector RotateByQuaternion(const Vector& v, const Quaternion& q) {
    // Only the 3×3 part of the matrix is applied, so translation plays no part.
    return Vec3TransformNormal(v, MatrixRotationQuaternion(q));
}

bool IntersectTri(const Float3& p0, const Float3& p1, const Float3& p2, const Float3& origin,
                  const Float3& direction, float& u, float& v, float& distance) {
    const Float3 edge1 = Sub(p1, p0);
    const Float3 edge2 = Sub(p2, p0);
    // Solves origin + t·direction = p0 + u·edge1 + v·edge2 by Cramer's rule, with the 3×3
    // determinants written as triple products that share p and q.
    const Float3 p = Vec3Cross(direction, edge2);
    const float det = Vec3Dot(edge1, p);
    // det is 0 when the ray is parallel to the triangle's plane or the triangle is degenerate. Its
    // sign is not tested, so rays from either side hit.
    if (det == 0.0f) {
        return false;
    }
    const float inv = 1.0f / det;
    const Float3 toOrigin = Sub(origin, p0);
    const float hitU = Vec3Dot(toOrigin, p) * inv;
    const Float3 q = Vec3Cross(toOrigin, edge1);
    const float hitV = Vec3Dot(direction, q) * inv;
    const float t = Vec3Dot(edge2, q) * inv;
    // Inside the triangle means u ≥ 0, v ≥ 0 and u + v ≤ 1, and t < 0 lies behind the origin;
    // outputs are written only on a hit. Example: triangle (0,0,0), (1,0,0), (0,1,0) and a ray
    // from (0.25, 0.25, −1) along +z give det −1, u 0.25, v 0.25 and distance 1.
    if (hitU < 0.0f || hitV < 0.0f || hitU + hitV > 1.0f || t < 0.0f) {
        return false;
    }
    u = hitU;
    v = hitV;
    distance = t;
    return true;
}

bool SphereBoundProbe(const Float3& centre, float radius, const Float3& origin,
                      const Float3& direction) {
    const Float3 p = Sub(origin, centre);
    // a, b and c are the coefficients of |p + t·direction|² = radius², so direction need not have
    // unit length.
    const float a = Vec3Dot(direction, direction);
    const float b = 2.0f * Vec3Dot(direction, p);
    const float c = Vec3Dot(p, p) - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    if (a == 0.0f) {
        // No direction: the ray is its origin.
        return c <= 0.0f;
    }
    // A negative discriminant means the line misses the sphere. Example: a unit sphere at the
    // origin with origin (0, 0, −5) and direction (0, 0, 1) gives a = 1, b = −10, c = 24, disc = 4
    // and a far root of 6, a hit. Direction (0, 0, −1) makes b = 10 and the far root −4, a miss.
    if (disc < 0.0f) {
        return false;
    }
    // The far intersection decides: a sphere wholly behind the origin is not hit.
    return (-b + std::sqrt(disc)) / (2.0f * a) >= 0.0f;
}

} // namespace Math

Float4x4 ComposeTransformMatrix(const Float3& scale, const Quaternion& rotation,
                                const Float3& translation) {
    // Built as (S · R) · T, so scale, then rotation, then translation act on a row vector. For
    // positive scales, MatrixDecompose gives back this scale and translation and a quaternion for
    // the same rotation matrix.
    return Math::MatrixMultiply(
        Math::MatrixMultiply(Math::MatrixScaling(scale.x, scale.y, scale.z),
                             Math::MatrixRotationQuaternion(rotation)),
        Math::MatrixTranslation(translation.x, translation.y, translation.z));
}
