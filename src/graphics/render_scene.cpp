// The scene's components: "Graphic" and "Light" components made from an object definition,
// removed, re-applied after an edit and kept in draw order; their update and skinning in
// every frame; and the collision shapes of a mesh for the physics.
#include "graphics/render_scene.h"

#include <algorithm>
#include <cmath>

#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/process.h"
#include "core/stream_map.h"
#include "core/worker_pool.h"
#include "game/physics_info.h"
#include "graphics/animation_map_operations.h"
#include "graphics/boss_graphic_component.h"
#include "graphics/device_mutex.h"
#include "graphics/graphic_component.h"
#include "graphics/graphics_message_table.h"
#include "graphics/mesh_hierarchy.h"
#include "graphics/particle_system_manager.h"
#include "graphics/render_settings.h"
#include "graphics/renderer_input.h"
#include "graphics/renderer_resources.h"
#include "platform/gfx/mesh.h"

namespace {

// The draw order: bump-mapped components first, then by their mesh record, highest first; equal
// keys keep the order they were made in.
bool SortsBefore(const GraphicComponent* a, const GraphicComponent* b) {
    // Uses a strict greater-than, so two components with equal keys each report false against the
    // other; `is_sorted`, `upper_bound` and `stable_sort` all rely on that.
    return a->SortKey() > b->SortKey();
}

// The nine "Graphic" parameters in stream order. A short stream leaves the rest empty,
// false and zero.
struct GraphicParameters {
    std::string m_mesh;
    std::string m_bump_map;
    std::string m_specular_map;
    bool m_cast_shadow = false;
    float m_hdr_multiplier = 0.0f;
    float m_specular_power = 0.0f;
    bool m_render_red = false;
    bool m_animated = false;
    // "true": breakable with no broken mesh of its own; "false": not breakable; any other
    // text: breakable, and the text names the broken mesh.
    bool m_breakable = false;
    std::string m_broken_mesh;

    // Each read fills its field in place, in this fixed order; the last string is split into the
    // two breakable fields below.
    void Read(StreamMap* stream) {
        stream->ReadString(m_mesh);
        stream->ReadString(m_bump_map);
        stream->ReadString(m_specular_map);
        stream->ReadBool(m_cast_shadow);
        stream->ReadFloat(m_hdr_multiplier);
        stream->ReadFloat(m_specular_power);
        stream->ReadBool(m_render_red);
        stream->ReadBool(m_animated);
        std::string text;
        stream->ReadString(text);
        // For example, "false" and "" give not breakable, "true" gives breakable with no broken
        // mesh, and "rubble" gives breakable with broken mesh "rubble".
        m_breakable = text != "false" && !text.empty();
        m_broken_mesh = text == "true" || text == "false" ? std::string() : text;
    }
};

// These two kinds get a BossGraphicComponent, which is never handed a broken mesh name.
bool IsBossType(const ObjectKind& kind) {
    return kind.Is(ObjectTypeId::kTiny) || kind.Is(ObjectTypeId::kAIBossFlyUFO);
}

// One box per mesh container, placed by its frame's combined matrix: half extents of the
// container's mesh box scaled by the frame, the box centre as translation, mass the box
// volume. A container whose name holds "Sphere" becomes a sphere.
void AppendCollisionShapes(const Frame* frame, std::vector<PhysicsInfo>& out) {
    // Walks this frame and its siblings, descending into each frame's children after its own
    // containers, so the whole subtree below the first frame is covered depth first.
    for (; frame != nullptr; frame = frame->m_sibling) {
        for (const MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
            // A missing or vertex-less mesh has no box to measure, so it yields no record.
            if (c->m_mesh == nullptr || c->m_mesh->VertexCount() == 0) {
                continue;
            }
            Float3 min;
            Float3 max;
            // The box is in the mesh's own space, read from the first vertex's position with the
            // mesh's vertex stride between them.
            Math::ComputeBoundingBox(c->m_mesh->Vertices()[0].position, c->m_mesh->VertexCount(),
                                     gfx::Mesh::kVertexStride, min, max);
            Float3 scale;
            Quaternion rotation;
            Float3 translation;
            // Only scale and rotation are taken from the decomposition; the centre below goes
            // through the full combined matrix instead.
            Math::MatrixDecompose(frame->m_combined, scale, rotation, translation);
            const Float4x4 turn = Math::MatrixRotationQuaternion(rotation);
            const Float3 centre = Math::Vec3TransformCoord(
                {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}, frame->m_combined);
            PhysicsInfo info;
            // For example, a local box from (-1,0,-2) to (1,4,2) with scale (2,1,1) gives half
            // extents (2,2,2) and a mass of 8·2·2·2 = 64, the full 4×4×4 box volume; `fabs` keeps
            // a mirrored axis from giving a negative extent.
            info.m_dimensions[0] = (max.x - min.x) / 2 * std::fabs(scale.x);
            info.m_dimensions[1] = (max.y - min.y) / 2 * std::fabs(scale.y);
            info.m_dimensions[2] = (max.z - min.z) / 2 * std::fabs(scale.z);
            // Copies the upper-left 3×3 of the 4×4 rotation into the nine-element row-major array.
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    info.m_rotation[row * 3 + column] = turn.m[row * 4 + column];
                }
            }
            info.m_translation[0] = centre.x;
            info.m_translation[1] = centre.y;
            info.m_translation[2] = centre.z;
            info.m_name = Contains(c->m_name, PhysicsInfo::kSphereName) ? PhysicsInfo::kSphereName
                                                                        : c->m_name;
            info.m_mass = 8.0f * info.m_dimensions[0] * info.m_dimensions[1] * info.m_dimensions[2];
            out.push_back(info);
        }
        // Children come after all containers of this frame, so records are in depth-first order.
        AppendCollisionShapes(frame->m_first_child, out);
    }
}

} // namespace

