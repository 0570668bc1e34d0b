// What the frame draws forward over the lit scene on either path: the fading ground quads,
// the collision displays of the debug keys, the level editor's aids, and the components that
// need blending (excluded from the main pass) or that the editor highlights.

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "graphics/debug_keys.h"
#include "graphics/frame_renderer.h"
#include "graphics/graphic_component.h"
#include "graphics/overlay_lines.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "platform/gfx/device.h"
#include "platform/gfx/render_states.h"

namespace {

// Line colours for the collision boxes, the collision spheres and the editor's oriented boxes, in
// that order of use.
constexpr u32 kBoxColour = 0xFFFF4040u;
constexpr u32 kSphereColour = 0xFF40FF40u;
constexpr u32 kOrientedBoxColour = 0xFF40C0FFu;

// Render states set for a pass and put back as they were when it ends.
class SavedStates {
  public:
    // Reads each state's present value from the cache before setting the new one, so m_saved holds
    // the values to put back.
    SavedStates(gfx::Device& device, std::initializer_list<std::pair<u32, u32>> states)
        : m_device(device) {
        for (const auto& [state, value] : states) {
            m_saved.emplace_back(state, RenderStateCache::Get(device, state));
            RenderStateCache::Set(device, state, value);
        }
    }
    // Puts the saved values back. Nested SavedStates objects undo in the right order because
    // locals are destroyed in reverse order, so an inner set restores its states before an outer
    // one.
    ~SavedStates() {
        for (const auto& [state, value] : m_saved) {
            RenderStateCache::Set(m_device, state, value);
        }
    }
    // Deleting the copy also leaves no implicit move. BlendedStates can still return one by value
    // only because C++17 builds a returned prvalue straight into its destination.
    SavedStates(const SavedStates&) = delete;
    SavedStates& operator=(const SavedStates&) = delete;

  private:
    gfx::Device& m_device;
    std::vector<std::pair<u32, u32>> m_saved;
};

// Standard alpha blending (source alpha, one minus source alpha) with the alpha test on, as a
// scoped set for translucent passes.
SavedStates BlendedStates(gfx::Device& device) {
    return SavedStates(device, {{gfx::kRsAlphaBlendEnable, 1},
                                {gfx::kRsAlphaTestEnable, 1},
                                {gfx::kRsSrcBlend, gfx::kBlendSrcAlpha},
                                {gfx::kRsDestBlend, gfx::kBlendInvSrcAlpha}});
}

} // namespace

// flag is a pointer to a bool member that chooses which components take part. The list is gathered
// first, so a frame with none of them changes no states.
void FrameRenderer::DrawBlendedComponents(bool GraphicComponent::*flag) {
    std::vector<GraphicComponent*> drawn;
    for (GraphicComponent* c : Components()) {
        if (c->*flag) {
            drawn.push_back(c);
        }
    }
    if (drawn.empty() || m_device == nullptr) {
        return;
    }
    const SavedStates blended = BlendedStates(*m_device);
    // These components are shaded forward, with their opacity, on either path.
    RenderSettings& settings = g_render_settings;
    // Turning deferred off and choosing the techniques again makes DrawComponentsLit shade with
    // the forward ones. Setting it back and choosing again afterwards keeps the rest of the frame
    // on the deferred techniques.
    const bool deferred = settings.m_deferred;
    if (deferred) {
        settings.m_deferred = false;
        SetObjectTechniques();
    }
    SaveShadowSamplers();
    DrawComponentsLit(drawn, false);
    RestoreShadowSamplers();
    if (deferred) {
        settings.m_deferred = deferred;
        SetObjectTechniques();
    }
}

void FrameRenderer::DrawTransparentObjects() {
    DrawBlendedComponents(&GraphicComponent::m_excluded);
}

void FrameRenderer::DrawHighlightedObjects() {
    DrawBlendedComponents(&GraphicComponent::m_highlighted);
}

void FrameRenderer::DrawColourLines(const std::vector<OverlayVertex>& vertices,
                                    const Float4x4& world) {
    // A line list takes two vertices per line and the count is halved and floored. For example, 7
    // vertices draw 3 lines and the last is left out, while fewer than 2 draw nothing.
    if (vertices.size() < 2) {
        return;
    }
    gfx::Device& device = *m_device;
    // Each call sets its own program, texture, layout and world, so its lines do not depend on
    // what the previous draw left bound.
    device.SetProgram(0);
    device.SetTexture(0, nullptr);
    device.SetVertexLayout(gfx::VertexLayout::Colour);
    device.SetTransform(gfx::TransformKind::World, world.m);
    device.DrawPrimitiveUP(gfx::PrimitiveType::LineList, static_cast<u32>(vertices.size() / 2),
                           vertices.data(), sizeof(OverlayVertex));
}

