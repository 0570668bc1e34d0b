// The city's frame cost and its grab query. One frame of the building process with 1,000
// anchored buildings at rest spread over a 2,000 by 2,000 map and 50 loose pieces near the
// robot (messages go to counting handlers), and the grab query (the tree's candidates within
// radius 60 of a point, each tested for distance) beside a scan of every building with the
// same test, at 100, 1,000 and 5,000 buildings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "city/building_component.h"
#include "city/building_process.h"
#include "city/building_services.h"
#include "core/bounds.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_router.h"
#include "platform/system/crt_rand.h"
#include "timing_reporter.h"

namespace {

// Maps crt::Rand() linearly onto [lo, hi]. For example, a draw of half kRandMax with lo -1000 and
// hi 1000 gives 0. The result depends on the last crt::SeedRand, so each seeded sequence repeats.
float Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(crt::Rand()) / static_cast<float>(crt::kRandMax);
}

// Every object has an anchored graphic unless it is listed as loose.
class BenchServices : public BuildingServices {
  public:
    GraphicComponent* Graphic(GameObject* object) override {
        return reinterpret_cast<GraphicComponent*>(object);
    }
    // An object counts as anchored unless Add put it in the loose set.
    bool IsGraphicAnchored(GameObject* object) override { return loose.count(object) == 0; }
    // Reports a box centred on the object, from minus to plus the bounding box's extents. Extents
    // (10, 20, 10) give min (-10, -20, -10). It always succeeds.
    bool GetMeshBounds(GameObject* object, Vector* min, Vector* max) override {
        *max = object->boundingBox->m_extents;
        *min = *max * -1.0f;
        return true;
    }
    std::set<GameObject*> loose;
};

// Counts every message it receives, whatever its type or handler id.
class Counter : public MessageHandler {
  public:
    void HandleMessage(BaseMessage*, u32) override { ++count; }
    long count = 0;
};

class City {
  public:
    // The services are handed over before anything is built. The seed comes before the first Add,
    // so every run places and sizes the same buildings. The counter is registered on each listed
    // handler id of the router the process is bound to, so the process's messages are counted. One
    // Update runs here, before any timed iteration.
    City(int anchored, int loosePieces) {
        m_process.SetServices(&m_services);
        crt::SeedRand(11);
        m_process.Bind(&m_root, BuildingProcess::kHandlerId);
        for (u32 handler : {0u, 1u, 2u, 6u, 9u, 16u, 18u}) {
            m_root.RegisterHandler(handler, &m_counter);
        }
        for (int i = 0; i < anchored; ++i) {
            Add("BuildingHighrise", Vector(Uniform(-1000, 1000), 0.0f, Uniform(-1000, 1000)),
                false);
        }
        for (int i = 0; i < loosePieces; ++i) {
            Add("BuildingBlock", Vector(Uniform(-300, 300), 0.0f, Uniform(-300, 300)), true);
        }
        m_robot = std::make_unique<GameObject>("RobotBody");
        m_player.owner = m_robot.get();
        Message<Component*> known(MSG_PLAYER_COMPONENT, &m_player);
        m_process.HandleMessage(&known, 11);
        m_process.Update(1.0f / 60.0f);
    }
    // Destroys the buildings before any member goes, so each object is torn down while the
    // process, router and services it was built with still exist.
    ~City() { m_objects.clear(); }

    BuildingProcess& Process() { return m_process; }

