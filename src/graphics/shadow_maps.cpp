/*
 * Computes the sun's cascaded shadow splits and renders them into one shared atlas texture. A
 * frame calls ComputeSplits first, then CullSplits, which sets each component's visible-in-split
 * flags on the worker pool, then Render, which reads those flags to gather each split's casters,
 * fits a crop matrix to the split, and draws only the tiles whose contents changed.
 * BindSplitParameters then hands the planes, texture matrices and sun-space axes to a lighting
 * effect. m_splits, m_texture_matrices and m_sun_space carry over between frames, and so do the
 * per-tile caches m_rendered and m_drawn; a lost device clears the caches, so every tile is
 * redrawn afterwards.
 */
#include "graphics/shadow_maps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/worker_pool.h"
#include "graphics/effect_loader.h"
#include "graphics/graphic_component.h"
#include "graphics/light.h"
#include "graphics/render_state_cache.h"
#include "graphics/render_target_desc.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/render_states.h"
#include "platform/window/window.h"

namespace shadow {

// Each split point blends the uniform and the logarithmic distance at fraction t. For n=1, f=100,
// count=2, blend=0.5, splits[1] = 0.5*50.5 + 0.5*10 = 30.25. Entries past count stay 0.
std::array<float, kMaxSplits + 1> ComputeSplits(float nearDistance, float farDistance, u32 count,
                                                float blend) {
    std::array<float, kMaxSplits + 1> splits{};
    count = std::clamp<u32>(count, 1, kMaxSplits);
    const float n = nearDistance;
    const float f = farDistance;
    for (u32 i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        splits[i] = (1.0f - blend) * (n + (f - n) * t) + blend * n * std::pow(f / n, t);
    }
    // The ends are set exactly so rounding in pow cannot move them; the loop never reaches index
    // count.
    splits[0] = n;
    splits[count] = f;
    return splits;
}

// Only the field of view and the aspect are replaced, so the split boxes keep the camera's
// position and direction but do not follow the window's aspect.
FrustumBox BuildSplitBox(const RenderCamera& camera, float nearDistance, float farDistance) {
    RenderCamera split = camera;
    split.m_fov = kSplitHalfAngle * 2.0f;
    split.m_aspect = kSplitAspect;
    return split.BuildFrustumBox(nearDistance, farDistance);
}

// distanceSquared stays 0 for a component without an owner, so such a component always passes the
// fog-range test.
CasterState CasterStateOf(const GraphicComponent& c, const Float3& eye) {
    CasterState s;
    s.definitionCastsShadow = c.DefinitionCastsShadow();
    s.castShadow = c.m_cast_shadow != 0;
    s.excluded = c.m_excluded != 0;
    s.spawning = c.m_spawning != 0;
    s.park = c.m_park != 0;
    s.noShadowSet = c.m_no_shadow_set != 0;
    if (c.owner != nullptr) {
        const Vector& p = c.owner->position;
        const float dx = p.x - eye.x;
        const float dy = p.y - eye.y;
        const float dz = p.z - eye.z;
        s.distanceSquared = dx * dx + dy * dy + dz * dz;
    }
    return s;
}

// Definition, park, no-shadow-set and fog-range rejections hold even in the level editor. For
// example, fogRange 100 and distanceSquared 10001 give false whatever the other flags say.
bool MayCastIntoSplit(const CasterState& s, float fogRange, bool levelEditor) {
    if (!s.definitionCastsShadow || s.park || s.noShadowSet ||
        s.distanceSquared > fogRange * fogRange) {
        return false;
    }
    if (levelEditor && (s.spawning || s.excluded)) {
        return true;
    }
    return s.castShadow && !s.excluded && !s.spawning;
}

// Excluded is not checked on the castShadow path: a component reaching here has already passed
// MayCastIntoSplit.
bool DrawnIntoSplit(const CasterState& s, bool levelEditor) {
    return s.castShadow || (levelEditor && (s.spawning || s.excluded) && s.definitionCastsShadow);
}

// The corners are projected with a divide by w, and a w of 0 is treated as 1. Setting min.z to 0
// keeps casters nearer the sun than the split box inside the depth range. Example: min.x -0.2 and
// max.x 0.6 give sx 2.5 and offset -0.5, so -0.2 maps to -1 and 0.6 maps to 1.
std::optional<Float4x4> ComputeCropMatrix(const Float4x4& sunViewProjection, const BoxRecord& box) {
    Float3 points[8];
    for (u32 i = 0; i < 8; ++i) {
        const Float4 p = Math::Vec3Transform(box.corners[i], sunViewProjection);
        const float w = p.w != 0.0f ? p.w : 1.0f;
        points[i] = {p.x / w, p.y / w, p.z / w};
    }
    BoxRecord bounds;
    BoundingBox::FromPoints(bounds, points, sizeof(Float3));
    bounds.min.z = 0.0f;
    const float dx = bounds.max.x - bounds.min.x;
    const float dy = bounds.max.y - bounds.min.y;
    const float dz = bounds.max.z - bounds.min.z;
    // The negated comparisons also reject NaN extents.
    if (!(dx > 0.0f) || !(dy > 0.0f) || !(dz > 0.0f)) {
        return std::nullopt;
    }
    const float sx = 2.0f / dx;
    const float sy = 2.0f / dy;
    const float sz = 1.0f / dz;
    Float4x4 crop = Math::MatrixIdentity();
    crop(0, 0) = sx;
    crop(1, 1) = sy;
    crop(2, 2) = sz;
    crop(3, 0) = -0.5f * sx * (bounds.min.x + bounds.max.x);
    crop(3, 1) = -0.5f * sy * (bounds.min.y + bounds.max.y);
    crop(3, 2) = -sz * bounds.min.z;
    return crop;
}

// Row-vector layout, with the translation in row 3: x becomes 0.5x+0.5 and y becomes -0.5y+0.5.
// Clip (-1, 1) therefore lands at texture (0, 0), the top-left corner.
Float4x4 ScaleBiasMatrix() {
    Float4x4 m = Math::MatrixIdentity();
    m(0, 0) = 0.5f;
    m(1, 1) = -0.5f;
    m(3, 0) = 0.5f;
    m(3, 1) = 0.5f;
    return m;
}

// The matrices are compared bit for bit, so -0 against +0 counts as a change and only costs a
// redraw.
bool SameContents(const SplitContents& drawn, const SplitContents& wanted) {
    const auto same = [](const Float4x4& a, const Float4x4& b) {
        return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
    };
    if (!drawn.cacheable || !wanted.cacheable || drawn.casters.size() != wanted.casters.size() ||
        !same(drawn.viewProjection, wanted.viewProjection)) {
        return false;
    }
    for (std::size_t i = 0; i < drawn.casters.size(); ++i) {
        const SplitCaster& a = drawn.casters[i];
        const SplitCaster& b = wanted.casters[i];
        if (a.component != b.component || a.mesh != b.mesh || a.subsets != b.subsets ||
            !same(a.world, b.world)) {
            return false;
        }
    }
    return true;
}

// Partial pivoting picks the largest entry in each column, and a pivot below 1e-12 counts as
// singular. Only the diagonal and row 3 of the result are read: for a texture matrix built as
// sunSpace x crop x scale-bias, the quotient is crop x scale-bias, which has nothing else.
std::optional<SplitAxes> AxesInSunSpace(const Float4x4& sunSpace, const Float4x4& texture) {
    // Gauss-Jordan on [sunSpace | texture]: the right half becomes sunSpace^-1 x texture.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = sunSpace(r, c);
            a[r][c + 4] = texture(r, c);
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        if (std::fabs(a[pivot][c]) < 1e-12) {
            return std::nullopt;
        }
        // std::swap exchanges the two double[8] rows element by element.
        std::swap(a[c], a[pivot]);
        const double inverse = 1.0 / a[c][c];
        for (double& v : a[c]) {
            v *= inverse;
        }
        for (int r = 0; r < 4; ++r) {
            if (r != c && a[r][c] != 0.0) {
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k) {
                    a[r][k] -= f * a[c][k];
                }
            }
        }
    }
    SplitAxes axes;
    axes.scale = {static_cast<float>(a[0][4]), static_cast<float>(a[1][5]),
                  static_cast<float>(a[2][6]), 0.0f};
    axes.offset = {static_cast<float>(a[3][4]), static_cast<float>(a[3][5]),
                   static_cast<float>(a[3][6]), 0.0f};
    return axes;
}

