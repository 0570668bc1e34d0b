#pragma once
// Seconds the last frame spent in its costly steps on the render thread (the game's health
// report and the benchmarks read them).

struct FrameTimings {
    double componentUpdate = 0.0;
    double skinning = 0.0;
    double culling = 0.0;
    double particles = 0.0;
};
