/*
 * Loads a static or animated mesh through the scene's resources, keeps its local bounds, rebuilds
 * the world and shadow matrices and the world box from the owner's transform each update, and
 * draws the mesh through an effect pass. Animated meshes live in a frame hierarchy rooted at
 * m_root: SetupBoneMatrixPointers finds m_first_container and points each bone at a frame's
 * m_combined, UpdateFrameMatrices refreshes those matrices, and SkinFirstContainer turns them into
 * a skinned working mesh. BuildMesh must run before Initialize, which starts the animation tracks
 * and then poses the hierarchy once. FreeMesh undoes what BuildMesh built, except a citizen
 * hierarchy shared with other components.
 */
#include "graphics/graphic_component.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "graphics/animation_map_operations.h"
#include "graphics/mesh_cache.h"
#include "graphics/mesh_hierarchy.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/renderer_resources.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/mesh.h"

namespace {

// Their shadows are drawn a little smaller, so a building does not shadow its own walls.
constexpr std::array<ObjectTypeId, 10> kTrimmedShadowTypes = {
    ObjectTypeId::kPanelBuilding,      ObjectTypeId::kBuildingApartment,
    ObjectTypeId::kBuildingMarket,     ObjectTypeId::kBuildingStore,
    ObjectTypeId::kBuildingHighrise,   ObjectTypeId::kBuildingSkyscraper,
    ObjectTypeId::kBuildingSchool,     ObjectTypeId::kBuildingMegaStore,
    ObjectTypeId::kBuildingBIGScraper, ObjectTypeId::kBuildingEpic};
// Subtracted from each scale axis of the shadow world only: a scale of (2, 2, 2) casts its shadow
// at (1.99, 1.99, 1.99).
constexpr float kShadowTrim = 0.01f;

Float4x4 Scaling(const Float3& s) {
    return Math::MatrixScaling(s.x, s.y, s.z);
}

// The product (a · b) · c; the callers pass scale, rotation and translation in that order.
Float4x4 Compose(const Float4x4& a, const Float4x4& b, const Float4x4& c) {
    return Math::MatrixMultiply(Math::MatrixMultiply(a, b), c);
}

// A reset box is recognised by min.x lying above max.x; only the x axis is checked.
bool BoxIsEmpty(const BoxRecord& box) {
    return box.min.x > box.max.x;
}

} // namespace

// m_object_type and m_kind both start from objectType; Initialize may later replace m_kind with
// the owner's name.
GraphicComponent::GraphicComponent(const std::string& objectType, RenderScene* scene,
                                   gfx::Device* device, const std::string& meshName,
                                   bool castsShadow, float specularPower, float hdrMultiplier,
                                   bool animated, bool secondHierarchy, const std::string& name)
    : m_object_type(objectType), m_kind(objectType), m_specular_power(specularPower),
      m_hdr_multiplier(hdrMultiplier), m_definition_casts_shadow(castsShadow),
      m_mesh_name(meshName), m_animated(animated), m_second_hierarchy(secondHierarchy),
      m_name(name), m_scene(scene), m_device(device) {
    // Without a scene BuildMesh loads nothing, so both boxes stay reset and Update keeps the world
    // box empty.
    BoundingBox::Reset(m_world_box);
    BoundingBox::Reset(m_local_box);
    // shareCitizen is true only here, so only a freshly constructed citizen may take the scene's
    // shared hierarchy.
    BuildMesh(meshName, true);

    if (m_second_hierarchy && m_scene != nullptr) {
        // The second hierarchy is loaded under m_name, or under the mesh name when m_name is
        // empty, and its frame matrices are computed once with no parent.
        const AnimatedMeshRecord second =
            m_scene->Resources().LoadAnimatedMesh(m_name.empty() ? meshName : m_name);
        m_second_root = second.m_root;
        ::UpdateFrameMatrices(m_second_root, nullptr);
    }
    m_has_bump_map = m_bump_map != nullptr;
}

GraphicComponent::~GraphicComponent() {
    FreeMesh();
}