// For side 1024 and count 3 the atlas is 2048 by 2048, since (3+1)/2 gives 2 rows; a count of 4
// gives the same size.
AtlasExtent AtlasSize(u32 side, u32 count) {
    return {side * 2, side * ((count + 1) / 2)};
}

// For split 3 and side 1024 the tile starts at (1024, 1024): column 1, row 1.
gfx::Viewport AtlasTile(u32 split, u32 side) {
    gfx::Viewport tile;
    tile.x = static_cast<i32>((split & 1) * side);
    tile.y = static_cast<i32>((split >> 1) * side);
    tile.width = static_cast<i32>(side);
    tile.height = static_cast<i32>(side);
    return tile;
}

} // namespace shadow

// The split count is clamped here to at least 2, while shadow::ComputeSplits itself would accept
// 1. The texture matrices start as identity until a split is drawn.
ShadowMaps::ShadowMaps(gfx::Device* device, float size, u32 count)
    : m_device(device), m_size(size), m_count(std::clamp<u32>(count, 2, shadow::kMaxSplits)) {
    for (Float4x4& m : m_texture_matrices) {
        m = Math::MatrixIdentity();
    }
}

ShadowMaps::~ShadowMaps() = default;

// The side is the float size rounded to the nearest integer. The atlas's starting viewport is tile
// 0, and RenderSplit moves it per split.
bool ShadowMaps::Create() {
    const u32 side = static_cast<u32>(std::lround(m_size));
    const shadow::AtlasExtent extent = shadow::AtlasSize(side, m_count);
    m_atlas = std::make_unique<RenderTargetDesc>(m_device, extent.width, extent.height, 0,
                                                 gfx::Format::R32F, 1, gfx::Format::D24S8,
                                                 shadow::AtlasTile(0, side), true);
    m_atlas->Create();
    m_effect = LoadRequiredEffect(m_device, shadow::kEffectFile);
    if (m_effect == nullptr) {
        return false;
    }
    m_effect->SetTechnique(shadow::kTechnique);
    return true;
}

