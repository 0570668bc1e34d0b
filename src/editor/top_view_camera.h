#pragma once
// The top view: a camera looking straight down from a point the arrow keys and W/S move,
// entered and left by key; the perspective camera it replaced comes back when it is left or
// when the editor closes.
#include "core/vector.h"
#include "editor/editor_scene.h"

namespace editor {

class StatusLines;

class TopViewCamera {
  public:
    TopViewCamera(EditorScene& scene, StatusLines& status) : m_scene(scene), m_status(status) {}
    ~TopViewCamera();
    TopViewCamera(const TopViewCamera&) = delete;
    TopViewCamera& operator=(const TopViewCamera&) = delete;

    bool Active() const { return m_top_view != 0; }
    // Saves the perspective camera and looks down from the top position.
    void Enter();
    // Back to the saved perspective camera.
    void Leave();
    // Moves the top position by `step` and looks down from there.
    void Move(const Vector& step);

  private:
    EditorScene& m_scene;
    StatusLines& m_status;
    Vector m_top_position{0.0f, 300.0f, 0.0f};
    CameraPose m_saved_camera;
    u32 m_top_view = 0;
};

} // namespace editor
