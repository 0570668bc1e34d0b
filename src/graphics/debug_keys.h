#pragma once
// The renderer's debug and tuning keys on the graphics input snapshot, and the displays they
// switch: F the path (with Left Shift the deferred precision), Q the shadows, Z the editor
// flags, L the lit objects in wire frame, E with Up or Down an exposure fade, E or C with numpad
// plus or minus the exposure or the light multiplier; 8 the scene draw, 9 and 0 the
// collision boxes and spheres.

#include "core/types.h"

class MessageHandler;
class RendererResources;
struct InputState;

class DebugKeys {
  public:
    // renderer: the renderer itself, which the keys send their settings messages to.
    DebugKeys(MessageHandler& renderer, RendererResources& resources);

    // F, Q, Z and L; true when F switched the path, so the object effects take the other
    // technique.
    bool ApplySwitchKeys(const InputState& input);
    // E with Up or Down: the debug exposure fades.
    void ApplyExposureFadeKeys(const InputState& input);
    // E and C with the numpad, each change logged; then the exposure and the light
    // multiplier that messages left pending take effect.
    void ApplyTuningKeys(const InputState& input);
    // Key 8, before the lit objects are drawn, and keys 9 and 0 after them.
    void ApplySceneDrawKey(const InputState& input);
    void ApplyBoundsKeys(const InputState& input);

    // The lit objects are drawn as wire frames.
    bool Wireframe() const { return m_wireframe; }
    bool SceneDrawOn() const { return m_scene_draw; }
    // 0: the collision boxes, 1: the collision spheres.
    bool BoundsDisplayOn(u32 which) const {
        return which == 0 ? m_box_display : which == 1 && m_sphere_display;
    }

  private:
    MessageHandler& m_renderer;
    RendererResources& m_resources;
    bool m_wireframe = false;
    bool m_scene_draw = true;
    bool m_box_display = false;
    bool m_sphere_display = false;
};
