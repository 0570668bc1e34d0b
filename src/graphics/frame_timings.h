#pragma once
// Seconds the last frame spent in its costly steps on the render thread (the game's health
// report and the benchmarks read them).

struct FrameTimings {
    double m_component_update = 0.0;
    double m_skinning = 0.0;
    double m_culling = 0.0;
    double m_particles = 0.0;
};