void FrameRenderer::DrawFadingQuads() {
    gfx::Device& device = *m_device;
    // Lighting, culling and depth writes go off on top of the blending, so the quads show from
    // both sides and hide nothing drawn after them.
    const SavedStates blended = BlendedStates(device);
    const SavedStates unlit(
        device,
        {{gfx::kRsLighting, 0}, {gfx::kRsCullMode, gfx::kCullNone}, {gfx::kRsZWriteEnable, 0}});
    device.SetProgram(0);
    device.SetTexture(0, nullptr);
    device.SetVertexLayout(gfx::VertexLayout::FadingQuad);
    device.SetTransform(gfx::TransformKind::World, Math::MatrixIdentity().m);
    for (const auto& [name, group] : m_scene.FadingQuadGroups().Groups()) {
        // Every three vertices make one triangle. For example, 8 vertices give 2 triangles with 2
        // left over, and a group under 3 is skipped.
        if (group.m_vertices.size() < 3) {
            continue;
        }
        device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleList,
                               static_cast<u32>(group.m_vertices.size() / 3),
                               group.m_vertices.data(), sizeof(FadingQuadVertex));
    }
}

void FrameRenderer::DrawCollisionBoundsDisplays() {
    // Index 0 of the display switches is taken as boxes and 1 as spheres. With both off, no state
    // is touched.
    const bool boxes = m_debug.BoundsDisplayOn(0);
    const bool spheres = m_debug.BoundsDisplayOn(1);
    if (!boxes && !spheres) {
        return;
    }
    const SavedStates lines(*m_device, {{gfx::kRsLighting, 0}, {gfx::kRsCullMode, gfx::kCullNone}});
    // Both unit shapes are built once per call and reused for every component, each placed by that
    // component's collision matrix.
    const std::vector<OverlayVertex> box = overlay_lines::UnitBox(kBoxColour);
    const std::vector<OverlayVertex> sphere = overlay_lines::UnitSphere(kSphereColour);
    for (GraphicComponent* c : Components()) {
        if (boxes && c->HasCollisionBox()) {
            DrawColourLines(box, c->GetCollisionBoxMatrix());
        }
        if (spheres && c->HasCollisionSphere()) {
            DrawColourLines(sphere, c->GetCollisionSphereMatrix());
        }
    }
}

void FrameRenderer::DrawEditorOverlays() {
    // The editor's marks show through whatever stands in front of what they mark.
    gfx::Device& device = *m_device;
    const Float4x4 identity = Math::MatrixIdentity();
    // Each call makes a fresh set of line states with the depth test off. Each block below holds
    // one, so the states come back at the block's end.
    const auto lines = [&device] {
        return SavedStates(
            device,
            {{gfx::kRsLighting, 0}, {gfx::kRsCullMode, gfx::kCullNone}, {gfx::kRsZEnable, 0}});
    };
    // Handles are built from the owner's position and the camera eye directly, so they are drawn
    // with the identity world. A component without an owner gets none.
    const auto handles = [&](bool GraphicComponent::*mark, u32 mode) {
        for (GraphicComponent* c : Components()) {
            if (c->*mark && c->owner != nullptr) {
                const Vector& at = c->owner->position;
                DrawColourLines(overlay_lines::EditorHandles(mode, {at.x, at.y, at.z},
                                                             m_render_camera.m_eye,
                                                             c->m_editor_hovered_handle),
                                identity);
            }
        }
    };
    {
        const SavedStates shown = lines();
        const std::vector<OverlayVertex> box = overlay_lines::UnitBox(kOrientedBoxColour);
        for (GraphicComponent* c : Components()) {
            if (c->m_oriented_box_display) {
                DrawColourLines(box, c->GetOrientedBoxMatrix());
            }
        }
        handles(&GraphicComponent::m_editor_translate_mark, editor_handles::MODE_TRANSLATE);
    }
    {
        // The rings are translucent, so the object shows through where they cross it.
        const SavedStates blended = BlendedStates(device);
        const SavedStates shown = lines();
        handles(&GraphicComponent::m_editor_rotate_mark, editor_handles::MODE_ROTATE);
    }
    {
        const SavedStates shown = lines();
        handles(&GraphicComponent::m_editor_scale_mark, editor_handles::MODE_SCALE);
    }
    // Drawn after all three blocks have restored their states; DrawForwardOverlays leaves out its
    // own call when the editor is present.
    DrawHighlightedObjects();
}

void FrameRenderer::DrawForwardOverlays() {
    if (m_device == nullptr) {
        return;
    }
    gfx::Device& device = *m_device;
    // The camera's view and projection are set again before the overlays, so they line up with the
    // scene drawn before them.
    device.SetTransform(gfx::TransformKind::View, m_render_camera.m_view.m);
    device.SetTransform(gfx::TransformKind::Projection, m_render_camera.m_projection.m);
    const bool sceneUpdate = g_render_settings.m_scene_update;
    // The fading quads and the blended components follow the scene update setting, while the
    // collision displays and the editor's aids are drawn whatever its value.
    if (sceneUpdate) {
        DrawFadingQuads();
    }
    DrawCollisionBoundsDisplays();
    const bool editor = m_level_editor_present;
    if (editor) {
        DrawEditorOverlays();
    }
    if (sceneUpdate) {
        DrawTransparentObjects();
        // The editor's step drew them already; blended twice they would look different.
        if (!editor) {
            DrawHighlightedObjects();
        }
    }
}
