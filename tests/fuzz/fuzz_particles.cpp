// Particle definition files: any text is either refused with a reason or gives settings a
// system runs with, whose particles stay finite over seconds of simulation.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "graphics/particle_system_cpu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParticleSystemCPU templ;
    std::string problem;
    if (!templ.ReadDefinition(text, "fuzz.txt", &problem)) {
        fuzz::Check(!problem.empty(), "a definition was refused without a reason");
        fuzz::Check(templ.m_settings.m_definition_name.empty(), "a refused file set the template");
        return 0;
    }
    fuzz::Check(ParticleSystemCPU::CheckSettings(templ.m_settings).empty(),
                "accepted settings a system cannot run with");
    // A smaller pool keeps a run quick; what is simulated does not depend on its size.
    templ.m_settings.m_num_particles = std::min(templ.m_settings.m_num_particles, 64);
    templ.Initialize();
    const std::unique_ptr<ParticleSystemCPU> system(templ.Clone());
    system->Initialize();
    for (int frame = 0; frame < 40; ++frame) {
        system->Simulate(0.25f);
    }
    for (const ParticleVertex& vertex : system->m_vertices) {
        fuzz::Check(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z) &&
                        std::isfinite(vertex.u) && std::isfinite(vertex.v),
                    "a particle left the numbers");
    }
    return 0;
}
