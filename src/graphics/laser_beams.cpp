/*
 * Keeps the beams announced by graphics messages in a list and, on each Advance, lays every beam's
 * owner object over the shown part of its start-to-end segment. A timeline phase decides how much
 * is shown, then the object is scaled to that length, turned to the direction and centred on it,
 * and trail particle systems are emitted at a fixed interval. Create, Update and Delete only edit
 * the list that Advance reads.
 */
#include "graphics/laser_beams.h"

#include <algorithm>
#include <cmath>

#include "core/component.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "graphics/graphics_message_table.h"

namespace {

// The beam grows over the first 49 % of its time, spans start to end until 51 % and then
// shrinks from the start over the rest.
constexpr float kGrowEnd = 0.49f;
constexpr float kShrinkStart = 0.51f;
// The reciprocal of kGrowEnd. Both the growth and the shrink phase last 0.49 of the time, so t *
// kGrowRate and (t - kShrinkStart) * kGrowRate each run from 0 to 1 across their phase.
constexpr float kGrowRate = 2.0408163f;

auto FindBeam(std::list<LaserBeamInfo>& beams, const Component* beam) {
    return std::find_if(beams.begin(), beams.end(),
                        [beam](const LaserBeamInfo& b) { return b.m_beam == beam; });
}

// Rotation whose first axis is d; the world up serves as the second reference unless the
// beam is vertical, where −z does.
Quaternion BeamRotation(const Float3& d) {
    Float3 reference{0.0f, 1.0f, 0.0f};
    // If d were near parallel to the reference, their cross product would be near zero and
    // normalising it would give no usable axis.
    if (std::fabs(Math::Vec3Dot(d, reference)) > 0.9999f) {
        reference = {0.0f, 0.0f, -1.0f};
    }
    const Float3 z = Math::Vec3Normalize(Math::Vec3Cross(d, reference));
    const Float3 y = Math::Vec3Normalize(Math::Vec3Cross(z, d));
    const Float4x4 m = Matrix::FromRotation(d.x, d.y, d.z, y.x, y.y, y.z, z.x, z.y, z.z);
    return Math::QuaternionRotationMatrix(m);
}

} // namespace

void LaserBeams::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "lasers";
    // A message whose payload PayloadFor cannot find is dropped without effect.
    table.Add(MSG_GRAPHICS_LASER_BEAM_CREATION, kPart, [this](BaseMessage& message, u32) {
        if (const LaserBeamInfo* beam = PayloadFor<MSG_GRAPHICS_LASER_BEAM_CREATION>(message)) {
            Create(*beam);
        }
    });
    table.Add(MSG_GRAPHICS_LASER_BEAM_UPDATE, kPart, [this](BaseMessage& message, u32) {
        if (const LaserBeamInfo* beam = PayloadFor<MSG_GRAPHICS_LASER_BEAM_UPDATE>(message)) {
            Update(*beam);
        }
    });
    table.Add(MSG_GRAPHICS_LASER_BEAM_DELETION, kPart, [this](BaseMessage& message, u32) {
        if (const LaserBeamInfo* beam = PayloadFor<MSG_GRAPHICS_LASER_BEAM_DELETION>(message)) {
            Delete(*beam);
        }
    });
}

void LaserBeams::Create(const LaserBeamInfo& info) {
    // There is no duplicate check: a second creation for the same component adds another entry,
    // and Update and Delete only reach the first.
    m_beams.push_back(info);
}

void LaserBeams::Update(const LaserBeamInfo& info) {
    const auto found = FindBeam(m_beams, info.m_beam);
    if (found == m_beams.end()) {
        return;
    }
    found->m_start = info.m_start;
    found->m_end = info.m_end;
    found->m_elapsed = info.m_elapsed;
    found->m_duration = info.m_duration;
    found->m_width = info.m_width;
}

void LaserBeams::Delete(const LaserBeamInfo& info) {
    if (info.m_beam == nullptr) {
        m_beams.clear();
        return;
    }
    const auto found = FindBeam(m_beams, info.m_beam);
    if (found != m_beams.end()) {
        m_beams.erase(found);
    }
}

void LaserBeams::RemoveOwnedBy(const GameObject* owner) {
    m_beams.remove_if([owner](const LaserBeamInfo& b) {
        return b.m_beam != nullptr && b.m_beam->owner == owner;
    });
}

void LaserBeams::Advance(float dt, const Emit& emit) {
    for (LaserBeamInfo& beam : m_beams) {
        GameObject* object = beam.m_beam != nullptr ? beam.m_beam->owner : nullptr;
        const Vector v = beam.m_end - beam.m_start;
        const float length = v.Length();
        // A beam of no length has no direction: it stays where it is until it gets one.
        if (object == nullptr || !(length > 0.0f)) {
            continue;
        }
        const Vector d = v / length;
        object->SetPosition(beam.m_start);

        // Past its time or with no duration the beam is at its end, never beyond.
        float t = 1.0f;
        if (beam.m_duration > 0.0f && beam.m_elapsed < beam.m_duration) {
            t = beam.m_elapsed / beam.m_duration;
        }
        // The x scale is negative, and s = -length covers the whole segment; between kGrowEnd and
        // kShrinkStart it stays there. Past its time t is 1, so f is about 1 and s about 0: the
        // beam has shrunk away.
        float s = -length;
        if (t <= kGrowEnd) {
            s = t * kGrowRate * -length;
        } else if (t > kShrinkStart) {
            // Example with length 10 and t = 0.75: f = 0.24 * 2.0408 = 0.49, the object moves to
            // start + 4.9 and s = -5.1, so the beam covers 4.9 to 10.
            const float f = (t - kShrinkStart) * kGrowRate;
            object->SetPosition(object->position + d * (f * length));
            s = (1.0f - f) * -length;
        }

        beam.m_emission_time += dt;
        // One system is emitted per whole interval elapsed, so a long frame catches up: dt 0.12
        // from zero emits two and keeps 0.02. Time accrues even when emit is empty.
        while (beam.m_emission_time >= kEmissionInterval) {
            beam.m_emission_time -= kEmissionInterval;
            if (emit) {
                emit(kParticleSystem, object->position + d * (t * length));
            }
        }

        object->SetScale(Vector(s, beam.m_width, beam.m_width));
        object->SetOrientation(BeamRotation(Float3(d)));
        // Because s is negative, this moves the object forward by half the shown length, to its
        // midpoint: at t = 0.25 and length 10, s = -5.1 and the centre lands 2.55 past the start.
        object->SetPosition(object->position - d * (s * 0.5f));
    }
}
