/*
 * Finds which transform handle of the selected objects is under the mouse and turns mouse motion
 * into moves, turns or scales of every selected object. The transform mode picks the handle shapes
 * that Hover tests and HandlePoints reports, each built from an object's position and its camera
 * distance from the picker. BeginDrag records the object and handle and resets the accumulators,
 * and Drag then applies the kind chosen there on each call. Translate and rotate leave objects
 * untouched while the accumulators give a zero step. Forget drops the drag object when it goes
 * away, after which translate and scale drags do nothing.
 */
#include "editor/manipulator.h"

#include <algorithm>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "editor/editor_scene.h"
#include "editor/scene_picker.h"
#include "editor/selection_set.h"
#include "game/editor_handles.h"

namespace editor {

namespace {

Float3 ToFloat3(const Vector& v) {
    return {v.x, v.y, v.z};
}

float Distance(const Float3& a, const Float3& b) {
    return Math::Vec3Length(Float3{a.x - b.x, a.y - b.y, a.z - b.z});
}

} // namespace

bool Manipulator::Hover(float x, float y, GameObject*& object, u32& handle) const {
    return m_transform_mode == editor_handles::MODE_ROTATE
               ? HoverRotateHandle(x, y, object, handle)
               : HoverMoveScaleHandle(x, y, object, handle);
}

// The nearest hit over all selected objects wins, starting from kFarAway; found and handle are
// written only on a hit, so on false they keep what the caller passed.
bool Manipulator::HoverMoveScaleHandle(float x, float y, GameObject*& found, u32& handle) const {
    const Ray ray = m_picker.RayAt(x, y);
    float best = kFarAway;
    bool hit = false;
    const bool scaling = m_transform_mode == editor_handles::MODE_SCALE;
    // While scaling, the corner's triangles are tested first and any hit there gives the
    // uniform-scale handle, which a nearer axis bar can still replace.
    if (scaling) {
        for (GameObject* object : m_selection.Objects()) {
            const auto corners = editor_handles::ScaleCorner(ToFloat3(object->position),
                                                             m_picker.CameraDistance(*object));
            for (const auto& face : editor_handles::kScaleCornerFaces) {
                float u = 0.0f;
                float v = 0.0f;
                float distance = 0.0f;
                if (Math::IntersectTri(corners[face[0]], corners[face[1]], corners[face[2]],
                                       ray.m_origin, ray.m_direction, u, v, distance) &&
                    distance < best) {
                    best = distance;
                    found = object;
                    handle = editor_handles::kUniformScale;
                    hit = true;
                }
            }
        }
    }
    for (GameObject* object : m_selection.Objects()) {
        const float distance = m_picker.CameraDistance(*object);
        for (u32 axis = 0; axis < 3; ++axis) {
            const editor_handles::AxisBox bar =
                editor_handles::AxisHandle(ToFloat3(object->position), distance, axis, scaling);
            // A unit box scaled to the bar's size and then moved to its centre, so the ray is
            // tested against the bar's extent.
            const Float4x4 world =
                Math::MatrixScaling(bar.m_size.x, bar.m_size.y, bar.m_size.z) *
                Math::MatrixTranslation(bar.m_centre.x, bar.m_centre.y, bar.m_centre.z);
            const auto box = IntersectBox(ray, world, false);
            if (box && box->m_distance < best) {
                best = box->m_distance;
                found = object;
                handle = axis;
                hit = true;
            }
        }
    }
    return hit;
}

// Each ring is sampled at kRingPoints points, and a point counts when the probe sphere round it
// meets the ray; the hit nearest the ray's origin picks the object and its ring's axis.
bool Manipulator::HoverRotateHandle(float x, float y, GameObject*& found, u32& handle) const {
    const Ray ray = m_picker.RayAt(x, y);
    float best = kFarAway;
    bool hit = false;
    for (GameObject* object : m_selection.Objects()) {
        const float distance = m_picker.CameraDistance(*object);
        const float probe = editor_handles::RingProbeRadius(distance);
        const Float3 p = ToFloat3(object->position);
        for (u32 axis = 0; axis < 3; ++axis) {
            for (u32 i = 0; i < editor_handles::kRingPoints; ++i) {
                const Float3 point = editor_handles::RingPoint(p, distance, axis, i);
                if (!Math::SphereBoundProbe(point, probe, ray.m_origin, ray.m_direction)) {
                    continue;
                }
                const float along = Distance(point, ray.m_origin);
                if (along < best) {
                    best = along;
                    found = object;
                    handle = axis;
                    hit = true;
                }
            }
        }
    }
    return hit;
}

std::vector<Float3> Manipulator::HandlePoints(const GameObject& object) const {
    const Float3 p = ToFloat3(object.position);
    const float distance = m_picker.CameraDistance(object);
    std::vector<Float3> points;
    if (m_transform_mode == editor_handles::MODE_ROTATE) {
        // An eighth of a turn round each ring, where the rings lie furthest apart.
        constexpr u32 kEighth = (editor_handles::kRingPoints - 1 + 4) / 8;
        for (u32 axis = 0; axis < 3; ++axis) {
            points.push_back(editor_handles::RingPoint(p, distance, axis, kEighth));
        }
        return points;
    }
    const bool scaling = m_transform_mode == editor_handles::MODE_SCALE;
    for (u32 axis = 0; axis < 3; ++axis) {
        points.push_back(editor_handles::AxisHandle(p, distance, axis, scaling).m_centre);
    }
    if (scaling) {
        const auto corner = editor_handles::ScaleCorner(p, distance);
        // The centre of corners 1 to 3 marks the uniform-scale handle.
        points.push_back({(corner[1].x + corner[2].x + corner[3].x) / 3.0f,
                          (corner[1].y + corner[2].y + corner[3].y) / 3.0f,
                          (corner[1].z + corner[2].z + corner[3].z) / 3.0f});
    }
    return points;
}

void Manipulator::BeginDrag(GameObject& object, u32 handle) {
    m_drag_object = &object;
    m_drag_handle = handle;
    // Mode 0 translates, 1 rotates and any other value scales.
    if (m_transform_mode == 0) {
        m_translating = true;
        m_drag_start = object.position;
    } else if (m_transform_mode == 1) {
        m_rotating = true;
    } else {
        m_scaling = true;
    }
    m_accumulators.Reset();
}

void Manipulator::Drag() {
    if (m_translating) {
        DragTranslate();
    } else if (m_rotating) {
        DragRotate();
    } else {
        DragScale();
    }
}

void Manipulator::Forget(const GameObject* object) {
    if (m_drag_object == object) {
        m_drag_object = nullptr;
    }
}

Float3 Manipulator::DragMotion(float dx, float dy) const {
    // The motion is a direction: taken through the inverse projection and view without the
    // camera's place or the depth of the near plane, which would push the object on every
    // frame whether the mouse moved or not.
    const Float4x4 inverseProjection =
        Math::MatrixInverse(m_scene.Projection()).value_or(Math::MatrixIdentity());
    const Float4x4 inverseView =
        Math::MatrixInverse(m_scene.View()).value_or(Math::MatrixIdentity());
    const Float3 projected = Math::Vec3TransformNormal({dx, -dy, 0.0f}, inverseProjection);
    return Math::Vec3TransformNormal(projected, inverseView);
}

void Manipulator::DragTranslate() {
    if (m_drag_object == nullptr || m_drag_handle > 2) {
        return;
    }
    const InputState& input = m_scene.EditorInput();
    // The step grows with camera distance: at 200 units f is 1, at 400 it is 2.
    const float f = m_picker.CameraDistance(*m_drag_object) * 0.005f;
    const Float3 w =
        DragMotion(static_cast<float>(input.m_mouse_x), static_cast<float>(input.m_mouse_y));
    const float along[3] = {w.x, w.y, w.z};
    // Only the motion along the dragged axis counts, and objects move by whole steps of k units
    // along that axis.
    const i32 k = m_accumulators.TranslateStep(along[m_drag_handle] * f);
    if (k == 0) {
        return;
    }
    for (GameObject* object : m_selection.Objects()) {
        Vector p = object->position;
        p[m_drag_handle] += static_cast<float>(k);
        object->SetPosition(p);
    }
}

void Manipulator::DragRotate() {
    const InputState& input = m_scene.EditorInput();
    if (m_drag_handle > 2 || (input.m_mouse_x == 0 && input.m_mouse_y == 0)) {
        return;
    }
    const Float3 w =
        DragMotion(static_cast<float>(input.m_mouse_x), static_cast<float>(input.m_mouse_y));
    const float along[3] = {w.x, w.y, w.z};
    // The motion along the two other axes drives the turn: with handle 1 and motion (2, 5, 3), s
    // is 5 times the factor.
    const float s = (along[0] + along[1] + along[2] - along[m_drag_handle]) * 0.06283186f;
    const float angle = m_accumulators.RotateStep(s);
    if (angle == 0.0f) {
        return;
    }
    float axis[3] = {0.0f, 0.0f, 0.0f};
    axis[m_drag_handle] = angle;
    // A pure rotation rate about the dragged axis; q plus half of omega times q is one first-order
    // step of the quaternion's rate of change, normalised so it stays a unit quaternion.
    const Quaternion omega{axis[0], axis[1], axis[2], 0.0f};
    for (GameObject* object : m_selection.Objects()) {
        const Quaternion q = object->orientation;
        const Quaternion t = Math::QuaternionMultiply(omega, q);
        const Quaternion sum{q.x + 0.5f * t.x, q.y + 0.5f * t.y, q.z + 0.5f * t.z,
                             q.w + 0.5f * t.w};
        object->SetOrientation(Math::QuaternionNormalize(sum));
    }
}

void Manipulator::DragScale() {
    if (m_drag_object == nullptr || m_drag_handle > 3) {
        return;
    }
    const InputState& input = m_scene.EditorInput();
    const float f = m_picker.CameraDistance(*m_drag_object) * 0.005f;
    const Float3 w = DragMotion(0.1f * static_cast<float>(input.m_mouse_x),
                                0.1f * static_cast<float>(input.m_mouse_y));
    const float along[3] = {w.x, w.y, w.z};
    // Handle 3 scales all axes by the summed motion; handles 0 to 2 scale only their own axis.
    const float amount = m_drag_handle == 3 ? (w.x + w.y + w.z) * f : along[m_drag_handle] * f;
    const float step = m_accumulators.ScaleStep(amount);
    float delta[3] = {0.0f, 0.0f, 0.0f};
    for (unsigned a = 0; a < 3; ++a) {
        if (m_drag_handle == 3 || a == m_drag_handle) {
            delta[a] = step;
        }
    }
    for (GameObject* object : m_selection.Objects()) {
        Vector s = object->scale;
        for (unsigned a = 0; a < 3; ++a) {
            // Scale never falls below 0.05: 0.1 with a step of -0.2 gives 0.05.
            s[a] = std::max(s[a] + delta[a], 0.05f);
        }
        object->SetScale(s);
    }
}

} // namespace editor
