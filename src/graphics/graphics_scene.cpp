// The frame's scene passes: culling into the draw lists, and the lit draw of the visible list
// with as few effect and material changes as the list order allows.

#include <algorithm>

#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/worker_pool.h"
#include "graphics/debug_keys.h"
#include "graphics/frame_renderer.h"
#include "graphics/graphic_component.h"
#include "graphics/mesh_hierarchy.h"
#include "graphics/object_effects.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/render_state_cache.h"
#include "graphics/renderer_input.h"
#include "graphics/renderer_resources.h"
#include "graphics/shadow_maps.h"
#include "graphics/video_manager.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/render_states.h"
#include "platform/gfx/texture.h"
#include "platform/input/keys.h"
#include "platform/window/window.h"

// Sorts the graphic components into the frame's draw lists and draws them, lit or depth only.
// BuildDrawLists runs once per frame: it clears the visible, no-shadow and park lists, tests every
// component against the camera frustum on a worker pool, sorts the survivors into the three lists,
// and has the shadow maps cut and cull their splits on the same pool. The pool is made on first
// use with the render settings' processor count and is then kept. SetObjectTechniques puts the
// technique and the sun's values on both object effects. RenderObjectLists then draws the visible
// list through DrawComponentsLit, which needs an effect begun by BeginObjectEffect before any
// component draws.
WorkerPool& FrameRenderer::CullPool() {
    if (m_cull_pool == nullptr) {
        m_cull_pool = std::make_unique<WorkerPool>(g_render_settings.m_processor_count);
    }
    return *m_cull_pool;
}

// The frustum test runs on the pool, and each range writes only its own components' culled flags.
// The sorting that follows runs on this thread in component order, so every list keeps the order
// of Components().
void FrameRenderer::CullObjectsParallel() {
    RenderCamera& camera = m_render_camera;
    // The frustum uses the fixed aspect ratio and spans m_min_near to m_cull_far, not the near and
    // far planes fitted for the shadow splits.
    camera.m_aspect = kAspectRatio;
    const FrustumBox frustum = camera.BuildFrustumBox(camera.m_min_near, camera.m_cull_far);
    const std::vector<GraphicComponent*>& all = Components();
    m_visible.reserve(all.size());
    CullPool().Run(all.size(), [&all, &frustum](std::size_t begin, std::size_t end, u32) {
        for (std::size_t i = begin; i < end; ++i) {
            GraphicComponent& c = *all[i];
            c.SetCameraCulled(
                !RenderCamera::IsBoxInFrustum(c.GetWorldBox(), c.m_frustum_memory, frustum));
        }
    });
    const float fogRange = g_render_settings.m_fog_range;
    const Float3& eye = camera.m_eye;
    for (GraphicComponent* c : all) {
        // The flag is cleared on every component, culled ones too, so no flag from an earlier
        // frame survives.
        c->m_unshadowed_draw = false;
        // Culled components and components without an owner go into no list; the owner supplies
        // the position and scale used below.
        if (c->GetCameraCulled() || c->owner == nullptr) {
            continue;
        }
        const Vector& p = c->owner->position;
        const Vector& scale = c->owner->scale;
        const float dx = p.x - eye.x;
        const float dy = p.y - eye.y;
        const float dz = p.z - eye.z;
        // The sphere radius is scaled by the largest axis so it still covers the object under
        // uneven scale: radius 2 with scale (1, 3, 0.5) gives 6.
        const float s = c->GetSphereRadius() * std::max({scale.x, scale.y, scale.z});
        const float reach = fogRange + s;
        // Components with the no-shadow flag set always go to the no-shadow list, before any
        // distance test.
        if (c->m_no_shadow_set) {
            m_no_shadow.push_back(c);
        } else if (!c->m_excluded && c->m_cast_shadow &&
                   reach * reach < dx * dx + dy * dy + dz * dz) {
            m_no_shadow.push_back(c);
        } else if (c->m_park) {
            m_park.push_back(c);
        } else {
            // A visible component whose definition casts no shadow is marked to draw unshadowed.
            if (!c->DefinitionCastsShadow()) {
                c->m_unshadowed_draw = true;
            }
            m_visible.push_back(c);
        }
    }
}