  private:
    // Ids count up from 1000. An anchored building gets half-extents (h, 2h, h) with h drawn in
    // [5, 20], so h = 10 gives 10 by 20 by 10. A loose piece is always (2, 2, 2).
    void Add(const std::string& type, const Vector& at, bool loose) {
        auto object = std::make_unique<GameObject>(type);
        object->id = m_next_id++;
        object->SetPosition(at);
        const float h = Uniform(5.0f, 20.0f);
        object->SetBoundingBox(new BoundingBox(loose ? Vector(2, 2, 2) : Vector(h, 2 * h, h)));
        if (loose) {
            // The object is inserted before its component is created, so the services already
            // report it loose from then on.
            m_services.loose.insert(object.get());
        }
        StreamMap stream;
        stream.AddString("Object Type", type);
        stream.AddString("Component Type", "Building");
        stream.AddBool("Grabbable", true);
        stream.AddFloat("Health", 100.0f);
        object->AddComponent(ComponentType::Building, m_process.CreateComponent(&stream));
        object->InitializeComponents();
        m_objects.push_back(std::move(object));
    }

    // The services, router and counter are declared before the process, so they are built before
    // it and destroyed after it.
    BenchServices m_services;
    MessageRouter m_root;
    Counter m_counter;
    BuildingProcess m_process{false, false};
    DefinitionComponent m_player{"Player"};
    std::unique_ptr<GameObject> m_robot;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    u32 m_next_id = 1000;
};

// The city is built once, outside the timed loop. Each iteration is one Update of 1/60 s.
void BM_BuildingFrame(benchmark::State& state) {
    City city(1000, 50);
    for (auto _ : state) {
        city.Process().Update(1.0f / 60.0f);
    }
}

// The points the robot grabs from, spread over the map.
std::vector<Vector> QueryPoints() {
    std::vector<Vector> points;
    // A fixed seed gives the tree and scan benchmarks the same 256 points, so their times compare
    // query for query.
    crt::SeedRand(5);
    for (int i = 0; i < 256; ++i) {
        points.emplace_back(Uniform(-1000, 1000), 15.0f, Uniform(-1000, 1000));
    }
    return points;
}

// The reach is the building's radius plus 30, compared squared to avoid a square root. With radius
// 20, r is 50, and a point 40 off in x and 30 in z gives 1600 + 900 = 2500, which is in reach.
bool InReach(const BuildingComponent* b, const Vector& p) {
    const float r = b->m_radius + 30.0f;
    return (p - b->owner->position).LengthSquared() <= r * r;
}

void BM_GrabQueryTree(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)), 0);
    const std::vector<Vector> points = QueryPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through the 256 points: iteration 256 uses point 0 again.
        const Vector& p = points[i++ % points.size()];
        int near = 0;
        for (const BuildingComponent* b : city.Process().GrabCandidates(p)) {
            near += InReach(b, p) ? 1 : 0;
        }
        // Keeps the count alive so the loop is not optimised away.
        benchmark::DoNotOptimize(near);
    }
}

void BM_GrabQueryScan(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)), 0);
    const std::vector<Vector> points = QueryPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector& p = points[i++ % points.size()];
        int near = 0;
        // Tests every building with the same InReach, giving the baseline the tree is measured
        // against.
        for (const BuildingComponent* b : city.Process().Buildings()) {
            near += InReach(b, p) ? 1 : 0;
        }
        benchmark::DoNotOptimize(near);
    }
}

BENCHMARK(BM_BuildingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrabQueryTree)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrabQueryScan)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The report is printed only when the reporter holds that benchmark's time, for example when a
    // filter skipped it.
    if (const auto frame = reporter.Time("BM_BuildingFrame")) {
        std::printf("building frame: %.1f us (goal under 1000 us)\n", *frame);
    }
    for (const char* n : {"100", "1000", "5000"}) {
        // The names follow the Arg suffix, such as "BM_GrabQueryTree/1000". A tree time of 2 us
        // against a scan of 40 us prints a ratio of 0.050x.
        const auto tree = reporter.Time(std::string("BM_GrabQueryTree/") + n);
        const auto scan = reporter.Time(std::string("BM_GrabQueryScan/") + n);
        if (tree && scan) {
            std::printf("grab query at %s buildings: tree %.2f us, scan %.2f us, ratio %.3fx "
                        "(target <= 0.1x at 1000)\n",
                        n, *tree, *scan, *tree / *scan);
        }
    }
    benchmark::Shutdown();
    return 0;
}
