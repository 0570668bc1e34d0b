/*
 * Reads particle definition text into ParticleSettings and prepares systems to run. Each line is
 * matched against the keyword table. The first keyword found picks a member pointer, and the
 * pointer's type decides, through std::visit, how the text after '=' is scanned. ReadDefinition
 * applies a file to a scratch copy, checks it with CheckSettings and only then commits it along
 * with the file's name; LoadDefinition first fetches that text from a package. Initialize sizes
 * the particle and vertex pools from the settings, and Clone gives a copy that needs Initialize
 * before it holds any particles.
 */
#include "graphics/particle_system_cpu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <variant>

#include "content/file_package.h"
#include "platform/system/log.h"

namespace {

using Field =
    std::variant<i32 ParticleSettings::*, f32 ParticleSettings::*, f32 (ParticleSettings::*)[3],
                 f32 (ParticleSettings::*)[4], std::string ParticleSettings::*>;

// Pairs the text a line must contain with the settings member it sets; the variant alternative
// held decides how the value is parsed and how it is range checked.
struct Keyword {
    const char* text;
    Field field;
};

// Searched in this order for the first keyword a line contains, so a keyword that is part of
// a longer one must come after it ("NumParticles" stands twice; the second never matches).
const Keyword kKeywords[] = {
    {"NumParticles", &ParticleSettings::m_num_particles},
    {"TextureName", &ParticleSettings::m_texture_name},
    {"EffectName", &ParticleSettings::m_effect_name},
    {"SizeInitialLow", &ParticleSettings::m_size_initial_low},
    {"SizeInitialHigh", &ParticleSettings::m_size_initial_high},
    {"SizeFinalLow", &ParticleSettings::m_size_final_low},
    {"SizeFinalHigh", &ParticleSettings::m_size_final_high},
    {"ColorInitialLow", &ParticleSettings::m_color_initial_low},
    {"ColorInitialHigh", &ParticleSettings::m_color_initial_high},
    {"ColorFinalLow", &ParticleSettings::m_color_final_low},
    {"ColorFinalHigh", &ParticleSettings::m_color_final_high},
    {"LifeInitialLow", &ParticleSettings::m_life_initial_low},
    {"LifeInitialHigh", &ParticleSettings::m_life_initial_high},
    {"MassInitialLow", &ParticleSettings::m_mass_initial_low},
    {"MassInitialHigh", &ParticleSettings::m_mass_initial_high},
    {"VelocityInitialLow", &ParticleSettings::m_velocity_initial_low},
    {"VelocityInitialHigh", &ParticleSettings::m_velocity_initial_high},
    {"VelocityRadiusLow", &ParticleSettings::m_velocity_radius_low},
    {"VelocityRadiusHigh", &ParticleSettings::m_velocity_radius_high},
    {"AccelerationInitialLow", &ParticleSettings::m_acceleration_initial_low},
    {"AccelerationInitialHigh", &ParticleSettings::m_acceleration_initial_high},
    {"PositionInitial", &ParticleSettings::m_position_initial},
    {"NumParticles", &ParticleSettings::m_num_particles},
    {"StartRadius", &ParticleSettings::m_start_radius},
    {"SystemLife", &ParticleSettings::m_system_life},
    {"EmitRate", &ParticleSettings::m_emit_rate},
    {"SystemName", &ParticleSettings::m_system_name},
    {"UseObjectPosition", &ParticleSettings::m_use_object_position},
    {"OffsetPosition", &ParticleSettings::m_offset_position},
    {"BornDelayLow", &ParticleSettings::m_born_delay_low},
    {"BornDelayHigh", &ParticleSettings::m_born_delay_high},
    {"AnimInfo", &ParticleSettings::m_anim_info},
    {"AnimSpeedHigh", &ParticleSettings::m_anim_speed_high},
    {"AnimSpeedLow", &ParticleSettings::m_anim_speed_low},
    {"EmitterVelocity", &ParticleSettings::m_emitter_velocity},
    {"EmitterAcceleration", &ParticleSettings::m_emitter_acceleration},
    {"EmitterMass", &ParticleSettings::m_emitter_mass},
    {"ZOrder", &ParticleSettings::m_z_order},
    {"NoBillboarding", &ParticleSettings::m_no_billboarding},
    {"Orientation", &ParticleSettings::m_orientation},
    {"OrientByVelocity", &ParticleSettings::m_orient_by_velocity},
    {"StartSphericalRadiusLow", &ParticleSettings::m_start_spherical_radius_low},
    {"StartSphericalRadiusHigh", &ParticleSettings::m_start_spherical_radius_high},
    {"LockToUp", &ParticleSettings::m_lock_to_up},
    {"RenderInFog", &ParticleSettings::m_render_in_fog},
};

// Formatted scans with the standard rules: false only when the text ends before the first
// conversion. A value with fewer numbers than its format sets the leading components and
// keeps the others.
bool ScanFloats(const char* value, f32* out, int count) {
    // Numbers land in a scratch array first, so only the n actually converted are copied out; with
    // n of 0 nothing is written and the call still returns true.
    f32 read[4] = {};
    // Whitespace in a format matches any run of spaces, including none, so "1,2,3" and "1, 2, 3"
    // read alike; count picks the format for 1, 3 or 4 numbers.
    const char* const formats[] = {"%f", "%f, %f", "%f, %f, %f", "%f, %f, %f, %f"};
    const int n = std::sscanf(value, formats[count - 1], &read[0], &read[1], &read[2], &read[3]);
    if (n == EOF) {
        return false;
    }
    std::memcpy(out, read, sizeof(f32) * static_cast<std::size_t>(n));
    return true;
}

bool Apply(ParticleSettings& s, const Field& field, const char* value) {
    struct Setter {
        ParticleSettings& s;
        const char* value;
        bool operator()(i32 ParticleSettings::*m) const {
            int read = 0;
            // %i also accepts 0x hexadecimal and leading-0 octal, so a value of "010" sets 8.
            const int n = std::sscanf(value, "%i", &read);
            if (n == 1) {
                s.*m = read;
            }
            // Text that is not a number gives 0 conversions: it counts as applied and leaves the
            // member as it was; only a value with nothing but whitespace before its end fails.
            return n != EOF;
        }
        bool operator()(f32 ParticleSettings::*m) const { return ScanFloats(value, &(s.*m), 1); }
        bool operator()(f32 (ParticleSettings::*m)[3]) const { return ScanFloats(value, s.*m, 3); }
        bool operator()(f32 (ParticleSettings::*m)[4]) const { return ScanFloats(value, s.*m, 4); }
        bool operator()(std::string ParticleSettings::*m) const {
            char word[ParticleSettings::kNameSize] = {};
            // %259s leaves room for the terminator in the 260-byte buffer and stops at whitespace,
            // so only the first word of a value is kept, cut to 259 characters.
            const int n = std::sscanf(value, "%259s", word);
            if (n == 1) {
                s.*m = word;
            }
            return n != EOF;
        }
    };
    // The visitor overload chosen is the one for the member type the Field holds.
    return std::visit(Setter{s, value}, field);
}

} // namespace