// A lost device loses the tiles' pixels, so the rendered flags and the cached contents are
// dropped. The next Render then redraws every split that has casters, and Ready stays false until
// it has.
void ShadowMaps::OnLostDevice() {
    if (m_atlas != nullptr) {
        m_atlas->Release();
    }
    m_rendered.fill(false);
    m_drawn.fill({});
}

// The flags cleared in OnLostDevice stay cleared, so the recreated atlas is refilled by the next
// Render.
void ShadowMaps::OnResetDevice() {
    if (m_atlas != nullptr) {
        m_atlas->Create();
    }
}

void ShadowMaps::ComputeSplits(float nearDistance, float farDistance) {
    m_splits = shadow::ComputeSplits(nearDistance, farDistance, m_count);
}

// The split boxes are built once before the pool runs and are only read by the workers. Each
// worker writes the flags of its own index range only.
void ShadowMaps::CullSplits(const RenderCamera& camera, const Float3& sunDirection,
                            const std::vector<GraphicComponent*>& all, float fogRange,
                            bool levelEditor, WorkerPool& pool) {
    std::array<FrustumBox, shadow::kMaxSplits> boxes;
    for (u32 i = 0; i < m_count; ++i) {
        boxes[i] = shadow::BuildSplitBox(camera, m_splits[i], m_splits[i + 1]);
    }
    const Float3 eye = camera.m_eye;
    const Vector sweep(sunDirection.x, sunDirection.y, sunDirection.z);
    const u32 count = m_count;
    pool.Run(all.size(), [&](std::size_t begin, std::size_t end, u32) {
        for (std::size_t k = begin; k < end; ++k) {
            GraphicComponent& c = *all[k];
            const bool may =
                shadow::MayCastIntoSplit(shadow::CasterStateOf(c, eye), fogRange, levelEditor);
            // A component that may not cast still has every split's flag written as 0, so flags
            // from an earlier frame do not linger.
            for (u32 i = 0; i < count; ++i) {
                // Slot 0 of the face memory is the camera's; splits use the slots after it.
                const bool in = may && Math::BoxInFrustum(&boxes[i].m_corners[0].x, sweep, i + 1,
                                                          c.GetWorldBox(), c.m_frustum_memory);
                c.SetVisibleInSplit(i, in ? 1 : 0);
            }
        }
    });
}