AnimationMapOperations* GraphicComponent::AnimationOperations() const {
    return m_scene != nullptr ? m_scene->Resources().AnimationOperations() : nullptr;
}

void GraphicComponent::BuildMesh(const std::string& meshName, bool shareCitizen) {
    if (m_scene == nullptr) {
        return;
    }
    RendererResources& resources = m_scene->Resources();
    const bool citizen = m_kind.Is(ObjectTypeId::kAIGroundCitizen);
    // A citizen built after the scene's first citizen mesh skips fetching its own animation map.
    const bool shared = citizen && shareCitizen && m_scene->CitizenMeshBuilt();
    if (m_animated && !shared) {
        m_animation_map = resources.GetAnimationMap(meshName);
        // A non-citizen with no animation map falls back to the static path; a citizen stays
        // animated even without one.
        if (m_animation_map == nullptr && !citizen) {
            m_animated = false;
        }
    }
    MeshBounds bounds;
    if (m_animated) {
        const AnimatedMeshRecord record = resources.LoadAnimatedMeshInstance(meshName);
        bounds = record;
        m_animation_controller = record.m_animation_controller;
        m_face_count = record.m_face_count;
        m_vertex_count = record.m_vertex_count;
        m_record_number = record.m_record_number;
        // Every citizen takes the record's root as is, and m_shares_hierarchy keeps FreeMesh from
        // destroying it. Only the first of them marks the scene and owns the citizen mesh.
        if (citizen && shareCitizen) {
            m_root = record.m_root;
            m_shares_hierarchy = true;
            if (!m_scene->CitizenMeshBuilt()) {
                m_scene->SetCitizenMeshBuilt(true);
                m_owns_citizen_mesh = true;
            }
        } else {
            // Other animated meshes pose a clone, because ApplyAnimationToFrames writes
            // m_transformation into the frames themselves.
            m_root = CloneFrameHierarchy(record.m_root);
        }
        // This must come before sizing m_bone_matrices, because it raises m_max_bones and sets
        // m_first_container.
        SetupBoneMatrixPointers(m_root);
        if (m_skinning_enabled) {
            m_bone_matrices.assign(m_max_bones, Float4x4{});
        }
        // Besides the skinned flag, this saves m_transformation into m_saved_transformation on the
        // frames it visits.
        DetectSkinnedContainers(m_root);
    } else {
        const StaticMeshRecord record = resources.LoadStaticMesh(meshName);
        bounds = record;
        m_mesh = record.m_mesh;
        m_materials = record.m_materials;
        m_textures = record.m_textures;
        m_subset_count = record.m_subset_count;
        m_record_number = record.m_record_number;
        m_face_count = m_mesh != nullptr ? m_mesh->FaceCount() : 0;
        m_vertex_count = m_mesh != nullptr ? m_mesh->VertexCount() : 0;
    }
    // Both copies of the minimum and maximum start equal; SetLocalBox later rewrites only
    // m_local_min and m_local_max.
    m_local_min = m_local_min2 = bounds.m_min;
    m_local_max = m_local_max2 = bounds.m_max;
    m_local_box = bounds.m_box;
    m_sphere_centre = bounds.m_sphere_centre;
    m_sphere_radius = bounds.m_sphere_radius;
    m_centre_offset = bounds.m_centre_offset;
    // DrawFrame places this between a frame's combined matrix and the world matrix. With an offset
    // of (0, 2, 0), the mesh moves 2 down before the world transform applies.
    m_centre_offset_matrix =
        Math::MatrixTranslation(-m_centre_offset.x, -m_centre_offset.y, -m_centre_offset.z);
}

// Gives the animation map back to the resources and destroys a hierarchy this component owns. It
// leaves m_mesh, m_materials and m_textures alone; LoadMesh clears those itself.
void GraphicComponent::FreeMesh() {
    m_bone_matrices.clear();
    if (m_animation_map != nullptr && m_scene != nullptr) {
        m_scene->Resources().ReleaseAnimationMap(m_animation_map);
    }
    m_animation_map = nullptr;
    // The citizens' shared hierarchy belongs to the cache.
    if (!m_shares_hierarchy) {
        AllocMeshHierarchy allocator;
        DestroyFrameHierarchy(m_root, allocator);
    }
    m_root = nullptr;
    m_shares_hierarchy = false;
    m_max_bones = 0;
    m_first_container = nullptr;
}

