/*
 * Gives the editor its scene over a GraphicsProcess by forwarding each call to the renderer's
 * input copies, camera, window and device, or to an object's Graphic component. When the process
 * pointer is null, each call falls back: an empty input copy, a cursor of (-1, -1),
 * default-constructed matrices and pose, and no objects. Calls about one object go through
 * GraphicOf and do nothing, or return false or null, when the object has no graphic component. The
 * cursor is made relative to the game view by subtracting the letterbox origin.
 */
#include "editor/graphics_editor_scene.h"

#include <algorithm>
#include <cmath>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "game/shell_globals.h"
#include "graphics/graphic_component.h"
#include "graphics/graphics_process.h"
#include "graphics/render_camera.h"
#include "platform/gfx/device.h"

namespace editor {

// dynamic_cast turns anything that is not a GraphicComponent into null, and every per-object
// method below tests for that null.
GraphicComponent* GraphicsEditorScene::GraphicOf(const GameObject& object) {
    return dynamic_cast<GraphicComponent*>(object.GetComponent(ComponentType::Graphic));
}

const InputState& GraphicsEditorScene::GraphicsInput() const {
    // m_empty is a member, so the reference returned without a renderer stays valid as long as the
    // scene does.
    return m_graphics != nullptr ? m_graphics->GraphicsInput() : m_empty;
}

const InputState& GraphicsEditorScene::EditorInput() const {
    return m_graphics != nullptr ? m_graphics->EditorInput() : m_empty;
}

Float2 GraphicsEditorScene::Cursor() const {
    if (m_graphics == nullptr) {
        return {-1.0f, -1.0f};
    }
    const window::Point point = window::ClientCursor(m_graphics->GetWindow());
    const Float2 origin = ViewOrigin();
    // Example: a 1920×1200 back buffer around a 1920×1080 frame gives origin (0, 60), so client
    // pixel (100, 100) becomes view pixel (100, 40).
    return {static_cast<float>(point.x) - origin.x, static_cast<float>(point.y) - origin.y};
}

Float2 GraphicsEditorScene::ViewOrigin() const {
    // The frame is drawn centred in a back buffer of another shape, black bands around it.
    const gfx::Device* device = m_graphics != nullptr ? m_graphics->GetDevice() : nullptr;
    if (device == nullptr) {
        return {0.0f, 0.0f};
    }
    // std::max keeps the origin at zero when the back buffer is smaller than the render size on an
    // axis, rather than letting the view start at a negative offset.
    return {
        std::max(0.0f, static_cast<float>(device->BackBufferWidth() - g_render_width) / 2.0f),
        std::max(0.0f, static_cast<float>(device->BackBufferHeight() - g_render_height) / 2.0f)};
}

float GraphicsEditorScene::ViewWidth() const {
    return static_cast<float>(g_render_width);
}

float GraphicsEditorScene::ViewHeight() const {
    return static_cast<float>(g_render_height);
}

Float4x4 GraphicsEditorScene::View() const {
    return m_graphics != nullptr ? m_graphics->Camera().m_view : Float4x4{};
}

Float4x4 GraphicsEditorScene::Projection() const {
    return m_graphics != nullptr ? m_graphics->Camera().m_projection : Float4x4{};
}

CameraPose GraphicsEditorScene::Camera() const {
    CameraPose pose;
    if (m_graphics != nullptr) {
        const RenderCamera& camera = m_graphics->Camera();
        pose.m_position = camera.m_eye;
        pose.m_look_at = camera.m_target;
        // Index 0 holds pitch and index 1 holds yaw, the same order SetCamera derives them in.
        pose.m_angles[0] = camera.m_pitch;
        pose.m_angles[1] = camera.m_yaw;
    }
    return pose;
}

void GraphicsEditorScene::SetCamera(const CameraPose& pose) {
    if (m_graphics == nullptr) {
        return;
    }
    // The free camera turns its two angles into the direction it looks every frame, so
    // they are taken from the direction asked for; a pose of any other angles would be
    // turned away on the next frame.
    RenderCamera& camera = m_graphics->Camera();
    const Float3 look{pose.m_look_at.x - pose.m_position.x, pose.m_look_at.y - pose.m_position.y,
                      pose.m_look_at.z - pose.m_position.z};
    // When the position and the look-at point coincide, the direction is undefined, so the camera
    // keeps its old angles and only its pose is set.
    if (Math::Vec3Length(look) > 0.0f) {
        const Float3 d = Math::Vec3Normalize(look);
        // Pitch is measured from the +y axis: looking straight up gives 0 and looking level gives
        // π/2. The clamp keeps acos defined when rounding pushes d.y just past ±1. For yaw, a
        // direction along +x gives 0 and one along +z gives π/2.
        camera.m_pitch = std::acos(std::clamp(d.y, -1.0f, 1.0f));
        camera.m_yaw = std::atan2(d.z, d.x);
    }
    camera.SetPose(pose.m_position, pose.m_look_at);
}

std::vector<GameObject*> GraphicsEditorScene::DrawnObjects() const {
    std::vector<GameObject*> objects;
    if (m_graphics == nullptr) {
        return objects;
    }
    for (GraphicComponent* component : m_graphics->GraphicComponents()) {
        // Components without an owner are skipped, so the list holds only objects the editor can
        // act on.
        if (component->owner != nullptr) {
            objects.push_back(component->owner);
        }
    }
    return objects;
}

bool GraphicsEditorScene::LocalBox(const GameObject& object, Float3& min, Float3& max) const {
    const GraphicComponent* graphic = GraphicOf(object);
    if (graphic == nullptr) {
        return false;
    }
    // The component's box is six floats, the minimum x, y, z and then the maximum; SetLocalBox
    // writes them in the same order.
    float box[6];
    graphic->GetLocalBox(box);
    min = {box[0], box[1], box[2]};
    max = {box[3], box[4], box[5]};
    return true;
}

void GraphicsEditorScene::SetLocalBox(GameObject& object, const Float3& min, const Float3& max) {
    if (GraphicComponent* graphic = GraphicOf(object)) {
        const float box[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
        graphic->SetLocalBox(box);
    }
}

bool GraphicsEditorScene::SphereRadius(const GameObject& object, float& radius) const {
    const GraphicComponent* graphic = GraphicOf(object);
    if (graphic == nullptr) {
        return false;
    }
    radius = graphic->GetSphereRadius();
    return true;
}

void GraphicsEditorScene::ShowMarks(GameObject& object, const EditorMarks& marks) {
    GraphicComponent* graphic = GraphicOf(object);
    if (graphic == nullptr) {
        return;
    }
    // The red colour, highlight, box display and transform-mode handles all follow selection, so
    // an unselected object never shows handles even when its marks ask for one.
    const bool selected = marks.m_selected;
    graphic->m_render_red = selected;
    graphic->m_highlighted = selected;
    graphic->m_oriented_box_display = selected;
    // What is not solid (a placement preview, a placed spawn point) is seen through: the
    // main pass leaves it to the transparent pass, which blends it by its opacity.
    graphic->m_excluded = marks.m_solid == 0;
    graphic->m_alpha = marks.m_opacity;
    graphic->m_editor_translate_mark = selected && marks.m_show_translate;
    graphic->m_editor_rotate_mark = selected && marks.m_show_rotate;
    graphic->m_editor_scale_mark = selected && marks.m_show_scale;
    // -1 tells the renderer that no handle is hovered; otherwise the handle index is passed as a
    // signed value.
    graphic->m_editor_hovered_handle =
        marks.m_handle_hovered ? static_cast<i32>(marks.m_hovered_handle) : -1;
}

// LevelEditor turns this on in its constructor and off in its destructor.
void GraphicsEditorScene::SetEditorDisplay(bool on) {
    if (m_graphics != nullptr) {
        m_graphics->SetLevelEditorPresent(on);
    }
}

GraphicsAnimationMap* GraphicsEditorScene::Animations(GameObject& object) {
    GraphicComponent* graphic = GraphicOf(object);
    return graphic != nullptr ? graphic->GetAnimationMap() : nullptr;
}

void GraphicsEditorScene::ResetPose(GameObject& object) {
    if (GraphicComponent* graphic = GraphicOf(object)) {
        graphic->ResetAnimationPose();
    }
}

} // namespace editor
