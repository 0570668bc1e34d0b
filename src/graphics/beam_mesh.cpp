/*
 * Bends a mesh modelled along y by moving each rest vertex onto the Bézier curve of the control
 * points. The vertex's y picks the curve parameter, and its x and z become offsets along side and
 * normal axes taken from the difference curve. Initialize keeps a clone whose positions are the
 * rest shape, so repeated bends never compound. SetControlPoints records the points and raises the
 * changed flag. SetBulge does not raise it, so a new bulge shows only at the next rewrite, after a
 * moved point or MarkChanged. Update then recomputes every position and writes them into the
 * target's locked vertices.
 */
#include "graphics/beam_mesh.h"

#include <algorithm>
#include <cmath>

#include "graphics/graphic_component.h"
#include "platform/gfx/mesh.h"

namespace {

// A vector too short to have a direction stays as it is.
Vector Normalised(const Vector& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

bool Near(const Vector& a, const Vector& b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance;
}

} // namespace

BeamMesh::BeamMesh() : m_half_extent(0.0f, 0.0f, 0.0f) {}

BeamMesh::~BeamMesh() = default;

void BeamMesh::Initialize(gfx::Mesh* mesh, gfx::Device* device) {
    m_target = mesh;
    m_device = device;
    // The rest positions come from a clone and are copied once into m_positions. Later writes to
    // the target never feed back into the bend.
    m_rest = mesh != nullptr ? mesh->Clone() : nullptr;
    m_positions.clear();
    if (m_rest != nullptr) {
        for (u32 i = 0; i < m_rest->VertexCount(); ++i) {
            const float* p = m_rest->Vertices()[i].position;
            m_positions.emplace_back(p[0], p[1], p[2]);
        }
    }
}

void BeamMesh::Create(GraphicComponent* graphic, float boxScale) {
    if (graphic == nullptr) {
        Initialize(nullptr, nullptr);
        return;
    }
    float box[6];
    graphic->GetLocalBox(box);
    // Taken before the widening, so it measures the straight mesh: a maximum corner of (0.2, 3,
    // 0.2) gives a half length of 3 whatever boxScale is.
    const Vector halfExtent(box[3], box[4], box[5]);
    float widened[6];
    for (int i = 0; i < 6; ++i) {
        widened[i] = box[i] * boxScale;
    }
    graphic->SetLocalBox(widened);
    Initialize(graphic->GetMesh(), nullptr);
    SetExtent(halfExtent);
}

void BeamMesh::SetBulge(float amplitude, float centre, float spread) {
    m_amplitude = amplitude;
    m_centre = centre;
    m_spread = spread;
}

void BeamMesh::SetControlPoints(const std::vector<Vector>& points) {
    // The points count as unchanged when the counts are equal and every point is within
    // kPointTolerance on each axis. An owner that resends the same points each frame causes no
    // rewrite.
    bool same = points.size() == m_control_points.size();
    for (std::size_t i = 0; same && i < points.size(); ++i) {
        same = Near(points[i], m_control_points[i], kPointTolerance);
    }
    if (same) {
        return;
    }
    m_control_points = points;
    m_difference_points.clear();
    // n points give n-1 differences, the control points of the curve's direction. Fewer than two
    // points leave the list empty.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        m_difference_points.push_back(points[i + 1] - points[i]);
    }
    m_changed = true;
}

Vector BeamMesh::DifferenceCurve(float t) {
    // Keyed by the exact float t, so vertices with the same rest y share one entry until Update
    // clears the cache.
    if (const auto cached = m_difference_cache.find(t); cached != m_difference_cache.end()) {
        return cached->second;
    }
    const Vector direction = BezierPoint(m_difference_points, t);
    m_difference_cache.emplace(t, direction);
    return direction;
}

void BeamMesh::AxesAt(float t, Vector& side, Vector& normal) {
    const auto cachedSide = m_side_cache.find(t);
    if (cachedSide != m_side_cache.end()) {
        side = cachedSide->second;
        normal = m_normal_cache.at(t);
        return;
    }
    const Vector d = Normalised(DifferenceCurve(t));
    const Vector up(0.0f, 1.0f, 0.0f);
    // Along y the usual side axis vanishes: take it from -z instead.
    side = Near(d, up, kPointTolerance) ? Normalised(Vector(0.0f, 0.0f, -1.0f).Cross(d))
                                        : Normalised(up.Cross(d));
    // The normal is perpendicular to both the direction and the side, which completes the
    // cross-section's frame.
    normal = Normalised(d.Cross(side));
    m_side_cache.emplace(t, side);
    m_normal_cache.emplace(t, normal);
}

Vector BeamMesh::Deform(const Vector& rest) {
    const float half = m_half_extent.y;
    // A beam of no length has nothing to bend along.
    if (half == 0.0f) {
        return rest;
    }
    // Maps rest y from +half down to -half onto t from 0 to 1. With half 2: y 2 gives t 0, y 0
    // gives 0.5, and y -2 gives 1. Vertices beyond the extent clamp to the ends.
    const float t = std::clamp(1.0f - (rest.y + half) / (2.0f * half), 0.0f, 1.0f);
    Vector side;
    Vector normal;
    AxesAt(t, side, normal);
    // The cross-section scale is 0.5 plus a parabolic bulge. With amplitude 1, centre 0.5 and
    // spread 0.04, t 0.6 gives 0.5 + (1 - 0.01/0.04) = 1.25, and nothing is added beyond |t -
    // centre| = 0.2. Spread 0 turns the bulge off.
    float scale = 0.5f;
    if (m_spread != 0.0f) {
        const float offset = t - m_centre;
        scale += m_amplitude * std::max(0.0f, 1.0f - offset * offset / m_spread);
    }
    // The rest x and z are negated and scaled onto the side and normal axes about the curve point
    // at t.
    return EvaluateCurve(t) + side * (-rest.x * scale) + normal * (-rest.z * scale);
}

void BeamMesh::Update() {
    if (!m_changed) {
        return;
    }
    ClearCaches();
    m_difference_cache.clear();
    m_deformed.clear();
    for (const Vector& rest : m_positions) {
        m_deformed.push_back(Deform(rest));
    }
    if (m_target != nullptr) {
        gfx::ObjectVertex* vertices = m_target->LockVertices();
        // Only as many vertices as both the target and the rest copy hold are written.
        const std::size_t count = std::min<std::size_t>(m_target->VertexCount(), m_deformed.size());
        for (std::size_t i = 0; i < count; ++i) {
            vertices[i].position[0] = m_deformed[i].x;
            vertices[i].position[1] = m_deformed[i].y;
            vertices[i].position[2] = m_deformed[i].z;
        }
        m_target->UnlockVertices();
    }
    ++m_writes;
    m_changed = false;
}