// Keeps references only, so the process, resources and input must outlive the scene.
RenderScene::RenderScene(ComponentProcess& process, RendererResources& resources,
                         const RendererInput& input)
    : m_process(process), m_resources(resources), m_input(input) {}

RenderScene::~RenderScene() = default;

void RenderScene::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "scene";
    // Records the created object, with null as the fallback this call is given.
    table.Add(MSG_LEVEL_OBJECT_CREATED, kPart, [this](BaseMessage& message, u32) {
        m_level_object = ValueFor<MSG_LEVEL_OBJECT_CREATED>(message, nullptr);
    });
    table.Add(MSG_GRAPHICS_BREAK_OBJECT, kPart, [this](BaseMessage& message, u32) {
        // Two payload shapes are accepted: a pair with its flag, tried first, or a bare component
        // pointer, which breaks with the flag false.
        if (const auto* broken =
                PayloadFor<MSG_GRAPHICS_BREAK_OBJECT, std::pair<GraphicComponent*, bool>>(
                    message)) {
            BreakObject(broken->first, broken->second);
        } else if (GraphicComponent* const* component =
                       PayloadFor<MSG_GRAPHICS_BREAK_OBJECT, GraphicComponent*>(message)) {
            BreakObject(*component, false);
        }
    });
    table.Add(MSG_GRAPHICS_GET_COLLISION_MESH_DATA, kPart, [this](BaseMessage& message, u32) {
        if (const auto* request = PayloadFor<MSG_GRAPHICS_GET_COLLISION_MESH_DATA>(message)) {
            // A request with no output vector is ignored.
            if (request->first != nullptr) {
                GetCollisionMeshData(*request->first, request->second.first,
                                     request->second.second);
            }
        }
    });
}

bool RenderScene::LevelEditorMode() const {
    return m_input.LevelEditorMode();
}

void RenderScene::CreateLights() {
    // Cleared first, so calling this again does not leave a second sun or stale lights behind.
    m_lights.Clear();
    m_lights.CreateSunLight();
    // The nuke's flash lights the city around it while it burns.
    ParticleSystemManager::Instance()->SetNukeLightHook(
        [this](const Vector& position) { AddNukeLight(position); });
}

Light* RenderScene::AddNukeLight(const Vector& position) {
    return m_lights.AddNukeLight(position);
}

