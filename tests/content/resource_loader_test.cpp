/*
 * Exercises the resource loader process. It covers the static scan of a level script for quoted
 * strings and the per-level map of requested types that the scan feeds. It also covers the
 * update-by-update walk: one definition per update, then one sound per update, then a final update
 * that marks the level loaded and kills the process. The fixture's fake graphics and sound loaders
 * record each call as text, so tests compare those call lists. IsLoaded and Requested are static
 * queries, so they report state across loaders, and a second loader for an already loaded level
 * only retires.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/file_package.h"
#include "core/stream_map.h"
#include "support/resource_loader_fixture.h"

namespace resource_loader_test {
namespace {

using Strings = std::vector<std::string>;

// Types the loader puts in the requested map though no script names them; the test below expects
// them for ubergold.lua and endless_mode.lua but not for menu.lua.
const Strings kRunTimeTypes = {
    "AI-Ground-Tank",   "AI-Fly-Transport", "AI-Fly-Helicopter", "AI-Ground-CitizenCardboard",
    "AI-Fly-MediumUFO", "RobotHead",        "RobotBody",         "RobotLeftArm",
    "RobotRightArm",    "RobotLeg"};
// Types added to the requested map only for ubergold.lua.
const Strings kBossTypes = {"AI-Boss-Fly-MothershipBase",
                            "AI-Boss-Fly-MothershipTurret",
                            "AI-Boss-Fly-MothershipHatch",
                            "AI-Boss-Fly-MothershipBFG",
                            "AI-Boss-Fly-UFO",
                            "AI-Fly-UFOChild"};
// Types that sit in the requested map marked false, even when the script names one, as
// AI-Ground-Citizen is named below.
const Strings kNeverRequested = {"AI-Ground-Citizen", "AI-Boss-Fly-Mothership", "RobotEditor"};

TEST(ResourceLoaderScan, TakesEveryQuotedStringOfEveryLine) {
    struct Case {
        const char* what;
        std::string text;
        Strings expected;
    };
    // Each line is scanned on its own: a quote still open at the line end closes there, so the
    // last case gives "one" from the first line and an empty string from the stray quote on the
    // second.
    const Case cases[] = {
        {"a call", "local o = CreateGameObject(\"AI-Fly-Helicopter\")\n", {"AI-Fly-Helicopter"}},
        {"a comment line", "-- the \"Boss\" comes last\n", {"Boss"}},
        {"a CRLF line", "CreateGameObject(\"Tank\")\r\nx = 1\r\n", {"Tank"}},
        {"a line ending in its quoted string", "name = \"Tank\"\n", {"Tank"}},
        {"two strings on a line", "SetParameter(o, \"Mesh\", \"tank.x\")\n", {"Mesh", "tank.x"}},
        {"a quote left open", "print(\"half\n", {"half"}},
        {"an empty string", "s = \"\"\n", {""}},
        {"the last line without a line feed", "a()\nCreateGameObject(\"Jeep\")", {"Jeep"}},
        {"lines without quotes", "x = 1\n\n-- nothing\n", {}},
        {"a quote does not run into the next line", "a = \"one\nb = two\"\n", {"one", ""}},
    };
    for (const Case& c : cases) {
        // The case label goes into the failure message so a failing row names itself.
        EXPECT_EQ(ResourceLoaderProcess::ScanQuotedStrings(c.text), c.expected) << c.what;
    }
}

TEST_F(ResourceLoaderTest, RequestsTheScriptsStringsAndTheRunTimeTypesOfItsKind) {
    const std::string script = "-- spawn a \"Decoy\" here\n"
                               "local h = CreateGameObject(\"AI-Fly-Helicopter\")\n"
                               "CreateGameObject(\"Building-Tower\")\n"
                               "CreateGameObject(\"AI-Ground-Citizen\")\n";
    struct Case {
        std::string path;
        bool runTime;
        bool boss;
    };
    // Three paths share one script: ubergold gets the run-time and boss types, endless_mode only
    // the run-time ones, menu neither.
    const Case cases[] = {
        {"./assets/levels/ubergold.lua", true, true},
        {"./assets/levels/endless_mode.lua", true, false},
        {"./assets/levels/menu.lua", false, false},
    };
    std::map<std::string, std::string> scripts;
    for (const Case& c : cases) {
        // Each script is keyed by the entry name SplitPath takes from its full path, so all three
        // land in one levels package.
        scripts[FilePackage::SplitPath(c.path)] = script;
    }
    MakePackages(scripts);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto loader = MakeLoader(c.path, nullptr);
        // Stdout is captured only to keep the loader's progress lines out of the test output; the
        // text is discarded.
        testing::internal::CaptureStdout();
        loader->Update(0.25f);
        testing::internal::GetCapturedStdout();

        // A value of true means still to load; the graphics test below relies on a type's value
        // flipping to false once it is walked.
        const std::map<std::string, bool> requested = ResourceLoaderProcess::Requested();
        for (const char* fromScript : {"Decoy", "AI-Fly-Helicopter", "Building-Tower"}) {
            EXPECT_EQ(requested.count(fromScript), 1u) << fromScript;
            EXPECT_TRUE(requested.at(fromScript)) << fromScript;
        }
        for (const std::string& type : kNeverRequested) {
            ASSERT_EQ(requested.count(type), 1u) << type;
            EXPECT_FALSE(requested.at(type)) << type;
        }
        for (const std::string& type : kRunTimeTypes) {
            // The helicopter is named by the script, so it is there in every case.
            if (type != "AI-Fly-Helicopter") {
                EXPECT_EQ(requested.count(type), c.runTime ? 1u : 0u) << type;
            }
        }
        for (const std::string& type : kBossTypes) {
            EXPECT_EQ(requested.count(type), c.boss ? 1u : 0u) << type;
        }
        // Four quoted strings from the script, plus AI-Boss-Fly-Mothership and RobotEditor, plus
        // the run-time types minus the helicopter already counted, plus the boss types: 21 for
        // ubergold, 15 for endless_mode, 6 for menu.
        const std::size_t expectedSize =
            4 + 2 + (c.runTime ? kRunTimeTypes.size() - 1 : 0) + (c.boss ? kBossTypes.size() : 0);
        EXPECT_EQ(requested.size(), expectedSize);
    }
}

TEST_F(ResourceLoaderTest, OneDefinitionThenOneSoundPerUpdate) {
    // Four requested types with one mesh each and two types the script never names.
    std::string objects;
    // Six definitions give six definition updates, unused ones included, then three sound updates
    // and one final update: ten in all.
    for (const char* type : {"A", "B", "C", "D", "Unused1", "Unused2"}) {
        objects += ObjectXml(type, GraphicXml(std::string(type) + ".x", false));
    }
    const GameObjectDefinitionMap definitions = Definitions(objects);
    MakePackages({{"ubergold.lua", "x(\"A\")\ny(\"B\")\nz(\"C\")\nw(\"D\")\n"}},
                 {"Punch.wav", "boom.mp3", "alarm.wav"});
    auto loader = MakeLoader(kLevel, &definitions);

    testing::internal::CaptureStdout();
    std::set<std::string> loadedMeshes;
    for (std::size_t update = 1; update <= definitions.size(); ++update) {
        // Snapshot the call count so only this update's new calls are gathered.
        const std::size_t before = m_graphics.Calls().size();
        loader->Update(0.25f);
        const Strings calls = m_graphics.Calls();
        ASSERT_LE(calls.size(), before + 1) << "update " << update;
        // Gathered into a set because the walk order is not checked; Unused1 and Unused2 never
        // show up since the script does not name them.
        loadedMeshes.insert(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end());
        // No sound is loaded until every definition has had its update.
        EXPECT_TRUE(m_sounds.Paths().empty()) << "update " << update;
        EXPECT_FALSE(loader->killed);
    }
    EXPECT_EQ(loadedMeshes,
              (std::set<std::string>{"static:A.x", "static:B.x", "static:C.x", "static:D.x"}));

    // The sounds package's entries, in directory order, under the sound folder.
    const Strings expectedSounds = {"./assets/sound fx/alarm.wav", "./assets/sound fx/boom.mp3",
                                    "./assets/sound fx/punch.wav"};
    // The entries were packed as Punch.wav, boom.mp3, alarm.wav but are expected back lowercased
    // and in the order listed, one per update.
    for (std::size_t sound = 1; sound <= expectedSounds.size(); ++sound) {
        EXPECT_FALSE(ResourceLoaderProcess::IsLoaded(kLevel));
        loader->Update(0.25f);
        const Strings paths = m_sounds.Paths();
        ASSERT_EQ(paths.size(), sound);
        EXPECT_EQ(paths.back(), expectedSounds[sound - 1]);
        EXPECT_FALSE(loader->killed);
    }
    // The sound updates added no graphics calls.
    EXPECT_EQ(m_graphics.Calls().size(), 4u);

    // The loaded flag is set only by the update after the last sound, the same one that kills the
    // process, and the whole run logs just these three lines.
    EXPECT_FALSE(ResourceLoaderProcess::IsLoaded(kLevel));
    loader->Update(0.25f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loader->killed);
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded(kLevel));
    EXPECT_EQ(log, "ResourceLoader: Finished parsing ./assets/levels/ubergold.lua\n"
                   "ResourceLoader: Starting loading ./assets/levels/ubergold.lua\n"
                   "ResourceLoader: Finished loading resources./assets/levels/ubergold.lua\n");
}

TEST_F(ResourceLoaderTest, GraphicAndSpriteStreamsCallTheirLoaders) {
    struct Case {
        const char* type;
        std::string components;
        Strings calls;
    };
    // A static mesh reaches static:, an animated one map: then instance:; Breakable "true" adds
    // animated: on the same mesh, a mesh name as Breakable loads that mesh through animated:, and
    // "false" adds nothing.
    const Case cases[] = {
        {"Static", GraphicXml("crate.x", false), {"static:crate.x"}},
        {"Animated", GraphicXml("walker.x", true), {"map:walker.x", "instance:walker.x"}},
        {"BreaksWithoutMesh",
         GraphicXml("wall.x", false, "true"),
         {"static:wall.x", "animated:wall.x"}},
        {"BreaksIntoMesh",
         GraphicXml("tower.x", false, "tower_broken.x"),
         {"static:tower.x", "animated:tower_broken.x"}},
        {"AnimatedAndBreaking",
         GraphicXml("mech.x", true, "mech_broken.x"),
         {"map:mech.x", "instance:mech.x", "animated:mech_broken.x"}},
        {"Sprite", SpriteXml("flare.dds"), {"texture:flare.dds"}},
        {"TwoGraphics",
         GraphicXml("body.x", false) + GraphicXml("legs.x", true),
         {"static:body.x", "map:legs.x", "instance:legs.x"}},
        {"NothingToLoad",
         "<Component type=\"Physics\"><Param name=\"mass\" type=\"float\" value=\"2\"/>"
         "</Component><Component type=\"Light\"/>",
         {}},
    };
    std::string objects;
    std::string script;
    for (const Case& c : cases) {
        objects += ObjectXml(c.type, c.components);
        // The script names every case type so each one is requested.
        script += std::string("CreateGameObject(\"") + c.type + "\")\n";
    }
    GameObjectDefinitionMap definitions = Definitions(objects);

    // The mothership's tube, written by code in the same order.
    StreamMap tube;
    // The single expected static call shows that a hand-built stream with Breakable "false" loads
    // only its mesh, with the path kept as written, capital X included.
    tube.WriteString("AI-Boss-Fly-MothershipTube");
    tube.WriteString("Graphic");
    tube.AddString("Mesh", "assets/art/mothership_tube3.X");
    tube.AddString("Bump Map", "");
    tube.AddString("Specular Map", "");
    tube.AddBool("Cast Shadow", false);
    tube.AddFloat("HDR Multiplier", 1.0f);
    tube.AddFloat("Specular Power", 0.0f);
    tube.AddBool("Render Red", false);
    tube.AddBool("Animated", false);
    tube.AddString("Breakable", "false");
    definitions["Tube"].emplace(ComponentType::Graphic, tube);
    script += "CreateGameObject(\"Tube\")\n";

    MakePackages({{"ubergold.lua", script}});
    auto loader = MakeLoader(kLevel, &definitions);

    // Each update walks one definition, so the calls of one update belong to the type
    // whose request it took.
    testing::internal::CaptureStdout();
    // Initialize fills the requested map before the first snapshot; without it, pending would lack
    // the types the first update adds and pending.at would throw.
    loader->Initialize();
    std::map<std::string, Strings> callsByType;
    for (std::size_t update = 0; update < definitions.size(); ++update) {
        const std::size_t before = m_graphics.Calls().size();
        // Copy taken before the update; a type whose value goes from true to false during it is
        // the one this update loaded.
        const std::map<std::string, bool> pending = ResourceLoaderProcess::Requested();
        loader->Update(0.25f);
        const Strings calls = m_graphics.Calls();
        for (const auto& [type, stillToLoad] : ResourceLoaderProcess::Requested()) {
            // Run-time and boss types have no definition here, so they are not expected to flip;
            // NothingToLoad flips with an empty list of calls.
            if (pending.at(type) && !stillToLoad) {
                callsByType[type].assign(calls.begin() + static_cast<std::ptrdiff_t>(before),
                                         calls.end());
            }
        }
    }
    testing::internal::GetCapturedStdout();
    // Each of the nine defined types, Tube included, flipped exactly once over the nine updates.
    ASSERT_EQ(callsByType.size(), definitions.size());

    for (const Case& c : cases) {
        EXPECT_EQ(callsByType[c.type], c.calls) << c.type;
    }
    EXPECT_EQ(callsByType["Tube"], Strings{"static:assets/art/mothership_tube3.X"});
}

TEST_F(ResourceLoaderTest, IsLoadedBeforeAndAfterAndForASecondLoader) {
    const GameObjectDefinitionMap definitions =
        Definitions(ObjectXml("Crate", GraphicXml("crate.x", false)));
    MakePackages({{"ubergold.lua", "CreateGameObject(\"Crate\")\n"}}, {"hit.wav"});

    EXPECT_FALSE(ResourceLoaderProcess::IsLoaded(kLevel));
    auto first = MakeLoader(kLevel, &definitions);
    EXPECT_FALSE(ResourceLoaderProcess::IsLoaded(kLevel));
    // One definition update, one sound update, one final update.
    EXPECT_EQ(RunToEnd(*first), 1 + 1 + 1);
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded(kLevel));
    // Only the path that was run is marked.
    EXPECT_FALSE(ResourceLoaderProcess::IsLoaded("./assets/levels/never_scanned.lua"));

    // Nothing is scanned, loaded or sent again; the second loader just retires.
    auto second = MakeLoader(kLevel, &definitions);
    // IsLoaded is keyed by level path, not by loader, so the new loader sees the level as loaded
    // before its first update.
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded(kLevel));
    std::string log;
    EXPECT_EQ(RunToEnd(*second, &log), 1);
    EXPECT_EQ(log, "");
    // These are totals over both loaders and hold only the first loader's work.
    EXPECT_EQ(m_graphics.Calls(), Strings{"static:crate.x"});
    EXPECT_EQ(m_sounds.Paths(), Strings{"./assets/sound fx/hit.wav"});
}

TEST_F(ResourceLoaderTest, ALaterScriptWalksTheDefinitionsAgain) {
    const GameObjectDefinitionMap definitions = Definitions(
        ObjectXml("Crate", GraphicXml("crate.x", false)) + ObjectXml("Jeep", SpriteXml("j.dds")));
    MakePackages({{"menu.lua", "CreateGameObject(\"Crate\")\n"},
                  {"ubergold.lua", "CreateGameObject(\"Jeep\")\n"}},
                 {"hit.wav"});

    // The first loader's definitions are the copy the loader keeps.
    auto menu = MakeLoader("./assets/levels/menu.lua", &definitions);
    RunToEnd(*menu);
    // The definitions copy is made once; a later, different map does not replace it.
    const GameObjectDefinitionMap other = Definitions(ObjectXml("Other", SpriteXml("o.dds")));
    auto level = MakeLoader(kLevel, &other);
    std::string log;
    // Two definition updates from the kept copy, one sound update and the final one.
    EXPECT_EQ(RunToEnd(*level, &log), 2 + 1 + 1);
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded("./assets/levels/menu.lua"));
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded(kLevel));
    // Crate is not loaded again, since the level script names only Jeep.
    EXPECT_EQ(m_graphics.Calls(), (Strings{"static:crate.x", "texture:j.dds"}));
    // The sound list is built once and walked again for the new script.
    EXPECT_EQ(m_sounds.Paths(),
              (Strings{"./assets/sound fx/hit.wav", "./assets/sound fx/hit.wav"}));
}

TEST_F(ResourceLoaderTest, AMissingScriptOrPackageStillEndsTheLoad) {
    const GameObjectDefinitionMap definitions =
        Definitions(ObjectXml("RobotHead", GraphicXml("head.x", true)));
    MakePackages({{"other.lua", "CreateGameObject(\"Crate\")\n"}});
    auto loader = MakeLoader(kLevel, &definitions);
    // Overrides the sounds package path that MakeLoader set, pointing it at a file that is not
    // there.
    loader->m_sounds_package_path = (m_scratch.Path() / "no_sounds.kzp").string();

    std::string log;
    // One update for the single definition and the final one; the missing sounds package gives no
    // sound updates.
    EXPECT_EQ(RunToEnd(*loader, &log), 1 + 1);
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded(kLevel));
    // The run-time types are still loaded.
    EXPECT_EQ(m_graphics.Calls(), (Strings{"map:head.x", "instance:head.x"}));
    EXPECT_NE(log.find("ResourceLoader: Finished loading resources"), std::string::npos) << log;
}

TEST_F(ResourceLoaderTest, AFailingLoadIsLoggedAndTheLoadGoesOn) {
    const GameObjectDefinitionMap definitions =
        Definitions(ObjectXml("Crate", GraphicXml("crate.x", false, "crate_broken.x")) +
                    ObjectXml("Jeep", GraphicXml("jeep.x", false)));
    MakePackages({{"menu.lua", "CreateGameObject(\"Crate\")\nCreateGameObject(\"Jeep\")\n"}});
    // The fake graphics loader fails on crate.x after recording the call.
    m_graphics.failOn = "crate.x";
    auto loader = MakeLoader("./assets/levels/menu.lua", &definitions);

    std::string log;
    EXPECT_EQ(RunToEnd(*loader, &log), 2 + 1 + 1);
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded("./assets/levels/menu.lua"));
    // The rest of the failing definition is dropped; the other one is loaded.
    const Strings calls = m_graphics.Calls();
    // Compared as a set, so only membership is checked and not walk order.
    EXPECT_EQ(std::set<std::string>(calls.begin(), calls.end()),
              (std::set<std::string>{"static:crate.x", "static:jeep.x"}));
    // The error line names the script path and the mesh that failed.
    EXPECT_NE(log.find("ResourceLoader: ./assets/levels/menu.lua: cannot decode crate.x"),
              std::string::npos)
        << log;
}

TEST_F(ResourceLoaderTest, WithoutDefinitionsOrRendererOnlySoundsAreLoaded) {
    MakePackages({{"ubergold.lua", "CreateGameObject(\"Crate\")\n"}}, {"a.wav", "b.wav"});
    // Built directly with no definitions and no renderer, so the package paths and router binding
    // are set by hand below.
    const boost::shared_ptr<ResourceLoaderProcess> loader(
        new ResourceLoaderProcess(nullptr, kLevel, nullptr));
    loader->m_levels_package_path = m_levelsPackage;
    loader->m_sounds_package_path = m_soundsPackage;
    loader->Bind(&m_router, ResourceLoaderProcess::kHandlerId);
    // Two sound updates and the final one; without a definitions map there are no definition
    // updates.
    EXPECT_EQ(RunToEnd(*loader), 2 + 1);
    EXPECT_EQ(m_sounds.Paths().size(), 2u);
    EXPECT_TRUE(ResourceLoaderProcess::IsLoaded(kLevel));
}

} // namespace
} // namespace resource_loader_test
