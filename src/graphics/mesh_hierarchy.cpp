/*
 * Builds, copies, searches and frees trees of frames and mesh containers read from a parsed .X
 * file, and skins their meshes on the CPU. Frames link to their first child and next sibling, and
 * a frame's containers form a singly linked list through m_next; every walk here follows these
 * links. LoadMeshHierarchy picks a root and fills it through AddChildren, which asks the allocator
 * for frames and containers. DestroyFrameHierarchy hands them back to the same allocator.
 * UpdateFrameMatrices fills the combined matrices from the local transforms, while
 * FrameBoundingSphere multiplies the transforms itself.
 */
#include "graphics/mesh_hierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/asset_paths.h"
#include "core/math_functions.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/x_file.h"

namespace {

Float3 Load3(const float* v) {
    return {v[0], v[1], v[2]};
}

void AddScaled(float* out, const Float3& v, float weight) {
    out[0] += v.x * weight;
    out[1] += v.y * weight;
    out[2] += v.z * weight;
}

void NormaliseInPlace(float* v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Vectors shorter than the threshold, such as an all-zero normal, are left as they are rather
    // than divided by near zero.
    if (length > 1e-12f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

// Appends frame at the end of a sibling chain that starts at head.
void AppendSibling(Frame*& head, Frame* frame) {
    // Walking a pointer to each link treats an empty list and a long one alike; new items go last,
    // keeping the file's order.
    Frame** slot = &head;
    while (*slot != nullptr) {
        slot = &(*slot)->m_sibling;
    }
    *slot = frame;
}

void AppendContainer(MeshContainer*& head, MeshContainer* container) {
    MeshContainer** slot = &head;
    while (*slot != nullptr) {
        slot = &(*slot)->m_next;
    }
    *slot = container;
}

// Adds the frames and meshes of `data` below frame; false when a mesh cannot be built.
bool AddChildren(const gfx::XFile& file, const gfx::XData& data, Frame* frame,
                 AllocMeshHierarchy& allocator, const TextureLookup& lookup, std::string* error) {
    for (const gfx::XData& child : data.children) {
        // Children the file cannot resolve are skipped without error.
        const gfx::XData* resolved = file.Resolve(child);
        if (resolved == nullptr) {
            continue;
        }
        if (resolved->type == "Mesh") {
            gfx::LoadedMesh mesh;
            // On failure the frames and containers added so far stay linked below frame, so the
            // caller's destroy of the root frees them.
            if (!gfx::BuildMesh(file, *resolved, mesh, error)) {
                return false;
            }
            AppendContainer(frame->m_mesh_container,
                            allocator.CreateMeshContainer(std::move(mesh), lookup));
        } else if (resolved->type == "Frame" && !child.IsReference()) {
            Frame* const sub = allocator.CreateFrame(resolved->name);
            // The child's local transform is written into its matrix before its own children are
            // read.
            gfx::FrameTransform(*resolved, sub->m_transformation.m);
            AppendSibling(frame->m_first_child, sub);
            if (!AddChildren(file, *resolved, sub, allocator, lookup, error)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

Float4x4 SkinInfo::BoneOffset(u32 bone) const {
    Float4x4 offset;
    // Copies the bone's offset array byte for byte into the matrix, so both must share one float
    // layout.
    std::memcpy(offset.m, m_bones[bone].offset, sizeof(offset.m));
    return offset;
}

void SkinInfo::UpdateSkinnedMesh(const Float4x4* boneMatrices, const gfx::Mesh& source,
                                 gfx::Mesh& destination) const {
    // Only vertices both meshes hold are touched; a bone index at or past this count is ignored
    // below.
    const u32 count = std::min(source.VertexCount(), destination.VertexCount());
    const gfx::ObjectVertex* in = source.Vertices();
    gfx::ObjectVertex* out = destination.LockVertices();
    // One flag per vertex records whether any bone has reached it yet.
    std::vector<u8> moved(count, 0);
    for (u32 b = 0; b < m_bones.size(); ++b) {
        const gfx::SkinBone& bone = m_bones[b];
        const Float4x4& matrix = boneMatrices[b];
        // Indices and weights are paired by position, up to the shorter of the two lists.
        for (std::size_t i = 0; i < bone.vertices.size() && i < bone.weights.size(); ++i) {
            const u32 v = bone.vertices[i];
            if (v >= count) {
                continue;
            }
            gfx::ObjectVertex& target = out[v];
            // The first influence clears the target, so weights accumulate from zero rather than
            // onto the previous contents.
            if (moved[v] == 0) {
                moved[v] = 1;
                std::memset(target.position, 0, sizeof(target.position));
                std::memset(target.normal, 0, sizeof(target.normal));
                std::memset(target.tangent, 0, sizeof(target.tangent));
                std::memset(target.binormal, 0, sizeof(target.binormal));
            }
            // Each influence adds its weighted transform: with 0.25 from bone A and 0.75 from bone
            // B, the position is 0.25 times A applied to it plus 0.75 times B applied to it.
            // Positions take translation, the direction vectors do not.
            const float w = bone.weights[i];
            AddScaled(target.position, Math::Vec3TransformCoord(Load3(in[v].position), matrix), w);
            AddScaled(target.normal, Math::Vec3TransformNormal(Load3(in[v].normal), matrix), w);
            AddScaled(target.tangent, Math::Vec3TransformNormal(Load3(in[v].tangent), matrix), w);
            AddScaled(target.binormal, Math::Vec3TransformNormal(Load3(in[v].binormal), matrix), w);
        }
    }
    for (u32 v = 0; v < count; ++v) {
        // A vertex no bone reached is copied whole from the source, uv included.
        if (moved[v] == 0) {
            out[v] = in[v];
            continue;
        }
        // A weighted blend of directions is generally shorter than unit length, so each is
        // normalised again; positions are not.
        NormaliseInPlace(out[v].normal);
        NormaliseInPlace(out[v].tangent);
        NormaliseInPlace(out[v].binormal);
        // Skinning leaves texture coordinates alone, so they come from the source.
        std::memcpy(out[v].uv, in[v].uv, sizeof(out[v].uv));
    }
    destination.UnlockVertices();
}

Frame* AllocMeshHierarchy::CreateFrame(const std::string& name) {
    Frame* const frame = new Frame;
    frame->m_name = name;
    return frame;
}

MeshContainer* AllocMeshHierarchy::CreateMeshContainer(gfx::LoadedMesh&& mesh,
                                                       const TextureLookup& lookup) {
    auto* const container = new MeshContainer;
    container->m_name = mesh.name;
    container->m_material_count = static_cast<u32>(mesh.materials.size());
    // Both arrays are sized by the material count and indexed together; the trailing ()
    // value-initialises the texture array, so every slot starts null.
    container->m_materials = new MeshMaterialRecord[container->m_material_count];
    container->m_textures = new gfx::Texture*[container->m_material_count]();
    for (u32 i = 0; i < container->m_material_count; ++i) {
        const gfx::MeshMaterial& material = mesh.materials[i];
        MeshMaterialRecord& record = container->m_materials[i];
        record.m_diffuse = {material.diffuse[0], material.diffuse[1], material.diffuse[2],
                            material.diffuse[3]};
        record.m_power = material.power;
        record.m_specular = Load3(material.specular);
        record.m_emissive = Load3(material.emissive);
        if (!material.textureFile.empty() && lookup) {
            container->m_textures[i] = lookup(asset_path::kArtFolder + material.textureFile);
        }
    }
    // The container takes the built mesh and deletes it later, unless it is a copy.
    container->m_mesh = mesh.mesh.release();
    if (!mesh.bones.empty()) {
        // Bones move into the skin info, offsets are copied out once, and bone matrix pointers
        // start null until they are pointed at the frames' combined matrices.
        container->m_skin_info = new SkinInfo{std::move(mesh.bones)};
        for (u32 b = 0; b < container->m_skin_info->BoneCount(); ++b) {
            container->m_bone_offsets.push_back(container->m_skin_info->BoneOffset(b));
        }
        container->m_bone_matrices.assign(container->m_skin_info->BoneCount(), nullptr);
    }
    return container;
}

void AllocMeshHierarchy::DestroyFrame(Frame* frame) {
    delete frame;
}

void AllocMeshHierarchy::DestroyMeshContainer(MeshContainer* container) {
    if (container == nullptr) {
        return;
    }
    // A copy shares mesh, materials, textures and skin with the original, so only the original
    // frees them; the working mesh is always freed.
    if (!container->m_is_copy) {
        delete container->m_mesh;
        delete[] container->m_materials;
        delete[] container->m_textures;
        delete container->m_skin_info;
    }
    delete container->m_working_mesh;
    delete container;
}

Frame* LoadMeshHierarchy(const gfx::XFile& file, AllocMeshHierarchy& allocator,
                         const TextureLookup& lookup, std::string* error) {
    const auto& objects = file.Objects();
    const auto isPart = [](const gfx::XData& data) {
        return data.type == "Frame" || data.type == "Mesh";
    };
    // Only top-level Frame and Mesh objects count; other top-level data is ignored.
    const auto parts = std::count_if(objects.begin(), objects.end(), isPart);
    if (parts == 0) {
        if (error != nullptr) {
            *error = "the file holds no frame and no mesh";
        }
        return nullptr;
    }
    // Exactly one top-level part that is a frame becomes the root itself, with its own name and
    // transform.
    if (parts == 1 && std::find_if(objects.begin(), objects.end(), isPart)->type == "Frame") {
        const gfx::XData& only = *std::find_if(objects.begin(), objects.end(), isPart);
        Frame* const root = allocator.CreateFrame(only.name);
        gfx::FrameTransform(only, root->m_transformation.m);
        if (!AddChildren(file, only, root, allocator, lookup, error)) {
            // A failed build frees the partial tree before returning null.
            DestroyFrameHierarchy(root, allocator);
            return nullptr;
        }
        return root;
    }
    // Several parts (or a lone mesh): an unnamed root holds them.
    Frame* const root = allocator.CreateFrame("");
    // A local holder lists copies of the top-level parts as children, so AddChildren can treat
    // them like a frame's contents.
    gfx::XData holder;
    for (const gfx::XData& data : objects) {
        if (isPart(data)) {
            holder.children.push_back(data);
        }
    }
    if (!AddChildren(file, holder, root, allocator, lookup, error)) {
        DestroyFrameHierarchy(root, allocator);
        return nullptr;
    }
    return root;
}

void DestroyFrameHierarchy(Frame* frame, AllocMeshHierarchy& allocator) {
    while (frame != nullptr) {
        // Containers are freed first, each next link read before its container goes.
        MeshContainer* container = frame->m_mesh_container;
        while (container != nullptr) {
            MeshContainer* const next = container->m_next;
            allocator.DestroyMeshContainer(container);
            container = next;
        }
        // Children recurse while siblings loop, so recursion depth follows tree depth; the sibling
        // link is read before the frame is freed.
        DestroyFrameHierarchy(frame->m_first_child, allocator);
        Frame* const sibling = frame->m_sibling;
        allocator.DestroyFrame(frame);
        frame = sibling;
    }
}

Frame* CloneFrameHierarchy(const Frame* frame) {
    if (frame == nullptr) {
        return nullptr;
    }
    auto* const copy = new Frame;
    copy->m_name = frame->m_name;
    // Local, combined and saved transforms are copied, so the copy starts in the same pose.
    copy->m_transformation = frame->m_transformation;
    copy->m_combined = frame->m_combined;
    copy->m_saved_transformation = frame->m_saved_transformation;
    copy->m_is_copy = true;
    MeshContainer** slot = &copy->m_mesh_container;
    for (const MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
        auto* const container = new MeshContainer;
        container->m_name = c->m_name;
        // Mesh, materials, textures and skin are shared pointers; no working mesh is copied, so
        // the copy's starts null.
        container->m_mesh = c->m_mesh;
        container->m_materials = c->m_materials;
        container->m_textures = c->m_textures;
        container->m_material_count = c->m_material_count;
        container->m_skin_info = c->m_skin_info;
        container->m_bone_offsets = c->m_bone_offsets;
        // Bone matrix pointers are reset to null at the original's length, since the original's
        // point into the original frames; the copy has to link its own.
        container->m_bone_matrices.assign(c->m_bone_matrices.size(), nullptr);
        container->m_visible = c->m_visible;
        container->m_is_copy = true;
        *slot = container;
        slot = &container->m_next;
    }
    // Siblings and children both recurse here, so depth grows with the number of siblings as well
    // as with tree depth.
    copy->m_sibling = CloneFrameHierarchy(frame->m_sibling);
    copy->m_first_child = CloneFrameHierarchy(frame->m_first_child);
    return copy;
}

Frame* FindFrame(Frame* root, const std::string& name) {
    // Pre-order search: a frame, then its subtree, then its next sibling; the first frame with the
    // name wins.
    for (Frame* frame = root; frame != nullptr; frame = frame->m_sibling) {
        if (frame->m_name == name) {
            return frame;
        }
        if (Frame* const found = FindFrame(frame->m_first_child, name)) {
            return found;
        }
    }
    return nullptr;
}

void UpdateFrameMatrices(Frame* frame, const Float4x4* parent) {
    for (; frame != nullptr; frame = frame->m_sibling) {
        // A null parent marks the top level, where combined is the local transform itself; all
        // siblings at one level share the same parent.
        frame->m_combined = parent != nullptr
                                ? Math::MatrixMultiply(frame->m_transformation, *parent)
                                : frame->m_transformation;
        UpdateFrameMatrices(frame->m_first_child, &frame->m_combined);
    }
}

namespace {

void CollectSpheres(const Frame* frame, const Float4x4& parent,
                    std::vector<std::pair<Float3, float>>& spheres) {
    for (; frame != nullptr; frame = frame->m_sibling) {
        // Products are formed here from the local transforms, so m_combined need not be current.
        const Float4x4 combined = Math::MatrixMultiply(frame->m_transformation, parent);
        for (const MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
            if (c->m_mesh == nullptr || c->m_mesh->VertexCount() == 0) {
                continue;
            }
            Float3 min;
            Float3 max;
            Math::ComputeBoundingBox(c->m_mesh->Vertices()[0].position, c->m_mesh->VertexCount(),
                                     gfx::Mesh::kVertexStride, min, max);
            const Float3 centre{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
            const Float3 half{(max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2};
            // The largest length among elements 0-2, 4-6 and 8-10 is the biggest axis scale, so a
            // non-uniform scale still encloses the box. Example: box (0,0,0)-(2,2,2) has
            // half-diagonal length about 1.73; with scale 2 the radius is about 3.46.
            const float scale =
                std::max({Math::Vec3Length({combined.m[0], combined.m[1], combined.m[2]}),
                          Math::Vec3Length({combined.m[4], combined.m[5], combined.m[6]}),
                          Math::Vec3Length({combined.m[8], combined.m[9], combined.m[10]})});
            // The box centre moves with the full transform, translation included.
            spheres.emplace_back(Math::Vec3TransformCoord(centre, combined),
                                 Math::Vec3Length(half) * scale);
        }
        CollectSpheres(frame->m_first_child, combined, spheres);
    }
}

} // namespace

void FrameBoundingSphere(Frame* root, Float3& centre, float& radius) {
    std::vector<std::pair<Float3, float>> spheres;
    CollectSpheres(root, Frame::kIdentity, spheres);
    // With no mesh that has vertices, the result is a zero centre and zero radius.
    centre = {};
    radius = 0.0f;
    if (spheres.empty()) {
        return;
    }
    for (const auto& [c, r] : spheres) {
        // The centre is the plain mean of the sphere centres, not weighted by radius.
        centre.x += c.x / static_cast<float>(spheres.size());
        centre.y += c.y / static_cast<float>(spheres.size());
        centre.z += c.z / static_cast<float>(spheres.size());
    }
    for (const auto& [c, r] : spheres) {
        const Float3 d{c.x - centre.x, c.y - centre.y, c.z - centre.z};
        // The radius reaches the far side of every sphere. Example: unit spheres at (0,0,0) and
        // (4,0,0) give centre (2,0,0) and radius 2 + 1 = 3.
        radius = std::max(radius, Math::Vec3Length(d) + r);
    }
}

MeshContainer* FirstMeshContainer(Frame* frame) {
    if (frame == nullptr) {
        return nullptr;
    }
    // Order: this frame's own list, then its siblings and their subtrees, and only after those its
    // children.
    if (frame->m_mesh_container != nullptr) {
        return frame->m_mesh_container;
    }
    if (MeshContainer* const inSiblings = FirstMeshContainer(frame->m_sibling)) {
        return inSiblings;
    }
    return FirstMeshContainer(frame->m_first_child);
}
