// The particle simulation: emission, ageing and the corners of every particle's quad.
#include <algorithm>
#include <cmath>

#include "core/game_object.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/render_settings.h"
#include "platform/system/crt_rand.h"

namespace {

constexpr f32 kGravity = 9.8f;
constexpr f32 kTwoPi = 6.28318530718f;
const ParticleCamera kDefaultCamera;

// The value of crt::Rand() is scaled by 1/32767 and used to lerp between low and high. With low 2,
// high 4 and a draw of 16383, the result is about 3.0.
f32 Draw(f32 low, f32 high) {
    const f32 r = static_cast<f32>(crt::Rand()) * (1.0f / 32767.0f);
    return low + r * (high - low);
}

void Draw3(const f32* low, const f32* high, f32* out) {
    for (int i = 0; i < 3; ++i) {
        out[i] = Draw(low[i], high[i]);
    }
}

void Draw4(const f32* low, const f32* high, f32* out) {
    for (int i = 0; i < 4; ++i) {
        out[i] = Draw(low[i], high[i]);
    }
}

// A point on a sphere: (radius, azimuth fraction, polar parameter) each drawn in its range.
void Spherical(const f32* low, const f32* high, f32* out) {
    const f32 radius = Draw(low[0], high[0]);
    const f32 azimuth = Draw(low[1], high[1]) * kTwoPi;
    // The polar angle is acos(1 - 2u). A draw of 0 points along +y, 0.5 lies on the equator, and 1
    // points along -y. y is the polar axis, and the azimuth is a fraction of a turn.
    const f32 polar = std::acos(std::clamp(1.0f - 2.0f * Draw(low[2], high[2]), -1.0f, 1.0f));
    out[0] = radius * std::sin(polar) * std::cos(azimuth);
    out[1] = radius * std::cos(polar);
    out[2] = radius * std::sin(polar) * std::sin(azimuth);
}

Vector Rotate(const Quaternion& q, const Vector& v) {
    // v + 2 w (q x v) + 2 q x (q x v)
    const f32 cx = q.y * v.z - q.z * v.y;
    const f32 cy = q.z * v.x - q.x * v.z;
    const f32 cz = q.x * v.y - q.y * v.x;
    const f32 dx = q.y * cz - q.z * cy;
    const f32 dy = q.z * cx - q.x * cz;
    const f32 dz = q.x * cy - q.y * cx;
    return Vector(v.x + 2.0f * (q.w * cx + dx), v.y + 2.0f * (q.w * cy + dy),
                  v.z + 2.0f * (q.w * cz + dz));
}

// Packs RGBA in 0 to 1 as 0xAARRGGBB, clamped and rounded. (1, 0.5, 0, 1) gives 0xFFFF8000, since
// 0.5 * 255 = 127.5 rounds to 0x80.
u32 Pack(const f32* rgba) {
    const auto channel = [](f32 c) {
        return static_cast<u32>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
    };
    return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 |
           channel(rgba[2]);
}

void Normalise(f32* v) {
    const f32 length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of near-zero length is left as it is rather than divided.
    if (length > 1e-6f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

void Cross(const f32* a, const f32* b, f32* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

} // namespace

void ParticleSystemCPU::Simulate(float dt) {
    // m_system_life is in milliseconds and the age in seconds, and -1 means no limit. Once
    // finished, the emitter stops moving and emitting, but its live particles keep ageing.
    if (m_settings.m_system_life != -1.0f && m_settings.m_system_life < m_age * 1000.0f) {
        m_finished = true;
    }
    if (!m_finished) {
        m_previous_position = m_position;
        if (owner == nullptr) {
            // Gravity builds up in the emitter's acceleration frame after frame, scaled by the
            // previous frame's dt squared and the emitter mass.
            m_emitter_acceleration.y -=
                m_last_dt * m_last_dt * m_settings.m_emitter_mass * kGravity;
            m_emitter_velocity += m_emitter_acceleration * dt;
            m_position += m_emitter_velocity * dt;
        } else {
            const Vector offset(m_settings.m_offset_position[0], m_settings.m_offset_position[1],
                                m_settings.m_offset_position[2]);
            // An attached system follows its owner, with the offset turned by the owner's
            // orientation.
            m_position = owner->position + Rotate(owner->orientation, offset);
        }
        // On the first frame, the previous position is made equal to the current one, so spawn
        // interpolation does not start from an old position.
        if (m_age < 1e-5f) {
            m_previous_position = m_position;
        }
    }

    // m_emit_rate is emissions per second. A rate of zero or less gives an interval so large that
    // nothing is emitted.
    const f32 interval = m_settings.m_emit_rate > 0.0f ? 1.0f / m_settings.m_emit_rate : 1e30f;
    m_accumulator += dt;
    f32 local = m_accumulator;
    const f32 atStart = m_accumulator;
    m_live_count = 0;
    bool anyVisible = false;
    // Slot i owns vertices i * 6 to i * 6 + 5, and every slot's vertices are rewritten each frame.
    for (std::size_t i = m_particles.size(); i-- > 0;) {
        Particle& particle = m_particles[i];
        ParticleVertex* corners = m_vertices.data() + i * 6;
        // A live slot is updated. While its birth delay runs, its quad is zeroed.
        if (particle.age <= particle.life) {
            if (UpdateParticle(particle, dt)) {
                ++m_live_count;
                WriteVertices(particle, corners);
                anyVisible = anyVisible || particle.colour[3] >= 1e-5f;
            } else {
                std::fill(corners, corners + 6, ParticleVertex{});
            }
            continue;
        }
        // A dead slot is refilled only while enough time has built up and the system is still
        // emitting. Otherwise its quad is zeroed.
        if (local < interval || m_finished || m_emission_stopped) {
            std::fill(corners, corners + 6, ParticleVertex{});
            continue;
        }
        // t is the fraction of the frame's built-up time still left at this emission. With 0.05
        // built up and an interval of 0.02, two particles spawn, with t = 1 and t = 0.6. local
        // then drops to 0.01 and emission stops. Each new particle is aged t * dt at once.
        const f32 t = atStart > 0.0f ? local / atStart : 0.0f;
        SpawnParticle(particle, t);
        if (UpdateParticle(particle, t * dt)) {
            ++m_live_count;
            WriteVertices(particle, corners);
            anyVisible = anyVisible || particle.colour[3] >= 1e-5f;
        } else {
            std::fill(corners, corners + 6, ParticleVertex{});
        }
        local -= interval;
        // What is left of a frame with emissions is dropped.
        m_accumulator = 0.0f;
    }
    m_last_dt = dt;
    // Render skips the system when no live particle has an alpha of at least 1e-5.
    m_invisible = anyVisible ? 0 : 1;
    m_age += dt;
}

bool ParticleSystemCPU::UpdateParticle(Particle& particle, float dt) const {
    // While the delay stays positive, the particle does not age, move or animate.
    particle.birthDelay -= dt;
    if (particle.birthDelay > 0.0f) {
        return false;
    }
    // sheet holds the columns, the rows, and a flag that is 1 to loop. With 4 columns, u steps 0,
    // 0.25, 0.5, 0.75 and then wraps to the next row. After the last row, the animation either
    // loops back to the first row or holds the last frame and stops animating. The 1e-6 tolerance
    // absorbs rounding in the summed steps.
    if (particle.secondsPerFrame > 0.0f) {
        particle.spriteTimer += dt;
        if (particle.spriteTimer >= particle.secondsPerFrame) {
            const f32 columns = std::max(particle.sheet[0], 1.0f);
            const f32 rows = std::max(particle.sheet[1], 1.0f);
            particle.spriteTimer = 0.0f;
            particle.spriteU += 1.0f / columns;
            if (particle.spriteU >= 1.0f - 1e-6f) {
                particle.spriteU = 0.0f;
                particle.spriteV += 1.0f / rows;
                if (particle.spriteV >= 1.0f - 1e-6f) {
                    if (particle.sheet[2] == 1.0f) {
                        particle.spriteV = 0.0f;
                    } else {
                        particle.spriteU = (columns - 1.0f) / columns;
                        particle.spriteV -= 1.0f / rows;
                        particle.secondsPerFrame = 0.0f;
                    }
                }
            }
        }
    }
    particle.age += dt;
    // s is the fraction of life used. The epsilons keep a life of 0 from dividing by zero; that
    // case clamps to s = 1.
    const f32 s = std::clamp((particle.age + 1e-6f) / (particle.life + 1e-6f), 0.0f, 1.0f);
    // Gravity builds up in the acceleration, scaled by dt squared and the particle's mass.
    particle.acceleration[1] -= dt * dt * particle.mass * kGravity;
    particle.size = particle.startSize + (particle.endSize - particle.startSize) * s;
    for (int c = 0; c < 4; ++c) {
        // The colour is rebuilt from the start and end colours on every call, so the fog fade that
        // WriteVertices multiplies in does not compound from frame to frame.
        particle.colour[c] =
            particle.startColour[c] + (particle.endColour[c] - particle.startColour[c]) * s;
    }
    for (int a = 0; a < 3; ++a) {
        particle.velocity[a] += particle.acceleration[a] * dt;
        particle.position[a] += particle.velocity[a] * dt;
    }
    return true;
}

void ParticleSystemCPU::SpawnParticle(Particle& particle, float t) const {
    f32 offset[3];
    for (int a = 0; a < 3; ++a) {
        offset[a] = Draw(-m_settings.m_start_radius[a], m_settings.m_start_radius[a]);
    }
    // The sphere offset is added only when the high end of the sphere's radius range is not zero.
    if (std::fabs(m_settings.m_start_spherical_radius_high[0]) >= 1e-5f) {
        f32 sphere[3];
        Spherical(m_settings.m_start_spherical_radius_low, m_settings.m_start_spherical_radius_high,
                  sphere);
        for (int a = 0; a < 3; ++a) {
            offset[a] += sphere[a];
        }
    }
    Vector base = m_position;
    if (owner != nullptr) {
        // For an attached system, the spawn point is lerped between the previous and current
        // positions by t. t = 1 is the current position.
        base = m_previous_position + (m_position - m_previous_position) * t;
    }
    particle.position[0] = base.x + offset[0];
    particle.position[1] = base.y + offset[1];
    particle.position[2] = base.z + offset[2];

    Draw3(m_settings.m_velocity_initial_low, m_settings.m_velocity_initial_high, particle.velocity);
    f32 spin[3];
    // The velocity-radius ranges also go through Spherical, adding a random direction and speed to
    // the drawn velocity.
    Spherical(m_settings.m_velocity_radius_low, m_settings.m_velocity_radius_high, spin);
    for (int a = 0; a < 3; ++a) {
        particle.velocity[a] += spin[a];
    }
    Draw3(m_settings.m_acceleration_initial_low, m_settings.m_acceleration_initial_high,
          particle.acceleration);
    particle.age = 0.0f;
    particle.life = Draw(m_settings.m_life_initial_low, m_settings.m_life_initial_high);
    particle.mass = Draw(m_settings.m_mass_initial_low, m_settings.m_mass_initial_high);
    Draw4(m_settings.m_color_initial_low, m_settings.m_color_initial_high, particle.startColour);
    std::copy(particle.startColour, particle.startColour + 4, particle.colour);
    Draw4(m_settings.m_color_final_low, m_settings.m_color_final_high, particle.endColour);
    particle.startSize = Draw(m_settings.m_size_initial_low, m_settings.m_size_initial_high);
    particle.size = particle.startSize;
    particle.endSize = Draw(m_settings.m_size_final_low, m_settings.m_size_final_high);
    particle.birthDelay = Draw(m_settings.m_born_delay_low, m_settings.m_born_delay_high);
    std::copy(m_settings.m_anim_info, m_settings.m_anim_info + 3, particle.sheet);
    particle.secondsPerFrame = Draw(m_settings.m_anim_speed_low, m_settings.m_anim_speed_high);
    particle.spriteU = 0.0f;
    particle.spriteV = 0.0f;
    particle.spriteTimer = 0.0f;
}

void ParticleSystemCPU::WriteVertices(Particle& particle, ParticleVertex* corners) const {
    // Without a camera, a default-constructed camera is used.
    const ParticleCamera& view = m_camera != nullptr ? *m_camera : kDefaultCamera;
    const f32 dx = particle.position[0] - view.eye[0];
    const f32 dy = particle.position[1] - view.eye[1];
    const f32 dz = particle.position[2] - view.eye[2];
    const f32 distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const f32 fogRange = g_render_settings.m_fog_range;
    // A render-in-fog system fades by 0.0002 per unit of distance, so it is fully faded at 5000
    // units. Any other system fades by distance over the fog range, and is fully transparent when
    // that range is zero or less.
    f32 fade = m_settings.m_render_in_fog != 0 ? distance * 0.0002f
                                               : (fogRange > 0.0f ? distance / fogRange : 1.0f);
    fade = std::clamp(fade, 0.0f, 1.0f);
    particle.colour[3] *= 1.0f - fade;
    const u32 colour = Pack(particle.colour);

    f32 right[3] = {view.right[0], view.right[1], view.right[2]};
    f32 up[3] = {view.up[0], view.up[1], view.up[2]};
    if (m_settings.m_orient_by_velocity != 0) {
        // Along the velocity, the quad's width facing the eye.
        f32 along[3] = {particle.velocity[0], particle.velocity[1], particle.velocity[2]};
        Normalise(along);
        const f32 toEye[3] = {-dx, -dy, -dz};
        Cross(along, toEye, right);
        Normalise(right);
        std::copy(along, along + 3, up);
    } else if (m_settings.m_no_billboarding != 0) {
        // The yaw (about y), pitch (about x) and roll (about z) of "Orientation".
        const f32 cy = std::cos(m_settings.m_orientation[0]),
                  sy = std::sin(m_settings.m_orientation[0]);
        const f32 cp = std::cos(m_settings.m_orientation[1]),
                  sp = std::sin(m_settings.m_orientation[1]);
        const f32 cr = std::cos(m_settings.m_orientation[2]),
                  sr = std::sin(m_settings.m_orientation[2]);
        right[0] = cr * cy + sr * sp * sy;
        right[1] = sr * cp;
        right[2] = -cr * sy + sr * sp * cy;
        up[0] = -sr * cy + cr * sp * sy;
        up[1] = cr * cp;
        up[2] = sr * sy + cr * sp * cy;
    }
    for (int a = 0; a < 3; ++a) {
        // size is the half-width, since the corners sit at ±1 along the scaled axes. A size of 0.5
        // gives a quad 1 unit wide.
        right[a] *= particle.size;
        up[a] *= particle.size;
    }
    // Locking to up keeps only the y part of up, after scaling.
    if (m_settings.m_lock_to_up == 1) {
        up[0] = 0.0f;
        up[2] = 0.0f;
    }
    // The UV cell is 1/columns wide and 1/rows high, starting at the current sprite frame.
    const f32 columns = std::max(particle.sheet[0], 1.0f);
    const f32 rows = std::max(particle.sheet[1], 1.0f);
    const f32 u0 = particle.spriteU;
    const f32 v0 = particle.spriteV;
    const f32 u1 = u0 + 1.0f / columns;
    const f32 v1 = v0 + 1.0f / rows;
    const auto corner = [&](f32 sx, f32 sy, f32 u, f32 v) {
        ParticleVertex vertex;
        vertex.x = particle.position[0] + sx * right[0] + sy * up[0];
        vertex.y = particle.position[1] + sx * right[1] + sy * up[1];
        vertex.z = particle.position[2] + sx * right[2] + sy * up[2];
        vertex.colour = colour;
        vertex.u = u;
        vertex.v = v;
        return vertex;
    };
    const ParticleVertex topLeft = corner(-1.0f, 1.0f, u0, v0);
    const ParticleVertex topRight = corner(1.0f, 1.0f, u1, v0);
    const ParticleVertex bottomLeft = corner(-1.0f, -1.0f, u0, v1);
    const ParticleVertex bottomRight = corner(1.0f, -1.0f, u1, v1);
    // Counter-clockwise as seen from the eye: the renderer culls clockwise faces of
    // billboards, so a quad that turned away would not show.
    corners[0] = topLeft;
    corners[1] = bottomLeft;
    corners[2] = topRight;
    corners[3] = topRight;
    corners[4] = bottomLeft;
    corners[5] = bottomRight;
}