// shareCitizen is false here, so a reloaded citizen clones its own hierarchy instead of sharing
// one.
void GraphicComponent::LoadMesh(const std::string& meshName) {
    FreeMesh();
    m_mesh = nullptr;
    m_materials = nullptr;
    m_textures = nullptr;
    m_subset_count = 0;
    m_mesh_name = meshName;
    BuildMesh(meshName, false);
    // With an animation map, the new hierarchy is posed at once from the map's current poses.
    if (m_animated && m_animation_map != nullptr) {
        if (AnimationMapOperations* operations = AnimationOperations()) {
            operations->ApplyPoses(*m_animation_map);
        }
        UpdateSkinning(0.0f);
        ApplyAnimationToFrames(m_root);
    }
}

void GraphicComponent::Update(float) {
    if (owner == nullptr) {
        return;
    }
    // The time step is not used: everything is derived from the owner's orientation, scale and
    // position.
    const Float4x4 rotation = Math::MatrixRotationQuaternion(owner->orientation);
    // The graphics of one object (the robot's body and its cables) are updated on different
    // workers at once: only the object's first graphic writes the rotation they share.
    const auto graphics = owner->components.find(static_cast<u32>(ComponentType::Graphic));
    // The owner's world matrix is written when the owner lists no graphic components, or when this
    // is the first one listed.
    if (graphics == owner->components.end() || graphics->second.empty() ||
        graphics->second.front() == this) {
        owner->world = rotation;
    }
    const Float3 scale{owner->scale.x, owner->scale.y, owner->scale.z};
    const Float4x4 translation =
        Math::MatrixTranslation(owner->position.x, owner->position.y, owner->position.z);
    // The world matrix is scale · rotation · translation, and m_shadow_world differs only in its
    // scale.
    m_world = Compose(Scaling(scale), rotation, translation);
    Float3 shadowScale = scale;
    if (std::find(kTrimmedShadowTypes.begin(), kTrimmedShadowTypes.end(), m_kind.Id()) !=
        kTrimmedShadowTypes.end()) {
        shadowScale = {scale.x - kShadowTrim, scale.y - kShadowTrim, scale.z - kShadowTrim};
    }
    m_shadow_world = Compose(Scaling(shadowScale), rotation, translation);

    // A component without a mesh keeps an empty box rather than one of infinite corners.
    if (BoxIsEmpty(m_local_box)) {
        BoundingBox::Reset(m_world_box);
        return;
    }
    // The eight local corners are moved into the world and the world box is rebuilt from them; the
    // stride is sizeof(Float4) because the corners are held as Float4.
    Float4 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = Math::Vec3Transform(m_local_box.corners[i], m_world);
    }
    BoundingBox::FromPoints(m_world_box, corners, sizeof(Float4));
}

