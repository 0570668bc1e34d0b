/*
 * Tests how definition text becomes particle settings and how the manager turns definition files
 * into templates and systems. ApplyDefinition reads keyword lines into a system's settings, and
 * LoadDefinition reads a named file from a package. LoadDefinition rejects a file whole when it is
 * cut short or out of range, and reports why. The manager's LoadTemplates keeps only the files
 * that load; systems are then cloned from templates by name or index and linked to owners, the
 * script link and the nuke light hook. ParticleManagerTest loads four files into the singleton and
 * destroys it in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/file_package.h"
#include "content/particle_system_link.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"
#include "platform/system/file_report.h"
#include "support/package_fixture.h"

namespace {

// A default-constructed template has these settings and no system name, which is the baseline that
// failed loads are checked against.
TEST(ParticleDefinition, ATemplateStartsWithTheDocumentedDefaults) {
    const ParticleSystemCPU templ;
    const ParticleSettings& s = templ.m_settings;
    EXPECT_EQ(s.m_num_particles, 5000);
    EXPECT_EQ(s.m_texture_name, "assets/art/smoke.dds");
    EXPECT_EQ(s.m_effect_name, "graphics/shaders/particle_default.fx");
    EXPECT_EQ(s.m_size_final_low, 10.0f);
    EXPECT_EQ(s.m_size_final_high, 30.0f);
    EXPECT_EQ(s.m_position_initial[0], -7.5f);
    EXPECT_EQ(s.m_position_initial[2], -15.0f);
    EXPECT_EQ(s.m_system_life, 10000.0f);
    EXPECT_EQ(s.m_emit_rate, 10.0f);
    EXPECT_EQ(s.m_anim_info[0], 1.0f);
    EXPECT_EQ(s.m_anim_info[2], 0.0f);
    EXPECT_TRUE(s.m_system_name.empty());
}

// Each line sets only the first keyword it contains, so the Orientation line leaves
// OrientByVelocity alone and the spherical radius line leaves StartRadius at 0. A word value ends
// at the first blank, and carriage returns are dropped. A leading '#' does not hide a line, and
// 0x20 is read as 32. Supplying fewer numbers than a field holds sets only the first ones. A line
// with no keyword is ignored, and a last line with no line feed is still read.
TEST(ParticleDefinition, EachLineSetsTheFirstKeywordItContains) {
    ParticleSystemCPU system;
    EXPECT_TRUE(system.ApplyDefinition(
        "SystemName = BossExplosion1\r\n"
        "\n"
        "TextureName = assets/art/fire ball.dds\r\n" // a word ends at the blank
        "Orientation = 0.5, 1.5, 2.5\n"              // not OrientByVelocity
        "StartSphericalRadiusLow = 4, 5, 6\n"        // not StartRadius
        "# NumParticles = 0x20\n"                    // no comment syntax
        "ColorInitialLow = 0.1, 0.2, 0.3, 0.4\n"
        "SystemLife = -1\n"
        "VelocityInitialHigh = 7\n" // fewer numbers keep the rest
        "no keyword here = 12\n"
        "EmitRate = 25")); // a last line without line feed
    const ParticleSettings& s = system.m_settings;
    EXPECT_EQ(s.m_system_name, "BossExplosion1");
    EXPECT_EQ(s.m_texture_name, "assets/art/fire");
    EXPECT_EQ(s.m_orientation[1], 1.5f);
    EXPECT_EQ(s.m_orient_by_velocity, 0);
    EXPECT_EQ(s.m_start_spherical_radius_low[2], 6.0f);
    EXPECT_EQ(s.m_start_radius[0], 0.0f);
    EXPECT_EQ(s.m_num_particles, 32);
    EXPECT_EQ(s.m_color_initial_low[3], 0.4f);
    EXPECT_EQ(s.m_system_life, -1.0f);
    EXPECT_EQ(s.m_velocity_initial_high[0], 7.0f);
    EXPECT_EQ(s.m_velocity_initial_high[1], 0.0f);
    EXPECT_EQ(s.m_emit_rate, 25.0f);
}

// A keyword line with no value makes the load return false. EmitRate from the line before it stays
// at 5, and ZOrder after it is never read. A value that fails to convert still returns true and
// leaves the default of 10.
TEST(ParticleDefinition, AKeywordLineWithoutValueStopsLoadingAndKeepsWhatWasRead) {
    struct Case {
        const char* text;
        const char* why;
    } const cases[] = {
        {"EmitRate = 5\nSystemLife 100\nZOrder = 3\n", "no equals sign"},
        {"EmitRate = 5\nSystemLife =   \nZOrder = 3\n", "empty value"},
        {"EmitRate = 5\nSystemName =\r\nZOrder = 3\n", "only a carriage return"},
    };
    for (const Case& c : cases) {
        ParticleSystemCPU system;
        EXPECT_FALSE(system.ApplyDefinition(c.text)) << c.why;
        EXPECT_EQ(system.m_settings.m_emit_rate, 5.0f) << c.why;
        EXPECT_EQ(system.m_settings.m_z_order, 0.0f) << c.why;
    }
    // A value that does not convert is no error; it just sets nothing.
    ParticleSystemCPU system;
    EXPECT_TRUE(system.ApplyDefinition("EmitRate = fast\n"));
    EXPECT_EQ(system.m_settings.m_emit_rate, 10.0f);
}

// A definition file that cannot be what it says is left out whole, with why: the template
// keeps the settings it had.
TEST(ParticleDefinition, AFileThatIsCutShortOrOutOfRangeFailsAndKeepsTheSettings) {
    // Each case is a file that LoadDefinition must reject, with its reason contained in the
    // problem text. The whole definition cut by its last 4 bytes counts as cut short, and the
    // zero-byte case gives an explicit length of 22 so the embedded zero stays in the string.
    const std::string whole = "SystemName = Spark\nNumParticles = 40\nEmitRate = 25\n";
    struct Case {
        std::string text;
        const char* reason;
    } const cases[] = {
        {whole.substr(0, whole.size() - 4), "cut short"},
        {std::string("SystemName = Spark\n\0\x7f\n", 22), "zero byte"},
        {"NumParticles = 40\n", "SystemName"},
        {"SystemName = Spark\nNumParticles = 2000000000\n", "NumParticles"},
        {"SystemName = Spark\nNumParticles = -1\n", "NumParticles"},
        {"SystemName = Spark\nEmitRate = 1e60\n", "EmitRate is no number within"},
        {"SystemName = Spark\nSizeFinalHigh = 2e6\n", "SizeFinalHigh is no number within"},
        {"SystemName = Spark\nColorFinalLow = 1, nan, 0, 1\n", "ColorFinalLow"},
        {"SystemName = Spark\nEmitRate\n", "no '='"},
    };
    // All cases go into one package next to whole.txt and are then loaded by name, one fresh
    // system each.
    package_fixture::ScratchFolder folder;
    std::map<std::string, std::string> files{{"whole.txt", whole}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        files["case" + std::to_string(i) + ".txt"] = cases[i].text;
    }
    const auto package = package_fixture::MakePackage(folder.Path(), "particles", files);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].reason);
        ParticleSystemCPU system;
        std::string problem;
        const std::string name = "case" + std::to_string(i) + ".txt";
        EXPECT_FALSE(system.LoadDefinition(name.c_str(), package.string(), &problem));
        EXPECT_NE(problem.find(cases[i].reason), std::string::npos) << problem;
        // A rejected file leaves every setting at its default, including the empty system and
        // definition names.
        EXPECT_EQ(system.m_settings.m_emit_rate, 10.0f) << "nothing of a failed file is kept";
        EXPECT_TRUE(system.m_settings.m_system_name.empty());
        EXPECT_TRUE(system.m_settings.m_definition_name.empty());
    }
    ParticleSystemCPU system;
    std::string problem;
    // The one good file loads, and the name it was loaded from is stored as m_definition_name.
    EXPECT_TRUE(system.LoadDefinition("whole.txt", package.string(), &problem)) << problem;
    EXPECT_EQ(system.m_settings.m_num_particles, 40);
    EXPECT_EQ(system.m_settings.m_definition_name, "whole.txt");
}

// Every definition the game ships reads whole.
TEST(ParticleDefinition, TheBundledDefinitionsAllLoad) {
    const std::string package = std::string(GORVANE_ASSETS_DIR) + "/packages/particles.kzp";
    const FilePackage* files = FilePackage::Get(package);
    ASSERT_FALSE(files->Entries().empty());
    for (const FilePackage::Entry& entry : files->Entries()) {
        // An entry name fills a fixed-size field and may lack a terminating zero, so its length is
        // bounded by the field size. Only names with .txt are definitions.
        const std::string name(entry.m_name, strnlen(entry.m_name, sizeof(entry.m_name)));
        if (name.find(".txt") == std::string::npos) {
            continue;
        }
        ParticleSystemCPU system;
        std::string problem;
        EXPECT_TRUE(system.LoadDefinition(name.c_str(), package, &problem))
            << name << ": " << problem;
    }
}

// Of the four files, broken.txt fails to load and nuke.lua is no .txt file, so two Smoke templates
// remain, in the order smoke.txt then smoke2.txt.
class ParticleManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto package = package_fixture::MakePackage(
            m_folder.Path(), "particles",
            {{"smoke.txt", "SystemName = Smoke\nNumParticles = 6\nPositionInitial = 1, 2, 3\n"},
             {"broken.txt", "SystemName = Broken\nEmitRate\n"},
             {"smoke2.txt", "SystemName = Smoke\nNumParticles = 2\n"},
             {"nuke.lua", "-- not a definition"}});
        manager->LoadTemplates(package.string());
    }
    void TearDown() override { ParticleSystemManager::DestroyInstance(); }

    package_fixture::ScratchFolder m_folder;
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
};

// The nuke's flash lights the scene where it starts; no other system does, nor a flash
// without a place.
TEST(ParticleNukeLightTest, OnlyTheFlashAtAPlaceAsksForALight) {
    // The hook fires only when nuke3 is created at a place. nuke1 at a place and nuke3 without one
    // call nothing, and the single call gets the place given.
    package_fixture::ScratchFolder folder;
    const auto package = package_fixture::MakePackage(
        folder.Path(), "particles",
        {{"nuke1.txt", "SystemName = nuke1\n"}, {"nuke3.txt", "SystemName = nuke3\n"}});
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
    manager->LoadTemplates(package.string());
    std::vector<Vector> lights;
    manager->SetNukeLightHook([&lights](const Vector& at) { lights.push_back(at); });
    const Vector where(10, 20, 30);
    EXPECT_NE(manager->CreateParticleSystem("nuke1", &where), nullptr);
    EXPECT_NE(manager->CreateParticleSystem("nuke3", nullptr), nullptr);
    EXPECT_TRUE(lights.empty());
    EXPECT_NE(manager->CreateParticleSystem("nuke3", &where), nullptr);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].y, 20.0f);
    ParticleSystemManager::DestroyInstance();
}

// Each kept template has a particle array sized to its NumParticles. The broken file gives no
// template, so creating Broken returns null, and sys::WasReported records the failed file's name.
TEST_F(ParticleManagerTest, EveryDefinitionFileBecomesATemplateButOneThatFailsIsLeftOut) {
    ASSERT_EQ(manager->Templates().size(), 2u);
    for (const ParticleSystemCPU* templ : manager->Templates()) {
        EXPECT_EQ(templ->m_particles.size(),
                  static_cast<std::size_t>(templ->m_settings.m_num_particles));
        EXPECT_NE(templ->m_settings.m_system_name, "Broken");
        EXPECT_NE(templ->m_settings.m_definition_name.find(".txt"), std::string::npos);
    }
    EXPECT_EQ(manager->CreateParticleSystem("Broken", nullptr), nullptr);
    EXPECT_TRUE(sys::WasReported("broken.txt"));
}

// The first Smoke template gives 6 particles and takes its start position (1, 2, 3) for both the
// current and the previous position. A given place overrides the position, and the new system goes
// to the back of the list. Index 1 is the second template, and index 2 is out of range. Only the
// three successful creations are in the list.
TEST_F(ParticleManagerTest, SystemsAreClonedFromTheFirstTemplateOfTheirName) {
    ParticleSystemCPU* atTemplate = manager->CreateParticleSystem("Smoke", nullptr);
    ASSERT_NE(atTemplate, nullptr);
    EXPECT_EQ(atTemplate->m_particles.size(), 6u); // smoke.txt comes before smoke2.txt
    EXPECT_EQ(atTemplate->m_position.y, 2.0f);
    EXPECT_EQ(atTemplate->m_previous_position.z, 3.0f);
    EXPECT_EQ(atTemplate->m_active, 1);
    const Vector where(4, 5, 6);
    ParticleSystemCPU* placed = manager->CreateParticleSystem("Smoke", &where);
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed, atTemplate);
    EXPECT_EQ(placed->m_position.x, 4.0f);
    EXPECT_EQ(manager->Systems().back(), placed);

    EXPECT_EQ(manager->CreateParticleSystem("Missing", nullptr), nullptr);
    EXPECT_NE(manager->CreateParticleSystemByIndex(1, nullptr), nullptr);
    EXPECT_EQ(manager->CreateParticleSystemByIndex(2, nullptr), nullptr);
    EXPECT_EQ(manager->Systems().size(), 3u);
}

// RemoveSystem succeeds once and returns false for a system already gone. DeactivateSystem drops
// the owner and sets the life to 0 but keeps the system, and the object then reports detached as
// its component. DetachAll empties the systems and clears the object's component but keeps both
// templates.
TEST_F(ParticleManagerTest, RemovingDeactivatingAndDetachingLetGoOfTheOwner) {
    GameObject object("Chimney");
    ParticleSystemCPU* removed = manager->CreateParticleSystem("Smoke", nullptr);
    ParticleSystemCPU* deactivated = manager->CreateParticleSystem("Smoke", nullptr);
    ParticleSystemCPU* detached = manager->CreateParticleSystem("Smoke", nullptr);
    for (ParticleSystemCPU* s : {removed, deactivated, detached}) {
        object.AddComponent(ComponentType::ParticleSystem, s);
    }

    EXPECT_TRUE(manager->RemoveSystem(removed));
    EXPECT_FALSE(manager->RemoveSystem(removed));
    EXPECT_TRUE(manager->DeactivateSystem(deactivated));
    EXPECT_EQ(deactivated->owner, nullptr);
    EXPECT_EQ(deactivated->m_settings.m_system_life, 0.0f);
    EXPECT_TRUE(manager->ContainsSystem(deactivated));
    EXPECT_EQ(object.GetComponent(ComponentType::ParticleSystem), detached);

    manager->DetachAll();
    EXPECT_TRUE(manager->Systems().empty());
    EXPECT_EQ(object.GetComponent(ComponentType::ParticleSystem), nullptr);
    EXPECT_FALSE(manager->DeactivateSystem(deactivated));
    EXPECT_EQ(manager->Templates().size(), 2u);
}

// The script link creates systems inside the manager, writes their birth delays and hands back
// each system as its Component pointer. It returns null for an unknown name, as the manager does.
TEST_F(ParticleManagerTest, TheScriptHostReachesTheSystemsWhileTheManagerExists) {
    ParticleSystemLink* link = &manager->ScriptLink();
    ParticleSystemCPU* system = link->Create("Smoke");
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(manager->ContainsSystem(system));
    link->SetBornDelayLow(system, 0.1f);
    link->SetBornDelayHigh(system, 0.2f);
    EXPECT_EQ(system->m_settings.m_born_delay_low, 0.1f);
    EXPECT_EQ(system->m_settings.m_born_delay_high, 0.2f);
    EXPECT_EQ(link->AsComponent(system), static_cast<Component*>(system));
    EXPECT_EQ(link->Create("Missing"), nullptr);
}

// A system started outside the renderer and put on an object (an objective marker, a script's
// attach) was left following the object after the object was deleted.
TEST_F(ParticleManagerTest, AnObjectThatGoesLetsGoOfTheSystemsItWasGivenAndTheyRunOut) {
    // The marker template follows its object's position and never finishes, so only losing its
    // owner can end it.
    package_fixture::ScratchFolder folder;
    const auto package = package_fixture::MakePackage(
        folder.Path(), "markers",
        {{"marker.txt", "SystemName = Marker\nNumParticles = 4\nUseObjectPosition = 1\n"
                        "EmitRate = 100\nSystemLife = -1\n"}});
    manager->LoadTemplates(package.string());
    ParticleSystemLink* const link = &manager->ScriptLink();

    struct Case {
        const char* how;
        ParticleSystemCPU* (*start)(ParticleSystemManager&, ParticleSystemLink&);
    };
    const Case cases[] = {
        {"by the manager",
         [](ParticleSystemManager& m, ParticleSystemLink&) {
             return m.CreateParticleSystem("Marker", nullptr);
         }},
        {"through the scripts' link",
         [](ParticleSystemManager&, ParticleSystemLink& l) { return l.Create("Marker"); }},
    };
    // Whether the system is started by the manager or through the script link, destroying its
    // object leaves it in the manager with no owner and a life of 0. It then drains and leaves
    // within 100 updates of 0.1 s.
    for (const Case& c : cases) {
        auto object = std::make_unique<GameObject>("Tank");
        object->position = Vector(10, 0, 0);
        ParticleSystemCPU* const system = c.start(*manager, *link);
        ASSERT_NE(system, nullptr) << c.how;
        object->AddComponent(ComponentType::ParticleSystem, link->AsComponent(system));
        manager->Update(0.05f);

        object.reset();
        ASSERT_TRUE(manager->ContainsSystem(system)) << c.how;
        EXPECT_EQ(system->owner, nullptr) << c.how;
        EXPECT_EQ(system->m_settings.m_system_life, 0.0f) << c.how << ": it stops emitting";
        // Frames after the object has gone touch only the system (the sanitizer build
        // catches a read of the deleted object), and the spent system goes.
        for (int frame = 0; frame < 100 && manager->ContainsSystem(system); ++frame) {
            manager->Update(0.1f);
        }
        EXPECT_FALSE(manager->ContainsSystem(system)) << c.how;
    }
}

} // namespace
