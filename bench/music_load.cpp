// Loading every tune of the game as the sound layer keeps it: streamed (the file kept,
// decoded while it plays) against decoded whole, as effects are. Each run reports the bytes
// held after loading all the tunes; the program prints both and their ratio. Opens the
// audio device through SDL's silent driver unless SDL_AUDIODRIVER names another.
//
// On the shipped tunes (ten MP3s of 48 kbit/s, 22 kHz mono, three to nine seconds each, and
// the film leader's WAV), three runs on a machine of eight cores under a load of about
// twenty-seven: decoded whole 10.6 MB held and 67, 72 and 86 ms for a load of them all;
// streamed 0.87 MB held (the MP3 files, and the WAV, which is still decoded whole) and 4.4,
// 4.6 and 5.4 ms. Each channel playing a tune adds its decoder and converter, about 320 KB. A
// tune of three minutes decoded whole would hold 31 MB.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/sound/sound_system.h"
#include "timing_reporter.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<u8>>& Tunes() {
    static std::vector<std::vector<u8>> tunes;
    return tunes;
}

sound::System*& TheSystem() {
    static sound::System* system = nullptr;
    return system;
}

bool ReadTunes() {
    const fs::path folder = fs::path(GORVANE_SOURCE_DIR) / "data" / "sounds" / "music";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        Tunes().emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return !error && !Tunes().empty();
}

std::size_t g_held[2] = {};

void LoadAll(benchmark::State& state, bool stream) {
    sound::System& system = *TheSystem();
    std::size_t held = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<sound::Clip>> clips;
        held = 0;
        for (const std::vector<u8>& tune : Tunes()) {
            clips.push_back(system.Load(tune, stream));
            held += clips.back() != nullptr ? clips.back()->HeldBytes() : 0;
        }
        benchmark::DoNotOptimize(clips.data());
    }
    g_held[stream ? 1 : 0] = held;
    state.counters["held_bytes"] = static_cast<double>(held);
}

void BM_TunesDecodedWhole(benchmark::State& state) {
    LoadAll(state, false);
}
BENCHMARK(BM_TunesDecodedWhole)->Unit(benchmark::kMillisecond);

void BM_TunesStreamed(benchmark::State& state) {
    LoadAll(state, true);
}
BENCHMARK(BM_TunesStreamed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (!ReadTunes()) {
        std::cerr << "no tunes under " << GORVANE_SOURCE_DIR << "/data/sounds/music\n";
        return 1;
    }
    sound::System system;
    if (!system.IsOpen()) {
        std::cerr << "no audio device\n";
        return 1;
    }
    TheSystem() = &system;
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto whole = reporter.Time("BM_TunesDecodedWhole");
    const auto streamed = reporter.Time("BM_TunesStreamed");
    std::cout << "Held: decoded whole " << g_held[0] << " bytes, streamed " << g_held[1]
              << " bytes";
    if (g_held[1] > 0) {
        std::cout << " (" << static_cast<double>(g_held[0]) / static_cast<double>(g_held[1])
                  << " times less)";
    }
    std::cout << "\n";
    if (whole && streamed) {
        std::cout << "Load time: streamed takes " << *streamed / *whole
                  << " of the time of decoding whole\n";
    }
    benchmark::Shutdown();
    TheSystem() = nullptr;
    return 0;
}