void GraphicComponent::Initialize() {
    // The kind is taken from the owner's name when it differs from the type given at construction,
    // so the flags below follow the owner.
    if (owner != nullptr && owner->name != m_object_type) {
        m_kind = ObjectKind(owner->name);
    }
    // A spawned object starts hidden at half scale.
    if (m_kind.In(TypeFamily::kSpawn)) {
        m_drawn = false;
        m_spawn_scale = 0.5f;
        m_spawned = true;
    }
    // These kinds are exclusive: a group is hidden, and the others each set one flag of their own.
    if (m_kind.Is(ObjectTypeId::kGroup)) {
        m_drawn = false;
    } else if (m_kind.Is(ObjectTypeId::kCardboardCityNoShadow)) {
        m_no_shadow_set = true;
    } else if (m_kind.Is(ObjectTypeId::kParkOutside)) {
        m_park = true;
    } else if (m_kind.Is(ObjectTypeId::kRobotHealth)) {
        m_lit = false;
    }
    AnimationMapOperations* const operations = AnimationOperations();
    if (m_animation_map == nullptr || operations == nullptr) {
        return;
    }
    GraphicsAnimationMap& map = *m_animation_map;
    // In level editor mode no track is started, but the poses below are still applied.
    if (m_scene == nullptr || !m_scene->LevelEditorMode()) {
        if (m_kind.Is(ObjectTypeId::kAIGroundTank) ||
            m_kind.Is(ObjectTypeId::kAIGroundTankObjective)) {
            operations->Play(map, "tred_rotation", true);
        } else if (m_kind.Is(ObjectTypeId::kAIFlyHelicopter)) {
            operations->Play(map, "Idle", true);
            operations->SpeedUpFirst(map);
        } else if (m_kind.Is(ObjectTypeId::kTiny)) {
            // Tracks 0, 1, 2 and 4 play, track 1 starts at time 0.75, and track 3 is not started
            // here.
            for (const u32 n : {0u, 1u, 2u, 4u}) {
                operations->PlayAt(map, n);
            }
            operations->SetTimeAt(map, 1, 0.75f);
            operations->PauseSecond(map);
        } else if (m_kind.In(TypeFamily::kBossMothership)) {
            operations->Play(map, "Idle", true);
        } else {
            operations->PlayAt(map, 0);
        }
    }
    // Update(0) runs first, so the world matrix and world box exist before the first pose.
    if (m_animated) {
        Update(0.0f);
        operations->ApplyPoses(map);
        UpdateSkinning(0.0f);
        ApplyAnimationToFrames(m_root);
    }
}

// Walks the siblings in a loop and the children by recursion. A frame takes the blended pose only
// when it has a name and Blend succeeds; any other frame keeps its transformation.
void GraphicComponent::ApplyAnimationToFrames(Frame* frame) {
    AnimationMapOperations* const operations = AnimationOperations();
    if (m_animation_map == nullptr || operations == nullptr) {
        return;
    }
    for (; frame != nullptr; frame = frame->m_sibling) {
        Float4x4 pose;
        if (!frame->m_name.empty() && operations->Blend(*m_animation_map, frame->m_name, pose)) {
            frame->m_transformation = pose;
        }
        ApplyAnimationToFrames(frame->m_first_child);
    }
}

// Each frame's combined matrix is its transformation · its parent's combined; the root uses its
// own transformation. Siblings share the parent pointer, while children get a pointer to this
// frame's combined matrix.
void GraphicComponent::UpdateFrameMatrices(Frame* frame, const Float4x4* parent) {
    if (frame == nullptr) {
        return;
    }
    frame->m_combined = parent != nullptr ? Math::MatrixMultiply(frame->m_transformation, *parent)
                                          : frame->m_transformation;
    UpdateFrameMatrices(frame->m_sibling, parent);
    UpdateFrameMatrices(frame->m_first_child, &frame->m_combined);
}

// The time step is unused; nothing happens unless skinning is enabled.
void GraphicComponent::UpdateSkinning(float) {
    if (m_skinning_enabled) {
        SkinHierarchy();
    }
}

// Does nothing until SetupBoneMatrixPointers has found a mesh container.
void GraphicComponent::SkinHierarchy() {
    if (m_root == nullptr || m_first_container == nullptr) {
        return;
    }
    UpdateFrameMatrices(m_root, nullptr);
    SkinFirstContainer(m_root);
}

// After this the giver holds no map and no ownership, so its FreeMesh releases nothing the heir
// now holds.
void GraphicComponent::HandCitizenRecordTo(GraphicComponent& heir) {
    heir.m_animation_map = m_animation_map;
    heir.m_owns_citizen_mesh = m_owns_citizen_mesh;
    m_animation_map = nullptr;
    m_owns_citizen_mesh = false;
}

// The second root's frame matrices are refreshed, then the first container is skinned.
void GraphicComponent::UpdateSecondarySkinning() {
    if (m_second_root == nullptr || !m_skinning_enabled || m_first_container == nullptr) {
        return;
    }
    UpdateFrameMatrices(m_second_root, nullptr);
    SkinFirstContainer(m_second_root);
}