// An index at or past m_count returns false and leaves every matrix unchanged; a successful call
// also replaces m_sun_space.
bool ShadowMaps::UpdateSplitMatrix(u32 split, const Light& sun, const BoxRecord& box) {
    const Float4x4 sunViewProjection = sun.m_shadow_view * sun.m_shadow_projection;
    const std::optional<Float4x4> crop = shadow::ComputeCropMatrix(sunViewProjection, box);
    if (!crop || split >= m_count) {
        return false;
    }
    m_texture_matrices[split] = sunViewProjection * *crop * shadow::ScaleBiasMatrix();
    m_sun_space = sunViewProjection;
    return true;
}

void ShadowMaps::Render(const Light& sun, const RenderCamera& camera,
                        const std::vector<GraphicComponent*>& all, bool levelEditor) {
    if (m_device == nullptr || m_effect == nullptr) {
        return;
    }
    // The casters draw with clockwise culling; the passes after them expect the cull mode
    // they had, so it goes back when the maps are done.
    const u32 cullMode = RenderStateCache::Get(*m_device, gfx::kRsCullMode);
    RenderStateCache::Set(*m_device, gfx::kRsCullMode, gfx::kCullCw);
    RenderStateCache::Set(*m_device, gfx::kRsStencilEnable, 1);
    const Float4x4 sunViewProjection = sun.m_shadow_view * sun.m_shadow_projection;
    m_sun_space = sunViewProjection;
    // m_casters and m_contents are reused buffers, cleared per split so that their storage
    // survives across splits and frames.
    m_drawn_last_frame = 0;
    for (u32 i = 0; i < m_count; ++i) {
        const FrustumBox box = shadow::BuildSplitBox(camera, m_splits[i], m_splits[i + 1]);
        m_casters.clear();
        for (GraphicComponent* c : all) {
            if (c->GetVisibleInSplit(i) != 0) {
                m_casters.push_back(c);
            }
        }
        // An empty or flat split keeps its previous tile, matrix and rendered flag.
        if (m_casters.empty()) {
            continue;
        }
        const std::optional<Float4x4> crop =
            shadow::ComputeCropMatrix(sunViewProjection, box.m_box);
        if (!crop) {
            continue;
        }
        const Float4x4 viewProjection = sunViewProjection * *crop;
        // Writing the matrix before the cache check is harmless: a kept tile needs a bit-identical
        // viewProjection, so its matrix comes out the same.
        m_texture_matrices[i] = viewProjection * shadow::ScaleBiasMatrix();
        // Drawing a split costs the software rasterizer its casters' vertices on one thread
        // and the tile's pixels: a tile that would come out the same is kept.
        DescribeSplit(viewProjection, m_casters, levelEditor, m_contents);
        // m_rendered guards against comparing with the default contents of a tile that was never
        // drawn.
        if (m_rendered[i] && shadow::SameContents(m_drawn[i], m_contents)) {
            continue;
        }
        RenderSplit(i, viewProjection, m_casters, levelEditor);
        m_rendered[i] = true;
        // The swap stores the new contents without a copy; the old vector in m_contents is cleared
        // by the next DescribeSplit.
        std::swap(m_drawn[i], m_contents);
        ++m_drawn_last_frame;
    }
    RenderStateCache::Set(*m_device, gfx::kRsStencilEnable, 0);
    RenderStateCache::Set(*m_device, gfx::kRsCullMode, cullMode);
}

// The eye is left at zero because DrawnIntoSplit ignores the distance. An animated caster's world
// matrix includes the centre offset, matching what RenderSplit sets for skinned containers.
void ShadowMaps::DescribeSplit(const Float4x4& viewProjection,
                               const std::vector<GraphicComponent*>& casters, bool levelEditor,
                               shadow::SplitContents& contents) const {
    contents.viewProjection = viewProjection;
    contents.cacheable = true;
    contents.casters.clear();
    const Float3 eye{};
    for (const GraphicComponent* c : casters) {
        if (!shadow::DrawnIntoSplit(shadow::CasterStateOf(*c, eye), levelEditor)) {
            continue;
        }
        if (c->IsAnimated()) {
            contents.cacheable = false;
        }
        contents.casters.push_back({c, c->GetMesh(), c->GetSubsetCount(),
                                    c->IsAnimated()
                                        ? c->GetCentreOffsetMatrix() * c->GetShadowWorldMatrix()
                                        : c->GetShadowWorldMatrix()});
    }
}

