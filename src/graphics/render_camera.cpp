/*
 * Keeps a free-flying camera: its pose, its view and projection matrices, six clip planes, a
 * frustum box and shake toggles that nudge the pose. UpdateFreeFly and SetPose only move eye and
 * target. The matrices change only in UpdateMatrices, and the planes only in ExtractPlanes, which
 * reads those matrices, so each must be called again after the pose or the depth range changes.
 * IsLightVisible tests lights against the planes, and FitDepthRange narrows near and far around a
 * set of boxes.
 */
#include "graphics/render_camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/math_functions.h"
#include "game/input_state.h"
#include "graphics/key_state.h"
#include "graphics/light.h"
#include "platform/input/keys.h"

namespace {

constexpr float kShakeStep = 0.041666668f;
constexpr float kPitchMin = 0.7953982f;
constexpr float kPitchMax = 3.1315928f;
constexpr float kRunFactor = 7.5f;
constexpr float kFramesPerSecond = 59.999996f;
// Stands in for the up vector when the camera looks straight along it.
constexpr Float3 kFallbackUp{0.024f, 21985.443f, -0.092f};
constexpr float kBasisTolerance = 0.001f;

Float3 Add(const Float3& a, const Float3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Float3 Sub(const Float3& a, const Float3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Float3 Scale(const Float3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

Float4 Column(const Float4x4& m, int c) {
    return {m(0, c), m(1, c), m(2, c), m(3, c)};
}
Float4 AddPlane(const Float4& a, const Float4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Float4 SubPlane(const Float4& a, const Float4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

// Any state but INPUT_UP counts, so a key counts on the frame it goes down as well as while held.
bool Active(const InputState& input, u8 key) {
    return input.m_keys[key] != INPUT_UP;
}

} // namespace

RenderCamera::RenderCamera(float fieldOfView) : m_fov(fieldOfView) {
    // The matrices are built before the planes because ExtractPlanes reads them.
    m_target = Add(m_eye, m_look_offset);
    UpdateMatrices();
    ExtractPlanes(m_view, m_projection);
}

void RenderCamera::UpdateMatrices() {
    m_view = Math::MatrixLookAtLH(m_eye, m_target, m_up);
    m_projection = Math::MatrixPerspectiveFovLH(m_fov, m_aspect, m_near, m_far);
}

// The up vector is rebuilt as the cross product of the look direction and the side vector, so it
// is exactly perpendicular to the look direction; only m_ortho_up changes, and the returned view
// matrix is the one already stored.
const Float4x4& RenderCamera::OrthonormalizeUp() {
    const Float3 f = Math::Vec3Normalize(Sub(m_target, m_eye));
    const Float3 r = Math::Vec3Normalize(Math::Vec3Cross(m_up, f));
    m_ortho_up = Math::Vec3Normalize(Math::Vec3Cross(f, r));
    return m_view;
}

// Each plane is a sum or difference of columns of the combined matrix. The near plane uses the
// third column alone, which means clip depth runs from 0 to w. Normalising the planes makes a dot
// product with a point give its signed distance, which IsLightVisible compares with a radius.
void RenderCamera::ExtractPlanes(const Float4x4& view, const Float4x4& projection) {
    const Float4x4 m = view * projection;
    const Float4 c1 = Column(m, 0);
    const Float4 c2 = Column(m, 1);
    const Float4 c3 = Column(m, 2);
    const Float4 c4 = Column(m, 3);
    m_planes[CLIP_NEAR] = Math::PlaneNormalize(c3);
    m_planes[CLIP_FAR] = Math::PlaneNormalize(SubPlane(c4, c3));
    m_planes[CLIP_LEFT] = Math::PlaneNormalize(AddPlane(c4, c1));
    m_planes[CLIP_RIGHT] = Math::PlaneNormalize(SubPlane(c4, c1));
    m_planes[CLIP_TOP] = Math::PlaneNormalize(SubPlane(c4, c2));
    m_planes[CLIP_BOTTOM] = Math::PlaneNormalize(AddPlane(c4, c2));
}

FrustumBox RenderCamera::BuildFrustumBox(float nearDistance, float farDistance) const {
    const Float3 f = Math::Vec3Normalize(Sub(m_target, m_eye));
    Float3 r = Math::Vec3Normalize(Math::Vec3Cross(m_up, f));
    Float3 u = Math::Vec3Normalize(Math::Vec3Cross(f, r));
    // The basis built from the up vector is kept only when it is far from orthogonal,
    // which a well-formed one never is; every other case takes the fixed stand-in up.
    const bool keep = std::fabs(Math::Vec3Dot(r, f)) > kBasisTolerance &&
                      std::fabs(Math::Vec3Dot(u, r)) > kBasisTolerance &&
                      std::fabs(Math::Vec3Dot(u, f)) > kBasisTolerance;
    if (!keep) {
        r = Math::Vec3Normalize(Math::Vec3Cross(Math::Vec3Normalize(kFallbackUp), f));
        u = Math::Vec3Normalize(Math::Vec3Cross(f, r));
    }
    const float t = std::tan(m_fov * 0.5f);
    const float nearH = t * nearDistance;
    const float nearW = nearH * m_aspect;
    const float farH = t * farDistance;
    const float farW = farH * m_aspect;
    // These are the centres of the near and far faces, along the normalised look direction.
    const Float3 n = Add(m_eye, Scale(f, nearDistance));
    const Float3 fc = Add(m_eye, Scale(f, farDistance));
    FrustumBox frustum;
    // Corners go bottom-left, top-left, top-right, bottom-right, with the near face in 0..3 and
    // the far face in 4..7.
    const auto face = [&](Float3* out, const Float3& centre, float w, float h) {
        out[0] = Sub(Sub(centre, Scale(r, w)), Scale(u, h));
        out[1] = Add(Sub(centre, Scale(r, w)), Scale(u, h));
        out[2] = Add(Add(centre, Scale(r, w)), Scale(u, h));
        out[3] = Sub(Add(centre, Scale(r, w)), Scale(u, h));
    };
    face(frustum.m_corners, n, nearW, nearH);
    face(frustum.m_corners + 4, fc, farW, farH);
    BoundingBox::FromPoints(frustum.m_box, frustum.m_corners, sizeof(Float3));
    return frustum;
}

void RenderCamera::FitDepthRange(const std::vector<const BoxRecord*>& boxes) {
    const Float3 f = Math::Vec3Normalize(Sub(m_target, m_eye));
    // maxDepth starts at 0, so far is never taken from a depth behind the eye; minDepth starts at
    // FLT_MAX, which also marks that no corner was seen.
    float maxDepth = 0.0f;
    float minDepth = FLT_MAX;
    for (const BoxRecord* box : boxes) {
        for (const Float3& corner : box->corners) {
            const float depth = Math::Vec3Dot(Sub(corner, m_eye), f);
            maxDepth = std::max(maxDepth, depth);
            minDepth = std::min(minDepth, depth);
        }
    }
    if (minDepth == FLT_MAX) {
        // Nothing counted: an infinite near plane would draw nothing at all.
        m_near = m_min_near;
        m_far = std::max(m_near + 1.0f, m_cull_far);
    } else {
        // Example: corner depths of 5 to 120 with a minimum near of 1 give near 5 and far 120. All
        // depths at 3 give near 3 and far max(4, 3) = 4, because far always stays at least 1 past
        // near.
        m_near = std::max(minDepth, m_min_near);
        m_far = std::max(m_near + 1.0f, maxDepth);
    }
    UpdateMatrices();
}

void RenderCamera::ResetDepthRange() {
    m_near = kDefaultNear;
    m_far = kDefaultFar;
    UpdateMatrices();
}

bool RenderCamera::IsBoxInFrustum(const BoxRecord& worldBox, FrustumFaceMemory& memory,
                                  const FrustumBox& frustum) {
    return Math::BoxInFrustum(&frustum.m_corners[0].x, Vector(), 0, worldBox, memory);
}

void RenderCamera::UpdateFreeFly(const InputState& input, float dt) {
    // The step is scaled by the frame time, so the distance moved per second does not depend on
    // the frame rate; holding shift multiplies it by 7.5.
    float speed = dt * kFramesPerSecond * m_move_speed;
    if (key_state::Held(input, input::key::LeftShift)) {
        speed *= kRunFactor;
    }
    if (input.m_mouse_x != 0) {
        m_yaw -= static_cast<float>(input.m_mouse_x) * 0.01f * m_mouse_sensitivity;
    }
    if (input.m_mouse_y != 0) {
        m_pitch += static_cast<float>(input.m_mouse_y) * 0.01f * m_mouse_sensitivity;
    }
    // Both limits have a positive sine, so the horizontal part of the look offset never shrinks to
    // zero and yaw keeps its meaning.
    m_pitch = std::clamp(m_pitch, kPitchMin, kPitchMax);
    m_look_offset = Scale({std::cos(m_yaw) * std::sin(m_pitch), std::cos(m_pitch),
                           std::sin(m_yaw) * std::sin(m_pitch)},
                          m_look_radius);
    m_target = Add(m_eye, m_look_offset);
    const Float3 f = Math::Vec3Normalize(Sub(m_target, m_eye));
    const Float3 side = Math::Vec3Normalize(Math::Vec3Cross(m_up, f));
    // When both keys of a pair are down, A beats D and W beats S.
    if (Active(input, input::key::A)) {
        m_eye = Sub(m_eye, Scale(side, speed));
    } else if (Active(input, input::key::D)) {
        m_eye = Add(m_eye, Scale(side, speed));
    }
    if (Active(input, input::key::W)) {
        m_eye = Add(m_eye, Scale(f, speed));
    } else if (Active(input, input::key::S)) {
        m_eye = Sub(m_eye, Scale(f, speed));
    }
    // The target is moved with the eye, so the look offset is kept.
    m_target = Add(m_eye, m_look_offset);
}

void RenderCamera::SetPose(const Float3& eye, const Float3& target) {
    m_eye = eye;
    m_target = target;
    // UpdateFreeFly rebuilds the offset from yaw and pitch, which this does not touch, so this
    // direction lasts only until the next free-fly update.
    m_look_offset = Sub(target, eye);
}

u32 RenderCamera::Shake::Advance(float dt) {
    m_timer += dt;
    u32 flips = 0;
    // A long frame can flip the toggle more than once: a frame of 0.1 s flips it twice and leaves
    // about 0.0167 s on the timer.
    while (m_timer > kShakeStep) {
        m_timer -= kShakeStep;
        m_on = !m_on;
        ++flips;
    }
    return flips;
}

void RenderCamera::ShakeJitter(float dt) {
    m_jitter.Advance(dt);
    if (m_jitter.m_on) {
        // Eye and target rise together, so the view shifts up by 1 without tilting.
        m_eye.y += 1.0f;
        m_target.y += 1.0f;
    }
}

void RenderCamera::ShakeRandom(float dt) {
    const bool wasOn = m_random.m_on;
    const u32 flips = m_random.Advance(dt);
    // A new direction each time the toggle turns on (more than one flip in a long frame
    // still draws once: only the last turn matters for this frame).
    if (m_random.m_on && (flips > 1 || !wasOn)) {
        m_shake_direction = RandomUnitVector(m_random_engine);
    }
    if (m_random.m_on) {
        m_eye = Add(m_eye, m_shake_direction);
        m_target = Add(m_target, m_shake_direction);
    }
}

bool IsLightVisible(const RenderCamera& camera, Light& light, float fogRange) {
    if (!light.m_enabled) {
        return false;
    }
    const Float3& p = light.m_light.m_position;
    // The distance test compares squared lengths, so no square root is needed.
    if (!light.m_always_visible) {
        const Float3 d = Sub(p, camera.m_eye);
        if (Math::Vec3Dot(d, d) > fogRange * fogRange) {
            return false;
        }
    }
    // A light with this name skips the frustum test.
    if (light.m_name == Light::kNukeName) {
        return true;
    }
    const float radius = light.m_light.m_range;
    // The search starts at the plane that rejected this light last time, because it is likely to
    // reject it again. The modulo keeps a stored index in range.
    u32 plane = light.m_last_failed_plane % CLIP_PLANE_COUNT;
    for (u32 tried = 0; tried < CLIP_PLANE_COUNT; ++tried) {
        const Float4& q = camera.m_planes[plane];
        // The planes are normalised, so a signed distance below -radius puts the whole sphere of
        // the light's range outside this plane.
        if (q.x * p.x + q.y * p.y + q.z * p.z + q.w < -radius) {
            light.m_last_failed_plane = plane;
            return false;
        }
        plane = (plane + 1) % CLIP_PLANE_COUNT;
    }
    return true;
}

Float3 RandomUnitVector(std::minstd_rand& engine) {
    const auto component = [&engine] {
        // engine() % 10001 gives 0 to 10000, and the scaling maps that onto -1 to 1 in steps of
        // 0.0002; a draw of 5000, for example, gives 0.
        return 2.0f * static_cast<float>(engine() % 10001) * 0.0001f - 1.0f;
    };
    Float3 v{component(), component(), component()};
    // An all-zero draw (possible though rare) points up instead of dividing by zero.
    if (Math::Vec3Length(v) == 0.0f) {
        return {0.0f, 1.0f, 0.0f};
    }
    return Math::Vec3Normalize(v);
}
