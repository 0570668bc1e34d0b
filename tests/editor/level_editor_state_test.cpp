/*
 * Drives LevelEditorState through its message handler: saving, test runs, loading, queries for
 * type names and component lists, and component removal. Asker, bound on the state's own router,
 * catches the answers, and the fixture's recorders catch what goes to the Game. Each
 * LevelEditorStateTest builds the state with MakeState only, so no scene or Initialize is
 * involved. The last tests read level files from disk or from a package inside a temporary home.
 */
#include <filesystem>
#include <fstream>

#include "content/level_files.h"
#include "core/component.h"
#include "editor_fixture.h"
#include "game/component_index.h"
#include "platform/system/file_report.h"
#include "support/fifo_fixture.h"
#include "support/package_fixture.h"
#include "support/scoped_temp_home.h"

namespace {

using editor_test::EditorTest;

// Records the answers the state sends back.
class Asker : public MessageHandler {
  public:
    // The meaning of a bool comes from the message type: under MSG_EDITOR_TEST it says whether a
    // test run started, and any other bool is a save result.
    void HandleMessage(BaseMessage* msg, u32) override {
        if (const bool* answer = msg->Payload<bool>()) {
            (msg->type == MSG_EDITOR_TEST ? m_started : m_saved).push_back(*answer);
        }
        // Each reply replaces the previous names or list; it does not add to them.
        if (const auto* names = msg->Payload<std::vector<std::string>>()) {
            m_names = *names;
        }
        if (const auto* list = msg->Payload<ComponentDefinitionList>()) {
            m_list = *list;
        }
    }
    std::vector<bool> m_saved;
    // The answers to test runs: whether each started.
    std::vector<bool> m_started;
    std::vector<std::string> m_names;
    ComponentDefinitionList m_list;
};

// A component with nothing to update, made only so that CountingProcess has something to hand out.
class TestComponent : public Component {
  public:
    void Update(float) override {}
};

// Owns the components of one type and records their removal.
class CountingProcess : public ComponentProcess {
  public:
    void Update(float) override {}
    // Reads the three strings in the order they are written, object type, component name, then
    // tag, and remembers the tag for each component.
    Component* CreateComponent(StreamMap* parameters) override {
        auto* component = new TestComponent();
        component->process = this;
        std::string type;
        std::string kind;
        std::string tag;
        parameters->BeginRead();
        parameters->ReadString(type);
        parameters->ReadString(kind);
        parameters->ReadString(tag);
        m_tags[component] = tag;
        return component;
    }
    // The tag is recorded before the component is deleted, so the test can tell which definition's
    // components went.
    void RemoveComponent(Component* component) override {
        m_removed.push_back(m_tags[component]);
        delete component;
    }
    std::map<Component*, std::string> m_tags;
    std::vector<std::string> m_removed;
};

class LevelEditorStateTest : public EditorTest {
  protected:
    // The asker is bound to the state's router, not the fixture's root, so replies to its messages
    // come back to it.
    LevelEditorStateTest() {
        MakeState();
        m_asker.Bind(&m_state->Router(), kAskerId);
    }
    // Objects are destroyed here, before the fixture's destructor exits and drops the state.
    ~LevelEditorStateTest() override { m_state->DestroyObjects(); }

    static constexpr u32 kAskerId = 40;
    Asker m_asker;
};

TEST(TempPath, TempGoesBeforeTheFirstLuaExtension) {
    const struct {
        const char* path;
        const char* temp;
    } cases[] = {
        {"./assets/levels/level.lua", "./assets/levels/level_temp.lua"},
        {"a.lua.lua", "a_temp.lua.lua"},
        {"./assets/levels/level", "./assets/levels/level"},
    };
    // A path containing .lua gets _temp before the first .lua, even when .lua repeats; a path
    // without it comes back unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(LevelEditorState::TempPath(c.path), c.temp);
    }
}

