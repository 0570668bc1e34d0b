/*
 * Turns cursor positions in the game view into world rays and uses them to pick objects and to
 * place them. Both queries walk the scene's drawn objects, build each one's world box from its
 * local box and transform, and keep the nearest ray hit. Picking pads the boxes and maps a member
 * to its parent; placement uses the exact box and pushes the new object's box off the hit face.
 * ScreenPoint goes the other way, from a world point to a pixel.
 */
#include "editor/scene_picker.h"

#include <cmath>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "editor/editor_scene.h"
#include "editor/editor_types.h"
#include "editor/overlay_marks.h"

namespace editor {

namespace {

constexpr float kPlacementReach = 100.0f;

} // namespace

Ray ScenePicker::RayAt(float x, float y) const {
    return PickRay(x, y, m_scene.ViewWidth(), m_scene.ViewHeight(), m_scene.View(),
                   m_scene.Projection());
}

float ScenePicker::CameraDistance(const GameObject& object) const {
    const Float3 eye = m_scene.Camera().m_position;
    const Vector& p = object.position;
    return Math::Vec3Length(Float3{eye.x - p.x, eye.y - p.y, eye.z - p.z});
}

Float2 ScenePicker::ScreenPoint(const Float3& point) const {
    // The point goes through view then projection, and dividing by w gives coordinates from -1 to
    // 1. These map to pixels with y flipped, so (0, 0) lands at the view's centre and (1, 1) at
    // its top right.
    const Float4 clip = Math::Vec3Transform(point, m_scene.View() * m_scene.Projection());
    // A point with w of zero has no projection and is reported as (-1, -1), outside the view.
    if (clip.w == 0.0f) {
        return {-1.0f, -1.0f};
    }
    return {(clip.x / clip.w + 1.0f) * 0.5f * m_scene.ViewWidth(),
            (1.0f - clip.y / clip.w) * 0.5f * m_scene.ViewHeight()};
}

GameObject* ScenePicker::PickObject(float x, float y) const {
    const Ray ray = RayAt(x, y);
    float best = kFarAway;
    GameObject* winner = nullptr;
    for (GameObject* object : m_scene.DrawnObjects()) {
        Float3 boxMin;
        Float3 boxMax;
        // Group objects are never hit themselves, and neither are objects without a local box.
        if (object->name == kGroupType || !m_scene.LocalBox(*object, boxMin, boxMax)) {
            continue;
        }
        const Float4x4 world = ObjectBoxMatrix(object->position, object->orientation, object->scale,
                                               boxMin, boxMax, 0.5f);
        const auto hit = IntersectBox(ray, world, true);
        if (hit && hit->m_distance < best) {
            best = hit->m_distance;
            winner = object;
        }
    }
    // Any hit object with a parent hands the pick to that parent.
    if (winner != nullptr && winner->parentObject != nullptr) {
        return winner->parentObject;
    }
    return winner;
}

Vector ScenePicker::PlacementPoint(float x, float y, const GameObject* preview) const {
    const Ray ray = RayAt(x, y);
    float best = kFarAway;
    const GameObject* winner = nullptr;
    BoxRayHit winning;
    for (GameObject* object : m_scene.DrawnObjects()) {
        Float3 boxMin;
        Float3 boxMax;
        if (m_marks.IsPreview(object) || m_scene.ExcludedFromPlacement(*object) ||
            !m_scene.LocalBox(*object, boxMin, boxMax)) {
            continue;
        }
        const Float4x4 world = ObjectBoxMatrix(object->position, object->orientation, object->scale,
                                               boxMin, boxMax, 0.0f);
        const auto hit = IntersectBox(ray, world, true);
        if (hit && hit->m_distance < best) {
            best = hit->m_distance;
            winner = object;
            winning = *hit;
        }
    }
    // With nothing hit, the point floats at a fixed reach along the ray.
    if (winner == nullptr) {
        return Vector(ray.m_origin.x + kPlacementReach * ray.m_direction.x,
                      ray.m_origin.y + kPlacementReach * ray.m_direction.y,
                      ray.m_origin.z + kPlacementReach * ray.m_direction.z);
    }
    // The side normal, looked up by the hit face index halved, is turned into world space by the
    // hit object's orientation.
    const Float3& side = kSideNormals[winning.m_face / 2];
    const Vector normal =
        Math::RotateByQuaternion(Vector(side), winner->orientation).GetNormalized();
    Vector point(winning.m_point);
    Float3 previewMin{-0.5f, -0.5f, -0.5f};
    Float3 previewMax{0.5f, 0.5f, 0.5f};
    Vector previewScale(1.0f, 1.0f, 1.0f);
    // Without a preview, the offsets below are those of a unit box at scale 1.
    if (preview != nullptr) {
        m_scene.LocalBox(*preview, previewMin, previewMax);
        previewScale = preview->scale;
    }
    const float mins[3] = {previewMin.x, previewMin.y, previewMin.z};
    const float maxs[3] = {previewMax.x, previewMax.y, previewMax.z};
    // Each axis moves by the preview's extent on the side facing the surface, scaled and weighted
    // by the normal. Hitting a floor with normal (0, 1, 0), a unit box rises 0.5 so its bottom
    // touches, and a preview whose box starts at y = 0 stays at the hit point.
    for (unsigned a = 0; a < 3; ++a) {
        const float b = normal[a] > 0.0f ? mins[a] : maxs[a];
        point[a] += normal[a] * previewScale[a] * std::fabs(b);
    }
    return point;
}

} // namespace editor