// The frame argument is not read: the bones come through the container's pointers, which
// SetupBoneMatrixPointers set against frames of m_root.
void GraphicComponent::SkinFirstContainer(Frame*) {
    MeshContainer* const container = m_first_container;
    if (container->m_skin_info == nullptr || container->m_mesh == nullptr ||
        container->m_working_mesh == nullptr) {
        return;
    }
    const u32 bones = container->m_skin_info->BoneCount();
    // The shared array grows to the container's bone count and never shrinks.
    if (m_bone_matrices.size() < bones) {
        m_bone_matrices.resize(bones);
    }
    for (u32 i = 0; i < bones; ++i) {
        const Float4x4* const combined = container->m_bone_matrices[i];
        // Each skin matrix is bone offset · the bone frame's combined matrix. A bone whose frame
        // was not found uses its offset alone.
        m_bone_matrices[i] = combined != nullptr
                                 ? Math::MatrixMultiply(container->m_bone_offsets[i], *combined)
                                 : container->m_bone_offsets[i];
    }
    container->m_skin_info->UpdateSkinnedMesh(m_bone_matrices.data(), *container->m_mesh,
                                              *container->m_working_mesh);
}

// Visits this frame, then its siblings, then its children. m_first_container is the first
// container met in that order, whether it is skinned or not.
void GraphicComponent::SetupBoneMatrixPointers(Frame* frame) {
    if (frame == nullptr) {
        return;
    }
    for (MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
        if (m_first_container == nullptr) {
            m_first_container = c;
        }
        if (c->m_skin_info == nullptr || !m_skinning_enabled || c->m_mesh == nullptr) {
            continue;
        }
        // Each skinned container gets a fresh clone of its mesh to deform, and any earlier clone
        // is deleted first.
        delete c->m_working_mesh;
        c->m_working_mesh = c->m_mesh->Clone().release();
        const u32 bones = c->m_skin_info->BoneCount();
        m_max_bones = std::max(m_max_bones, bones);
        c->m_bone_offsets.resize(bones);
        c->m_bone_matrices.assign(bones, nullptr);
        for (u32 i = 0; i < bones; ++i) {
            c->m_bone_offsets[i] = c->m_skin_info->BoneOffset(i);
            // The pointer targets the frame's m_combined, so it stays valid only while m_root's
            // hierarchy lives, and it reads whatever UpdateFrameMatrices last wrote.
            if (Frame* const bone = FindFrame(m_root, c->m_skin_info->m_bones[i].frame)) {
                c->m_bone_matrices[i] = &bone->m_combined;
            }
        }
    }
    SetupBoneMatrixPointers(frame->m_sibling);
    SetupBoneMatrixPointers(frame->m_first_child);
}

void GraphicComponent::DetectSkinnedContainers(Frame* frame) {
    // Stops at the first skinned container, so m_saved_transformation is stored only on the frames
    // visited before it.
    for (; frame != nullptr && !m_has_skinned_containers; frame = frame->m_sibling) {
        frame->m_saved_transformation = frame->m_transformation;
        for (const MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
            if (c->m_skin_info != nullptr) {
                m_has_skinned_containers = true;
                return;
            }
        }
        DetectSkinnedContainers(frame->m_first_child);
    }
}

void GraphicComponent::DrawContainer(MeshContainer* container, const GraphicDrawPass& pass) {
    // A skinned container draws its deformed working mesh, and any other container draws its
    // source mesh.
    gfx::Mesh* const mesh =
        container->m_skin_info != nullptr ? container->m_working_mesh : container->m_mesh;
    if (mesh == nullptr || pass.m_effect == nullptr || pass.m_device == nullptr) {
        return;
    }
    for (u32 i = 0; i < container->m_material_count; ++i) {
        // A depth-only pass sets no material but still commits and draws every subset.
        if (!pass.m_depth_only) {
            SetSubsetMaterial(pass, container->m_materials[i],
                              container->m_textures != nullptr ? container->m_textures[i]
                                                               : nullptr);
        }
        pass.m_effect->CommitChanges();
        mesh->DrawSubset(*pass.m_device, i);
    }
}