// The float argument is not used.
void FrameRenderer::BuildDrawLists(float) {
    m_visible.clear();
    m_no_shadow.clear();
    m_park.clear();
    CullObjectsParallel();
    // With either bounds display on, or in the level editor, the park and no-shadow lists are
    // appended to the visible list (visible first, then park, then no-shadow), so everything
    // inside the frustum draws. Each of them also gets its collision shape matrices for the bounds
    // drawing.
    if (m_debug.BoundsDisplayOn(0) || m_debug.BoundsDisplayOn(1) || m_input.LevelEditorMode()) {
        m_visible.insert(m_visible.end(), m_park.begin(), m_park.end());
        m_visible.insert(m_visible.end(), m_no_shadow.begin(), m_no_shadow.end());
        m_park.clear();
        m_no_shadow.clear();
        for (GraphicComponent* c : m_visible) {
            c->ComputeCollisionShapeMatrices();
        }
    }
    m_objects_seen += static_cast<u32>(Components().size());
    m_objects_culled = m_objects_seen - static_cast<u32>(m_park.size()) -
                       static_cast<u32>(m_no_shadow.size()) - static_cast<u32>(m_visible.size());
    Light* sun = m_scene.Lights().MainLight();
    if (sun != nullptr) {
        // The sun is placed around the eye before the shadow splits are cut and culled with its
        // direction.
        sun->PlaceSun(m_render_camera.m_eye);
    }
    // The splits cut the depth range fitted in the previous frame.
    if (m_shadow_maps != nullptr && sun != nullptr) {
        m_shadow_maps->ComputeSplits(m_render_camera.m_near, m_render_camera.m_far);
        m_shadow_maps->CullSplits(m_render_camera, sun->m_light.m_direction, Components(),
                                  g_render_settings.m_fog_range, m_level_editor_present,
                                  CullPool());
    }
}

// Collects the world boxes of the visible components that cast shadows, are not excluded and are
// not spawning. The pointers point into the components themselves.
std::vector<const BoxRecord*> FrameRenderer::DepthFitBoxes() const {
    std::vector<const BoxRecord*> boxes;
    boxes.reserve(m_visible.size());
    for (const GraphicComponent* c : m_visible) {
        if (c->m_cast_shadow && !c->m_excluded && !c->m_spawning) {
            boxes.push_back(&c->GetWorldBox());
        }
    }
    return boxes;
}

// Both effects get the same technique and light values, and a missing effect is skipped. Without a
// sun, the light values stay as they were last set.
void FrameRenderer::SetObjectTechniques() {
    const RenderSettings& settings = g_render_settings;
    const Light* sun = m_scene.Lights().MainLight();
    ObjectEffects& effects = m_resources.Effects();
    for (gfx::Effect* effect : {effects.Phong(), effects.Bump()}) {
        if (effect == nullptr) {
            continue;
        }
        effect->SetTechnique(settings.m_deferred ? "DeferredShading" : "TransformTech");
        if (sun != nullptr) {
            const LightRecord& light = sun->m_light;
            // The light's direction is negated into a vector toward the light: direction (0, -1,
            // 0) gives gLightVecW (0, 1, 0).
            const Float3 toLight{-light.m_direction.x, -light.m_direction.y, -light.m_direction.z};
            effect->SetFloatArray("gLightVecW", &toLight.x, 3);
            // Each colour is passed as four floats from m_r on, so r, g, b and a are read as
            // consecutive floats.
            effect->SetFloatArray("gSpecularLight", &light.m_specular.m_r, 4);
            effect->SetFloatArray("gDiffuseLight", &light.m_diffuse.m_r, 4);
            effect->SetFloatArray("gAmbientLight", &light.m_ambient.m_r, 4);
            effect->SetFloatArray("gLightPosW", &light.m_position.x, 3);
        }
        effect->SetBool("render_shadows", settings.m_shadows && m_shadow_maps_ready);
        effect->SetBool("level_editor_mode", m_input.LevelEditorMode());
    }
}

// The forward path saves the shadow samplers before the objects draw and restores them after; the
// deferred path leaves them alone. The scene draw key is read before the draw and the bounds keys
// after it.
void FrameRenderer::RenderObjectLists() {
    m_debug.ApplySceneDrawKey(Input());
    const bool forward = !g_render_settings.m_deferred;
    if (forward) {
        SaveShadowSamplers();
    }
    if (m_debug.SceneDrawOn()) {
        // Key L: the objects as wire frames, and only they.
        const bool wireframe = m_debug.Wireframe();
        if (wireframe) {
            RenderStateCache::Set(*m_device, gfx::kRsFillMode, gfx::kFillWireframe);
        }
        DrawLitObjects();
        if (wireframe) {
            // The fill mode goes back to solid, whatever it was before the wireframe draw.
            RenderStateCache::Set(*m_device, gfx::kRsFillMode, gfx::kFillSolid);
        }
    }
    if (forward) {
        RestoreShadowSamplers();
    }
    m_debug.ApplyBoundsKeys(Input());
}

