/*
 * Steers an AI unit toward the front of its waypoint list each frame. It turns the unit about the
 * world up axis and moves it through its physics body. AvoidBuildings rebuilds m_avoid from two
 * sources: neighbours that share a separation bit, and the nearest building hit by three parallel
 * rays cast ahead. Steer blends m_avoid with the seek direction using the unit's gains, in a way
 * chosen by movement kind. Tanks and helicopters seek only horizontally, while missiles seek in
 * 3D. Reaching the front waypoint within the unit's range sends a seek-arrival message and clears
 * or keeps the list.
 */
#include "ai/ai_movement.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/unit_services.h"
#include "content/object_types.h"
#include "core/bounds.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"

namespace {

// Radius within which other units push this one; it is also added to a building's bounding radius
// when choosing buildings to ray-test.
constexpr float kSeparation = 70.0f;

// The nearest hit of a ray against a sphere: its single root, or the smaller of two.
bool RayHit(const Vector& origin, const Vector& centre, const Vector& direction, float radius,
            float& distance) {
    // Reused: this runs three times per building near every moving unit every frame.
    thread_local std::vector<float> hits;
    hits.clear();
    const int count = Math::RaySphereIntersect(origin, centre, direction, radius, &hits);
    // No root means the ray misses, and distance is left as the caller set it.
    if (count == 0 || hits.empty()) {
        return false;
    }
    distance = *std::min_element(hits.begin(), hits.end());
    return true;
}

} // namespace

