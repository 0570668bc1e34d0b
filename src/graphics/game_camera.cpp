/*
 * Evaluates a scripted shot at its current clock. Update advances and wraps the clock.
 * EvaluatePath picks the Bézier segment whose start time has passed. EvaluateRotation and
 * GetTarget interpolate their time-ordered keys through the shared Bracket search, and GetTarget
 * builds on path and rotation unless linearTarget selects the point keys.
 */
#include "graphics/game_camera.h"

#include <cassert>
#include <cmath>

#include "core/math_functions.h"

GameCamera g_game_camera;

namespace {

// The keys k and k + 1 around time, with the blend s between them; false when time is at or
// past the last key or there are fewer than two keys (the last key holds then).
template <class Key>
bool Bracket(const std::vector<Key>& keys, float time, std::size_t* k, float* s) {
    if (keys.size() < 2 || time >= keys.back().time) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        // For keys at 0, 2 and 5 with time 3, the first later key is index 2, so k = 1 and s = (3
        // - 2) / (5 - 2) ≈ 0.33. A time before the first key gives k = 0 with a negative s.
        if (keys[i + 1].time > time) {
            *k = i;
            *s = (time - keys[i].time) / (keys[i + 1].time - keys[i].time);
            return true;
        }
    }
    return false;
}

} // namespace

void GameCamera::Update(float dt) {
    if (finished || duration <= 0.0f) {
        return;
    }
    time += dt;
    // The loop wraps even a dt longer than several durations: with duration 4, time 3.5 and dt 1,
    // time becomes 0.5 and finished is set. After that, Update returns early and the clock stays
    // where it is.
    while (time >= duration) {
        time -= duration;
        finished = true;
    }
}

Vector GameCamera::EvaluatePath() {
    if (pathKeys.empty()) {
        return Vector(0.0f, 0.0f, 0.0f);
    }
    std::size_t at = 0;
    // Takes the last segment whose startTime is at or before the clock, so segments must be in
    // start order; before the first start, segment 0 is used with t clamped to its start.
    while (at + 1 < pathKeys.size() && pathKeys[at + 1].startTime <= time) {
        ++at;
    }
    PathSegment& segment = pathKeys[at];
    // The caches are cleared only once after an edit, so this evaluation uses the changed control
    // points.
    if (segment.m_rebuild) {
        segment.m_curve.ClearCaches();
        segment.m_rebuild = false;
    }
    float t = time;
    if (t < segment.startTime) {
        t = segment.startTime;
    }
    if (t > segment.endTime) {
        t = segment.endTime;
    }
    const float length = segment.endTime - segment.startTime;
    // The curve parameter runs from 0 to 1 over the segment: a segment from 2 to 6 at time 3 gives
    // 0.25, and a zero-length segment gives 0.
    return segment.m_curve.EvaluateCurve(length != 0.0f ? (t - segment.startTime) / length : 0.0f);
}

Quaternion GameCamera::EvaluateRotation() const {
    if (rotationKeys.empty()) {
        return Quaternion{};
    }
    std::size_t k = 0;
    float s = 0.0f;
    if (!Bracket(rotationKeys, time, &k, &s)) {
        return rotationKeys.back().m_rotation;
    }
    return Math::QuaternionSlerp(rotationKeys[k].m_rotation, rotationKeys[k + 1].m_rotation, s);
}

Vector GameCamera::GetTarget() {
    if (!linearTarget) {
        // The view looks along -Z turned by the key rotation, so the target sits one unit ahead of
        // the path position.
        return EvaluatePath() +
               Math::RotateByQuaternion(Vector(0.0f, 0.0f, -1.0f), EvaluateRotation());
    }
    if (targetKeys.empty()) {
        return Vector(0.0f, 0.0f, 0.0f);
    }
    std::size_t k = 0;
    float s = 0.0f;
    if (!Bracket(targetKeys, time, &k, &s)) {
        return targetKeys.back().point;
    }
    const Vector& a = targetKeys[k].point;
    const Vector& b = targetKeys[k + 1].point;
    return a * (1.0f - s) + b * s;
}

GameCamera::PathSegment& GameCamera::GetPathKey(std::size_t index) {
    assert(index < pathKeys.size());
    return pathKeys[index];
}

GameCamera::TargetKey& GameCamera::GetTargetKey(std::size_t index) {
    assert(index < targetKeys.size());
    return targetKeys[index];
}