// The pass carries m_current_effect, so it is only meaningful after BeginObjectEffect. View times
// projection follows the same row-vector order as SetObjectMatrices.
GraphicDrawPass FrameRenderer::ObjectPass() const {
    GraphicDrawPass pass;
    pass.m_effect = m_current_effect;
    pass.m_device = m_device;
    pass.m_view_projection = m_render_camera.m_view * m_render_camera.m_projection;
    return pass;
}

void FrameRenderer::DrawLitObjects() {
    DrawComponentsLit(m_visible, true);
}

// Components not marked drawn are always skipped. In the main pass, components that cast no shadow
// or are excluded are skipped too; a caller passing false draws every drawn component of its list.
void FrameRenderer::DrawComponentsLit(const std::vector<GraphicComponent*>& components,
                                      bool mainPass) {
    if (components.empty()) {
        return;
    }
    // The draw order groups the bump-mapped components and those sharing a mesh record;
    // effect and material values change only where a neighbour differs.
    bool begun = false;
    bool bump = false;
    u32 record = 0;
    const GraphicComponent* last = nullptr;
    for (GraphicComponent* c : components) {
        // A frame the game closes in draws no more objects: the software renderer takes
        // seconds over a heap of thousands, and the close would wait for them.
        if (window::g_quit.load(std::memory_order_relaxed)) {
            break;
        }
        if (!c->m_drawn || (mainPass && (!c->m_cast_shadow || c->m_excluded))) {
            continue;
        }
        // The effect changes only when bump mapping flips between neighbours, so a list grouped by
        // bump mapping switches effects once.
        const bool newEffect = !begun || c->HasBumpMap() != bump;
        if (newEffect) {
            if (begun) {
                m_current_effect->EndPass();
                m_current_effect->End();
            }
            bump = c->HasBumpMap();
            begun = BeginObjectEffect(*c);
            // Returning here leaves nothing begun, because the previous effect was already ended
            // just above.
            if (!begun) {
                return;
            }
        }
        // Material values go with the effect just begun and with every change of mesh record
        // or of the maps neighbours carry, so no component draws with another one's maps.
        if (newEffect || c->GetRecordNumber() != record || last == nullptr ||
            last->GetBumpMap() != c->GetBumpMap() ||
            last->GetSpecularMap() != c->GetSpecularMap()) {
            record = c->GetRecordNumber();
            SetMaterialParameters(*c);
        }
        if (c->IsAnimated()) {
            DrawSkinnedComponent(*c);
        } else {
            DrawMeshComponent(*c);
        }
        // The face and vertex counters only accumulate here; nothing in this code resets them.
        m_faces_drawn += c->GetFaceCount();
        m_vertices_drawn += c->GetVertexCount();
        last = c;
    }
    if (begun) {
        m_current_effect->EndPass();
        m_current_effect->End();
    }
}

// Picks the bump effect for bump-mapped components and the Phong effect otherwise. Returns false
// when that effect is missing or will not begin. Only pass 0 is used, whatever pass count Begin
// reports.
bool FrameRenderer::BeginObjectEffect(const GraphicComponent& component) {
    ObjectEffects& effects = m_resources.Effects();
    m_current_effect = component.HasBumpMap() ? effects.Bump() : effects.Phong();
    if (m_current_effect == nullptr) {
        return false;
    }
    u32 passes = 0;
    if (!m_current_effect->Begin(&passes, 0)) {
        return false;
    }
    m_current_effect->BeginPass(0);
    return true;
}

// The eye position is set on every call. Alpha, shadow maps and the view matrix are set only on
// the forward path. The bump texture and its size are set only when the current effect really is
// the bump effect.
void FrameRenderer::SetMaterialParameters(const GraphicComponent& component) {
    gfx::Effect& effect = *m_current_effect;
    const bool forward = !g_render_settings.m_deferred;
    effect.SetFloatArray("gEyePosW", &m_render_camera.m_eye.x, 3);
    if (forward) {
        effect.SetFloat("alpha_color", component.m_alpha);
    }
    if (component.HasBumpMap() && &effect == m_resources.Effects().Bump()) {
        gfx::Texture* bump = component.GetBumpMap();
        effect.SetTexture("gBumpTex", bump);
        effect.SetFloat("gBumpTexWidth", static_cast<float>(bump->Width()));
        effect.SetFloat("gBumpTexHeight", static_cast<float>(bump->Height()));
    }
    if (forward) {
        BindShadowMapsForward(effect);
        effect.SetMatrix("gView", m_render_camera.m_view.m);
    }
    // The bump map carries the gloss map in its alpha; only the effect without bump mapping
    // reads the gloss map itself.
    if (&effect != m_resources.Effects().Bump()) {
        gfx::Texture* specular = component.GetSpecularMap();
        effect.SetBool("useSpecularMapping", specular != nullptr);
        if (specular != nullptr) {
            effect.SetTexture("gSpecularTex", specular);
        }
    }
}

