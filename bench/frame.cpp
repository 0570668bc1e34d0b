// One frame of the renderer on the city of the feature film's level at 1280x800, headless
// on the offscreen driver (Mesa llvmpipe without a display): the time of
// GraphicsProcess::Update with the component update, skinning and culling steps as
// counters. The city is placed as the level script places it; the camera looks over it
// from above the robot, as the player's camera does.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/city_scene.h"
#include "graphics/graphics_process.h"
#include "graphics/render_settings.h"
#include "platform/gfx/device.h"

namespace {

using bench_scene::Scene;

// Frames drawn before measuring: the first is black, the next upload meshes and textures, and
// the software rasterizer compiles a shader variant at its first draw with new states.
constexpr int kWarmUpFrames = 8;

double Median(std::vector<double>& values) {
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The CPU time of all the process's threads (the driver's rasterizer threads among them), in
// seconds: on a loaded machine it moves far less than the wall-clock time of a frame.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The city of the feature film's level; the camera looks over it from above the robot, as
// the player's camera does.
class City : public Scene {
  public:
    // fenced: with the level's edge beside the street (bench_scene::FencedCityPlacements).
    bool Build(bool fenced = false) {
        return Scene::Build(fenced ? bench_scene::FencedCityPlacements()
                                   : bench_scene::CityPlacements(),
                            Vector(-10.0f, 45.0f, -70.0f), Vector(0.0f, 12.0f, 30.0f));
    }
};

// Chooses the path and the shadows for one benchmark and puts the settings back after it.
class PathScope {
  public:
    PathScope(std::int64_t deferred, std::int64_t shadows) : m_kept(g_render_settings) {
        g_render_settings.m_deferred = static_cast<u8>(deferred);
        g_render_settings.m_shadows = static_cast<u8>(shadows);
    }
    ~PathScope() { g_render_settings = m_kept; }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

  private:
    RenderSettings m_kept;
};

// state.range(0): 1 with the level's fence (what it costs), 0 without.
void BM_CityFrame(benchmark::State& state) {
    City city;
    if (!city.Build(state.range(0) != 0)) {
        state.SkipWithError("no device or no content: build the game's assets first");
        return;
    }
    GraphicsProcess& graphics = city.Graphics();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        graphics.Update(1.0f / 30.0f);
    }
    double componentUpdate = 0.0;
    double skinning = 0.0;
    double culling = 0.0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        graphics.Update(1.0f / 30.0f);
        const GraphicsProcess::FrameTimings& t = graphics.LastFrameTimings();
        componentUpdate += t.m_component_update;
        skinning += t.m_skinning;
        culling += t.m_culling;
    }
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double frames = static_cast<double>(state.iterations());
    // All threads' CPU per frame: the measure to compare runs by on a busy machine.
    state.counters["cpu_ms"] = cpu / frames * 1000.0;
    state.counters["objects"] = static_cast<double>(city.ObjectCount());
    state.counters["visible"] = static_cast<double>(graphics.VisibleList().size());
    state.counters["update_ms"] = componentUpdate / frames * 1000.0;
    state.counters["skinning_ms"] = skinning / frames * 1000.0;
    state.counters["culling_ms"] = culling / frames * 1000.0;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CityFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same frame with the device finishing after every step and pass, each step's time a
