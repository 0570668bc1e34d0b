// The renderer's reference shots: four scenes drawn headless at 1280x800 the same way every
// time (fixed camera, fixed frame time, the particles' and the grain's random numbers from a
// fixed seed, no film-gate jump, dust or scratches), saved as PNG pictures, and compared pixel for
// pixel with the shots of another build, to show what a change to the drawing does to the picture.
//
// usage: reference_shots <folder> [<reference folder>]
// Writes <folder>/<scene>.png for each scene; with a reference folder, compares each with the
// picture of the same name there (writing <folder>/<scene>_difference.png, the difference
// eight times over), prints the differences and fails (exit 1) when a scene is
// past the tolerance: on average at most kMeanTolerance levels (of 255) per channel, and at
// most kFarShare of the pixels off by more than kFar levels in a channel. Past it, a change
// needs a note saying why its picture is better or as good.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "bench/city_scene.h"
#include "graphics/film_and_video.h"
#include "graphics/final_composition.h"
#include "graphics/graphics_process.h"
#include "graphics/particle_system_manager.h"
#include "graphics/post_process_chain.h"
#include "graphics/render_scene.h"
#include "graphics/render_settings.h"
#include "graphics/vertical_lines.h"
#include "platform/gfx/device.h"
#include "platform/system/crt_rand.h"

