#pragma once
// A billboard particle system simulated on the processor. Templates are read from particle
// definition files; live systems are clones of templates. A system attached to a game
// object is one of its components and follows it.

#include <string>
#include <vector>

#include "core/asset_paths.h"
#include "core/component.h"
#include "core/memory_allocator.h"
#include "core/types.h"
#include "core/vector.h"

// The settings of a definition file, with the values a template has before its file is
// read. Low/High pairs bound uniform draws made per particle and per component.
struct ParticleSettings {
    static constexpr u32 kNameSize = 260;
    // More than any effect of the game has; every one costs its vertices in memory.
    static constexpr i32 kMaxParticles = 100000;
    // Every number of a definition lies within this of 0 (NaN and infinities never do): the
    // simulation then stays finite over any system's life.
    static constexpr f32 kLargestValue = 1e6f;

    i32 m_num_particles = 5000;
    std::string m_texture_name = asset_path::kDefaultParticleTexture;
    std::string m_effect_name = asset_path::kDefaultParticleEffect;
    f32 m_size_initial_low = 0.0f;
    f32 m_size_initial_high = 0.0f;
    f32 m_size_final_low = 10.0f;
    f32 m_size_final_high = 30.0f;
    f32 m_color_initial_low[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 m_color_initial_high[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 m_color_final_low[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_color_final_high[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 m_life_initial_low = 1.0f;
    f32 m_life_initial_high = 1.0f;
    f32 m_mass_initial_low = 0.0f;
    f32 m_mass_initial_high = 0.0f;
    f32 m_velocity_initial_low[3] = {0.0f, 0.0f, 0.0f};
    f32 m_velocity_initial_high[3] = {0.0f, 0.0f, 0.0f};
    // (speed, azimuth fraction, polar parameter)
    f32 m_velocity_radius_low[3] = {0.0f, 0.0f, 0.0f};
    f32 m_velocity_radius_high[3] = {0.0f, 0.0f, 0.0f};
    f32 m_acceleration_initial_low[3] = {0.0f, 0.0f, 0.0f};
    f32 m_acceleration_initial_high[3] = {0.0f, 0.0f, 0.0f};
    f32 m_position_initial[3] = {-7.5f, 0.0f, -15.0f};
    f32 m_start_radius[3] = {0.0f, 0.0f, 0.0f};
    // Emission time in milliseconds; -1 emits for ever.
    f32 m_system_life = 10000.0f;
    f32 m_emit_rate = 10.0f;
    std::string m_system_name;
    i32 m_use_object_position = 0;
    f32 m_offset_position[3] = {0.0f, 0.0f, 0.0f};
    f32 m_born_delay_low = 0.0f;
    f32 m_born_delay_high = 0.0f;
    // (columns, rows, loop flag)
    f32 m_anim_info[3] = {1.0f, 1.0f, 0.0f};
    f32 m_anim_speed_high = 0.0f;
    f32 m_anim_speed_low = 0.0f;
    f32 m_emitter_velocity[3] = {0.0f, 0.0f, 0.0f};
    f32 m_emitter_acceleration[3] = {0.0f, 0.0f, 0.0f};
    f32 m_emitter_mass = 0.0f;
    f32 m_z_order = 0.0f;
    i32 m_no_billboarding = 0;
    // Yaw, pitch, roll in radians.
    f32 m_orientation[3] = {0.0f, 0.0f, 0.0f};
    i32 m_orient_by_velocity = 0;
    f32 m_start_spherical_radius_low[3] = {0.0f, 0.0f, 0.0f};
    f32 m_start_spherical_radius_high[3] = {0.0f, 0.0f, 0.0f};
    i32 m_lock_to_up = 0;
    i32 m_render_in_fog = 0;
    // The file the settings came from.
    std::string m_definition_name;
};

struct Particle {
    f32 startColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 endColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    f32 position[3] = {0.0f, 0.0f, 0.0f};
    f32 velocity[3] = {0.0f, 0.0f, 0.0f};
    f32 acceleration[3] = {0.0f, 0.0f, 0.0f};
    // A fresh record counts as dead, so it is the first to be emitted.
    f32 age = 1000.1f;
    f32 life = 1000.0f;
    f32 startSize = 1.0f;
    f32 endSize = 1.0f;
    f32 size = 1.0f;
    f32 mass = 0.0f;
    f32 birthDelay = 0.0f;
    f32 sheet[3] = {0.0f, 0.0f, 0.0f};
    f32 secondsPerFrame = 0.0f;
    f32 spriteU = 0.0f;
    f32 spriteV = 0.0f;
    f32 spriteTimer = 0.0f;
};

// One corner of a particle quad: position, A8R8G8B8 colour, texture coordinate; six a
// particle (two triangles). A dead particle's corners have colour 0.
struct ParticleVertex {
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 z = 0.0f;
    u32 colour = 0;
    f32 u = 0.0f;
    f32 v = 0.0f;
};
static_assert(sizeof(ParticleVertex) == 24);

// What the quads are turned to: the eye and the camera's right and up axes in the world.
struct ParticleCamera {
    f32 eye[3] = {0.0f, 0.0f, 0.0f};
    f32 right[3] = {1.0f, 0.0f, 0.0f};
    f32 up[3] = {0.0f, 1.0f, 0.0f};
};

class ParticleSystemCPU : public Component, public Allocator<ParticleSystemCPU> {
  public:
    static constexpr const char* kPackage = asset_path::kParticlesPackage;

    ParticleSystemCPU() = default;
    ~ParticleSystemCPU() override = default;

    // The manager updates its systems itself, not through the owner's component update.
    void Update(float) override {}

    // Reads the definition file of this name from the particles package; true when every
    // line of it was applied and the settings are ones a system can run with. A file that is
    // cut short (its last line has no line end), holds a zero byte, names no system, or sets
    // a value out of range fails too, with the reason in *problem; a failed load leaves the
    // settings as they were.
    bool LoadDefinition(const char* name, const std::string& packagePath = kPackage,
                        std::string* problem = nullptr);
    // The same for the text of a definition file of that name.
    bool ReadDefinition(const std::string& text, const std::string& name,
                        std::string* problem = nullptr);
    // Why a system could not run with these settings, or "" when it can.
    static std::string CheckSettings(const ParticleSettings& settings);
    // Applies the lines of a definition's text; false at the first keyword line without "="
    // or with an empty value.
    bool ApplyDefinition(const std::string& text);

    // Fresh particle records for the pool. Texture, effect and vertex buffer come from the
    // renderer's caches when the system is first drawn.
    void Initialize() override;
    // A live copy of a template: its settings, started at the template's position.
    ParticleSystemCPU* Clone() const;

    // The simulation of one frame: the emitter moves, particles are emitted, age and move,
    // and every particle's six corners are written. Runs on the manager's workers, drawing
    // from the calling thread's random sequence.
    void Simulate(float dt);
    // Ages one living particle; false while its birth delay still runs.
    bool UpdateParticle(Particle& particle, float dt) const;
    // A new particle at the fraction t of this frame's emitter path.
    void SpawnParticle(Particle& particle, float t) const;
    // The six corners of a living particle, faded with distance.
    void WriteVertices(Particle& particle, ParticleVertex* corners) const;

    ParticleSettings m_settings;
    // The manager's camera; the default one looks down +z.
    const ParticleCamera* m_camera = nullptr;
    std::vector<Particle> m_particles;
    // Six corners a particle, in the order of particles.
    std::vector<ParticleVertex> m_vertices;
    Vector m_position;
    Vector m_previous_position;
    Vector m_emitter_velocity;
    Vector m_emitter_acceleration;
    f32 m_accumulator = 0.0f;
    f32 m_age = 0.0f;
    f32 m_last_dt = 0.0f;
    u32 m_live_count = 0;
    bool m_finished = false;
    bool m_emission_stopped = false;
    bool m_invisible = false;
    // Only active systems are updated and drawn.
    bool m_active = true;
    bool m_vertex_buffer_not_owned = false;
};