void AI_Movement::AvoidBuildings(AIViewProcess& process) {
    // Reset on every call, so avoidance never builds up over frames; it stays zero when the unit
    // has no object.
    m_avoid = Vector();
    GameObject* const self = m_owner->owner;
    if (self == nullptr) {
        return;
    }
    const Vector p = self->position;
    const u8 separation = m_owner->m_separation_class;
    for (AIViewComponent* unit : process.m_units) {
        // Units push only when their separation masks share a bit: ground (1) and flyer (2) give 1
        // & 2 = 0, so they never push each other.
        if ((unit->m_separation_class & separation) == 0 || unit == m_owner ||
            unit->owner == nullptr) {
            continue;
        }
        const Vector& q = unit->owner->position;
        const float d2 =
            (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
        // d2 > 0 skips a unit at exactly the same spot, which would divide by zero below.
        if (d2 < kSeparation * kSeparation && d2 > 0.0f) {
            const Vector e = p - q;
            const float d = e.Length();
            // Unit vector away from the neighbour, scaled by kSeparation / d, so nearer units push
            // harder: d = 35 gives length 2, d = 14 gives 5.
            m_avoid += (e / d) * (kSeparation / d);
        }
    }

    if (process.m_buildings != nullptr) {
        thread_local std::vector<GameObject*> buildings;
        buildings.clear();
        process.m_buildings->Collect(p, kSeparation, buildings);
        // Units face along the negated GetDirection, so this is where the unit is heading.
        const Vector forward = -Quaternion::GetDirection(self->orientation);
        // Horizontal perpendicular to forward, used to spread the ray starts sideways.
        const Vector side = forward.Cross(Vector(0.0f, 1.0f, 0.0f));
        float best = FLT_MAX;
        bool found = false;
        Vector bestE;
        for (GameObject* building : buildings) {
            if (building == nullptr || building->boundingBox == nullptr) {
                continue;
            }
            const Vector& half = building->boundingBox->m_extents;
            Vector q = building->position;
            // Buildings whose vertical extent does not contain the unit's height are ignored.
            if (p.y < q.y - half.y || p.y > q.y + half.y) {
                continue;
            }
            // The centre is moved to the unit's height, so the sphere test below acts as a
            // horizontal circle test.
            q.y = p.y;
            const Vector e = p - q;
            // Horizontal half-diagonal of the box, used as a bounding circle: half extents 30 and
            // 40 give r = 50, so the building counts within 120.
            const float r = std::sqrt(half.x * half.x + half.z * half.z);
            if (!(e.LengthSquared() < (r + kSeparation) * (r + kSeparation))) {
                continue;
            }
            // Rays from the left edge, the centre and the right edge, r apart, so a building
            // grazing the unit's flank is also caught.
            const Vector starts[3] = {p - side * r, p, p + side * r};
            for (const Vector& start : starts) {
                float distance = 0.0f;
                // Keeps the nearest hit over all buildings and rays; bestE is the offset from that
                // building's centre to the unit.
                if (RayHit(start, q, forward, r, distance) && distance < best) {
                    best = distance;
                    bestE = e;
                    found = true;
                }
            }
        }
        if (found) {
            const float length = bestE.Length();
            if (length > 0.0f) {
                // (e × f) × e = f|e|² − e(e·f), so dividing by |e| gives the part of forward
                // tangent to the building, scaled by |e|. For e = (10,0,0) and f = (−0.6,0,0.8)
                // this is (0,0,8), which slides the unit along the wall.
                m_avoid += bestE.Cross(forward).Cross(bestE) / length;
            }
        }
    }
    // Avoidance is never vertical, even for missiles, which seek in 3D.
    m_avoid.y = 0.0f;
}

void AI_Movement::Steer(float dt, Kind kind) {
    AIViewComponent& unit = *m_owner;
    GameObject* const self = unit.owner;
    if (unit.m_waypoints.empty() || self == nullptr) {
        return;
    }
    const Vector& w = unit.m_waypoints.front();
    const Vector& p = self->position;
    // Only missiles count height difference, both for arrival and for steering.
    Vector d = kind == Kind::Missile ? w - p : Vector(w.x - p.x, 0.0f, w.z - p.z);

    // Arrival is tested on squared distance and only when notification is on; otherwise the unit
    // keeps steering at the point.
    if (unit.m_arrivalNotify && d.LengthSquared() < unit.m_range * unit.m_range) {
        if (unit.router != nullptr) {
            MessageOf<MSG_SEEK_ARRIVAL> arrived;
            // The message needs a router, but the waypoint handling below runs either way.
            unit.SendMessage(&arrived, self->id);
        }
        // A looping track keeps its points; the arrival handling cycles them.
        const bool keep = kind == Kind::Tank && (unit.Is(ObjectTypeId::kAIGroundCarGame) ||
                                                 unit.Is(ObjectTypeId::kAIGroundCitizenCardboard));
        // With the list cleared, each later Steer returns at the guard above until new waypoints
        // are added.
        if (!keep) {
            unit.m_waypoints.clear();
        }
        return;
    }

    // m_reverse == 1 drives backward, and the avoidance and heading terms below are skipped while
    // reversing.
    const float s = unit.m_reverse == 1 ? -1.0f : 1.0f;
    AIViewProcess* const process = unit.Process();
    switch (kind) {
    case Kind::Tank:
        // Car-game units never avoid, and the raw seek is used as is; its length does not matter,
        // since d is normalized below.
        if (!unit.Is(ObjectTypeId::kAIGroundCarGame) && s > 0.0f) {
            if (process != nullptr) {
                AvoidBuildings(*process);
            }
            d = d * unit.m_seekGain + m_avoid * unit.m_avoidGain;
            d.y = 0.0f;
        }
        break;
    case Kind::Helicopter:
        if (s > 0.0f) {
            if (process != nullptr) {
                AvoidBuildings(*process);
            }
            d = d * unit.m_seekGain + m_avoid * unit.m_avoidGain;
        }
        break;
    case Kind::Missile: {
        // Missiles do not call AvoidBuildings here, so they blend in m_avoid as it already stands.
        const Vector h = s > 0.0f ? m_heading : Vector();
        d = d * unit.m_seekGain + h * unit.m_headingGain + m_avoid * unit.m_avoidGain;
        break;
    }
    }
    d.Normalize();

    const Vector forward = -Quaternion::GetDirection(self->orientation);
    const float c = forward.Dot(d);
    // t is the facing cosine clamped to [m_aimCosine, 1]. With m_aimCosine = 0.707 and a target
    // 90° off (c = 0), t = 0.707, the turn argument is 0.293 × step, and the unit still advances
    // 0.707 × step.
    const float t = std::clamp(c, unit.m_aimCosine, 1.0f);
    const float step = unit.m_speed * dt;
    // The sign of the turn follows which side of the unit the desired direction lies on.
    const float k = Quaternion::GetRight(self->orientation).Dot(d) >= 0.0f ? 1.0f : -1.0f;
    Quaternion q = self->orientation;
    // Turning only about world up leaves pitch and roll unchanged; the turn rate grows with speed.
    Quaternion::Integrate(q, Vector(0.0f, 1.0f, 0.0f), k * (1.0f - t) * step);
    self->SetOrientation(q);
    self->orientationChanged = true;

    if (kind == Kind::Helicopter) {
        // Helicopters move straight along the steering direction at full step, whatever their
        // facing. Other kinds move along their new facing, slowed by t while turning.
        self->MovePhysics(d * s * step);
    } else {
        const Vector ahead = -Quaternion::GetDirection(q);
        self->MovePhysics(ahead * s * t * step);
    }
}