// counter in ms ("scene_update" is the CPU work before the drawing, "present" the copy to
// the window). Waiting after each pass costs a little, so the sum is above BM_CityFrame.
// Each pass's CPU time over all threads is a counter too ("<pass>_cpu_ms"): on a busy
// machine the one to compare passes by; "<pass>_main_ms" is the main thread's part of it.
//
// Last measured (Release, llvmpipe on 8 shared cores under a load average of 15 to 20, the
// deferred path with its shadows; CPU ms per frame, two runs): sun light 50.8-50.9 (56.3-58.8
// while its grain was read from the noise volume), local lights 55-56, objects 30-31, depth
// of field 28-30, shadow maps 16-18, noise (the final pass) 13-14, each Gaussian blur 12-13,
// sky 7, present 6, bloom 9 in all; 240-252 in all. The whole frame (BM_CityFramePath,
// cpu_ms): deferred with shadows 227-253, without 233-236, forward 179-187. With the lamps'
// and neon signs' glow, bloom and chain on, at a load average of 38-45 on 8 cores: 231, 240 and
// 199 ms a frame (4.3, 4.2 and 5.0 fps; cpu_ms 245, 229, 165). Spreading the
// local lights over the sun pass as a list of lights read once per pixel cost more than
// their spheres: the software rasterizer shades every listed light at every pixel (about
// 13 ms per light and screen against 7 for a sphere).
//
// Then, old and new builds run by turns under the same load (load average 28 to 40, so
// compare the CPU figures only): the shadow splits as tiles of one atlas, the split picked
// before one texel fetch, took the sun light from 48.5-52.3 to 36.6-38.1 (the three maps
// read behind a branch were all read at every pixel) and the shadow maps from 11.7-12.6 to
// 13.0-15.0; the Gaussian blurs reading their centre once, 11.5-12.6 to 9.5-10.8
// (horizontal) and 10.8-11.9 to 10.0-11.2 (vertical); local lights that add nothing outside
// the sphere instead of discarding (a shader that may discard is depth-tested after it
// runs), 60.0-67.5 to 52.8-61.5 over three runs of the same binary. Fetching the final
// pass's scene and grain texel by texel behind a uniform switch cost more (11-14 to 15-19):
// the rasterizer ran both sides.
//
// Then (old and new builds by turns, load average 11 to 27, CPU ms per frame): the two
// Gaussian blurs done by the final grain pass, which reads its 25 texels itself (a technique
// of its own, no switch), took blurs and grain together from 34.6-37.5 (10.2-12.3 for each
// blur, 12.7-14.0 for the grain) to 26.2-29.3; the whole frame (BM_CityFramePath, deferred
// with shadows, cpu_ms) from 221-242 to 186-227. The horizontal blur alone in the final pass
// gave 24.9-27.1 with the vertical pass; the blurs as nine filtered reads of their product
// kernel 36.8-40.4 (a filtered read costs llvmpipe about three unfiltered ones); the grain
// read unfiltered at its texel 33-35 against 26-31 filtered (the wrap's integer arithmetic).
// Measured and left: the local lights behind a stencil mark of the spheres' near side (front
// faces behind the surface), 46-52 against 46-51 without (few pixels of a sphere lie in front
// of its near side in the city, and one lamp's sphere holds the eye); a shadow split's matrix
// picked by selects instead of indexing, sun light 50-51 against 38-39. Of the sun pass's
// 37-39 the shadow lookup is 13-14 (its atlas read about 7) and the grain 2; of depth of
// field's 28-30 the disk's six taps 16; of the local lights' 47-52 the spheres' raster and
// blend 14 and the glow 4.
//
// With that and depth of field reading view distances from the deferred position map, on a
// quiet machine (load average 2 to 5), BM_CityFramePath over three repetitions: deferred
// with shadows 32.8 ms a frame (30.5 fps, cpu_ms 219), deferred without shadows 29.2 ms
// (34.2 fps), forward 21.1 ms (47.5 fps).
//
// Per-pass profile, before and after the changes below (old and new builds by turns, three
// runs each, load average 36 to 50 on 8 cores, so compare CPU only): each pass's median CPU
// ms per frame over all threads, and the screens of 1280x800 pixels it shaded (passed its
// depth and stencil tests; GL_SAMPLES_PASSED). The "objects" pass draws the same in both
// builds: its spread (26 to 37 over the runs) is the load's.
//
//   deferred path, shadows on    before: cpu   screens    after: cpu   screens
//   shadow maps                         14.4     0.11             1.8     0      (kept)
//   objects (G-buffer)                  32.7     0.91            31.6     0.91
//   sky                                  7.7     0.14             7.2     0.14
//   local lights                        69.6     1.31            33.0     0.58   (half size)
//   sun light                           50.7     1.00            65.7     1.00   (+local read)
//   bloom (4 passes)                     9.2     0.31             9.3     0.31
//   depth of field + tone map           35.8     1.00            36.9     1.00
//   final grain + both blurs            32.8     1.00            32.4     1.00
//   present, overlays, rest              9.3     0.03             9.9     0.03
//   forward path, no shadows: depth image 11.0 (1.91 screens), sky 13.0 (1.00), objects
//   45.2 (0.91), depth of field 37.5, grain and blurs 31.4, bloom 9.7, present 6.0.
//
// What moved: (1) a shadow split whose view-projection and casters (component, mesh, world
// matrix) are those its tile was drawn with keeps its tile; the city stands still, so no
// split is drawn again (14.4 to 1.8). (2) The local lights are gathered at half size,
// before the sun pass, which adds them back filtered: 69.6 to 33.0 for the lights (a
// quarter of their pixels: 1.31 screens to 0.33, plus 0.25 for laying the blocks' depth),
// 50.7 to 65.7 for the sun pass's two filtered reads; about 20 saved in all. Weighing the
// four blocks around a pixel by depth (eight texel reads) cost the sun pass 30 instead of 15
// and was left; byte targets holding a quarter of the light read no cheaper (within the
// load's spread) and band the dark ends, and were left. (3) Taking a position into the sun's
// space once and picking the split's scale and offset by selects, instead of a matrix from
// an array at a varying index, measured the same (45-50 against 40-45 for the sun pass under
// a load average of 25): kept for the one matrix product it saves in the shaders. Tried and
// left: the chain's two five-tap blurs read from a half-size copy (2x2 mean, stretched back
// filtered) cost 22 instead of 31 but spread a one-pixel line unevenly (the copy's blocks
// make the kernel depend on a pixel's parity), which the post chain's tests pin.
// Per shader part (shader variants by turns, sun and local lights, CPU ms): the sun pass
// without its shadow lookup 25-28 of 45-50 (without the atlas read 42-43, without the split
// transform 32-40), without its grain 43-45; the local lights with the shader reduced to
// one G-buffer read 24-30 of 60-66, with nothing but the raster and blend 13-16; without the
// spot cone or without the glow the same within the spread.
//
// The frame (BM_CityFramePath, cpu_ms, old and new by turns, load average 41 to 43): deferred
// with shadows 249-281 before, 213-246 after; forward 152-165 before, 155-170 after.
// The shaped and surfaced content against the boxes it replaced, same code, by turns (load
// average 45-50, cpu_ms medians of four): deferred with shadows 181 to 222, forward 134 to
// 174. Vertices are not the cost (the scene holds 18,600 for 4,750); the objects pass is,
// 33 to 56 (every object drawn with the bump path: normal and specular maps read besides
// the colour), of which the ground's two maps make 13-14. Half-size ground and facade maps
// saved 5-8% of the pass.
//
// Then, with the content and renderer changes merged since (old and new builds by turns with
// scripts/ab-bench, load average 43 to 54 on 8 cores all along, so compare CPU only, and
// the passes against those that did not change in the same run). A profile (perf, deferred
// path) put 75% of all samples in the rasterizer's compiled shaders and 14% on the main
// thread; the objects pass (about 10,000 triangles, 0.96 screens) cost 55-70 CPU ms whatever
// its fragment shader did (textures left out: the same; constant outputs: the same), and 8
// with nothing drawn. What it cost was its writes: without the float position target it
// took 17 less, and with that target as half floats 2 less, as one float or four bytes 8 to
// 15 less: llvmpipe writes a four-byte pixel far faster than a wider one. Each pass, median
// CPU ms per frame over three runs, and the screens it shaded:
//
//   deferred path, shadows on    before: cpu   screens    after: cpu   screens
//   shadow maps                          1.3     0                1.5     0
//   objects (G-buffer)                  55.0     0.96            55.1     0.96   (bytes)
//   sky                                  6.2     0.11             6.9     0.11
//   local lights                        29.3     0.57            39.5     0.57   (rebuild)
//   sun light                           60.6     1.00            66.9     1.00   (rebuild)
//   bloom (4 passes, then 3)             8.8     0.32             7.0     0.06   (merged)
//   depth of field + tone map           35.1     1.00            37.8     1.00
//   vertical blur (scratch overlay)     12.5     1.03            13.5     1.03
//   final grain + horizontal blur       14.9     1.00            16.5     1.00
//   present, overlays, rest              8.1     0.00             8.5     0.00
//   forward path: depth image 17.4 to 16.0 (1.96 screens), sky 13.4 to 14.0, objects 88.9 to
//   95.6, depth of field 39.6 to 39.8, grain 17.9 to 19.6, bloom 10.1 to 7.6.
//
// The new build's runs met a heavier load: the passes that did not change (depth of field,
// the grain, the vertical blur, present) took 8% more in them. Against those, the objects
// pass took 0.82 of their sum before and 0.76 after, the local lights 0.44 and 0.49, the sun
// pass 0.89 and 0.88, the bloom's first passes 0.092 and 0.057; the changed passes together
// 2.34 and 2.26.
// Each change side by side with the one before (four runs each, medians of CPU ms):
// (1) the G-buffer's second target as four bytes, view depth in two (the square root of its
// share of 5000) and the specular power and intensity in one each, the position rebuilt as
// the eye plus the pixel's ray times the depth: objects 57.4 to 48.4, sun pass 52.2 to 58.9
// (the rebuild), local lights 31.8 to 30.0; pictures within 0.01 levels. (2) The local lights
// read at the pixel's block instead of filtered from the four around it: sun pass 67.0 to
// 65.0, within the spread; pictures within 0.15 levels (no pixel off by more than 24 in
// more than 0.02% of a shot). (3) Bloom's bright pass and down-sample in one pass from the
// source: 6.0 to 4.2 (5.3 to 3.6 ms). (4) The split picked by the stored depth rather than
// the position through the view matrix: the same within the spread.
// Tried and left: the local lights' spheres without their depth test, which spares the pass
// laying the blocks' depth: 33-42 against 46-58 (the test turns away most of the spheres'
// far sides); the sky laid by the sun pass where the G-buffer is empty, sparing its sphere:
// the sun pass 67 to 83 for the sky's 7 (the cube map's read costs every pixel); the
// G-buffer's first target (normal and colour) as bytes too: objects 3 to 4 less, but the
// colours the objects' HDR multipliers raise up to 8 need its half floats.
// The whole frame (BM_CityFramePath, eight runs each by turns, load average 36 to 54,
// medians): deferred with shadows cpu_ms 251.7 to 225.4 (232.7 to 186.1 ms), without shadows
// 251.4 to 234.9 (211.2 to 225.3 ms), forward 194.8 to 198.5 (181.3 to 183.5 ms, unchanged
// but for the bloom: the load's spread). Deferred with shadows over forward in the same run:
// 1.40 to 1.10 in time, 1.25 to 1.19 in CPU; under such a load the CPU figures are the ones
// to trust, and the time on a quiet machine remains to be measured.
//
// Then (old and new builds by turns with scripts/ab-bench, four runs each, load average 6 to
// 9; medians of CPU ms per frame and the screens shaded):
//
//   deferred path, shadows on    before: cpu   screens    after: cpu   screens
//   shadow maps                          2.5     0                3.2     0
//   objects (G-buffer)                  48.9     0.96            51.5     0.96
//   sky                                  6.2     0.11             5.8     0.11   (light target)
//   local lights (blocks' depth)        29.4     0.57      7.8 + 23.4     0.57   (clip rays)
//   sun light                           56.9     1.00            45.1     0.89   (rays, z test)
//   bloom (3 passes)                     7.0     0.05             7.5     0.05
//   depth of field + tone map           31.8     1.00            33.5     1.00
//   vertical blur (scratch overlay)     11.6     1.03            12.6     1.03
//   final grain + horizontal blur       14.5     1.00            15.5     1.00
//   present, overlays, rest              7.1     0.00             8.3     0.00
//   forward path: depth image 18.1 to 15.4 (1.96 screens to 1.08), sky 14.8 to 13.9, objects
//   80.7 to 81.0, depth of field 33.4 to 33.9, grain 14.6 to 14.7, vertical blur 11.7 to 12.3.
//
// The passes that did not change took 5-8% more in the new build's deferred runs: against
// depth of field the sun pass went from 1.79 to 1.35, the local lights (the probe mark
// between their two parts costs a wait of its own) from 0.93 to 0.93. Each change side by
// side with the build before it:
// (1) The sun pass as a quad on the far plane, depth-tested (GREATER) against the G-buffer's
// depth, so the sky's pixels are not shaded, and each pixel's world ray and its ray in the
// sun's space interpolated from the quad's corners instead of two matrix products per pixel;
// the sky drawn into the light target before it instead of into the G-buffer: sun pass
// 55-62 to 43-53 (unchanged passes within 3%), sky 6.2-8.0 to 4.7-5.7; pictures unchanged
// (largest difference 1 level). Of the sun pass's gain the rays are most: the same shader
// without the depth test costs 0-5% more. What the sun pass still spends (variants by turns,
// of 40-43): the shadow lookup 10, the local lights' two reads 5-8, the grain 3-5, the
// specular term 3-5, the normal's decoding nothing measurable.
// (2) The forward path's depth image laying the sky after the objects, over the pixels they
// left: 1.96 screens to 1.08, CPU 20.2-24.1 to 15.7-21.1 (its cost is the objects' raster and
// writes, not the sky's constant; their overdraw is 0.96 screens for 0.89 covered, so a
// front-to-back order could save at most a few percent, and was not tried).
// (3) Laying the blocks' depth for the local lights with the block pixel's ray taken to clip
// z and w interpolated from the quad's corners, as the sun pass does: 7.5-10.7 to 5.9-8.8
// (the other passes the same); pictures unchanged (largest difference 1 level).
// Tried and left: depth of field at half size (its disk averaged into a half-size byte target
// at each block's top left pixel, read filtered by the full-size pass, which keeps the tone
// map): the full-size pass 30.3-32.1 to 23.4-25.5, but the half-size pass cost 8.3-9.6; the
// whole frame 187-214 against 193-215 cpu_ms. In the city the circle of confusion is small:
// about 1.5 pixels on the robot, 2 to 4 on the street and the buildings, 4 and more on the
// sky, so the half-size image had to be mixed with the pixel's own by it (none below 1, all
// from 4) to keep the robot as sharp (pictures within 0.6 levels). The local lights' two
// targets as three small floats in four bytes (R11G11B10F) instead of half floats: the local
// lights and the sun pass over depth of field the same (2.23-2.33 before, 2.29-2.36). Split by a
// probe mark ("local light depth"), the local lights are 10 for laying the blocks' depth and
// 25-28 for the spheres, the same with a shader that discards at once: their raster and
// draws, not their shading.
// The whole frame (BM_CityFramePath, eight runs each by turns, load average 6 to 13, medians
// of cpu_ms): deferred with shadows 214 to 194, without shadows 214 to 205, forward 184 to
// 181. Deferred with shadows over forward in the same run: 1.20 to 1.07 in CPU, 1.19 to 1.07
// in time (the times spread from 34 to 83 ms a frame with the load and are not to be
// compared alone).
//
// Then, on a quiet machine (load average 1 to 3) with the content merged since: each pass,
// CPU ms per frame, and the screens it shaded:
//
//   deferred path, shadows on    cpu   screens      forward path      cpu   screens
//   shadow maps                  2.3   0            shadow maps       0.8   0
//   objects (G-buffer)          47.8   0.96         objects          78.1   0.96
//   sky                          5.7   0.11         sky              13.3   1.00
//   local light depth + lights  7.0 + 21.5  0.57    depth image      14.5   1.08
//   sun light                   42.9   0.89
//   bloom (3 passes)             6.6   0.06         bloom             6.6   0.06
//   depth of field + tone map   31.7   1.00         depth of field   32.2   1.00
//   vertical blur               11.3   1.03         vertical blur    11.3   1.02
//   final grain + blur          14.1   1.00         final grain      14.1   1.00
//   present                      5.2   0            present           5.2   0
//
// BM_CityFramePath, three repetitions: deferred with shadows 36.5 ms a frame (cpu_ms 230),
// without shadows 41.0 (245), forward 29.7 (196). A profile (perf) of the deferred frame put
// 81% of all samples in the rasterizer's compiled shaders, spread evenly over its eight
// threads, and 7% on the main thread: the shaders' work per pixel is the frame. Shader
// variants of the objects pass by turns (CPU ms, with depth of field at 40 as the yardstick):
// as built 63-67; constant outputs 28; no texture reads 32-33; without the gloss map's read
// 53-56, without the bump map's read 49-51; the three reads and nothing of the packing 54.
// The reads are the pass's cost, not its writes: (1) the gloss map now rides in the bump map's
// alpha (one read fewer per object pixel), which took the objects pass against depth of
// field in the same runs from 1.47 to 1.33 (deferred) and from 2.23 to 2.05 (forward), and
// the frame (cpu_ms, three runs each by turns, load average 1 to 4) from 247-278 to 231-253;
// pictures unchanged (no pixel differs). Tried and left: the object maps read without their
// mipmaps, the same; the vertical blur done by the final pass with the film's scratches drawn
// before it (25 texels read per pixel against two passes of 5), 28.8 against 25.4 for the two
// passes (scaled by depth of field in the same run); the rasterizer at 128-bit vectors
// (LP_NATIVE_VECTOR_WIDTH), 43 ms a frame against 38 at its 256 (512 does not run).
// (2) The local lights write one half-size target, not two: their light in colour and the
// luma of highlight and glow in alpha, the hue given back from the light (every light's
// highlight is of its own colour). Against depth of field in the same runs (three each by
// turns): the sun pass 1.57 to 1.48, the local lights 0.76 to 0.67, their depth 0.31 to
// 0.26, about 7 CPU ms a frame; the reference shots within 0.011 levels on average. The
// ambient grain's hashes cost the sun pass 6% (a constant in their place, by turns): kept.
// (3) The final pass does both blurs whenever it lays the image pixel for pixel, the film's
// scratches drawn under them: a 3x3 binomial of nine texel reads in place of the two five-tap
// blurs, mixed in as they were. The vertical blur's pass and the final pass, against depth of
// field (four runs by turns): 0.88 as two passes, 0.60 as one; four filtered reads between
// the pixels (the same weights) cost 0.78. Shots within 0.2 levels on average.
// With (2) and (3), on a slower (loaded) machine than the table's, by turns (four runs each):
// deferred with shadows 52.7 to 48.7 ms a frame, forward 44.3 to 39.5; the game report
// (two runs each) city 21.2-21.3 to 22.0-22.6 fps, endless 25.0-25.4 to 26.8-27.4, peak
// memory 337 to 323 MB (the gloss maps no longer kept on their own beside the bump maps).
//
// Then (by turns, two runs each; "<pass>_main_ms" is the main thread's share, which a pass
// spends setting up and binning its draws while the rasterizer's threads wait: 3.1 of the
// objects pass's 11.7 ms, under 1.5 for every other pass, so the frame is the rasterizer's):
// (1) The local lights gathered at one pixel of each 4x4 block instead of 2x2, read back
// filtered from the four blocks around a pixel (read at its own block, the pools' edges
// showed as steps four pixels high). Against depth of field: their depth 0.21-0.24 to
// 0.12-0.14, the lights 0.68-0.69 to 0.24-0.26, the sun pass 1.42-1.49 to 1.49-1.52 (the
// filtered read); about 20 CPU ms a frame. Shots within 0.44 levels on average (0.2% of the
// pixels off by more than 24): the pools are smoother at their edges, and thin things (the
// lamp posts) take a little of the light of the street behind them. Weighing the blocks by
// the pixel's depth (one more read) darkened blocks of the posts and of the street beside them
// and was left. (2) The sky's cube map without mipmaps (always magnified): the sky pass 0.27
// to 0.24 of depth of field, pictures unchanged. Measured and left: the shadow atlas as 16-bit
// depths (the same), the blocks' depth copied from the G-buffer's by a blit instead of the
// LocalLightDepth pass (the same within the spread: its cost is the targets' clear and the
// pass itself), the depth of field's taps in a loop whose count falls to 0 where the circle of
// confusion is small (dearer even with no pixel taking a tap: 49 to 64),
// the film grain's texture without mipmaps (2% of the final pass), the rasterizer's threads
// one fewer than the cores (LP_NUM_THREADS=7: the same), the objects' colour and bump maps read
// nearest within their mip level (the objects pass the same: not the filter but the reads
// cost). Of the sun pass (variants by turns) the shadow lookup is 26%, the local lights' read
// 10%, the grain 7% and the specular term 7%.
//
// The builds before and after those two, on a quieter machine (scripts/ab-bench, four runs
// each by turns, load average 3 to 5, medians): deferred with shadows 36.4 to 33.9 ms a frame
// (cpu_ms 221 to 201), forward 30.7 to 28.0 (200 to 181: its sky too, and the load's spread),
// deferred over forward 1.19 and 1.21 in time, 1.11 both in CPU. The game report, two runs
// each: the city 28.9-31.6 to 35.5-36.4 fps, endless 43.1-45.6 to 41.9-46.6, the tutorial
// 44.4-45.3 to 44.3-48.0.
//
// Then the frame's edges, each left out by a switch in a throwaway build and run by turns
// against the same build with it in (load average 3 to 6; medians of the differences per turn,
// four sets of runs): the copy of the back buffer to the window at present is 0.8 to 4.1 ms a
// frame of 31-35 (faster without it in 24 turns of 28; 2.7 to 18.8 cpu_ms). Alone, with
// nothing else drawn, the copy and swap take 1.0-1.1 ms a frame, with or without turning the
// rows over; the rest comes from the frame around it, by a way not found: a flush every 25 or
// 60 draws (the rasterizer starting on the objects while the rest are binned) gained nothing
// (3 and 2 turns of 6), nor did swapping before the copy (the window showing the frame before,
// so that the swap need not wait for this one; 3 of 6). The swap after the copy is about 1 ms
// (5 turns of 8); the clear of the back buffer's colour and depth at the frame's start nothing
// measurable (3 of 8). The copy drawn as our own quad (one texel fetch a pixel, the rows
// turned over) cost what the driver's blit costs: the window's pixels cost, not the blit's way
// of writing them. What would take the copy away is laying the final image and the overlays
// straight into the window: the device would turn the rows over for the window alone (its
// viewports, scissors and every shader that reads by gl_FragCoord while drawing there: the
// chain's last effect may be motion blur, 3D or the Gaussian blur), keep the back buffer for
// the editor's panel and for a window of another size, and take screenshots, which are read
// between frames, from a window whose back buffer a swap may leave undefined. Not done yet.
//
// Run in each path with its shadow maps on.
void BM_CityFramePasses(benchmark::State& state) {
    const PathScope path(state.range(0), 1);
    City city;
    if (!city.Build()) {
        state.SkipWithError("no device or no content: build the game's assets first");
        return;
    }
    GraphicsProcess& graphics = city.Graphics();
    gfx::Device& device = *graphics.GetDevice();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        graphics.Update(1.0f / 30.0f);
    }
    // Per pass, one value a frame: the medians are reported, which a busy machine moves
    // less than the means.
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, std::vector<double>> cpuSeconds;
    std::map<std::string, std::vector<double>> pixels;
    std::map<std::string, std::vector<double>> mainSeconds;
    auto last = std::chrono::steady_clock::now();
    double lastCpu = ProcessCpuSeconds();
    double lastMain = ThreadCpuSeconds();
    graphics.SetPassProbe([&](const char* pass) {
        device.Finish();
        const auto now = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuSeconds();
        std::string name = pass;
        std::replace(name.begin(), name.end(), ' ', '_');
        seconds[name].push_back(std::chrono::duration<double>(now - last).count());
        cpuSeconds[name].push_back(cpu - lastCpu);
        pixels[name].push_back(static_cast<double>(device.CountShadedPixels()));
        const double main = ThreadCpuSeconds();
        mainSeconds[name].push_back(main - lastMain);
        last = now;
        lastCpu = cpu;
        lastMain = main;
    });
    for (auto _ : state) {
        device.Finish();
        device.CountShadedPixels();
        last = std::chrono::steady_clock::now();
        lastCpu = ProcessCpuSeconds();
        lastMain = ThreadCpuSeconds();
        graphics.Update(1.0f / 30.0f);
    }
    graphics.SetPassProbe({});
    for (auto& [name, values] : seconds) {
        state.counters[name + "_ms"] = Median(values) * 1000.0;
    }
    // All threads' CPU per pass (the rasterizer's threads among them): what a pass costs,
    // whatever else the machine runs.
    for (auto& [name, values] : cpuSeconds) {
        state.counters[name + "_cpu_ms"] = Median(values) * 1000.0;
    }
    for (auto& [name, values] : mainSeconds) {
        state.counters[name + "_main_ms"] = Median(values) * 1000.0;
    }
    // The pixels each pass shaded (passed its depth and stencil tests), in screens of
    // 1280x800.
    for (auto& [name, values] : pixels) {
        state.counters[name + "_screens"] = Median(values) / (1280.0 * 800.0);
    }
}
BENCHMARK(BM_CityFramePasses)
    ->ArgName("deferred")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The same frame in each path, with and without the shadow maps.
void BM_CityFramePath(benchmark::State& state) {
    const PathScope path(state.range(0), state.range(1));
    BM_CityFrame(state);
}
BENCHMARK(BM_CityFramePath)
    ->ArgNames({"deferred", "shadows"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