void GraphicComponent::DrawFrame(Frame* frame, const GraphicDrawPass& pass) {
    if (pass.m_effect == nullptr) {
        return;
    }
    for (; frame != nullptr; frame = frame->m_sibling) {
        // For each frame, world = combined · centre offset · m_world, and the WVP matrix is that
        // world · the pass's view-projection.
        const Float4x4 world = Compose(frame->m_combined, m_centre_offset_matrix, m_world);
        pass.m_effect->SetMatrix("gWVP", Math::MatrixMultiply(world, pass.m_view_projection).m);
        pass.m_effect->SetMatrix("gWorld", world.m);
        if (pass.m_inverse_transpose) {
            // A world matrix that cannot be inverted falls back to the identity.
            const Float4x4 inverse = Math::MatrixInverse(world).value_or(Math::MatrixIdentity());
            pass.m_effect->SetMatrix("gWorldInverseTranspose", Math::MatrixTranspose(inverse).m);
        } else {
            // Commits only when no inverse transpose is set; otherwise DrawContainer's per-subset
            // commit carries all three matrices.
            pass.m_effect->CommitChanges();
        }
        for (MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
            if (c->m_visible) {
                DrawContainer(c, pass);
            }
        }
        DrawFrame(frame->m_first_child, pass);
    }
}

void GraphicComponent::DrawFrameShadow(Frame* frame, const GraphicDrawPass& pass) {
    if (pass.m_effect == nullptr || pass.m_device == nullptr) {
        return;
    }
    for (; frame != nullptr; frame = frame->m_sibling) {
        // The shadow pass uses the trimmed shadow world and sets no material. It draws every
        // container, visible or not.
        const Float4x4 world = Compose(frame->m_combined, m_centre_offset_matrix, m_shadow_world);
        pass.m_effect->SetMatrix("world", world.m);
        pass.m_effect->CommitChanges();
        for (MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
            gfx::Mesh* const mesh = c->m_skin_info != nullptr ? c->m_working_mesh : c->m_mesh;
            for (u32 i = 0; mesh != nullptr && i < c->m_material_count; ++i) {
                mesh->DrawSubset(*pass.m_device, i);
            }
        }
        DrawFrameShadow(frame->m_first_child, pass);
    }
}

// Follows only the chain that starts at m_first_container; it does not walk the frames, set
// matrices or check m_visible.
void GraphicComponent::DrawSubsets(const GraphicDrawPass& pass) {
    for (MeshContainer* c = m_first_container; c != nullptr; c = c->m_next) {
        DrawContainer(c, pass);
    }
}

void GraphicComponent::DrawSubsetsPlain(gfx::Device& device) {
    for (MeshContainer* c = m_first_container; c != nullptr; c = c->m_next) {
        gfx::Mesh* const mesh = c->m_skin_info != nullptr ? c->m_working_mesh : c->m_mesh;
        // Draws with whatever program is bound, and skips hidden containers.
        for (u32 i = 0; c->m_visible && mesh != nullptr && i < c->m_material_count; ++i) {
            mesh->DrawSubset(device, i);
        }
    }
}

void GraphicComponent::SetSubsetMaterial(const GraphicDrawPass& pass,
                                         const MeshMaterialRecord& material,
                                         gfx::Texture* texture) const {
    gfx::Texture* const shown = SubsetTexture(texture);
    // A subset without a shown texture takes its diffuse colour instead. The pass's override
    // texture replaces only a texture that is present.
    pass.m_effect->SetBool("useTexture", shown != nullptr);
    if (shown == nullptr) {
        pass.m_effect->SetFloatArray("gDiffuseMtrl", &material.m_diffuse.x, 4);
    } else {
        pass.m_effect->SetTexture(
            "gTex", pass.m_texture_override != nullptr ? pass.m_texture_override : shown);
    }
    if (pass.m_hdr_multiplier) {
        // A switched-off building's signs and lamps go dark with its windows.
        const float glow = m_windows_lit ? MaterialGlow(material) : 1.0f;
        pass.m_effect->SetFloat("hdr_multiplier", *pass.m_hdr_multiplier * glow);
    }
}

