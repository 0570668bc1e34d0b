#pragma once
// The renderable part of a game object: one mesh (static, or a frame hierarchy skinned on
// the CPU and posed by the object's animation map), the object's world matrices, its local
// and world boxes, its material values and the visibility bytes the culling passes write.
// The renderer updates it on its worker threads, culls it and draws it with the helpers
// below; skinning and drawing run on the render thread under the device mutex.
#include <optional>
#include <string>
#include <vector>

#include "content/object_types.h"
#include "core/bounds.h"
#include "core/component.h"
#include "core/math_types.h"
#include "core/memory_allocator.h"
#include "core/types.h"
#include "graphics/mesh_records.h"

namespace gfx {
class Device;
class Effect;
class Mesh;
class Texture;
} // namespace gfx

class AnimationMapOperations;
class GraphicsAnimationMap;
class RenderScene;
struct Frame;
struct MeshContainer;

// What a draw helper needs of the pass that calls it.
struct GraphicDrawPass {
    gfx::Effect* m_effect = nullptr;
    gfx::Device* m_device = nullptr;
    Float4x4 m_view_projection{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // Off for passes whose shaders never read "gWorldInverseTranspose".
    bool m_inverse_transpose = true;
    // Depth only: no material values are set.
    bool m_depth_only = false;
    // Drawn in place of the textures of textured subsets (a video on a screen).
    gfx::Texture* m_texture_override = nullptr;
    // The object's "hdr_multiplier", for passes whose effect takes one: each subset is drawn
    // at it times its material's glow (MaterialGlow), while the object's lights are on.
    std::optional<float> m_hdr_multiplier;
};

class GraphicComponent : public Component, public Allocator<GraphicComponent> {
  public:
    static constexpr u32 kMaxShadowSplits = 10;

    // castsShadow is the definition's cast-shadow flag; with secondHierarchy set the broken
    // mesh (name, or the mesh itself when name is empty) is loaded as a second hierarchy. The
    // meshes, textures and animation maps come from the scene's resources; scene may be null
    // (no mesh is loaded: a component of tests and tools).
    GraphicComponent(const std::string& objectType, RenderScene* scene, gfx::Device* device,
                     const std::string& meshName, bool castsShadow, float specularPower,
                     float hdrMultiplier, bool animated, bool secondHierarchy,
                     const std::string& name);
    ~GraphicComponent() override;
    GraphicComponent(const GraphicComponent&) = delete;
    GraphicComponent& operator=(const GraphicComponent&) = delete;

    // Matrices from the owner's transform and the world box from the local one.
    void Update(float dt) override;
    // Per-object-type settings and the first animations; once the owner is complete.
    void Initialize() override;
    // Poses the skin from the frames, while the component's skinning is enabled.
    virtual void UpdateSkinning(float dt);
    // The same whatever the skinning flag: the hierarchy all citizens share is skinned for
    // all of them, whichever citizen holds the record.
    void SkinHierarchy();
    // Hands the citizens' record (the shared hierarchy's animations) to another citizen that
    // shares the hierarchy, before this one goes.
    void HandCitizenRecordTo(GraphicComponent& heir);
    void UpdateSecondarySkinning();
    virtual void UpdateFrameMatrices(Frame* frame, const Float4x4* parent);
    // Turns the model into its still pose with its animations slowed almost to a stop; only
    // the bosses' graphics (and "Tiny"'s) have one.
    virtual void ResetAnimationPose() {}
    // Replaces the mesh of a live component (the definition was edited).
    void LoadMesh(const std::string& meshName);
    // Sets each named frame's transform from the animation map's blended pose.
    void ApplyAnimationToFrames(Frame* frame);

    // Draw helpers of the passes; each skips what has no mesh.
    void DrawFrame(Frame* frame, const GraphicDrawPass& pass);
    void DrawFrameShadow(Frame* frame, const GraphicDrawPass& pass);
    void DrawSubsets(const GraphicDrawPass& pass);
    void DrawSubsetsPlain(gfx::Device& device);
    // The static mesh's subsets with their material values.
    void DrawMeshSubsets(const GraphicDrawPass& pass);

    void ComputeCollisionShapeMatrices();
    // A mesh made at run time (breaking): re-centred on its box like a loaded one.
    void SetGeneratedMesh(gfx::Mesh* mesh, const MeshMaterialRecord* materials,
                          gfx::Texture* const* textures, u32 subsetCount);
    // A piece of a broken object: the container's mesh as it stands (shared with the pieces
    // hierarchy, never moved) and the broken component's material values.
    void SetPieceMesh(const MeshContainer& container, const GraphicComponent& broken);
    bool IsInAnyShadowSplit() const;
    // The definition's bump and gloss (specular) maps. The bump map is drawn with the gloss
    // map in its alpha: the bump-mapped effect reads both with one fetch; the gloss map on
    // its own is for the effect without bump mapping.
    void SetSurfaceMapsByName(const std::string& bump, const std::string& gloss);
    void SetBoundingBox(const BoxRecord& box);