namespace {

using bench_scene::Placement;
using bench_scene::Scene;

constexpr double kMeanTolerance = 1.0;
constexpr int kFar = 24;
constexpr double kFarShare = 0.01;
constexpr float kFrameTime = 1.0f / 30.0f;
// Frames before the shot: the first is black, the next upload meshes and textures, and the
// particles need a few to spread.
constexpr int kFrames = 12;

struct Shot {
    const char* name;
    std::vector<Placement> placements;
    Vector eye;
    Vector target;
    // Called once the scene is built, before its frames.
    std::function<void(Scene&)> action;
};

std::vector<Shot> Shots() {
    std::vector<Shot> shots;
    shots.push_back({"story_start",
                     bench_scene::CityPlacements(),
                     Vector(-10.0f, 45.0f, -70.0f),
                     Vector(0.0f, 12.0f, 30.0f),
                     {}});
    // Tanks and a helicopter around the robot, explosions and fire among them and the flash
    // of a nuke lighting the street.
    std::vector<Placement> fight = bench_scene::CityPlacements();
    for (const Placement& unit :
         {Placement{"AI-Ground-Tank", 20, 2, 30}, Placement{"AI-Ground-Tank", -18, 2, 40},
          Placement{"AI-Fly-Helicopter", 10, 35, 45}}) {
        fight.push_back(unit);
    }
    shots.push_back({"fight", fight, Vector(-10.0f, 45.0f, -70.0f), Vector(0.0f, 12.0f, 30.0f),
                     [](Scene& scene) {
                         ParticleSystemManager& particles = *ParticleSystemManager::Instance();
                         const Vector a(20.0f, 4.0f, 30.0f);
                         const Vector b(-18.0f, 4.0f, 40.0f);
                         const Vector c(5.0f, 2.0f, 15.0f);
                         particles.CreateParticleSystem("explosion", &a);
                         particles.CreateParticleSystem("firesmoke1", &b);
                         particles.CreateParticleSystem("missileexplosion", &c);
                         scene.Graphics().Scene().AddNukeLight(Vector(-10.0f, 6.0f, 25.0f));
                     }});
    // The mothership over the city, seen from beside the robot.
    std::vector<Placement> boss = bench_scene::CityPlacements();
    boss.push_back({"AI-Boss-Fly-MothershipBase", 0, 260, 420});
    shots.push_back({"boss", boss, Vector(-15.0f, 30.0f, -80.0f), Vector(0.0f, 80.0f, 150.0f), {}});
    shots.push_back({"menu",
                     bench_scene::MenuPlacements(),
                     Vector(-12.0f, -22.0f, -72.0f),
                     Vector(50.0f, -34.0f, 30.0f),
                     {}});
    return shots;
}

bool WritePng(const std::string& path, const std::vector<u8>& rgba, int width, int height) {
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

// RGBA bytes of a PNG of the given size; empty when it cannot be read.
std::vector<u8> ReadPng(const std::string& path, int width, int height) {
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    std::vector<u8> rgba;
    if (pixels != nullptr && w == width && h == height) {
        rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    }
    stbi_image_free(pixels);
    return rgba;
}

struct Difference {
    double mean = 0.0;
    double farShare = 0.0;
    int largest = 0;
};

// Also fills `picture` with the difference, eight times over.
Difference Compare(const std::vector<u8>& rgba, const std::vector<u8>& reference,
                   std::vector<u8>& picture) {
    Difference d;
    const std::size_t pixels = reference.size() / 4;
    picture.assign(reference.size(), 255);
    double sum = 0.0;
    std::size_t far = 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(rgba[p * 4 + c]) - int(reference[p * 4 + c]));
            picture[p * 4 + c] = static_cast<u8>(std::min(delta * 8, 255));
            sum += delta;
            worst = std::max(worst, delta);
        }
        far += worst > kFar ? 1 : 0;
        d.largest = std::max(d.largest, worst);
    }
    d.mean = sum / static_cast<double>(pixels * 3);
    d.farShare = static_cast<double>(far) / static_cast<double>(pixels);
    return d;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [<reference folder>]\n", argv[0]);
        return 2;
    }
    // The scenes work in the game folder: the paths are taken before.
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    const std::string reference = argc > 2 ? std::filesystem::absolute(argv[2]).string() : "";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool within = true;
    for (const Shot& shot : Shots()) {
        g_render_settings = RenderSettings{};
        crt::SeedRand(1);
        std::vector<u8> rgba;
        {
            Scene scene;
            if (!scene.Build(shot.placements, shot.eye, shot.target)) {
                std::fprintf(stderr, "%s: no device or no content\n", shot.name);
                return 2;
            }
            // What moves by the wall clock stays still: the film gate's jump, the film dust,
            // and the scratches, held back for a long time (their random numbers would shift
            // the particles' and the grain's).
            g_render_settings.m_editor_off_dust = 0;
            if (PostProcessChain* chain = scene.Graphics().Post().Chain()) {
                chain->SetJitterEnabled(false);
                chain->SetScreenOffset(0.0f, 0.0f);
            }
            if (VerticalLines* scratches = scene.Graphics().Films().ScratchLines()) {
                scratches->Update(-1.0e6f, bench_scene::kWidth);
            }
            if (shot.action) {
                shot.action(scene);
            }
            for (int i = 0; i < kFrames; ++i) {
                scene.Graphics().Update(kFrameTime);
            }
            rgba = scene.Graphics().GetDevice()->ReadBackBuffer();
        }
        ParticleSystemManager::Instance()->Clear();
        const std::string path = folder + "/" + shot.name + ".png";
        if (!WritePng(path, rgba, bench_scene::kWidth, bench_scene::kHeight)) {
            std::fprintf(stderr, "%s: cannot write %s\n", shot.name, path.c_str());
            return 2;
        }
        if (reference.empty()) {
            std::printf("%s: %s\n", shot.name, path.c_str());
            continue;
        }
        const std::vector<u8> old = ReadPng(reference + "/" + shot.name + ".png",
                                            bench_scene::kWidth, bench_scene::kHeight);
        if (old.empty()) {
            std::printf("%s: no reference picture\n", shot.name);
            within = false;
            continue;
        }
        std::vector<u8> picture;
        const Difference d = Compare(rgba, old, picture);
        WritePng(folder + "/" + shot.name + "_difference.png", picture, bench_scene::kWidth,
                 bench_scene::kHeight);
        const bool ok = d.mean <= kMeanTolerance && d.farShare <= kFarShare;
        within = within && ok;
        std::printf(
            "%-12s mean %.3f levels, %.3f%% of pixels off by more than %d, largest %d: %s\n",
            shot.name, d.mean, d.farShare * 100.0, kFar, d.largest,
            ok ? "within" : "PAST the tolerance");
    }
    return within ? 0 : 1;
}