// Red rendering is passed as a negated specular power with its size kept. Power 32 becomes -32
// when m_render_red is set and either m_lit is set or m_three_dee is 1.
float FrameRenderer::SpecularPowerOf(const GraphicComponent& component) const {
    const bool red =
        component.m_render_red && (component.m_lit || g_render_settings.m_three_dee == 1);
    return red ? -component.GetSpecularPower() : component.GetSpecularPower();
}

void FrameRenderer::SetObjectMatrices(gfx::Effect& effect, const Float4x4& world) {
    const Float4x4 wvp = world * m_render_camera.m_view * m_render_camera.m_projection;
    effect.SetMatrix("gWVP", wvp.m);
    effect.SetMatrix("gWorld", world.m);
    // A world matrix that cannot be inverted falls back to the identity, so the normal matrix is
    // always set.
    const Float4x4 inverse = Math::MatrixInverse(world).value_or(Math::MatrixIdentity());
    effect.SetMatrix("gWorldInverseTranspose", Math::MatrixTranspose(inverse).m);
}

// The matrices and specular power are set before the subsets draw. A drive-in screen draws with
// the intro video's texture in place of its own.
void FrameRenderer::DrawMeshComponent(GraphicComponent& component) {
    gfx::Effect& effect = *m_current_effect;
    SetObjectMatrices(effect, *component.GetWorldMatrix());
    effect.SetFloat("gSpecularPower", SpecularPowerOf(component));
    GraphicDrawPass pass = ObjectPass();
    pass.m_hdr_multiplier = component.GetHdrMultiplier() * component.GetDamageShade();
    if (component.owner != nullptr && component.Kind().Is(ObjectTypeId::kDriveInScreen)) {
        pass.m_texture_override = VideoManager::Instance()->GetTexture(asset_path::kIntroVideo);
    }
    component.DrawMeshSubsets(pass);
    if (pass.m_texture_override != nullptr) {
        // The video's texture goes with the device's resources on a reset; the effect must
        // not keep it for the next object, which may draw untextured.
        effect.SetTexture("gTex", nullptr);
    }
}

void FrameRenderer::DrawSkinnedComponent(GraphicComponent& component) {
    gfx::Effect& effect = *m_current_effect;
    effect.SetFloat("gSpecularPower", SpecularPowerOf(component));
    // Skinned components draw with their centre offset applied before the world matrix.
    SetObjectMatrices(effect, component.GetCentreOffsetMatrix() * *component.GetWorldMatrix());
    GraphicDrawPass pass = ObjectPass();
    pass.m_hdr_multiplier = component.GetHdrMultiplier() * component.GetDamageShade();
    // Components with skinned containers draw their subsets; the others walk their frame hierarchy
    // from the root.
    if (component.HasSkinnedContainers()) {
        component.DrawSubsets(pass);
    } else {
        component.DrawFrame(component.GetRootFrame(), pass);
    }
}

// Draws the visible list depth only, under the caller's view-projection. Every component visited
// is counted, and those casting no shadow are also counted as skipped.
void FrameRenderer::RenderDepthObjects(const Float4x4& viewProjection) {
    gfx::Effect* effect = m_resources.Effects().DepthBuffer();
    if (effect == nullptr) {
        return;
    }
    u32 passes = 0;
    if (!effect->Begin(&passes, 0)) {
        return;
    }
    effect->BeginPass(0);
    for (GraphicComponent* c : m_visible) {
        if (window::g_quit.load(std::memory_order_relaxed)) {
            break;
        }
        ++m_depth_objects_counted;
        if (!c->m_cast_shadow) {
            ++m_depth_objects_skipped;
            continue;
        }
        const bool robot = c->owner != nullptr && c->Kind().In(TypeFamily::kRobot);
        // Robots write their depth with a multiplier of -1 and everything else with 1.
        effect->SetFloat("depth_mult", robot ? -1.0f : 1.0f);
        effect->SetMatrix("gWVP", (*c->GetWorldMatrix() * viewProjection).m);
        // The values are set inside a begun pass, so they are committed before each draw.
        effect->CommitChanges();
        if (c->IsAnimated()) {
            c->DrawSubsetsPlain(*m_device);
        } else if (gfx::Mesh* mesh = c->GetMesh()) {
            for (u32 i = 0; i < c->GetSubsetCount(); ++i) {
                mesh->DrawSubset(*m_device, i);
            }
        }
    }
    effect->EndPass();
    effect->End();
}