TEST_F(LevelEditorStateTest, ATestRunSavesTheTempCopyAndStartsTheLevelItself) {
    LevelPath = "./assets/levels/level.lua";
    m_state->CreateObject("BuildingBlock");
    // A bare MSG_EDITOR_TEST makes the state save the temp copy, set g_editor_test, answer true
    // and ask the Game to switch to the level's own path, not to the temp copy.
    BaseMessage test(MSG_EDITOR_TEST);
    m_asker.SendMessage(&test, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_TRUE(std::ifstream("./assets/levels/level_temp.lua").good());
    EXPECT_TRUE(g_editor_test);
    EXPECT_EQ(m_asker.m_started, std::vector<bool>{true});
    ASSERT_EQ(m_game.m_texts.size(), 1u);
    EXPECT_EQ(m_game.m_texts[0].first, static_cast<u32>(MSG_GAME_SWITCH_STATE));
    EXPECT_EQ(m_game.m_texts[0].second, "./assets/levels/level.lua");
}

TEST_F(LevelEditorStateTest, AFailedSaveIsAnsweredAndStartsNoTestRun) {
    LevelPath = "./no-such-folder/level.lua";
    // Saving into a folder that does not exist fails and is answered false. The test run that
    // follows is refused as well, with no flag set and nothing sent to the Game.
    Message<std::string> save(MSG_EDITOR_SAVE, std::string("./no-such-folder/level.lua"));
    m_asker.SendMessage(&save, HANDLER_LEVEL_EDITOR_STATE);
    BaseMessage test(MSG_EDITOR_TEST);
    m_asker.SendMessage(&test, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_EQ(m_asker.m_saved, std::vector<bool>{false});
    EXPECT_EQ(m_asker.m_started, std::vector<bool>{false});
    EXPECT_FALSE(g_editor_test);
    EXPECT_TRUE(m_game.m_texts.empty());

    // A later good save is answered true, so one failure does not stop further saving.
    Message<std::string> good(MSG_EDITOR_SAVE, std::string("./assets/levels/ok.lua"));
    m_asker.SendMessage(&good, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_EQ(m_asker.m_saved, (std::vector<bool>{false, true}));
}

TEST_F(EditorTest, ReturningFromATestRunLoadsTheTempCopyAndClearsTheFlag) {
    m_home.WriteFile("assets/levels/small_temp.lua",
                     "object = LuaGameObject( CreateGameObject( \"Tiny\" ) )\n");
    // With the flag set on entry, the state loads small_temp.lua instead of small.lua and clears
    // the flag; the temp script creates one Tiny object through Lua.
    g_editor_test = true;
    EnterEditor();
    EXPECT_FALSE(g_editor_test);
    ASSERT_EQ(ObjectsNamed("Tiny").size(), 1u);
}

TEST_F(LevelEditorStateTest, LoadingTurnsBackslashesIntoSlashesAndRebuildsTheEditor) {
    // The path arrives with backslashes and ends up in LevelPath with forward slashes. The Game is
    // then asked to switch to the editor state by name.
    Message<std::string> load(MSG_EDITOR_LOAD, std::string(".\\assets\\levels\\other.lua"));
    m_asker.SendMessage(&load, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_EQ(LevelPath, "./assets/levels/other.lua");
    ASSERT_EQ(m_game.m_texts.size(), 1u);
    EXPECT_EQ(m_game.m_texts[0].second, GameState::kLevelEditorName);
}

TEST_F(LevelEditorStateTest, TypeNamesWithAComponentTypeNeverListTheDummy) {
    // Lamp has only a Light entry, so it is listed for Light and not for Graphic.
    m_state->m_definitions["Lamp"].emplace(ComponentType::Light,
                                           editor_test::Definition("Lamp", "Light"));
    Message<ComponentType> ask(MSG_GET_OBJECT_NAMES_WITH_TYPE, ComponentType::Graphic);
    m_asker.SendMessage(&ask, HANDLER_LEVEL_EDITOR_STATE);
    // DUMMY has a Graphic definition like the rest but is left out of the answer.
    EXPECT_EQ(m_asker.m_names, (std::vector<std::string>{"BuildingBlock", "Group", "RobotEditor",
                                                         "SpawnPointA", "Tiny"}));
    Message<ComponentType> lights(MSG_GET_OBJECT_NAMES_WITH_TYPE, ComponentType::Light);
    m_asker.SendMessage(&lights, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_EQ(m_asker.m_names, std::vector<std::string>{"Lamp"});
}

TEST_F(LevelEditorStateTest, RemovingTheSecondOfTwoEntriesRemovesItFromTypeAndObjects) {
    CountingProcess physics;
    m_state->SetComponentProcess(ComponentType::Physics, &physics);
    ComponentDefinitionList crate;
    // Two Physics entries for Crate, tagged first and second; the tag follows the Object and
    // Component strings.
    for (const char* tag : {"first", "second"}) {
        StreamMap stream = editor_test::Definition("Crate", "Physics");
        stream.AddString("Tag", tag);
        crate.emplace(ComponentType::Physics, stream);
    }
    m_state->m_definitions["Crate"] = crate;
    GameObject* a = m_state->CreateObject("Crate");
    GameObject* b = m_state->CreateObject("Crate");
    ASSERT_NE(b, nullptr);

    // Index 1 under Physics names the second entry.
    const std::pair<std::string, ComponentIndex> which{"Crate", {ComponentType::Physics, 1}};
    Message<std::pair<std::string, ComponentIndex>> remove(MSG_REMOVE_COMPONENT, which);
    m_asker.SendMessage(&remove, HANDLER_LEVEL_EDITOR_STATE);

    const ComponentDefinitionList left = m_state->GetComponentList("Crate");
    ASSERT_EQ(left.size(), 1u);
    StreamMap kept = left.begin()->second;
    kept.BeginRead();
    std::string text;
    kept.ReadString(text);
    kept.ReadString(text);
    kept.ReadString(text);
    EXPECT_EQ(text, "first");
    // One removal for each of the two Crate objects, and both are the second entry's component.
    EXPECT_EQ(physics.m_removed, (std::vector<std::string>{"second", "second"}));
    for (GameObject* object : {a, b}) {
        EXPECT_EQ(object->components[ComponentType::Physics].size(), 1u);
    }
    // Past the end: nothing.
    const std::pair<std::string, ComponentIndex> past{"Crate", {ComponentType::Physics, 5}};
    Message<std::pair<std::string, ComponentIndex>> none(MSG_REMOVE_COMPONENT, past);
    m_asker.SendMessage(&none, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_EQ(m_state->GetComponentList("Crate").size(), 1u);
    m_state->DestroyObjects();
}

TEST_F(LevelEditorStateTest, AnUnknownTypeHasAnEmptyComponentList) {
    // A type with no definitions is answered with an empty list; Tiny has its one Graphic entry.
    Message<std::string> ask(MSG_COMPONENT_LIST, std::string("Nothing"));
    m_asker.SendMessage(&ask, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_TRUE(m_asker.m_list.empty());
    Message<std::string> known(MSG_COMPONENT_LIST, std::string("Tiny"));
    m_asker.SendMessage(&known, HANDLER_LEVEL_EDITOR_STATE);
    EXPECT_EQ(m_asker.m_list.size(), 1u);
}

TEST_F(EditorTest, TheRobotIsItsEditorLookNamedRobot) {
    EnterEditor();
    // Robot is not among the registered types, which include RobotEditor, yet CreateObject returns
    // an object named Robot.
    GameObject* robot = m_state->CreateObject("Robot");
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->name, "Robot");
}

} // namespace

namespace {

TEST(LevelFiles, AFileOnDiskIsReadBeforeThePackagedCopy) {
    const ScopedTempHome home;
    u32 size = 0;
    // With neither the package nor the file present, the read returns null.
    EXPECT_EQ(ReadLevelFile("./assets/no-package.kzp", "./assets/levels/edited.lua", size),
              nullptr);
    // Once the file exists on disk it is read, and size is set to its byte length.
    home.WriteFile("assets/levels/edited.lua", "-- saved by the editor\n");
    const std::unique_ptr<u8[]> bytes =
        ReadLevelFile("./assets/no-package.kzp", "./assets/levels/edited.lua", size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size),
              "-- saved by the editor\n");
}

// A level named by the player or GORVANE_LEVEL that is no file (a FIFO that would hold the
// loader's thread and with it the game's close, a folder) is named once and the packaged copy
// is read instead.
TEST(LevelFiles, WhatIsNoFileIsNamedOnceAndThePackagedCopyRead) {
    const ScopedTempHome home;
    // Forgetting the reported files here and at the end gives the once-only report a fresh start
    // and leaves nothing behind for later tests.
    sys::ForgetReportedFiles();
    const std::string packagePath =
        package_fixture::MakePackage(
            home.Path(), "levels",
            {{"pipe.lua", "-- packaged pipe"}, {"folder.lua", "-- packaged folder"}})
            .string();
    std::filesystem::create_directories("assets/levels/folder.lua");
    const fifo_fixture::Fifo fifo("assets/levels/pipe.lua");
    ASSERT_TRUE(fifo.Made());
    const struct {
        std::string path;
        const char* reason;
        const char* packaged;
    } rows[] = {{"./assets/levels/pipe.lua", "a FIFO (named pipe), not a file", "-- packaged pipe"},
                {"./assets/levels/folder.lua", "a folder, not a file", "-- packaged folder"}};
    // Each path is read twice under captured output. Both reads return the packaged text, but
    // stdout must hold a single line, so each path is reported only once.
    for (const auto& row : rows) {
        testing::internal::CaptureStdout();
        for (int read = 0; read < 2; ++read) {
            std::unique_ptr<u8[]> bytes;
            u32 size = 0;
            // ReturnsWithoutAWriter checks that the read comes back even though nothing ever
            // writes to the FIFO.
            EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] {
                bytes = ReadLevelFile(packagePath, row.path, size);
            })) << row.path;
            ASSERT_NE(bytes, nullptr) << row.path;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), row.packaged);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Cannot open '" + row.path + "': " + row.reason +
                      "; the packaged copy is read instead\n");
    }
    sys::ForgetReportedFiles();
}

} // namespace