gfx::Texture* GraphicComponent::SubsetTexture(gfx::Texture* texture) const {
    // With the windows off and a scene present, the texture is swapped for the resources' unlit
    // version.
    if (m_windows_lit || m_scene == nullptr) {
        return texture;
    }
    return m_scene->Resources().UnlitTexture(texture);
}

void GraphicComponent::DrawMeshSubsets(const GraphicDrawPass& pass) {
    if (m_mesh == nullptr || pass.m_effect == nullptr || pass.m_device == nullptr) {
        return;
    }
    for (u32 i = 0; i < m_subset_count; ++i) {
        // The static mesh path; materials are set only when the record supplied them.
        if (!pass.m_depth_only && m_materials != nullptr) {
            SetSubsetMaterial(pass, m_materials[i],
                              m_textures != nullptr ? m_textures[i] : nullptr);
        }
        pass.m_effect->CommitChanges();
        m_mesh->DrawSubset(*pass.m_device, i);
    }
}

void GraphicComponent::ComputeCollisionShapeMatrices() {
    if (owner == nullptr) {
        return;
    }
    const Float4x4 rotation = Math::MatrixRotationQuaternion(owner->orientation);
    const Float3 position{owner->position.x, owner->position.y, owner->position.z};
    if (m_oriented_box_display) {
        // The oriented box spans the local bounds times the owner's scale, with each axis at least
        // 0.01. Bounds from (-1, 0, -1) to (1, 4, 1) at scale 1 give an extent of (2, 4, 2) and a
        // centre of (0, 2, 0), which is then rotated and moved to the position.
        const Float3 extent{(m_local_max.x - m_local_min.x) * owner->scale.x,
                            (m_local_max.y - m_local_min.y) * owner->scale.y,
                            (m_local_max.z - m_local_min.z) * owner->scale.z};
        const Float3 centre = Math::Vec3TransformCoord({(m_local_min.x + m_local_max.x) / 2,
                                                        (m_local_min.y + m_local_max.y) / 2,
                                                        (m_local_min.z + m_local_max.z) / 2},
                                                       rotation);
        m_oriented_box_matrix =
            Compose(Math::MatrixScaling(std::max(extent.x, 0.01f), std::max(extent.y, 0.01f),
                                        std::max(extent.z, 0.01f)),
                    rotation,
                    Math::MatrixTranslation(centre.x + position.x, centre.y + position.y,
                                            centre.z + position.z));
    }
    m_has_collision_box = owner->boundingBox != nullptr;
    if (owner->boundingBox != nullptr) {
        const Vector& half = owner->boundingBox->m_extents;
        // The collision box's half extents are doubled into full lengths for the scale.
        m_collision_box_matrix =
            Compose(Math::MatrixScaling(2 * half.x, 2 * half.y, 2 * half.z), rotation,
                    Math::MatrixTranslation(position.x, position.y, position.z));
    }
    m_has_collision_sphere = owner->boundingSphere != nullptr;
    if (owner->boundingSphere != nullptr) {
        const float r = owner->boundingSphere->m_radius;
        const Vector& offset = owner->boundingSphere->m_centre;
        // The sphere's centre offset is added to the position without being rotated.
        m_collision_sphere_matrix =
            Compose(Math::MatrixScaling(r, r, r), rotation,
                    Math::MatrixTranslation(position.x + offset.x, position.y + offset.y,
                                            position.z + offset.z));
    }
}

void GraphicComponent::SetGeneratedMesh(gfx::Mesh* mesh, const MeshMaterialRecord* materials,
                                        gfx::Texture* const* textures, u32 subsetCount) {
    m_mesh = mesh;
    m_materials = materials;
    m_textures = textures;
    m_subset_count = subsetCount;
    // A null mesh clears the pointers but leaves the counts and bounds from before; the centre
    // offset is never changed here.
    if (mesh == nullptr) {
        return;
    }
    m_face_count = mesh->FaceCount();
    m_vertex_count = mesh->VertexCount();
    MeshBounds bounds;
    MeasureMesh(*mesh, true, bounds);
    m_local_min = m_local_min2 = bounds.m_min;
    m_local_max = m_local_max2 = bounds.m_max;
    m_local_box = bounds.m_box;
    m_sphere_centre = bounds.m_sphere_centre;
    m_sphere_radius = bounds.m_sphere_radius;
}