void RenderScene::ResetRecordedCitizen(const std::function<void(GameObject&)>& hold) {
    GraphicComponent* const citizen = m_citizen_component;
    // No recorded citizen, or one without an owner, leaves everything as it was.
    if (citizen == nullptr || citizen->owner == nullptr) {
        return;
    }
    GameObject& object = *citizen->owner;
    m_level_object = &object;
    citizen->m_cast_shadow = false;
    citizen->m_skinning_enabled = false;
    if (hold) {
        hold(object);
    }
    // The pose is set after `hold` runs, so origin, no turn and scale 1 are what remain whatever
    // `hold` does to them.
    object.SetPosition(Vector(0.0f, 0.0f, 0.0f));
    const float unturned[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    object.SetOrientation(unturned);
    object.SetScale(Vector(1.0f, 1.0f, 1.0f));
}

Component* RenderScene::CreateGraphicComponent(const std::string& objectType, StreamMap* stream) {
    GraphicParameters p;
    p.Read(stream);
    const ObjectKind kind(objectType);
    // Checked before the component is made: only a citizen made while no citizen mesh is marked
    // built becomes the recorded one.
    const bool citizen = kind.Is(ObjectTypeId::kAIGroundCitizen) && !m_citizen_mesh_built;
    GraphicComponent* component = nullptr;
    if (IsBossType(kind)) {
        component = new BossGraphicComponent(objectType, this, m_resources.Device(), p.m_mesh,
                                             p.m_cast_shadow, p.m_specular_power,
                                             p.m_hdr_multiplier, p.m_animated, p.m_breakable);
    } else {
        component = new GraphicComponent(objectType, this, m_resources.Device(), p.m_mesh,
                                         p.m_cast_shadow, p.m_specular_power, p.m_hdr_multiplier,
                                         p.m_animated, p.m_breakable, p.m_broken_mesh);
    }
    component->SetSurfaceMapsByName(p.m_bump_map, p.m_specular_map);
    component->process = &m_process;
    component->m_render_red = p.m_render_red;
    // Into its place while the list is in order, as sorting it again would put it, without
    // sorting thousands of components again for each one made; a key changed since (a bump
    // map set later) sorts the whole list again.
    if (std::is_sorted(m_graphic_components.begin(), m_graphic_components.end(), SortsBefore)) {
        const auto place = std::upper_bound(m_graphic_components.begin(),
                                            m_graphic_components.end(), component, SortsBefore);
        m_graphic_components.insert(place, component);
    } else {
        // Appended last, so the stable sort also leaves it after any equal keys.
        m_graphic_components.push_back(component);
        SortGraphicComponents();
    }
    if (citizen) {
        m_citizen_component = component;
    }
    return component;
}

bool RenderScene::RemoveGraphicComponent(Component* component) {
    const auto found =
        std::find(m_graphic_components.begin(), m_graphic_components.end(), component);
    if (found == m_graphic_components.end()) {
        return false;
    }
    GraphicComponent* const graphic = *found;
    // Only the citizen that owns the shared record hands it on; other citizens are simply removed.
    if (graphic->Kind().Is(ObjectTypeId::kAIGroundCitizen) && graphic->OwnsCitizenMesh()) {
        // The citizens still out keep walking: one of them takes over the record and the
        // animations with it. Only when none is left does the next one made take it.
        GraphicComponent* heir = nullptr;
        // The heir is the first other citizen in draw order that shares the same root frame.
        for (GraphicComponent* other : m_graphic_components) {
            if (other != graphic && other->GetRootFrame() == graphic->GetRootFrame() &&
                other->Kind().Is(ObjectTypeId::kAIGroundCitizen)) {
                heir = other;
                break;
            }
        }
        if (heir != nullptr) {
            graphic->HandCitizenRecordTo(*heir);
        } else {
            // With no heir, the next citizen made rebuilds the mesh and becomes the recorded one.
            m_citizen_mesh_built = false;
        }
        // The recorded citizen becomes the heir, or null when there is none.
        m_citizen_component = heir;
    }
    // Erased before the delete, using the pointer copied out of the iterator; the scene owns every
    // component it made.
    m_graphic_components.erase(found);
    delete graphic;
    return true;
}

void RenderScene::UpdateGraphicComponents(const std::string& objectType, StreamMap* stream) {
    GraphicParameters p;
    p.Read(stream);
    for (GraphicComponent* component : m_graphic_components) {
        // Matches by the owner's name, so components without an owner are never re-applied.
        if (component->owner == nullptr || component->owner->name != objectType) {
            continue;
        }
        component->SetHdrMultiplier(p.m_hdr_multiplier);
        component->m_render_red = p.m_render_red;
        component->SetDefinitionCastsShadow(p.m_cast_shadow);
        component->SetSpecularPower(p.m_specular_power);
        component->SetAnimated(p.m_animated);
        component->LoadMesh(p.m_mesh);
        component->SetSurfaceMapsByName(p.m_bump_map, p.m_specular_map);
        component->SetSecondHierarchy(p.m_breakable);
        component->SetName(p.m_broken_mesh);
    }
    // Mesh and bump map may both have changed, and both feed the sort key, so the whole list is
    // sorted again.
    SortGraphicComponents();
}

void RenderScene::SortGraphicComponents() {
    // Stable, so equal keys keep creation order; the insertion path in CreateGraphicComponent
    // depends on this.
    std::stable_sort(m_graphic_components.begin(), m_graphic_components.end(), SortsBefore);
}

void RenderScene::DeleteGraphicComponents() {
    for (GraphicComponent* component : m_graphic_components) {
        delete component;
    }
    m_graphic_components.clear();
    // Clearing both lets the next citizen made build the shared mesh again and be recorded.
    m_citizen_component = nullptr;
    m_citizen_mesh_built = false;
}

void RenderScene::GetCollisionMeshData(std::vector<PhysicsInfo>& out, const std::string& meshName,
                                       GameObject* object) {
    // "true" and "false" name no mesh, matching the breakable parameter's values.
    std::string name = meshName == "true" || meshName == "false" ? std::string() : meshName;
    // The object is only consulted when no mesh name was given.
    if (name.empty() && object != nullptr) {
        auto* const graphic =
            dynamic_cast<GraphicComponent*>(object->GetComponent(ComponentType::Graphic));
        if (graphic == nullptr) {
            return;
        }
        // A breakable component's pieces are read as they stand, with no matrix update.
        if (graphic->GetSecondRootFrame() != nullptr) {
            // The pieces as the component holds them, already placed.
            AppendCollisionShapes(graphic->GetSecondRootFrame(), out);
            return;
        }
        // Falls back to the component's own mesh; if that name is empty too, nothing is added.
        name = graphic->GetMeshName();
    }
    if (name.empty()) {
        return;
    }
    Frame* const root = m_resources.LoadAnimatedMesh(name).m_root;
    // The device lock is held from here to the end of the scope, covering both the matrix update
    // and the read of the shapes.
    const DeviceLock lock;
    ::UpdateFrameMatrices(root, nullptr);
    AppendCollisionShapes(root, out);
}

Component* RenderScene::CreateLightComponent(StreamMap& stream, const std::string& objectType) {
    const LightDefinition definition = ReadLightDefinition(stream);
    auto* light = new Light(definition.m_enabled, objectType, definition.m_light);
    light->m_volumetric_amount = definition.m_volumetric_amount;
    light->m_offset = definition.m_offset;
    light->m_always_visible = definition.m_always_visible;
    light->process = &m_process;
    // The list keeps the light; RemoveLight takes it out again.
    m_lights.Add(light);
    return light;
}

bool RenderScene::RemoveLight(Component* component) {
    // Anything that is not a Light gives false and changes nothing.
    auto* light = dynamic_cast<Light*>(component);
    if (light == nullptr) {
        return false;
    }
    m_lights.Remove(light);
    return true;
}

void RenderScene::UpdateLightComponents(const std::string& objectType, StreamMap& stream) {
    const LightDefinition definition = ReadLightDefinition(stream);
    for (Light* light : m_lights.Lights()) {
        if (light->owner == nullptr || light->owner->name != objectType) {
            continue;
        }
        light->m_light = definition.m_light;
        // The base direction is reset to the definition's direction along with the light itself.
        light->m_base_direction = definition.m_light.m_direction;
        light->m_enabled = definition.m_enabled;
        light->m_offset = definition.m_offset;
        light->m_volumetric_amount = definition.m_volumetric_amount;
        light->m_always_visible = definition.m_always_visible;
    }
}

WorkerPool& RenderScene::ComponentPool() {
    // Created on first use, sized by the processor count set at that moment; later changes to the
    // count do not resize it.
    if (m_component_pool == nullptr) {
        m_component_pool = std::make_unique<WorkerPool>(g_render_settings.m_processor_count);
    }
    return *m_component_pool;
}

void RenderScene::UpdateComponentsParallel(float dt) {
    std::vector<GraphicComponent*>& all = m_graphic_components;
    // Each range updates its own indices of the list; the list is captured by reference, so it
    // must not change while the run lasts.
    ComponentPool().Run(all.size(), [&all, dt](std::size_t begin, std::size_t end, u32) {
        for (std::size_t i = begin; i < end; ++i) {
            all[i]->Update(dt);
        }
    });
}

void RenderScene::AdvanceAnimations(float dt) {
    AnimationMapOperations* operations = m_resources.AnimationOperations();
    if (operations == nullptr) {
        return;
    }
    for (GraphicComponent* component : m_graphic_components) {
        if (GraphicsAnimationMap* map = component->GetAnimationMap()) {
            operations->Update(*map, dt);
        }
    }
}

bool RenderScene::IsDrawnThisFrame(const GraphicComponent& component) const {
    // Any one of the three is enough: drawn unshadowed, in some shadow split, or not culled by the
    // camera.
    return component.m_unshadowed_draw || component.IsInAnyShadowSplit() ||
           !component.GetCameraCulled();
}

void RenderScene::SkinComponent(GraphicComponent& component, float dt, bool shared) {
    AnimationMapOperations* operations = m_resources.AnimationOperations();
    GraphicsAnimationMap* map = component.GetAnimationMap();
    if (operations == nullptr || map == nullptr) {
        return;
    }
    // The poses go into the map first, then onto the frames, and only then into the skin; the skin
    // reads the frames.
    operations->ApplyPoses(*map);
    component.ApplyAnimationToFrames(component.GetRootFrame());
    // The shared citizen hierarchy is skinned in place, while other components advance their own
    // skinning by dt.
    if (shared) {
        component.SkinHierarchy();
    } else {
        component.UpdateSkinning(dt);
    }
}

void RenderScene::UpdateSkinning(float dt) {
    AnimationMapOperations* operations = m_resources.AnimationOperations();
    bool citizenSeen = false;
    for (GraphicComponent* component : m_graphic_components) {
        // Citizens are deferred here whenever they own the mesh or a citizen is recorded, so the
        // shared hierarchy is not skinned once per citizen.
        if (component->owner != nullptr && component->Kind().Is(ObjectTypeId::kAIGroundCitizen) &&
            (component->OwnsCitizenMesh() || m_citizen_component != nullptr)) {
            citizenSeen = true;
            continue;
        }
        GraphicsAnimationMap* map = component->GetAnimationMap();
        if (operations == nullptr || map == nullptr || !IsDrawnThisFrame(*component) ||
            !operations->IsAnyPlaying(*map)) {
            continue;
        }
        SkinComponent(*component, dt);
    }
    // All citizens share one skinned hierarchy: it is posed once, whatever the recorded
    // citizen's own flags, and only when a citizen is recorded.
    if (citizenSeen && m_citizen_component != nullptr) {
        SkinComponent(*m_citizen_component, dt, true);
    }
}

void RenderScene::UpdateSkinningOf(GraphicComponent* component) {
    AnimationMapOperations* operations = m_resources.AnimationOperations();
    if (component == nullptr || operations == nullptr || component->GetAnimationMap() == nullptr ||
        !IsDrawnThisFrame(*component) || !operations->IsAnyPlaying(*component->GetAnimationMap())) {
        return;
    }
    // dt of 0 poses and skins without advancing any skinning time.
    SkinComponent(*component, 0.0f);
}
