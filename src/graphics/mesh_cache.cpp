/*
 * Loads .X meshes from a file package into three name-keyed caches and hands out value records
 * that point into the cached data. Every load goes through Read, which fetches the package bytes
 * and parses them. It then builds either one merged mesh, or a frame hierarchy plus a merged copy.
 * The result is measured with MeasureMesh and stamped with the next value of one record counter
 * shared by all three caches. A cache hit returns the stored record unchanged, and Clear or the
 * destructor frees what the entries own.
 */
#include "graphics/mesh_cache.h"

#include <cmath>

#include "content/file_package.h"
#include "core/asset_paths.h"
#include "core/math_functions.h"
#include "graphics/start_error.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/x_file.h"
#include "platform/gfx/x_mesh.h"
#include "platform/system/log.h"

void MeasureMesh(gfx::Mesh& mesh, bool recentre, MeshBounds& bounds) {
    // An empty mesh leaves bounds untouched, so the caller's values stand; the Vertices()[0] reads
    // below need at least one vertex.
    if (mesh.VertexCount() == 0) {
        return;
    }
    Float3 min;
    Float3 max;
    // Scans positions starting at vertex 0, stepping by the vertex stride.
    Math::ComputeBoundingBox(mesh.Vertices()[0].position, mesh.VertexCount(),
                             gfx::Mesh::kVertexStride, min, max);
    const Float3 centre{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
    // Taken from the box before any move, so with recentre it is the shift applied to the
    // vertices. Example: box (0,0,0)-(2,4,0) gives offset (1,2,0), and after the shift the box is
    // (-1,-2,0)-(1,2,0).
    bounds.m_centre_offset = centre;
    if (recentre) {
        gfx::ObjectVertex* vertices = mesh.LockVertices();
        for (u32 i = 0; i < mesh.VertexCount(); ++i) {
            vertices[i].position[0] -= centre.x;
            vertices[i].position[1] -= centre.y;
            vertices[i].position[2] -= centre.z;
        }
        mesh.UnlockVertices();
        // Measured again after the shift so min and max describe the moved vertices, not the
        // original box.
        Math::ComputeBoundingBox(mesh.Vertices()[0].position, mesh.VertexCount(),
                                 gfx::Mesh::kVertexStride, min, max);
    }
    bounds.m_min = min;
    bounds.m_max = max;
    BoundingBox::ComputeCorners(bounds.m_box, min, max);
    bounds.m_sphere_centre = {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
    // The radius is half the box diagonal: for the box above, the length of (2,4,0) is about 4.47,
    // so the radius is about 2.24.
    bounds.m_sphere_radius = Math::Vec3Length({max.x - min.x, max.y - min.y, max.z - min.z}) / 2.0f;
}

bool ReadXFileFromPackage(const std::string& package, const std::string& name, gfx::XFile& file,
                          std::string* error) {
    // An unknown package and a missing file end in the same error text.
    FilePackage* const files = FilePackage::Get(package);
    u32 size = 0;
    const std::unique_ptr<u8[]> bytes =
        files != nullptr ? files->GetFile(FilePackage::SplitPath(name), size) : nullptr;
    if (bytes == nullptr) {
        if (error != nullptr) {
            *error = "not in the package";
        }
        return false;
    }
    // Parse is given exactly size bytes, so the data need not end in a terminator.
    return file.Parse(std::string_view(reinterpret_cast<const char*>(bytes.get()), size), error);
}

MeshCache::MeshCache(std::string package, TextureLookup textures)
    : m_package(std::move(package)), m_textures(std::move(textures)) {}

MeshCache::~MeshCache() {
    // Animated entries hold raw frame roots that the maps' own destructors would not free, so
    // Clear runs first.
    Clear();
}

void MeshCache::Clear() {
    // Static entries own their data through unique_ptr, so clearing frees them; animated roots
    // must go back through the allocator before their maps are cleared.
    m_static.clear();
    for (auto* cache : {&m_animated, &m_instances}) {
        for (auto& [name, entry] : *cache) {
            DestroyFrameHierarchy(entry.m_record.m_root, m_allocator);
        }
        cache->clear();
    }
}

bool MeshCache::Read(const std::string& name, gfx::XFile& file) {
    std::string error;
    if (!ReadXFileFromPackage(m_package, name, file, &error)) {
        // Only logs: unlike a failed build, a missing or unreadable file shows no start-up error.
        sys::LogLine("Failed to load " + name);
        sys::Log() << name << ": " << error;
        return false;
    }
    return true;
}

StaticMeshRecord MeshCache::LoadStaticMesh(const std::string& name) {
    // A hit returns the stored record, so one name keeps the same number and pointers until it is
    // unloaded or cleared.
    if (const auto found = m_static.find(name); found != m_static.end()) {
        return found->second->m_record;
    }
    gfx::XFile file;
    if (!Read(name, file)) {
        // Empty record: the counter has not advanced and nothing is cached, so a later call reads
        // the file again.
        return {};
    }
    gfx::LoadedMesh loaded;
    std::string error;
    if (!gfx::BuildFileMesh(file, loaded, &error)) {
        ShowGraphicsStartError(name + ": " + error);
        return {};
    }
    auto entry = std::make_unique<StaticEntry>();
    entry->m_mesh = std::move(loaded.mesh);
    for (const gfx::MeshMaterial& material : loaded.materials) {
        MeshMaterialRecord record;
        record.m_diffuse = {material.diffuse[0], material.diffuse[1], material.diffuse[2],
                            material.diffuse[3]};
        record.m_power = material.power;
        record.m_specular = {material.specular[0], material.specular[1], material.specular[2]};
        record.m_emissive = {material.emissive[0], material.emissive[1], material.emissive[2]};
        entry->m_materials.push_back(record);
        // Textures stay index-aligned with materials: a material with no texture file, or a cache
        // built without a lookup, gets a null slot.
        entry->m_textures.push_back(
            material.textureFile.empty() || !m_textures
                ? nullptr
                : m_textures(asset_path::kArtFolder + material.textureFile));
    }
    StaticMeshRecord& record = entry->m_record;
    // Static meshes are always re-centred, so their records carry the removed shift in
    // m_centre_offset.
    MeasureMesh(*entry->m_mesh, true, record);
    // The record points into the heap entry and its vectors, which are not changed after this, so
    // the pointers stay valid while the entry is cached.
    record.m_mesh = entry->m_mesh.get();
    record.m_materials = entry->m_materials.data();
    record.m_textures = entry->m_textures.data();
    record.m_subset_count = static_cast<u32>(entry->m_materials.size());
    // One counter serves static, animated and instance loads, so numbers are unique across all
    // three caches.
    record.m_record_number = m_next_record++;
    const StaticMeshRecord result = record;
    m_static.emplace(name, std::move(entry));
    return result;
}

AnimatedMeshRecord MeshCache::LoadAnimatedMesh(const std::string& name) {
    return LoadAnimated(m_animated, name, false);
}

AnimatedMeshRecord MeshCache::LoadAnimatedMeshInstance(const std::string& name) {
    return LoadAnimated(m_instances, name, true);
}

AnimatedMeshRecord MeshCache::LoadAnimated(AnimatedMap& cache, const std::string& name,
                                           bool recentre) {
    if (const auto found = cache.find(name); found != cache.end()) {
        return found->second.m_record;
    }
    gfx::XFile file;
    if (!Read(name, file)) {
        return {};
    }
    std::string error;
    gfx::LoadedMesh plain;
    // The hierarchy and a separately built merged mesh come from the same parsed file; the merged
    // one only supplies counts and the box, and is freed when this function returns.
    Frame* const root = LoadMeshHierarchy(file, m_allocator, m_textures, &error);
    if (root == nullptr || !gfx::BuildFileMesh(file, plain, &error)) {
        // DestroyFrameHierarchy accepts null, so this covers both failure points; error holds the
        // text of whichever step failed.
        DestroyFrameHierarchy(root, m_allocator);
        ShowGraphicsStartError(name + ": " + error);
        return {};
    }
    AnimatedMeshRecord record;
    record.m_root = root;
    record.m_face_count = plain.mesh->FaceCount();
    record.m_vertex_count = plain.mesh->VertexCount();
    // Recentring here moves only the merged copy's vertices; the hierarchy's meshes keep the
    // file's placement, and the box and centre offset describe the copy.
    MeasureMesh(*plain.mesh, recentre, record);
    // Fills each frame's combined matrix for users of the record; FrameBoundingSphere below forms
    // its own products from the local transforms.
    UpdateFrameMatrices(root, nullptr);
    // Replaces the sphere MeasureMesh set with one round the hierarchy as its transforms place it.
    FrameBoundingSphere(root, record.m_sphere_centre, record.m_sphere_radius);
    record.m_record_number = m_next_record++;
    cache.emplace(name, AnimatedEntry{record});
    return record;
}

void MeshCache::UnloadMesh(const std::string& name) {
    // Only the static cache is searched; erasing frees the entry's mesh, material and texture
    // arrays.
    m_static.erase(name);
}
