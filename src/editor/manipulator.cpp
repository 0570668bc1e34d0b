#include "editor/manipulator.h"

#include <algorithm>
#include <cmath>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "editor/editor_scene.h"
#include "editor/scene_picker.h"
#include "editor/selection_set.h"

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
    return m_transform_mode == 1 ? HoverRotateHandle(x, y, object, handle)
                                 : HoverMoveScaleHandle(x, y, object, handle);
}

bool Manipulator::HoverMoveScaleHandle(float x, float y, GameObject*& found, u32& handle) const {
    const Ray ray = m_picker.RayAt(x, y);
    float best = kFarAway;
    bool hit = false;
    const bool scaling = m_transform_mode == 2;
    if (scaling) {
        for (GameObject* object : m_selection.Objects()) {
            const float l = m_picker.CameraDistance(*object) * 0.25f * 0.25f;
            const Float3 p = ToFloat3(object->position);
            const Float3 corners[4] = {
                p, {p.x + l, p.y, p.z}, {p.x, p.y + l, p.z}, {p.x, p.y, p.z + l}};
            static constexpr int kFaces[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 2, 3}};
            for (const auto& face : kFaces) {
                float u = 0.0f;
                float v = 0.0f;
                float distance = 0.0f;
                if (Math::IntersectTri(corners[face[0]], corners[face[1]], corners[face[2]],
                                       ray.m_origin, ray.m_direction, u, v, distance) &&
                    distance < best) {
                    best = distance;
                    found = object;
                    handle = 3;
                    hit = true;
                }
            }
        }
    }
    const float length = scaling ? 0.75f : 1.0f;
    const float offset = scaling ? 0.625f : 0.5f;
    for (GameObject* object : m_selection.Objects()) {
        const float l = m_picker.CameraDistance(*object) * 0.25f;
        for (u32 axis = 0; axis < 3; ++axis) {
            float size[3] = {0.1f * l, 0.1f * l, 0.1f * l};
            size[axis] = length * l;
            Vector centre = object->position;
            centre[axis] += offset * l;
            const Float4x4 world = Math::MatrixScaling(size[0], size[1], size[2]) *
                                   Math::MatrixTranslation(centre.x, centre.y, centre.z);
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

bool Manipulator::HoverRotateHandle(float x, float y, GameObject*& found, u32& handle) const {
    const Ray ray = m_picker.RayAt(x, y);
    constexpr float kTwoPi = 6.2831853f;
    float best = kFarAway;
    bool hit = false;
    for (GameObject* object : m_selection.Objects()) {
        const float r = m_picker.CameraDistance(*object) * 0.125f;
        const float probe = r * kTwoPi * (1.0f / 30.0f) * 0.5f;
        const Float3 p = ToFloat3(object->position);
        for (u32 axis = 0; axis < 3; ++axis) {
            for (int i = 0; i < 30; ++i) {
                const float angle = static_cast<float>(i) * (1.0f / 29.0f) * kTwoPi;
                const float a = r * std::cos(angle);
                const float b = r * std::sin(angle);
                // The ring about an axis lies in the plane of the other two.
                Float3 point = p;
                if (axis == 0) {
                    point.y += a;
                    point.z += b;
                } else if (axis == 1) {
                    point.x += a;
                    point.z += b;
                } else {
                    point.x += a;
                    point.y += b;
                }
                if (!Math::SphereBoundProbe(point, probe, ray.m_origin, ray.m_direction)) {
                    continue;
                }
                const float distance = Distance(point, ray.m_origin);
                if (distance < best) {
                    best = distance;
                    found = object;
                    handle = axis;
                    hit = true;
                }
            }
        }
    }
    return hit;
}

void Manipulator::BeginDrag(GameObject& object, u32 handle) {
    m_drag_object = &object;
    m_drag_handle = handle;
    if (m_transform_mode == 0) {
        m_translating = 1;
        m_drag_start = object.position;
    } else if (m_transform_mode == 1) {
        m_rotating = 1;
    } else {
        m_scaling = 1;
    }
    m_accumulators.Reset();
}

void Manipulator::Drag() {
    if (m_translating != 0) {
        DragTranslate();
    } else if (m_rotating != 0) {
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
    const float f = m_picker.CameraDistance(*m_drag_object) * 0.005f;
    const Float3 w =
        DragMotion(static_cast<float>(input.m_mouse_x), static_cast<float>(input.m_mouse_y));
    const float along[3] = {w.x, w.y, w.z};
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
    const float s = (along[0] + along[1] + along[2] - along[m_drag_handle]) * 0.06283186f;
    const float angle = m_accumulators.RotateStep(s);
    if (angle == 0.0f) {
        return;
    }
    float axis[3] = {0.0f, 0.0f, 0.0f};
    axis[m_drag_handle] = angle;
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
            s[a] = std::max(s[a] + delta[a], 0.05f);
        }
        object->SetScale(s);
    }
}

} // namespace editor
