/*
 * Swaps the scene camera for a fixed downward camera and back, keeping the replaced pose until
 * Leave or the destructor restores it.
 */
#include "editor/top_view_camera.h"

#include "core/math_functions.h"
#include "editor/status_lines.h"

namespace editor {

TopViewCamera::~TopViewCamera() {
    // Only a camera still in top view is restored, so a view already left is not restored a second
    // time.
    if (m_top_view != 0) {
        m_scene.SetCamera(m_saved_camera);
    }
}

void TopViewCamera::Enter() {
    m_saved_camera = m_scene.Camera();
    m_top_view = 1;
    // Starts from the saved pose so its other settings carry over. The position comes from
    // m_top_position, which keeps any moves made before an earlier Leave.
    CameraPose top = m_saved_camera;
    top.m_position = {m_top_position.x, m_top_position.y, m_top_position.z};
    const Float3 look = Math::Vec3Normalize({0.0f, -1435325.375f, 0.24f});
    top.m_look_at = {top.m_position.x + look.x, top.m_position.y + look.y,
                     top.m_position.z + look.z};
    top.m_angles[0] = 1.5707914f;
    top.m_angles[1] = 3.1415827f;
    m_scene.SetCamera(top);
    m_status.Add("Switched to Top camera view", kModeStatusSeconds);
}

void TopViewCamera::Leave() {
    m_top_view = 0;
    m_scene.SetCamera(m_saved_camera);
    m_status.Add("Switched to Perspective camera view", kModeStatusSeconds);
}

void TopViewCamera::Move(const Vector& step) {
    Vector& p = m_top_position;
    p.x += step.x;
    p.y += step.y;
    p.z += step.z;
    // Built from the current camera, so the angles set by Enter stay.
    CameraPose top = m_scene.Camera();
    top.m_position = {p.x, p.y, p.z};
    const Float3 look = Math::Vec3Normalize({0.0f, -1325.353f, 0.04f});
    top.m_look_at = {p.x + look.x, p.y + look.y, p.z + look.z};
    m_scene.SetCamera(top);
}

} // namespace editor