    // The renderer's sort key: bump-mapped first, then by mesh record number.
    u32 SortKey() const { return (m_has_bump_map ? 1000000u : 0u) + m_record_number; }

    // Accessors.
    gfx::Mesh* GetMesh() const { return m_mesh; }
    const MeshMaterialRecord* GetMaterials() const { return m_materials; }
    gfx::Texture* const* GetTextures() const { return m_textures; }
    u32 GetSubsetCount() const { return m_subset_count; }
    u32 GetFaceCount() const { return m_face_count; }
    u32 GetVertexCount() const { return m_vertex_count; }
    u32 GetRecordNumber() const { return m_record_number; }
    gfx::Texture* GetBumpMap() const { return m_bump_map; }
    void SetBumpMap(gfx::Texture* texture) {
        m_bump_map = texture;
        m_has_bump_map = texture != nullptr;
    }
    bool HasBumpMap() const { return m_has_bump_map; }
    gfx::Texture* GetSpecularMap() const { return m_specular_map; }
    void SetSpecularMap(gfx::Texture* texture) { m_specular_map = texture; }
    // The definition's cast-shadow flag (m_cast_shadow is what the passes do now).
    bool DefinitionCastsShadow() const { return m_definition_casts_shadow; }
    void SetDefinitionCastsShadow(bool casts) { m_definition_casts_shadow = casts; }
    float GetSpecularPower() const { return m_specular_power; }
    void SetSpecularPower(float power) { m_specular_power = power; }
    float GetHdrMultiplier() const { return m_hdr_multiplier; }
    void SetHdrMultiplier(float multiplier) { m_hdr_multiplier = multiplier; }
    // Scales the object's brightness as it is drawn: the buildings darken it as they take
    // damage and brighten a burning gas station.
    float GetDamageShade() const { return m_damage_shade; }
    void SetDamageShade(float shade) { m_damage_shade = shade; }
    // The object's lights went out: its lit windows are drawn dark, and its glowing
    // materials without their glow, from now on.
    void SwitchOffWindows() { m_windows_lit = false; }
    bool WindowsLit() const { return m_windows_lit; }
    // The texture a subset is drawn with: with the windows dark, a lit-window texture's
    // twin.
    gfx::Texture* SubsetTexture(gfx::Texture* texture) const;
    // One subset's texture or diffuse colour and, where the pass sets it, its HDR multiplier.
    void SetSubsetMaterial(const GraphicDrawPass& pass, const MeshMaterialRecord& material,
                           gfx::Texture* texture) const;
    void GetLocalBox(float out[6]) const;
    void SetLocalBox(const float values[6]);
    const BoxRecord& GetWorldBox() const { return m_world_box; }
    const BoxRecord& GetLocalBoxRecord() const { return m_local_box; }
    const Float3& GetSphereCentre() const { return m_sphere_centre; }
    float GetSphereRadius() const { return m_sphere_radius; }
    const Float4x4* GetWorldMatrix() const { return &m_world; }
    const Float4x4& GetShadowWorldMatrix() const { return m_shadow_world; }
    const Float4x4& GetCentreOffsetMatrix() const { return m_centre_offset_matrix; }
    const Float3& GetCentreOffset() const { return m_centre_offset; }
    const Float4x4& GetCollisionBoxMatrix() const { return m_collision_box_matrix; }
    // The unit box made into the component's own box, turned with the owner (the editor's
    // oriented-box display); apart from the physics box of the collision display.
    const Float4x4& GetOrientedBoxMatrix() const { return m_oriented_box_matrix; }
    const Float4x4& GetCollisionSphereMatrix() const { return m_collision_sphere_matrix; }
    bool HasCollisionBox() const { return m_has_collision_box; }
    bool HasCollisionSphere() const { return m_has_collision_sphere; }
    bool GetCameraCulled() const { return m_camera_culled; }
    void SetCameraCulled(bool culled) { m_camera_culled = culled; }
    bool GetVisibleInSplit(u32 split) const {
        return split < kMaxShadowSplits && m_visible_in_split[split];
    }
    void SetVisibleInSplit(u32 split, bool visible) {
        if (split < kMaxShadowSplits) {
            m_visible_in_split[split] = visible;
        }
    }
    void SetSecondHierarchy(bool flag) { m_second_hierarchy = flag; }
    bool GetSecondHierarchy() const { return m_second_hierarchy; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetMeshName() const { return m_mesh_name; }
    const std::string& GetObjectType() const { return m_object_type; }
    // What the owner's type name tells, worked out when the component is made and again
    // when it is initialised on its owner.
    const ObjectKind& Kind() const { return m_kind; }
    bool IsAnimated() const { return m_animated; }
    void SetAnimated(bool animated) { m_animated = animated; }
    bool HasSkinnedContainers() const { return m_has_skinned_containers; }
    GraphicsAnimationMap* GetAnimationMap() const { return m_animation_map; }
    Frame* GetRootFrame() const { return m_root; }
    Frame* GetSecondRootFrame() const { return m_second_root; }
    MeshContainer* GetFirstContainer() const { return m_first_container; }
    u32 GetMaxBones() const { return m_max_bones; }
    // True for the citizen whose hierarchy is the cached one all citizens share.
    bool OwnsCitizenMesh() const { return m_owns_citizen_mesh; }

    // Set by the creator, the culling passes, the level editor and the game code.
    bool m_drawn = true;
    bool m_render_red = false;
    bool m_spawning = false;
    float m_spawn_scale = 1.0f;
    bool m_spawned = false;
    bool m_oriented_box_display = false;
    // Set by the level editor on what it selects or shows: the highlighted pass draws the
    // component over the scene, and each mark gives it the handles of one transform mode
    // (arrows, rings, scaling bars), the hovered one of them picked out.
    bool m_highlighted = false;
    bool m_editor_translate_mark = false;
    bool m_editor_rotate_mark = false;
    bool m_editor_scale_mark = false;
    // The handle under the editor's pointer (editor_handles numbering), or -1 for none.
    i32 m_editor_hovered_handle = -1;
    bool m_no_shadow_set = false;
    bool m_park = false;
    bool m_lit = true;
    bool m_skinning_enabled = true;
    // The culling and drawing state the renderer's passes keep here: whether the object
    // casts a shadow now (the definition's flag is its start), whether a transparent or
    // highlighted pass draws it instead of the main one, whether the main pass draws it
    // without shadows this frame, its opacity in the forward passes, and per frustum the
    // face test that last separated it.
    bool m_cast_shadow = true;
    bool m_excluded = false;
    bool m_unshadowed_draw = false;
    float m_alpha = 1.0f;
    FrustumFaceMemory m_frustum_memory;

  protected:
    // The renderer's animation operations; null without a scene.
    AnimationMapOperations* AnimationOperations() const;
    void BuildMesh(const std::string& meshName, bool shareCitizen);
    void FreeMesh();
    void SetupBoneMatrixPointers(Frame* frame);
    void DetectSkinnedContainers(Frame* frame);
    void SkinFirstContainer(Frame* root);
    void DrawContainer(MeshContainer* container, const GraphicDrawPass& pass);

    std::string m_object_type;
    ObjectKind m_kind;
    gfx::Mesh* m_mesh = nullptr;
    const MeshMaterialRecord* m_materials = nullptr;
    gfx::Texture* const* m_textures = nullptr;
    u32 m_subset_count = 0;
    u32 m_face_count = 0;
    u32 m_vertex_count = 0;
    u32 m_record_number = 0;
    gfx::Texture* m_bump_map = nullptr;
    gfx::Texture* m_specular_map = nullptr;
    bool m_has_bump_map = false;

    Float4x4 m_world = Identity();
    Float4x4 m_collision_box_matrix = Identity();
    Float4x4 m_collision_sphere_matrix = Identity();
    Float4x4 m_oriented_box_matrix = Identity();
    Float4x4 m_shadow_world = Identity();
    Float4x4 m_centre_offset_matrix = Identity();

    float m_specular_power = 0.0f;
    float m_hdr_multiplier = 1.0f;
    float m_damage_shade = 1.0f;
    bool m_windows_lit = true;
    bool m_definition_casts_shadow = false;
    std::string m_mesh_name;

    Float3 m_local_min{-1.0f, -1.0f, -1.0f};
    Float3 m_local_max{1.0f, 1.0f, 1.0f};
    Float3 m_local_min2{-1.0f, -1.0f, -1.0f};
    Float3 m_local_max2{1.0f, 1.0f, 1.0f};
    BoxRecord m_world_box;
    BoxRecord m_local_box;
    Float3 m_sphere_centre;
    float m_sphere_radius = 1.0f;
    bool m_has_collision_sphere = false;
    bool m_has_collision_box = false;
    bool m_visible_in_split[kMaxShadowSplits] = {};
    bool m_camera_culled = false;

    bool m_animated = false;
    bool m_has_skinned_containers = false;
    bool m_second_hierarchy = false;
    bool m_owns_citizen_mesh = false;
    // The hierarchy is the cached citizen one: never destroyed here.
    bool m_shares_hierarchy = false;
    std::string m_name;
    RenderScene* m_scene = nullptr;
    gfx::Device* m_device = nullptr;
    GraphicsAnimationMap* m_animation_map = nullptr;
    Frame* m_root = nullptr;
    void* m_animation_controller = nullptr;
    Frame* m_second_root = nullptr;
    std::vector<Float4x4> m_bone_matrices;
    MeshContainer* m_first_container = nullptr;
    u32 m_max_bones = 0;
    Float3 m_centre_offset;

  private:
    static constexpr Float4x4 Identity() {
        return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    }
};
