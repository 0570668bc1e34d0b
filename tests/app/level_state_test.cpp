/*
 * Tests the level state through the shared state fixture, which records sent messages in a journal
 * and provides graphics and Lua objects. Started builds a level with two local processes set for
 * physics and graphics and then calls Initialize; tests drive the level with HandleMessage, Send
 * and Update and finish with Exit. The tests cover the process list and component mapping, the
 * endless and tutorial flags, and the editor's temp script. They also cover the paused start
 * behind the film leader with both orders of finishing, a script that fails to load, and the
 * composite objects the level builds: the robot, the mothership and the tower.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "PhysX/physx_component.h"
#include "PhysX/physx_process.h"
#include "ai/ai_view_process.h"
#include "ai/mothership_builder.h"
#include "animation/animation.h"
#include "animation/animation_controller.h"
#include "animation/animation_process.h"
#include "animation/joint.h"
#include "animation/skeleton.h"
#include "app/level_state.h"
#include "app/state_fixture.h"
#include "city/building_process.h"
#include "city/bullet_process.h"
#include "city/game_logic_process.h"
#include "city/trigger_process.h"
#include "content/game_state_loader_process.h"
#include "content/resource_loader_process.h"
#include "core/component_header.h"
#include "core/component_list_process.h"
#include "core/definition_component.h"
#include "core/threaded_process.h"
#include "graphics/particle_system_script_process.h"
#include "platform/system/message_box.h"
#include "player/player_process.h"
#include "support/component_fixture.h"
#include "ui/ui_process.h"

namespace {

using component_fixture::ComponentStream;
using state_fixture::StandIn;
using state_fixture::StateFixture;
using Strings = std::vector<std::string>;

// The level script most tests play; its name is neither the endless nor the tutorial one, so both
// flags stay off.
constexpr const char* kLevel = "./assets/levels/ubergold.lua";

// Linear search of the state's main processes. It returns the first one with the id, cast to T, or
// null when no process has the id or the first match is another type.
template <class T> T* ProcessWithId(const GameState& state, HandlerId id) {
    for (const auto& process : state.m_process_manager.processes) {
        if (process->id == id) {
            return dynamic_cast<T*>(process.get());
        }
    }
    return nullptr;
}

// The level's physics; each part of a composite object keeps a body of its own.
class BasePhysics : public PhysXProcess {};

// A graphic that records what the level did to it: how many times Initialize ran, and, at
// Finalize, whether the part had joined its parent with its joint bound.
class CountingGraphic : public DefinitionComponent {
  public:
    using DefinitionComponent::DefinitionComponent;
    void Initialize() override { ++initializeCalls; }
    // What a robot part's components find when they are notified: their parent, and their
    // joint already bound into the parent's skeleton.
    void Finalize() override {
        // A component without an owner, or a part without a parent, records a null parent and no
        // binding.
        parentAtFinalize = owner != nullptr ? owner->parentObject : nullptr;
        const auto* controller =
            parentAtFinalize != nullptr
                ? dynamic_cast<AnimationController*>(
                      parentAtFinalize->GetComponent(ComponentType::AnimationController))
                : nullptr;
        const Joint* joint =
            dynamic_cast<const JointComponent*>(owner->GetComponent(ComponentType::Joint));
        // Bound means the parent's controller has a skeleton that holds this very joint object,
        // compared by address.
        boundAtFinalize = controller != nullptr && controller->m_skeleton != nullptr &&
                          std::any_of(controller->m_skeleton->m_joints.begin(),
                                      controller->m_skeleton->m_joints.end(),
                                      [joint](const auto& j) { return j.get() == joint; });
    }
    int initializeCalls = 0;
    const GameObject* parentAtFinalize = nullptr;
    bool boundAtFinalize = false;
};

// Makes a graphic for every stream and keeps a copy of each stream.
class RecordingGraphics : public ComponentListProcess {
  public:
    // The stream is copied before the header is read from it, so the test sees each stream as the
    // level passed it, in call order.
    Component* CreateComponent(StreamMap* parameters) override {
        streams.push_back(*parameters);
        ComponentHeader header;
        header.Read(parameters);
        // The header's object type is kept on the graphic, which lets tests tell a turret's own
        // graphic from its tube.
        return m_components.Create<CountingGraphic>(this, header.m_object_type);
    }
    std::vector<StreamMap> streams;
};

class LevelStateTest : public StateFixture {
  protected:
    // ScoreText is made by endless levels and BuildingBlock by towers, so both must be known
    // types.
    LevelStateTest() { Define({"ScoreText", "BuildingBlock"}); }

    // An object type with one component of each given component type.
    void Define(const std::string& typeName, const Strings& componentTypes) {
        // operator[] creates the type on first use, so an empty list still defines a type with no
        // components, as the mothership's core needs.
        ComponentDefinitionList& components = parser.m_definitions[typeName];
        for (const std::string& type : componentTypes) {
            components.emplace(ComponentType::FromName(type), ComponentStream(typeName, type));
        }
    }
    using StateFixture::Define;

    std::unique_ptr<LevelState> Started(const std::string& name = kLevel) {
        auto level = Make<LevelState>(name);
        // A type keeps its first process: these stand in for the level's own.
        level->SetComponentProcess(ComponentType::Physics, &physics);
        level->SetComponentProcess(ComponentType::Graphic, &graphicsProcess);
        // The processes are set before Initialize so that the level's own physics and graphics
        // processes do not claim these types first.
        level->Initialize();
        return level;
    }

    // A bare message of the given type, delivered as if it came from the graphics process.
    static void Send(LevelState& level, u32 type) {
        BaseMessage msg(type);
        level.HandleMessage(&msg, HANDLER_GRAPHICS_PROCESS);
    }

    static Strings ChildNames(const GameObject& object) {
        Strings names;
        for (const GameObject* child : object.childObjects) {
            names.push_back(child->name);
        }
        return names;
    }

    // The level is given the addresses of these two members. Derived fixtures hold their level as
    // their own member, which is destroyed before these base members.
    BasePhysics physics;
    RecordingGraphics graphicsProcess;
};

TEST_F(LevelStateTest, AddsTheLevelProcessesInOrderWithTheirIds) {
    auto level = Started();
    std::vector<HandlerId> ids;
    for (const auto& process : level->m_process_manager.processes) {
        ids.push_back(process->id);
    }
    // The ids pair in order with the types checked below; for example, 16 is the game logic
    // process and 10 the UI process.
    EXPECT_EQ(ids, (std::vector<HandlerId>{16, 21, 12, 13, 9, 15, 11, 17, 10, 18}));
    auto it = level->m_process_manager.processes.begin();
    EXPECT_NE(dynamic_cast<GameLogicProcess*>((it++)->get()), nullptr);
    EXPECT_NE(dynamic_cast<TriggerProcess*>((it++)->get()), nullptr);
    EXPECT_NE(dynamic_cast<AIViewProcess*>((it++)->get()), nullptr);
    EXPECT_NE(dynamic_cast<BulletProcess*>((it++)->get()), nullptr);
    EXPECT_NE(dynamic_cast<PhysXProcess*>((it++)->get()), nullptr);
    EXPECT_NE(dynamic_cast<AnimationProcess*>((it++)->get()), nullptr);
    EXPECT_NE(dynamic_cast<PlayerProcess*>((it++)->get()), nullptr);
    EXPECT_NE(dynamic_cast<BuildingProcess*>((it++)->get()), nullptr);
    const auto* ui = dynamic_cast<UIProcess*>((it++)->get());
    ASSERT_NE(ui, nullptr);
    // The UI process is told which state it belongs to, both by name and by handler id.
    EXPECT_EQ(ui->StateName(), "Level");
    EXPECT_EQ(ui->StateHandlerId(), HANDLER_LEVEL_STATE);
    EXPECT_NE(dynamic_cast<ParticleSystemScriptProcess*>((it++)->get()), nullptr);
    level->Exit();
}

TEST_F(LevelStateTest, MapsEachComponentTypeToItsProcess) {
    // Made without Started, so no process is set for graphics, and nothing else in this test
    // claims that type.
    auto level = Make<LevelState>(kLevel);
    level->Initialize();
    // Several types share one process: all UI types go to 10, AI view and spawn point to 12, both
    // player types to 11, and joint and animation controller to 15.
    const std::vector<std::pair<ComponentType, HandlerId>> owners = {
        {ComponentType::AIView, 12},
        {ComponentType::SpawnPoint, 12},
        {ComponentType::Bullet, 13},
        {ComponentType::Player, 11},
        {ComponentType::PlayerChild, 11},
        {ComponentType::Joint, 15},
        {ComponentType::AnimationController, 15},
        {ComponentType::UIElement, 10},
        {ComponentType::UIButton, 10},
        {ComponentType::UICheckBox, 10},
        {ComponentType::UISlider, 10},
        {ComponentType::UIDropDown, 10},
        {ComponentType::UIText, 10},
        {ComponentType::UIInput, 10},
        {ComponentType::Building, 17},
        {ComponentType::Physics, 9},
        {ComponentType::GameLogic, 16},
        {ComponentType::Trigger, 21}};
    for (const auto& [type, id] : owners) {
        const ComponentProcess* owner = level->GetComponentProcess(type);
        ASSERT_NE(owner, nullptr) << type.Name();
        EXPECT_EQ(owner->id, id) << type.Name();
    }
    // No renderer and no sound process in this test: their types stay without a process.
    EXPECT_EQ(level->GetComponentProcess(ComponentType::Graphic), nullptr);
    EXPECT_EQ(level->GetComponentProcess(ComponentType::SoundPlayer), nullptr);
    level->Exit();
}

TEST_F(LevelStateTest, ModesFollowTheScriptName) {
    struct Row {
        const char* name;
        bool endless;
        bool tutorial;
    };
    // Only the exact endless and tutorial script names switch a mode on; a file named Endless.lua
    // counts as neither.
    for (const Row& row :
         {Row{"./assets/levels/endless_mode.lua", true, false},
          Row{"./assets/levels/tutorial_extended.lua", false, true}, Row{kLevel, false, false},
          Row{"./assets/levels/Endless.lua", false, false}}) {
        SCOPED_TRACE(row.name);
        auto level = Started(row.name);
        EXPECT_EQ(level->IsEndless(), row.endless);
        EXPECT_EQ(level->IsTutorial(), row.tutorial);
        // An endless level creates its score text at start, while the other levels start with no
        // objects.
        EXPECT_EQ(ObjectNames(*level), row.endless ? Strings{"ScoreText"} : Strings{});
        // Each flag reaches the processes that use it: game logic and player get both, the AI view
        // only the tutorial flag, and the building process only the endless flag.
        const auto* logic = ProcessWithId<GameLogicProcess>(*level, 16);
        EXPECT_EQ(logic->m_endless, row.endless);
        EXPECT_EQ(logic->m_tutorial, row.tutorial);
        EXPECT_EQ(ProcessWithId<AIViewProcess>(*level, 12)->m_tutorial, row.tutorial);
        const auto* player = ProcessWithId<PlayerProcess>(*level, 11);
        EXPECT_EQ(player->Endless(), row.endless);
        EXPECT_EQ(player->Tutorial(), row.tutorial);
        EXPECT_EQ(ProcessWithId<BuildingProcess>(*level, 17)->m_endless, row.endless);
        level->Exit();
    }
}

TEST_F(LevelStateTest, TheEditorTestRunPlaysTheTempCopyOfTheScript) {
    struct Row {
        bool editorTest;
        const char* name;
        const char* played;
    };
    // The temp suffix goes before the first .lua, so a.lua.lua becomes a_temp.lua.lua; a name
    // without .lua is kept unchanged.
    for (const Row& row :
         {Row{true, "level.lua", "level_temp.lua"},
          Row{true, "./assets/levels/a.lua.lua", "./assets/levels/a_temp.lua.lua"},
          Row{true, "Level Editor", "Level Editor"}, Row{false, "level.lua", "level.lua"}}) {
        // Global flag; the last row sets it back to false, so later tests run outside the editor
        // test mode.
        g_editor_test = row.editorTest;
        EXPECT_EQ(Make<LevelState>(row.name)->Name(), row.played) << row.name;
    }
}

TEST_F(LevelStateTest, StartsPausedBehindTheFilmLeaderWithTheLoadersChained) {
    // Shadows are turned on in the graphics options, so the start sequence sends the
    // enable-shadows message with 1.
    ParserProcess::LoadGraphicsOptions(&parser, true)->m_shadows = true;
    // The fixture's graphics report this value; the level saves it and puts it back when play
    // starts.
    graphics.threeDee = 3;
    auto level = Started();
    // The start sequence in order: save the three-dee setting and force it to 1, mute both sound
    // groups, and pause components in three handlers. Then it switches input to the game, starts
    // the film leader, sends the level's lighting values, hides the cursor and asks for window
    // focus.
    EXPECT_EQ(
        Lines(),
        (Strings{"1:MSG_GRAPHICS_GET_THREE_DEE_SETTING", "1:MSG_GRAPHICS_SET_THREE_DEE_SETTING 1",
                 "2:MSG_SOUND_MUTE_GROUP 0", "2:MSG_SOUND_MUTE_GROUP 1",
                 "1:MSG_PAUSE_COMPONENT_UPDATE", "2:MSG_PAUSE_COMPONENT_UPDATE",
                 "0:MSG_PAUSE_COMPONENT_UPDATE", "3:MSG_INPUT_SWITCH_GAME",
                 "1:MSG_GRAPHICS_PLAY_FILM_LEAD", "1:MSG_GRAPHICS_SET_EXPOSURE_VALUE 4",
                 "1:MSG_GRAPHICS_SET_LIGHT_MULTIPLIER 1", "1:MSG_GRAPHICS_SET_FOG_RANGE 600",
                 "1:MSG_GRAPHICS_SET_FDIST 0.9759", "1:MSG_GRAPHICS_ENABLE_SHADOWS 1",
                 "3:MSG_INPUT_DISPLAY_CURSOR 0", "0:MSG_GAME_SET_WINDOW_FOCUS"}));
    EXPECT_EQ(level->m_three_dee, 3u);
    // Still loading when Initialize returns; play waits for both the loaders and the film leader.
    EXPECT_TRUE(level->m_loading);
    EXPECT_TRUE(level->m_initialized);

    // The resource loader runs on its own at the level's resource priority and loads the fixture's
    // LevelPath. Its successor runs the script under the level's own name.
    const ResourceLoaderProcess* resources =
        SoleFreeRunningLoader(*level, LevelState::kResourceLoaderPriority);
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->ScriptPath(), LevelPath);
    EXPECT_EQ(resources->id, HANDLER_RESOURCE_LOADER_PROCESS);
    const auto* script = dynamic_cast<GameStateLoaderProcess*>(resources->successor.get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->ScriptPath(), level->Name());
    EXPECT_EQ(script->id, HANDLER_GAME_STATE_LOADER_PROCESS);
    // Unlike the intro's menu loader, the script loader runs in lock step, at the state loader
    // priority.
    EXPECT_TRUE(resources->successorThreaded);
    EXPECT_TRUE(resources->successorLockStep);
    EXPECT_EQ(resources->successorPriority, LevelState::kStateLoaderPriority);
    level->Exit();
}

TEST_F(LevelStateTest, FilmLeaderPausesEveryProcessAndItsEndResumesThem) {
    auto level = Started();
    Send(*level, MSG_LEVEL_FILM_LEAD_STARTED);
    EXPECT_TRUE(level->IsFilmLeaderPlaying());
    for (const auto& process : level->m_process_manager.processes) {
        EXPECT_TRUE(process->paused) << process->id;
    }
    Send(*level, MSG_LEVEL_FILM_LEAD_ENDED);
    EXPECT_FALSE(level->IsFilmLeaderPlaying());
    for (const auto& process : level->m_process_manager.processes) {
        EXPECT_FALSE(process->paused) << process->id;
    }
    level->Exit();
}

// A film leader whose end never comes (a video that does not play) does not keep play from
// starting: the level stops waiting with a log line, and a late end starts nothing twice.
TEST_F(LevelStateTest, AFilmLeaderThatNeverEndsIsGivenUpAfterItsTimeout) {
    auto level = Started();
    // Loading completes first here, so only the missing film end holds play back.
    Send(*level, MSG_LEVEL_FILM_LEAD_STARTED);
    Send(*level, MSG_LEVEL_LOADING_COMPLETE);
    level->Update(0.01f);
    testing::internal::CaptureStdout();
    // Same arithmetic as the loading screen's timeout: one update of 1 s for each second up to one
    // short of the timeout, still waiting, then two more past it.
    for (float waited = 0.0f; waited < LevelState::kFilmLeaderTimeout - 1.0f; waited += 1.0f) {
        level->Update(1.0f);
    }
    EXPECT_TRUE(level->IsFilmLeaderPlaying());
    level->Update(1.0f);
    level->Update(1.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(level->IsFilmLeaderPlaying());
    for (const auto& process : level->m_process_manager.processes) {
        EXPECT_FALSE(process->paused) << process->id;
    }
    EXPECT_NE(log.find("LevelState: the film leader has not ended after "), std::string::npos)
        << log;
    EXPECT_NE(log.find("LevelState::StartPlay: "), std::string::npos) << log;
    const Strings lines = Lines();
    // Giving up also stops the film leader on the graphics side.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1:MSG_GRAPHICS_STOP_FILM_LEAD"), lines.end());
    testing::internal::CaptureStdout();
    // A film end that arrives after the timeout must not start play a second time.
    Send(*level, MSG_LEVEL_FILM_LEAD_ENDED);
    const std::string late = testing::internal::GetCapturedStdout();
    EXPECT_EQ(late.find("StartPlay"), std::string::npos) << late;
    level->Exit();
}

class LevelPlayStartTest : public LevelStateTest {
  protected:
    // Each test begins with the level started and the film leader playing. The music StandIn on
    // the game logic handler records music messages, and the journal starts empty.
    LevelPlayStartTest() : level(Started()) {
        music.Bind(&level->Router(), HANDLER_GAME_LOGIC_PROCESS);
        Send(*level, MSG_LEVEL_FILM_LEAD_STARTED);
        journal.Clear();
    }
    // The destructor's Exit runs before the members are destroyed, so every test leaves its level
    // exited.
    ~LevelPlayStartTest() override { level->Exit(); }

    void FinishLoading() {
        // The level acts on the completion during its next update, so one update follows the
        // message.
        Send(*level, MSG_LEVEL_LOADING_COMPLETE);
        level->Update(0.01f);
    }

    long Count(const std::string& line) const {
        const Strings lines = Lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    // The unpause goes to the same three handlers that the start sequence paused.
    const Strings kUnpause = {"1:MSG_UNPAUSE_COMPONENT_UPDATE", "2:MSG_UNPAUSE_COMPONENT_UPDATE",
                              "0:MSG_UNPAUSE_COMPONENT_UPDATE"};
    // The level's game logic gets the music message before the stand-in beside it and asks
    // for the intro at once.
    const Strings kPlay = {
        "2:MSG_SOUND_UNMUTE_GROUP 0",
        "2:MSG_SOUND_UNMUTE_GROUP 1",
        "2:MSG_GET_SOUND_STREAM_INSTANCE ./assets/music/Game Intro [in game].mp3",
        "16:MSG_SOUND_INSTANCE",
        "16:MSG_PLAY_MUSIC",
        "1:MSG_GRAPHICS_SET_THREE_DEE_SETTING 7"};
    std::unique_ptr<LevelState> level;
    StandIn music{journal, HANDLER_GAME_LOGIC_PROCESS};
};

TEST_F(LevelPlayStartTest, LoadingFirstStartsPlayWhenTheFilmLeaderEnds) {
    // When loading ends before the film, completion only unpauses components and drops the
    // loaders; play still waits for the film.
    FinishLoading();
    EXPECT_EQ(Lines(), kUnpause);
    EXPECT_FALSE(level->m_loading);
    // Both loading flags are cleared once the level has acted on them.
    EXPECT_FALSE(level->m_loading_complete);
    EXPECT_FALSE(level->m_threaded_process_manager.HasProcesses());

    journal.Clear();
    Send(*level, MSG_LEVEL_FILM_LEAD_ENDED);
    EXPECT_EQ(Lines(), kPlay);
    // The fade-in follows a moment later.
    root.Update(0.05f);
    // The fade-in is still pending at 0.05 s and has been delivered by 0.11 s on the root router.
    EXPECT_EQ(Count("1:MSG_GRAPHICS_FADE_IN 2"), 0);
    root.Update(0.06f);
    EXPECT_EQ(Count("1:MSG_GRAPHICS_FADE_IN 2"), 1);
    // A further update does not ask for the music again.
    level->Update(0.01f);
    EXPECT_EQ(Count("16:MSG_PLAY_MUSIC"), 1);
}

TEST_F(LevelPlayStartTest, FilmLeaderFirstStartsPlayOnceLoadingCompletes) {
    // When the film ends first, nothing is sent until loading completes; then unpause and play
    // follow in that one update.
    Send(*level, MSG_LEVEL_FILM_LEAD_ENDED);
    EXPECT_TRUE(Lines().empty());

    FinishLoading();
    Strings expected = kUnpause;
    expected.insert(expected.end(), kPlay.begin(), kPlay.end());
    EXPECT_EQ(Lines(), expected);
    level->Update(0.01f);
    EXPECT_EQ(Count("16:MSG_PLAY_MUSIC"), 1);
}

TEST_F(LevelPlayStartTest, MainProcessesRunOnlyOnceLoadingIsOver) {
    auto* logic = ProcessWithId<GameLogicProcess>(*level, 16);
    // Unpaused by hand, so only the loading gate can keep the game logic from running.
    logic->paused = false;
    // The loading's own update of the level processes comes from the script's loader.
    level->m_process_manager.timingEnabled = true;
    // timings fill only when the level's update runs its main processes, so empty means they were
    // skipped while loading.
    level->Update(0.01f);
    EXPECT_TRUE(level->m_process_manager.timings.empty());
    FinishLoading();
    level->Update(0.01f);
    EXPECT_FALSE(level->m_process_manager.timings.empty());
}

// A level whose script cannot be read does not start: the next frame says so in the log and
// a message box, and asks the game for the menu; play never begins.
TEST_F(LevelPlayStartTest, AScriptThatCannotBeReadSendsThePlayerBackToTheMenu) {
    std::vector<std::string> boxes;
    const sys::ScopedMessageBoxSink sink(
        [&boxes](const sys::MessageBoxRequest& box) { boxes.push_back(box.text); });
    // The failure names the script and goes through the game's router to the level state handler.
    Message<std::string> failed(MSG_LEVEL_LOADING_FAILED, kLevel);
    game.SendMessage(&failed, HANDLER_LEVEL_STATE);
    testing::internal::CaptureStdout();
    // The level reacts during its next update, not when the message is sent.
    level->Update(0.01f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(std::string("LevelState: The level script ") + kLevel + " cannot be read"),
              std::string::npos)
        << log;
    // Exactly one message box, and its text names the script.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(kLevel), std::string::npos) << boxes[0];
    EXPECT_EQ(Count("0:MSG_GAME_SWITCH_STATE Menu"), 1);
    // The loaders are removed, and the log shows that play never started.
    EXPECT_FALSE(level->m_threaded_process_manager.HasProcesses());
    EXPECT_EQ(log.find("StartPlay"), std::string::npos) << log;
}

TEST_F(LevelPlayStartTest, LeavingDuringTheFilmLeaderStopsItAndResumesTheGame) {
    // One update while the film leader is still playing.
    level->Update(0.01f);
    level->Exit();
    // Exit during the film stops it first, then undoes the component pauses.
    EXPECT_EQ(Lines(), (Strings{"1:MSG_GRAPHICS_STOP_FILM_LEAD", "1:MSG_UNPAUSE_COMPONENT_UPDATE",
                                "2:MSG_UNPAUSE_COMPONENT_UPDATE", "0:MSG_UNPAUSE_COMPONENT_UPDATE",
                                // The player process clears the count text it may have shown.
                                "1:MSG_BUILDING_COUNT "}));
    EXPECT_FALSE(level->m_threaded_process_manager.HasProcesses());
    EXPECT_FALSE(level->m_process_manager.HasProcesses());
    EXPECT_TRUE(level->Objects().empty());
}

TEST_F(LevelStateTest, ExitDeletesOnlyALuaStateTheLevelMade) {
    // The state the menu or the loader left current belongs to them.
    const u32 other = lua.CreateState();
    lua.SwitchState(other);
    // Exit removes only the Lua state that the level created, and it leaves the earlier state
    // current.
    auto level = Started();
    level->Exit();
    EXPECT_TRUE(lua.HasState(other));
    EXPECT_EQ(lua.CurrentStateId(), other);
}

TEST_F(LevelStateTest, RobotPartsJoinTheBaseInOrderWithTheirJointsAndBody) {
    // The base has physics and an animation controller; every part has a joint and its own
    // physics.
    Define("RobotBase", {"Physics", "AnimationController"});
    for (const char* part :
         {"RobotBody", "RobotHead", "RobotRightArm", "RobotLeftArm", "RobotLeg"}) {
        Define(part, {"Joint", "Physics"});
    }
    Define("RobotHealth", {"Physics"});
    auto level = Started();

    // Asking for Robot returns the base object, with the parts added as its children.
    GameObject* robot = level->CreateObject("Robot");
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->name, "RobotBase");
    // Children in order: body, head, right arm, left arm, leg twice, then twelve health parts.
    // That makes 18 children, and 19 level objects with the base.
    Strings expected = {"RobotBody",    "RobotHead", "RobotRightArm",
                        "RobotLeftArm", "RobotLeg",  "RobotLeg"};
    expected.insert(expected.end(), 12, "RobotHealth");
    EXPECT_EQ(ChildNames(*robot), expected);

    auto* animation = ProcessWithId<AnimationProcess>(*level, HANDLER_ANIMATION_PROCESS);
    // One skeleton for the robot, held by the base's controller, with its six joints in child
    // order.
    ASSERT_EQ(animation->Skeletons().size(), 1u);
    const Skeleton* skeleton = animation->Skeletons().front().get();
    EXPECT_EQ(
        dynamic_cast<AnimationController*>(robot->GetComponent(ComponentType::AnimationController))
            ->m_skeleton,
        skeleton);
    ASSERT_EQ(skeleton->m_joints.size(), 6u);
    std::set<const Joint*> joints;
    for (std::size_t i = 0; i < 6; ++i) {
        auto* joint = dynamic_cast<JointComponent*>(
            robot->childObjects[i]->GetComponent(ComponentType::Joint));
        EXPECT_EQ(skeleton->m_joints[i].get(), joint) << i;
        // Bound, so no longer free to bind elsewhere.
        EXPECT_EQ(animation->DetachJoint(joint), nullptr);
        joints.insert(joint);
    }
    EXPECT_EQ(joints.size(), 6u);

    // Every part points back to the base and has a body separate from the base's.
    for (const GameObject* part : robot->childObjects) {
        EXPECT_EQ(part->parentObject, robot);
        const auto* body =
            dynamic_cast<PhysXComponent*>(part->GetComponent(ComponentType::Physics));
        ASSERT_NE(body, nullptr);
        EXPECT_NE(body, robot->GetComponent(ComponentType::Physics)) << part->name;
    }
    EXPECT_EQ(level->Objects().size(), 1u + expected.size());
    level->Exit();
}

TEST_F(LevelStateTest, RobotStopsAfterABodyWithoutAJoint) {
    Define("RobotBase", {"Physics", "AnimationController"});
    // The body has no joint, so the build stops after it.
    Define("RobotBody", {"Physics"});
    Define("RobotHead", {"Joint"});
    auto level = Started();

    // The base is returned, but the body joins the level without becoming a child, and no skeleton
    // is made.
    GameObject* robot = level->CreateObject("Robot");
    ASSERT_NE(robot, nullptr);
    EXPECT_TRUE(robot->childObjects.empty());
    EXPECT_EQ(ObjectNames(*level), (Strings{"RobotBase", "RobotBody"}));
    EXPECT_TRUE(
        ProcessWithId<AnimationProcess>(*level, HANDLER_ANIMATION_PROCESS)->Skeletons().empty());
    level->Exit();
}

TEST_F(LevelStateTest, APartWithoutAJointAddsNoSlotAndTheLaterPartsMoveUp) {
    // Here only the head lacks a joint; unlike the body in the test above, this does not stop the
    // build.
    Define("RobotBase", {"AnimationController"});
    for (const char* part : {"RobotBody", "RobotRightArm", "RobotLeftArm", "RobotLeg"}) {
        Define(part, {"Joint", "Graphic"});
    }
    Define("RobotHead", {"Graphic"});
    auto level = Started();

    GameObject* robot = level->CreateObject("Robot");
    ASSERT_NE(robot, nullptr);
    // The head is still child 1, but the skeleton has only five joints, so every part after the
    // head takes a slot one lower.
    ASSERT_GE(robot->childObjects.size(), 6u);
    EXPECT_EQ(robot->childObjects[1]->name, "RobotHead");
    const auto* controller =
        dynamic_cast<AnimationController*>(robot->GetComponent(ComponentType::AnimationController));
    ASSERT_NE(controller->m_skeleton, nullptr);
    const Skeleton& skeleton = *controller->m_skeleton;
    ASSERT_EQ(skeleton.m_joints.size(), 5u);
    // The right arm takes the head's slot, the legs end at slot 4.
    const auto jointOf = [robot](std::size_t child) -> const Joint* {
        return dynamic_cast<JointComponent*>(
            robot->childObjects[child]->GetComponent(ComponentType::Joint));
    };
    // Slot 1 holds child 2, the right arm, and slot 4 holds child 5, the second leg.
    EXPECT_EQ(skeleton.m_joints[1].get(), jointOf(2));
    EXPECT_EQ(skeleton.m_joints[4].get(), jointOf(5));
    // Each part was notified once it had joined the base, its joint (if any) bound.
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(robot->childObjects[i]->name);
        const auto* graphic = dynamic_cast<CountingGraphic*>(
            robot->childObjects[i]->GetComponent(ComponentType::Graphic));
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->parentAtFinalize, robot);
        // Every part saw the base as its parent at Finalize, and every part except the jointless
        // head found its joint bound.
        EXPECT_EQ(graphic->boundAtFinalize, i != 1);
    }
    level->Exit();
}

// With the shipped clips, the standing robot's parts stand where "Idle" puts them around
// the base, its soles on the ground under a base at its half height.
TEST_F(LevelStateTest, TheIdleRobotStandsItsPartsAroundTheBaseWithItsSolesOnTheGround) {
    // Joints only, with no physics or graphics, so the animation alone decides where the parts
    // stand.
    Define("RobotBase", {"AnimationController"});
    for (const char* part :
         {"RobotBody", "RobotHead", "RobotRightArm", "RobotLeftArm", "RobotLeg"}) {
        Define(part, {"Joint"});
    }
    auto level = Started();
    // The creation output is captured and dropped, so the log checks below see only the
    // reinitialise step.
    testing::internal::CaptureStdout();
    GameObject* robot = level->CreateObject("Robot");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(robot, nullptr);
    // The test runs in a scratch home: the clips come from the built game folder's package.
    auto* controller =
        dynamic_cast<AnimationController*>(robot->GetComponent(ComponentType::AnimationController));
    // The animation package comes from the built assets folder, because the scratch home has none.
    const std::string artPackage = std::string(GORVANE_ASSETS_DIR) + "/packages/art.kzp";
    controller->m_package_path = artPackage;
    auto* animation = ProcessWithId<AnimationProcess>(*level, HANDLER_ANIMATION_PROCESS);
    testing::internal::CaptureStdout();
    BaseMessage reinitialise(MSG_ANIMATION_REINITIALIZE);
    // Reinitialising loads the clips; the log must report success and show no package or
    // empty-clip errors.
    animation->HandleMessage(&reinitialise, HANDLER_LEVEL_STATE);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Initialize Animations Done"), std::string::npos) << log;
    EXPECT_EQ(log.find("FilePackage"), std::string::npos) << log;
    EXPECT_EQ(log.find("no key frames"), std::string::npos) << log;

    constexpr float kHalfHeight = 6.75f;
    // The base is placed at its half height above the ground.
    robot->position = Vector(30, kHalfHeight, -12);
    // A zero-length update applies the current pose without moving it forward.
    animation->Update(0.0f);

    const boost::shared_ptr<Animation> idle = Animation::Load("Idle", artPackage);
    const boost::shared_ptr<Skeleton> pose = idle->GetPose();
    // Child index equals skeleton slot here because every part has a joint. Each part's offset
    // from the base must match the Idle pose's joint position.
    for (int slot = 0; slot < Skeleton::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const Vector offset = robot->childObjects[slot]->position - robot->position;
        const Vector& expected = pose->PoseJoint(slot)->m_position;
        EXPECT_NEAR(offset.x, expected.x, 1e-4f);
        EXPECT_NEAR(offset.y, expected.y, 1e-4f);
        EXPECT_NEAR(offset.z, expected.z, 1e-4f);
    }
    // A leg's sole is 5.5 below its centre.
    for (const int leg : {Skeleton::kRightLeg, Skeleton::kLeftLeg}) {
        // With a leg's centre 5.5 above its sole, y minus 5.5 must be zero, which puts the soles
        // on the ground.
        EXPECT_NEAR(robot->childObjects[leg]->position.y - 5.5f, 0.0f, 1e-4f);
    }
    EXPECT_GT(robot->childObjects[Skeleton::kHead]->position.y,
              robot->childObjects[Skeleton::kBody]->position.y);
    level->Exit();
}

// The bytes a parameter stream of the tube holds, written out by hand.
std::vector<u8> TubeBytes(const std::string& mesh) {
    // Strings are written with their terminating zero, bools as one byte and floats as their four
    // bytes in host order.
    std::vector<u8> bytes;
    const auto text = [&bytes](const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    };
    const auto number = [&bytes](float f) {
        u8 raw[4];
        std::memcpy(raw, &f, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    };
    // The header comes first, the object type and then the component name, both read by
    // ComponentHeader. The parameters follow in the order the index lists them.
    text("AI-Boss-Fly-MothershipTube");
    text("Graphic");
    text(mesh);
    // Bump map and specular map, both empty, so each is only its terminator.
    text("");
    text("");
    // Cast shadow off, HDR multiplier 1.0 and specular power 0.0, render red and animated off, and
    // breakable given as the text false.
    bytes.push_back(0);
    number(1.0f);
    number(0.0f);
    bytes.push_back(0);
    bytes.push_back(0);
    text("false");
    return bytes;
}

TEST_F(LevelStateTest, MothershipTubeStreamHoldsItsMeshAndFixedParameters) {
    for (u32 i : {0u, 5u}) {
        // Checked for the first and the sixth tube; the index changes only the mesh name, so 5
        // gives assets/art/mothership_tube5.X.
        const StreamMap stream = MothershipTubeParameters(i);
        const std::vector<u8> bytes(stream.Data(), stream.Data() + stream.Size());
        EXPECT_EQ(bytes, TubeBytes("assets/art/mothership_tube" + std::to_string(i) + ".X"));

        std::vector<std::pair<u32, std::pair<std::string, std::string>>> index(
            stream.Index().begin(), stream.Index().end());
        // Sorted by offset, the index entries come out in the order they were written, each shown
        // as name and type.
        std::sort(index.begin(), index.end());
        Strings named;
        for (const auto& [offset, entry] : index) {
            named.push_back(entry.first + ":" + entry.second);
        }
        EXPECT_EQ(named,
                  (Strings{"Mesh:string", "Bump Map:string", "Specular Map:string",
                           "Cast Shadow:bool", "HDR Multiplier:float", "Specular Power:float",
                           "Render Red:bool", "Animated:bool", "Breakable:string"}));
    }
}

TEST_F(LevelStateTest, MothershipTurretsGetTheirTubesAndEveryPartTheBaseBody) {
    // Only the turret has a graphic; the BFG core defines no components at all.
    Define("AI-Boss-Fly-MothershipBase", {"Physics"});
    Define("AI-Boss-Fly-MothershipBFG", {"Physics"});
    Define("AI-Boss-Fly-MothershipBFGCore", {});
    Define("AI-Boss-Fly-MothershipTurret", {"Graphic", "Physics"});
    Define("AI-Boss-Fly-MothershipHatch", {"Physics"});
    auto level = Started();
    // Streams made while starting the level are dropped, so only the mothership's streams are
    // counted.
    graphicsProcess.streams.clear();

    GameObject* mothership = level->CreateObject("AI-Boss-Fly-Mothership");
    ASSERT_NE(mothership, nullptr);
    // Children come as the BFG, its core, six turrets and twelve hatches, in that order.
    Strings expected = {"AI-Boss-Fly-MothershipBFG", "AI-Boss-Fly-MothershipBFGCore"};
    expected.insert(expected.end(), 6, "AI-Boss-Fly-MothershipTurret");
    expected.insert(expected.end(), 12, "AI-Boss-Fly-MothershipHatch");
    EXPECT_EQ(ChildNames(*mothership), expected);

    // Each turret's own graphic from its definition, then its tube.
    ASSERT_EQ(graphicsProcess.streams.size(), 12u);
    for (u32 i = 0; i < 6; ++i) {
        const StreamMap& tube = graphicsProcess.streams[2 * i + 1];
        const StreamMap expectedTube = MothershipTubeParameters(i);
        EXPECT_EQ(std::vector<u8>(tube.Data(), tube.Data() + tube.Size()),
                  std::vector<u8>(expectedTube.Data(), expectedTube.Data() + expectedTube.Size()));

        // The turrets follow the BFG and the core, so turret i is child 2+i; its second graphic is
        // the tube, initialised exactly once.
        const GameObject* turret = mothership->childObjects[2 + i];
        const auto& graphics = turret->components.at(ComponentType::Graphic);
        ASSERT_EQ(graphics.size(), 2u);
        EXPECT_EQ(static_cast<CountingGraphic*>(graphics[1])->m_object_type,
                  "AI-Boss-Fly-MothershipTube");
        EXPECT_EQ(static_cast<CountingGraphic*>(graphics[1])->initializeCalls, 1);
    }
    for (const GameObject* part : mothership->childObjects) {
        EXPECT_EQ(part->parentObject, mothership);
        // Parts without physics, such as the core, are skipped; a part with physics must not share
        // the base's body.
        if (const auto* body =
                dynamic_cast<PhysXComponent*>(part->GetComponent(ComponentType::Physics))) {
            EXPECT_NE(body, mothership->GetComponent(ComponentType::Physics)) << part->name;
        }
    }
    level->Exit();
}

TEST_F(LevelStateTest, TowerOfThreeByTwoByThreeHasSixteenWallBlocksAndARoof) {
    auto level = Started();
    // Size and location arrive as messages from the Lua handler before the Tower request uses
    // them.
    Message<Vector> size(MSG_LEVEL_TOWER_SIZE, Vector(3.7f, 2.2f, 3.0f));
    level->HandleMessage(&size, HANDLER_LUA_HANDLER);
    const Vector at(100.0f, 0.0f, -50.0f);
    Message<Vector> location(MSG_LEVEL_TOWER_LOCATION, at);
    level->HandleMessage(&location, HANDLER_LUA_HANDLER);

    // Tower returns the last block it made, which is the roof.
    GameObject* last = level->CreateObject("Tower");
    ASSERT_EQ(level->Objects().size(), 17u);
    EXPECT_EQ(last, level->Objects().back());

    // Cell index 0, 1, 2 lies at -5.005, 5.005, 15.015; layers at 5.005 and 15.015.
    const float c[] = {-5.005f, 5.005f, 15.015f};
    std::vector<Vector> expected;
    // Lower layer first. In each layer, the front and back blocks for each x cell come first, then
    // the two side blocks of the middle row: 8 per layer, 16 walls in all.
    for (float y : {c[1], c[2]}) {
        for (int x = 0; x < 3; ++x) {
            expected.emplace_back(c[x], y, c[0]);
            expected.emplace_back(c[x], y, c[2]);
        }
        expected.emplace_back(c[0], y, c[1]);
        expected.emplace_back(c[2], y, c[1]);
    }
    // The roof sits at x and z zero on top of the upper layer, not on the middle cell's 5.005.
    expected.emplace_back(0.0f, 15.015f, 0.0f);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const GameObject* block = level->Objects()[i];
        EXPECT_EQ(block->name, "BuildingBlock");
        // Positions are relative to the location, so block 0 expects (94.995, 5.005, -55.005).
        EXPECT_NEAR(block->position.x, expected[i].x + at.x, 1e-3) << i;
        EXPECT_NEAR(block->position.y, expected[i].y + at.y, 1e-3) << i;
        EXPECT_NEAR(block->position.z, expected[i].z + at.z, 1e-3) << i;
        EXPECT_TRUE(block->positionChanged) << i;
    }
    level->Exit();
}

TEST_F(LevelStateTest, TowerSizesWithoutRoomMakeNoBlockAndThinOnesNoDoubles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        Vector size;
        std::size_t blocks;
    };
    // Zero, NaN or negative sizes give no block, and the two small sizes give 4 and 6 blocks. No
    // location is sent in these cases.
    for (const Row& row : {Row{Vector(0.0f, 5.0f, 5.0f), 0}, Row{Vector(3.0f, 0.0f, 3.0f), 0},
                           Row{Vector(nan, 2.0f, 3.0f), 0}, Row{Vector(-4.0f, 2.0f, 3.0f), 0},
                           Row{Vector(2.9f, 1.5f, 2.2f), 4}, Row{Vector(1.0f, 2.0f, 3.0f), 6}}) {
        auto level = Started();
        Message<Vector> size(MSG_LEVEL_TOWER_SIZE, row.size);
        level->HandleMessage(&size, HANDLER_LUA_HANDLER);
        GameObject* last = level->CreateObject("Tower");
        EXPECT_EQ(level->Objects().size(), row.blocks) << row.size.x;
        // Null is returned exactly when no block is made.
        EXPECT_EQ(last == nullptr, row.blocks == 0) << row.size.x;
        level->Exit();
    }
}

} // namespace

// A story level with its robot, past loading and the film leader.
class StoryPlayTest : public LevelStateTest {
  protected:
    // The base carries the player component, and the trigger StandIn takes the trigger handler on
    // the level's router to record trigger messages.
    StoryPlayTest() {
        Define("RobotBase", {"Player", "AnimationController"});
        level = Started();
        triggers.Bind(&level->Router(), HANDLER_TRIGGER_PROCESS);
    }
    ~StoryPlayTest() override { level->Exit(); }

    long Count(const std::string& line) const {
        const Strings lines = Lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    std::unique_ptr<LevelState> level;
    StandIn triggers{journal, HANDLER_TRIGGER_PROCESS};
};

TEST_F(StoryPlayTest, TheIntroPausesTheOtherProcessesThenHandsTheCameraToTheRobot) {
    // The robot comes first, then the same film and loading steps as in LevelPlayStartTest, so
    // play starts with the film end.
    ASSERT_NE(level->CreateObject("Robot"), nullptr);
    Send(*level, MSG_LEVEL_FILM_LEAD_STARTED);
    Send(*level, MSG_LEVEL_LOADING_COMPLETE);
    level->Update(0.01f);
    Send(*level, MSG_LEVEL_FILM_LEAD_ENDED);
    auto* ai = ProcessWithId<AIViewProcess>(*level, HANDLER_AI_VIEW_PROCESS);
    ASSERT_NE(ai, nullptr);
    // The first frame of play enters the intro cutscene: the AI is disabled, and only the player,
    // physics, UI and animation processes run.
    level->Update(0.1f);
    EXPECT_TRUE(g_player_cutscene);
    EXPECT_TRUE(ai->IsDisabled());
    std::set<u32> running;
    for (const auto& process : level->m_process_manager.processes) {
        if (!process->paused) {
            running.insert(process->id);
        }
    }
    EXPECT_EQ(running, (std::set<u32>{HANDLER_PLAYER_PROCESS, HANDLER_PHYSX_PROCESS,
                                      HANDLER_UI_PROCESS, HANDLER_ANIMATION_PROCESS}));

    long activations = 0;
    // Up to 400 frames of 0.1 s, 40 s in all, stopping as soon as the cutscene ends.
    for (int frame = 0; frame < 400 && g_player_cutscene; ++frame) {
        journal.Clear();
        level->Update(0.1f);
        activations += Count("21:MSG_TRIGGERS_ACTIVATE");
        // Triggers must not fire during the cutscene, and they fire exactly once from the frame
        // that ends it.
        EXPECT_EQ(activations, g_player_cutscene ? 0 : 1);
    }
    EXPECT_FALSE(g_player_cutscene);
    EXPECT_FALSE(ai->IsDisabled());
    // Ending the cutscene unpauses every process and enables the AI again.
    for (const auto& process : level->m_process_manager.processes) {
        EXPECT_FALSE(process->paused) << process->id;
    }
    EXPECT_EQ(activations, 1);
    // The frame that ended the intro placed the camera behind the robot.
    EXPECT_EQ(Count("1:MSG_PLAYER_CAMERA"), 1);
}