// Writes straight into m_settings, so on a false return the lines before the failing one stay
// applied; ReadDefinition runs it on a copy for that reason. Lines that contain no keyword, such
// as blank ones, are skipped.
bool ParticleSystemCPU::ApplyDefinition(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        // For a last line with no line end, end is text.size() and start moves past it, which ends
        // the loop.
        start = end + 1;
        for (const Keyword& keyword : kKeywords) {
            // find matches anywhere in the line, so "#EmitRate = 5" sets EmitRate just as
            // "EmitRate = 5" does.
            const std::size_t at = line.find(keyword.text);
            if (at == std::string::npos) {
                continue;
            }
            // The '=' is searched for only after the keyword: in "EmitRate = 25" the value handed
            // on is " 25", and the scan skips its leading space.
            const std::size_t equals = line.find('=', at + std::strlen(keyword.text));
            if (equals == std::string::npos ||
                !Apply(m_settings, keyword.field, line.c_str() + equals + 1)) {
                return false;
            }
            // Only the first matching keyword of a line is applied.
            break;
        }
    }
    return true;
}

// Checks run in a fixed order and only the first failure is reported: the system name, then the
// count, then every float member in table order. "EmitRate = 2e6" yields "EmitRate is no number
// within 1000000".
std::string ParticleSystemCPU::CheckSettings(const ParticleSettings& s) {
    if (s.m_system_name.empty()) {
        return "it names no system (SystemName)";
    }
    if (s.m_num_particles < 0 || s.m_num_particles > ParticleSettings::kMaxParticles) {
        return "NumParticles " + std::to_string(s.m_num_particles) + " is not between 0 and " +
               std::to_string(ParticleSettings::kMaxParticles);
    }
    for (const Keyword& keyword : kKeywords) {
        struct Finite {
            const ParticleSettings& s;
            // NaN compares false with everything, so it fails this test, as do both infinities.
            static bool Fits(f32 v) { return std::fabs(v) <= ParticleSettings::kLargestValue; }
            bool operator()(f32 ParticleSettings::*m) const { return Fits(s.*m); }
            bool operator()(f32 (ParticleSettings::*m)[3]) const {
                return std::all_of(s.*m, s.*m + 3, Fits);
            }
            bool operator()(f32 (ParticleSettings::*m)[4]) const {
                return std::all_of(s.*m, s.*m + 4, Fits);
            }
            // Integer flags and strings are not range checked here; the particle count is checked
            // above.
            bool operator()(i32 ParticleSettings::*) const { return true; }
            bool operator()(std::string ParticleSettings::*) const { return true; }
        };
        if (!std::visit(Finite{s}, keyword.field)) {
            return std::string(keyword.text) + " is no number within " +
                   std::to_string(static_cast<int>(ParticleSettings::kLargestValue));
        }
    }
    return "";
}