// There are three drawing paths. Static meshes draw each subset with their shadow world matrix,
// skinned containers draw with the centre offset applied, and anything else walks its frame
// hierarchy as a depth-only pass. When Begin fails nothing is drawn, but the back buffer is still
// restored.
void ShadowMaps::RenderSplit(u32 split, const Float4x4& viewProjection,
                             const std::vector<GraphicComponent*>& casters, bool levelEditor) {
    RenderTargetDesc& target = *m_atlas;
    // Only the split's own tile is cleared and drawn: a split skipped this frame keeps its
    // tile.
    target.SetViewport(shadow::AtlasTile(split, static_cast<u32>(std::lround(m_size))));
    BeginOffscreenTarget(*m_device, target);
    m_effect->SetMatrix("view_proj", viewProjection.m);
    u32 passes = 0;
    if (m_effect->Begin(&passes, 0)) {
        m_effect->BeginPass(0);
        const Float3 eye{};
        for (GraphicComponent* c : casters) {
            // A frame the game closes in draws no more objects.
            if (window::g_quit.load(std::memory_order_relaxed)) {
                break;
            }
            if (!shadow::DrawnIntoSplit(shadow::CasterStateOf(*c, eye), levelEditor)) {
                continue;
            }
            if (!c->IsAnimated()) {
                gfx::Mesh* mesh = c->GetMesh();
                if (mesh == nullptr) {
                    continue;
                }
                m_effect->SetMatrix("world", c->GetShadowWorldMatrix().m);
                m_effect->CommitChanges();
                for (u32 s = 0; s < c->GetSubsetCount(); ++s) {
                    mesh->DrawSubset(*m_device, s);
                }
            } else if (c->HasSkinnedContainers()) {
                const Float4x4 world = c->GetCentreOffsetMatrix() * c->GetShadowWorldMatrix();
                m_effect->SetMatrix("world", world.m);
                m_effect->CommitChanges();
                c->DrawSubsetsPlain(*m_device);
            } else {
                GraphicDrawPass pass;
                pass.m_effect = m_effect.get();
                pass.m_device = m_device;
                pass.m_depth_only = true;
                c->DrawFrameShadow(c->GetRootFrame(), pass);
            }
        }
        m_effect->EndPass();
        m_effect->End();
    }
    RestoreBackBuffer(*m_device, target);
}

// When a split's axes cannot be solved, its scale is zero and its offset puts every position at
// depth 2, beyond the 0 to 1 depth range a tile stores.
void ShadowMaps::BindSplitParameters(gfx::Effect& effect) const {
    effect.SetFloatArray("g_splitplane", SplitPlanes(), m_count);
    effect.SetMatrixArray("g_texturematrix", m_texture_matrices[0].m, m_count);
    // A split kept from an earlier frame was made in that frame's sun space: its axes are
    // taken against this one, where its matrix reads the same.
    std::array<Float4, shadow::kMaxSplits> scales{};
    std::array<Float4, shadow::kMaxSplits> offsets{};
    for (u32 i = 0; i < m_count; ++i) {
        const std::optional<shadow::SplitAxes> axes =
            shadow::AxesInSunSpace(m_sun_space, m_texture_matrices[i]);
        scales[i] = axes ? axes->scale : Float4{};
        offsets[i] = axes ? axes->offset : Float4{0.0f, 0.0f, 2.0f, 0.0f};
    }
    effect.SetMatrix("g_sun_space", m_sun_space.m);
    effect.SetVectorArray("g_split_scale", &scales[0].x, m_count);
    effect.SetVectorArray("g_split_offset", &offsets[0].x, m_count);
}

// Null before Create has made the atlas.
gfx::Texture* ShadowMaps::Atlas() const {
    return m_atlas != nullptr ? m_atlas->Texture() : nullptr;
}

// Stays false until every split has been drawn since Create or since the last device loss; a split
// that never has casters keeps it false.
bool ShadowMaps::Ready() const {
    if (Atlas() == nullptr) {
        return false;
    }
    for (u32 i = 0; i < m_count; ++i) {
        if (!m_rendered[i]) {
            return false;
        }
    }
    return true;
}