void GraphicComponent::SetPieceMesh(const MeshContainer& container,
                                    const GraphicComponent& broken) {
    // The hierarchy is freed first. The piece then draws the container's static mesh with the
    // broken component's shading values, and it is never animated.
    FreeMesh();
    m_mesh = container.m_mesh;
    m_materials = container.m_materials;
    m_textures = container.m_textures;
    m_subset_count = container.m_material_count;
    m_face_count = m_mesh != nullptr ? m_mesh->FaceCount() : 0;
    m_vertex_count = m_mesh != nullptr ? m_mesh->VertexCount() : 0;
    if (m_mesh != nullptr) {
        MeshBounds bounds;
        MeasureMesh(*m_mesh, false, bounds);
        m_local_min = m_local_min2 = bounds.m_min;
        m_local_max = m_local_max2 = bounds.m_max;
        m_local_box = bounds.m_box;
        m_sphere_centre = bounds.m_sphere_centre;
        m_sphere_radius = bounds.m_sphere_radius;
    }
    // Drawn as it stands in its frame: no centre offset.
    m_centre_offset = {};
    m_centre_offset_matrix = Identity();
    m_hdr_multiplier = broken.m_hdr_multiplier;
    m_render_red = broken.m_render_red;
    m_definition_casts_shadow = broken.m_definition_casts_shadow;
    m_specular_power = broken.m_specular_power;
    m_record_number = broken.m_record_number;
    SetBumpMap(broken.m_bump_map);
    m_specular_map = broken.m_specular_map;
    m_animated = false;
    m_second_hierarchy = false;
    m_second_root = nullptr;
}

bool GraphicComponent::IsInAnyShadowSplit() const {
    // The configured split count is capped at kMaxShadowSplits: a setting of 6 with a cap of 4
    // checks only the first 4 splits.
    const u32 splits = std::min<u32>(g_render_settings.m_shadow_split_count, kMaxShadowSplits);
    for (u32 i = 0; i < splits; ++i) {
        if (m_visible_in_split[i]) {
            return true;
        }
    }
    return false;
}

void GraphicComponent::SetSurfaceMapsByName(const std::string& bump, const std::string& gloss) {
    if (m_scene == nullptr) {
        SetBumpMap(nullptr);
        m_specular_map = nullptr;
        return;
    }
    RendererResources& resources = m_scene->Resources();
    // With a bump map the gloss map rides in its alpha; the effect without bump mapping (no
    // bump map named, or none to be had) reads the gloss map itself.
    SetBumpMap(bump.empty() ? nullptr : resources.GetBumpWithGloss(bump, gloss));
    // A gloss map is loaded on its own only when no bump map was obtained and a gloss name is
    // given.
    m_specular_map = m_bump_map != nullptr || gloss.empty() ? nullptr : resources.GetTexture(gloss);
}

void GraphicComponent::SetBoundingBox(const BoxRecord& box) {
    // The world box is set equal to the local one until the next Update recomputes it.
    m_world_box = box;
    m_local_box = box;
    m_local_min = m_local_min2 = box.min;
    m_local_max = m_local_max2 = box.max;
}

void GraphicComponent::GetLocalBox(float out[6]) const {
    // Laid out as the minimum x, y, z, then the maximum x, y, z; SetLocalBox reads the same order.
    const float values[6] = {m_local_min.x, m_local_min.y, m_local_min.z,
                             m_local_max.x, m_local_max.y, m_local_max.z};
    std::memcpy(out, values, sizeof(values));
}

void GraphicComponent::SetLocalBox(const float values[6]) {
    m_local_min = {values[0], values[1], values[2]};
    m_local_max = {values[3], values[4], values[5]};
    // The culling passes read the box's corners: a widened box must widen them too.
    BoundingBox::ComputeCorners(m_local_box, m_local_min, m_local_max);
}