bool ParticleSystemCPU::LoadDefinition(const char* name, const std::string& packagePath,
                                       std::string* problem) {
    // A null name fails without writing *problem.
    if (name == nullptr) {
        return false;
    }
    std::string text;
    bool found = false;
    if (const FilePackage* package = FilePackage::Get(packagePath)) {
        u32 size = 0;
        if (const std::unique_ptr<u8[]> bytes =
                package->GetFile(FilePackage::SplitPath(name), size)) {
            // GetFile sets size; the bytes are copied because the package buffer is freed when
            // this block ends.
            text.assign(reinterpret_cast<const char*>(bytes.get()), size);
            found = true;
        }
    }
    if (!found) {
        if (problem != nullptr) {
            *problem = "not in the package";
        }
        return false;
    }
    return ReadDefinition(text, name, problem);
}

bool ParticleSystemCPU::ReadDefinition(const std::string& text, const std::string& name,
                                       std::string* problem) {
    const auto fail = [problem](const std::string& why) {
        if (problem != nullptr) {
            *problem = why;
        }
        return false;
    };
    // Values are scanned from C strings, which would stop at a zero byte, so such text is refused
    // before parsing.
    if (text.find('\0') != std::string::npos) {
        return fail("holds a zero byte: it is no text");
    }
    // Empty text passes both checks and applies nothing; it still fails in CheckSettings if the
    // current settings name no system.
    if (!text.empty() && text.back() != '\n') {
        return fail("its last line has no line end: the file is cut short");
    }
    // Read into a copy: a file that fails leaves the settings as they were.
    ParticleSystemCPU read;
    // The copy starts from the current settings, so every key a file leaves out keeps its present
    // value.
    read.m_settings = m_settings;
    if (!read.ApplyDefinition(text)) {
        return fail("a setting has no '=' or no value");
    }
    if (const std::string why = CheckSettings(read.m_settings); !why.empty()) {
        return fail(why);
    }
    m_settings = read.m_settings;
    // The name is recorded only on success; the manager's reload reads it back to find the file.
    m_settings.m_definition_name = name;
    return true;
}

void ParticleSystemCPU::Initialize() {
    // A negative count gives empty pools rather than a huge size_t.
    const std::size_t count =
        m_settings.m_num_particles > 0 ? static_cast<std::size_t>(m_settings.m_num_particles) : 0;
    try {
        m_particles.assign(count, Particle{});
        // Six corners per particle: 100000 particles need 600000 vertices of 24 bytes, 14.4 MB.
        m_vertices.assign(count * 6, ParticleVertex{});
    } catch (const std::bad_alloc&) {
        // A count typed wrong in a definition file must not end the game: the system just
        // shows nothing.
        sys::Log() << "Particle system " << m_settings.m_system_name << ": no memory for " << count
                   << " particles";
        // Both pools are emptied and their memory released, so they stay in step at zero whichever
        // assign threw.
        m_particles.clear();
        m_particles.shrink_to_fit();
        m_vertices.clear();
        m_vertices.shrink_to_fit();
    }
}

ParticleSystemCPU* ParticleSystemCPU::Clone() const {
    // The caller owns the returned object.
    ParticleSystemCPU* copy = new ParticleSystemCPU;
    // Only the settings are copied; the particle and vertex pools start empty.
    copy->m_settings = m_settings;
    // The start position comes from the settings, not from the template's current m_position.
    copy->m_position = Vector(m_settings.m_position_initial[0], m_settings.m_position_initial[1],
                              m_settings.m_position_initial[2]);
    // Equal to the start, so no emitter movement is recorded between the two at the outset.
    copy->m_previous_position = copy->m_position;
    copy->m_emitter_velocity =
        Vector(m_settings.m_emitter_velocity[0], m_settings.m_emitter_velocity[1],
               m_settings.m_emitter_velocity[2]);
    copy->m_emitter_acceleration =
        Vector(m_settings.m_emitter_acceleration[0], m_settings.m_emitter_acceleration[1],
               m_settings.m_emitter_acceleration[2]);
    // Set even when the template itself is inactive.
    copy->m_active = true;
    return copy;
}
