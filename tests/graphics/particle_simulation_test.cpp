/*
 * Tests the CPU particle simulation and the manager that runs many systems: emission timing,
 * system and particle lifetimes, birth delays, sprite-sheet frames, billboard corners with their
 * distance fade, seeded repeatability and owner following. The manager tests cover the split of
 * systems over workers, removal of finished systems, the emission switch, the renderer's keys,
 * back-to-front sorting and the layout of the explosion groups. MakeSystem clones and initialises
 * a template whose random ranges are all collapsed, so how many particles live depends only on the
 * time simulated, and Living counts them independently of m_live_count. ParticleManagerUpdate
 * loads two templates into the manager singleton and destroys it after each test, so no systems
 * carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/worker_pool.h"
#include "game/input_state.h"
#include "graphics/graphics_process.h"
#include "graphics/particle_drawing.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"
#include "graphics/render_settings.h"
#include "platform/input/keys.h"
#include "platform/system/crt_rand.h"
#include "support/package_fixture.h"

namespace {

// A live system of `count` slots from settings that make every draw fixed.
ParticleSystemCPU* MakeSystem(int count, f32 emitRate, f32 systemLife = -1.0f) {
    // Each low and high pair is set equal, so every draw of life, size and final alpha yields one
    // fixed value. A life of 100 keeps emitted particles alive through the short spans simulated
    // below, and a start position of zero puts every particle at the origin.
    ParticleSystemCPU templ;
    templ.m_settings.m_num_particles = count;
    templ.m_settings.m_emit_rate = emitRate;
    templ.m_settings.m_system_life = systemLife;
    templ.m_settings.m_life_initial_low = 100.0f;
    templ.m_settings.m_life_initial_high = 100.0f;
    templ.m_settings.m_size_initial_low = templ.m_settings.m_size_initial_high = 1.0f;
    templ.m_settings.m_size_final_low = templ.m_settings.m_size_final_high = 1.0f;
    templ.m_settings.m_color_final_low[3] = templ.m_settings.m_color_final_high[3] = 1.0f;
    for (int a = 0; a < 3; ++a) {
        templ.m_settings.m_position_initial[a] = 0.0f;
    }
    // The template is only a source of settings; the clone is heap-allocated and initialised, and
    // the caller owns it, which is why each test wraps it in a unique_ptr.
    ParticleSystemCPU* system = templ.Clone();
    system->Initialize();
    return system;
}

// A slot counts as living while its age has not passed its life. Tests compare this count with
// m_live_count so that the simulation's own bookkeeping is checked against the particles
// themselves.
u32 Living(const ParticleSystemCPU& system) {
    u32 n = 0;
    for (const Particle& p : system.m_particles) {
        n += p.age <= p.life ? 1u : 0u;
    }
    return n;
}

// At an emit rate of 10 per second one particle is due every 0.1 s. So 0.35 s emits 3, and the
// 0.05 s left over is not carried forward. A further 0.05 s is not enough for another, but a
// second 0.05 s makes a full 0.1 s and emits the fourth.
TEST(ParticleSimulation, EmitRateTenOverAThirdOfASecondEmitsThreeAndDropsTheRest) {
    std::unique_ptr<ParticleSystemCPU> system(MakeSystem(20, 10.0f));
    system->Simulate(0.35f);
    EXPECT_EQ(Living(*system), 3u);
    EXPECT_EQ(system->m_live_count, 3u);
    EXPECT_EQ(system->m_accumulator, 0.0f); // the 0.05 s left over is dropped
    system->Simulate(0.05f);
    EXPECT_EQ(Living(*system), 3u); // 0.05 s: nothing due
    system->Simulate(0.05f);
    EXPECT_EQ(Living(*system), 4u); // 0.1 s since the last emission
}

// A system life of -1 never finishes, even after 100 one-second steps. A life of 500 is 0.5 s by
// the test's own comments. The step that starts at age 0.3 s still emits, while the step that
// starts at age 0.6 s marks the system finished. After that the living count stays the same, which
// shows nothing more is emitted.
TEST(ParticleSimulation, LifeMinusOneNeverFinishesAndALifeOverStopsEmitting) {
    std::unique_ptr<ParticleSystemCPU> forever(MakeSystem(4, 10.0f, -1.0f));
    for (int i = 0; i < 100; ++i) {
        forever->Simulate(1.0f);
    }
    EXPECT_EQ(forever->m_finished, 0);

    std::unique_ptr<ParticleSystemCPU> brief(MakeSystem(10, 10.0f, 500.0f)); // 0.5 s
    brief->Simulate(0.3f);
    EXPECT_EQ(brief->m_finished, 0);
    const u32 before = Living(*brief);
    brief->Simulate(0.3f); // age 0.3 s: still emitting
    brief->Simulate(0.3f); // age 0.6 s: finished, nothing more
    EXPECT_EQ(brief->m_finished, 1);
    const u32 after = Living(*brief);
    brief->Simulate(0.3f);
    EXPECT_EQ(Living(*brief), after);
    EXPECT_GT(after, before);
}

// A birth delay of 0.5 s keeps the emitted particle out of m_live_count and leaves its vertex
// colour at 0, so nothing is drawn. This holds after 0.1 s and after 0.4 s, and the particle
// counts only once the full 0.5 s has passed.
TEST(ParticleSimulation, ABirthDelayKeepsAParticleInvisible) {
    std::unique_ptr<ParticleSystemCPU> system(MakeSystem(1, 10.0f));
    system->m_settings.m_born_delay_low = system->m_settings.m_born_delay_high = 0.5f;
    system->Simulate(0.1f);
    EXPECT_EQ(system->m_live_count, 0u);
    EXPECT_EQ(system->m_vertices[0].colour, 0u);
    system->Simulate(0.3f);
    EXPECT_EQ(system->m_live_count, 0u);
    system->Simulate(0.2f); // 0.5 s after its birth
    EXPECT_EQ(system->m_live_count, 1u);
    EXPECT_NE(system->m_vertices[0].colour, 0u);
}

// The sheet has 4 columns and 2 rows: U steps by 0.25 and V by 0.5, giving 8 cells of 0.1 s each.
// Twelve steps without looping stop on the last cell, column 3 of row 1, and secondsPerFrame drops
// to 0. With looping, nine steps wrap round to cell 1, which gives U 0.25 and V 0.
TEST(ParticleSimulation, ASheetWithoutLoopStopsOnItsLastCell) {
    ParticleSystemCPU system;
    Particle particle;
    particle.age = 0.0f;
    particle.life = 100.0f;
    particle.sheet[0] = 4.0f;
    particle.sheet[1] = 2.0f;
    particle.secondsPerFrame = 0.1f;
    for (int frame = 0; frame < 12; ++frame) {
        system.UpdateParticle(particle, 0.1f);
    }
    EXPECT_FLOAT_EQ(particle.spriteU, 0.75f);
    EXPECT_FLOAT_EQ(particle.spriteV, 0.5f);
    EXPECT_EQ(particle.secondsPerFrame, 0.0f);

    particle = Particle{};
    particle.age = 0.0f;
    particle.life = 100.0f;
    particle.sheet[0] = 4.0f;
    particle.sheet[1] = 2.0f;
    particle.sheet[2] = 1.0f; // loops
    particle.secondsPerFrame = 0.1f;
    for (int frame = 0; frame < 9; ++frame) {
        system.UpdateParticle(particle, 0.1f);
    }
    EXPECT_FLOAT_EQ(particle.spriteU, 0.25f);
    EXPECT_FLOAT_EQ(particle.spriteV, 0.0f);
}

// A particle of size 2 gets corners at ±2 around its position, and depth is kept at 100. The fade
// is 1 - 100/400 = 0.75, stored as the top byte 191 of 255, while the colour channels stay white.
TEST(ParticleSimulation, CornersAreABillboardAroundTheParticleAndFadeWithDistance) {
    g_render_settings = RenderSettings{};
    g_render_settings.m_fog_range = 400.0f;
    ParticleSystemCPU system;
    Particle particle;
    particle.position[2] = 100.0f; // a quarter of the fog range from the eye
    particle.size = 2.0f;
    particle.sheet[0] = particle.sheet[1] = 1.0f;
    ParticleVertex corners[6];
    system.WriteVertices(particle, corners);
    EXPECT_FLOAT_EQ(corners[0].x, -2.0f);
    EXPECT_FLOAT_EQ(corners[0].y, 2.0f);
    EXPECT_FLOAT_EQ(corners[5].x, 2.0f);
    EXPECT_FLOAT_EQ(corners[5].y, -2.0f);
    EXPECT_FLOAT_EQ(corners[5].z, 100.0f);
    EXPECT_EQ(corners[5].u, 1.0f);
    EXPECT_EQ(corners[0].colour >> 24, 191u); // alpha 0.75
    EXPECT_EQ(corners[0].colour & 0xFFFFFFu, 0xFFFFFFu);

    // LockToUp keeps the up axis vertical; beyond the fog range nothing shows.
    system.m_settings.m_lock_to_up = 1;
    // Alpha is set to full so that the zero alpha at 500, past the fog range of 400, can come only
    // from the distance.
    particle.colour[3] = 1.0f;
    particle.position[2] = 500.0f;
    system.WriteVertices(particle, corners);
    EXPECT_EQ(corners[0].colour >> 24, 0u);
}

// Seeding the shared random source with 7 before each run must reproduce the same corner
// positions. The spread flag requires at least one visible vertex to differ in x from the first.
// This shows the velocity and start radius ranges really varied the particles, so the equality is
// not trivial.
TEST(ParticleSimulation, TheSameSeedGivesTheSameCorners) {
    const auto run = [] {
        crt::SeedRand(7);
        std::unique_ptr<ParticleSystemCPU> system(MakeSystem(8, 20.0f));
        system->m_settings.m_velocity_initial_low[0] = -3.0f;
        system->m_settings.m_velocity_initial_high[0] = 3.0f;
        system->m_settings.m_start_radius[1] = 2.0f;
        system->Simulate(0.4f);
        system->Simulate(0.1f);
        return system->m_vertices;
    };
    const std::vector<ParticleVertex> first = run();
    const std::vector<ParticleVertex> second = run();
    ASSERT_EQ(first.size(), second.size());
    bool spread = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        spread = spread || (first[i].colour != 0 && first[i].x != first[0].x);
    }
    EXPECT_TRUE(spread);
}

// The system's position follows its owner plus the settings' offset after one step: the owner at
// (10, 0, 5) with an offset of 2 in y gives (10, 2, 5).
TEST(ParticleSimulation, AnAttachedEmitterFollowsItsOwnerWithItsOffset) {
    std::unique_ptr<ParticleSystemCPU> system(MakeSystem(4, 10.0f));
    system->m_settings.m_offset_position[1] = 2.0f;
    GameObject owner("Torch");
    owner.position = Vector(10.0f, 0.0f, 5.0f);
    system->owner = &owner;
    system->Simulate(0.1f);
    EXPECT_FLOAT_EQ(system->m_position.x, 10.0f);
    EXPECT_FLOAT_EQ(system->m_position.y, 2.0f);
    EXPECT_FLOAT_EQ(system->m_position.z, 5.0f);
    // The owner is a local declared after the system, so it is destroyed first; clearing the
    // pointer means the system no longer refers to it.
    system->owner = nullptr;
}

// Spark has 4 slots, emits 10 per second, has a system life of 300 (0.3 s in the tests below) and
// a particle life of 0.5. Smoke has a system life of -1, so it never finishes.
class ParticleManagerUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        m_package = package_fixture::MakePackage(
            m_folder.Path(), "particles",
            {{"spark.txt", "SystemName = Spark\nNumParticles = 4\nEmitRate = 10\n"
                           "SystemLife = 300\nLifeInitialLow = 0.5\nLifeInitialHigh = 0.5\n"},
             {"smoke.txt", "SystemName = Smoke\nNumParticles = 4\nSystemLife = -1\n"}});
        manager->LoadTemplates(m_package.string());
    }
    void TearDown() override { ParticleSystemManager::DestroyInstance(); }

    package_fixture::ScratchFolder m_folder;
    std::filesystem::path m_package;
    // The singleton is fetched when the fixture is constructed, before SetUp loads the templates
    // into it; TearDown destroys it.
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
};

// Every active system advances by the full 0.25 s whichever worker runs it, and the inactive fifth
// keeps age 0. RangeOf splits 5 systems over 2 workers as [0, 2) and [2, 5), so the remainder goes
// to the last worker.
TEST_F(ParticleManagerUpdate, FiveSystemsOverTwoWorkersAreAllSimulated) {
    manager->UseWorkers(2);
    EXPECT_EQ(manager->WorkerCount(), 2u);
    std::vector<ParticleSystemCPU*> systems;
    for (int i = 0; i < 5; ++i) {
        systems.push_back(manager->CreateParticleSystem("Smoke", nullptr));
    }
    systems[4]->m_active = false;
    manager->Update(0.25f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(systems[i]->m_age, 0.25f) << i;
    }
    EXPECT_EQ(systems[4]->m_age, 0.0f); // inactive systems are not updated
    EXPECT_EQ(WorkerPool::RangeOf(5, 2, 0), (WorkerPool::Range{0, 2}));
    EXPECT_EQ(WorkerPool::RangeOf(5, 2, 1), (WorkerPool::Range{2, 5}));
}

// A finished system stays in the manager while its particles still live. Its particles last 0.5 s,
// so up to ten more 0.1 s updates are allowed before it must be gone.
TEST_F(ParticleManagerUpdate, AFinishedSystemGoesOnlyOnceItsParticlesAreGone) {
    manager->UseWorkers(1);
    ParticleSystemCPU* spark = manager->CreateParticleSystem("Spark", nullptr);
    manager->Update(0.2f); // emits
    manager->Update(0.2f); // age 0.2 s: still emitting
    manager->Update(0.1f); // age 0.4 s > 0.3 s: finished, its particles still alive
    EXPECT_EQ(spark->m_finished, 1);
    EXPECT_TRUE(manager->ContainsSystem(spark));
    EXPECT_GT(spark->m_live_count, 0u);
    for (int i = 0; i < 10 && manager->ContainsSystem(spark); ++i) {
        manager->Update(0.1f);
    }
    EXPECT_FALSE(manager->ContainsSystem(spark));
}

// The toggle sets m_emission_stopped on every system that exists at the time. A 0.5 s update then
// leaves both systems with no live particles, and a toggle of 0 clears the flag again.
TEST_F(ParticleManagerUpdate, TheEmissionSwitchReachesEveryLiveSystem) {
    ParticleSystemCPU* a = manager->CreateParticleSystem("Smoke", nullptr);
    ParticleSystemCPU* b = manager->CreateParticleSystem("Smoke", nullptr);
    manager->ApplyEmissionToggle(1);
    EXPECT_EQ(a->m_emission_stopped, 1);
    EXPECT_EQ(b->m_emission_stopped, 1);
    manager->UseWorkers(1);
    manager->Update(0.5f);
    EXPECT_EQ(a->m_live_count, 0u);
    EXPECT_EQ(b->m_live_count, 0u);
    manager->ApplyEmissionToggle(0);
    EXPECT_EQ(b->m_emission_stopped, 0);
}

// The renderer's constructor output is captured and thrown away. Setting process on the system
// makes the object's destruction at the end of the inner scope go through the renderer's
// RemoveComponent. That leaves the system ownerless with a life of 0, so the next update finishes
// it at its last position, x 5. It then leaves the manager within 20 updates.
TEST_F(ParticleManagerUpdate, AnObjectLettingGoOfItsSystemEndsItWhereItWas) {
    testing::internal::CaptureStdout();
    GraphicsProcess graphics(nullptr, nullptr, 0, 1024.0f, 3);
    testing::internal::GetCapturedStdout();
    manager->UseWorkers(1);
    ParticleSystemCPU* smoke = manager->CreateParticleSystem("Smoke", nullptr);
    smoke->process = &graphics;
    {
        GameObject torch("Torch");
        torch.position = Vector(5.0f, 0.0f, 0.0f);
        torch.AddComponent(ComponentType::ParticleSystem, smoke);
        manager->Update(0.2f);
        EXPECT_GT(smoke->m_live_count, 0u);
    } // the renderer's RemoveComponent runs here
    ASSERT_TRUE(manager->ContainsSystem(smoke));
    EXPECT_EQ(smoke->owner, nullptr);
    EXPECT_EQ(smoke->m_settings.m_system_life, 0.0f);
    manager->Update(0.1f); // never reads the object that has gone
    EXPECT_EQ(smoke->m_finished, 1);
    EXPECT_FLOAT_EQ(smoke->m_position.x, 5.0f);
    for (int i = 0; i < 20 && manager->ContainsSystem(smoke); ++i) {
        manager->Update(0.1f);
    }
    EXPECT_FALSE(manager->ContainsSystem(smoke));
}

// The press lambda sends one frame with the key pressed and then a frame with no keys, so each
// call is a single press. Digit1 and Digit2 start systems from the two templates, and Digit4
// starts nothing because there is no template for it. M stops emission on every system, P sets
// m_particles to 0 and K removes all systems.
TEST_F(ParticleManagerUpdate, KeysStartSystemsSwitchEmissionAndParticles) {
    g_render_settings = RenderSettings{};
    testing::internal::CaptureStdout();
    GraphicsProcess graphics(nullptr, nullptr, 0, 1024.0f, 3);
    testing::internal::GetCapturedStdout();
    // The renderer loaded the game's own templates; only the test's two count here.
    manager->Clear();
    manager->LoadTemplates(m_package.string());
    manager->UseWorkers(1);
    const auto press = [&graphics](u8 key) {
        InputState input;
        input.m_keys[key] = INPUT_PRESSED;
        Message<InputState> message(MSG_GRAPHIC_INPUT, input);
        graphics.HandleMessage(&message, 0);
        graphics.Update(0.0f);
        Message<InputState> none(MSG_GRAPHIC_INPUT, InputState{});
        graphics.HandleMessage(&none, 0);
    };
    press(input::key::Digit1);
    press(input::key::Digit2);
    press(input::key::Digit4); // no third template: nothing
    ASSERT_EQ(manager->Systems().size(), 2u);
    press(input::key::M);
    EXPECT_TRUE(graphics.Particles().EmissionStopped());
    for (const ParticleSystemCPU* system : manager->Systems()) {
        EXPECT_EQ(system->m_emission_stopped, 1);
    }
    press(input::key::P);
    EXPECT_EQ(g_render_settings.m_particles, 0);
    press(input::key::K);
    EXPECT_TRUE(manager->Systems().empty());
    // P changed the global render settings, so they are reset for later tests.
    g_render_settings = RenderSettings{};
}

// The sort key is the squared distance from the eye plus the z order. So a and c at distance 5
// give 25, c's z order raises it to 125, and b at distance 10 gives 100. Sorting farthest first
// therefore yields c, b, a.
TEST_F(ParticleManagerUpdate, SystemsAreSortedFarthestFirstWithTheirZOrderInPlace) {
    const Vector near(0.0f, 0.0f, 5.0f);
    const Vector far(0.0f, 0.0f, 10.0f);
    ParticleSystemCPU* a = manager->CreateParticleSystem("Smoke", &near);
    ParticleSystemCPU* b = manager->CreateParticleSystem("Smoke", &far);
    ParticleSystemCPU* c = manager->CreateParticleSystem("Smoke", &near);
    c->m_settings.m_z_order = 100.0f; // 25 + 100 beats 100
    const f32 eye[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(ParticleSystemManager::SortKey(*c, eye), 125.0f);
    manager->SortBackToFront(eye);
    const std::list<ParticleSystemCPU*> expected = {c, b, a};
    EXPECT_EQ(manager->Systems(), expected);
}

} // namespace

namespace {

// Each template has one particle; the manager is used without a fixture, so it is destroyed at the
// end. The nuke makes 57 systems. Ring 1 has four points at radius 3, with two systems at each
// point: nuke2 then nuke1 at +x, and the next point a quarter turn on at +z. Birth delays grow
// outwards, from 0.1 to 0.2 on ring 1 to 0.7 to 0.8 on the outer ring of radius 16, while the
// centre is born at once.
TEST(ParticleExplosions, TheNukeBuildsItsRingsWithLaterBirthsOutwards) {
    package_fixture::ScratchFolder folder;
    std::map<std::string, std::string> files;
    for (const char* name :
         {"nuke1", "nuke2", "nuke3", "nuke4", "BossExplosion1", "BossExplosion2"}) {
        files[std::string(name) + ".txt"] =
            std::string("SystemName = ") + name + "\nNumParticles = 1\n";
    }
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
    manager->LoadTemplates(
        package_fixture::MakePackage(folder.Path(), "particles", files).string());
    manager->CreateNukeExplosion(Vector(100.0f, 5.0f, 50.0f));
    // Four at the centre, then rings of 4 x 2, 10, 15 and 20.
    const std::vector<ParticleSystemCPU*> systems(manager->Systems().begin(),
                                                  manager->Systems().end());
    ASSERT_EQ(systems.size(), 4u + 8u + 10u + 15u + 20u);
    EXPECT_EQ(systems[1]->m_settings.m_system_name, "nuke3");
    EXPECT_EQ(systems[4]->m_settings.m_system_name, "nuke2");
    EXPECT_EQ(systems[5]->m_settings.m_system_name, "nuke1");
    EXPECT_FLOAT_EQ(systems[4]->m_position.x, 103.0f); // ring 1, point 0: R 3
    EXPECT_FLOAT_EQ(systems[4]->m_position.y, 5.0f);
    EXPECT_FLOAT_EQ(systems[4]->m_settings.m_born_delay_low, 0.1f);
    EXPECT_FLOAT_EQ(systems[5]->m_settings.m_born_delay_high, 0.2f);
    EXPECT_FLOAT_EQ(systems[6]->m_position.z, 53.0f); // a quarter turn on
    const ParticleSystemCPU* outer = systems.back();
    EXPECT_FLOAT_EQ(outer->m_settings.m_born_delay_low, 0.7f);
    EXPECT_FLOAT_EQ(outer->m_settings.m_born_delay_high, 0.8f);
    EXPECT_NEAR(std::hypot(outer->m_position.x - 100.0f, outer->m_position.z - 50.0f), 16.0f,
                1e-3f);
    EXPECT_EQ(systems[0]->m_settings.m_born_delay_high, 0.0f); // the centre is born at once

    // DetachAll empties the systems, so the boss explosion's two systems are the only ones
    // counted; the last is BossExplosion2, placed at the given z.
    manager->DetachAll();
    manager->CreateBossExplosion(Vector(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(manager->Systems().size(), 2u);
    EXPECT_EQ(manager->Systems().back()->m_settings.m_system_name, "BossExplosion2");
    EXPECT_FLOAT_EQ(manager->Systems().back()->m_position.z, 3.0f);
    ParticleSystemManager::DestroyInstance();
}

} // namespace
